// Remote tuning of the weapon statistics and reward settings, with the edition switch.
#include <gtest/gtest.h>

#include "foundation/GameDataManager.h"
#include "foundation/RemoteSettingsManager.h"
#include "platform/sdk/RemoteSettings.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;
using testworld::WriteFile;

// Feeds RemoteSettingsManager from a cached settings file and checks what it writes into the
// weapon and reward assets. A test calls Serve and Edition first and sets the reachability, then
// Manager, which takes one step so that Start runs. When the network is unreachable the cached
// values are applied during that step; when it is reachable nothing changes until the service's
// Updated event fires. Weapons are shared assets, so the tests keep raw pointers and read the
// tuned fields straight from them.
class RemoteTuningTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("tuning");
        engine::SceneManager::CreateScene("Splash");
    }
    void TearDown() override {
        // The manager side holds only the raw pointer passed in Serve, so it is cleared before the
        // service it points to is destroyed.
        RemoteSettingsManager::SetService(nullptr);
        service.reset();
        world.reset();
    }
    // The service holding these values, as a cached fetch.
    void Serve(const std::string& values) {
        // The values are pasted in as they stand, so the argument must itself be the text of a
        // JSON object, braces included.
        WriteFile(world->data / "remote-settings.json", "{\"version\":\"7\",\"values\":" + values + "}");
        sdk::RemoteSettingsOptions o;
        o.dataFolder = world->data;
        o.fetchAtStart = false;
        service = std::make_unique<sdk::RemoteSettings>(o);
        RemoteSettingsManager::SetService(service.get());
    }
    // Called ahead of Manager, so the edition can be found through the GameDataManager when tuning
    // runs. The asset registry takes ownership of the build; the fixture keeps a plain pointer.
    void Edition(GameDataBuild::Project project) {
        build = static_cast<GameDataBuild*>(engine::Assets::Add("Build", std::make_unique<GameDataBuild>()));
        build->project = project;
        auto* holder = engine::GameObject::Create("GameData")->AddComponent<GameDataManager>();
        holder->gameDataBuild = build;
    }
    WeaponStats* Weapon(const std::string& name, const std::string& prefix, float damage, float fireRate, float accuracy) {
        auto* w = static_cast<WeaponStats*>(engine::Assets::Add(name, std::make_unique<WeaponStats>()));
        w->remoteConfigName = prefix;
        w->damage = damage;
        w->fireRate = fireRate;
        w->accuracy = accuracy;
        // A fixed starting price: a weapon that still costs 500 has had no price applied to it.
        w->cost = 500;
        return w;
    }
    RemoteSettingsManager* Manager(std::vector<WeaponStats*> weapons, RewardSystemData* rewards = nullptr) {
        auto* go = engine::GameObject::Create("Remote");
        // Inactive while the component is added and filled, so its start-up code first runs at
        // SetActive(true), with the weapon list and rewards already in place. Otherwise it would
        // wake with an empty list.
        go->SetActive(false);
        auto* m = go->AddComponent<RemoteSettingsManager>();
        for (auto* w : weapons) m->weaponStats.emplace_back(w);
        m->rewardSystemData = rewards;
        go->SetActive(true);
        world->Step();  // Start
        return m;
    }

    std::unique_ptr<World> world;
    std::unique_ptr<sdk::RemoteSettings> service;
    GameDataBuild* build = nullptr;
};

TEST_F(RemoteTuningTest, KeysOverwriteFieldsAndDamageIsTruncated) {
    Serve(R"({"ak_cost":750,"ak_damage":37.9,"ak_fireRate":0.11,"ak_mobility":5.5,"ak_unlockLevel":4,
              "neg_damage":-2.5,"_cost":3,"killPoint":12,"victoryPoint":300,"settingVersion":"v2.0"})");
    Edition(GameDataBuild::Project::Drovask);
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    auto* ak = Weapon("ak", "ak", 30, 0.1f, 2);
    auto* neg = Weapon("neg", "neg", 30, 0.1f, 2);
    auto* unnamed = Weapon("unnamed", "", 30, 0.1f, 2);
    auto* rewards = static_cast<RewardSystemData*>(engine::Assets::Add("Rewards", std::make_unique<RewardSystemData>()));
    rewards->killPoint = 10;
    rewards->headshotPoint = 15;
    auto* m = Manager({ak, neg, unnamed}, rewards);
    EXPECT_EQ(ak->cost, 750);
    // Cut, not rounded: 37.9 gives 37. The fire rate below keeps its fraction.
    EXPECT_EQ(ak->damage, 37);
    EXPECT_FLOAT_EQ(ak->fireRate, 0.11f);
    EXPECT_FLOAT_EQ(ak->accuracy, 2);  // absent key: unchanged
    // The key's suffix is mobility although the field is moveSpeed, so key names can't be derived
    // from field names.
    EXPECT_FLOAT_EQ(ak->moveSpeed, 5.5f);
    EXPECT_EQ(ak->unlockLevel, 4);
    // The cut goes towards zero: -2.5 gives -2, where rounding down would give -3.
    EXPECT_EQ(neg->damage, -2);
    EXPECT_EQ(unnamed->cost, 3);  // an empty prefix reads "_cost"
    EXPECT_EQ(rewards->killPoint, 12);
    // No headshotPoint key was served, so the value set above stays, while killPoint beside it
    // goes from 10 to 12.
    EXPECT_EQ(rewards->headshotPoint, 15);
    EXPECT_EQ(rewards->victoryPoint, 300);
    EXPECT_EQ(m->settingVersion, "v2.0");
}

