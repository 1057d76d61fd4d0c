// Rooms the menu starts without a search, against a real room server on the fake clock: the offline tutorial
// and the league match with its rival-search presentation, and cancelling that search.
#include <regex>

#include "menu/LigSistemi.h"
#include "tests/menu/MenuRoomsFixture.h"

namespace {

// Adds the rival-search presentation to the menu's room fixture, with tables filled so that each
// name tells which country it was drawn from.
class OfflineLeague : public menutest::MenuRooms {
protected:
    void SetUp() override {
        MenuRooms::SetUp();
        // The league presentation with a country table of 16 flags and a name list of 20 per country.
        engine::GameObject* go = Child(nullptr, "LigSistemi");
        // The presentation starts only once its panels and tables are set, at the activation
        // further down.
        go->SetActive(false);
        lig = go->AddComponent<LigSistemi>();
        lig->startToPlayGo = Shown("StartToPlay");
        lig->searchingGO = Shown("Searching");
        lig->rakipGO = Shown("Rival");
        lig->rakipBayrak = Child(nullptr, "Flag")->AddComponent<ui::UISprite>();
        lig->rakipIsim = LabelObject(nullptr, "RivalName");
        auto info = std::make_shared<UlkeInfo>();
        for (int c = 0; c < 16; ++c) {
            info->spriteName.push_back("flag" + std::to_string(c));
            auto names = std::make_shared<Names>();
            // A name carries its country and place, as "Rival 3-7", so a drawn name can be checked
            // against the drawn country.
            for (int i = 0; i < 20; ++i) names->names.push_back("Rival " + std::to_string(c) + "-" + std::to_string(i));
            // The component keeps bare pointers to the lists; the fixture's shared pointers hold
            // them for the length of the test.
            keep.push_back(names);
            lig->dostRakipUlkeIsimleri.push_back(names.get());
        }
        keepInfo = info;
        lig->ulkeInfo = info.get();
        go->SetActive(true);
        menu->quick1vs1 = Shown("Quick1vs1");
        menu->vsPaneli = Shown("VsPaneli");
        // Hidden first, so that VS_Mode can be seen to show it.
        menu->vsPaneli->SetActive(false);
    }
    // A live room controller is taken as the sign that the menu has passed the room on to the
    // match; the tests wait on it before reading the room or the scene.
    bool HandedOff() { return RoomController::Static.get() != nullptr; }
    LigSistemi* lig = nullptr;
    std::vector<std::shared_ptr<Names>> keep;
    std::shared_ptr<UlkeInfo> keepInfo;
};

TEST_F(OfflineLeague, TutorialDisconnectsFirstThenPlaysTutorOffline) {
    // Connected on purpose, so that going offline has a live connection to end first.
    ASSERT_TRUE(client->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return client->IsConnectedAndReady(); }));
    menu->Tutor();
    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Tutor");
    EXPECT_TRUE(client->OfflineMode());
    EXPECT_TRUE(std::regex_match(client->CurrentRoom()->name, std::regex("Oda[0-9]{1,6}")));
    const auto& props = client->CurrentRoom()->options.customRoomProperties;
    EXPECT_EQ(props.at("RoundDuration").AsFloat(), 1200.0f);
    EXPECT_TRUE(client->CurrentRoom()->options.customRoomPropertiesForLobby.empty());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMode", 0), 1);
    // Nothing reached the server: a client in the lobby lists no room.
    others.push_back(MakeClient("Observer"));
    ASSERT_TRUE(others.back()->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return others.back()->IsConnectedAndReady(); }));
    // Time for a room list to arrive, as an empty list straight after connecting would say
    // nothing.
    Run(1);
    EXPECT_TRUE(others.back()->GetRoomList().empty());
}

