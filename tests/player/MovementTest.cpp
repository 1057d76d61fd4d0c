// The local avatar's movement on a real character controller and colliders, on a fake clock.
#include <gtest/gtest.h>

#include "match/GameSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "player/FPSController.h"
#include "player/LadderScript.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Drives an FPSController through the static GameSettings inputs and checks where the avatar goes,
// its state fields and the fall messages in the log. A test builds its ground from box colliders,
// places an avatar, sets the pad, jump or menu input and steps the runtime 0.02 s at a time. The
// Ladder fixture adds a floor, a climbable trigger and a wall behind it to the same helpers.
// Enabled avatars share the one set of inputs, so tests with several cases deactivate each avatar
// when its case ends.
class Movement : public ::testing::Test {
protected:
    // Options is static, so it can be called here before the members exist.
    Movement() : rt_(Options()) {
        engine::SceneManager::CreateScene("arena");
        // These inputs are static and outlive a test, so a pad push or open menu left by one test
        // is cleared before the next.
        GameSettings::moveDirection = {0, 0};
        GameSettings::mobileJumping = false;
        GameSettings::menuOpened = false;
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
        o.memoryPrefs = true;
        return o;
    }
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    // An avatar as the template builds it: pivot at the feet, layer "NoRaycast", tagged "Player".
    FPSController* Avatar(Vector3 pos, bool local = true) {
        GameObject* go = GameObject::Create(local ? "me" : "remote");
        go->SetLayer(2);
        go->SetTag("Player");
        go->GetTransform()->SetPosition(pos);
        auto* cc = go->AddComponent<engine::CharacterController>();
        cc->SetCenter({0, 1, 0});
        GameObject* view = GameObject::Create("view");
        view->GetTransform()->SetParent(go->GetTransform());
        view->GetTransform()->SetLocalPosition({0, 1.6f, 0});
        GameObject* camera = GameObject::Create("camera");
        camera->GetTransform()->SetParent(view->GetTransform());
        auto* fc = go->AddComponent<FPSController>();
        fc->firstPersonView = view->GetTransform();
        fc->playerCamera = camera->GetTransform();
        // A remote avatar has the same parts, but its controller is switched off.
        if (!local) fc->SetEnabled(false);
        return fc;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest step, so a quotient such as 14.9999 still gives 15
        // steps; Run(0.5f) makes 25.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) rt_.Step(0.02);
    }
    Vector3 Pos(FPSController* fc) { return fc->GetTransform()->Position(); }

    engine::Runtime rt_;
};

// Walking (state 1, speed 9) needs a strong forward push: 0.95 is enough and 0.89 is not.
// Preparing to fire holds the avatar to the slow walk, and so does a full sideways push, even with
// full forward.
TEST_F(Movement, PadPositionChoosesWalkOrSlowWalk) {
    struct Case {
        engine::Vector2 pad;
        bool preparingToFire;
        int state;
        float speed;
    } cases[] = {
        {{0.5f, 0.95f}, false, 1, 9},
        {{0.5f, 0.95f}, true, 0, 4.5f},
        {{0, 0.89f}, false, 0, 4.5f},
        {{1, 1}, false, 0, 4.5f},
    };
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    for (const Case& c : cases) {
        FPSController* fc = Avatar({0, 0.05f, 0});
        fc->preparingToFire = c.preparingToFire;
        GameSettings::moveDirection = c.pad;
        // Half a second to drop the last 0.05 to the floor and get up to speed, so the second
        // measured next is steady movement.
        Run(0.5f);
        Vector3 start = Pos(fc);
        Run(1.0f);
        EXPECT_EQ(fc->movementState, c.state) << c.pad.x << "," << c.pad.y;
        EXPECT_FLOAT_EQ(fc->speed, c.speed);
        EXPECT_TRUE(fc->isMoving);
        Vector3 moved = Pos(fc) - start;
        // Distance in one second is speed times the pad's length, cut to 0.75 when there is a
        // sideways part. For {0.5, 0.95} at 9 that is 9 * 1.074 * 0.75, about 7.2; for {1, 1} at
        // 4.5 the length is 1.414, not clamped to 1, giving about 4.8.
        float expected = c.speed * std::sqrt(c.pad.x * c.pad.x + c.pad.y * c.pad.y) *
                         (c.pad.x != 0 ? 0.75f : 1.0f);
        EXPECT_NEAR(Vector3(moved.x, 0, moved.z).Magnitude(), expected, expected * 0.05f);
        fc->GetGameObject()->SetActive(false);
    }
}

