// The HUD's pure rules: the reward table, the experience bar's levels and the rank bands.
#include <gtest/gtest.h>

#include "foundation/RewardSystemData.h"
#include "hud/ExperienceBar.h"
#include "hud/RankBands.h"
#include "hud/RewardTable.h"

namespace {

// Works through the HUD's arithmetic with small fixed numbers and no scene, so a failure points at
// a rule and not at a widget. The reward tests turn counters into coins and experience, using the
// amounts set here. The bar tests prepare an ExperienceBar and tick it until it is done, and the
// rank tests feed single states through the band lookup and the star steps. Each test builds its
// own values, so their order does not matter.
void Tune(RewardSystemData& d) {
    d.killPoint = 10;
    d.killPoint_double = 20;
    d.headshotPoint = 15;
    d.victoryPoint = 50;
    // This ratio divides the running total while the manual-fire ratio below multiplies it, so 4
    // adds a quarter and 1 doubles.
    d.randomMatchRation = 4;
    d.manuelFireRatio = 1;
}

TEST(RewardTable, WonRandomManualRoundAddsEachBonusOnTheRunningTotal) {
    RewardCounts c;
    c.killSayisi = 7;
    c.doubleSayisi = 1;
    c.headshotSayisi = 1;
    RewardSystemData d;
    Tune(d);
    // The arguments are a win, a random match and no automatic fire. Order counts: 70 + 20 + 15 +
    // 50 = 155, the random bonus takes 155 / 4 = 38 with the fraction dropped, and the manual
    // bonus then works on 193, not on 155.
    RoundReward r = ComputeRoundReward(d, c, 1, true, false);
    EXPECT_EQ(r.rewards[RoundReward::Kill], 70);
    EXPECT_EQ(r.rewards[RoundReward::Double], 20);
    EXPECT_EQ(r.rewards[RoundReward::Headshot], 15);
    EXPECT_EQ(r.victory, 50);
    EXPECT_EQ(r.randomBonus, 38);   // 155 / 4
    EXPECT_EQ(r.manualBonus, 193);  // 193 x 1
    EXPECT_EQ(r.coins, 386);
    EXPECT_EQ(r.xp, 579);
}

TEST(RewardTable, BonusRowsByStateRandomRatioAndFireMode) {
    struct Case {
        int victoryState;
        bool random, autoFire;
        int ratio;
        bool victoryShown;
        // An empty value means the row pays nothing and has no number, which differs from a bonus
        // of 0. With ratio 0 the random bonus is 0 and must not divide.
        std::optional<int> victory, randomBonus, manualBonus;
        int coins;
    };
    RewardCounts c;
    c.killSayisi = 3;  // 30 coins
    for (const Case& k : {
             Case{0, false, true, 4, false, std::nullopt, std::nullopt, std::nullopt, 30},  // label left as it was
             Case{2, false, true, 4, true, std::nullopt, std::nullopt, std::nullopt, 30},   // defeat: "-"
             Case{3, true, true, 4, true, std::nullopt, 7, std::nullopt, 37},              // draw, 30 / 4
             Case{1, true, true, 0, true, 50, 0, std::nullopt, 80},                        // ratio 0: no bonus
             Case{2, false, false, 4, true, std::nullopt, std::nullopt, 30, 60},          // manual fire doubles
         }) {
        RewardSystemData d;
        Tune(d);
        d.randomMatchRation = k.ratio;
        RoundReward r = ComputeRoundReward(d, c, k.victoryState, k.random, k.autoFire);
        SCOPED_TRACE(k.victoryState);
        EXPECT_EQ(r.victoryShown, k.victoryShown);
        EXPECT_EQ(r.victory, k.victory);
        EXPECT_EQ(r.randomBonus, k.randomBonus);
        EXPECT_EQ(r.manualBonus, k.manualBonus);
        EXPECT_EQ(r.coins, k.coins);
    }
}

TEST(RewardTable, ExperienceIsTheTruncatedSinglePrecisionProduct) {
    // Coins count one and a half times: 385 gives 577.5, cut to 577, and a single coin gives 1.
    EXPECT_EQ(ExperienceForCoins(385), 577);
    EXPECT_EQ(ExperienceForCoins(386), 579);
    EXPECT_EQ(ExperienceForCoins(0), 0);
    EXPECT_EQ(ExperienceForCoins(1), 1);
}

// Runs a bar at a fixed frame time until done; returns the number of steps.
int RunBar(ExperienceBar& bar, const std::vector<int>& table, float dt, int* levelUps = nullptr) {
    int steps = 0;
    // At least one tick is made, so a bar with nothing to add reports 1 step. The cap of 10000
    // keeps a bar that never finishes from hanging the run.
    do {
        // Tick stands first in the condition so that it runs even when no counter is passed.
        if (bar.Tick(dt, table) && levelUps) ++*levelUps;
        ++steps;
    } while (!bar.Done() && steps < 10000);
    return steps;
}

TEST(ExperienceBar, NinetyNinePercentRaisesTheLevelAndKeepsTheRemainder) {
    const std::vector<int> table = {100, 120};
    ExperienceBar bar;
    // The arguments are the starting experience, the level, the gain and the table. Level 1 reads
    // entry 0, so 99 of 100 is just enough to rise; the 99 is kept and the requirement moves on to
    // 120.
    bar.Prepare(0, 1, 99, table);
    int ups = 0;
    RunBar(bar, table, 0.02f, &ups);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(bar.playerLevel, 2);
    EXPECT_FLOAT_EQ(bar.gelenXp, 99);
    EXPECT_FLOAT_EQ(bar.baslangic, 99);
    EXPECT_FLOAT_EQ(bar.maxlvlEXP, 120);
}

TEST(ExperienceBar, MoreThanOneRequirementGivesOneLevelAndDropsTheRest) {
    const std::vector<int> table = {100, 120};
    ExperienceBar bar;
    bar.Prepare(0, 1, 250, table);
    int ups = 0;
    RunBar(bar, table, 0.02f, &ups);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(bar.playerLevel, 2);
    // 250 over a requirement of 100 leaves 250 - 2 x 100 = 50, yet the level rises by one only.
    EXPECT_FLOAT_EQ(bar.baslangic, 50);
    EXPECT_FLOAT_EQ(bar.maxlvlEXP, 120);
}

TEST(ExperienceBar, NothingToAddEndsOnTheFirstStepAndLevelsPastTheTableUseItsLastEntry) {
    const std::vector<int> table = {100, 120};
    ExperienceBar bar;
    bar.Prepare(40, 1, 0, table);
    EXPECT_EQ(RunBar(bar, table, 0.02f), 1);

    // Prepare starts the same bar afresh. Level 7 is past the two entries and takes the last one,
    // 120.
    bar.Prepare(0, 7, 10, table);
    EXPECT_FLOAT_EQ(bar.maxlvlEXP, 120);
    bar.Prepare(0, 2, 119, table);  // 119 of 120 passes 99 %: level 3 reads the last entry too
    int ups = 0;
    RunBar(bar, table, 0.02f, &ups);
    EXPECT_EQ(ups, 1);  // the kept 119 of the same 120 does not raise level after level
    EXPECT_EQ(bar.playerLevel, 3);
    EXPECT_FLOAT_EQ(bar.baslangic, 119);
    EXPECT_FLOAT_EQ(bar.maxlvlEXP, 120);
    // An empty table has no last entry to fall back on, so the requirement is 0.
    EXPECT_EQ(ExperienceBar::Requirement({}, 3), 0);
}

TEST(ExperienceBar, LengthFollowsTheFrameRate) {
    const std::vector<int> table = {1000};
    ExperienceBar slow, fast;
    slow.Prepare(0, 1, 500, table);
    fast.Prepare(0, 1, 500, table);
    // Progress goes by elapsed time, not by steps: one second takes about 20 steps of 0.05 s and
    // about 50 of 0.02 s.
    int s = RunBar(slow, table, 0.05f), f = RunBar(fast, table, 0.02f);
    EXPECT_GT(f, s);
    EXPECT_GE(s, 19);  // about one second of steps, plus the last exact one
}

TEST(RankBands, SlotsAndIconByRankType) {
    struct Case {
        int type, slots, icon;
    };
    // Both ends of each band are listed, so a shifted edge fails: type 2 still has 3 slots and
    // type 3 already has 4. Types outside 0 to 25 have no band.
    for (auto c : {Case{0, 3, 0}, Case{2, 3, 0}, Case{3, 4, 1}, Case{6, 4, 1}, Case{7, 4, 2}, Case{10, 4, 2},
                   Case{11, 5, 3}, Case{15, 5, 3}, Case{16, 5, 4}, Case{20, 5, 4}, Case{21, 5, 5}, Case{25, 5, 5}}) {
        auto b = BandOfRankType(c.type);
        ASSERT_TRUE(b) << c.type;
        EXPECT_EQ(b->starSlots, c.slots) << c.type;
        EXPECT_EQ(b->icon, c.icon) << c.type;
    }
    EXPECT_FALSE(BandOfRankType(26));
    EXPECT_FALSE(BandOfRankType(-1));
}

TEST(RankBands, StarsGainedAndLostAtTheBandEdges) {
    struct Case {
        bool gain;
        RankState from;
        RankState to;
    };
    // A full band moves up with one star: 3 of 3 at type 2 becomes type 3 with 1. A loss at no
    // stars drops a type and fills the lower band, so 11 falls to 10 with 4 stars; type 1 falls to
    // 0 with none, and 0 stays put.
    for (const Case& c : {
             Case{true, {25, 5}, {25, 1}},  // top rank starts its stars again
             Case{true, {2, 3}, {3, 1}},
             Case{true, {3, 2}, {3, 3}},
             Case{false, {3, 0}, {2, 3}},
             Case{false, {1, 0}, {0, 0}},
             Case{false, {0, 0}, {0, 0}},
             Case{false, {11, 0}, {10, 4}},
             Case{false, {5, 2}, {5, 1}},
         }) {
        // GainStar is told the number of slots, while LoseStar takes only the state and has to
        // find the lower band's slots itself.
        RankState s = c.gain ? GainStar(c.from, BandOfRankType(c.from.rankType)->starSlots) : LoseStar(c.from);
        EXPECT_EQ(s.rankType, c.to.rankType) << c.from.rankType << "/" << c.from.rankStar;
        EXPECT_EQ(s.rankStar, c.to.rankStar) << c.from.rankType << "/" << c.from.rankStar;
    }
}

}  // namespace
