#pragma once
// The round's reward table: coins per row, the victory, random-map and manual-fire bonuses, and the
// experience the coins give. 32-bit integer arithmetic throughout; the experience is computed in
// single precision and truncated.
#include <array>
#include <optional>

class RewardSystemData;

struct RewardCounts {
    int killSayisi = 0, doubleSayisi = 0, tripleSayisi = 0, quadroSayisi = 0, pentaSayisi = 0, headshotSayisi = 0;
};

struct RoundReward {
    enum Row { Kill, Double, Triple, Quadro, Penta, Headshot, RowCount };
    std::array<int, RowCount> counts{};
    std::array<int, RowCount> rewards{};
    // Victory: the points for a win, nullopt shown as "-" for a defeat or draw; untouched for state 0.
    bool victoryShown = false;
    std::optional<int> victory;
    std::optional<int> randomBonus;  // nullopt: "-"
    std::optional<int> manualBonus;  // nullopt: "-"
    int coins = 0;
    int xp = 0;
};

// victoryState: 0 none, 1 won, 2 lost, 3 draw.
RoundReward ComputeRoundReward(const RewardSystemData& data, const RewardCounts& counts, int victoryState,
                               bool randomMode, bool autoFire);

// Experience for a number of coins: the integer part of coins x 1.5 in single precision.
int ExperienceForCoins(int coins);
