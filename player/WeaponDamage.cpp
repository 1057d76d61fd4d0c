/*
 * Turns a weapon's table entry, perks and upgrade level into match values, and scales damage for
 * elements, criticals and body parts. ComputeDeployValues yields a starterDamage, and ChartDamage
 * adjusts such a value by the sign that Efficiency returns. Damage figures from the table are cut
 * to whole numbers one by one, summed in 64 bits and clamped to int only at the end.
 * CriticalCounter is the one part that keeps state between calls.
 */
#include "player/WeaponDamage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "platform/engine/Log.h"

namespace weapondamage {

namespace {

// Cuts toward zero, so 12.9 gives 12 and -3.7 gives -3; NaN and infinity give 0. The clamp is done
// in double, which holds INT_MAX exactly, because converting an out-of-range float to int is
// undefined.
int Trunc(float v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(static_cast<double>(v));
    return static_cast<int>(std::clamp(t, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A perk factor that is zero, negative or not finite counts as 1, which leaves the value unchanged
// and avoids a division by zero.
float Divisor(float d) { return std::isfinite(d) && d > 0 ? d : 1.0f; }

}  // namespace

float AtLeastMinTime(float seconds) { return std::isfinite(seconds) && seconds >= kMinTime ? seconds : kMinTime; }

DeployValues ComputeDeployValues(const WeaponStats* stats, const PerkBonus& perks, int silahLevel) {
    DeployValues out;
    if (!stats) {
        engine::LogError("Weapon outside the match weapon table: damage " + std::to_string(kFallbackDamage));
        // There is no upgrade list to cap the level here, so only negative levels are corrected.
        out.silahLevel = std::max(silahLevel, 0);
        return out;
    }
    int levels = static_cast<int>(stats->upgradeDamage.size());
    out.silahLevel = std::clamp(silahLevel, 0, levels);
    // Each part is cut before adding: damage 20.9 with perk 1.9 gives 20 + 1 = 21, not 22.
    std::int64_t dmg = static_cast<std::int64_t>(Trunc(stats->damage)) + Trunc(perks.damage);
    for (int i = 0; i < out.silahLevel; ++i) dmg += Trunc(stats->upgradeDamage[static_cast<std::size_t>(i)]);
    out.starterDamage = static_cast<int>(std::clamp<std::int64_t>(dmg, INT_MIN, INT_MAX));
    out.fireRate = AtLeastMinTime(stats->fireRate / Divisor(perks.fireRate));
    out.highestBulletSpread = stats->accuracy * 0.5f * (1.0f / Divisor(perks.accuracy));
    out.moveSpeed = stats->moveSpeed + perks.moveSpeed;
    return out;
}

// ---- elemental chart ----
namespace {

using T = TessikType;
struct Row {
    std::initializer_list<T> strong;
    std::initializer_list<T> weak;
};

// Rows are indexed by the numeric value of the type, so their order has to follow the TessikType
// enum. Fighting keeps an empty row to hold its position but returns null, which Efficiency
// reports as no result instead of a neutral 0.
const Row* RowOf(T w) {
    static const std::array<Row, 16> rows = {{
        {{T::grass, T::ice, T::bug, T::steel}, {T::water, T::ground, T::rock}},                      // fire
        {{T::fire, T::ground, T::rock}, {T::electric, T::grass}},                                    // water
        {{T::water, T::flying}, {T::grass, T::ground}},                                              // electric
        {{T::water, T::ground, T::rock}, {T::fire, T::ice, T::poison, T::bug, T::steel}},             // grass
        {{T::grass, T::ground, T::flying}, {T::fire, T::water, T::fighting, T::rock, T::steel}},      // ice
        {{}, {}},                                                                                    // fighting
        {{T::grass, T::fairy}, {T::ground, T::psychic, T::rock, T::ghost, T::steel}},                 // poison
        {{T::fire, T::electric, T::rock, T::steel}, {T::water, T::grass, T::ice, T::flying, T::bug}}, // ground
        {{T::grass, T::fighting, T::bug}, {T::electric, T::ice, T::rock, T::steel}},                  // flying
        {{T::fighting}, {T::bug, T::ghost, T::dark, T::steel}},                                      // psychic
        {{T::grass, T::psychic, T::dark}, {T::fire, T::fighting, T::flying, T::ghost, T::steel}},     // bug
        {{T::fire, T::ice, T::flying, T::bug}, {T::water, T::grass, T::fighting, T::ground, T::steel}}, // rock
        {{T::psychic, T::ghost}, {T::dark}},                                                         // ghost
        {{T::psychic, T::ghost}, {T::fighting, T::bug, T::dark, T::fairy}},                          // dark
        {{T::ice, T::rock}, {T::fire, T::water, T::electric, T::fighting, T::ground, T::steel}},      // steel
        {{T::fighting, T::dark}, {T::fire, T::steel}},                                               // fairy
    }};
    int i = static_cast<int>(w);
    if (i < 0 || i >= 16 || w == T::fighting) return nullptr;
    return &rows[static_cast<std::size_t>(i)];
}

bool Contains(std::initializer_list<T> list, int t) {
    return std::any_of(list.begin(), list.end(), [t](T x) { return static_cast<int>(x) == t; });
}

}  // namespace

std::optional<int> Efficiency(TessikType weapon, int targetType) {
    const Row* row = RowOf(weapon);
    if (!row) return std::nullopt;
    if (Contains(row->strong, targetType)) return 1;
    if (Contains(row->weak, targetType)) return -1;
    return 0;
}

// The half is an integer division: 25 becomes 25 + 12 = 37 when strong and 25 - 12 = 13 when weak.
int ChartDamage(int starterDamage, int efficiency) {
    if (efficiency > 0) return starterDamage + starterDamage / 2;
    if (efficiency < 0) return starterDamage - starterDamage / 2;
    return starterDamage;
}

// ---- criticals ----
void CriticalCounter::CountRay(bool ateseHazir, bool criticalBulletActive) {
    if (!ateseHazir || !criticalBulletActive) return;
    ++bulletCount;
    // Rays 1 to 4 leave it false, the 5th sets it and the 6th clears it. Rays that are not counted
    // leave the last answer standing.
    criticalBulletReady = bulletCount % 5 == 0;
}

bool IsCritical(bool criticalChanceMode, int roll, bool criticalBulletReady) {
    return criticalChanceMode ? roll == 0 : criticalBulletReady;
}

// The two bonuses do not stack: a critical head hit with headHunter still gives 2.
int PlayerHitMultiplier(bool critical, int bodyPart, bool headHunter) {
    if (bodyPart == 0 && headHunter) return 2;
    return critical ? 2 : 1;
}

// With damage 31 and multiplier 1, part 1 shows 31, the head 62, and other parts 20, because 31 /
// 3 is cut to 10 before doubling. The head hunter text shows 124 and ignores the multiplier. The
// products are 64-bit so that large damage does not overflow.
FloatingNumber PlayerHitNumber(int damage, int bodyPart, int multiplier, bool headHunter, bool critical) {
    const std::string crit = critical ? " Critical !" : "";
    std::int64_t d = damage, m = multiplier;
    switch (bodyPart) {
        case 1: return {std::to_string(d * m) + crit, critical};
        case 0:
            if (headHunter) return {std::to_string(4 * d) + " Head Hunter !", true};
            return {std::to_string(2 * d * m) + crit, true};
        default: return {std::to_string(2 * m * (d / 3)) + crit, critical};
    }
}

float BotHitDamage(int damage, bool critical, float damageMultiplier) {
    float v = static_cast<float>(damage);
    if (critical) v *= 2;
    if (damageMultiplier != 1) v *= damageMultiplier;
    return v;
}

// ---- bounds ----
int DamageCap(const std::vector<const WeaponStats*>& table, float largestDamagePerk) {
    std::int64_t best = 0;
    for (const WeaponStats* s : table) {
        if (!s) continue;
        std::int64_t v = static_cast<std::int64_t>(Trunc(s->damage)) + Trunc(largestDamagePerk);
        for (float u : s->upgradeDamage) v += std::max(Trunc(u), 0);
        v += v / 2;
        best = std::max(best, v);
    }
    return static_cast<int>(std::clamp<std::int64_t>(std::max<std::int64_t>(best, kFallbackDamage), 0, INT_MAX));
}

std::string DecimalText(float value) {
    char buf[32];
    // Writes the shortest text that reads back as the same float, with a point in every locale.
    // to_chars adds no terminator, so the length comes from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace weapondamage
