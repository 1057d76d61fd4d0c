/*
 * Hurts an enemy when a heavy, fast rigidbody enters the trigger, sending the damage through the
 * event of the hub on its root, and switches its own object off once that hub reports death.
 */
#include "ai/Enemy_CollisionField.h"

namespace QuarnelAI {

void Enemy_CollisionField::Describe(engine::TypeBuilder& t) {
    using F = Enemy_CollisionField;
    t.Field("massRequirement", &F::massRequirement);
    t.Field("speedRequirement", &F::speedRequirement);
    t.Field("damageFactor", &F::damageFactor);
}

void Enemy_CollisionField::OnEnable() {
    enemyMaster = GetTransform()->Root()->GetGameObject()->GetComponent<Enemy_Master>();
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_CollisionField::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

void Enemy_CollisionField::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.AttachedRigidbody();
    if (!body) return;
    rigidBodyStrikingMe = body;
    float speed = body->Velocity().Magnitude();
    // A mass equal to its requirement passes, but a speed equal to its own does not.
    if (body->Mass() < massRequirement || !(speed > speedRequirement)) return;
    // Mass 50 at speed 7.25 with factor 0.1 gives 36.25, cut to 36.
    damageToApply = static_cast<int>(damageFactor * body->Mass() * speed);
    if (enemyMaster) enemyMaster->CallEventEnemyDeductHealth(damageToApply, 0, 0, 0, 1);
}

}  // namespace QuarnelAI
