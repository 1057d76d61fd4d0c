// The menu against a real room server: the refresh and its rows, joining a row, the join-or-create routine with
// random names, the hand-off that only loads playable maps, the failure reactions and the regions.
#include <limits>
#include <regex>
#include <set>

#include "tests/menu/MenuRoomsFixture.h"

namespace {

using menutest::MenuRooms;

rt::Properties MatchProps(const std::string& map, const std::string& mode, float round, int killLimit = -1) {
    rt::Properties p{{"MapName", map}, {"GameMode", mode}, {"RoundDuration", round}, {"RT", round}};
    if (killLimit > 0) p["KillLimit"] = killLimit;
    return p;
}

TEST_F(MenuRooms, RefreshShowsOtherClientsRoomsAsEscapedRowsAndJoiningARowHandsOffToTheMatch) {
    StrangerRoom("[ff0000]Red room", MatchProps("Arena", "FFA", 180, 50), 6);
    menu->RefreshRoom();
    ASSERT_TRUE(Pump([&] { return !menu->rooms.empty(); }));
    ASSERT_EQ(menu->rooms.size(), 1u);
    auto label = [&](const char* n) {
        return menu->rooms[0]->GetTransform()->Find(n)->GetGameObject()->GetComponent<ui::UILabel>();
    };
    // The name is shown as it stands, not as colour markup; one player shows 7 of 10 whatever the room's size.
    EXPECT_EQ(label("RoomNameText")->PlainText(), "[ff0000]Red room");
    EXPECT_EQ(label("GameModeText")->Text(), "FFA");
    EXPECT_EQ(label("PlayersText")->Text(), "7/10");
    EXPECT_EQ(label("Map")->Text(), "Arena");
    EXPECT_EQ(Text(menu->serverName), "eu");  // after a refresh the region code alone
    EXPECT_EQ(menu->selectedRoom, -1);

    // Choosing the row: the poller takes it and enables the join button on its next pass.
    menu->rooms[0]->GetComponent<ui::UIToggle>()->Set(true);
    Run(0.3);
    EXPECT_EQ(menu->selectedRoom, 0);
    EXPECT_TRUE(menu->joinButton->IsEnabled());
    menu->Join();
    ASSERT_TRUE(Pump([&] { return RoomController::Static.get() != nullptr; }));
    EXPECT_EQ(client->CurrentRoom()->name, "[ff0000]Red room");
    EXPECT_EQ(client->PlayerList().size(), 2u);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Arena");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QuickPlayMode", 0), 1);
    ASSERT_TRUE(Pump([&] { return client->IsMessageQueueRunning(); }));
}

TEST_F(MenuRooms, JoiningAListedRoomReadsItsValuesThroughDefaults) {
    // A raw client's room with mistyped values: the join still names the room; the values the menu passes
    // fall back (round length from the menu's table, no kill limit).
    StrangerRoom("Odd", {{"MapName", "Arena"}, {"GameMode", 7}, {"RoundDuration", "long"}, {"KillLimit", 1e300}});
    menu->RefreshRoom();
    ASSERT_TRUE(Pump([&] { return !menu->availableRooms.empty() && !menu->refreshingRooms; }));
    ListedRoom r = ReadListedRoom(menu->availableRooms[0], 210);
    EXPECT_EQ(r.name, "Odd");
    EXPECT_EQ(r.gameMode, "");
    EXPECT_EQ(r.roundDuration, 210.0f);
    EXPECT_EQ(r.rt, 0.0f);
    EXPECT_EQ(r.killLimit, std::numeric_limits<int>::max());
    // A stale choice beyond the list joins nothing.
    menu->selectedRoom = 3;
    menu->Join();
    Run(3);
    EXPECT_FALSE(client->InRoom());
}

// Rooms naming something the menu must not load: the menu scene itself, a scene not in the build, a map without
// spawn points, a name that is not a string. The joiner leaves, its queue runs again and the game-select screen
// tells it to try again.
TEST_F(MenuRooms, RoomsNamingNoPlayableMapAreLeftCleanly) {
    struct Case {
        const char* room;
        rt::Value map;
    } cases[] = {{"menu", "Menu"}, {"unknown", "Nowhere"}, {"bare", "Bare"}, {"typed", 42}};
    for (const Case& c : cases) {
        StrangerRoom(c.room, {{"MapName", c.map}, {"GameMode", "TDM"}});
        MatchRoomSetup setup;
        setup.roomName = c.room;
        setup.mapName = "Arena";
        ASSERT_TRUE(menu->JoinOrCreateMatch(setup)) << c.room;
        ASSERT_TRUE(Pump([&] { return Text(menu->gameSelectInfo) == ConnectMenu::kTryAgain; })) << c.room;
        ASSERT_TRUE(Pump([&] { return !client->InRoom() && client->IsConnectedAndReady(); })) << c.room;
        EXPECT_TRUE(client->IsMessageQueueRunning()) << c.room;
        EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Menu") << c.room;
        EXPECT_FALSE(RoomController::Static) << c.room;
        ASSERT_TRUE(engine::FindObjectOfType<ConnectMenu>()) << c.room;
        stranger.reset();
        menu->gameSelectInfo->SetText("");
    }
}

