/*
 * Lets menu tests talk to a real room server while the engine's time is stepped by hand. SetUp
 * starts the server, writes a small content tree, connects the menu's client object to the network
 * layer and builds the controller's widgets in code. Tests then drive everything through Pump or
 * Run, which step the world and update each client in turn; without those calls no client makes
 * progress. StrangerRoom adds rooms from outside, and their makers are kept alive so that the
 * rooms stay occupied.
 */
#pragma once
// A menu against a real room server on loopback, on a fake clock: the start-up scene's save manager, a menu
// scene holding the controller with the widgets its room list and join use, a map with spawn points and the
// match controller's template, and a second, raw client ("the stranger") that makes rooms of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "foundation/NetworkCallbacks.h"
#include "foundation/SaveManager.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/RoomServer.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace menutest {

using testworld::World;
using testworld::WriteFile;

// The numbers under "object" refer to the "id" values in the same text: 1 is the welcome camera, 2
// and 3 the spawn points of the two sides. Three scenes share this map, while Bare is written
// without a spawn manager.
inline const char* kArena = R"({"objects":[
    {"name":"Overview","id":1,"position":[0,20,-10]},
    {"name":"A0","id":2,"position":[-5,0,0]},{"name":"B0","id":3,"position":[5,0,0]},
    {"name":"SpawnManager","components":[{"type":"SpawnManager","fields":{"WelcomeCamera":{"object":1},
        "SpawnPointsA":[{"object":2}],"SpawnPointsB":[{"object":3}]}}]}]})";

