// The menu's gate (without a save manager it sends the player back to the start-up scene) and its way into a
// match: join or create, the join writes, the map load and the hand-off to the match controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "foundation/NetworkCallbacks.h"
#include "foundation/SaveManager.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "menu/Names.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/netobj/NetObjects.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;
using testworld::WriteFile;

// Loading the menu directly skips the start-up scene, so no SaveManager exists when the menu's
// gate looks for one.
TEST(ConnectMenu, GoesBackToTheStartWithoutASaveManager) {
    World world("menu");
    // The order of this list sets the build indices: Splash is 0 and Menu is 1, which the load and
    // the final check rely on.
    WriteFile(world.content / "build.json", "{\"scenes\":[\"Splash\",\"Menu\"]}");
    WriteFile(world.content / "scenes" / "Splash.json", "{\"objects\":[]}");
    WriteFile(world.content / "scenes" / "Menu.json",
              "{\"objects\":[{\"name\":\"Menu\",\"components\":[{\"type\":\"ConnectMenu\"}]}]}");
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    world.Step();
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), 0);
    // Splash has no objects here, so a menu found now would have outlived its own scene.
    EXPECT_TRUE(engine::FindObjectsOfType<ConnectMenu>().empty());
}

TEST(ConnectMenu, StaysWithASaveManager) {
    World world("menu");
    // The store is static and has to be in place before the scene with the SaveManager loads. Its
    // files lie under this test's own directories, and it is set back to null at the end so that
    // later tests do not inherit it.
    SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
        sdk::CredentialStore::Options{world.data / "credentials.bin", world.dir / "keys" / "key"}));
    WriteFile(world.content / "build.json", "{\"scenes\":[\"Splash\",\"Menu\"]}");
    // IsDontDestroyOnLoad carries the manager over into the Menu scene. Without it the manager
    // would go with Splash and the gate would send the player back.
    WriteFile(world.content / "scenes" / "Splash.json",
              "{\"objects\":[{\"name\":\"SaveManager\",\"components\":[{\"type\":\"SaveManager\",\"fields\":{\"IsDontDestroyOnLoad\":true}}]}]}");
    WriteFile(world.content / "scenes" / "Menu.json",
              "{\"objects\":[{\"name\":\"Menu\",\"components\":[{\"type\":\"ConnectMenu\"}]}]}");
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world.Step();
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    world.Step();
    // The second step matches the test above, where the return to scene 0 is checked after two
    // steps; checking sooner could miss a late return.
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), 1);
    ASSERT_EQ(engine::FindObjectsOfType<ConnectMenu>().size(), 1u);
    EXPECT_FALSE(engine::FindObjectsOfType<ConnectMenu>()[0]->returnedToStart);
    SaveManager::SetCredentialStore(nullptr);
}

