// The match controller and chat in an offline room on the engine's fake clock: start-up writes, team choice and
// respawn countdown, buy-window timing, bot records, round-win cash, and calls from other clients that name
// someone else.
#include <gtest/gtest.h>

#include "foundation/NetworkCallbacks.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "hud/HudControl.h"
#include "match/GameSettings.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "match/Scoreboard.h"
#include "ai/CheckpointManager.h"
#include "ai/Networked_Spawner.h"
#include "platform/engine/Assets.h"
#include "platform/engine/audio/Audio.h"
#include "player/FPSMouseLook.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"
#include "player/PlayerWeapons.h"
#include "tests/foundation/World.h"

namespace {

// Puts the controller, chat and bot spawner on one object in an offline room where the local
// player "Ann" is actor 1 and the master. Tests call the controller directly, step the world's
// clock and read the results from the room's and the player's properties or from the components.
// Calls from other clients are imitated by passing a made-up sender from From() to the On...
// handlers. Derived fixtures choose their variations in the constructor, because SetUp already
// reads them.
class RoomControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("match");
        rt::ClientSettings settings;
        // Null unless a derived constructor has set a fake clock.
        settings.clock = netClock;
        client = std::make_unique<rt::Client>(settings);
        rt::NetObjects::Install(*world->rt, *client);
        NetworkCallbacks::SetClient(client.get());
        client->SetNickName("Ann");
        client->SetOfflineMode(true);
        rt::RoomOptions o;
        o.customRoomProperties = {{"GameMode", "TDM"}, {"RoundDuration", 300.0f}, {"RT", 300.0f}, {"MapName", "Ice Town"}};
        client->CreateRoom("solo", o);
        world->Step(0.02);
        engine::SceneManager::CreateScene("Ice Town");
        auto* go = engine::GameObject::Create("_RoomController(Clone)");
        // Kept inactive while the components are added, so that none of them starts before the
        // view has its id and its neighbours exist.
        go->SetActive(false);
        go->AddComponent<rt::NetworkView>()->viewID = 100;
        rc = go->AddComponent<RoomController>();
        chat = go->AddComponent<MultiplayerChat>();
        spawner = go->AddComponent<Networked_Spawner>();
        // The scoreboard brings the automatic team choice; without it the player stays on team 0
        // until a test picks a side.
        if (withScoreboard) go->AddComponent<Scoreboard>();
        go->SetActive(true);
        // Six frames are 0.12 s: enough for the controller's set-up, but short of the 0.4 s after
        // which the automatic join runs, so tests can still change what it will find.
        world->rt->StepFrames(6, 0.02);
    }
    // The callbacks and network objects let go of the client before it is destroyed, since both
    // were handed a pointer or reference to it.
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        client.reset();
        world.reset();
    }
    const rt::Properties& Room() { return client->CurrentRoom()->options.customRoomProperties; }
    const rt::Properties& Me() { return client->LocalPlayer()->customProperties; }
    // Describes a call as the receiver sees it. The nickname and the Team property are what the
    // sender rules compare with the names and teams in the call's arguments.
    rt::NetInfo From(int actor, const std::string& nick, int team) {
        rt::NetInfo info;
        info.sender = actor;
        info.senderPlayer = {actor, nick, "", {{"Team", team}}};
        return info;
    }

    std::unique_ptr<testworld::World> world;
    std::shared_ptr<engine::FakeClock> netClock;  // null: the client's steady clock
    std::unique_ptr<rt::Client> client;
    RoomController* rc = nullptr;
    MultiplayerChat* chat = nullptr;
    Networked_Spawner* spawner = nullptr;
    // Set in a derived constructor; changing it after SetUp has no effect.
    bool withScoreboard = false;
};

