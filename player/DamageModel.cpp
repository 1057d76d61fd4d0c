/*
 * Turns hits and falls into four-number damage records, decides whether an incoming record may be
 * applied, and works out what a hit costs. The builders give an empty result for floats that have
 * no int, and the two checks return a refusal text or nothing. GetDMG reduces a record's numbers
 * to points, and ApplyArmour splits points between armour and health. No state is kept here, so a
 * result depends on the arguments alone.
 */
#include "player/DamageModel.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace damage {

namespace {

int Saturate(std::int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Cuts toward zero; empty when the value has no int.
std::optional<int> ToInt(float v) {
    if (!std::isfinite(v)) return std::nullopt;
    // The range test is done in double because INT_MAX has no exact float; a float comparison
    // would let 2147483648 through to the cast.
    double t = std::trunc(static_cast<double>(v));
    if (t > INT_MAX || t < INT_MIN) return std::nullopt;
    return static_cast<int>(t);
}

}  // namespace

int GetDMG(int damage, int bodyPart, int multiplier) {
    std::int64_t d = damage, m = multiplier;
    // Body part and multiplier play no role for fixed damage: a fall of 12 metres arrives as -120
    // and costs 120. Negating in 64 bits keeps INT_MIN representable.
    if (d < 0) return Saturate(-d);
    switch (bodyPart) {
        case static_cast<int>(BodyPart::Head): return Saturate(d * m * 3);
        case static_cast<int>(BodyPart::Torso): return Saturate(d * m);
        // The division comes first and drops the remainder: damage 100 with multiplier 1 gives 33
        // * 2 = 66.
        default: return Saturate((d / 3) * m * 2);
    }
}

Health ApplyArmour(Health before, int dmg) {
    Health after = before;
    int half = dmg / 2;
    if (after.armour >= half) {
        after.armour -= half;
        after.hp -= half;
    } else if (after.armour <= 0) {
        after.hp -= dmg;
    } else {
        // Armour that can't cover its half is used up and health pays the rest: damage 100 against
        // armour 10 takes 90 health.
        after.hp -= dmg - after.armour;
        after.armour = 0;
    }
    if (after.armour < 0) after.armour = 0;
    return after;
}

int HitDirection(engine::Vector3 p, int previous) {
    if (p.x > -0.14f && p.x < 0.14f) return p.z > 0 ? 1 : 2;
    if (p.x < -0.14f) return 3;
    if (p.x > 0.14f) return 4;
    return previous;
}

std::optional<DamageValues> BuildAIValues(const std::vector<float>& values) {
    if (values.empty()) return std::nullopt;
    auto dmg = ToInt(values[0]);
    // A bot message without a third value gets direction 0, while a third value that has no int
    // refuses the whole record.
    auto dir = values.size() > 2 ? ToInt(values[2]) : std::optional<int>(0);
    if (!dmg || !dir) return std::nullopt;
    return DamageValues{*dmg, *dmg, *dir, 1};
}

std::optional<DamageValues> BuildGhostValues(const std::vector<float>& values) {
    if (values.empty()) return std::nullopt;
    auto dmg = ToInt(values[0]);
    if (!dmg) return std::nullopt;
    return DamageValues{*dmg, *dmg, *dmg, 1};
}

DamageValues FallValues(int metres) { return {Saturate(-10LL * metres), kFallBodyPart, kFallDirection, 1}; }

namespace {

std::optional<std::string> CommonChecks(const DamageCall& c) {
    if (c.values.size() != 4) return "damage values must hold 4 entries";
    if (c.victimHP < 0) return "victim is not spawned";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckPlayerDamage(const DamageCall& c) {
    // The size check inside must pass before the values are indexed below.
    if (auto e = CommonChecks(c)) return e;
    int dmg = c.values[0], part = c.values[1], mult = c.values[3];
    if (mult != 1 && mult != 2) return "multiplier out of range";
    if (dmg < 0) {
        // Only a fall, sent by the victim's own client in its own name.
        if (c.sender != c.victimOwner || c.killerId != c.victimOwner) return "fixed damage from another client";
        if (part != kFallBodyPart) return "fixed damage without the fall code";
        if (dmg == INT_MIN) return "damage out of range";
        return std::nullopt;
    }
    if (c.killerId != c.sender) return "killer id is not the sender";
    // Damage to oneself passes in team mode, and so does a killer whose team is still 0.
    if (c.teamMode && c.killerId != c.victimOwner && c.killerTeam != 0 && c.killerTeam == c.victimTeam)
        return "team mate's damage";
    if (part < 0 || part > 2) return "body part out of range";
    if (dmg > c.maxDamage) return "damage above the weapon table";
    return std::nullopt;
}

std::optional<std::string> CheckAIDamage(const DamageCall& c) {
    if (auto e = CommonChecks(c)) return e;
    bool fromMaster = c.sender == c.masterActor && (IsBotId(c.killerId) || c.killerId == kGhostKiller);
    // A victim's own client may report ghost damage only; bot ids are accepted from the master
    // alone.
    bool fromOwner = c.sender == c.victimOwner && c.killerId == kGhostKiller;
    if (!fromMaster && !fromOwner) return "bot damage from a client that may not send it";
    int dmg = c.values[0];
    if (dmg < 0 || dmg > kAIDamageLimit) return "bot damage out of range";
    // BuildAIValues and BuildGhostValues both repeat the damage in the second entry, so a
    // differing pair came from neither.
    if (c.values[1] != dmg) return "bot damage record inconsistent";
    if (c.values[3] != 1) return "bot damage multiplier must be 1";
    return std::nullopt;
}

}  // namespace damage
