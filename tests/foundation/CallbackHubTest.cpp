// The realtime-service callback hub against a real room server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include "foundation/NetworkEventListener.h"
#include "foundation/SaveManager.h"
#include "foundation/UserPrefs.h"
#include "platform/realtime/RoomServer.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;

// Runs realtime clients against a room server on loopback and checks what the hub publishes to its
// listeners. SetUp starts the server, registers the client with NetworkCallbacks, and stores a
// profile and preferences whose values later appear as player properties. The tests then issue
// requests, whose results arrive over later frames, so they wait through Pump, which steps the
// world and updates both clients until a condition holds. The last test needs no server and drives
// a CustomEvent directly.
class CallbackHubTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("hub");
        rt::ServerConfig cfg;
        // Port 0 lets the system pick a free port, so runs side by side don't collide. MakeClient
        // reads the chosen one back through Port(), which is why the server has to start first.
        cfg.port = 0;
        server = std::make_unique<rt::RoomServer>(cfg);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        client = MakeClient("Local");
        // Only a raw pointer is handed over; the fixture keeps ownership and TearDown clears the
        // pointer before the client goes.
        NetworkCallbacks::SetClient(client.get());
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Menu");
        sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        sm->LoadProfile("Hubber");
        // The three stored numbers differ on purpose, so a mix-up shows: 42 must come out as
        // UlkeInt, 5 as RakipUlkeInt and 3 as ArmorLv.
        sm->profile->SetCountry(42);
        engine::PlayerPrefs::SetInt("GelenUlke", 5);
        engine::PlayerPrefs::SetInt(UserPrefKey("ArmorSeviye"), 3);
        hub = engine::GameObject::Create("NetworkEventListener")->AddComponent<NetworkEventListener>();
        world->Step(0.02);  // Start creates the listener lists
    }
    // The order matters: the registered pointer is cleared before the client it points to is
    // destroyed, and both clients are gone before the server stops.
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        other.reset();
        client.reset();
        SaveManager::SetCredentialStore(nullptr);
        world.reset();
        server->Stop();
    }
    // The one region, "eu", maps to the local server, so ConnectToRegion("eu") in the tests ends
    // up on loopback. Both clients get the same appVersion.
    std::unique_ptr<rt::Client> MakeClient(const std::string& nick) {
        rt::ClientSettings s;
        s.regions["eu"] = "127.0.0.1:" + std::to_string(server->Port());
        s.appVersion = "1.45";
        auto c = std::make_unique<rt::Client>(s);
        c->SetNickName(nick);
        return c;
    }
    // The limit is in real time, because the server runs on its own and not on the world's clock.
    // Each pass moves the world by 0.02 s and then lets the clients work, so the condition sees
    // the results of that pass. At the time limit it is checked once more.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->Step(0.02);
            if (client) client->Update();
            if (other) other->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::unique_ptr<World> world;
    std::unique_ptr<rt::RoomServer> server;
    // Stays null until a test needs a second player; Pump and TearDown cope with that.
    std::unique_ptr<rt::Client> client, other;
    SaveManager* sm = nullptr;
    NetworkEventListener* hub = nullptr;
};

