#pragma once
// The HUD as shipped: the "HudRoot" template placed as "GameManager/UI Root" in a map scene with the sound hub
// and effect service templates, on the repository's content, with the UI system taking touches. Buttons are
// pressed by their object names through the engine's input, the way a finger presses them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "hud/HudControl.h"
#include "hud/HudTypes.h"
#include "player/ParticleManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "tests/foundation/World.h"

namespace hudtest {

class ShippedHud : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::Input::Reset();
        engine::Screen::Reset();
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterHudTypes();
        world = std::make_unique<testworld::World>("shipped_hud", std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        ui::UISystem::Install(*world->rt);
        engine::SceneManager::CreateScene("Map");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        for (const char* name : {"SoundController", "ParticleManager"}) ASSERT_NE(engine::Assets::InstantiateTemplate(name), nullptr);
        auto* gm = engine::GameObject::Create("GameManager");
        root = engine::Assets::InstantiateTemplate("HudRoot");
        ASSERT_NE(root, nullptr);
        root->SetName("UI Root");
        root->GetTransform()->SetParent(gm->GetTransform());
        hud = root->GetComponent<HudControl>();
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override {
        world.reset();
        engine::Input::Reset();
        HudControl::Static = nullptr;
        HudControl::coinVerdi = false;
        HudControl::toplananXp = 0;
        SoundController::Static = nullptr;
        ParticleManager::Static = nullptr;
    }
    // Switches the hub on and runs its start-up.
    void StartHud() {
        hud->SetEnabled(true);
        world->Step(0.02);
    }
    engine::GameObject* Named(const std::string& name) const {
        for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
            if (t->GetGameObject()->Name() == name) return t->GetGameObject();
        return nullptr;
    }
    // Where a finger touches the named button: its collider's centre on screen, when the button is shown and
    // nothing above it takes the touch there.
    std::optional<engine::Vector2> ScreenPointOf(const std::string& name) const {
        engine::GameObject* go = Named(name);
        why = name + " is not shown";
        if (!go || !go->ActiveInHierarchy()) return std::nullopt;
        auto* collider = go->GetComponent<ui::UICollider>();
        if (!collider || !collider->IsActiveAndEnabled()) return std::nullopt;
        engine::Rect box = collider->LocalBox();
        engine::Vector3 w = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
        engine::Vector2 p = ui::UIRoot::Of(go->GetTransform())->WorldToScreen(w);
        engine::GameObject* hit = ui::UISystem::HitTest(p);
        if (hit != go) {
            why = name + " is covered by " + (hit ? hit->Name() : std::string("nothing"));
            return std::nullopt;
        }
        return p;
    }
    // Presses the named button: down one frame, up the next. False when it is not there to press.
    bool Press(const std::string& name) {
        auto p = ScreenPointOf(name);
        if (!p) return false;
        Touch(engine::TouchPhase::Began, *p);
        Touch(engine::TouchPhase::Ended, *p);
        return true;
    }
    // Holds the named button down for `seconds`.
    bool Hold(const std::string& name, double seconds) {
        auto p = ScreenPointOf(name);
        if (!p) return false;
        Touch(engine::TouchPhase::Began, *p);
        for (double t = 0.02; t < seconds; t += 0.02) Touch(engine::TouchPhase::Stationary, *p);
        Touch(engine::TouchPhase::Ended, *p);
        return true;
    }
    void Touch(engine::TouchPhase phase, engine::Vector2 p) {
        engine::Touch t;
        t.fingerId = 0;
        t.phase = phase;
        t.position = p;
        engine::Input::SetTouches({t});
        world->Step(0.02);
        engine::Input::SetTouches({});
    }
    void Run(double seconds, double dt = 0.02) { world->Run(seconds, dt); }
    ::Profile& Prof() { return *SM::Profile(); }

    mutable std::string why;  // why the last button could not be pressed
    std::unique_ptr<testworld::World> world;
    engine::GameObject* root = nullptr;
    HudControl* hud = nullptr;
};

}  // namespace hudtest