// A start-up scene with the save manager, the menu, and a map with an overview camera and two spawn points a
// side; the match controller's template is its view and the controller.
TEST(ConnectMenu, JoinOrCreateEntersTheRoomLoadsItsMapAndHandsOverToTheMatch) {
    World world("menu");
    SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
        sdk::CredentialStore::Options{world.data / "credentials.bin", world.dir / "keys" / "key"}));
    WriteFile(world.content / "build.json", R"({"scenes":["Splash","Menu","Arena"]})");
    WriteFile(world.content / "scenes" / "Splash.json",
              R"({"objects":[{"name":"SaveManager","components":[{"type":"SaveManager","fields":{"IsDontDestroyOnLoad":true}}]}]})");
    WriteFile(world.content / "scenes" / "Menu.json",
              R"({"objects":[{"name":"Menu","components":[{"type":"ConnectMenu"}]}]})");
    // Side A stands at x -5 and side B at x 5, with the camera at (0, 20, -10). The SpawnManager
    // refers to these objects by id, and the position checks at the end of the test read the same
    // numbers back.
    WriteFile(world.content / "scenes" / "Arena.json", R"({"objects":[
        {"name":"Overview","id":1,"position":[0,20,-10]},
        {"name":"A0","id":2,"position":[-5,0,0]},{"name":"A1","id":3,"position":[-5,0,4]},
        {"name":"B0","id":4,"position":[5,0,0]},{"name":"B1","id":5,"position":[5,0,4]},
        {"name":"SpawnManager","components":[{"type":"SpawnManager","fields":{"WelcomeCamera":{"object":1},
            "SpawnPointsA":[{"object":2},{"object":3}],"SpawnPointsB":[{"object":4},{"object":5}]}}]}]})");
    WriteFile(world.content / "templates" / "_RoomController.json",
              R"({"name":"_RoomController","components":[{"type":"NetworkView","fields":{"viewID":100}},{"type":"RoomController"}]})");
    // These two values come back below as the player properties RakipUlkeInt (4) and ArmorLv (2),
    // which shows that the join copies them from the preferences.
    engine::PlayerPrefs::SetInt("GelenUlke", 4);
    engine::PlayerPrefs::SetInt("ArmorSeviye", 2);
    engine::PlayerPrefs::SetInt("Tutor", 1);  // a returning player: the menu opens on its entry panel
    engine::PlayerPrefs::SetInt("Kayitli", 1);

    rt::Client client;
    rt::NetObjects::Install(*world.rt, client);
    NetworkCallbacks::SetClient(&client);
    // Offline mode is switched on before any scene loads, so the room can be entered without a
    // server.
    client.SetOfflineMode(true);
    // Splash goes first so that its SaveManager already exists when the menu's gate runs.
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world.Step();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    world.Step();
    ConnectMenu* menu = engine::FindObjectOfType<ConnectMenu>();
    ASSERT_NE(menu, nullptr);

    MatchRoomSetup setup;
    setup.roomName = "play-1";
    setup.mapName = "Arena";
    setup.gameMode = "FFA";
    setup.roundDuration = 20;
    setup.killLimit = 5;
    ASSERT_TRUE(menu->JoinOrCreateMatch(setup));
    EXPECT_FALSE(menu->JoinOrCreateMatch(setup));  // already entering a room
    // The join settles 2 s on the connection, then the offline room answers at once.
    for (int i = 0; i < 40 && !RoomController::Static; ++i) world.Step();

    // The loop above also ends when its 40 steps run out, so being in a room is asserted before
    // CurrentRoom is dereferenced.
    ASSERT_TRUE(client.InRoom());
    const rt::Properties& room = client.CurrentRoom()->options.customRoomProperties;
    EXPECT_EQ(room.at("MapName").AsString(), "Arena");
    EXPECT_EQ(room.at("GameMode").AsString(), "FFA");
    EXPECT_EQ(room.at("KillLimit").AsNumber(), 5);
    const rt::Properties& me = client.LocalPlayer()->customProperties;
    EXPECT_EQ(me.at("RakipUlkeInt").AsInt(), 4);
    EXPECT_EQ(me.at("ArmorLv").AsInt(), 2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Arena");

    ASSERT_TRUE(RoomController::Static);
    RoomController* rc = RoomController::Static.get();
    // The controller takes the position of the map's overview camera, object 1 in the Arena scene.
    EXPECT_EQ(rc->GetTransform()->Position(), (engine::Vector3{0, 20, -10}));
    ASSERT_EQ(rc->teamASpawnPoints.size(), 2u);
    ASSERT_EQ(rc->teamBSpawnPoints.size(), 2u);
    // Index 1 of side B is object 5, so the order of the scene's list is kept.
    EXPECT_EQ(rc->teamBSpawnPoints[1]->Position(), (engine::Vector3{5, 0, 4}));
    EXPECT_EQ(rc->welcomeCamera->Name(), "Overview");
    world.Step();
    EXPECT_TRUE(client.IsMessageQueueRunning());  // the controller's start-up resumed it
    EXPECT_TRUE(engine::FindObjectsOfType<ConnectMenu>().empty());  // the menu went after the hand-off

    // The client is a local variable, so the callbacks and the net objects must let go of it
    // before the test returns.
    NetworkCallbacks::SetClient(nullptr);
    rt::NetObjects::Uninstall();
    SaveManager::SetCredentialStore(nullptr);
}

// A menu scene made in code with the save manager, for a returning player (no tutorial, layout saved).
ConnectMenu* MenuInCode(World& world) {
    // A caller has to undo this at its end by setting the store back to null, and to reset the
    // menu's statics as well, since both outlive the World.
    SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
        sdk::CredentialStore::Options{world.data / "credentials.bin", world.dir / "keys" / "key"}));
    engine::SceneManager::CreateScene("Menu");
    engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    engine::PlayerPrefs::SetInt("Tutor", 1);
    engine::PlayerPrefs::SetInt("Kayitli", 1);
    // No step has run yet, so a caller can still fill the menu's fields, such as its maps, before
    // the menu starts.
    return engine::GameObject::Create("ConnectMenu")->AddComponent<ConnectMenu>();
}

