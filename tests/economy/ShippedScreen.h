/*
 * Builds a fresh game world on the real content for each test and drives the economy's screens by
 * object name. A test writes the player record through Prof, places a screen with OpenShop or
 * Place, presses its buttons with Press and reads the outcome from labels, the record and the
 * active state of named objects. Name lookups start at root, the screen placed last, so a screen
 * has to be placed before a button is pressed or looked for. The economy keeps much of its state
 * in static members that outlive a world, so the teardown clears them by hand.
 */
#pragma once
// The economy's screens as shipped: their templates on the repository's content, a player record from the save
// manager, the sound hub and the ledger, buttons pressed by their object names through the engine's input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/AdPlacements.h"
#include "economy/CharacterSelection.h"
#include "economy/EconomyTypes.h"
#include "economy/PerkManager.h"
#include "economy/QuestController.h"
#include "economy/SilahSecim.h"
#include "economy/SkinSistemi.h"
#include "foundation/CharacterManager.h"
#include "foundation/CoinController.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "foundation/UserPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "tests/foundation/World.h"

namespace economytest {

class ShippedScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::Input::Reset();
        engine::Screen::Reset();
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        world = std::make_unique<testworld::World>("shop", std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        ui::UISystem::Install(*world->rt);
        engine::SceneManager::CreateScene("Menu");
        sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        sm->LoadProfile("Buyer");
        ASSERT_NE(engine::Assets::InstantiateTemplate("SoundController"), nullptr);
        engine::GameObject::Create("Ledger")->AddComponent<CoinController>();
    }
    void TearDown() override {
        // The world goes first, so that whatever its objects write to the statics while they are
        // destroyed is wiped by the lines below.
        world.reset();
        engine::Input::Reset();
        SaveManager::SetCredentialStore(nullptr);
        SilahSecim::ResetStatics();
        AdPlacements::SetAdLayer(nullptr);
        AdPlacements::Static = nullptr;
        AdPlacements::shopPayoffs = {};
        PerkManager::Static = nullptr;
        SkinSistemi::Static = nullptr;
        CharacterSelection::Instance = nullptr;
        CharacterManager::Instance = nullptr;
        CoinController::Static = nullptr;
        CoinController::totalCoin = CoinController::totalGold = 0;
        SoundController::Static = nullptr;
        QuestController::instance = nullptr;
    }
    // Places the shop and runs its start.
    void OpenShop() {
        root = Place("WeaponShop");
        ASSERT_NE(root, nullptr);
        shop = root->GetComponent<SilahSecim>();
        ASSERT_NE(shop, nullptr);
        // what the menu's shop button does
        ASSERT_NE(Named("SilahEkrani"), nullptr);
        Named("SilahEkrani")->SetActive(true);
        world->Step(0.02);
    }
    // Places a screen template and runs its start.
    engine::GameObject* Place(const std::string& name) {
        root = engine::Assets::InstantiateTemplate(name);
        if (root) world->Step(0.02);
        return root;
    }
    engine::GameObject* Named(const std::string& name) const {
        // The search includes inactive objects, so a hidden dialog is found too; where a name
        // repeats, the first match in the walk wins.
        for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
            if (t->GetGameObject()->Name() == name) return t->GetGameObject();
        return nullptr;
    }
    bool Shown(const std::string& name) const {
        auto* go = Named(name);
        return go && go->ActiveInHierarchy();
    }
    // Presses the named button where a finger would: false when it is hidden or covered.
    bool Press(const std::string& name) {
        engine::GameObject* go = Named(name);
        // Set before the checks, so a missing object, a hidden one and one whose collider is
        // absent or disabled all read "is not shown". It is not cleared on success and means
        // something only after a false result.
        why = name + " is not shown";
        if (!go || !go->ActiveInHierarchy()) return false;
        auto* collider = go->GetComponent<ui::UICollider>();
        if (!collider || !collider->IsActiveAndEnabled()) return false;
        engine::Rect box = collider->LocalBox();
        engine::Vector3 w = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
        engine::Vector2 p = ui::UIRoot::Of(go->GetTransform())->WorldToScreen(w);
        engine::GameObject* hit = ui::UISystem::HitTest(p);
        if (hit != go) {
            why = name + " is covered by " + (hit ? hit->Name() : std::string("nothing"));
            return false;
        }
        // The finger goes down in one frame and up in the next, at the same point. True means the
        // touch landed, not that the button did anything: a locked weapon's buy button is pressed
        // successfully and opens nothing.
        for (auto phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
            engine::Touch t;
            t.fingerId = 0;
            t.phase = phase;
            t.position = p;
            engine::Input::SetTouches({t});
            world->Step(0.02);
            engine::Input::SetTouches({});
        }
        return true;
    }
    // Goes through sm on every call, so it follows a LoadProfile made in the middle of a test.
    Profile& Prof() { return *sm->profile; }
    std::string Text(engine::Ref<ui::UILabel>& l) { return l ? l->text : "<none>"; }
    // Needs OpenShop first, and i inside the class's table: the index is not checked.
    const WeaponStats& Weapon(SilahSecim::Cls cls, int i) { return *shop->ClassTable(cls)[static_cast<std::size_t>(i)]; }

    std::unique_ptr<testworld::World> world;
    SaveManager* sm = nullptr;
    engine::GameObject* root = nullptr;
    SilahSecim* shop = nullptr;
    std::string why;
};

}  // namespace economytest
