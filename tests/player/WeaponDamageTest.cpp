// Deploy-time weapon numbers, the elemental chart, criticals, the shooter's floating number and the
// damage cap of the weapon table.
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/Log.h"
#include "player/WeaponDamage.h"

namespace {

using namespace weapondamage;

// Every number but the damage and upgrades is fixed, so the expected values below can be worked
// out from 0.12, 4 and 6.5.
void Fill(WeaponStats& s, float damage, std::vector<float> upgrades = {}) {
    s.damage = damage;
    s.fireRate = 0.12f;
    s.accuracy = 4;
    s.moveSpeed = 6.5f;
    s.upgradeDamage = std::move(upgrades);
}

TEST(WeaponDamage, DeployValuesTruncateEachTerm) {
    WeaponStats s;
    Fill(s, 34.9f, {3.7f, 4.2f, 9.9f});
    PerkBonus perks{5.5f, 1.2f, 2.0f, 0.6f};
    DeployValues v = ComputeDeployValues(&s, perks, 2);
    // Each term loses its fraction before the sum: 34 + 5 + 3 + 4 = 46. Adding first would give
    // 48.3 and so 48. Level 2 takes the first two upgrades, so 9.9 stays out.
    EXPECT_EQ(v.starterDamage, 46);
    EXPECT_EQ(v.silahLevel, 2);
    EXPECT_FLOAT_EQ(v.fireRate, 0.12f / 1.2f);
    EXPECT_FLOAT_EQ(v.highestBulletSpread, 1.0f);
    // The move speed bonus is added, 6.5 + 0.6, while the fire interval and the spread are divided
    // by their perks.
    EXPECT_FLOAT_EQ(v.moveSpeed, 7.1f);
    EXPECT_EQ(ComputeDeployValues(&s, {}, 0).starterDamage, 34);
}

TEST(WeaponDamage, DeployValuesBoundLevelIntervalAndDivisors) {
    WeaponStats s;
    Fill(s, 30, {1, 2});
    // The level is held between 0 and the number of upgrades: 9 becomes 2 and gives 30 + 1 + 2 =
    // 33, and -4 becomes 0 and leaves the plain 30.
    EXPECT_EQ(ComputeDeployValues(&s, {}, 9).silahLevel, 2);
    EXPECT_EQ(ComputeDeployValues(&s, {}, 9).starterDamage, 33);
    EXPECT_EQ(ComputeDeployValues(&s, {}, -4).starterDamage, 30);
    // A divisor that is zero, negative or not a number is ignored, so the interval and the spread
    // come out as if there were no perk. NaN needs its own case because it fails every ordered
    // comparison.
    for (float divisor : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        DeployValues v = ComputeDeployValues(&s, PerkBonus{0, divisor, divisor, 0}, 0);
        EXPECT_FLOAT_EQ(v.fireRate, 0.12f) << divisor;
        EXPECT_FLOAT_EQ(v.highestBulletSpread, 2.0f) << divisor;
    }
    s.fireRate = 0;
    EXPECT_FLOAT_EQ(ComputeDeployValues(&s, {}, 0).fireRate, kMinTime);
    EXPECT_FLOAT_EQ(AtLeastMinTime(-1), kMinTime);
    // Infinity also becomes the minimum, since a wait of that length would never end.
    EXPECT_FLOAT_EQ(AtLeastMinTime(std::numeric_limits<float>::infinity()), kMinTime);
    EXPECT_FLOAT_EQ(AtLeastMinTime(1.5f), 1.5f);
}

TEST(WeaponDamage, OutsideTheTableFallsBackAndLogs) {
    engine::LogCapture log;
    // Without table stats the damage, interval and spread are fixed and ignore the perks: the
    // bonus of 20 and the divisors of 2 leave no trace. The move speed still takes its bonus of 3.
    DeployValues v = ComputeDeployValues(nullptr, PerkBonus{20, 2, 2, 3}, 1);
    EXPECT_EQ(v.starterDamage, 1000);
    EXPECT_FLOAT_EQ(v.fireRate, 1);
    EXPECT_FLOAT_EQ(v.highestBulletSpread, 1);
    EXPECT_FLOAT_EQ(v.moveSpeed, 7.4f);
    EXPECT_EQ(log.Count("outside the match weapon table"), 1);
}

TEST(WeaponDamage, ElementalChart) {
    using T = TessikType;
    // A verdict of 1 is strong, -1 weak and 0 neutral, while nullopt means the chart gives no
    // verdict for the pair. Target numbers that are no type, such as 16 and -1, count as neutral.
    // The target is a plain int so that such values can be passed.
    struct Case {
        T weapon;
        int target;
        std::optional<int> verdict;
    } cases[] = {
        {T::fire, static_cast<int>(T::grass), 1},
        {T::fire, static_cast<int>(T::rock), -1},
        {T::fire, static_cast<int>(T::fire), 0},
        {T::fire, 16, 0},
        {T::fire, -1, 0},
        {T::ghost, static_cast<int>(T::ghost), 1},
        {T::dark, static_cast<int>(T::dark), -1},
        {T::steel, static_cast<int>(T::steel), -1},
        {T::ice, static_cast<int>(T::fighting), -1},
        {T::fairy, static_cast<int>(T::dark), 1},
        {T::fighting, static_cast<int>(T::grass), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Efficiency(c.weapon, c.target), c.verdict) << static_cast<int>(c.weapon) << " vs " << c.target;
    // Strong hits round down and weak hits round up: 45 gives 67.5 and 22.5, which become 67 and
    // 23, and 101 gives 151.5 and 50.5, which become 151 and 51.
    EXPECT_EQ(ChartDamage(45, 1), 67);
    EXPECT_EQ(ChartDamage(45, -1), 23);
    EXPECT_EQ(ChartDamage(101, 1), 151);
    EXPECT_EQ(ChartDamage(101, -1), 51);
    EXPECT_EQ(ChartDamage(45, 0), 45);
}

TEST(WeaponDamage, EveryFifthCountedRayIsCritical) {
    CriticalCounter c;
    std::vector<bool> ready;
    for (int i = 0; i < 10; ++i) {
        c.CountRay(true, true);
        ready.push_back(c.criticalBulletReady);
    }
    EXPECT_EQ(ready, (std::vector<bool>{false, false, false, false, true, false, false, false, false, true}));
    c.CountRay(false, true);  // uncounted rays keep the last verdict
    c.CountRay(true, false);
    // Both flags must be true for a ray to count, so the total stays at 10 and the verdict of the
    // tenth ray stands.
    EXPECT_EQ(c.bulletCount, 10);
    EXPECT_TRUE(c.criticalBulletReady);
    EXPECT_TRUE(IsCritical(false, 5, true));
    // In chance mode only the middle number decides: 0 is critical and 3 is not. Outside it, the
    // counter's verdict in the last argument does.
    EXPECT_TRUE(IsCritical(true, 0, false));
    EXPECT_FALSE(IsCritical(true, 3, true));  // the chance mode wins over the count
}

TEST(WeaponDamage, PlayerHitMultiplierAndNumber) {
    struct Case {
        int part;
        bool headHunter, critical;
        int multiplier;
        const char* text;
        bool red;
    } cases[] = {
        {1, false, false, 1, "40", false},
        {1, false, true, 2, "80 Critical !", true},
        {2, false, false, 1, "26", false},
        {2, false, true, 2, "52 Critical !", true},
        {0, false, false, 1, "80", true},
        {0, false, true, 2, "160 Critical !", true},
        {0, true, false, 2, "160 Head Hunter !", true},
        {1, true, false, 1, "40", false},  // the skill is for heads only
    };
    // Part 0 is the head and doubles the base 40, part 1 keeps it, and part 2 brings it down to
    // 26. The multiplier comes on top, so a critical head hit is 40 * 2 * 2 = 160. Heads and
    // criticals are shown in red.
    for (const Case& c : cases) {
        int m = PlayerHitMultiplier(c.critical, c.part, c.headHunter);
        EXPECT_EQ(m, c.multiplier) << c.text;
        FloatingNumber n = PlayerHitNumber(40, c.part, m, c.headHunter, c.critical);
        EXPECT_EQ(n.text, c.text);
        EXPECT_EQ(n.red, c.red) << c.text;
    }
    EXPECT_FLOAT_EQ(BotHitDamage(40, true, 1), 80);
    EXPECT_FLOAT_EQ(BotHitDamage(40, false, 2.5f), 100);
    // The head doubling and the multiplier stack: 40 * 2 * 2 = 160.
    EXPECT_FLOAT_EQ(BotHitDamage(40, true, 2), 160);
}

TEST(WeaponDamage, CapCoversEveryUpgradePerkAndChart) {
    WeaponStats small, big;
    Fill(small, 50, {10, 10});
    // The negative upgrade adds nothing to the cap. Subtracting it would put the cap below what
    // the weapon deals at level 1.
    Fill(big, 900.7f, {40.5f, -3, 60});
    EXPECT_EQ(DamageCap({&small}, 20), 1000);  // fallback floor
    // 900 + 20 + 40 + 60 = 1020, strong chart 1530
    EXPECT_EQ(DamageCap({&small, &big, nullptr}, 20.9f), 1530);
    EXPECT_EQ(DamageCap({}, 0), 1000);
}

}  // namespace