TEST_F(CallbackHubTest, PublishesConnectionRoomAndFailureEvents) {
    ASSERT_EQ(NetworkEventListener::Instance(), hub);
    int master = 0, lobby = 0, joined = 0, lists = 0;
    std::vector<std::pair<int, std::string>> joinFailures;
    std::vector<rt::DisconnectCause> causes;
    // Kept in a variable so that the same callable can be added twice. The list keeps duplicates,
    // so one connection brings the count to 2.
    auto onMaster = [&] { ++master; };
    hub->OnConnectedToMasterEvent->AddListener(onMaster);
    hub->OnConnectedToMasterEvent->AddListener(onMaster);  // twice: called twice
    hub->OnJoinedLobbyEvent->AddListener([&] { ++lobby; });
    hub->OnRoomListUpdateEvent->AddListener([&](const std::vector<rt::RoomInfo>&) { ++lists; });
    hub->OnJoinedRoomEvent->AddListener([&] {
        // The player properties are out before the event.
        const rt::PlayerInfo* me = client->LocalPlayer();
        // A failed assertion here leaves only the lambda, not the test. The count then stays 0 and
        // the wait for the join below fails as well.
        ASSERT_TRUE(me);
        EXPECT_EQ(me->customProperties.count("UlkeInt"), 1u);
        ++joined;
    });
    hub->OnJoinRoomFailedEvent->AddListener([&](std::int16_t code, const std::string& message) {
        joinFailures.emplace_back(code, message);
    });
    hub->OnDisconnectedEvent->AddListener([&](rt::DisconnectCause c) { causes.push_back(c); });

    ASSERT_TRUE(client->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return lobby > 0; }));
    EXPECT_EQ(master, 2);

    // True means only that the request went out. The refusal comes later, through the join-failed
    // event.
    ASSERT_TRUE(client->JoinRoom("NoSuchRoom"));
    ASSERT_TRUE(Pump([&] { return !joinFailures.empty(); }));
    EXPECT_EQ(joinFailures[0].first, static_cast<int>(rt::ErrorCode::RoomNotFound));
    EXPECT_FALSE(joinFailures[0].second.empty());

    // After the refused join the client has to be ready again before it can send the next request.
    ASSERT_TRUE(Pump([&] { return client->IsConnectedAndReady(); }));
    ASSERT_TRUE(client->JoinOrCreateRoom("HubRoom"));
    ASSERT_TRUE(Pump([&] { return joined > 0; }));

    // Another player sees the three published properties.
    other = MakeClient("Other");
    ASSERT_TRUE(other->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return other->InLobby(); }));
    ASSERT_TRUE(other->JoinRoom("HubRoom"));
    // Being in the room is not enough: the wait goes on until the first player's properties have
    // reached this client too. The InRoom check keeps GetPlayer from being asked too early.
    ASSERT_TRUE(Pump([&] {
        const rt::PlayerInfo* p = other->InRoom() ? other->GetPlayer(client->LocalActorNumber()) : nullptr;
        return p && p->customProperties.count("ArmorLv");
    }));
    const auto& props = other->GetPlayer(client->LocalActorNumber())->customProperties;
    EXPECT_EQ(props.at("UlkeInt").AsInt(), 42);
    EXPECT_EQ(props.at("RakipUlkeInt").AsInt(), 5);
    EXPECT_EQ(props.at("ArmorLv").AsInt(), 3);

    client->Disconnect();
    ASSERT_TRUE(Pump([&] { return !causes.empty(); }));
    EXPECT_EQ(causes.back(), rt::DisconnectCause::DisconnectByClient);
}

// Publishing the properties must not depend on anyone listening to the join event, so the lists
// are emptied first and the result is read from the client's own player.
TEST_F(CallbackHubTest, JoiningWithoutListenersStillPublishesTheProperties) {
    hub->ResetAllEvents();
    ASSERT_TRUE(client->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return client->InLobby(); }));
    ASSERT_TRUE(client->JoinOrCreateRoom("Quiet"));
    ASSERT_TRUE(Pump([&] {
        const rt::PlayerInfo* me = client->InRoom() ? client->LocalPlayer() : nullptr;
        return me && me->customProperties.count("UlkeInt");
    }));
}

TEST_F(CallbackHubTest, PublishesTheServersLobbyStatistics) {
    std::vector<TypedLobbyInfo> last;
    hub->OnLobbyStatisticsUpdateEvent->AddListener([&](const std::vector<TypedLobbyInfo>& l) { last = l; });
    ASSERT_TRUE(client->ConnectToRegion("eu"));
    // One lobby with one player, the client itself. Each update replaces the stored list, so the
    // condition looks at the latest one.
    ASSERT_TRUE(Pump([&] { return last.size() == 1 && last[0].playerCount == 1; }));
    other = MakeClient("Other");
    ASSERT_TRUE(other->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return other->InLobby(); }));
    ASSERT_TRUE(other->CreateRoom("Counted"));
    // The second player has left the lobby for a room of its own, yet the count is 2: players in
    // rooms are counted too.
    ASSERT_TRUE(Pump([&] { return last.size() == 1 && last[0].playerCount == 2 && last[0].roomCount == 1; }));
    EXPECT_EQ(last[0].name, "eu");
}

TEST(CustomEvent, ResetDuringInvokeEndsTheWalkAndAddedActionsRun) {
    NetworkEventListener::CustomEvent<int> e;
    std::vector<int> seen;
    // Invoke(1) records 1 and adds a second action during the walk. That one runs in the same walk
    // and records 1 * 10, hence {1, 10}.
    e.AddListener([&](int v) {
        seen.push_back(v);
        e.AddListener([&](int w) { seen.push_back(w * 10); });
    });
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
    seen.clear();
    NetworkEventListener::CustomEvent<> r;
    int after = 0;
    // The first action empties the list it is being called from, so the walk has to stop there
    // without touching the second one.
    r.AddListener([&] { r.RemoveAllListeners(); });
    r.AddListener([&] { ++after; });
    r.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(r.callbacks.empty());
}

}  // namespace