// The room controller with a switched-off HUD hub registered as the live one, network time on a fake clock.
class HudHookTest : public RoomControllerTest {
protected:
    HudHookTest() { netClock = std::make_shared<engine::FakeClock>(); }
    // Steps frames and network time together.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole step, so 6.5 s gives 325 steps even if the
        // division lands just below 325.
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
            // Network time moves first, so the frame that follows already sees the new time.
            netClock->Advance(0.02);
            world->Step(0.02);
        }
    }
    void SetUp() override {
        RoomControllerTest::SetUp();
        auto* root = engine::GameObject::Create("UI Root");
        hud = root->AddComponent<HudControl>();
        hud->SetEnabled(false);
        hud->spawnButtonInGame = engine::GameObject::Create("SpawnButton");
        hud->lostConnectionGO = engine::GameObject::Create("LostConnection");
        // Both start hidden, so finding one active later shows that the controller switched it on.
        hud->spawnButtonInGame->SetActive(false);
        hud->lostConnectionGO->SetActive(false);
        HudControl::Static = hud;
    }
    void TearDown() override {
        // The static pointer outlives the world, so it is cleared before the base class destroys
        // the hub it points to.
        HudControl::Static = nullptr;
        RoomControllerTest::TearDown();
    }
    HudControl* hud = nullptr;
};

// The build data lists a small networked avatar template first.
class SpawnTest : public RoomControllerTest {
protected:
    // Runs after the base set-up, so the controller has started without build data; the avatar
    // template is looked up only when a spawn needs it.
    void SetUp() override {
        RoomControllerTest::SetUp();
        testworld::WriteFile(world->content / "templates/Avatar.json",
                             R"({"name": "Avatar", "components": [{"type": "NetworkView"}, {"type": "PlayerNetwork"}]})");
        build = std::make_unique<GameDataBuild>();
        // Loaded from the JSON written just above, which therefore has to exist first. The fixture
        // owns the build data and the manager gets a bare pointer; TearDown destroys the world
        // before the fixture's members go.
        build->resourcePrefabs = {engine::Assets::LoadTemplate("Avatar")};
        engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = build.get();
        point = engine::GameObject::Create("A0")->GetTransform();
        point->SetPosition({3, 0, 4});
        // Only A0 is moved away from the origin, so a position equal to its own shows that a spawn
        // really used that point.
        rc->teamASpawnPoints = {point, engine::GameObject::Create("A1")->GetTransform()};
    }
    void TearDown() override {
        GameDataManager::Instance = nullptr;
        RoomControllerTest::TearDown();
    }
    std::unique_ptr<GameDataBuild> build;
    engine::Transform* point = nullptr;
};

// Sets no quick-play preference: an unset one counts as on, so the automatic join runs.
class AutoJoinTest : public RoomControllerTest {
protected:
    AutoJoinTest() { withScoreboard = true; }
};

}  // namespace

