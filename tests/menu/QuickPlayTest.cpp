// Quick play against a real room server: which listed rooms quick team, free-for-all and search may join, the
// single room created when none fits, the map-selection poller's map and rival nation, the direct creations'
// maps, and the private room of the create screen.
#include <regex>
#include <set>

#include "platform/engine/Log.h"
#include "tests/menu/MenuRoomsFixture.h"

namespace {

using menutest::MenuRooms;

// Properties as a listed room shows them. The round length is the same in each; the last argument
// is the time remaining, which decides whether a room is still worth joining.
rt::Properties MatchProps(const std::string& map, const std::string& mode, float rt) {
    return {{"MapName", map}, {"GameMode", mode}, {"RoundDuration", 210.0f}, {"RT", rt}};
}

// The rule is tested on hand-made room entries, without a server or a menu, so each row can change
// one thing about a room that otherwise fits.
TEST(QuickTeamFit, ListedRoomsQuickTeamPlayMayJoin) {
    struct Case {
        const char* what;
        std::string name;
        int players, max;
        rt::Properties props;
        std::string picked;  // "" for a random map
        bool fits;
    };
    auto team = [](float rt) { return MatchProps("Arena", "TDM", rt); };
    // Takes the properties by value and returns the changed copy, so calls can be nested to set
    // several keys.
    auto with = [](rt::Properties p, const char* k, rt::Value v) {
        p[k] = std::move(v);
        return p;
    };
    // The remaining time is rounded first and must then exceed 150, so 150.5 fails as 150 while
    // 151.5 passes as 152. With a chosen map, a room that carries "iPk" at all needs it true and
    // "rS" at "Playing"; with a random map these two are not looked at, but a private name still
    // rules the room out.
    const Case cases[] = {
        {"remaining 151 s", "A", 1, 10, team(151), "Arena", true},
        {"remaining 150 s", "A", 1, 10, team(150), "Arena", false},
        {"150.5 rounds to even 150", "A", 1, 10, team(150.5f), "Arena", false},
        {"151.5 rounds to 152", "A", 1, 10, team(151.5f), "Arena", true},
        {"remaining time as an integer", "A", 1, 10, with(team(0), "RT", 200), "Arena", true},
        {"no remaining time", "A", 1, 10, {{"MapName", "Arena"}, {"GameMode", "TDM"}}, "Arena", false},
        {"remaining time mistyped", "A", 1, 10, with(team(0), "RT", "long"), "Arena", false},
        {"full", "A", 10, 10, team(200), "Arena", false},
        {"free for all", "A", 1, 10, MatchProps("Arena", "FFA", 200), "Arena", false},
        {"other map", "A", 1, 10, MatchProps("Dust Yard", "TDM", 200), "Arena", false},
        {"other map, random pick", "A", 1, 10, MatchProps("Dust Yard", "TDM", 200), "", true},
        {"private room", "QuaP_A", 1, 10, team(200), "Arena", false},
        {"private room, random pick", "QuaP_A", 1, 10, team(200), "", false},
        {"host playing", "A", 1, 10, with(with(team(200), "iPk", true), "rS", "Playing"), "Arena", true},
        {"host in lobby", "A", 1, 10, with(with(team(200), "iPk", true), "rS", "InLobby"), "Arena", false},
        {"host state missing", "A", 1, 10, with(team(200), "iPk", true), "Arena", false},
        {"host flag false", "A", 1, 10, with(with(team(200), "iPk", false), "rS", "Playing"), "Arena", false},
        {"host flag, random pick", "A", 1, 10, with(team(200), "iPk", false), "", true},
    };
    for (const Case& c : cases) {
        rt::RoomInfo info;
        info.name = c.name;
        info.playerCount = c.players;
        info.maxPlayers = c.max;
        info.customProperties = c.props;
        EXPECT_EQ(ConnectMenu::FitsQuickTeam(info, c.picked), c.fits) << c.what;
    }
}

class QuickPlay : public MenuRooms {
protected:
    void SetUp() override {
        MenuRooms::SetUp();
        menu->mapsNames = {"Arena"};
        menu->playerLimits = {2, 4, 6, 8, 10, 12, 14, 16};
        // An index into the limits, not a number of players: entry 3 is 8.
        menu->selectedPlayerLimit = 3;
    }
    // A toggle group of `count` toggles (group `group`), none on.
    std::vector<engine::Ref<ui::UIToggle>> Toggles(int count, int group) {
        std::vector<engine::Ref<ui::UIToggle>> out;
        for (int i = 0; i < count; ++i) {
            auto* t = Child(nullptr, "Toggle" + std::to_string(i))->AddComponent<ui::UIToggle>();
            // Toggles of one group exclude each other, so switching one on in a test takes the
            // mark off the one before.
            t->group = group;
            out.push_back(t);
        }
        return out;
    }
    bool HandedOff() { return RoomController::Static.get() != nullptr; }
};

TEST_F(QuickPlay, QuickTeamPlayJoinsTheFittingRoomAndNeverAPrivateFullOrEndingOne) {
    menu->selectedMap = 1;  // team toggle 1: the first map
    // The first three rooms each miss by one condition: a private name, exactly 150 s left, and
    // one place already taken by its maker. The last has 151 s, the least that passes.
    StrangerRoom("QuaP_secret", MatchProps("Arena", "TDM", 200));
    StrangerRoom("Ending", MatchProps("Arena", "TDM", 150));
    StrangerRoom("Full", MatchProps("Arena", "TDM", 200), 1);
    StrangerRoom("Fits", MatchProps("Arena", "TDM", 151));
    menu->QuickJoinTDM();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    EXPECT_EQ(client->CurrentRoom()->name, "Fits");
    // The room's maker and this client.
    EXPECT_EQ(client->PlayerList().size(), 2u);
    // Read with a default of -1, so a 0 here was really written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ranked", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PrivateRoom", -1), 0);
}

TEST_F(QuickPlay, QuickTeamPlayWithNoFittingRoomCreatesExactlyOneTeamRoom) {
    menu->selectedMap = 1;
    // None of the three may be joined: too little time, the wrong mode and a private name.
    StrangerRoom("Ending", MatchProps("Arena", "TDM", 100));
    StrangerRoom("Deathmatch", MatchProps("Arena", "FFA", 200));
    StrangerRoom("QuaP_mine", MatchProps("Arena", "TDM", 200));
    menu->QuickJoinTDM();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    const rt::Room* room = client->CurrentRoom();
    EXPECT_TRUE(std::regex_match(room->name, std::regex("Room [0-9]+"))) << room->name;
    EXPECT_EQ(client->PlayerList().size(), 1u);
    // Limit index 3 from the fixture, which is 8.
    EXPECT_EQ(room->options.maxPlayers, 8);
    EXPECT_EQ(room->options.customRoomProperties.at("GameMode").AsString(), "TDM");
    EXPECT_EQ(room->options.customRoomProperties.at("MapName").AsString(), "Arena");
    // A team room carries no such key at all; the free-for-all creation below does set one.
    EXPECT_EQ(room->options.customRoomProperties.count("KillLimit"), 0u);
    EXPECT_EQ(room->options.customRoomPropertiesForLobby.size(), 4u);
    // One room more than the strangers' three, as a client in the lobby sees them.
    others.push_back(MakeClient("Observer"));
    rt::Client& observer = *others.back();
    ASSERT_TRUE(observer.ConnectToRegion("eu"));
    std::set<std::string> names;
    ASSERT_TRUE(Pump([&] {
        // Rebuilt from each list received, since an early one may lack rooms; the wait ends when
        // the new room is listed.
        names.clear();
        for (const rt::RoomInfo& r : observer.GetRoomList()) names.insert(r.name);
        return names.count(room->name) == 1;
    }));
    EXPECT_EQ(names.size(), 4u);
}

// On a random map any listed team room fits; one naming a map of no build is left, and the next quick play of
// the same menu visit makes its own room rather than joining a listed one.
TEST_F(QuickPlay, AfterAFailedJoinQuickPlayCreatesInsteadOfJoiningAnotherListedRoom) {
    // For team play 0 means a random map, and the drawn number counts from 1, so this is the first
    // map of the list.
    menu->selectedMap = 0;
    menu->randomMapInt = 1;
    StrangerRoom("Nowhere", MatchProps("Nowhere", "TDM", 200));
    menu->QuickJoinTDM();
    // Waits until the failed attempt is fully undone: a room had been found, the client is out of
    // it and ready again, and the player has been told. A second quick play before that would
    // overlap the first.
    ASSERT_TRUE(Pump([&] { return menu->quickPlayOdaBuldu && !client->InRoom() && client->IsConnectedAndReady() &&
                                  Text(menu->gameSelectInfo) == ConnectMenu::kTryAgain; }));
    // This room would fit a fresh visit, so creating a new one shows that the earlier failure is
    // remembered.
    StrangerRoom("Fits", MatchProps("Arena", "TDM", 200));
    menu->QuickJoinTDM();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    EXPECT_TRUE(std::regex_match(client->CurrentRoom()->name, std::regex("Room [0-9]+")))
        << client->CurrentRoom()->name;
    EXPECT_EQ(client->PlayerList().size(), 1u);
}

TEST_F(QuickPlay, QuickFreeForAllJoinsAListedRoomOnTheChosenMapAndSkipsPrivateOnes) {
    StrangerRoom("QuaP_ffa", MatchProps("Arena", "FFA", 200));
    StrangerRoom("Other mode", MatchProps("Arena", "TDM", 200));
    StrangerRoom("Open ffa", MatchProps("Arena", "FFA", 200));
    menu->RefreshRoom();
    // The list is complete before the choice is made, so the private room and the team room are
    // passed over and not merely unseen.
    ASSERT_TRUE(Pump([&] { return menu->availableRooms.size() == 3u && !menu->refreshingRooms; }));
    // Free-for-all counts maps from 0, where team play counts from 1, so this is the first map and
    // not a random one.
    menu->selectedMap = 0;
    menu->QuickJoinDM();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    EXPECT_EQ(client->CurrentRoom()->name, "Open ffa");
    EXPECT_EQ(client->PlayerList().size(), 2u);
}

// The poller's passes: team toggles name the map (toggle 0 draws one) and show its marker; nation toggles name
// the rival nation.
TEST_F(QuickPlay, MapSelectionPollerTurnsTogglesIntoTheMapAndTheRivalNation) {
    // Five toggles for four markers: toggle 0 is the random draw, and toggle k goes with marker k
    // - 1.
    menu->quickMapsTM = Toggles(5, 11);
    for (int j = 0; j < 4; ++j) menu->SecilenMap.push_back(Child(nullptr, "Marker" + std::to_string(j)));
    menu->quickMapsNation = Toggles(11, 12);
    menu->QuickTeamFight();
    menu->mapKontrol = true;
    menu->StartMapSecimKontrol();
    menu->StartMapSecimKontrol();  // a second start joins the running poller

    menu->quickMapsTM[3]->Set(true);
    Run(0.5);
    // Toggle 3 gives map 3 and lights the marker at index 2; the draw is cleared to 0, so an older
    // random map cannot linger.
    EXPECT_EQ(menu->selectedMap, 3);
    EXPECT_EQ(menu->randomMapInt, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RandomMode", -1), 0);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(menu->SecilenMap[j]->ActiveSelf(), j == 2) << j;
    EXPECT_TRUE(menu->quickBattleTDM->ActiveSelf());

    // With the random toggle on, each pass may draw again, so the value is sampled many times.
    menu->quickMapsTM[0]->Set(true);
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i) {
        Run(0.15);
        drawn.insert(menu->randomMapInt);
    }
    // The lowest and highest draws must be 1 and 4: 0 would mean no map and 5 would lie past the
    // last one. Over 60 samples, missing either end by chance is very unlikely.
    EXPECT_EQ(*drawn.begin(), 1);
    EXPECT_EQ(*drawn.rbegin(), 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RandomMode", -1), 1);

    // The nation is not the toggle's number: toggle 1 means nation 0, toggle 2 means 2, 8 means 10
    // and 10 means 13. The rows pin the mapping where its offset differs.
    struct Nation {
        int toggle, rival;
    } nations[] = {{1, 0}, {2, 2}, {8, 10}, {10, 13}};
    menu->NationFight();
    for (const Nation& n : nations) {
        menu->quickMapsNation[n.toggle]->Set(true);
        Run(0.5);
        EXPECT_EQ(menu->randomUlke, n.rival) << n.toggle;
    }
    // Toggle 0 draws the nation, from 1 to 10, so nations such as 0 and 13 can be chosen but not
    // drawn.
    menu->quickMapsNation[0]->Set(true);
    std::set<int> rivals;
    for (int i = 0; i < 80; ++i) {
        Run(0.15);
        rivals.insert(menu->randomUlke);
    }
    EXPECT_EQ(*rivals.begin(), 1);
    EXPECT_EQ(*rivals.rbegin(), 10);

    // With the selection cleared the start buttons go.
    menu->mapKontrol = false;
    Run(0.5);
    EXPECT_FALSE(menu->quickBattleTDM->ActiveSelf());
}

TEST_F(QuickPlay, DirectFreeForAllCreationPlaysAndRemembersTheChosenMap) {
    menu->mapsNames = {"Bare", "Arena"};  // "Bare" holds no spawn points: a hand-off there fails
    // Counted from 0 here, so 1 is "Arena"; an offset of one would end on "Bare" and never hand
    // off.
    menu->selectedMap = 1;
    menu->QuickJoinCreateRoomDM();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    EXPECT_EQ(client->CurrentRoom()->options.customRoomProperties.at("MapName").AsString(), "Arena");
    EXPECT_EQ(client->CurrentRoom()->options.customRoomProperties.at("KillLimit").AsInt(), 50);
    // The map is remembered by the same index that was selected, not by a shifted one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedMap", -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedGameMode", -1), 1);
}

TEST_F(QuickPlay, DirectTeamCreationWithNoMapChosenTakesAMapOfTheBuild) {
    menu->selectedMap = 0;
    menu->randomMapInt = 0;  // index -1
    // Set up before the creation, as the out-of-range index is reported while the room is being
    // made.
    engine::LogCapture logs;
    menu->QuickJoinCreateRoomTDM();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    // The list holds a single map, so whatever the fallback picks must be this one.
    EXPECT_EQ(client->CurrentRoom()->options.customRoomProperties.at("MapName").AsString(), "Arena");
    EXPECT_TRUE(logs.Contains("map index -1"));
}

TEST_F(QuickPlay, PrivateRoomNeedsATypedNameAndIsMadeForTenPlayers) {
    menu->roomNameLabel = LabelObject(nullptr, "RoomNameLabel");
    menu->roomNameWarning = Child(nullptr, "Warning");
    menu->roomNameWarning->SetActive(false);
    // Three dots count as nothing typed, just like an empty field.
    for (const char* empty : {"...", ""}) {
        menu->roomNameLabel->SetText(empty);
        menu->CreateRoom_Private();
        EXPECT_TRUE(menu->roomNameWarning->ActiveSelf()) << empty;
        // Hidden again, so that the second case has to raise the warning itself.
        menu->roomNameWarning->SetActive(false);
    }
    // A connection begun by one of the refused entries would show within this time.
    Run(3);
    EXPECT_FALSE(client->IsConnected());

    // Index 0 would mean 2 players, so the 10 below shows that the selected limit does not apply
    // to a private room.
    menu->selectedPlayerLimit = 0;
    menu->roomNameLabel->SetText("abc");
    menu->CreateRoom_Private();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    // The typed name is stored behind a prefix, the one by which the other tests recognise a
    // private room.
    EXPECT_EQ(client->CurrentRoom()->name, "QuaP_abc");
    EXPECT_EQ(client->CurrentRoom()->options.maxPlayers, 10);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PrivateRoom", -1), 1);
}

TEST_F(QuickPlay, SearchByNameJoinsOnlyATeamPrivateRoomOfThatName) {
    menu->searchingRoomName = LabelObject(nullptr, "SearchField");
    menu->searchingRoomName->SetText("...");
    menu->JoinBySearching();
    EXPECT_EQ(Text(menu->createDurumText), "Enter Room Name!");

    // Two near misses: the private room has the right name but the wrong mode, and the other has
    // the right mode but is listed without the private prefix.
    StrangerRoom("QuaP_abc", MatchProps("Arena", "FFA", 200));
    StrangerRoom("abd", MatchProps("Arena", "TDM", 200));
    menu->searchingRoomName->SetText("abc");
    menu->JoinBySearching();
    ASSERT_TRUE(Pump([&] { return Text(menu->createDurumText) == "Room not found!"; }));
    // The message is cleared, or the next wait would end at once on the text left by the first
    // search.
    menu->createDurumText->SetText("");
    menu->searchingRoomName->SetText("abd");
    menu->JoinBySearching();
    // Also waits for the refresh to finish, so that the last search asks for a new list instead of
    // meeting one still under way.
    ASSERT_TRUE(Pump([&] { return Text(menu->createDurumText) == "Room not found!" && !menu->refreshingRooms; }));
    EXPECT_FALSE(client->InRoom());

    // The search field still holds "abd"; only now is there a team room under the prefixed name
    // for it to find.
    StrangerRoom("QuaP_abd", MatchProps("Arena", "TDM", 200));
    menu->createDurumText->SetText("");
    menu->JoinBySearching();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    EXPECT_EQ(client->CurrentRoom()->name, "QuaP_abd");
}

}  // namespace
