#include "match/MatchTypes.h"

#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "match/SetupGUIStyles.h"

bool RegisterMatchTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all =
        engine_registered_SetupGUIStyles && engine_registered_RoomController && engine_registered_MultiplayerChat;
    return all;
}