namespace {

TEST_F(RoomControllerTest, StartUpEntersTheLocalPlayerUnspawnedAndStartsTheRound) {
    ASSERT_TRUE(rc->doneSetup);
    EXPECT_EQ(GameSettings::rc.get(), rc);
    EXPECT_EQ(GameSettings::currentGameMode, std::optional<std::string>("TDM"));
    EXPECT_EQ(rc->View()->ViewID(), 100);
    EXPECT_EQ(Me().at("Team"), rt::Value(0));
    // Health -1 marks a player who has not spawned, as opposed to one with 0 left.
    EXPECT_EQ(Me().at("PlayerHP"), rt::Value(-1));
    EXPECT_EQ(Me().at("Kills"), rt::Value(0));
    // The room was created with RT 300; start-up replaces it with 270, while roundDuration below
    // stays 300.
    EXPECT_EQ(Room().at("RT"), rt::Value(270));
    EXPECT_EQ(Room().at("GameStatus"), rt::Value(0));
    EXPECT_EQ(Room().at("AIspawn"), rt::Value(0));
    EXPECT_TRUE(Room().at("ReferenceTime").IsFloat());
    // The room has no KillLimit key, which reads as -1.
    EXPECT_EQ(rc->currentKillLimit, -1);
    EXPECT_EQ(rc->roundDuration, 300);
    EXPECT_EQ(rc->GetCash(), 0);
}

TEST_F(RoomControllerTest, TeamChoicePostsTheJoinLineAndOpensTheSpawnScreenLater) {
    // With true the first argument is the chosen team. After a death the flag is false and the
    // argument is the killer's id, negated.
    rc->PrepareRespawn(2, true);
    EXPECT_EQ(Me().at("Team"), rt::Value(2));
    EXPECT_EQ(Me().at("PlayerArmor"), rt::Value(-1));
    ASSERT_FALSE(rc->actionReports.empty());
    EXPECT_EQ(rc->actionReports.back().rightText, "Ann joined");
    EXPECT_EQ(rc->actionReports.back().middleText, -1);
    // The countdown shows 2 at once, 1 after 1.5 s and -1 after 2.1 s, where -1 means that none is
    // running.
    EXPECT_EQ(rc->currentRespawnTime, 2);
    world->Run(1.5, 0.02);
    EXPECT_EQ(rc->currentRespawnTime, 1);
    world->Run(0.6, 0.02);
    EXPECT_EQ(rc->currentRespawnTime, -1);  // waitBeforeRespawn - 1 s after the choice

    // A wait of 1 leaves 1 - 1 = 0 s to count, so the countdown is over before the call returns.
    rc->waitBeforeRespawn = 1;
    rc->PrepareRespawn(1, true);
    EXPECT_EQ(rc->currentRespawnTime, -1);  // at once
}

TEST_F(RoomControllerTest, BuyWindowOpensWhileSpectatingAndFor29SecondsAfterASpawn) {
    // Nobody has spawned yet, so the player counts as a spectator and may open the menu at any
    // time; a second call closes it again.
    rc->OpenBuyMenu();
    EXPECT_TRUE(rc->showBuyMenu);
    rc->OpenBuyMenu();
    EXPECT_FALSE(rc->showBuyMenu);
    auto* a = engine::GameObject::Create("A0");
    auto* b = engine::GameObject::Create("A1");
    rc->teamASpawnPoints = {a->GetTransform(), b->GetTransform()};
    // With an avatar object already in place SpawnPlayer reuses it, so this test needs no
    // template.
    rc->playerObject = engine::GameObject::Create("Avatar");
    rc->SpawnPlayer(1);
    EXPECT_EQ(Me().at("Team"), rt::Value(1));
    EXPECT_EQ(rc->timeToPurchase, 29);
    // 28.5 s of the 29 have passed, so the menu still opens; the further 1.0 s below makes 29.5
    // and ends the window.
    world->Run(28.5, 0.1);
    rc->OpenBuyMenu();
    EXPECT_TRUE(rc->showBuyMenu);
    // Closed by hand because OpenBuyMenu toggles: left open, the last call would merely close it,
    // and the check after it would hold even with the window still running.
    rc->showBuyMenu = false;
    world->Run(1.0, 0.1);
    EXPECT_EQ(rc->timeToPurchase, 0);
    rc->OpenBuyMenu();
    EXPECT_FALSE(rc->showBuyMenu);

    rc->SpawnPlayer(0);
    EXPECT_EQ(Me().at("Team"), rt::Value(0));
}

TEST_F(RoomControllerTest, BotRecordsUseTheSlotSuffixAndReachTheBotsIdentity) {
    auto* bot = engine::GameObject::Create("Bot6");
    bot->SetTag("Player");
    auto* info = bot->AddComponent<PlayerNetworkInfo>();
    info->playerID = 500006;
    info->teamID = 2;
    // The controller reaches a bot's component through the lists built here from the objects
    // tagged "Player", so the refresh has to come before the records are written.
    rc->RefreshPlayerList_AI();
    ASSERT_EQ(rc->teamBPlayersAll.size(), 1u);

    rc->AddBotsInfoToRoom(500006, "Vex", 4, 2, 7, 1);
    for (const char* key : {"AIName6", "AICountry6", "AIWeapon6", "AIKillCount6", "AIDeathCount6", "CharType6"})
        EXPECT_TRUE(Room().count(key)) << key;
    EXPECT_EQ(rc->GetAIName(500006), std::optional<std::string>("Vex"));
    EXPECT_EQ(rc->GetAIWeaponIndex(500006), 7);
    EXPECT_EQ(rc->GetAIKillCount(500005), 0);  // missing key
    EXPECT_EQ(rc->GetAIName(500005), std::nullopt);
    EXPECT_EQ(rc->actionReports.back().rightText, "Vex joined");

    rc->AddAIKill(500006, 2);
    // The room property serves every client and the component serves the local displays; one call
    // has to bring both to 3.
    EXPECT_EQ(Room().at("AIKillCount6"), rt::Value(3));
    EXPECT_EQ(info->killCount, 3);
    rc->AddAIDeath(500006, 1);
    // A death also puts the bot's streak back to 0.
    EXPECT_EQ(Room().at("AIStrikeCount6"), rt::Value(0));
    EXPECT_EQ(info->deathCount, 1);

    rc->AddTeamScoreAI(2);
    rc->AddTeamScoreAI(2);
    // Team 5 is neither side: B stays at 2 from the two calls before, and A at 0.
    rc->AddTeamScoreAI(5);
    EXPECT_EQ(Room().at("TeamBScore"), rt::Value(2));
    EXPECT_EQ(Room().at("TeamAScore"), rt::Value(0));
    EXPECT_TRUE(rc->IsRespanwable());
    // Uses up the permission to respawn, so the same question is answered with no straight
    // afterwards.
    rc->AIRespawn();
    EXPECT_FALSE(rc->IsRespanwable());
}

TEST_F(RoomControllerTest, RoundWinnerGetsFiveHundredAfterTheEndScreenBegins) {
    // Status 3 names a single player as the winner, here the local one.
    rc->ResetGameStatus(3, client->LocalActorNumber());
    EXPECT_EQ(rc->currentGameStatus, 3);
    EXPECT_EQ(rc->winningPlayer, client->LocalActorNumber());
    // The reward comes with a delay: nothing after 0.3 s, the full 500 by 0.4 s.
    world->Run(0.3, 0.02);
    EXPECT_EQ(rc->GetCash(), 0);
    world->Run(0.1, 0.02);
    EXPECT_EQ(rc->GetCash(), 500);
    EXPECT_EQ(rc->scoreToAddTmp, "500");
}

TEST_F(RoomControllerTest, CallsFromOthersThatNameSomeoneElseAreRefused) {
    const std::size_t lines = rc->actionReports.size();
    rc->OnPostActivityRemote("Bob", 3, "Ann", 1, 2, 1, From(2, "Mal", 1));         // a kill credited to Bob
    rc->OnPostActivityRemote_Nation(1, 3, 2, 1, 2, From(2, "Mal", 1));             // killer is not the sender
    EXPECT_EQ(rc->actionReports.size(), lines);
    // The same call under the sender's own name is taken, so the first refusal was due to the name
    // and not to the other arguments.
    rc->OnPostActivityRemote("Mal", 3, "Ann", 1, 2, 1, From(2, "Mal", 1));
    EXPECT_EQ(rc->actionReports.size(), lines + 1);

    // Stands in for player 3, a third party whose counts actor 2 has no right to change.
    auto* bot = engine::GameObject::Create("Bot");
    bot->SetTag("Player");
    auto* info = bot->AddComponent<PlayerNetworkInfo>();
    info->playerID = 3;
    rc->RefreshPlayerList_AI();
    rc->OnAddAIKillToPlayerInfo(3, 40, From(2, "Mal", 1));     // only the master credits kills
    rc->OnUpdateStrikeToPlayerInfo(3, 9, From(2, "Mal", 1));   // nor a streak of someone else
    EXPECT_EQ(info->killCount, 0);
    EXPECT_EQ(info->strike, 0);
    rc->OnUpdateStrikeToPlayerInfo(2, 4, From(2, "Mal", 1));   // its own streak is fine (no such entry here)
    rc->OnUpdateStrikeToPlayerInfo(3, 2, From(1, "Ann", 0));   // the local client
    EXPECT_EQ(info->strike, 2);

    // A marker value: had the message been taken as the master's, the timeout would have been set
    // again.
    rc->masterAFKtimeout = -2;
    rc->OnSendMasterState(From(2, "Mal", 1));
    EXPECT_EQ(rc->masterAFKtimeout, -2);

    chat->OnSendChatRemote("Ann", "forged", 1, false, From(2, "Mal", 1));
    // The name is right this time, but the line is for team 2 and the sender stands on team 1.
    chat->OnSendChatRemote("Mal", "team 2 line", 2, false, From(2, "Mal", 1));
    EXPECT_TRUE(chat->messages.empty());
    // Accepted with both name and team matching; the markup is taken out before the text is
    // stored.
    chat->OnSendChatRemote("Mal", "hello <b>all</b>", 1, false, From(2, "Mal", 1));
    ASSERT_EQ(chat->messages.size(), 1u);
    EXPECT_EQ(chat->messages[0].text, "hello all");
}

TEST_F(RoomControllerTest, TeamChatStaysInTheTeamAndSpacesAreNotSent) {
    // The player's property and the controller's own field are set alike, so that sending and
    // showing a line agree on the team.
    client->SetLocalPlayerProperties({{"Team", 1}});
    world->Step(0.02);
    rc->ourTeam = 1;
    chat->TeamChat();
    chat->SendChat_Hud("   ");
    EXPECT_TRUE(chat->messages.empty());
    chat->SendChat_Hud("rush B");
    ASSERT_EQ(chat->messages.size(), 1u);
    EXPECT_EQ(chat->messages[0].isTeamChat, "[T]");
    EXPECT_EQ(chat->messages[0].senderName, "Ann");
    // A team line for side 2 is not shown to a player on side 1, so the list stays at one message.
    chat->SendChat("Ann", "other side", 2, true);
    EXPECT_EQ(chat->messages.size(), 1u);
}

}  // namespace