// The menu's start restores the remembered choices, bounded by the tables.
TEST(ConnectMenu, StartRestoresRememberedChoicesWithinTheTablesAndFitsTheScreen) {
    // A stored limit of 9 or -1 falls back to 4 and a mode of 2 to 0, while a limit of 3 and a
    // mode of 1 stand. The screen keeps its shape with the longer side set to 1280: 1080 by 2340
    // gives 1080 * 1280 / 2340 = 590.8, cut to 590, and the square 1000 by 1000 grows to 1280 by
    // 1280.
    struct Case {
        int limit, mode, map;  // stored values; -100: no key
        int wantLimit, wantMode, wantMap;  // wantMap -1: one of the maps at random, logged
        int screenW, screenH, wantW, wantH;
    } cases[] = {
        {-100, -100, -100, 4, 0, 0, 1920, 1080, 1280, 720},
        {9, 2, 1, 4, 0, 1, 1080, 2340, 590, 1280},
        {3, 1, 5, 3, 1, -1, 1000, 1000, 1280, 1280},
        {-1, -1, -1, 4, 0, -1, 1920, 1080, 1280, 720},
    };
    for (const Case& c : cases) {
        World world("menu");
        engine::LogCapture logs;
        // A missing key and a stored -1 are different cases: a missing map gives map 0, a stored
        // -1 gives a random one.
        if (c.limit != -100) engine::PlayerPrefs::SetInt("SelectedPlayerLimit", c.limit);
        if (c.mode != -100) engine::PlayerPrefs::SetInt("SelectedGameMode", c.mode);
        if (c.map != -100) engine::PlayerPrefs::SetInt("SelectedMap", c.map);
        // The size must be set before the first step, because the menu fits the screen when it
        // starts.
        engine::Screen::SetResolution(c.screenW, c.screenH, false);
        ConnectMenu* menu = MenuInCode(world);
        menu->availableMaps = {{"Arena"}, {"Dust Yard"}};
        world.Step();
        EXPECT_EQ(menu->selectedPlayerLimit, c.wantLimit) << c.limit;
        EXPECT_EQ(menu->selectedGameMode, c.wantMode) << c.mode;
        if (c.wantMap >= 0) {
            EXPECT_EQ(menu->selectedMap, c.wantMap) << c.map;
        } else {
            EXPECT_TRUE(menu->selectedMap == 0 || menu->selectedMap == 1) << c.map;
            // The drawn map may also be 0, so only the log line tells a random draw from a plain
            // fallback to the first map.
            EXPECT_TRUE(logs.Contains("is not among the 2 maps")) << c.map;
        }
        EXPECT_EQ(engine::Screen::Width(), c.wantW) << c.screenW;
        EXPECT_EQ(engine::Screen::Height(), c.wantH) << c.screenH;
        EXPECT_TRUE(std::regex_match(menu->roomName, std::regex("Gaming Room [0-9]{5}"))) << menu->roomName;
        EXPECT_EQ(ConnectMenu::instance.get(), menu);
        // The checks in this loop do not abort the test, so a failing row still reaches these
        // resets and the next row starts clean.
        ConnectMenu::ResetStatics();
        engine::Screen::Reset();
        SaveManager::SetCredentialStore(nullptr);
    }
}

