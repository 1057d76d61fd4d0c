// Spawn point draws: which points each mode uses, how often, and what happens with short or empty lists.
#include <gtest/gtest.h>

#include <map>

#include "match/SpawnDraw.h"
#include "platform/engine/Random.h"

namespace {

using match::PickSpawnPoint;
using match::SpawnPick;

std::map<std::pair<int, int>, int> Draws(const std::string& mode, int team, int a, int b, int n = 8000) {
    engine::Random::InitState(7);
    std::map<std::pair<int, int>, int> seen;
    for (int i = 0; i < n; ++i) {
        auto p = PickSpawnPoint(mode, team, a, b);
        EXPECT_TRUE(p.has_value());
        if (p) ++seen[{p->team, p->index}];
    }
    return seen;
}

TEST(SpawnDraw, TeamDeathmatchNeverUsesTheLastPointOfItsSide) {
    auto three = Draws("TDM", 2, 4, 3);
    EXPECT_EQ(three.size(), 2u);
    for (auto key : {std::pair{2, 0}, std::pair{2, 1}}) EXPECT_GT(three[key], 3500);
    auto one = Draws("TDM", 1, 1, 3);
    EXPECT_EQ(one, (std::map<std::pair<int, int>, int>{{{1, 0}, 8000}}));
}

TEST(SpawnDraw, FreeForAllHalvesTheEndsAndSkipsTeamBsLastPoint) {
    auto d = Draws("FFA", 1, 3, 3, 16000);  // b in -4..3: k 0 and 4 once each, 1..3 twice
    EXPECT_EQ(d.count({2, 2}), 0u);
    for (auto key : {std::pair{1, 0}, std::pair{2, 1}}) EXPECT_NEAR(d[key], 2000, 300);
    for (auto key : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 0}}) EXPECT_NEAR(d[key], 4000, 400);
    EXPECT_EQ(Draws("FFA", 1, 1, 1), (std::map<std::pair<int, int>, int>{{{1, 0}, 8000}}));
}

TEST(SpawnDraw, DrawsStayInsideTheLists) {
    // A side without points spawns at the other side's; a single point in all is used; none gives no point.
    EXPECT_EQ(Draws("TDM", 2, 2, 0), (std::map<std::pair<int, int>, int>{{{1, 0}, 8000}}));
    EXPECT_EQ(Draws("FFA", 1, 0, 1), (std::map<std::pair<int, int>, int>{{{2, 0}, 8000}}));
    EXPECT_FALSE(PickSpawnPoint("TDM", 1, 0, 0));
    EXPECT_FALSE(PickSpawnPoint("FFA", 1, 0, 0));
    EXPECT_FALSE(PickSpawnPoint("TDM", 0, 3, 3));
    EXPECT_FALSE(PickSpawnPoint("Offline", 1, 3, 3));
}

}  // namespace
