// The menu's room search cache and join by name, and the host-room rows, against a real room server on
// loopback with a second client hosting the rooms.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/DialogSystem.h"
#include "foundation/NetworkEventListener.h"
#include "foundation/SaveManager.h"
#include "online/HostMenuManager.h"
#include "online/HostMenuUIManager.h"
#include "online/InvitePlayerToRoomBehaviour.h"
#include "online/LobbyPlayerBehaviour.h"
#include "online/SearchRoomManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/realtime/Network.h"
#include "platform/realtime/RoomServer.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/UISystem.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;

// Runs two real clients against one room server on loopback: `client` is the local player,
// installed as the global network instance and as the callbacks' client, while `host` is a plain
// second peer that opens or joins rooms. A test acts through one of them and then calls Pump,
// which steps the world and updates both clients until the game-side state catches up with the
// server. SetUp ends once both clients sit in the lobby, so a test can list, create or join at
// once.
class RoomSearch : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("rooms", std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        ui::UISystem::Install(*world->rt);
        rt::ServerConfig cfg;
        // Port 0 makes the system pick a free port. MakeClient reads the real number back from the
        // server, so the clients have to be made after Start.
        cfg.port = 0;
        server = std::make_unique<rt::RoomServer>(cfg);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        client = MakeClient("Local");
        host = MakeClient("Host");
        // Both globals are given the raw pointer while the fixture keeps ownership. They are set
        // before the components below are created, so those find the client from their first
        // frame.
        rt::Network::SetInstance(client.get());
        NetworkCallbacks::SetClient(client.get());
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Menu");
        sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        sm->LoadProfile("Local");
        engine::GameObject::Create("NetworkEventListener")->AddComponent<NetworkEventListener>();
        search = engine::GameObject::Create("SearchRoomManager")->AddComponent<SearchRoomManager>();
        world->Step(0.02);
        ASSERT_TRUE(client->ConnectToRegion("eu"));
        ASSERT_TRUE(host->ConnectToRegion("eu"));
        ASSERT_TRUE(Pump([&] { return client->InLobby() && host->InLobby(); }));
    }
    void TearDown() override {
        // The globals are cleared before the clients are destroyed, so neither is left pointing at
        // a dead client while the world comes down.
        NetworkCallbacks::SetClient(nullptr);
        rt::Network::SetInstance(nullptr);
        host.reset();
        client.reset();
        SaveManager::SetCredentialStore(nullptr);
        world.reset();
        server->Stop();
    }
    std::unique_ptr<rt::Client> MakeClient(const std::string& nick) {
        rt::ClientSettings s;
        s.regions["eu"] = "127.0.0.1:" + std::to_string(server->Port());
        s.appVersion = "1.45";
        auto c = std::make_unique<rt::Client>(s);
        c->SetNickName(nick);
        return c;
    }
    // The deadline runs on the real clock while each round adds 0.02 s of game time and sleeps at
    // least 1 ms. Ten seconds therefore give at most about 10,000 rounds, or 200 s of game time.
    // The condition is tested after a round, so one round runs even when it already holds, and it
    // is tested once more after the deadline.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->Step(0.02);
            client->Update();
            host->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The host opens a room and goes back to the lobby list's view of it.
    void HostRoom(const std::string& name, int maxPlayers = 4) {
        rt::RoomOptions o;
        o.maxPlayers = maxPlayers;
        ASSERT_TRUE(host->CreateRoom(name, o));
        // Being in the room is not enough: the listing reaches the local client by its own road,
        // and a test that looked up or joined the room before that could miss it.
        ASSERT_TRUE(Pump([&] { return host->InRoom() && search->GetRoomInfo(name); }));
    }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (auto* d = DialogSystem::_instance.get())
            for (auto& n : d->NotifyList)
                if (n && n->GetGameObject()->ActiveSelf() && n->Content) out.push_back(n->Content->GetText());
        return out;
    }

    std::unique_ptr<World> world;
    std::unique_ptr<rt::RoomServer> server;
    std::unique_ptr<rt::Client> client, host;
    SaveManager* sm = nullptr;
    SearchRoomManager* search = nullptr;
};

