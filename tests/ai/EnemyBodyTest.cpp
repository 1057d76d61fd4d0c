// The body of an enemy: the animation controller's parameters from hub events, and the ragdoll at death.
#include "tests/ai/EnemyFixture.h"

#include "ai/Enemy_RagdollActivation.h"
#include "platform/engine/Assets.h"

namespace {

using namespace enemytest;

// A controller with the parameters the enemy uses but a single state and no transitions: the test
// reads parameter values and trigger counts, not poses.
engine::AnimatorController* EnemyController() {
    std::string error;
    auto c = engine::AnimatorController::FromJson(engine::Json::parse(R"({
    "parameters": [{"name": "Wander", "type": "Bool"}, {"name": "isPursuing", "type": "Bool"},
                   {"name": "Attack", "type": "Trigger"}, {"name": "Struck", "type": "Trigger"},
                   {"name": "Death", "type": "Trigger"}, {"name": "Reload", "type": "Trigger"}],
    "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})"),
                                                  "enemy", &error);
    EXPECT_TRUE(c) << error;
    // Ownership moves into the asset store, so c is empty afterwards and the returned pointer does
    // not own the controller.
    return static_cast<engine::AnimatorController*>(engine::Assets::Add("enemy_body", std::move(c)));
}

TEST_F(EnemyWorld, HubEventsDriveTheAnimatorAndARagdollEnemyFreezesItAtDeath) {
    engine::AnimatorController* controller = EnemyController();
    for (bool ragdoll : {false, true}) {
        Enemy e = Make(false);
        // Switched off while the parts are added, so the animator has its controller and
        // isRagdollActive is set before the enemy becomes active again.
        e.go->SetActive(false);
        auto* animator = e.go->AddComponent<engine::Animator>();
        animator->SetController(controller);
        auto* anim = e.go->AddComponent<Enemy_Animation>();
        anim->isRagdollActive = ragdoll;
        e.go->SetActive(true);
        // With these disabled, the hub events come from the calls below and not from the enemy's
        // own search and movement, which would disturb the exact counts.
        for (engine::Behaviour* b : std::initializer_list<engine::Behaviour*>{e.detection, e.pursue, e.wander, e.arrival})
            b->SetEnabled(false);

        e.hub->CallEventEnemyWalking();
        EXPECT_TRUE(animator->GetBool("Wander"));
        EXPECT_FALSE(animator->GetBool("isPursuing"));
        e.hub->CallEventEnemyRunning();
        EXPECT_FALSE(animator->GetBool("Wander"));
        EXPECT_TRUE(animator->GetBool("isPursuing"));
        e.hub->CallEventEnemyReachedNavTarget();
        EXPECT_FALSE(animator->GetBool("isPursuing"));
        e.hub->CallEventEnemyAttack();
        e.hub->CallEventEnemyReload();
        e.hub->CallEventEnemyDeductHealth(1, 0, 0, 0, 1);
        EXPECT_EQ(animator->TriggerCount("Attack"), 1);
        EXPECT_EQ(animator->TriggerCount("Reload"), 1);
        EXPECT_EQ(animator->TriggerCount("Struck"), 1);

        e.hub->CallEventEnemyDie();
        // Without a ragdoll the death plays as one "Death" trigger and the animator stays on. With
        // one, no trigger is set and the animator is off, leaving the pose to the bones.
        EXPECT_EQ(animator->TriggerCount("Death"), ragdoll ? 0 : 1) << ragdoll;
        EXPECT_EQ(animator->Enabled(), !ragdoll) << ragdoll;
        e.go->SetActive(false);
    }
}

TEST_F(EnemyWorld, RagdollBonesLieInertUntilDeathThenFallPushedToTheirSide) {
    Enemy e = Make(false);
    // One bone per outcome: pushed left, pushed right, and not pushed, where the side has no
    // effect.
    struct Bone {
        bool push, right;
        Enemy_RagdollActivation* bone = nullptr;
    } bones[] = {{true, false}, {true, true}, {false, false}};
    e.go->SetActive(false);
    float x = -3;
    for (Bone& b : bones) {
        engine::GameObject* go = engine::GameObject::Create("Bone");
        go->GetTransform()->SetParent(e.go->GetTransform());
        // x grows inside the initializer, placing the bones at -1, 1 and 3, all at height 3.
        go->GetTransform()->SetLocalPosition({x += 2, 3, 0});
        // Starts as a trigger so that the check after death can show it turned solid.
        go->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        go->AddComponent<engine::Rigidbody>();
        b.bone = go->AddComponent<Enemy_RagdollActivation>();
        b.bone->addForce = b.push;
        b.bone->tersGuc = b.right;
    }
    e.go->SetActive(true);
    Run(0.5);
    for (Bone& b : bones) {
        EXPECT_TRUE(b.bone->myRigidbody->IsKinematic());
        EXPECT_FALSE(b.bone->myCollider->Enabled());
        // Half a second of free fall would have moved the bone by about a metre, so an unchanged
        // height shows it was held.
        EXPECT_NEAR(b.bone->GetTransform()->LocalPosition().y, 3, 1e-4f);
    }
    e.hub->CallEventEnemyDie();
    // Death works in two stages: at 0.06 s the collider is already on and solid while the body is
    // still kinematic. The next 0.1 s brings the clock to 0.16, past the release.
    Run(0.06);
    EXPECT_TRUE(bones[0].bone->myCollider->Enabled());
    EXPECT_FALSE(bones[0].bone->myCollider->IsTrigger());
    EXPECT_TRUE(bones[0].bone->myRigidbody->IsKinematic()) << "falls 0.1 s after death";
    Run(0.1);
    for (Bone& b : bones) {
        EXPECT_FALSE(b.bone->myRigidbody->IsKinematic());
        const engine::Vector3 v = b.bone->myRigidbody->Velocity();
        EXPECT_LT(v.y, 0) << "down";
        // For the left bone v.x > 0 must be false, for the right one true.
        if (b.push) EXPECT_EQ(v.x > 0, b.right) << "pushed " << (b.right ? "right" : "left");
        else EXPECT_NEAR(v.x, 0, 1e-3f);
    }
}

}  // namespace