class MenuRooms : public ::testing::Test {
protected:
    // The order matters: the server must be listening before MakeClient reads its port, the
    // content files must exist before a scene is loaded, and the client must be installed before
    // the menu is built.
    void SetUp() override {
        world = std::make_unique<World>("menu");
        rt::ServerConfig cfg;
        cfg.regions = {"eu", "us"};
        server = std::make_unique<rt::RoomServer>(cfg);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        WriteFile(world->content / "build.json", R"({"scenes":["Splash","Menu","Arena","Bare","Tutor","Ice Town"]})");
        WriteFile(world->content / "scenes" / "Splash.json",
                  R"({"objects":[{"name":"SaveManager","components":[{"type":"SaveManager","fields":{"IsDontDestroyOnLoad":true}}]}]})");
        WriteFile(world->content / "scenes" / "Menu.json", R"({"objects":[]})");
        WriteFile(world->content / "scenes" / "Arena.json", kArena);
        WriteFile(world->content / "scenes" / "Bare.json", R"({"objects":[{"name":"Ground"}]})");
        WriteFile(world->content / "scenes" / "Tutor.json", kArena);
        WriteFile(world->content / "scenes" / "Ice Town.json", kArena);
        WriteFile(world->content / "templates" / "_RoomController.json",
                  R"({"name":"_RoomController","components":[{"type":"NetworkView","fields":{"viewID":100}},{"type":"RoomController"}]})");
        engine::PlayerPrefs::SetInt("Tutor", 1);  // a returning player: the menu opens on its entry panel
        engine::PlayerPrefs::SetInt("Kayitli", 1);

        client = MakeClient("Menu player");
        rt::NetObjects::Install(*world->rt, *client);
        NetworkCallbacks::SetClient(client.get());
        // Index 0 is Splash, the first name in build.json. Its save manager is marked to outlive
        // the scene, so it is still there once Menu has replaced it.
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        world->Step();
        ASSERT_TRUE(SM::sm());
        SM::sm()->LoadProfile("Menuplayer");
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        world->Step();
        // Built after the Menu scene is loaded, as objects made earlier would belong to the scene
        // being left. The step that follows gives the controller a frame with its widgets
        // attached.
        BuildMenu();
        world->Step();
    }
    // Taken down from the users to the used: first the static links to the client, then the
    // clients, then the world, and the server last, so no client outlives the server it talks to.
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        stranger.reset();
        others.clear();
        client.reset();
        SaveManager::SetCredentialStore(nullptr);
        ConnectMenu::ResetStatics();
        world.reset();
        server->Stop();
    }

    // Both region names lead to the same local server, so a change of region needs no second one.
    // All clients share one app version. The client is returned unconnected.
    std::unique_ptr<rt::Client> MakeClient(const std::string& nick) {
        rt::ClientSettings s;
        s.regions["eu"] = "127.0.0.1:" + std::to_string(server->Port());
        s.regions["us"] = "127.0.0.1:" + std::to_string(server->Port());
        s.appVersion = "1.45";
        auto c = std::make_unique<rt::Client>(s);
        c->SetNickName(nick);
        return c;
    }

    // A null parent leaves the object at the top level of the scene.
    engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    ConnectMenu::Label LabelObject(engine::GameObject* parent, const std::string& name) {
        return Child(parent, name)->AddComponent<ui::UILabel>();
    }
    ConnectMenu::GO Shown(const std::string& name) { return Child(nullptr, name); }

    // The controller and the widgets of the room list, the join and the status texts.
    void BuildMenu() {
        engine::GameObject* root = engine::GameObject::Create("ConnectMenu");
        engine::GameObject* row = Child(nullptr, "RoomRow");
        for (const char* n : {"RoomNameText", "GameModeText", "PlayersText", "Map"}) LabelObject(row, n);
        row->AddComponent<ui::UIToggle>();
        // The row is given its labels and toggle, then switched off, before the controller
        // receives it as roomObje.
        row->SetActive(false);
        menu = root->AddComponent<ConnectMenu>();
        menu->roomObje = row;
        menu->roomObjeParent = Child(nullptr, "Grid");
        menu->roomObjeParent->AddComponent<ui::UIGrid>();
        menu->joinButton = Child(nullptr, "JoinButton")->AddComponent<ui::UIButton>();
        menu->gameSelectInfo = LabelObject(nullptr, "GameSelectInfo");
        menu->createDurumText = LabelObject(nullptr, "CreateDurum");
        menu->serverName = LabelObject(nullptr, "ServerName");
        menu->loadingSayacText = LabelObject(nullptr, "Clock");
        menu->gameSelectEkrani = Shown("GameSelect");
        menu->loadingBarGO = Shown("LoadingBar");
        menu->loobyButtonsGO = Shown("LobbyButtons");
        menu->quickBattleTDM = Shown("QuickTDM");
        // Only Arena is offered, although build.json lists more scenes.
        menu->availableMaps = {{"Arena"}};
    }

    // Steps the fake clock and services both clients until `done` (real time bounds the wait).
    bool Pump(const std::function<bool()>& done, double seconds = 10, double dt = 0.05) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->Step(dt);
            if (client) client->Update();
            if (stranger) stranger->Update();
            for (auto& o : others) o->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Runs `seconds` of the fake clock.
    void Run(double seconds, double dt = 0.05) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            world->Step(dt);
            client->Update();
            if (stranger) stranger->Update();
            for (auto& o : others) o->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The stranger's room, created with exactly these properties; it stays in it. A later call makes another
    // stranger (the earlier ones stay in their rooms).
    void StrangerRoom(const std::string& name, rt::Properties props, int maxPlayers = 10,
                      std::vector<std::string> lobby = {"MapName", "GameMode", "RoundDuration", "RT", "KillLimit"}) {
        // Moved, not dropped: the earlier client keeps its place in its room and is still updated
        // by Pump and Run.
        if (stranger) others.push_back(std::move(stranger));
        stranger = MakeClient("Stranger");
        ASSERT_TRUE(stranger->ConnectToRegion("eu"));
        // The room can be requested only once the connection is ready, so each stage is pumped to
        // its end before the next.
        ASSERT_TRUE(Pump([&] { return stranger->IsConnectedAndReady(); }));
        rt::RoomOptions o;
        o.maxPlayers = maxPlayers;
        o.customRoomProperties = std::move(props);
        // Names the properties passed on to the lobby; a test can leave one out to make a room
        // whose listing lacks it.
        o.customRoomPropertiesForLobby = std::move(lobby);
        ASSERT_TRUE(stranger->CreateRoom(name, o));
        ASSERT_TRUE(Pump([&] { return stranger->InRoom(); }));
    }
    // A missing label gives "(none)", so a comparison fails with a readable text and not on a null
    // pointer.
    std::string Text(const ConnectMenu::Label& l) { return l ? l->Text() : std::string("(none)"); }

    std::unique_ptr<World> world;
    std::unique_ptr<rt::RoomServer> server;
    std::unique_ptr<rt::Client> client, stranger;
    std::vector<std::unique_ptr<rt::Client>> others;
    ConnectMenu* menu = nullptr;
};

}  // namespace menutest
