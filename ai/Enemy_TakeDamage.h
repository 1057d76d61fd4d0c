#pragma once
// The hit relay on each hit collider of a bot or monster. The weapons send it the message "ProcessDamage"
// with {damage, attacker's team}; it turns that into a health deduction credited to the local player.
#include <any>
#include <functional>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class PlayerNetworkInfo;

namespace QuarnelAI {

class Enemy_Health;
struct HealthDeduction;

class Enemy_TakeDamage : public engine::Behaviour {
public:
    int damageMultiplier = 1;  // a value other than 1 marks a head hit; the weapons multiply by it
    engine::Ref<PlayerNetworkInfo> playerNetworkInfo;  // the bot's identity record
    engine::Ref<Enemy_Health> enemyHealth;             // the bot's health; found in the parents when unset

    // The weapon id in the local player's hand (set by the local avatar; 0 while unset).
    static inline std::function<int()> localWeapon;

    void ProcessDamage(std::vector<float> message);
    // The deduction a message makes for the given local actor and weapon; false for a message that is not
    // two finite numbers within int range.
    bool BuildDeduction(const std::vector<float>& message, int actor, int weapon, HealthDeduction& out) const;

    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_TakeDamage, "QuarnelAI.Enemy_TakeDamage")

}  // namespace QuarnelAI
