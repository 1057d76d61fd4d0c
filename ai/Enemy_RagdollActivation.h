#pragma once
// One ragdoll bone of an enemy: inert while it lives, falling under physics (with an optional push) at death.
#include "ai/Enemy_Master.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace QuarnelAI {

class Enemy_RagdollActivation : public engine::Behaviour {
public:
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<engine::Rigidbody> myRigidbody;
    bool addForce = false;
    bool tersGuc = false;  // push to the right instead of the left
    float randomUp = 0, randomRight = 0;
    engine::Ref<Enemy_Master> enemyMaster;

    void OnEnable() override;
    void OnDisable() override;
    void ActivateRagdoll();
    void DeactiveRagdoll();
    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Fall();
};

ENGINE_COMPONENT_NAMED(Enemy_RagdollActivation, "QuarnelAI.Enemy_RagdollActivation")

}  // namespace QuarnelAI
