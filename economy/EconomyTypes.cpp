/*
 * Ties the registrations of the economy screens and managers together in one function that the
 * rest of the program can call. The headers included here bring in the registration flags, and
 * RegisterEconomyTypes joins them into one result. A component missing from either the includes or
 * the chain gets no such reference, so a new one needs both.
 */
#include "economy/EconomyTypes.h"

#include "economy/ADSManager.h"
#include "economy/AdPlacements.h"
#include "economy/BoxPrizeSystem.h"
#include "economy/CanvasNative.h"
#include "economy/QuestManager.h"
#include "economy/QuestObject.h"
#include "economy/RankSystem.h"
#include "economy/TimedRewardsManager.h"
#include "economy/TimedVideo.h"
#include "economy/PrizeWheel.h"
#include "economy/SeasonPass.h"
#include "economy/SpinReward.h"
#include "economy/VideoAdsController.h"
#include "economy/CharacterSelection.h"
#include "economy/PerkManager.h"
#include "economy/ShopPreview.h"
#include "economy/SkinSistemi.h"
#include "economy/SilahSecim.h"
#include "economy/QuestController.h"
#include "economy/RankCounter.h"
#include "economy/RewardSystem.h"

// The flags are joined once, on the first call, and later calls return the stored static result. A
// flag that reads false at that moment makes the answer false for the rest of the run. The order
// of the terms does not change the result.
bool RegisterEconomyTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all = engine_registered_AdPlacements &&
           engine_registered_QuestController &&
           engine_registered_RankCounter &&
           engine_registered_RewardSystem &&
           engine_registered_ADSManager &&
           engine_registered_QuestManager &&
           engine_registered_QuestObject &&
           engine_registered_RankSystem &&
           engine_registered_XpProgress &&
           engine_registered_TimedRewardsManager &&
           engine_registered_BoxPrizeSystem &&
           engine_registered_TimedVideo &&
           engine_registered_FreeMoneyManager &&
           engine_registered_SpinReward &&
           engine_registered_SpinSound &&
           engine_registered_PrizeWheel &&
           engine_registered_PassReward &&
           engine_registered_SeasonPass &&
           engine_registered_AppInstalledCheck &&
           engine_registered_GiftFromDeveloper &&
           engine_registered_VideoAdsController &&
           engine_registered_SilahSecim &&
           engine_registered_CharacterSelection &&
           engine_registered_PerkManager &&
           engine_registered_SkinSistemi &&
           engine_registered_MouseRotationScript &&
           engine_registered_UpgradeMaterialEffect &&
           engine_registered_OpenPackManager &&
           engine_registered_CanvasNative;
    return all;
}
