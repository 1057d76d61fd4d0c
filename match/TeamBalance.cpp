/*
 * Counts the players and bots of two sides and decides whether one client's own player should
 * change side. SideToMoveTo takes its totals from CountSides, ranks the unspawned players of the
 * larger side and answers with the other side when `self` ranks high enough. Nothing is kept
 * between calls, and the answer is only returned, not applied.
 */
#include "match/TeamBalance.h"

#include <algorithm>

#include "match/RoundCycle.h"

namespace match {
namespace {
int TeamOf(const rt::PlayerInfo& p) { return PropertyInt(p.customProperties, "Team"); }
// A player without the property counts as unspawned too.
bool Unspawned(const rt::PlayerInfo& p) { return PropertyInt(p.customProperties, "PlayerHP", -1) == -1; }
}  // namespace

SideCounts CountSides(const std::vector<rt::PlayerInfo>& players, int botsA, int botsB, int except) {
    SideCounts s{botsA, botsB};
    for (const auto& p : players) {
        if (p.actorNumber == except) continue;
        const int team = TeamOf(p);
        if (team == 1) ++s.a;
        if (team == 2) ++s.b;
    }
    return s;
}

int SmallerSide(const SideCounts& s) { return s.a < s.b ? 1 : s.b < s.a ? 2 : 0; }

int SideToMoveTo(const std::vector<rt::PlayerInfo>& players, int botsA, int botsB, int self) {
    auto me = std::find_if(players.begin(), players.end(), [&](const rt::PlayerInfo& p) { return p.actorNumber == self; });
    if (me == players.end() || !Unspawned(*me)) return 0;
    const int team = TeamOf(*me);
    if (team != 1 && team != 2) return 0;
    const SideCounts s = CountSides(players, botsA, botsB);
    const int own = team == 1 ? s.a : s.b, other = team == 1 ? s.b : s.a;
    if (own - other < 2) return 0;
    std::vector<int> movable;
    for (const auto& p : players)
        if (TeamOf(p) == team && Unspawned(p)) movable.push_back(p.actorNumber);
    std::sort(movable.rbegin(), movable.rend());
    // Each move narrows the gap by two: 6 against 3 gives (6 - 3) / 2 = 1 mover, ending 5 against
    // 4.
    const std::size_t movers = static_cast<std::size_t>((own - other) / 2);
    const auto at = std::find(movable.begin(), movable.end(), self);
    return static_cast<std::size_t>(at - movable.begin()) < movers ? 3 - team : 0;
}

}  // namespace match