TEST_F(MenuRooms, ADrawnRoomNameIsCreatedNeverJoinedAndDrawnAgainWhileTaken) {
    StrangerRoom("Room 1", MatchProps("Arena", "TDM", 210));
    std::vector<std::string> draws{"Room 1", "Room 2"};
    size_t next = 0;
    menu->StartCoroutine(menu->JoinCreateRoom("", "Arena", 10, "TDM", 210, -1,
                                              [&] { return draws[std::min(next++, draws.size() - 1)]; }));
    ASSERT_TRUE(Pump([&] { return RoomController::Static.get() != nullptr; }));
    EXPECT_EQ(client->CurrentRoom()->name, "Room 2");
    EXPECT_EQ(client->PlayerList().size(), 1u);  // its own room, not the stranger's
    EXPECT_EQ(next, 2u);
}

TEST_F(MenuRooms, ARoomNameTakenOnEveryDrawEndsInTheCreationFailedReaction) {
    StrangerRoom("Room 1", MatchProps("Arena", "TDM", 210));
    int draws = 0;
    menu->StartCoroutine(menu->JoinCreateRoom("", "Arena", 10, "TDM", 210, -1, [&] {
        ++draws;
        return std::string("Room 1");
    }));
    ASSERT_TRUE(Pump([&] { return Text(menu->createDurumText) == ConnectMenu::kTryAgain; }));
    EXPECT_EQ(draws, 1 + ConnectMenu::kRoomNameRedraws);
    EXPECT_EQ(Text(menu->gameSelectInfo), ConnectMenu::kTryAgain);
    EXPECT_TRUE(menu->loobyButtonsGO->ActiveSelf());
    EXPECT_FALSE(menu->loadingBarGO->ActiveSelf());
    Run(1);
    EXPECT_FALSE(client->InRoom());
}

TEST_F(MenuRooms, EmptyNameCreatesAFreshRoomWithTheMatchPropertiesAndATypedNameJoinsOrCreates) {
    MatchRoomSetup ffa;
    ffa.mapName = "Arena";
    ffa.gameMode = "FFA";
    ffa.killLimit = 50;
    ASSERT_TRUE(menu->JoinOrCreateMatch(ffa));
    EXPECT_FALSE(menu->JoinOrCreateMatch(ffa));  // one join at a time
    EXPECT_EQ(Text(menu->createDurumText), "Creating a Room...");
    Run(1.5);
    EXPECT_FALSE(client->InRoom());  // it settles 2 s on the connection first
    ASSERT_TRUE(Pump([&] { return RoomController::Static.get() != nullptr; }));
    const rt::Room* room = client->CurrentRoom();
    EXPECT_TRUE(std::regex_match(room->name, std::regex("Room [0-9]{1,5}"))) << room->name;
    EXPECT_EQ(room->options.customRoomPropertiesForLobby.size(), 5u);
    EXPECT_EQ(room->options.customRoomProperties.at("KillLimit").AsInt(), 50);
    EXPECT_EQ(client->NickName(), "Menuplayer");  // the profile's name, given before the join

    // The stranger names the same room and joins it.
    stranger = MakeClient("Stranger");
    ASSERT_TRUE(stranger->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return stranger->IsConnectedAndReady(); }));
    ASSERT_TRUE(stranger->JoinOrCreateRoom(room->name, {}));
    ASSERT_TRUE(Pump([&] { return stranger->InRoom() && client->PlayerList().size() == 2u; }));
}

TEST_F(MenuRooms, FailureReportsPutTheGameSelectScreenBack) {
    // A full room: the join fails.
    StrangerRoom("Full", MatchProps("Arena", "TDM", 210), 1);
    MatchRoomSetup setup;
    setup.roomName = "Full";
    setup.mapName = "Arena";
    menu->gameSelectEkrani->SetActive(false);
    ASSERT_TRUE(menu->JoinOrCreateMatch(setup));
    ASSERT_TRUE(Pump([&] { return Text(menu->gameSelectInfo) == ConnectMenu::kTryAgain; }));
    EXPECT_EQ(Text(menu->createDurumText), ConnectMenu::kTryAgain);
    EXPECT_TRUE(menu->gameSelectEkrani->ActiveSelf());
    EXPECT_TRUE(menu->JoinOrCreateMatch(setup));  // another try may start
    ASSERT_TRUE(Pump([&] { return Text(menu->gameSelectInfo) == ConnectMenu::kTryAgain; }));

    // The server goes: the next connect fails.
    menu->StopAllCoroutines();
    client->Disconnect();
    ASSERT_TRUE(Pump([&] { return client->State() == rt::ClientState::Disconnected; }));
    stranger.reset();
    server->Stop();
    client->Settings().connectTimeoutSeconds = 1;
    menu->RefreshRoom();
    ASSERT_TRUE(Pump([&] { return Text(menu->createDurumText) == "Connection problem, pelase try again..."; }, 20));
    EXPECT_EQ(Text(menu->gameSelectInfo), ConnectMenu::kTryAgain);
    EXPECT_FALSE(menu->refreshingRooms && menu->RunningCoroutineCount() > 0);
}

