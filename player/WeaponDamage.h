#pragma once
// The numbers a weapon fires with: deploy-time damage, interval, spread and speed from the match weapon
// table, perks and upgrade level; the elemental chart; the critical roll; the shooter's floating number;
// and the largest damage a shot of the table can carry.
#include <optional>
#include <string>
#include <vector>

#include "foundation/TessikType.h"
#include "foundation/WeaponStats.h"

namespace weapondamage {

// Perk bonuses of the class in hand (added, divisor, divisor, added).
struct PerkBonus {
    float damage = 0;
    float fireRate = 1;
    float accuracy = 1;
    float moveSpeed = 0;
};

struct DeployValues {
    int silahLevel = 0;            // clamped to the stats' upgrade table
    int starterDamage = 1000;
    float fireRate = 1;            // seconds between shots, at least kMinTime
    float highestBulletSpread = 1;
    float moveSpeed = 7.4f;
};

inline constexpr float kMinTime = 0.01f;   // floor of fire interval, deploy and reload times
inline constexpr int kFallbackDamage = 1000;

// `stats` is the table entry of the weapon's combined index, or null outside the table (logged).
DeployValues ComputeDeployValues(const WeaponStats* stats, const PerkBonus& perks, int silahLevel);
// A time in seconds raised to kMinTime (also for values that are not finite).
float AtLeastMinTime(float seconds);

// ---- elemental chart ----
// 1 strong, -1 weak, 0 neutral; empty for a weapon type without a row (fighting). Targets outside the
// sixteen types are neutral.
std::optional<int> Efficiency(TessikType weapon, int targetType);
// The starter damage after a verdict: +half, -half, or unchanged (integer halves toward zero).
int ChartDamage(int starterDamage, int efficiency);

// ---- criticals ----
struct CriticalCounter {
    int bulletCount = 0;
    bool criticalBulletReady = false;
    // One ray cast, hit or miss.
    void CountRay(bool ateseHazir, bool criticalBulletActive);
};
// `roll` is the draw 0..9 used when the chance mode is on.
bool IsCritical(bool criticalChanceMode, int roll, bool criticalBulletReady);
// Multiplier sent with a player hit.
int PlayerHitMultiplier(bool critical, int bodyPart, bool headHunter);

struct FloatingNumber {
    std::string text;
    bool red = false;
};
// The number the shooter sees for a player hit.
FloatingNumber PlayerHitNumber(int damage, int bodyPart, int multiplier, bool headHunter, bool critical);
// The damage a bot takes: doubled on a critical, times the hit box's multiplier.
float BotHitDamage(int damage, bool critical, float damageMultiplier);
// A damage figure as the floating number prints it: the shortest text that reads back as the same float
// ("120", "37.5").
std::string DecimalText(float value);

// ---- bounds ----
// The largest damage one shot of the table can carry (every upgrade, the largest damage perk, a strong
// chart verdict), or the fallback damage when that is larger.
int DamageCap(const std::vector<const WeaponStats*>& table, float largestDamagePerk);

}  // namespace weapondamage