TEST_F(Movement, OpenMenuStopsInputButKeepsTheState) {
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    FPSController* fc = Avatar({0, 0.05f, 0});
    GameSettings::moveDirection = {0, 1};
    Run(0.5f);
    GameSettings::menuOpened = true;
    // So weak a push would choose the slow walk if it were read; the state staying at 1 shows that
    // the open menu keeps the pad out.
    GameSettings::moveDirection = {0, 0.2f};
    Run(1.0f);
    EXPECT_EQ(fc->movementState, 1);
    EXPECT_FALSE(fc->isMoving);
}

TEST_F(Movement, JumpPressedInTheAirHappensOnLanding) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    FPSController* fc = Avatar({0, 2, 0});
    rt_.Step(0.02);
    // Asked for after the first step, with the avatar still falling from 2, so the request has to
    // wait for the ground.
    GameSettings::mobileJumping = true;
    float top = 0;
    bool landed = false;
    for (int i = 0; i < 100; ++i) {
        rt_.Step(0.02);
        if (!landed) {
            if (!fc->isGrounded) {
                EXPECT_TRUE(GameSettings::mobileJumping) << "cleared in the air";
            } else {
                landed = true;
            }
        } else {
            // The height counts only after the landing; otherwise the starting height of 2 would
            // hide the jump's 1.6.
            top = std::max(top, Pos(fc).y);
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_FALSE(GameSettings::mobileJumping);
    // v^2 / 2g = 64 / 40
    EXPECT_NEAR(top, 1.6f, 0.25f);
}

TEST_F(Movement, FallsAboveTheThresholdHurt) {
    struct Case {
        float height;
        int logged;
    } cases[] = {{9.9f, 0}, {10.0f, 0}, {10.5f, 1}};
    // A drop of exactly 10 does no harm; the message starts above it. Each case has its own log
    // capture, so counts do not add up across cases.
    for (const Case& c : cases) {
        engine::LogCapture log;
        GameObject* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        FPSController* fc = Avatar({0, c.height, 0});
        Run(2.0f);
        EXPECT_TRUE(fc->isGrounded) << c.height;
        EXPECT_FALSE(fc->falling);
        EXPECT_NEAR(Pos(fc).y, 0, 0.1f);
        EXPECT_EQ(log.Count("Fell "), c.logged) << c.height;
        if (c.logged) {
            // Only the whole units are compared, since the measured drop may differ slightly from
            // 10.5.
            EXPECT_TRUE(log.Contains("Fell 10.")) << c.height;
            EXPECT_TRUE(log.Contains(" units!"));
        }
        fc->GetGameObject()->SetActive(false);
        // The next case builds its own floor in the same place.
        floor->SetActive(false);
    }
}

TEST_F(Movement, FallDamageSlowsAndKicksTheView) {
    FPSController* fc = Avatar({0, 0, 0});
    engine::LogCapture log;
    // Called directly with no step afterwards, so the checks read what the call itself left
    // behind.
    fc->FallingDamageAlert(12.7f);
    EXPECT_TRUE(log.Contains("Fell 12.7 units!"));
    EXPECT_FLOAT_EQ(fc->fallSlowDown, 0.35f);
    EXPECT_FLOAT_EQ(fc->firstPersonViewRotation.z, 7);
}

TEST_F(Movement, SteepSlopeSlidesDown) {
    GameObject* slope = Box("slope", {0, 0, 0}, {20, 1, 20});
    slope->GetTransform()->SetRotation(engine::Quaternion::Euler({0, 0, 60}));
    Box("floor", {0, -12, 0}, {60, 1, 60});
    FPSController* fc = Avatar({-1.5f, 3.2f, 0});
    bool slid = false;
    // The avatar starts in the air above the slope, so it gets up to 100 steps (2 s) to land and
    // begin sliding; the loop ends at the first sliding step.
    for (int i = 0; i < 100 && !slid; ++i) {
        rt_.Step(0.02);
        slid = fc->sliding;
    }
    EXPECT_TRUE(slid);
    EXPECT_GT(fc->slopeAngle, 59);
    Vector3 start = Pos(fc);
    Run(0.5f);
    EXPECT_LT(Pos(fc).y, start.y - 0.5f);
}

class Ladder : public Movement {
protected:
    void SetUp() override {
        Box("floor", {0, -0.5f, 0}, {40, 1, 40});
        // The ladder's pivot sits at the wall, so a climber always stands in front of it.
        ladder_ = Box("ladder", {0, 6, 1.8f}, {2, 12, 1.5f}, true);
        ladder_->AddComponent<LadderScript>();
        Box("wall", {0, 6, 2.5f}, {4, 12, 0.5f});
    }
    GameObject* ladder_ = nullptr;
};

TEST_F(Ladder, ClimbsUpAndDownByTheCameraPitch) {
    FPSController* fc = Avatar({0, 0.05f, 0});
    GameSettings::moveDirection = {0, 1};
    Run(0.6f);
    ASSERT_TRUE(fc->currentLadder);
    EXPECT_EQ(fc->movementState, 4);
    Run(0.4f);
    float high = Pos(fc).y;
    // Being above 2 also leaves room for the climb down that follows, so the avatar is still on
    // the ladder at the last check.
    EXPECT_GT(high, 2);
    // Looking down past the threshold, pushing forward climbs down.
    fc->playerCamera->SetLocalEulerAngles({60, 0, 0});
    Run(0.3f);
    EXPECT_LT(Pos(fc).y, high - 0.5f);
    EXPECT_EQ(fc->movementState, 4);
}

TEST_F(Ladder, TurningAwayLeavesTheLadderAndNoFallDamageFollows) {
    engine::LogCapture log;
    FPSController* fc = Avatar({0, 0.05f, 0});
    GameSettings::moveDirection = {0, 1};
    Run(1.0f);
    ASSERT_TRUE(fc->currentLadder);
    GameSettings::moveDirection = {0, 0};
    // With the pad released, only the half turn away from the ladder can make the avatar let go.
    fc->GetTransform()->SetRotation(engine::Quaternion::Euler({0, 180, 0}));
    Run(0.1f);
    EXPECT_FALSE(fc->currentLadder);
    Run(2.0f);
    EXPECT_TRUE(fc->isGrounded);
    EXPECT_EQ(log.Count("Fell "), 0);
}

TEST_F(Ladder, WalkingOutOfTheTriggerLeavesIt) {
    FPSController* fc = Avatar({0, 0.05f, 0});
    GameSettings::moveDirection = {0, 1};
    Run(0.6f);
    ASSERT_TRUE(fc->currentLadder);
    fc->GetTransform()->SetPosition({0, 0.05f, -3});  // stepped back off
    // The pad still pushes forward, but 0.1 s at speed 9 covers only 0.9, from z -3 to about -2.1,
    // well short of the trigger at 1.05.
    Run(0.1f);
    EXPECT_FALSE(fc->currentLadder);
}

TEST_F(Ladder, OnlyTheLocalAvatarClimbs) {
    // Both avatars start inside the trigger without walking. The local one catching the ladder
    // from the same spot shows that the remote one was within reach and was left off it because
    // its controller is disabled.
    FPSController* remote = Avatar({0, 0.05f, 1.5f}, /*local=*/false);
    Run(0.2f);
    EXPECT_FALSE(remote->currentLadder);
    FPSController* me = Avatar({0, 0.05f, 1.5f});
    Run(0.1f);
    EXPECT_TRUE(me->currentLadder);
}

}  // namespace
