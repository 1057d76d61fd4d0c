// Yaw, pitch with the recoil climb, and the orbit camera's fly-in, on a fake clock.
#include <gtest/gtest.h>

#include "match/GameSettings.h"
#include "platform/engine/Engine.h"
#include "player/FPSMouseLook.h"

namespace {

using engine::Vector3;
using Axes = FPSMouseLook::RotationAxes;

// Drives FPSMouseLook through the static GameSettings it reads. Those outlive a test, so the
// constructor sets them again each time. The runtime is built in the initializer list because the
// scene and the objects need it.
class Look : public ::testing::Test {
protected:
    Look() : rt_(Options()) {
        engine::SceneManager::CreateScene("arena");
        GameSettings::lookDirection = {0, 0};
        GameSettings::mouseSensitivity = 1;
        GameSettings::currentFOV = GameSettings::defaultFOV = 60;
        GameSettings::menuOpened = false;
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.memoryPrefs = true;
        return o;
    }
    FPSMouseLook* Make(Axes axes) {
        auto* look = engine::GameObject::Create("look")->AddComponent<FPSMouseLook>();
        look->axes = axes;
        return look;
    }
    // Steps of exactly 1/60 s keep the expected angles independent of real time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt_.Step(1.0 / 60);
    }
    engine::Runtime rt_;
};

// At sensitivity 1 and the default field of view each frame adds lookDirection as it is: 8 x 50 =
// 400 for yaw, and 8 x 10 = 80 for pitch before the clamp.
TEST_F(Look, YawWrapsAndPitchClamps) {
    FPSMouseLook* yaw = Make(Axes::MouseX);
    FPSMouseLook* pitch = Make(Axes::MouseY);
    GameSettings::lookDirection = {50, 10};
    Frames(8);  // yaw 400 -> 40 after passing 360; pitch stops at 60
    EXPECT_FLOAT_EQ(yaw->rotationX, 40);
    EXPECT_FLOAT_EQ(pitch->rotationY, 60);
    EXPECT_NEAR(yaw->GetTransform()->EulerAngles().y, 40, 0.01f);
    EXPECT_NEAR(pitch->GetTransform()->Forward().y, std::sin(60 * engine::Mathf::Deg2Rad), 1e-3f);

    // With the input at zero, only the recoil could move the pitch past its limit.
    GameSettings::lookDirection = {0, 0};
    pitch->Recoil();
    Frames(6);
    EXPECT_FLOAT_EQ(pitch->rotationY, 60);  // the climb is clamped by the next step
    EXPECT_FALSE(pitch->doingRecoil);
}

// The sensitivity is scaled by current over default field of view: 30 / 60 = 0.5, so an input of
// 10 turns 5 degrees.
TEST_F(Look, NarrowFieldOfViewSlowsTheLook) {
    FPSMouseLook* yaw = Make(Axes::MouseX);
    GameSettings::currentFOV = 30;
    GameSettings::lookDirection = {10, 0};
    Frames(1);
    EXPECT_FLOAT_EQ(yaw->rotationX, 5);
    EXPECT_FLOAT_EQ(yaw->sensitivityX, 0.5f);
}

TEST_F(Look, RecoilClimbsAFewTenthsOfADegreeAndRunsWhileTheMenuIsOpen) {
    FPSMouseLook* pitch = Make(Axes::MouseY);
    Frames(1);
    GameSettings::menuOpened = true;
    pitch->Recoil();
    Frames(10);
    EXPECT_FALSE(pitch->doingRecoil);
    EXPECT_NEAR(pitch->rotationY, 0.29f, 0.05f);
    EXPECT_NEAR(pitch->GetTransform()->Forward().y, 0, 1e-6f);  // the view turns only once the menu closes
    GameSettings::menuOpened = false;
    Frames(1);
    // The smallest climb accepted above, 0.24 degrees, has a sine of about 0.0042, so this bound
    // holds across the whole tolerance.
    EXPECT_GT(pitch->GetTransform()->Forward().y, 0.004f);
}

TEST_F(Look, OrbitFliesInBehindTheTargetThenTakesInput) {
    engine::GameObject* bot = engine::GameObject::Create("bot");
    bot->GetTransform()->SetPosition({10, 0, 10});
    bot->GetTransform()->SetEulerAngles({0, 90, 0});
    FPSMouseLook* cam = Make(Axes::MouseOrbit);
    // The input is held from before the fly-in, so the yaw may have left 90 by the time the camera
    // arrives. The test therefore reads the yaw after arrival and expects one more frame to add 3.
    GameSettings::lookDirection = {3, 0};
    cam->AssignTarget(bot->GetTransform());
    EXPECT_FALSE(cam->reachedTarget);
    EXPECT_FLOAT_EQ(cam->rotationX, 90);
    Frames(30);
    ASSERT_TRUE(cam->reachedTarget);
    // Behind the bot (it faces +x), raised by the 25 degree pitch.
    Vector3 p = cam->GetTransform()->Position();
    EXPECT_LT(p.x, 10);
    EXPECT_GT(p.y, 1);
    float yaw = cam->rotationX;
    Frames(1);
    EXPECT_FLOAT_EQ(cam->rotationX, yaw + 3);
}

TEST_F(Look, OrbitWithoutTargetOrWithAVanishedOneStaysPut) {
    FPSMouseLook* cam = Make(Axes::MouseOrbit);
    cam->GetTransform()->SetPosition({1, 2, 3});
    // Without a target there is nothing to fly to, so the camera counts as arrived at once and
    // look input leaves it alone.
    cam->AssignTarget(nullptr);
    EXPECT_TRUE(cam->reachedTarget);
    GameSettings::lookDirection = {5, 5};
    Frames(3);
    EXPECT_FLOAT_EQ(cam->rotationX, 0);
    EXPECT_FLOAT_EQ(cam->GetTransform()->Position().x, 1);

    engine::GameObject* bot = engine::GameObject::Create("bot");
    // Far from the camera at x = 1, so that the bot is destroyed during the flight.
    bot->GetTransform()->SetPosition({100, 0, 0});
    cam->AssignTarget(bot->GetTransform());
    Frames(2);
    Vector3 stop = cam->GetTransform()->Position();
    engine::Destroy(bot);
    Frames(3);
    EXPECT_TRUE(cam->reachedTarget);
    // Three frames after the loss the camera may have moved at most 79 / 60 + 0.01, about 1.33
    // units, so it cannot have flown on to where the bot stood.
    EXPECT_LT(Vector3::Distance(cam->GetTransform()->Position(), stop), 79.0f / 60 + 0.01f);
}

}  // namespace