namespace {

TEST_F(AutoJoinTest, QuickPlayJoinsASideAndTheMasterAsksForBots) {
    // One second takes the clock well past the 0.4 s at which the join routine runs.
    world->Run(1.0, 0.02);
    const int team = static_cast<int>(Me().at("Team").AsNumber());
    // With both sides empty it is a tie and either team is right, so the later checks compare with
    // the team actually drawn.
    EXPECT_TRUE(team == 1 || team == 2);
    EXPECT_EQ(GameSettings::ourTeam, team);
    EXPECT_EQ(rc->actionReports.back().rightText, "Ann joined");
    ASSERT_TRUE(spawner->requestedTeam.has_value());
    EXPECT_EQ(*spawner->requestedTeam, team);
}

TEST_F(AutoJoinTest, SmallerSideIsJoined) {
    auto* bot = engine::GameObject::Create("Bot");
    bot->SetTag("Player");
    bot->AddComponent<PlayerNetworkInfo>()->teamID = 1;
    // The bot has to be in the lists before the join routine counts the sides; it then finds 1
    // against 0 and picks team 2.
    rc->RefreshPlayerList_AI();
    world->Run(1.0, 0.02);
    EXPECT_EQ(Me().at("Team"), rt::Value(2));
    EXPECT_EQ(Scoreboard::FindSpriteID(16), 105);
    EXPECT_EQ(Scoreboard::FindSpriteID(1), 99);
}

class NoQuickPlayTest : public RoomControllerTest {
protected:
    // The scoreboard is there as in the joining tests, so only the preference can keep the player
    // out.
    NoQuickPlayTest() { withScoreboard = true; }
};

TEST_F(NoQuickPlayTest, WithQuickPlayOffNobodyIsJoined) {
    // The preference is read when the routine runs, 0.4 s after start.
    engine::PlayerPrefs::SetInt("QuickPlayMode", 0);
    world->Run(1.0, 0.02);
    EXPECT_EQ(Me().at("Team"), rt::Value(0));
    EXPECT_FALSE(spawner->requestedTeam.has_value());
}

}  // namespace

