// The scoreboard's tables in the Arena map with its HUD, in an offline room: team tables by kills with the own
// row marked, bots' counts and flags from the room, clearing between openings, and the ghost tables.
#include <gtest/gtest.h>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/NetworkCallbacks.h"
#include "foundation/QuarnelLeaderboard.h"
#include "hud/HudControl.h"
#include "match/MatchTypes.h"
#include "match/RoomController.h"
#include "match/Scoreboard.h"
#include "match/Spawner.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"

namespace {

struct Row {
    std::string name, kills, deaths;
};

class ScoreboardTest : public ::testing::Test {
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
        engine::PlayerPrefs::SetInt("QuickPlayMode", 0);  // no automatic join: the tests place the players
        client = std::make_unique<rt::Client>(rt::ClientSettings{});
        rt::NetObjects::Install(*runtime, *client);
        NetworkCallbacks::SetClient(client.get());
        client->SetNickName("Ann");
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
        board = go->GetComponent<Scoreboard>();
        runtime->StepFrames(10, 0.02);
        ASSERT_TRUE(rc->doneSetup);
    }
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        client.reset();
        runtime->Shutdown();
        runtime.reset();
    }
    // A bot of slot `slot` on `team` with `kills` in the room's records.
    engine::GameObject* Bot(int slot, int team, int kills, int country = 1) {
        auto* go = engine::GameObject::Create("Bot" + std::to_string(slot));
        go->SetTag("Player");
        auto* info = go->AddComponent<PlayerNetworkInfo>();
        info->playerID = 500000 + slot;
        info->playerName = "Bot " + std::to_string(slot);
        info->teamID = team;
        info->killCount = kills;
        info->countryID = country;
        client->SetRoomProperties({{"AIKillCount" + std::to_string(slot), kills}, {"AIDeathCount" + std::to_string(slot), 1}});
        return go;
    }
    // The local player's avatar on `team` with `kills`.
    engine::GameObject* Own(int team, int kills) {
        client->SetLocalPlayerProperties({{"Team", team}, {"Kills", kills}, {"Deaths", 2}});
        auto* go = engine::GameObject::Create("Me");
        go->SetActive(false);
        go->AddComponent<rt::NetworkView>();
        go->AddComponent<PlayerNetworkInfo>();
        go->AddComponent<PlayerNetwork>();
        go->SetActive(true);
        runtime->Step(0.02);
        go->GetComponent<PlayerNetworkInfo>()->killCount = kills;
        return go;
    }
    // Opens the scoreboard with the HUD's button, lets its refresh run and closes it again (the HUD keeps the
    // board closed while the touch layer shows).
    void Open() {
        HudControl::Static->ScoreboardShow();
        runtime->StepFrames(65, 0.02);
        HudControl::Static->ScoreboardClose();
        runtime->Step(0.02);
    }
    std::vector<PlayerInfo*> Rows(bool teamB) {
        std::vector<PlayerInfo*> out;
        auto* t = (teamB ? board->rebelTablo : board->policeTablo)->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i) out.push_back(t->GetChild(i)->GetGameObject()->GetComponent<PlayerInfo>());
        return out;
    }
    Row Text(bool teamB, int i) {
        auto* r = Rows(teamB)[static_cast<std::size_t>(i)];
        return {r->name->Text(), r->kill->Text(), r->deaths->Text()};
    }
    bool FlagShown(bool teamB, int i) {
        auto& flags = teamB ? HudControl::Static->playerFlags_B : HudControl::Static->playerFlags_A;
        return flags[static_cast<std::size_t>(i)]->ActiveSelf();
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<rt::Client> client;
    RoomController* rc = nullptr;
    Scoreboard* board = nullptr;
};