TEST_F(RoomSearch, TheCacheKeepsListedRoomsWhileOpenAndVisible) {
    HostRoom("Arena of Ali", 6);
    // The pointer is read at once and not kept. Later checks ask the cache again, because pumping
    // can drop the entry it points to.
    const rt::RoomInfo* room = search->GetRoomInfo("Arena of Ali");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->playerCount, 1);
    EXPECT_EQ(room->maxPlayers, 6);
    EXPECT_FALSE(search->GetRoomInfo("arena of ali"));  // exactly that name

    // Closed: the friends panel no longer offers it; open again: back.
    ASSERT_TRUE(host->SetRoomOpen(false));
    ASSERT_TRUE(Pump([&] { return !search->GetRoomInfo("Arena of Ali"); }));
    ASSERT_TRUE(host->SetRoomOpen(true));
    ASSERT_TRUE(Pump([&] { return search->GetRoomInfo("Arena of Ali"); }));
    ASSERT_TRUE(host->SetRoomVisible(false));
    ASSERT_TRUE(Pump([&] { return !search->GetRoomInfo("Arena of Ali"); }));
    ASSERT_TRUE(host->SetRoomVisible(true));
    ASSERT_TRUE(Pump([&] { return search->GetRoomInfo("Arena of Ali"); }));
    // The host leaves: the room is removed from the list and from the cache.
    ASSERT_TRUE(host->LeaveRoom());
    ASSERT_TRUE(Pump([&] { return !search->GetRoomInfo("Arena of Ali"); }));
    // A null lookup would also fit a room that is held but filtered out. The empty list shows that
    // the entry itself is gone.
    EXPECT_TRUE(search->cachedRoomList.empty());
}

TEST_F(RoomSearch, JoiningByNameResetsTheListenersAndHidesTheOverlay) {
    HostRoom("Friends Room");
    auto* events = NetworkEventListener::Instance();
    int earlier = 0;
    // The count must still be 0 after a successful join: JoinRoom drops what was registered on
    // this event before it. A screen that wants to hear of the join has to subscribe after the
    // call.
    events->OnJoinedRoomEvent->AddListener([&] { ++earlier; });  // another screen's listener
    engine::PlayerPrefs::SetInt("SingleMode", 1);
    // Seeded with a leftover so that the clearing can be seen. The same goes for SingleMode, where
    // the -1 default would tell a missing key from a written 0.
    search->selectedRoomNameForEnterRoomPasswordArea = "old";
    search->JoinRoom("Friends Room", false, "");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMode", -1), 0);
    EXPECT_EQ(search->selectedRoomNameForEnterRoomPasswordArea, "");
    ASSERT_TRUE(DialogSystem::_instance);
    EXPECT_TRUE(DialogSystem::_instance->LoadingArea->ActiveSelf());
    ASSERT_TRUE(Pump([&] { return client->InRoom(); }));
    // Pump updates the client after stepping the world, so it can return in the very round in
    // which the join arrived. One more frame lets the game react and hide the overlay.
    world->Step(0.02);
    EXPECT_FALSE(DialogSystem::_instance->LoadingArea->ActiveSelf());
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(client->CurrentRoom()->name, "Friends Room");
}

TEST_F(RoomSearch, AFailedJoinToastsAndAJoinOutsideTheLobbyIsIgnored) {
    search->JoinRoom("Gone Room", false, "");
    ASSERT_TRUE(Pump([&] { return !Toasts().empty(); }));
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Can't connected to room"}));
    EXPECT_FALSE(DialogSystem::_instance->LoadingArea->ActiveSelf());
    EXPECT_TRUE(client->InLobby());

    // The room really exists this time, so an ignored join can be due only to the client being out
    // of the lobby.
    HostRoom("Later Room");
    client->Disconnect();
    ASSERT_TRUE(Pump([&] { return client->State() == rt::ClientState::Disconnected; }));
    engine::PlayerPrefs::SetInt("SingleMode", 1);
    search->JoinRoom("Later Room", false, "");
    // A join that goes ahead writes 0 here, as the join test above shows. The surviving 1 means
    // the call returned before its first side effect.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMode", -1), 1);  // nothing happened
}