namespace {

TEST_F(HudHookTest, RespawnCountdownOpensTheSpawnScreenWhenItRunsOut) {
    rc->PrepareRespawn(1, true);
    // The countdown follows frame time, so the network clock may stand still here; 1.5 s is short
    // of its 2 s and 2.1 s is past them.
    world->Run(1.5, 0.02);
    EXPECT_FALSE(hud->spawnButtonInGame->ActiveSelf());
    world->Run(0.6, 0.02);
    EXPECT_TRUE(hud->spawnButtonInGame->ActiveSelf());
    EXPECT_TRUE(hud->zorunluSpawnAktif);
}

TEST_F(HudHookTest, EndScreenHandsOverToTheResultScreenOnceNearItsEnd) {
    rc->ResetGameStatus(1, std::nullopt);
    // The end screen is followed on both clocks. The hand-over falls between 6.5 s and 6.95 s
    // after the status change.
    Run(6.5);
    EXPECT_FALSE(hud->scoreboardGecildi);
    Run(0.45);
    EXPECT_TRUE(hud->scoreboardGecildi);
}

TEST_F(HudHookTest, LosingTheRoomShowsTheLostConnectionUnlessTheUserLeft) {
    for (bool byUser : {false, true}) {
        // Hidden again for each pass, since the first one, where the user did not leave, shows it.
        hud->lostConnectionGO->SetActive(false);
        hud->leftByUser = byUser;
        rc->OnLeftRoom();
        EXPECT_EQ(hud->lostConnectionGO->ActiveSelf(), !byUser) << byUser;
        // Losing the room starts the return to the menu; it is stopped so that it cannot run on
        // into the next pass.
        rc->StopCoroutine("ReturnToMenu");
    }
}

}  // namespace

