// The round flow on the engine clock: end scoreboard to result screen, the countdowns and their tick
// counts, and the spawns they end in.
#include <gtest/gtest.h>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "match/MatchTypes.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "menu/UlkeInfo.h"
#include "platform/engine/Engine.h"
#include "platform/netobj/NetObjects.h"
#include "tests/hud/HudFixture.h"

namespace {

using engine::PlayerPrefs;

class RoundFlowTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        build = std::make_unique<GameDataBuild>();
        engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = build.get();
        for (auto* g : {&hud->PanelTDMscoreboard, &hud->PanelTDMresualt, &hud->nativeEkrani, &hud->native_SpawnButton,
                        &hud->spawnButtonInGame, &hud->lostConnectionGO})
            *g = MakeObject("panel");
        hud->respawnTimeText_Result = Make<ui::UILabel>("result");
        hud->respawnTimeText_first = Make<ui::UILabel>("first");
        hud->respawnTimeText_Native = Make<ui::UILabel>("native");
        hud->lostConnectionGO->SetActive(false);
    }
    void Start(bool tutorial) {
        PlayerPrefs::SetInt("Tutor", tutorial ? 0 : 1);
        StartHud();
    }
    std::unique_ptr<GameDataBuild> build;
};

TEST_F(RoundFlowTest, SkipAfterTheButtonPaysOnceAndTheResultCountdownOpensTheBetweenRoundsScreen) {
    Start(false);
    Prof().SetTotalCoin(0);
    tuning->victoryPoint = 100;
    hud->victoryState = 1;
    hud->GoToResultScreen();
    hud->SkipScoreBoard();  // the controller's late call starts nothing
    EXPECT_EQ(Prof().TotalCoin(), 100);
    EXPECT_TRUE(hud->PanelTDMresualt->ActiveSelf());
    EXPECT_FALSE(hud->PanelTDMscoreboard->ActiveSelf());
    EXPECT_EQ(hud->respawnTimeText_Result->text, "7 Sec.");
    Run(3.05);
    EXPECT_EQ(hud->respawnTimeText_Result->text, "4 Sec.");
    EXPECT_TRUE(hud->skip);
    Run(4.1);
    EXPECT_FALSE(hud->skip);
    EXPECT_TRUE(hud->nativeEkrani->ActiveSelf());
    EXPECT_FALSE(hud->PanelTDMresualt->ActiveSelf());
    EXPECT_EQ(hud->respawnTimeText_Result->text, "");
    EXPECT_EQ(Prof().TotalCoin(), 100);
}

TEST_F(RoundFlowTest, BetweenRoundsBarTakesFiftyOneStepsThenCountsDownTenSeconds) {
    Start(false);
    hud->NativeEkraninaGec();
    EXPECT_FALSE(hud->native_SpawnButton->ActiveSelf());
    hud->sonucAnnouncerAktif = false;
    Run(4);
    EXPECT_EQ(hud->countdownTicks, 51);  // fifty float additions of 0.02 stay below 1
    EXPECT_TRUE(hud->native_SpawnButton->ActiveSelf());
    EXPECT_TRUE(hud->sonucAnnouncerAktif);
    EXPECT_EQ(hud->respawnTimeText_Native->text, "10 Sec.");
    hud->SpawnPlayerHud_REPLAY();  // the button ends the wait
    EXPECT_FALSE(hud->nativeSliderAktif);
    EXPECT_FALSE(hud->nativeEkrani->ActiveSelf());
    Run(12);
    EXPECT_EQ(hud->respawnTimeText_Native->text, "10 Sec.");  // the countdown was stopped
}

TEST_F(RoundFlowTest, ForcedSpawnLengthByTutorialAndEdition) {
    struct Case {
        bool tutorial;
        GameDataBuild::Project edition;
        int ticks;  // selection-bar steps (0: the second labels)
    };
    Start(false);
    for (const Case& c : {Case{true, GameDataBuild::Project::Tessik, 51}, Case{false, GameDataBuild::Project::Tessik, 251},
                          Case{false, GameDataBuild::Project::Drovask, 0}}) {
        SCOPED_TRACE(std::to_string(c.tutorial) + "/" + std::to_string(static_cast<int>(c.edition)));
        hud->tutorActive = c.tutorial;
        build->project = c.edition;
        hud->countdownTicks = 0;
        hud->StartGameUI();
        EXPECT_TRUE(hud->zorunluSpawnAktif);
        if (c.ticks == 0) {
            EXPECT_EQ(hud->respawnTimeText_first->text, "2 Sec.");
        }
        Run(12);
        EXPECT_EQ(hud->countdownTicks, c.ticks);
        EXPECT_FALSE(hud->zorunluSpawnAktif);
        EXPECT_FALSE(hud->spawnButtonInGame->ActiveSelf());  // the spawn switched the buttons off
    }
}

