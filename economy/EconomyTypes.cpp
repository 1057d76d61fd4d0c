#include "economy/EconomyTypes.h"

#include "economy/AdPlacements.h"
#include "economy/CanvasNative.h"
#include "economy/CharacterSelection.h"
#include "economy/PerkManager.h"
#include "economy/ShopPreview.h"
#include "economy/SkinSistemi.h"
#include "economy/SilahSecim.h"
#include "economy/QuestController.h"
#include "economy/RankCounter.h"
#include "economy/RewardSystem.h"

bool RegisterEconomyTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all = engine_registered_AdPlacements &&
           engine_registered_QuestController &&
           engine_registered_RankCounter &&
           engine_registered_RewardSystem &&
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
