/*
 * Looks up a rank type's band and moves a rank by one star; states are passed by value, so the
 * caller must store the result.
 */
#include "hud/RankBands.h"

#include <algorithm>

std::optional<RankBand> BandOfRankType(int t) {
    if (t < 0 || t > kTopRankType) return std::nullopt;
    if (t <= 2) return RankBand{3, 0};
    if (t <= 6) return RankBand{4, 1};
    if (t <= 10) return RankBand{4, 2};
    if (t <= 15) return RankBand{5, 3};
    if (t <= 20) return RankBand{5, 4};
    return RankBand{5, 5};
}

RankState GainStar(RankState s, int starSlots) {
    s.rankStar += 1;
    // With 3 slots, a fourth star becomes star 1 of the next type.
    if (s.rankStar > starSlots) {
        s.rankStar = 1;
        s.rankType = std::min(s.rankType + 1, kTopRankType);
    }
    return s;
}

RankState LoseStar(RankState s) {
    s.rankStar -= 1;
    if (s.rankStar >= 0) return s;
    s.rankType = std::max(s.rankType - 1, 0);
    auto band = BandOfRankType(s.rankType);
    // Type 3 with 0 stars falls to type 2 with 3 stars.
    s.rankStar = (s.rankType == 0 || !band) ? 0 : band->starSlots;
    return s;
}
