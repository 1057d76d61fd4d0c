#include "economy/EconomyTypes.h"

#include "economy/ADSManager.h"
#include "economy/AdPlacements.h"
#include "economy/BoxPrizeSystem.h"
#include "economy/QuestManager.h"
#include "economy/QuestObject.h"
#include "economy/RankSystem.h"
#include "economy/TimedRewardsManager.h"
#include "economy/TimedVideo.h"
#include "economy/QuestController.h"
#include "economy/RankCounter.h"
#include "economy/RewardSystem.h"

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
           engine_registered_FreeMoneyManager;
    return all;
}
