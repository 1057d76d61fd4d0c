#pragma once
// Damage rules shared by every copy of an avatar: the damage record, the zone rule, armour, hit
// direction, how bot and ghost damage become a record, and the master's checks on incoming damage.
//
// DamageValues layout (int[4]):
//   [0] damage      >= 0 a weapon's or attacker's damage; < 0 a fixed number of points (fall: -10 x metres)
//   [1] body part   0 head, 1 torso, 2 limbs; -35 fall; bot and ghost records repeat the damage here
//   [2] direction   1 front, 2 back, 3 left, 4 right; -1 fall; ghost records repeat the damage here
//   [3] multiplier  1, or 2 for a critical or head-hunter hit
//
// Sections: record and codes; zone rule and armour; direction; building records; checks.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

using DamageValues = std::array<int, 4>;

namespace damage {

// ---- record and codes ----
enum class BodyPart : int { Head = 0, Torso = 1, Limbs = 2 };

inline constexpr int kFallBodyPart = -35;
inline constexpr int kFallDirection = -1;
inline constexpr int kGhostKiller = 99;     // ghost, trap and projectile attacker
inline constexpr int kBotIdBase = 500000;   // bots are 500000 + slot
inline constexpr int kBotSlots = 8;
inline constexpr int kFullHealth = 1000;
inline constexpr int kDefaultArmour = 150;  // preference "ArmorValue" when missing
inline constexpr int kAIDamageLimit = 1000;

inline bool IsBotId(int id) { return id >= kBotIdBase && id < kBotIdBase + kBotSlots; }

// ---- zone rule and armour ----
// The master's zone rule: a negative damage is a fixed amount; head x3, torso x1, anything else
// (damage / 3) x 2, each times the multiplier. Saturates instead of overflowing.
int GetDMG(int damage, int bodyPart, int multiplier);

struct Health {
    int hp = kFullHealth;
    int armour = 0;
};
// Armour takes half of the hit (rounded down) while it has that much; else what is left of it.
// The armour written back is never negative.
Health ApplyArmour(Health before, int dmg);

// ---- direction ----
// Direction of a hit point given in the avatar's local space; keeps `previous` at exactly +-0.14 to the side.
int HitDirection(engine::Vector3 localPoint, int previous);

// ---- building records ----
// {damage, damage, direction, 1} from a bot's float values ([0] damage, [2] direction).
// Empty when a value is not finite or does not fit an int.
std::optional<DamageValues> BuildAIValues(const std::vector<float>& values);
// {damage, damage, damage, 1} for ghosts, traps and projectiles; empty for a non-finite damage.
std::optional<DamageValues> BuildGhostValues(const std::vector<float>& values);
// The record a fall of `metres` whole metres sends.
DamageValues FallValues(int metres);

// ---- checks ----
// What the master knows about one incoming damage call.
struct DamageCall {
    std::vector<int> values;   // as received; anything but 4 entries is refused
    int killerId = 0;          // the argument
    int sender = 0;            // the actor stamped by the server
    int masterActor = 0;       // the room's master client
    int victimOwner = 0;       // actor number owning the victim avatar
    int victimTeam = 0;
    int killerTeam = 0;        // team of the killer's avatar (0 unknown)
    bool teamMode = false;     // mode "TDM"
    int victimHP = kFullHealth; // the owner's "PlayerHP" as the master knows it
    int maxDamage = 1000;      // DamageCap of the match table
};

// Empty when the call may be applied, else the reason it is refused.
std::optional<std::string> CheckPlayerDamage(const DamageCall& call);
std::optional<std::string> CheckAIDamage(const DamageCall& call);

}  // namespace damage