TEST_F(ScoreboardTest, TeamTablesShowTheFirstFiveByKillsWithCountsFromTheRoomAndTheOwnRowGreen) {
    ASSERT_TRUE(board->policeTablo && board->rebelTablo && board->policeScore && HudControl::Static);
    ASSERT_EQ(Rows(false).size(), 5u);
    for (int slot = 0; slot < 6; ++slot) Bot(slot, 1, slot, slot == 5 ? 16 : 1);
    Own(1, 9);
    client->SetRoomProperties({{"TeamAScore", 4}, {"TeamBScore", 1}});
    runtime->Step(0.02);
    Open();

    EXPECT_EQ(board->policeScore->Text(), "4");
    EXPECT_EQ(board->rebelScore->Text(), "1");
    Row own = Text(false, 0);
    EXPECT_EQ(own.name, "Ann");
    EXPECT_EQ(own.kills, "9");
    EXPECT_EQ(own.deaths, "2");
    EXPECT_EQ(Rows(false)[0]->name->color, Scoreboard::kOwnRow);
    // Then the bots by kills: slot 5 (country 16) first, slot 2 last of the five rows.
    const Row first = Text(false, 1), last = Text(false, 4);
    EXPECT_EQ(first.name, "Bot 5");
    EXPECT_EQ(first.kills, "5");
    EXPECT_EQ(first.deaths, "1");
    EXPECT_EQ(Rows(false)[1]->flag->spriteName, "105");
    EXPECT_EQ(Rows(false)[1]->name->color, Scoreboard::kCleared);
    EXPECT_EQ(last.name, "Bot 2");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(FlagShown(false, i)) << i;
    // Nobody on team B: empty rows, hidden flags.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Text(true, i).name, "") << i;
        EXPECT_FALSE(FlagShown(true, i)) << i;
    }
}

TEST_F(ScoreboardTest, AnOwnRowThatMovesDownLeavesNoGreenBehind) {
    Bot(0, 2, 3);
    Bot(1, 2, 4);
    auto* me = Own(2, 9);
    Open();
    ASSERT_EQ(Text(true, 0).name, "Ann");
    EXPECT_EQ(Rows(true)[0]->kill->color, Scoreboard::kOwnRow);

    client->SetLocalPlayerProperties({{"Kills", 1}});
    me->GetComponent<PlayerNetworkInfo>()->killCount = 1;
    runtime->Step(0.02);
    Open();
    EXPECT_EQ(Text(true, 0).name, "Bot 1");
    EXPECT_EQ(Rows(true)[0]->kill->color, Scoreboard::kCleared);
    EXPECT_EQ(Text(true, 2).kills, "1");
    EXPECT_EQ(Rows(true)[2]->kill->color, Scoreboard::kOwnRow);
}

TEST_F(ScoreboardTest, GhostTotalsFollowThePlayersSideAndTheTablesFillFromTheSecondOpening) {
    engine::PlayerPrefs::SetInt("ghostMode", 1);
    board->ghostMode = true;  // as read at start in a ghost room
    runtime->StepFrames(30, 0.02);  // the ghost-mode side choice has run; the test then places the player
    engine::PlayerPrefs::SetInt("GelenUlke", 33);
    auto* spawner = engine::GameObject::Create("Ghosts")->AddComponent<Spawner>();
    board->spawnerScript = spawner;
    spawner->ghostKill = 2;
    spawner->ghostDeath = 5;
    spawner->teamAplayers = {engine::GameObject::Create("G0"), engine::GameObject::Create("G1")};
    spawner->teamAsayisi = 2;
    spawner->olusanNamesA = {"Kit", "Lou"};
    client->SetLocalPlayerProperties({{"Team", 1}});
    struct Case {
        int ghostTeamID;
        const char* a;
        const char* b;
    } cases[] = {{0, "2", "5"}, {1, "5", "2"}};
    for (const Case& c : cases) {
        spawner->ghostTeamID = c.ghostTeamID;
        Open();
        EXPECT_EQ(board->policeScore->Text(), c.a) << c.ghostTeamID;
        EXPECT_EQ(board->rebelScore->Text(), c.b) << c.ghostTeamID;
    }
    // The first opening ran before the ghost lists were copied; the second filled table A.
    EXPECT_EQ(Text(false, 0).name, "Kit");
    EXPECT_EQ(Text(false, 1).kills, "2");
    EXPECT_EQ(Rows(false)[0]->flag->spriteName, "33");
    EXPECT_TRUE(FlagShown(false, 3));
    EXPECT_FALSE(FlagShown(false, 4));
    // Row 2, right after the ghosts, is the player's own: its kills are the ghosts' deaths.
    const Row own = Text(false, 2);
    EXPECT_EQ(own.kills, "5");
    EXPECT_EQ(own.deaths, "2");
    EXPECT_EQ(Rows(false)[2]->name->color, Scoreboard::kOwnGhostRow);
    EXPECT_EQ(Text(true, 0).name, "");  // no ghosts on team B
}

}  // namespace
