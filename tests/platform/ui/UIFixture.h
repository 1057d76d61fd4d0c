#pragma once
// A runtime with the UI system and a root, stepped by hand; touches injected through the engine's input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace uitest {

class UIWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Input::Reset();
        engine::Screen::Reset();  // 1280 x 720
        engine::RuntimeOptions options;
        options.memoryPrefs = true;
        rt = std::make_unique<engine::Runtime>(options);
        ui::UISystem::Install(*rt);
        root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    }
    void TearDown() override {
        rt.reset();
        engine::Input::Reset();
    }

    void Step(double dt = 0.02) { rt->Step(dt); }

    // One finger down in one frame and up in the next, at a screen point (pixels, origin lower left).
    void Tap(engine::Vector2 screen, int finger = 0) {
        Touch(finger, engine::TouchPhase::Began, screen);
        Touch(finger, engine::TouchPhase::Ended, screen);
    }
    void Touch(int finger, engine::TouchPhase phase, engine::Vector2 screen) {
        engine::Touch t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = screen;
        engine::Input::SetTouches({t});
        Step();
        engine::Input::SetTouches({});
    }
    // The screen point of a layout-space point of the root.
    engine::Vector2 Screen(float x, float y) const { return root->LayoutToScreen({x, y}); }

    // A child object under `parent` (the root by default) at a layout position.
    engine::GameObject* Make(const std::string& name, engine::Vector3 position = {},
                             engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(parent ? parent : root->GetTransform(), false);
        go->GetTransform()->SetLocalPosition(position);
        return go;
    }

    std::unique_ptr<engine::Runtime> rt;
    ui::UIRoot* root = nullptr;
};

}  // namespace uitest
