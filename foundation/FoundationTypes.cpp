/*
 * Ties the registration flags of the foundation's components and data assets to one function, so
 * that a program calling it also links their registrations. The includes bring the flags into
 * scope, and the function reads them in one && chain. Some headers supply more than one flag, so
 * the chain is longer than the include list.
 */
#include "foundation/FoundationTypes.h"

#include "foundation/BattlePassObject.h"
#include "foundation/CharacterManager.h"
#include "foundation/CharacterStats.h"
#include "foundation/CoinController.h"
#include "foundation/DailyRewardsData.h"
#include "foundation/DialogSystem.h"
#include "foundation/FoundationSettings.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkEventListener.h"
#include "foundation/PerkData.h"
#include "foundation/QuarnelLeaderboard.h"
#include "foundation/RaycastBlocker.h"
#include "foundation/RemoteSettingsManager.h"
#include "foundation/RewardSystemData.h"
#include "foundation/SaveManager.h"
#include "foundation/ScreenFader.h"
#include "foundation/SoundController.h"
#include "foundation/WeaponStats.h"

// The chain is evaluated on the first call and the result kept, so that call has to come after the
// flags are set. One false flag makes the result false for the rest of the run. A new registered
// type needs both its header above and its flag in the chain.
bool RegisterFoundationTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all = engine_registered_BattlePassObject &&
           engine_registered_CharacterManager &&
           engine_registered_CharacterStats &&
           engine_registered_CoinController &&
           engine_registered_DailyRewardsData &&
           engine_registered_Dialog &&
           engine_registered_Notify &&
           engine_registered_DialogSystem &&
           engine_registered_DialogSystemLoadingRotator &&
           engine_registered_FoundationSettings &&
           engine_registered_GameDataBuild &&
           engine_registered_GameDataManager &&
           engine_registered_NetworkEventListener &&
           engine_registered_PerkData &&
           engine_registered_PlayerInfo &&
           engine_registered_QuarnelLeaderboard &&
           engine_registered_QuarnelDataBase &&
           engine_registered_PlayerGhost &&
           engine_registered_RaycastBlocker &&
           engine_registered_RemoteSettingsManager &&
           engine_registered_ConfigProbeManager &&
           engine_registered_RewardSystemData &&
           engine_registered_SaveManager &&
           engine_registered_ScreenFader &&
           engine_registered_SoundController &&
           engine_registered_WeaponStats;
    return all;
}
