#pragma once
// A finger on the shipped widgets, as a player's: where it must land to touch a widget (and what covers it when it
// cannot), and a tap there through the engine's input, down one frame and up the next.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace uitest {

// Where a finger must land to touch `go` (its collider's centre), when the toolkit gives that touch to it and no
// canvas graphic lies above; else why not. `needsRoot`: a widget outside every UI root is a fault in itself.
inline std::optional<engine::Vector2> TouchPoint(engine::GameObject* go, std::string* why, bool needsRoot = false) {
    auto* collider = go->GetComponent<ui::UICollider>();
    if (!collider || !collider->IsActiveAndEnabled()) return *why = go->Name() + " takes no touches", std::nullopt;
    const engine::Rect box = collider->LocalBox();
    const engine::Vector3 world = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
    ui::UIRoot* root = ui::UIRoot::Of(go->GetTransform());
    if (!root && needsRoot) return *why = go->Name() + " lies under no UI root", std::nullopt;
    const engine::Vector2 p = root ? root->WorldToScreen(world) : engine::Vector2{world.x, world.y};
    if (p.x < 0 || p.y < 0 || p.x > engine::Screen::Width() || p.y > engine::Screen::Height())
        return *why = go->Name() + " lies off the screen", std::nullopt;
    if (ui::canvas::Graphic* g = ui::canvas::RaycastTop(p))
        return *why = go->Name() + " is covered by the canvas's " + g->GetGameObject()->Name(), std::nullopt;
    engine::GameObject* hit = ui::UISystem::HitTest(p);
    if (hit == go) return p;
    return *why = go->Name() + " is covered by " + (hit ? hit->Name() : std::string("nothing")), std::nullopt;
}

// A finger's tap on `go`, down one frame and up the next.
inline ::testing::AssertionResult Tap(engine::Runtime& rt, engine::GameObject* go, bool needsRoot = false) {
    if (!go || !go->ActiveInHierarchy()) return ::testing::AssertionFailure() << "not shown";
    std::string why;
    const auto p = TouchPoint(go, &why, needsRoot);
    if (!p) return ::testing::AssertionFailure() << why;
    engine::Touch t;
    t.position = *p;
    t.phase = engine::TouchPhase::Began;
    engine::Input::SetTouches({t});
    rt.Step(0.02);
    t.phase = engine::TouchPhase::Ended;
    engine::Input::SetTouches({t});
    rt.Step(0.02);
    engine::Input::SetTouches({});
    rt.Step(0.02);
    return ::testing::AssertionSuccess();
}

// The same on the object of that name.
inline ::testing::AssertionResult Tap(engine::Runtime& rt, const std::string& name, bool needsRoot = false) {
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go || !go->ActiveInHierarchy()) return ::testing::AssertionFailure() << name << " is not shown";
    return Tap(rt, go, needsRoot);
}

}  // namespace uitest
