// The checked-in match content loads without errors: the room-controller template and every map and menu scene
// name only registered types, fields and references.
#include <gtest/gtest.h>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "match/MatchTypes.h"
#include "match/BuyMenu.h"
#include "match/MultiplayerChat.h"
#include "match/Scoreboard.h"
#include "match/RoomController.h"
#include "match/SpawnManager.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"

namespace {

// Errors of this content; the HUD template placed in the maps is checked by the HUD's own content test.
std::vector<std::string> Errors(const engine::LogCapture& logs) {
    std::vector<std::string> out;
    for (const auto& e : logs.Entries())
        if (e.type == engine::LogType::Error && e.message.rfind("templates/HudRoot.json", 0) != 0)
            out.push_back(e.message);
    return out;
}

class MatchContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = std::filesystem::temp_directory_path() / ("drovask_match_content_" + std::to_string(::getpid()));
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        runtime->Shutdown();
        runtime.reset();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(MatchContent, RoomControllerTemplateCarriesItsComponentsAndView100) {
    engine::LogCapture logs;
    engine::SceneManager::CreateScene("Empty");
    auto* go = engine::Assets::InstantiateTemplate("_RoomController");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "_RoomController(Clone)");
    EXPECT_NE(go->GetComponent<RoomController>(), nullptr);
    EXPECT_NE(go->GetComponent<MultiplayerChat>(), nullptr);
    EXPECT_NE(go->GetComponent<Scoreboard>(), nullptr);
    EXPECT_NE(go->GetComponent<BuyMenu>(), nullptr);
    ASSERT_NE(go->GetComponent<rt::NetworkView>(), nullptr);
    EXPECT_EQ(go->GetComponent<rt::NetworkView>()->viewID, 100);
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

TEST_F(MatchContent, MapScenesLoadWithSpawnPointsAndTheirRoomObjects) {
    for (const char* map : {"Tutor", "Ice Town", "Single0", "Dust Yard", "Arena"}) {
        engine::LogCapture logs;
        ASSERT_TRUE(engine::SceneManager::LoadScene(map)) << map;
        runtime->Step(0.02);
        auto* sm = SpawnManager::Static.get();
        ASSERT_NE(sm, nullptr) << map;
        EXPECT_GE(sm->SpawnPointsA.size(), 3u) << map;
        EXPECT_GE(sm->SpawnPointsB.size(), 3u) << map;
        EXPECT_TRUE(sm->WelcomeCamera) << map;
        for (const auto& p : sm->SpawnPointsA) EXPECT_TRUE(p) << map;
        EXPECT_NE(engine::GameObject::Find("GameManager/UI Root"), nullptr) << map;
        EXPECT_EQ(Errors(logs), std::vector<std::string>{}) << map;
    }
}

TEST_F(MatchContent, ArenaSidesFaceEachOtherWithAClearLineOfSight) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Arena"));
    runtime->Step(0.02);
    engine::Physics::SyncTransforms();
    auto* sm = SpawnManager::Static.get();
    ASSERT_NE(sm, nullptr);
    const engine::Vector3 eye{0, 1.6f, 0};
    for (const auto& a : sm->SpawnPointsA)
        for (const auto& b : sm->SpawnPointsB) {
            const engine::Vector3 ab = b->Position() - a->Position();
            EXPECT_GT(engine::Vector3::Dot(a->Forward(), ab), 0.0f);
            EXPECT_GT(engine::Vector3::Dot(b->Forward(), ab * -1.0f), 0.0f);
            EXPECT_FALSE(engine::Physics::Linecast(a->Position() + eye, b->Position() + eye));
            // Standing on the ground: a ray straight down from the eye meets it.
            EXPECT_TRUE(engine::Physics::Raycast(a->Position() + eye, engine::Vector3{0, -1, 0}, nullptr, 3.0f));
        }
}

TEST_F(MatchContent, HandOffCreatesTheControllerAtTheOverviewCameraWithTheMapsSpawnPoints) {
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Ice Town"));
    runtime->Step(0.02);
    engine::GameObject* go = ConnectMenu::HandOff();
    ASSERT_NE(go, nullptr);
    runtime->Step(0.02);
    EXPECT_EQ(engine::GameObject::Find("_RoomController(Clone)"), go);
    auto* sm = SpawnManager::Static.get();
    auto* rc = go->GetComponent<RoomController>();
    EXPECT_EQ(rc->teamASpawnPoints.size(), sm->SpawnPointsA.size());
    EXPECT_EQ(rc->teamBSpawnPoints[2].get(), sm->SpawnPointsB[2].get());
    EXPECT_FLOAT_EQ(go->GetTransform()->Position().z, sm->WelcomeCamera->Position().z);
    EXPECT_EQ(rc->welcomeCamera.get(), sm->WelcomeCamera->GetGameObject());
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

TEST_F(MatchContent, BuildListPlacesTheMenuAtIndexOneAndTheMenuLoads) {
    EXPECT_EQ(engine::SceneManager::SceneNameByBuildIndex(0), "Splash");
    EXPECT_EQ(engine::SceneManager::SceneNameByBuildIndex(1), "Menu");
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

}  // namespace