TEST_F(RoundFlowTest, RoundEndStopsAForcedSpawnStillCountingDown) {
    struct Case {
        bool tutorial;
        GameDataBuild::Project edition;
    };
    hud->inGamePanel = MakeObject("inGame");
    hud->gameplayButtons = MakeObject("buttons");
    Start(false);
    for (const Case& c : {Case{false, GameDataBuild::Project::Drovask}, Case{false, GameDataBuild::Project::Tessik},
                          Case{true, GameDataBuild::Project::Drovask}}) {
        SCOPED_TRACE(std::to_string(c.tutorial) + "/" + std::to_string(static_cast<int>(c.edition)));
        hud->tutorActive = c.tutorial;
        build->project = c.edition;
        hud->gameplayButtons->SetActive(false);
        hud->StartGameUI();  // killed in the last seconds of the round
        Run(0.5);
        hud->victoryState = 2;
        hud->sonucAnnouncerAktif = true;
        hud->SonucAnnouncer();
        EXPECT_FALSE(hud->zorunluSpawnAktif);
        Run(8);  // longer than any forced spawn
        EXPECT_FALSE(hud->inGamePanel->ActiveSelf());  // still the end screen: no spawn into it
        EXPECT_FALSE(hud->gameplayButtons->ActiveSelf());
        EXPECT_TRUE(hud->PanelTDMscoreboard->ActiveSelf());
    }
}

TEST_F(RoundFlowTest, SpawnScreenEnablesItsButtonsAndTheSpawnDisablesThemKeepingNextShown) {
    hud->nextToNativeButton = MakeObject("next");
    auto* next = hud->nextToNativeButton->AddComponent<ui::UIButton>();
    auto* spawn = hud->spawnButtonInGame->AddComponent<ui::UIButton>();
    Start(false);
    build->project = GameDataBuild::Project::Drovask;
    EXPECT_FALSE(next->IsEnabled());  // the start-up disables both
    EXPECT_FALSE(spawn->IsEnabled());
    EXPECT_TRUE(hud->nextToNativeButton->ActiveSelf());
    hud->StartGameUI();
    EXPECT_TRUE(next->IsEnabled());
    EXPECT_TRUE(spawn->IsEnabled());
    EXPECT_TRUE(hud->spawnButtonInGame->ActiveSelf());
    Run(2.5);  // the forced spawn
    EXPECT_FALSE(next->IsEnabled());
    EXPECT_TRUE(hud->nextToNativeButton->ActiveSelf());  // disabled, not hidden
    EXPECT_FALSE(spawn->IsEnabled());
    EXPECT_FALSE(hud->spawnButtonInGame->ActiveSelf());
}

TEST_F(RoundFlowTest, FirstSpawnHidesTheFirstSelectionPartsInTheEditionsWithASelectionWindow) {
    hud->firstTimeCharacterSelectionElements = MakeObject("firstTime");
    Start(false);
    for (auto [edition, hidden] : {std::pair{GameDataBuild::Project::Tessik, true}, std::pair{GameDataBuild::Project::Pelmora, true},
                                   std::pair{GameDataBuild::Project::Drovask, false}}) {
        build->project = edition;
        hud->firstTimeCharacterSelectionElements->SetActive(true);
        hud->SpawnPlayerHud();
        EXPECT_EQ(hud->firstTimeCharacterSelectionElements->ActiveSelf(), !hidden) << static_cast<int>(edition);
    }
}

TEST_F(RoundFlowTest, LeavingByChoiceNeverShowsTheLostConnectionPanel) {
    Start(false);
    hud->ShowLostConnection();
    EXPECT_TRUE(hud->lostConnectionGO->ActiveSelf());
    hud->lostConnectionGO->SetActive(false);
    hud->LeaveRoom();
    hud->ShowLostConnection();
    EXPECT_FALSE(hud->lostConnectionGO->ActiveSelf());
}

