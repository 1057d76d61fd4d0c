/*
 * Turns a hit on one collider into a DeductHealth event on the enemy's hub. ProcessDamage takes
 * the loose float message and adds the local actor and weapon; ProcessDamageAI gets the killer's
 * data as arguments. Both look up missing references first, drop damage that doesn't fit an int,
 * and do nothing on a tutor target. The hub's die event, subscribed to while enabled, can switch
 * the box off again.
 */
#include "ai/Enemy_TakeDamage.h"

#include <cmath>

#include "ai/Enemy_Health.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "player/PlayerNetworkInfo.h"

namespace QuarnelAI {

namespace {
// Casting a float outside the int range is undefined, so such values, NaN and infinities are
// refused before the cast. The upper limit is excluded because 2147483648 is one above the largest
// int. Fractions are cut toward zero: 37.9 gives 37.
bool Truncate(float v, int& out) {
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

void Enemy_TakeDamage::Describe(engine::TypeBuilder& t) {
    using D = Enemy_TakeDamage;
    t.Field("damageMultiplier", &D::damageMultiplier);
    t.Field("shouldRemoveCollider", &D::shouldRemoveCollider);
    t.Field("tutorTarget", &D::tutorTarget);
    t.Field("playerNetworkInfo", &D::playerNetworkInfo);
    t.Field("enemyHealth", &D::enemyHealth);
    t.Method("ProcessDamage", &D::ProcessDamage);
}

// Fills only the references that are still empty, so those set through the described fields stay.
// Each entry point calls it, since a hit needs the hub.
void Enemy_TakeDamage::FindHub() {
    if (!enemyMaster) enemyMaster = GetComponentInParent<Enemy_Master>(true);
    if (!playerNetworkInfo) playerNetworkInfo = GetComponentInParent<PlayerNetworkInfo>(true);
    if (!enemyHealth) enemyHealth = GetComponentInParent<Enemy_Health>(true);
}

void Enemy_TakeDamage::OnEnable() {
    if (tutorTarget) return;
    FindHub();
    if (!enemyMaster) return;
    if (!enemyMaster->networked) {
        if (auto* col = GetComponent<engine::Collider>()) col->SetEnabled(true);
        // Undoes the Sleep that RemoveThis applies at an offline enemy's death.
        if (auto* body = GetComponent<engine::Rigidbody>(); body && body->IsSleeping()) body->WakeUp();
    }
    enemyMaster->EventEnemyDie.Add(this, "RemoveThis", [this] { RemoveThis(); });
}

void Enemy_TakeDamage::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "RemoveThis");
}

void Enemy_TakeDamage::RemoveThis() {
    if (!shouldRemoveCollider) return;
    if (auto* col = GetComponent<engine::Collider>()) col->SetEnabled(false);
    // Only offline bodies are put to sleep, matching OnEnable, which wakes only those.
    if (enemyMaster && !enemyMaster->networked)
        if (auto* body = GetComponent<engine::Rigidbody>()) body->Sleep();
}

bool Enemy_TakeDamage::BuildDeduction(const std::vector<float>& message, int actor, int weapon,
                                      HealthDeduction& out) const {
    // The checks write into out as they go, so out may be half filled when this returns false and
    // must then be ignored.
    if (message.size() != 2 || !Truncate(message[0], out.damage) || !Truncate(message[1], out.killerTeam))
        return false;
    out.killerID = actor;
    out.killerWeapon = weapon;
    // The multiplier travels as the body part; the damage itself is not multiplied here.
    out.bodyPart = damageMultiplier;
    return true;
}

void Enemy_TakeDamage::ProcessDamage(std::vector<float> message) {
    if (tutorTarget) return;
    FindHub();
    if (!enemyMaster) return;
    rt::Client* net = rt::NetObjects::CurrentClient();
    HealthDeduction hit;
    // Actor 0 stands in when there is no client, and weapon 0 when localWeapon is unset.
    if (!BuildDeduction(message, net ? net->LocalActorNumber() : 0, localWeapon ? localWeapon() : 0, hit)) {
        engine::LogError("Enemy_TakeDamage: \"ProcessDamage\" needs two finite numbers {damage, team}; dropped");
        return;
    }
    enemyMaster->CallEventEnemyDeductHealth(hit.damage, hit.killerID, hit.killerTeam, hit.killerWeapon, hit.bodyPart);
}

void Enemy_TakeDamage::ProcessDamageAI(float damage, int killerID, int killerTeamID, int weaponIndex) {
    if (tutorTarget) return;
    FindHub();
    int d = 0;
    if (!enemyMaster || !Truncate(damage, d)) return;
    // The index is shifted by 5 before it is reported: weaponIndex 2 reaches the hub as 7.
    enemyMaster->CallEventEnemyDeductHealth(d, killerID, killerTeamID, weaponIndex + 5, damageMultiplier);
}

}  // namespace QuarnelAI