TEST_F(RoomSearch, WaitingRowsShowTheMasterTheLocalPlayerAndTheKickForTheMasterOnly) {
    // The local player hosts; the other joins.
    ASSERT_TRUE(client->CreateRoom("Hosted"));
    ASSERT_TRUE(Pump([&] { return client->InRoom(); }));
    ASSERT_TRUE(host->JoinRoom("Hosted"));
    ASSERT_TRUE(Pump([&] { return host->InRoom() && client->CurrentRoom()->players.size() == 2; }));
    auto* hostManager = engine::GameObject::Create("HostMenuManager")->AddComponent<HostMenuManager>();
    hostManager->roomInfo.maxPlayers = 2;

    // Builds a row with just the widgets checked below. Both players are given as ready, so a
    // ready toggle that is hidden for one of them depends on who the player is and not on
    // readiness.
    auto row = [&](const std::string& name, int actor) {
        auto* go = engine::GameObject::Create("Row " + name);
        auto* r = go->AddComponent<LobbyPlayerBehaviour>();
        r->kickButton = engine::GameObject::Create("kick");
        r->masterIcon = engine::GameObject::Create("master");
        r->usernameText = engine::GameObject::Create("name")->AddComponent<ui::UILabel>();
        r->isReadyToggle = engine::GameObject::Create("ready")->AddComponent<ui::UIToggle>();
        HostMenuManager::WaitingPlayer w;
        w.player.actorNumber = actor;
        w.username = name;
        w.isReady = true;
        r->Set(w);
        return r;
    };
    auto* me = row("Local", client->LocalActorNumber());
    auto* them = row("Host", host->LocalActorNumber());
    struct Expect {
        LobbyPlayerBehaviour* r;
        bool master, kick, ready;
        engine::Color colour;
    } cases[] = {
        {me, true, false, false, LobbyPlayerBehaviour::kLocalColour},
        {them, false, true, true, engine::Color{1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r->masterIcon->ActiveSelf(), c.master) << c.r->player.username;
        EXPECT_EQ(c.r->kickButton->ActiveSelf(), c.kick) << c.r->player.username;
        EXPECT_EQ(c.r->isReadyToggle->GetGameObject()->ActiveSelf(), c.ready) << c.r->player.username;
        EXPECT_TRUE(c.r->isReadyToggle->Value());
        EXPECT_EQ(c.r->usernameText->Text(), c.r->player.username);
        EXPECT_EQ(c.r->usernameText->color.g, c.colour.g) << c.r->player.username;
    }

    // Invites: a friend elsewhere while the room has room; none once it is full or for one already in it.
    auto* invite = engine::GameObject::Create("Invite")->AddComponent<InvitePlayerToRoomBehaviour>();
    invite->usernameText = engine::GameObject::Create("name")->AddComponent<ui::UILabel>();
    invite->inviteButton = engine::GameObject::Create("button")->AddComponent<ui::UIButton>();
    invite->Set("Friend", false);
    EXPECT_EQ(invite->usernameText->Text(), "Friend");
    EXPECT_TRUE(invite->inviteButton->IsEnabled());
    invite->Set("Friend", true);
    EXPECT_FALSE(invite->inviteButton->IsEnabled());
    // Two waiting players against roomInfo.maxPlayers = 2 make the room full. The count comes from
    // this list and not from the server's room, which already held two players when the first
    // invite was still enabled.
    hostManager->waitingPlayers = {me->player, them->player};
    invite->Set("Friend", false);
    EXPECT_FALSE(invite->inviteButton->IsEnabled());
}

TEST_F(RoomSearch, OnlyTheMasterFlipsTheRoomPublicAndAPublicRoomDropsItsPassword) {
    auto* hostManager = engine::GameObject::Create("HostMenuManager")->AddComponent<HostMenuManager>();
    auto* panel = engine::GameObject::Create("HostPanel")->AddComponent<HostMenuUIManager>();
    panel->passwordInput = engine::GameObject::Create("password")->AddComponent<ui::UIInput>();
    // Public or private is derived from whether the password input is active, not from roomInfo,
    // so hiding the input is enough to change the answer.
    EXPECT_FALSE(panel->IsRoomPublic());  // the password input shows
    panel->passwordInput->GetGameObject()->SetActive(false);
    EXPECT_TRUE(panel->IsRoomPublic());

    hostManager->roomInfo.password = "s3cret";
    panel->roomPassword = "s3cret";
    panel->SetIsRoomPublic(true);  // in the lobby: not the master of any room
    EXPECT_FALSE(hostManager->roomInfo.isPublic);
    EXPECT_EQ(panel->roomPassword, "s3cret");

    ASSERT_TRUE(client->CreateRoom("Mine"));
    ASSERT_TRUE(Pump([&] { return client->InRoom(); }));
    panel->SetIsRoomPublic(false);  // the value is not used: it flips
    EXPECT_TRUE(hostManager->roomInfo.isPublic);
    EXPECT_EQ(hostManager->roomInfo.password, "");
    EXPECT_EQ(panel->roomPassword, "");
    panel->SetIsRoomPublic(false);
    EXPECT_FALSE(hostManager->roomInfo.isPublic);

    // What the other clients are sent never holds the password.
    hostManager->roomInfo.password = "s3cret";
    // The room is private and has a password at this point, so the blank comes from the
    // serialising and not from the flip. The key has to be present too: a missing one would read
    // as null, which is not equal to a string.
    auto shared = nlohmann::json::parse(hostManager->roomInfo.ToSharedJson());
    EXPECT_EQ(shared["password"], "");
    EXPECT_EQ(shared["isPublic"], false);
}

}  // namespace
