/*
 * Subscribes to the hub's events while enabled and turns each into animator parameters. Walking,
 * running and idling set a pair of booleans that stay until the next such event, while attack,
 * struck, death and reload fire one-off triggers. OnEnable and OnDisable mirror each other, name
 * for name, so no handler outlives the component's enabled time or is added twice.
 */
#include "ai/Enemy_Animation.h"

namespace QuarnelAI {

void Enemy_Animation::Describe(engine::TypeBuilder& t) {
    t.Field("isRagdollActive", &Enemy_Animation::isRagdollActive);
}

void Enemy_Animation::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    // Switched on again here because a ragdoll death leaves the animator off, and an enemy brought
    // back would stay frozen.
    if ((myAnimator = GetComponent<engine::Animator>())) myAnimator->SetEnabled(true);
    if (!enemyMaster) return;
    Enemy_Master& m = *enemyMaster;
    if (isRagdollActive)
        m.EventEnemyDie.Add(this, "DisableAnimator", [this] { DisableAnimator(); });
    else
        m.EventEnemyDie.Add(this, "SetAnimationToDeath", [this] { SetAnimationToDeath(); });
    m.EventEnemyWalking.Add(this, "SetAnimationToWalk", [this] { SetAnimationToWalk(); });
    m.EventEnemyReachedNavTarget.Add(this, "SetAnimationToIdle", [this] { SetAnimationToIdle(); });
    m.EventEnemyIdle.Add(this, "SetAnimationToIdle", [this] { SetAnimationToIdle(); });
    m.EventEnemyAttack.Add(this, "SetAnimationToAttack", [this] { SetAnimationToAttack(); });
    m.EventEnemyDeductHealth.Add(this, "SetAnimationToStruck",
                                 [this](int a, int b, int c, int d, int e) { SetAnimationToStruck(a, b, c, d, e); });
    m.EventEnemyRunning.Add(this, "SetAnimationToRun", [this] { SetAnimationToRun(); });
    m.EventEnemyReload.Add(this, "SetAnimationToReload", [this] { SetAnimationToReload(); });
}

void Enemy_Animation::OnDisable() {
    if (!enemyMaster) return;
    Enemy_Master& m = *enemyMaster;
    // Events find a listener by owner and method name, so the name must be the one used in
    // OnEnable. If isRagdollActive changed in between, the death handler would stay subscribed.
    m.EventEnemyDie.Remove(this, isRagdollActive ? "DisableAnimator" : "SetAnimationToDeath");
    m.EventEnemyWalking.Remove(this, "SetAnimationToWalk");
    m.EventEnemyReachedNavTarget.Remove(this, "SetAnimationToIdle");
    m.EventEnemyIdle.Remove(this, "SetAnimationToIdle");
    m.EventEnemyAttack.Remove(this, "SetAnimationToAttack");
    m.EventEnemyDeductHealth.Remove(this, "SetAnimationToStruck");
    m.EventEnemyRunning.Remove(this, "SetAnimationToRun");
    m.EventEnemyReload.Remove(this, "SetAnimationToReload");
}

void Enemy_Animation::SetAnimationToWalk() {
    if (!Live()) return;
    // The other boolean is cleared before this one is set, so walking and pursuing are never both
    // on.
    myAnimator->SetBool("isPursuing", false);
    myAnimator->SetBool("Wander", true);
}

void Enemy_Animation::SetAnimationToRun() {
    if (!Live()) return;
    myAnimator->SetBool("Wander", false);
    myAnimator->SetBool("isPursuing", true);
}

void Enemy_Animation::SetAnimationToIdle() {
    if (!Live()) return;
    myAnimator->SetBool("isPursuing", false);
    myAnimator->SetBool("Wander", false);
}

// Without a live animator the trigger is dropped, not kept for later.
void Enemy_Animation::Trigger(const char* name) {
    if (Live()) myAnimator->SetTrigger(name);
}

void Enemy_Animation::DisableAnimator() {
    if (myAnimator) myAnimator->SetEnabled(false);
}

}  // namespace QuarnelAI
