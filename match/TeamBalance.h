#pragma once
// Side counts for the automatic team join. Players count by their "Team" property, so a player who has chosen but
// not yet spawned counts on its side; bots count by their objects. Players who choose at the same moment cannot
// see each other's choice, so once the choices have arrived the side that came out two or more larger sends its
// latest unspawned players (highest actor numbers first) to the other side until the two differ by at most one.
// Every client works the movers out alike from the same properties, and each moves only itself.
#include <vector>

#include "platform/realtime/Types.h"

namespace match {

struct SideCounts {
    int a = 0, b = 0;  // team 1, team 2
};

// Players on each side by "Team" (`except` left out), plus the bots of each side.
SideCounts CountSides(const std::vector<rt::PlayerInfo>& players, int botsA, int botsB, int except = -1);

// The smaller side, 1 or 2; 0 when the two are equal.
int SmallerSide(const SideCounts& s);

// The side `self` should move to, or 0 to stay: only while `self` has not spawned ("PlayerHP" -1) and is among
// the latest unspawned players of a side two or more larger than the other.
int SideToMoveTo(const std::vector<rt::PlayerInfo>& players, int botsA, int botsB, int self);

}  // namespace match
