#include "ai/Enemy_TakeDamage.h"

#include <cmath>

#include "ai/Enemy_Health.h"
#include "platform/engine/Log.h"
#include "player/PlayerNetworkInfo.h"
#include "platform/netobj/NetObjects.h"

namespace QuarnelAI {

namespace {
bool Truncate(float v, int& out) {
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

void Enemy_TakeDamage::Describe(engine::TypeBuilder& t) {
    t.Field("damageMultiplier", &Enemy_TakeDamage::damageMultiplier);
    t.Field("playerNetworkInfo", &Enemy_TakeDamage::playerNetworkInfo);
    t.Field("enemyHealth", &Enemy_TakeDamage::enemyHealth);
    t.Method("ProcessDamage", &Enemy_TakeDamage::ProcessDamage);
}

bool Enemy_TakeDamage::BuildDeduction(const std::vector<float>& message, int actor, int weapon,
                                      HealthDeduction& out) const {
    if (message.size() != 2 || !Truncate(message[0], out.damage) || !Truncate(message[1], out.killerTeam))
        return false;
    out.killerID = actor;
    out.killerWeapon = weapon;
    out.bodyPart = damageMultiplier;
    return true;
}

void Enemy_TakeDamage::ProcessDamage(std::vector<float> message) {
    rt::Client* net = rt::NetObjects::CurrentClient();
    HealthDeduction hit;
    if (!BuildDeduction(message, net ? net->LocalActorNumber() : 0, localWeapon ? localWeapon() : 0, hit)) {
        engine::LogError("Enemy_TakeDamage: \"ProcessDamage\" needs two finite numbers {damage, team}; dropped");
        return;
    }
    if (!enemyHealth) enemyHealth = GetComponentInParent<Enemy_Health>();
    if (enemyHealth) enemyHealth->DeductHealth(hit);
}

}  // namespace QuarnelAI
