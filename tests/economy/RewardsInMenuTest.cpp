// The reward screens placed in the shipped menu scene as the scene generators place parts: appended as root
// objects. The calendar's placement finds the menu's own main screens; every screen loads without errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "ai/AiTypes.h"
#include "economy/BoxPrizeSystem.h"
#include "economy/CanvasNative.h"
#include "economy/EconomyTypes.h"
#include "economy/QuestManager.h"
#include "economy/TimedRewardsManager.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/CredentialStore.h"

namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(DROVASK_SOURCE_DIR) / "content";

nlohmann::json Read(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

class RewardsInMenu : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        dir = fs::temp_directory_path() / ("drovask_rewards_menu_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The shipped content, with a menu scene that carries the economy's placements.
        fs::create_directories(dir / "content" / "scenes");
        for (const auto& e : fs::directory_iterator(kContent))
            if (e.path().filename() != "scenes" && e.path().filename() != "build.json")
                fs::create_directory_symlink(e.path(), dir / "content" / e.path().filename());
        nlohmann::json menu = Read(kContent / "scenes" / "Menu.json");
        // (The menu generator appends them itself; add those it has not yet.)
        std::set<int> ids;
        for (const auto& o : menu["objects"])
            if (o.contains("id")) ids.insert(o["id"].get<int>());
        for (const auto& entry : Read(kContent / "scenes" / "parts" / "Menu.economy-rewards.json"))
            if (!ids.count(entry["id"].get<int>())) menu["objects"].push_back(entry);
        std::ofstream(dir / "content" / "scenes" / "Menu.json") << menu.dump(1);
        std::ofstream(dir / "content" / "build.json") << R"({"scenes": ["Start", "Menu"]})";
        fs::create_directories(dir / "data");
        engine::RuntimeOptions o;
        o.contentRoot = dir / "content";
        o.dataPath = dir / "data";
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        go->SetActive(false);
        go->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
    }
    void TearDown() override {
        ConnectMenu::ResetStatics();
        TimedRewardsManager::Instance = nullptr;
        BoxPrizeSystem::Static = nullptr;
        CanvasNative::Static = nullptr;
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(RewardsInMenu, TheScreensLoadIntoTheMenuAndTheCalendarHidesItsMainScreens) {
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    for (const auto& e : logs.Entries())
        if (e.type == engine::LogType::Error)
            for (const char* ours : {"QuestScreen", "DailyRewards", "VideoChests", "BoxPrize", "PrizeWheel",
                                     "RankCorner", "SeasonPass", "CanvasNative", "Economy/"})
                EXPECT_EQ(e.message.find(ours), std::string::npos) << e.message;
    auto* cal = engine::FindObjectOfType<TimedRewardsManager>();
    ASSERT_NE(cal, nullptr);
    ASSERT_TRUE(cal->mainScenes);
    EXPECT_EQ(cal->mainScenes->Name(), "GirisPanel");
    // First use: the calendar opens over the menu's main screens.
    runtime->Step(0.02);
    runtime->Step(0.02);
    EXPECT_TRUE(cal->IsOpen());
    EXPECT_FALSE(cal->mainScenes->ActiveSelf());
    EXPECT_NE(engine::FindObjectOfType<QuestManager>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<BoxPrizeSystem>(), nullptr);
}

}  // namespace