namespace {

TEST_F(SpawnTest, FirstSpawnCreatesTheAvatarFromTheBuildTemplateAndLaterOnesRespawnIt) {
    rc->SpawnPlayer(1);
    ASSERT_TRUE(rc->playerObject);
    engine::GameObject* avatar = rc->playerObject.get();
    EXPECT_EQ(avatar->GetTransform()->Position(), point->Position());
    ASSERT_EQ(rc->ourPlayer.get(), avatar->GetComponent<PlayerNetwork>());
    EXPECT_TRUE(rc->ourPlayer->IsMine());

    world->Run(0.1, 0.02);
    // Killed and moved away by hand, so the second spawn has both a state and a position to
    // restore.
    rc->ourPlayer->playerKilled = true;
    avatar->GetTransform()->SetPosition({9, 9, 9});
    rc->SpawnPlayer(1);
    EXPECT_EQ(rc->playerObject.get(), avatar);  // no second avatar
    EXPECT_EQ(avatar->GetTransform()->Position(), point->Position());
    EXPECT_TRUE(avatar->ActiveSelf());
    // No frame is stepped since SpawnPlayer, so in the offline room the call has to arrive within
    // it.
    EXPECT_FALSE(rc->ourPlayer->playerKilled);  // the respawn went out and came back
}

TEST_F(SpawnTest, EndScreenHidesTheWeaponRackAndTheNextSpawnShowsIt) {
    rc->SpawnPlayer(1);
    ASSERT_TRUE(rc->ourPlayer);
    auto* rack = engine::GameObject::Create("Weapons");
    rack->GetTransform()->SetParent(rc->playerObject->GetTransform(), false);
    // Off while the component is added, so that it starts only once it hangs under the avatar and
    // the player refers to it.
    rack->SetActive(false);
    rc->ourPlayer->playerWeapons = rack->AddComponent<PlayerWeapons>();
    rack->SetActive(true);
    world->Run(0.1, 0.02);

    rc->ResetGameStatus(1, std::nullopt);
    world->Run(0.1, 0.02);
    EXPECT_FALSE(rack->ActiveSelf());
    rc->SpawnPlayer(1);
    EXPECT_TRUE(rack->ActiveSelf());
}

// With no point to spawn on, the player keeps the overview camera (and is told why in the log), first spawn or later.
TEST_F(SpawnTest, ASpawnWithNoPointKeepsTheOverviewCameraShowing) {
    struct Case {
        const char* what;
        bool spawnedBefore;
        bool single;  // single-player, checkpoints with none saved
        int team;
    };
    const Case cases[] = {{"no points", false, false, 2}, {"no points, respawn", true, false, 1},
                          {"no checkpoint", false, true, 1}, {"no checkpoint, respawn", true, true, 1}};
    const auto points = rc->teamASpawnPoints;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Removes what the previous case left, so that each begins as a first spawn unless it asks
        // for an earlier one.
        if (rc->playerObject) engine::DestroyImmediate(rc->playerObject.get());
        rc->playerObject = nullptr;
        rc->singleMode = false;
        rc->welcomeCamera = engine::GameObject::Create("WelcomeCamera");
        if (k.spawnedBefore) {
            // Done while the points are still there: this spawn succeeds and turns the overview
            // camera off, so finding it on later is the work of the failed spawn.
            rc->SpawnPlayer(1);
            ASSERT_TRUE(rc->playerObject);
            EXPECT_FALSE(rc->welcomeCamera->ActiveSelf());
        }
        engine::GameObject* checkpoints = nullptr;
        if (!k.single) rc->teamASpawnPoints.clear();
        if (k.single) {
            rc->singleMode = true;
            checkpoints = engine::GameObject::Create("Checkpoints");
            // In single mode the point comes from the checkpoints, so the team's points can stay;
            // a manager with nothing saved offers none.
            checkpoints->AddComponent<CheckpointManager>();
        }
        // Begins after the successful spawn, so the single message counted belongs to the failing
        // one.
        engine::LogCapture logs;
        rc->SpawnPlayer(k.team);
        EXPECT_TRUE(rc->welcomeCamera->ActiveSelf());
        EXPECT_EQ(logs.Count("no spawn point"), 1);
        if (rc->playerObject) EXPECT_FALSE(rc->playerObject->ActiveSelf());
        if (checkpoints) engine::DestroyImmediate(checkpoints);
        // Cleared by hand because the static pointer would otherwise carry over into the next
        // case.
        CheckpointManager::Instance = nullptr;
        rc->teamASpawnPoints = points;
        engine::DestroyImmediate(rc->welcomeCamera.get());
    }
    rc->singleMode = false;
}

