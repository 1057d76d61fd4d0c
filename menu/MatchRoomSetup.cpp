/*
 * Builds what a join-or-create request needs: the room's name, its options and the joining
 * player's properties.
 */
#include "menu/MatchRoomSetup.h"

#include <algorithm>

#include "foundation/UserPrefs.h"
#include "match/MatchProtocol.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

std::string MatchRoomName(const MatchRoomSetup& setup) {
    if (!setup.roomName.empty()) return setup.roomName;
    // Each call draws again, so a caller that needs the name twice must keep the result.
    return "Room " + std::to_string(engine::Random::Range(0, 100000));
}

rt::RoomOptions MatchRoomOptions(const MatchRoomSetup& setup) {
    rt::RoomOptions o;
    o.maxPlayers = std::clamp(setup.maxPlayers, 0, 255);
    o.isOpen = true;
    o.isVisible = true;
    o.cleanupCacheOnLeave = true;
    o.customRoomProperties["MapName"] = setup.mapName;
    o.customRoomProperties["GameMode"] = setup.gameMode;
    o.customRoomProperties["RoundDuration"] = setup.roundDuration;
    // The remaining time starts out as the full round.
    o.customRoomProperties["RT"] = setup.roundDuration;
    o.customRoomPropertiesForLobby = match::LobbyKeys(setup.killLimit > 0);
    // Tests the same condition as the lobby keys above; change both together.
    if (setup.killLimit > 0) o.customRoomProperties["KillLimit"] = setup.killLimit;
    return o;
}

rt::Properties MatchJoinPlayerProperties(int country) {
    // Keeps a bad number from being used as a table index by those who read the property: 16 or -1
    // becomes 0, 15 stays.
    const auto inTables = [](int c) { return c >= 0 && c < kMatchCountries ? c : 0; };
    return {{"UlkeInt", inTables(country)},
            {"RakipUlkeInt", inTables(engine::PlayerPrefs::GetInt("GelenUlke", 0))},
            {"ArmorLv", engine::PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0)}};
}
