/*
 * Keeps one ragdoll bone inert until the enemy hub raises its die event, then hands the bone to
 * physics. OnEnable finds the hub in a parent and the collider and body on the bone itself,
 * freezes them and subscribes; OnDisable unsubscribes with the same owner and name. The event
 * starts Fall, which makes the collider solid first and frees the body after a short wait.
 */
#include "ai/Enemy_RagdollActivation.h"

#include "platform/engine/Random.h"

namespace QuarnelAI {

void Enemy_RagdollActivation::Describe(engine::TypeBuilder& t) {
    t.Field("addForce", &Enemy_RagdollActivation::addForce);
    t.Field("tersGuc", &Enemy_RagdollActivation::tersGuc);
}

void Enemy_RagdollActivation::OnEnable() {
    enemyMaster = GetComponentInParent<Enemy_Master>(true);
    myCollider = GetComponent<engine::Collider>();
    myRigidbody = GetComponent<engine::Rigidbody>();
    DeactiveRagdoll();
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "ActivateRagdoll", [this] { ActivateRagdoll(); });
}

void Enemy_RagdollActivation::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "ActivateRagdoll");
}

void Enemy_RagdollActivation::DeactiveRagdoll() {
    if (myRigidbody) {
        myRigidbody->SetIsKinematic(true);
        myRigidbody->SetUseGravity(false);
    }
    if (myCollider) myCollider->SetEnabled(false);
}

void Enemy_RagdollActivation::ActivateRagdoll() {
    if (GetGameObject()->ActiveInHierarchy()) StartCoroutine(Fall());
}

engine::Routine Enemy_RagdollActivation::Fall() {
    if (myCollider) {
        myCollider->SetIsTrigger(false);
        myCollider->SetEnabled(true);
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!myRigidbody) co_return;
    myRigidbody->SetIsKinematic(false);
    myRigidbody->SetUseGravity(true);
    if (!addForce) co_return;
    // Both strengths are drawn afresh at each death. With tersGuc unset, a draw of 3000 pushes by
    // Right * -3000, to the left.
    randomUp = static_cast<float>(engine::Random::Range(2000, 10000));
    randomRight = static_cast<float>(engine::Random::Range(2000, 10000));
    myRigidbody->AddForce(GetTransform()->Right() * (tersGuc ? randomRight : -randomRight));
    myRigidbody->AddForce(GetTransform()->Up() * -randomUp);
}

}  // namespace QuarnelAI
