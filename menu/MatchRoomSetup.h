#pragma once
// The room a match is played in, as the menu's join-or-create asks for it: the match's room properties
// ("MapName", "GameMode", "RoundDuration", "RT", "KillLimit" only when above 0), the keys listed in the
// lobby and the room options; and the three player properties published on joining.
#include <string>

#include "platform/realtime/Types.h"

struct MatchRoomSetup {
    std::string roomName;  // empty: "Room " and a random number 0..99999
    std::string mapName;
    int maxPlayers = 10;   // one byte on the wire: 0..255
    std::string gameMode = "TDM";
    float roundDuration = 210;
    int killLimit = -1;    // 0 or less: no limit
};

// The name to ask for: the setup's, or a random "Room N".
std::string MatchRoomName(const MatchRoomSetup& setup);
// Visible, open, the leaver's cached events removed, the setup's size and properties.
rt::RoomOptions MatchRoomOptions(const MatchRoomSetup& setup);
// Countries the flag tables hold: 0 .. kMatchCountries - 1.
inline constexpr int kMatchCountries = 16;
// "UlkeInt" = the profile's country, "RakipUlkeInt" = preference "GelenUlke", "ArmorLv" = preference
// "ArmorSeviye" (both 0 when missing). A country outside the tables is published as 0.
rt::Properties MatchJoinPlayerProperties(int country);
