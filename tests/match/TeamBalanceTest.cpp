// The automatic join's side counts and the move of the latest unspawned players off a side two larger.
#include <gtest/gtest.h>

#include "match/TeamBalance.h"

namespace {

// A player with its actor number, "Team" and whether it has spawned ("PlayerHP" 1000, else -1).
rt::PlayerInfo P(int actor, int team, bool spawned = false) {
    rt::PlayerInfo p;
    p.actorNumber = actor;
    p.customProperties = {{"Team", team}, {"PlayerHP", spawned ? 1000 : -1}};
    return p;
}

TEST(TeamBalance, ChosenSidesCountBeforeTheirAvatarsExistAndBotsCountOnTheirSide) {
    const std::vector<rt::PlayerInfo> room{P(1, 1), P(2, 0), P(3, 2, true), P(4, 1)};
    // Side A counts only actor 1, because actor 4 is the one left out. Side B counts actor 3 plus
    // the three bots, which gives 1 against 4.
    const auto s = match::CountSides(room, 0, 3, 4);
    EXPECT_EQ(s.a, 1) << "the player still choosing (team 0) and the one left out do not count";
    EXPECT_EQ(s.b, 4);
    EXPECT_EQ(match::SmallerSide(s), 1);
    // Equal sides give 0 instead of a side, so a caller has to handle "neither is smaller" itself.
    EXPECT_EQ(match::SmallerSide({2, 2}), 0);
    EXPECT_EQ(match::SmallerSide({3, 1}), 2);
}

TEST(TeamBalance, OnlyTheLatestUnspawnedPlayersOfASideTwoLargerMove) {
    struct Case {
        const char* what;
        std::vector<rt::PlayerInfo> room;
        int botsA, botsB, self, to;
    };
    // The last two numbers are the asking actor and the expected side, where 0 means stay. A side
    // gives up players until the gap is below two: 4 to 0 becomes 3 to 1 and then 2 to 2, so
    // actors 4 and 3 move, while 3 to 0 stops at 2 to 1 after actor 3.
    const Case cases[] = {
        {"two on one side: the later moves", {P(1, 1), P(2, 1)}, 0, 0, 2, 2},
        {"two on one side: the earlier stays", {P(1, 1), P(2, 1)}, 0, 0, 1, 0},
        {"three on one side: one moves", {P(1, 2), P(2, 2), P(3, 2)}, 0, 0, 3, 1},
        {"three on one side: the others stay", {P(1, 2), P(2, 2), P(3, 2)}, 0, 0, 2, 0},
        {"four on one side: the two latest move", {P(1, 1), P(2, 1), P(3, 1), P(4, 1)}, 0, 0, 3, 2},
        {"four on one side: the two earliest stay", {P(1, 1), P(2, 1), P(3, 1), P(4, 1)}, 0, 0, 2, 0},
        {"one apart: nobody moves", {P(1, 1), P(2, 1), P(3, 2)}, 0, 0, 2, 0},
        {"a spawned player is not moved; the unspawned one is", {P(1, 1), P(2, 1), P(5, 1, true)}, 0, 0, 2, 2},
        {"spawned players are not moved", {P(1, 1, true), P(2, 1, true)}, 0, 0, 2, 0},
        {"bots make the other side larger", {P(1, 1), P(2, 2)}, 2, 0, 1, 2},
        {"a spectator does not move", {P(1, 1), P(2, 1), P(3, 0)}, 0, 0, 3, 0},
        {"a player not in the room does not move", {P(1, 1), P(2, 1)}, 0, 0, 9, 0},
    };
    // One room is asked about for several actors, and the answers must agree, or too many or too
    // few would move.
    for (const Case& c : cases)
        EXPECT_EQ(match::SideToMoveTo(c.room, c.botsA, c.botsB, c.self), c.to) << c.what;
}

}  // namespace
