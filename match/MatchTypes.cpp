/*
 * Joins the registration flags of the match components into one result, computed on the first call
 * and kept for later ones.
 */
#include "match/MatchTypes.h"

#include "match/AmmoSpot.h"
#include "match/BuyMenu.h"
#include "match/ComboManager.h"
#include "match/MultiplayerChat.h"
#include "match/OptionsSettings.h"
#include "match/SpawnManager.h"
#include "match/Spawner.h"
#include "match/RoomController.h"
#include "match/Scoreboard.h"
#include "match/SetupGUIStyles.h"

// A new match component needs its header included above and its flag added to this chain; the
// result is true only if each flag is.
bool RegisterMatchTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all =
        engine_registered_SetupGUIStyles && engine_registered_RoomController && engine_registered_MultiplayerChat &&
        engine_registered_ComboManager &&
        engine_registered_OptionsSettings && engine_registered_SpawnManager &&
        engine_registered_Spawner &&
        engine_registered_AmmoSpot &&
        engine_registered_BuyMenu &&
        engine_registered_Scoreboard;
    return all;
}