TEST_F(RoundFlowTest, NationMatchShowsBothCountriesAndUnknownIndicesReadAsTheFirst) {
    auto* go = engine::GameObject::Create("_RoomController(Clone)");
    auto* rc = go->AddComponent<RoomController>();
    rc->SetEnabled(false);
    UlkeInfo countries;
    countries.name = {"Avaria", "Brenn", "Cordel"};
    countries.spriteName = {"flag_a", "flag_b", "flag_c"};
    hud->ulkeInfo = &countries;
    hud->teamAtext = Make<ui::UILabel>("a");
    hud->teamBtext = Make<ui::UILabel>("b");
    hud->healthKalanLabel = Make<ui::UILabel>("kits");
    Start(false);
    hud->toplamCanKutusu = 2;
    hud->UlkeIsimUpdate();
    EXPECT_EQ(hud->healthKalanLabel->text, "2");
    EXPECT_EQ(hud->teamAtext->text, "");  // not a nation match
    rc->nationFight = true;
    struct Case {
        int country, opponent;
        const char *a, *b;
    };
    // Without a team of its own the player's country is on team B's side.
    for (auto c : {Case{1, 2, "Cordel", "Brenn"}, Case{-1, 2, "Cordel", "Avaria"}, Case{1, -4, "Avaria", "Brenn"},
                   Case{1, 9, "Avaria", "Brenn"}}) {
        Prof().SetCountry(c.country);
        PlayerPrefs::SetInt("GelenUlke", c.opponent);
        hud->UlkeIsimUpdate();
        EXPECT_EQ(hud->teamAtext->text, c.a) << c.country << "/" << c.opponent;
        EXPECT_EQ(hud->teamBtext->text, c.b) << c.country << "/" << c.opponent;
    }
}

// The shipped Arena map with its HUD in an offline team room: the automatic join and the match controller's
// respawn countdown lead to the HUD's forced spawn.
class RoundFlowInArena : public ::testing::Test {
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
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        PlayerPrefs::SetInt("Tutor", 1);
        client = std::make_unique<rt::Client>(rt::ClientSettings{});
        rt::NetObjects::Install(*runtime, *client);
        NetworkCallbacks::SetClient(client.get());
        client->SetOfflineMode(true);
        rt::RoomOptions ro;
        ro.customRoomProperties = {{"GameMode", "TDM"}, {"RoundDuration", 300.0f}, {"MapName", "Arena"}};
        client->CreateRoom("solo", ro);
        runtime->Step(0.02);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Arena"));
        runtime->Step(0.02);
        auto* go = ConnectMenu::HandOff();
        ASSERT_NE(go, nullptr);
        rc = go->GetComponent<RoomController>();
    }
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        client.reset();
        runtime->Shutdown();
        runtime.reset();
        HudControl::Static = nullptr;
        HudControl::coinVerdi = false;
        HudControl::toplananXp = 0;
    }
    // Steps until `done` holds or `seconds` have passed; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05); ++i) {
            if (done()) return true;
            runtime->Step(0.05);
        }
        return done();
    }
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<rt::Client> client;
    RoomController* rc = nullptr;
};

TEST_F(RoundFlowInArena, RoundEndingWhileTheForcedSpawnCountsKeepsThePlayerOnTheEndScreen) {
    ASSERT_TRUE(RunUntil([] { return HudControl::Static && HudControl::Static->zorunluSpawnAktif; }, 10));
    HudControl* hud = HudControl::Static.get();
    ASSERT_FALSE(rc->playerObject);
    client->SetRoomProperties({{"GameStatus", 1}});  // the round ends (team A won)
    ASSERT_TRUE(RunUntil([&] { return !hud->sonucAnnouncerAktif; }, 1));
    runtime->StepFrames(80, 0.05);  // past the forced spawn
    EXPECT_FALSE(rc->playerObject);  // no avatar made into the end screen
    EXPECT_FALSE(hud->inGamePanel->ActiveSelf());
    EXPECT_TRUE(hud->PanelTDMscoreboard->ActiveSelf());
}

}  // namespace