TEST_F(SpawnTest, WithoutAnAvatarTemplateNoAvatarIsMade) {
    engine::LogCapture logs;
    // The spawn points remain, so the missing template is the only thing that can stop the spawn.
    build->resourcePrefabs.clear();
    rc->SpawnPlayer(1);
    EXPECT_FALSE(rc->playerObject);
    EXPECT_EQ(logs.Count("no avatar template"), 1);
}

TEST_F(SpawnTest, DeadPlayersOverviewCameraFollowsTheKillerOrElseTheAvatar) {
    rc->welcomeCamera = engine::GameObject::Create("WelcomeCamera");
    auto* look = rc->welcomeCamera->AddComponent<FPSMouseLook>();
    look->axes = FPSMouseLook::RotationAxes::MouseOrbit;
    rc->SpawnPlayer(1);
    ASSERT_TRUE(rc->playerObject);
    // When no killer is found the camera takes the object with the audio source under the avatar,
    // not the avatar's root.
    auto* voice = engine::GameObject::Create("Voice");
    voice->GetTransform()->SetParent(rc->playerObject->GetTransform(), false);
    voice->AddComponent<engine::AudioSource>();
    auto* bot = engine::GameObject::Create("Bot");
    bot->AddComponent<PlayerNetworkInfo>()->playerID = 500001;
    // Listed directly instead of through a refresh, which would look for the "Player" tag this bot
    // lacks.
    rc->playersAI = {bot};

    // The killer's id comes negated: -500001 leads to the bot with playerID 500001, while -7 below
    // matches nobody.
    rc->PrepareRespawn(-500001, false);
    EXPECT_TRUE(rc->welcomeCamera->ActiveSelf());
    EXPECT_EQ(look->target.get(), bot->GetTransform());
    rc->PrepareRespawn(-7, false);  // the killer is gone
    EXPECT_EQ(look->target.get(), voice->GetTransform());
    rc->SpawnPlayer(0);  // spectating follows nothing
    EXPECT_FALSE(look->target);
}

}  // namespace