// The waiting clock counts seconds as minutes and seconds; starting it again while it runs does not make a
// second clock.
TEST(ConnectMenu, WaitingClockCountsOncePerSecondHoweverOftenStarted) {
    // Minutes wrap at the hour: 3599 seconds show 59:59 and 3600 show 00:00 again.
    for (auto [n, text] : {std::pair{0, "00:00"}, {65, "01:05"}, {3600, "00:00"}, {3599, "59:59"}})
        EXPECT_EQ(ConnectMenu::ClockText(n), text) << n;
    World world("menu");
    ConnectMenu* menu = MenuInCode(world);
    menu->loadingSayacText = engine::GameObject::Create("Clock")->AddComponent<ui::UILabel>();
    world.Step(0.05);
    menu->StartLoadingSayac();
    menu->StartLoadingSayac();
    // Two running clocks would have counted to about 130 by now.
    world.Run(65, 0.05);
    EXPECT_EQ(menu->loadingSayacInt, 65);
    EXPECT_EQ(menu->loadingSayacText->Text(), "01:05");
    menu->StopAllCoroutines();  // stopping all ends the clock too
    // The stop must also clear whatever marks the clock as running. If it did not, this start
    // would be ignored as a repeat and the count would stay at 0 instead of reaching 3.
    menu->StartLoadingSayac();
    menu->loadingSayacInt = 0;
    world.Run(3, 0.05);
    EXPECT_EQ(menu->loadingSayacInt, 3);
    ConnectMenu::ResetStatics();
    SaveManager::SetCredentialStore(nullptr);
}

// The roster is drawn at random and written to the preferences, so it is checked over 20 fixed
// seeds, which makes a failure repeatable. Eight slots get a character type, but only the first
// four get a country and a name.
TEST(ConnectMenu, BotRosterGivesEverySlotACharacterAndEveryNamedSlotAName) {
    World world("menu");
    ConnectMenu* menu = MenuInCode(world);
    world.Step();
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        menu->DostRakipIsimBelirle();  // no name lists: the "Player N" names
        for (int k = 0; k < 8; ++k) {
            // The default of -1 lies outside the accepted range, so a slot that was never written
            // fails the check.
            int t = engine::PlayerPrefs::GetInt("enemyType" + std::to_string(k), -1);
            EXPECT_TRUE(t >= 0 && t <= 15) << t;
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(engine::PlayerPrefs::GetInt("rakipUlke" + std::to_string(k), -1), 0);
            EXPECT_TRUE(std::regex_match(engine::PlayerPrefs::GetString("rakipName" + std::to_string(k), ""),
                                         std::regex("Player [0-9]{5}")));
        }
    }
    // With name lists: each slot's country indexes a list and its name is from that list or a "Player N".
    auto* turkishList = static_cast<Names*>(engine::Assets::Add("NamesTR", std::make_unique<Names>()));
    auto* russianList = static_cast<Names*>(engine::Assets::Add("NamesRU", std::make_unique<Names>()));
    Names& turkish = *turkishList;
    Names& russian = *russianList;
    turkish.names = {"Ahmet", "Mehmet"};
    russian.names = {"Иван"};
    menu->dostRakipUlkeIsimleri = {turkishList, russianList};
    int listed = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        menu->DostRakipIsimBelirle();
        for (int k = 0; k < 4; ++k) {
            const int c = engine::PlayerPrefs::GetInt("rakipUlke" + std::to_string(k), -1);
            // The country decides which list the name is compared with, and any value but 0 would
            // be read as the Russian one, so it is checked first.
            ASSERT_TRUE(c == 0 || c == 1) << c;
            const std::string name = engine::PlayerPrefs::GetString("rakipName" + std::to_string(k), "");
            const auto& list = (c == 0 ? turkish : russian).names;
            const bool fromList = std::find(list.begin(), list.end(), name) != list.end();
            EXPECT_TRUE(fromList || std::regex_match(name, std::regex("Player [0-9]{5}"))) << name;
            listed += fromList;
        }
    }
    // The 20 seeds with 4 slots give 80 names, of which about 60 should come from a list. The
    // bound of 40 leaves room for chance, yet fails if the lists are ignored, which would give 0.
    EXPECT_GT(listed, 40);  // about three in four
    menu->dostRakipUlkeIsimleri.clear();
    ConnectMenu::ResetStatics();
    SaveManager::SetCredentialStore(nullptr);
}

TEST(MatchModePrefs, DefaultsWhenMissing) {
    World world("menu");
    EXPECT_EQ(MatchModePrefs::QuickPlayMode(), 1);
    EXPECT_EQ(MatchModePrefs::Ranked(), 0);
    // A stored 0 must come back as 0. A getter that took 0 for a missing key would answer with the
    // default of 1.
    engine::PlayerPrefs::SetInt("QuickPlayMode", 0);
    EXPECT_EQ(MatchModePrefs::QuickPlayMode(), 0);
}

}  // namespace
