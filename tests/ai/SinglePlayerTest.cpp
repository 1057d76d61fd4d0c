// The shipped mission menu: what it shows for the campaign's progress, the reward it pays after the tenth
// mission, and the offline room its start button creates.
#include <gtest/gtest.h>

#include "ai/SinglePlayer.h"
#include "ai/AiTypes.h"
#include "foundation/CoinController.h"
#include "foundation/FoundationTypes.h"
#include "foundation/NetworkCallbacks.h"
#include "platform/realtime/Client.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "tests/foundation/World.h"

namespace {

// Runs the real menu template from the content folder against a client of its own. Progress goes
// in through PlayerPrefs before the menu opens, and the results are read from the menu's widgets,
// the prefs, the profile and the client's room.
class MissionMenu : public ::testing::Test {
protected:
    // The world comes first because the scene and the objects live in it. Both type registrations
    // come before any call to Open, since the template holds components such as SinglePlayer that
    // must be known by then.
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("menu", std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        engine::SceneManager::CreateScene("Menu");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        RegisterFoundationTypes();
        RegisterAiTypes();
        NetworkCallbacks::SetClient(&client);
        entry = engine::GameObject::Create("GirisPanel");
    }
    // The client is a member that dies with the fixture, so the static link to it is cut here, as
    // is the one to the coin controller. The world goes last.
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        CoinController::Static = nullptr;
        world.reset();
    }
    ::Profile& Prof() { return *SM::Profile(); }
    void Run(double seconds) { world->Run(seconds, 0.05); }
    // The shipped menu, as the menu scene places it.
    SinglePlayer* Open() {
        // The entry panel is not part of the template, so it is handed over before the step that
        // gives the menu its first frame. Prefs must be set before Open is called, or that frame
        // shows the old progress.
        auto* go = engine::Assets::InstantiateTemplate("SinglePlayer");
        EXPECT_NE(go, nullptr);
        auto* menu = go->GetComponent<SinglePlayer>();
        menu->girisEkrani = entry;
        world->Step(0.02);
        return menu;
    }
    // Finds the button by its path below the menu and clicks it directly, without a screen
    // position. A failed ASSERT_NE leaves only this helper, so the test itself goes on after a
    // wrong path.
    void Press(SinglePlayer* menu, const std::string& path) {
        engine::Transform* t = menu->GetTransform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        t->GetGameObject()->GetComponent<ui::UIButton>()->OnPointerClick();
    }
    static int LitLamps(SinglePlayer* menu) {
        int n = 0;
        for (auto& l : menu->difficulty) n += l->ActiveSelf() ? 1 : 0;
        return n;
    }
    std::unique_ptr<testworld::World> world;
    rt::Client client;
    engine::GameObject* entry = nullptr;
};

// The stored mission counts from 0 and the label from 1, so 7 shows "Mission 8". Two missions
// share a country's toggle: 7 / 2 gives toggle 3 and 9 / 2 gives toggle 4. Lamps and label stop at
// 10, so difficulty 11 still shows ten lamps and "10".
TEST_F(MissionMenu, ShowsTheNextMissionItsCountryAndTheDifficulty) {
    struct Case {
        int mission, difficulty;
        const char *number, *country;
        int toggle, lamps;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, "Mission 1", "IRAQ", 0, 0, "0"},
        {7, 3, "Mission 8", "BRAZIL", 3, 3, "3"},
        {9, 11, "Mission 10", "RUSSIA", 4, 10, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        engine::PlayerPrefs::SetInt("SingleMapLast", c.mission);
        engine::PlayerPrefs::SetInt("zorlukLevel", c.difficulty);
        SinglePlayer* menu = Open();
        EXPECT_EQ(menu->levelNumber->Text(), c.number);
        EXPECT_EQ(menu->levelName->Text(), c.country);
        EXPECT_EQ(menu->zorlukText->Text(), c.label);
        EXPECT_EQ(LitLamps(menu), c.lamps);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->singleMaps[static_cast<std::size_t>(i)]->Value(), i == c.toggle);
        // Only the gift of this difficulty is pictured (none past the last gift).
        for (std::size_t i = 0; i < menu->gunIconAtMenu.size(); ++i)
            EXPECT_EQ(menu->gunIconAtMenu[i]->ActiveSelf(), static_cast<int>(i) == c.difficulty);
        // The old menu is destroyed and a step is run before the next case, so that each case
        // opens a menu of its own.
        engine::Destroy(menu->GetGameObject());
        world->Step(0.02);
    }
}

