#pragma once
// Maps an enemy's hub events to its animation controller's parameters: "Wander", "isPursuing" and the
// triggers "Attack", "Struck", "Death", "Reload"; a ragdoll enemy freezes its controller at death instead.
#include "ai/Enemy_Master.h"
#include "platform/engine/animation/Animator.h"

namespace QuarnelAI {

class Enemy_Animation : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> myAnimator;
    bool isRagdollActive = false;
    engine::Ref<Enemy_Master> enemyMaster;

    void OnEnable() override;
    void OnDisable() override;
    void SetAnimationToWalk();
    void SetAnimationToRun();
    void SetAnimationToIdle();
    void SetAnimationToAttack() { Trigger("Attack"); }
    void SetAnimationToStruck(int, int, int, int, int) { Trigger("Struck"); }
    void SetAnimationToDeath() { Trigger("Death"); }
    void SetAnimationToReload() { Trigger("Reload"); }
    void DisableAnimator();
    static void Describe(engine::TypeBuilder& t);

private:
    bool Live() const { return myAnimator && myAnimator->IsActiveAndEnabled(); }
    void Trigger(const char* name);
};

ENGINE_COMPONENT_NAMED(Enemy_Animation, "QuarnelAI.Enemy_Animation")

}  // namespace QuarnelAI
