#pragma once
#include "ai/Enemy_Master.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace QuarnelAI {

// A trigger that turns impacts of heavy, fast bodies into health loss of its enemy (the hub on its root).
class Enemy_CollisionField : public engine::Behaviour {
public:
    float massRequirement = 50;
    float speedRequirement = 5;
    float damageFactor = 0.1f;
    engine::Ref<engine::Rigidbody> rigidBodyStrikingMe;
    int damageToApply = 0;
    engine::Ref<Enemy_Master> enemyMaster;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void DisableThis() { GetGameObject()->SetActive(false); }
    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_CollisionField, "QuarnelAI.Enemy_CollisionField")

}  // namespace QuarnelAI