// FromSingle alone opens the mission screen in place of the entry panel, and Back swaps the two
// again. With OyunBitti set, the reward screen comes up and the mission screen stays off.
TEST_F(MissionMenu, ComingBackOpensTheMissionScreenOrTheWaitingReward) {
    engine::PlayerPrefs::SetInt("FromSingle", 1);
    SinglePlayer* menu = Open();
    EXPECT_TRUE(menu->singlePlayerEkrani->ActiveSelf());
    EXPECT_FALSE(entry->ActiveSelf());
    Press(menu, "SinglePlayerEkrani/LevelSelectPanel/Back");
    EXPECT_TRUE(entry->ActiveSelf());
    EXPECT_FALSE(menu->singlePlayerEkrani->ActiveSelf());

    engine::PlayerPrefs::SetInt("OyunBitti", 1);
    SinglePlayer* again = Open();
    EXPECT_TRUE(again->odulAlEkrani->ActiveSelf());
    EXPECT_FALSE(again->singlePlayerEkrani->ActiveSelf());
}

// Difficulties 0 and 8 give gifts 9 and 18 and rise by one, so the gift number is not the
// difficulty plus a constant. Difficulty 11 has no gift (-1): it pays 25000 coins and stays at 11.
// In each case the campaign returns to mission 0.
TEST_F(MissionMenu, TheRewardOwnsTheGiftOrPaysCoinsAndRestartsTheCampaign) {
    auto* coinsGo = engine::GameObject::Create("Coins");
    coinsGo->AddComponent<CoinController>();
    struct Case {
        int difficulty, gift, after, coins;
    };
    for (auto [difficulty, gift, after, coins] : {Case{0, 9, 1, 0}, Case{8, 18, 9, 0}, Case{11, -1, 11, 25000}}) {
        SCOPED_TRACE(difficulty);
        Prof().SetTotalCoin(0);
        engine::PlayerPrefs::SetInt("zorlukLevel", difficulty);
        engine::PlayerPrefs::SetInt("SingleMapLast", 10);
        engine::PlayerPrefs::SetInt("OyunBitti", 1);
        SinglePlayer* menu = Open();
        Press(menu, "OdulAlEkrani/Take");
        // The coins are read after two seconds of game time, not straight after the press.
        Run(2);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("zorlukLevel", -1), after);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMapLast", -1), 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("OyunBitti", -1), 0);
        EXPECT_EQ(Prof().TotalCoin(), coins);
        EXPECT_TRUE(menu->singlePlayerEkrani->ActiveSelf());
        EXPECT_EQ(menu->levelNumber->Text(), "Mission 1");
        if (gift >= 0) {
            EXPECT_EQ(engine::PlayerPrefs::GetInt("SilahAlindi" + std::to_string(gift), 0), 1);
        }
        engine::Destroy(menu->GetGameObject());
        world->Step(0.02);
    }
    // Gift 9 is the fifth SMG, gift 18 the fourth rifle: both owned in the profile.
    EXPECT_EQ(::Profile::GetSilahAlindimi(Prof().SMG_Alindi(), 4), 1);
    EXPECT_EQ(::Profile::GetSilahAlindimi(Prof().Rifle_Alindi(), 3), 1);
}

// Mission 4 names the map "Single4" but switches on toggle 2, two missions to a country. The
// second half presses Start for the same mission with a lower limit and must get the notice
// instead of a room.
TEST_F(MissionMenu, StartCreatesTheOfflineMissionRoomUnlessTheMissionIsNotReady) {
    engine::PlayerPrefs::SetInt("SingleMapLast", 4);
    SinglePlayer* menu = Open();
    menu->SinglePlayerEkraniAc();  // the entry panel's button (the menu scene's)
    Press(menu, "SinglePlayerEkrani/LevelSelectPanel/Start");
    Run(1);
    ASSERT_TRUE(client.InRoom());
    const auto& props = client.CurrentRoom()->options.customRoomProperties;
    EXPECT_EQ(props.at("MapName").AsString(), "Single4");
    EXPECT_EQ(props.at("GameMode").AsString(), "Offline");
    EXPECT_TRUE(client.OfflineMode());
    // rfind with position 0 tests for a prefix: the room's name must begin with "Oda", whatever
    // follows.
    EXPECT_EQ(client.CurrentRoom()->name.rfind("Oda", 0), 0u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMode", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMap", -1), 2);  // Turkey's toggle
    EXPECT_TRUE(menu->loadingBarGO->ActiveSelf());
    // With the second already run, twelve seconds have passed since the press; by then the bar's
    // text must read full.
    Run(11);
    EXPECT_EQ(menu->loadingText->Text(), "%100");

    // The client leaves the first room, so the later InRoom check can only be about the second
    // press. The panel is switched back on by hand to bring the button back.
    client.LeaveRoom();
    menu->levelSelectPanel->SetActive(true);
    // The limit now equals the stored mission, 4, and that already counts as not ready.
    menu->lastMapDevelopment = 4;
    Press(menu, "SinglePlayerEkrani/LevelSelectPanel/Start");
    Run(1);
    EXPECT_FALSE(client.InRoom());
    EXPECT_TRUE(menu->underDevelopment->ActiveSelf());
    EXPECT_FALSE(menu->mapPanel->ActiveSelf());
    Press(menu, "SinglePlayerEkrani/UnderDevelopment/OK");
    EXPECT_TRUE(menu->mapPanel->ActiveSelf());
}

}  // namespace
