#pragma once
// The hit box of a bot or monster. The weapons send it "ProcessDamage" {damage, attacker's team}; bots'
// shots call ProcessDamageAI. Either raises the enemy hub's DeductHealth.
#include <functional>
#include <vector>

#include "ai/Enemy_Master.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

class PlayerNetworkInfo;

namespace QuarnelAI {

class Enemy_Health;
struct HealthDeduction;

class Enemy_TakeDamage : public engine::Behaviour {
public:
    int damageMultiplier = 1;  // 2 on head boxes; the weapons multiply by it, the kill feed reads it as the body part
    bool shouldRemoveCollider = false;  // switch the box off at death
    bool tutorTarget = false;           // a practice target tied to no hub
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<PlayerNetworkInfo> playerNetworkInfo;  // the bot's identity record
    engine::Ref<Enemy_Health> enemyHealth;             // the enemy's health, for the weapons' health bar

    // The weapon id in the local player's hand (set by the local avatar; 0 while unset).
    static inline std::function<int()> localWeapon;

    void OnEnable() override;
    void OnDisable() override;
    void ProcessDamage(std::vector<float> message);
    void ProcessDamageAI(float damage, int killerID, int killerTeamID, int weaponIndex);
    void RemoveThis();
    // The deduction a message makes for the given local actor and weapon; false for a message that is not
    // two finite numbers within int range.
    bool BuildDeduction(const std::vector<float>& message, int actor, int weapon, HealthDeduction& out) const;

    static void Describe(engine::TypeBuilder& t);

private:
    void FindHub();
};

ENGINE_COMPONENT_NAMED(Enemy_TakeDamage, "QuarnelAI.Enemy_TakeDamage")

}  // namespace QuarnelAI
