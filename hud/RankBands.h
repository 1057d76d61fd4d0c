#pragma once
// Rank bands: star slots and icon of each rank type (0..25), and the star changes of a ranked round.
#include <optional>

struct RankBand {
    int starSlots;
    int icon;
};

constexpr int kTopRankType = 25;
constexpr int kMaxRankStars = 5;

// The band of a rank type; nullopt outside 0..25 (the caller keeps what it showed).
std::optional<RankBand> BandOfRankType(int rankType);

struct RankState {
    int rankType = 0;
    int rankStar = 0;
};

// A star gained: past the band's slots the rank rises (never above 25) with 1 star.
RankState GainStar(RankState s, int starSlots);
// A star lost: below 0 the rank falls (never below 0) with the new band's full slots, or 0 stars at 0.
RankState LoseStar(RankState s);
