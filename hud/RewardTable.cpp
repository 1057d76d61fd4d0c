/*
 * Adds up a round's coins in a fixed order: victory points, the count rows, the random-map bonus,
 * then the manual-fire bonus. Each bonus is worked out on the total so far, so changing the order
 * changes the payout.
 */
#include "hud/RewardTable.h"

#include "foundation/RewardSystemData.h"

int ExperienceForCoins(int coins) { return static_cast<int>(static_cast<float>(coins) * 1.5f); }

RoundReward ComputeRoundReward(const RewardSystemData& d, const RewardCounts& c, int victoryState, bool randomMode,
                               bool autoFire) {
    RoundReward r;
    // Counts and points are paired by index, so both lists must keep the order of
    // RoundReward::Row.
    r.counts = {c.killSayisi, c.doubleSayisi, c.tripleSayisi, c.quadroSayisi, c.pentaSayisi, c.headshotSayisi};
    const std::array<int, RoundReward::RowCount> points = {d.killPoint,        d.killPoint_double, d.killPoint_triple,
                                                           d.killPoint_quadro, d.killPoint_penta,  d.headshotPoint};
    int coins = 0;
    if (victoryState == 1) {
        r.victoryShown = true;
        r.victory = d.victoryPoint;
        coins += d.victoryPoint;
    } else if (victoryState == 2 || victoryState == 3) {
        r.victoryShown = true;
    }
    int rows = 0;
    for (int i = 0; i < RoundReward::RowCount; ++i) {
        r.rewards[i] = r.counts[i] * points[i];
        rows += r.rewards[i];
    }
    coins += rows;
    if (randomMode) {
        // A zero divisor gives a bonus of 0 instead of a division by zero. With 105 coins and a
        // divisor of 10 the bonus is 10; a manual ratio of 2 then adds 230 to the 115, giving 345
        // coins and 517 experience.
        int bonus = d.randomMatchRation == 0 ? 0 : coins / d.randomMatchRation;
        r.randomBonus = bonus;
        coins += bonus;
    }
    if (!autoFire) {
        int bonus = coins * d.manuelFireRatio;
        r.manualBonus = bonus;
        coins += bonus;
    }
    r.coins = coins;
    r.xp = ExperienceForCoins(coins);
    return r;
}
