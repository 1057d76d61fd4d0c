// The damage record, the master's zone and armour rules, hit direction and the checks on damage calls.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "player/DamageModel.h"

namespace {

using namespace damage;

// Division comes first and is whole-number: a limb hit of 40 gives 40 / 3 = 13, then 13 x 2 x 2 =
// 52. A negative amount is fixed damage whatever the part, so -120 with part 0 still gives 120.
// Where the zone code repeats the amount, 30 falls under the limb rule (10 x 2 = 20), 1 reads as a
// torso hit, and 2 is a limb hit that rounds down to 0.
TEST(DamageModel, ZoneRuleByBodyPart) {
    struct Case {
        int dmg, part, mult, expected;
    } cases[] = {
        {40, 0, 1, 120},   // head x3
        {40, 0, 2, 240},
        {25, 1, 1, 25},    // torso
        {25, 1, 2, 50},
        {40, 2, 2, 52},    // limbs: (40/3) x 2 x 2
        {40, 2, 1, 26},
        {-120, -35, 1, 120},  // fixed points ignore zone and multiplier
        {-120, 0, 2, 120},
        // bot and ghost records carry the amount as the zone code
        {30, 30, 1, 20},
        {1, 1, 1, 1},
        {2, 2, 1, 0},
        {0, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDMG(c.dmg, c.part, c.mult), c.expected) << c.dmg << " part " << c.part << " x" << c.mult;
}

// Negating INT_MIN gives one more than an int can hold, and INT_MAX x 3 x 2 is far past it. Both
// have to stop at INT_MAX, since signed overflow is undefined behaviour.
TEST(DamageModel, ZoneRuleSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(GetDMG(INT_MIN, -35, 1), INT_MAX);
    EXPECT_EQ(GetDMG(INT_MAX, 0, 2), INT_MAX);
}

// Half is dmg / 2 rounded down, and the armour gives at most what it has. With 5 armour and 25
// damage, half is 12, the armour gives its 5 and health loses the other 20. With enough armour
// both lose 12, so 24 of the 25 points are applied.
TEST(DamageModel, ArmourAbsorbsHalfWhileItLasts) {
    struct Case {
        Health before;
        int dmg;
        Health after;
    } cases[] = {
        {{1000, 150}, 120, {940, 90}},   // head hit of 40, or a fall of 12 m
        {{1000, 5}, 25, {980, 0}},       // half (12) above armour: the rest goes through
        {{1000, 12}, 24, {988, 0}},      // armour exactly half: both lose it
        {{1000, 150}, 25, {988, 138}},   // odd damage loses one point in total
        {{1000, 0}, 50, {950, 0}},
        {{1000, -3}, 50, {950, 0}},      // negative armour is written as 0
        {{100, 60}, 120, {40, 0}},
    };
    for (const Case& c : cases) {
        Health h = ApplyArmour(c.before, c.dmg);
        EXPECT_EQ(h.hp, c.after.hp) << c.before.hp << "/" << c.before.armour << " - " << c.dmg;
        EXPECT_EQ(h.armour, c.after.armour) << c.before.hp << "/" << c.before.armour << " - " << c.dmg;
    }
}

// Past 0.14 to either side x decides alone, 3 for negative and 4 for positive. Nearer the middle z
// decides: 1 when positive, 2 when zero or negative. At exactly 0.14 the value passed in comes
// back, and 7 makes that visible because no other case expects it.
TEST(DamageModel, HitDirectionFromLocalPoint) {
    struct Case {
        float x, z;
        int expected;
    } cases[] = {
        {0, 1, 1}, {0.1f, -1, 2}, {0, 0, 2}, {-0.5f, 1, 3}, {0.5f, -1, 4},
        {0.14f, 1, 7}, {-0.14f, 1, 7},  // exactly at the edge: unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(HitDirection({c.x, 1.0f, c.z}, 7), c.expected) << c.x << "," << c.z;
}

TEST(DamageModel, BotAndGhostRecords) {
    // Fractions are cut toward zero (30.9 to 30, -7.5 to -7) and the amount is repeated as the
    // zone code. The id 500003 does not enter the record.
    auto ai = BuildAIValues({30.9f, 500003.0f, 4.0f});
    ASSERT_TRUE(ai);
    EXPECT_EQ(*ai, (DamageValues{30, 30, 4, 1}));
    auto ghost = BuildGhostValues({-7.5f});
    ASSERT_TRUE(ghost);
    EXPECT_EQ(*ghost, (DamageValues{-7, -7, -7, 1}));
    // The fall of 12 becomes 12 x -10 = -120; the minus sign makes GetDMG treat it as fixed
    // damage.
    EXPECT_EQ(FallValues(12), (DamageValues{-120, -35, -1, 1}));

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // None of these has a defined conversion to int; 3e9 is finite but above INT_MAX (2147483647).
    // The builders have to return nothing for them.
    for (float bad : {inf, -inf, nan, 3e9f}) {
        EXPECT_FALSE(BuildAIValues({bad, 500000.0f, 1.0f})) << bad;
        EXPECT_FALSE(BuildGhostValues({bad})) << bad;
    }
    EXPECT_FALSE(BuildAIValues({10.0f, 500000.0f, nan}));
    EXPECT_FALSE(BuildAIValues({}));
}

// A shooter (actor 2, team 1) hits a victim owned by actor 3 (team 2); actor 1 is master.
DamageCall Shot(std::vector<int> values) {
    DamageCall c;
    c.values = std::move(values);
    c.killerId = 2;
    c.sender = 2;
    c.masterActor = 1;
    c.victimOwner = 3;
    c.killerTeam = 1;
    c.victimTeam = 2;
    c.teamMode = true;
    c.maxDamage = 1500;
    return c;
}

// The checks return a value only to refuse a call, so EXPECT_FALSE means accepted.
TEST(DamageChecks, PlayerDamageAcceptsHonestHitsAndFalls) {
    EXPECT_FALSE(CheckPlayerDamage(Shot({40, 0, 0, 1})));
    // On the upper limits: 1500 equals maxDamage, and body part 3 or multiplier 3 is refused
    // below.
    EXPECT_FALSE(CheckPlayerDamage(Shot({1500, 2, 3, 2})));
    DamageCall fall = Shot({-120, -35, -1, 1});
    fall.sender = fall.killerId = fall.victimOwner;
    fall.killerTeam = fall.victimTeam;  // a fall passes by its own rule, not the team check
    EXPECT_FALSE(CheckPlayerDamage(fall));
    DamageCall ffa = Shot({40, 1, 0, 1});
    ffa.teamMode = false;
    ffa.killerTeam = ffa.victimTeam = 1;
    EXPECT_FALSE(CheckPlayerDamage(ffa));
}

TEST(DamageChecks, PlayerDamageRefusesForgedOrOutOfBoundsCalls) {
    struct Case {
        const char* what;
        DamageCall call;
    };
    // Takes the call by value, so each case edits its own copy of the shot.
    auto with = [](DamageCall c, auto&& edit) { edit(c); return c; };
    Case cases[] = {
        {"three values", Shot({40, 0, 0})},
        {"five values", Shot({40, 0, 0, 1, 1})},
        {"killer is not the sender", with(Shot({40, 0, 0, 1}), [](DamageCall& c) { c.killerId = 4; })},
        {"team mate in TDM", with(Shot({40, 0, 0, 1}), [](DamageCall& c) { c.killerTeam = 2; })},
        {"body part 3", Shot({40, 3, 0, 1})},
        {"body part -1", Shot({40, -1, 0, 1})},
        {"multiplier 0", Shot({40, 1, 0, 0})},
        {"multiplier 3", Shot({40, 1, 0, 3})},
        {"above the table", Shot({1501, 1, 0, 1})},
        {"fixed damage from the shooter", Shot({-500, -35, -1, 1})},
        {"fall in another's name",
         with(Shot({-120, -35, -1, 1}), [](DamageCall& c) { c.sender = 3; })},
        {"fixed damage without fall code",
         with(Shot({-120, 1, -1, 1}), [](DamageCall& c) { c.sender = c.killerId = 3; })},
        {"fall of INT_MIN",
         with(Shot({INT_MIN, -35, -1, 1}), [](DamageCall& c) { c.sender = c.killerId = 3; })},
        {"victim not spawned", with(Shot({40, 0, 0, 1}), [](DamageCall& c) { c.victimHP = -1; })},
    };
    for (const Case& c : cases) EXPECT_TRUE(CheckPlayerDamage(c.call)) << c.what;
}

TEST(DamageChecks, BotDamageOnlyFromMasterOrVictimOwner) {
    // Shot's master (actor 1) and victim owner (actor 3) stay as they are, so the sender number
    // tells which role makes the call.
    auto ai = [](int sender, int killer, std::vector<int> v) {
        DamageCall c = Shot(std::move(v));
        c.sender = sender;
        c.killerId = killer;
        return c;
    };
    // accepted: the master for a bot or a ghost, the victim's owner for a ghost
    EXPECT_FALSE(CheckAIDamage(ai(1, 500007, {30, 30, 2, 1})));
    EXPECT_FALSE(CheckAIDamage(ai(1, 99, {30, 30, 30, 1})));
    EXPECT_FALSE(CheckAIDamage(ai(3, 99, {1000, 1000, 1000, 1})));
    // The cases sit just past the accepted limits: id 500008 after 500007, damage 1001 after 1000.
    // The zone code has to repeat the amount because GetDMG scores by it: 30 with code 30 costs
    // 20, but with code 0 it would count as a head hit, 30 x 3 = 90.
    struct Case {
        const char* what;
        DamageCall call;
    } refused[] = {
        {"shooter as a bot", ai(2, 500001, {30, 30, 2, 1})},
        {"owner as a bot", ai(3, 500001, {30, 30, 2, 1})},
        {"master with a player id", ai(1, 2, {30, 30, 2, 1})},
        {"bot id past the slots", ai(1, 500008, {30, 30, 2, 1})},
        {"damage above 1000", ai(1, 99, {1001, 1001, 1001, 1})},
        {"negative damage", ai(1, 99, {-5, -5, -5, 1})},
        {"zone code differs", ai(1, 99, {30, 0, 30, 1})},
        {"multiplier 2", ai(1, 99, {30, 30, 30, 2})},
        {"two values", ai(1, 99, {30, 30})},
    };
    for (const Case& c : refused) EXPECT_TRUE(CheckAIDamage(c.call)) << c.what;
}

}  // namespace
