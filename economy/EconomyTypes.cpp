#include "economy/EconomyTypes.h"

#include "economy/AdPlacements.h"
#include "economy/CharacterSelection.h"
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
           engine_registered_CharacterSelection;
    return all;
}