namespace {

// Operations kept for the monster mode and the lists, which nothing in a match calls today.
TEST_F(RoomControllerTest, WaveOperationsMakeThreeRoomMonstersAtTeamAsFirstPoint) {
    rc->SetCurrentWave(3);
    EXPECT_EQ(rc->CurrentWave(), -1);
    testworld::WriteFile(world->content / "templates/Skeleton.json",
                         R"({"name": "Skeleton", "components": [{"type": "NetworkView"}]})");
    auto count = [] {
        // Created objects carry the "(Clone)" suffix, so counting by that name leaves the template
        // itself out.
        int n = 0;
        for (auto* v : engine::FindObjectsOfType<rt::NetworkView>())
            if (v->GetGameObject()->Name() == "Skeleton(Clone)") ++n;
        return n;
    };
    {
        engine::LogCapture logs;
        // The fixture sets no team A points, so each of the three monsters fails with its own log
        // line and none is left half made.
        rc->UpdateGameLogicMob();
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(logs.Count("no spawn point for a monster"), 3);
    }
    auto* point = engine::GameObject::Create("A0")->GetTransform();
    point->SetPosition({5, 0, -2});
    rc->teamASpawnPoints = {point, engine::GameObject::Create("A1")->GetTransform()};
    rc->SetNewWave(99);  // past the table: its last wave
    world->Step(0.02);
    EXPECT_EQ(count(), 3);
    for (auto* v : engine::FindObjectsOfType<rt::NetworkView>())
        if (v->GetGameObject()->Name() == "Skeleton(Clone)") {
            EXPECT_EQ(v->GetGameObject()->GetTransform()->Position(), point->Position());
            // Monsters belong to the room and not to the client that created them.
            EXPECT_TRUE(v->IsRoomObject());
        }
}

TEST_F(RoomControllerTest, PlayerListsPingAndBotNames) {
    // The list of avatars and bots is rebuilt from the objects tagged "Player" on every refresh.
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    a->SetTag("Player");
    b->SetTag("Player");
    rc->RefreshPlayerList_AI();
    EXPECT_EQ(rc->playersAI.size(), 2u);
    // Returns the controller's own list and not a copy, so the next refresh or call changes what
    // the caller holds.
    EXPECT_EQ(&rc->AddPlayersToList({b}), &rc->newPlayerList);
    ASSERT_EQ(rc->newPlayerList.size(), 1u);
    EXPECT_EQ(rc->newPlayerList[0].get(), b);

    rt::PlayerInfo three{1, "Ann", "", {{"Kills", 3}}}, five{2, "Bob", "", {{"Kills", 5}}}, none{3, "Cid", "", {}};
    // The result is the second player's kills minus the first's: 5 - 3 = 2 puts the higher count
    // in front, and a missing count is 0, so 3 - 0 = 3.
    EXPECT_EQ(RoomController::SortPlayers(three, five), 2);
    EXPECT_EQ(RoomController::SortPlayers(five, three), -2);
    EXPECT_EQ(RoomController::SortPlayers(none, three), 3);

    // A value that the refresh has to replace with the client's measured ping.
    client->SetLocalPlayerProperties({{"Ping", 999}});
    rc->RefreshPing();
    world->Step(0.02);
    EXPECT_EQ(PropertyInt(Me(), "Ping", -1), client->GetPing());

    struct Name {
        const char* what;
        std::optional<rt::Value> stored;
        std::optional<std::string> read;
    } names[] = {{"missing", std::nullopt, std::nullopt},
                 {"a name", rt::Value(std::string("Zed")), std::string("Zed")},
                 {"not text", rt::Value(7), std::string("Unknown")}};
    // The missing case has to run first: a stored AIName5 stays in the room, so the later cases
    // overwrite it but never remove it.
    for (const Name& n : names) {
        SCOPED_TRACE(n.what);
        if (n.stored) client->SetRoomProperties({{"AIName5", *n.stored}});
        world->Step(0.02);
        EXPECT_EQ(rc->GetAIName(500005), n.read);
    }
}

}  // namespace