// On the fake clock: the rival panel comes 2 to 5 s after the search panel (after the routine's first 0.1 s),
// the room is asked for 2.5 s after that; the rival's name and flag are of one country.
TEST_F(OfflineLeague, LeagueShowsTheRivalAfterTwoToFiveSecondsAndCreatesItsRoomTwoAndAHalfLater) {
    // Connecting beforehand keeps the connection time out of the delays measured below.
    ASSERT_TRUE(client->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return client->IsConnectedAndReady(); }));
    menu->VS_Mode();
    EXPECT_FALSE(lig->startToPlayGo->ActiveSelf());
    EXPECT_TRUE(lig->searchingGO->ActiveSelf());
    EXPECT_TRUE(menu->vsPaneli->ActiveSelf());
    // The times are in seconds of the fake clock; -1 means not seen yet.
    double t = 0, rivalAt = -1, roomAt = -1;
    // 400 frames of 0.05 s make 20 s, well beyond the latest expected request at about 5.1 + 2.5 =
    // 7.6 s.
    for (int frame = 0; frame < 400 && roomAt < 0; ++frame) {
        world->Step(0.05);
        client->Update();
        t += 0.05;
        if (rivalAt < 0 && lig->rakipGO->ActiveSelf()) rivalAt = t;
        // Either state counts, because a join that completes quickly may never be seen as joining.
        if (client->State() == rt::ClientState::Joining || client->InRoom()) roomAt = t;
        // The server works in real time while the clock here is stepped, so each frame leaves it a
        // moment to answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(rivalAt, 0);
    ASSERT_GT(roomAt, 0);
    // The bounds are 0.1 + 2 and 0.1 + 5 seconds, with one frame more at the top because the panel
    // is only looked at once per frame.
    EXPECT_GE(rivalAt, 2.1 - 1e-6);
    EXPECT_LE(rivalAt, 5.1 + 0.05 + 1e-6);
    EXPECT_NEAR(roomAt - rivalAt, 2.5, 0.1);
    const std::string rival = engine::PlayerPrefs::GetString("rakip0", "");
    // A match at position 0 is a prefix test. The dash belongs to it: without it country 1 would
    // also accept names of countries 10 to 15.
    EXPECT_EQ(rival.rfind("Rival " + std::to_string(lig->rakipRandom) + "-", 0), 0u) << rival;
    EXPECT_EQ(lig->rakipIsim->Text(), rival);
    EXPECT_EQ(lig->rakipBayrak->spriteName, "flag" + std::to_string(lig->rakipRandom));

    ASSERT_TRUE(Pump([&] { return HandedOff(); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Ice Town");
    const rt::Room* room = client->CurrentRoom();
    EXPECT_TRUE(std::regex_match(room->name, std::regex("Oda[0-9]{1,6}")));
    EXPECT_EQ(room->options.maxPlayers, 0);
    EXPECT_TRUE(room->options.customRoomPropertiesForLobby.empty());
    EXPECT_EQ(room->options.customRoomProperties.at("RoundDuration").AsFloat(), 120.0f);
    EXPECT_EQ(room->options.customRoomProperties.at("GameMode").AsString(), "TDM");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ghostMode", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NationMatch", 0), 1);
}

TEST_F(OfflineLeague, LeagueConnectsFirstWhenTheClientIsNotConnected) {
    ASSERT_FALSE(client->IsConnected());
    menu->VS_Mode();
    // The longer limit covers connecting as well as the whole presentation.
    ASSERT_TRUE(Pump([&] { return HandedOff(); }, 20));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Ice Town");
}

TEST_F(OfflineLeague, CancellingTheLeagueSearchPutsTheStartButtonBackAndRequestsNoRoom) {
    ASSERT_TRUE(client->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return client->IsConnectedAndReady(); }));
    menu->gameSelectEkrani->SetActive(false);
    menu->VS_Mode();
    // One second is before the earliest rival at 2.1 s, so the cancel falls within the search.
    Run(1);
    menu->CancelPlay();
    EXPECT_TRUE(lig->startToPlayGo->ActiveSelf());
    EXPECT_FALSE(lig->searchingGO->ActiveSelf());
    EXPECT_FALSE(lig->rakipGO->ActiveSelf());
    EXPECT_TRUE(menu->gameSelectEkrani->ActiveSelf());
    EXPECT_FALSE(menu->loadingBarGO->ActiveSelf());
    EXPECT_TRUE(menu->mapKontrol);
    // Longer than the 7.6 s the whole presentation can take, so a routine that had survived the
    // cancel would have asked for its room by now.
    Run(10);
    EXPECT_FALSE(client->InRoom());
    EXPECT_NE(client->State(), rt::ClientState::Joining);
}

}  // namespace
