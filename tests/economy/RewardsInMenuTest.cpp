// The reward screens placed in the shipped menu scene as the scene generators place parts: appended as root
// objects. The calendar's placement finds the menu's own main screens; every screen loads without errors; each
// control a reward screen shows takes a finger's touch where it is drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "ai/AiTypes.h"
#include "economy/BoxPrizeSystem.h"
#include "economy/CanvasNative.h"
#include "economy/EconomyTypes.h"
#include "economy/QuestManager.h"
#include "economy/TimedRewardsManager.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/ui/FingerTaps.h"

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
        std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& list) {
            for (const auto& o : list) {
                if (o.contains("id")) ids.insert(o["id"].get<int>());
                if (o.contains("children")) collect(o["children"]);
            }
        };
        collect(menu["objects"]);
        for (auto entry : Read(kContent / "scenes" / "parts" / "Menu.economy-rewards.json"))
            if (!ids.count(entry["id"].get<int>())) {
                entry.erase("parent");
                menu["objects"].push_back(entry);
            }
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
    // (Those of the main screen are hidden with it.)
    EXPECT_NE(engine::FindObjectOfType<QuestManager>(true), nullptr);
    EXPECT_NE(engine::FindObjectOfType<BoxPrizeSystem>(true), nullptr);
}

}  // namespace

namespace {

const char* const kScreens[] = {"QuestScreen", "DailyRewards", "VideoChests", "BoxPrize",
                                "PrizeWheel",  "RankCorner",   "SeasonPass"};

bool Within(engine::GameObject* go, engine::GameObject* ancestor) {
    for (engine::Transform* t = go->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// These screens' widgets must stand under a UI root.
std::optional<engine::Vector2> TouchPoint(engine::GameObject* go, std::string* why) {
    return uitest::TouchPoint(go, why, true);
}

::testing::AssertionResult Tap(engine::Runtime& rt, const std::string& name) { return uitest::Tap(rt, name, true); }

// The reward screens' shown buttons that a finger cannot touch, unless a pop-up's blocker lies above them; and
// how many were looked at.
std::vector<std::string> Unreachable(int* shown) {
    std::vector<engine::GameObject*> roots;
    for (const char* name : kScreens)
        if (engine::GameObject* go = engine::GameObject::Find(name)) roots.push_back(go);
    std::vector<ui::UICollider*> blockers;
    for (ui::UICollider* c : engine::FindObjectsOfType<ui::UICollider>())
        if (c->fullScreen && c->IsActiveAndEnabled()) blockers.push_back(c);
    std::vector<std::string> out;
    for (ui::UICollider* c : engine::FindObjectsOfType<ui::UICollider>()) {
        engine::GameObject* go = c->GetGameObject();
        if (c->fullScreen || !c->IsActiveAndEnabled() || !go->GetComponent<ui::UIButton>()) continue;
        if (std::none_of(roots.begin(), roots.end(), [&](engine::GameObject* r) { return Within(go, r); })) continue;
        const bool blocked = std::any_of(blockers.begin(), blockers.end(), [&](ui::UICollider* b) {
            return b->Depth() > c->Depth() && !Within(go, b->GetGameObject());
        });
        if (blocked) continue;
        ++*shown;
        std::string why;
        if (!TouchPoint(go, &why)) out.push_back(why);
    }
    return out;
}

// Each reward screen a player reaches in the menu: every button it shows is there to be tapped, over the menu's own.
TEST_F(RewardsInMenu, EveryShownRewardControlTakesItsTouch) {
    struct Case {
        const char* screen;
        bool calendarDue;
        std::vector<std::string> taps;
    } cases[] = {
        {"main", false, {}},
        {"calendar", true, {}},
        {"quests", false, {"UI Root/GirisPanel/QuestScreen/Entry/OpenQuests"}},
        {"rank prize", false, {"UI Root/GirisPanel/RankCorner/Entry/OpenPrize"}},
        {"season pass", false, {"UI Root/GirisPanel/SeasonPass/OpenPass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TearDown();  // each screen from a first start
        SetUp();
        if (!c.calendarDue) engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        for (int i = 0; i < 3; ++i) runtime->Step(0.02);
        for (const std::string& name : c.taps) ASSERT_TRUE(Tap(*runtime, name));
        for (int i = 0; i < 10; ++i) runtime->Step(0.05);
        int shown = 0;
        for (const std::string& why : Unreachable(&shown)) ADD_FAILURE() << why;
        EXPECT_GT(shown, 0) << "no reward control shown";
    }
}

// Each menu screen a player opens from the main screen shows the reward widgets that belong to it and none of the
// others: the main screen its entries (quests, box prize, rank corner, season pass), the spin screen the wheel, the
// free-coins panel the video chests, every other screen none.
TEST_F(RewardsInMenu, EachMenuScreenShowsOnlyItsOwnRewardWidgets) {
    const std::vector<std::string> kMain = {"QuestScreen", "BoxPrize", "RankCorner", "SeasonPass"};
    struct Case {
        const char* screen;
        const char* tap;  // the main screen's button that opens it; none for the main screen itself
        std::vector<std::string> own;
    } cases[] = {
        {"main", nullptr, kMain},
        {"spin", "SpinEkraniAcButton", {"PrizeWheel"}},
        {"free coins", "FreeMoneyACButton", {"VideoChests"}},
        {"quick play", "GameSelectEkraniAcButton", {}},
        {"weapons", "SilahSecimEkraninaGitButton", {}},
        {"profile", "ProfileEkraniAcButton", {}},
        {"scoreboard", "ScoreboardAcButton", {}},
        {"modes", "SelectGameModeEkraniButton", {}},
        {"videos", "YoutubeVideoAcButton", {}},
        {"our team", "OurTeamButton", {}},
        {"settings", "AnaSettingAcButton", {}},
        {"server", "ServerButton", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TearDown();
        SetUp();
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());  // no calendar due
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        for (int i = 0; i < 3; ++i) runtime->Step(0.02);
        if (c.tap) ASSERT_TRUE(Tap(*runtime, c.tap));
        for (int i = 0; i < 10; ++i) runtime->Step(0.05);
        std::map<std::string, int> shown;
        for (ui::UIWidget* w : engine::FindObjectsOfType<ui::UIWidget>()) {
            if (!w->IsActiveAndEnabled()) continue;
            for (const char* name : kScreens)
                if (engine::GameObject* root = engine::GameObject::Find(name); root && Within(w->GetGameObject(), root))
                    ++shown[name];
        }
        for (const auto& [name, count] : shown)
            EXPECT_NE(std::find(c.own.begin(), c.own.end(), name), c.own.end())
                << name << " shows " << count << " widgets here";
        for (const std::string& name : c.own) EXPECT_GT(shown[name], 0) << name << " is not shown here";
    }
}

}  // namespace
