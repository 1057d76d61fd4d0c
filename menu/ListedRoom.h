#pragma once
// A room of the lobby's list as the menu reads it. The list is other clients' data: numbers are read as any
// number type and checked, and a missing, mistyped or unusable value takes the default the menu uses.
#include <string>

#include "platform/realtime/Types.h"

struct ListedRoom {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    std::string mapName;   // "" when not a string
    std::string gameMode;  // "" when not a string
    float roundDuration = 0;
    float rt = 0;        // remaining round time; 0 when unreadable
    int killLimit = -1;  // -1 when the room lists none
    // True for a private room ("QuaP_" names).
    bool IsPrivate() const;
};

// `defaultRoundDuration` stands in for an unreadable "RoundDuration".
ListedRoom ReadListedRoom(const rt::RoomInfo& room, float defaultRoundDuration);
// The number stored under `key`, or `fallback` when it is missing, not a number or not finite; clamped to
// [lo, hi].
double ListedNumber(const rt::Properties& props, const std::string& key, double fallback, double lo, double hi);
