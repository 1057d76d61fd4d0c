/*
 * Draws a random spawn point from the two list sizes alone, without touching the points
 * themselves.
 */
#include "match/SpawnDraw.h"

#include <cstdlib>

#include "platform/engine/Random.h"

namespace match {

namespace {
// With countA 3, k 2 is team A's index 2 and k 4 is team B's index 1.
SpawnPick FromCombined(int k, int countA) { return k < countA ? SpawnPick{1, k} : SpawnPick{2, k - countA}; }
}  // namespace

std::optional<SpawnPick> PickSpawnPoint(const std::string& gameMode, int team, int countA, int countB) {
    if (countA < 0) countA = 0;
    if (countB < 0) countB = 0;
    if (gameMode == "TDM") {
        if (team != 1 && team != 2) return std::nullopt;
        int side = team;
        int count = side == 1 ? countA : countB;
        if (count == 0) {
            side = 3 - side;
            count = side == 1 ? countA : countB;
        }
        if (count == 0) return std::nullopt;
        // The upper bound is excluded: 5 points give 0 to 3, and a single point gives 0.
        return SpawnPick{side, engine::Random::Range(0, count - 1)};
    }
    if (gameMode == "FFA") {
        const int n = countA + countB;
        if (n == 0) return std::nullopt;
        if (n == 1) return FromCombined(0, countA);
        // For n 5 the draw is -3 to 2, so 0 and 3 come up once, 1 and 2 twice, and 4 never.
        const int k = std::abs(engine::Random::Range(2 - n, n - 2));
        return FromCombined(k, countA);
    }
    return std::nullopt;
}

}  // namespace match
