#pragma once
// A map scene with the save manager's profile and a "UI Root" carrying a switched-off HUD hub and the
// reward counters; widgets are made on demand under the root.
#include <memory>
#include <string>

#include "economy/RewardSystem.h"
#include "foundation/Profile.h"
#include "foundation/RewardSystemData.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "tests/foundation/World.h"

namespace hudtest {

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<testworld::World>("hud");
        engine::SceneManager::CreateScene("Map");
        auto* smGo = engine::GameObject::Create("SaveManager");
        smGo->AddComponent<SaveManager>();
        root = engine::GameObject::Create("UI Root");
        rewards = root->AddComponent<RewardSystem>();
        hud = root->AddComponent<HudControl>();
        hud->SetEnabled(false);
        tuning = std::make_unique<RewardSystemData>();
        hud->rewardSystemData = tuning.get();
    }
    void TearDown() override {
        world.reset();
        HudControl::Static = nullptr;
        HudControl::coinVerdi = false;
        HudControl::toplananXp = 0;
    }
    // Switches the hub on and runs its start-up.
    void StartHud() {
        hud->SetEnabled(true);
        world->Step(0.02);
    }
    template <class T>
    T* Make(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(root->GetTransform(), false);
        return go->AddComponent<T>();
    }
    engine::Ref<engine::GameObject> MakeObject(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(root->GetTransform(), false);
        return go;
    }
    ::Profile& Prof() { return *SM::Profile(); }
    // Steps frames of `dt` for `seconds`.
    void Run(double seconds, double dt = 0.02) { world->Run(seconds, dt); }

    std::unique_ptr<testworld::World> world;
    std::unique_ptr<RewardSystemData> tuning;
    engine::GameObject* root = nullptr;
    RewardSystem* rewards = nullptr;
    HudControl* hud = nullptr;
};

}  // namespace hudtest