// A connect that fails while the player is on the entry screen (the friends panel connects at menu start)
// sets the texts but brings no game-select screen over the entry screen.
TEST_F(MenuRooms, AFailedConnectOnTheEntryScreenLeavesThatScreenAlone) {
    menu->girisEkrani = Shown("Entry");
    menu->gameSelectEkrani->SetActive(false);
    server->Stop();
    client->Settings().connectTimeoutSeconds = 1;
    ASSERT_TRUE(client->ConnectUsingSettings("1.45"));
    ASSERT_TRUE(Pump([&] { return Text(menu->createDurumText) == "Connection problem, pelase try again..."; }, 20));
    EXPECT_FALSE(menu->gameSelectEkrani->ActiveSelf());
    EXPECT_TRUE(menu->girisEkrani->ActiveSelf());
}

TEST_F(MenuRooms, ConnectionLostDuringTheSettlingWaitPutsTheButtonsBackAndCreatesNothing) {
    client->ConnectToRegion("eu");
    ASSERT_TRUE(Pump([&] { return client->IsConnectedAndReady(); }));
    MatchRoomSetup setup;
    setup.mapName = "Arena";
    ASSERT_TRUE(menu->JoinOrCreateMatch(setup));
    EXPECT_FALSE(menu->loobyButtonsGO->ActiveSelf());
    Run(0.5);
    client->Disconnect();
    ASSERT_TRUE(Pump([&] { return Text(menu->createDurumText) == ConnectMenu::kTryAgain; }));
    EXPECT_TRUE(menu->loobyButtonsGO->ActiveSelf());
    EXPECT_FALSE(menu->loadingBarGO->ActiveSelf());
    EXPECT_TRUE(menu->mapKontrol);
    EXPECT_TRUE(menu->JoinOrCreateMatch(setup));  // the menu may try again
}

TEST_F(MenuRooms, CustomPlayWithNoListOpensTheLobbyAndRefreshesIt) {
    StrangerRoom("Listed", MatchProps("Arena", "TDM", 210));
    menu->lobbyEkrani = Shown("Lobby");
    menu->lobbyEkrani->SetActive(false);
    menu->CustomPlay();
    EXPECT_TRUE(menu->lobbyEkrani->ActiveSelf());
    EXPECT_FALSE(menu->gameSelectEkrani->ActiveSelf());
    EXPECT_TRUE(menu->mapKontrolCustom);
    EXPECT_FALSE(menu->mapKontrolQuickTM);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QuickPlayMode", 0), 1);
    ASSERT_TRUE(Pump([&] { return menu->rooms.size() == 1u; }));
    // With the list there, opening the lobby again keeps it and its rows.
    menu->CustomPlay();
    Run(0.5);
    EXPECT_EQ(menu->rooms.size(), 1u);
    EXPECT_FALSE(menu->refreshingRooms);
}

// While the create screen is open the name field feeds `roomName`: its placeholder draws a fresh
// "Gaming Room N" each frame, a typed name stands.
TEST_F(MenuRooms, CreateScreenTakesTheTypedNameOrDrawsOneForThePlaceholder) {
    menu->roomNameLabel = LabelObject(nullptr, "RoomNameLabel");
    menu->createRoom = true;
    menu->roomNameLabel->SetText("Press here to type");
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Run(0.05);
        EXPECT_TRUE(std::regex_match(menu->roomName, std::regex("Gaming Room [0-9]{5}"))) << menu->roomName;
        seen.insert(menu->roomName);
    }
    EXPECT_GT(seen.size(), 1u);
    menu->roomNameLabel->SetText("Mine");
    Run(0.05);
    EXPECT_EQ(menu->roomName, "Mine");
}

TEST_F(MenuRooms, ChoosingARegionStoresItAndTheNextRefreshConnectsThere) {
    menu->USServer();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Server", 0), 1);
    EXPECT_EQ(client->Settings().preferredRegion, "us");
    EXPECT_EQ(Text(menu->serverName), "Server : us");
    menu->RefreshRoom();
    ASSERT_TRUE(Pump([&] { return !menu->refreshingRooms && client->IsConnected(); }));
    EXPECT_EQ(client->CloudRegion(), "us");
    EXPECT_EQ(Text(menu->serverName), "us");
    menu->AuServer();
    menu->JpServer();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Server", 0), 4);
    EXPECT_EQ(client->Settings().preferredRegion, "jp");
}

}  // namespace