TEST_F(RemoteTuningTest, PelmoraScalesOnceFromTheUnscaledValues) {
    Serve("{}");
    Edition(GameDataBuild::Project::Pelmora);
    engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalAreaNetwork);
    auto* a = Weapon("a", "a", 40, 0.1f, 2);
    auto* b = Weapon("b", "b", 57, 0.1f, 2);
    auto* m = Manager({a, b});
    EXPECT_EQ(a->damage, 40);  // online: nothing until settings arrive
    // Each round must start again from the unscaled values. Damage is multiplied by 0.7, so 40
    // gives 28 every time; scaling the previous result would give 28, then 19, then 13.
    for (int fetch = 0; fetch < 3; ++fetch) {
        service->Updated.Invoke();
        EXPECT_EQ(a->damage, 28) << fetch;
        EXPECT_EQ(b->damage, 39) << fetch;  // 39.9 cut
        EXPECT_FLOAT_EQ(a->fireRate, 0.13f) << fetch;
        EXPECT_FLOAT_EQ(a->accuracy, 3.6f) << fetch;
        EXPECT_EQ(a->cost, 500);
    }
    EXPECT_EQ(m->settingVersion, "v1.0d");
}

TEST_F(RemoteTuningTest, DrovaskKeepsEditorValuesWithoutKeysAndHoldersShareTheAsset) {
    Serve("{\"a_cost\":900}");
    Edition(GameDataBuild::Project::Drovask);
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    auto* a = Weapon("a", "a", 40, 0.1f, 2);
    // The build's table and the manager get the same asset, not a copy, so tuning through one
    // shows through the other.
    build->weaponStats.emplace_back(a);
    Manager({a});
    EXPECT_EQ(a->damage, 40);
    EXPECT_FLOAT_EQ(a->fireRate, 0.1f);
    EXPECT_EQ(build->weaponStats[0]->GetGunPrice(), 900);  // the build's table sees the tuned asset
    // The getters look at the flag when called: the price drops from 900 to 1 with no new tuning.
    a->isDevelopmentMode = true;
    EXPECT_EQ(build->weaponStats[0]->GetGunPrice(), 1);
    EXPECT_EQ(a->GetUnLockLevel(), 0);
}

TEST_F(RemoteTuningTest, DuplicateManagerRemovesItselfAndTheFirstTuningStands) {
    Serve(R"({"a_cost":900,"b_cost":700,"settingVersion":"v3"})");
    Edition(GameDataBuild::Project::Drovask);
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    auto* a = Weapon("a", "a", 40, 0.1f, 2);
    auto* b = Weapon("b", "b", 40, 0.1f, 2);
    auto* first = Manager({a});
    ASSERT_EQ(a->cost, 900);
    // A value that no key holds. If the second manager applied the settings again, this would go
    // back to 900.
    a->cost = 901;  // changed in play after the first tuning
    auto* second = Manager({a, b});  // its set-up runs in the frame before its removal
    // The removal takes effect only at the end of a frame, so one more step is taken before the
    // managers are counted.
    world->Step();
    EXPECT_EQ(RemoteSettingsManager::Instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<RemoteSettingsManager>().size(), 1u);
    // The duplicate tuned nothing: neither its own weapon nor the first manager's again.
    EXPECT_EQ(b->cost, 500);
    EXPECT_EQ(a->cost, 901);
    EXPECT_EQ(first->settingVersion, "v3");
    (void)second;
}

// Each entry is cut before it is added, and the level counts how many entries go in. Level 2 gives
// 2 + 3 = 5, where cutting the sum 6.4 would give 6. Level 9 is past the end and stops at the full
// total, 2 + 3 + 10 = 15.
TEST(WeaponStats, UpgradeDamageAddsIntegerParts) {
    WeaponStats w;
    w.upgradeDamage = {2.9f, 3.5f, 10};
    EXPECT_EQ(w.UpgradeDamageAt(0), 0);
    EXPECT_EQ(w.UpgradeDamageAt(2), 5);
    EXPECT_EQ(w.UpgradeDamageAt(9), 15);
}

}  // namespace

namespace {

TEST(GameDataBuild, SetMaterialsGivesEachClassMaterialItsTextureAndLeavesScopes) {
    testworld::World world("build");
    GameDataBuild build;
    EXPECT_TRUE(build.AllScenes.empty());  // lists start empty, never absent
    auto add = [](const std::string& n) { return engine::Assets::Add(n, std::make_unique<engine::Material>()); };
    auto* tex = static_cast<engine::Texture2D*>(engine::Assets::Add("tex", std::make_unique<engine::Texture2D>()));
    auto* hands = static_cast<engine::Texture2D*>(engine::Assets::Add("hands", std::make_unique<engine::Texture2D>()));
    GameDataBuild::Model_Material rifle;
    rifle.material = static_cast<engine::Material*>(add("rifle"));
    rifle.material_decal = static_cast<engine::Material*>(add("rifleDecal"));
    rifle.texture = tex;
    // The list gets a copy of the struct, but its pointers still lead to the same materials, so
    // the checks below can go through the local rifle.
    build.rifleMaterial.push_back(rifle);
    // Copied from the rifle so that the scope does carry a texture. Its material staying without
    // one then shows that scopes are skipped, not that there was nothing to set.
    GameDataBuild::Model_Material scope = rifle;
    scope.material = static_cast<engine::Material*>(add("scope"));
    scope.material_decal = nullptr;
    build.scopesMaterial.push_back(scope);
    build.fpsHandMaterial.material = static_cast<engine::Material*>(add("handsMat"));
    build.fpsHandMaterial.texture = hands;
    build.SetMaterials();
    EXPECT_EQ(rifle.material->MainTexture(), tex);
    EXPECT_EQ(rifle.material_decal->MainTexture(), tex);
    EXPECT_EQ(scope.material->MainTexture(), nullptr);
    EXPECT_EQ(build.fpsHandMaterial.material->MainTexture(), hands);
}

}  // namespace
