/*
 * Checks who gets a touch when a button lies over part of a 3D box. The fixture sets up camera,
 * box and button and counts clicks on one side and collider presses on the other. Each test taps a
 * point and compares the counts.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PointerColliders.h"
#include "platform/engine/render/Camera.h"
#include "platform/ui/Controls.h"

namespace {

using engine::TouchPhase;

class PressCount : public engine::Behaviour, public engine::ColliderPointerHandler {
  public:
    void OnColliderPress() override { ++presses; }
    void OnColliderRelease() override { ++releases; }
    int presses = 0, releases = 0;
};

// A box in front of a camera fills the middle of the screen; a button lies over part of it.
class UIOverScene : public uitest::UIWorld {
  protected:
    // The base SetUp has to come first, since Make and Step rely on its world.
    void SetUp() override {
        UIWorld::SetUp();
        engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        engine::GameObject* box = engine::GameObject::Create("Model");
        // With a depth of 1 around z 5, the near face stands at 4.5.
        box->GetTransform()->SetPosition({0, 0, 5});
        box->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
        model = box->AddComponent<PressCount>();
        engine::GameObject* b = Make("Button", {-100, 0, 0});
        b->AddComponent<ui::UIWidget>();
        b->AddComponent<ui::UICollider>();
        button = b->AddComponent<ui::UIButton>();
        button->clickCallbacks.Add([this] { ++clicks; });
        Step();
    }
    PressCount* model = nullptr;
    ui::UIButton* button = nullptr;
    int clicks = 0;
};

TEST_F(UIOverScene, WidgetTakesThePressItCoversAndTheSceneGetsTheRest) {
    Tap(Screen(-100, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(model->presses, 0);
    // The box reaches this point but the button does not, so clicks stays at 1 from the first tap.
    Tap(Screen(100, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(model->presses, 1);
    EXPECT_EQ(model->releases, 1);
}

TEST_F(UIOverScene, HiddenWidgetNoLongerCoversTheScene) {
    // The tap repeats the point the button took in the test above; once inactive, it must let the
    // press through.
    button->GetGameObject()->SetActive(false);
    Tap(Screen(-100, 0));
    EXPECT_EQ(model->presses, 1);
}

}  // namespace
