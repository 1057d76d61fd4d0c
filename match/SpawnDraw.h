#pragma once
// Which spawn point a spawning player gets, as (side, index) into the two sides' point lists.
// Team deathmatch: a point of the own side, never its last one (unless it is the only one). Free-for-all: a point of
// the combined list (team A's, then team B's) drawn so that the ends come half as often and team B's last point is
// never used. A side without points takes the other side's; no points at all gives none.
#include <optional>
#include <string>

namespace match {

struct SpawnPick {
    int team = 1;  // 1: team A's list, 2: team B's list
    int index = 0;
    bool operator==(const SpawnPick&) const = default;
};

std::optional<SpawnPick> PickSpawnPoint(const std::string& gameMode, int team, int countA, int countB);

}  // namespace match
