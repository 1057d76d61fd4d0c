/*
 * Runs room server tests over real loopback connections inside one process. The fixture starts a
 * server on a free port and builds clients that share one queue; their callbacks reach a recorder
 * as short strings, which the tests look up. Nothing arrives by itself: Pump drains the queue and
 * updates the clients until a condition holds, so a test acts, pumps and then checks. A server has
 * to be running before a client is made, because the client's region addresses contain its port.
 * RawPeer stands apart from this: it has its own ENet host and moves only when serviced.
 */
#pragma once
// A room server on loopback and clients in this process, all drained from one queue.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/MainThread.h"
#include "platform/realtime/Client.h"
#include "platform/realtime/RoomServer.h"
#include "platform/realtime/Wire.h"

namespace rttest {

// Records what a client hears, as short lines.
struct Recorder : rt::ClientCallbacks, rt::ObjectListener {
    // In order of arrival. Tests may clear it to look only at what comes next; the other fields
    // keep their contents then.
    std::vector<std::string> events;
    std::vector<rt::RoomInfo> lastRoomUpdate;
    std::vector<rt::FriendInfo> friends;
    std::vector<rt::LobbyInfo> lobbies;
    std::vector<rt::RpcCall> calls;
    std::vector<rt::Instantiation> objects;
    // One received stream update with its sender information, kept whole because streams leave no
    // entry in events.
    struct StreamHit {
        int viewId;
        std::vector<rt::Value> values;
        rt::MessageInfo info;
    };
    std::vector<StreamHit> streams;
    // The latest cause from either a failed connect or a lost connection. It is not reset when a
    // later connect succeeds.
    rt::DisconnectCause cause = rt::DisconnectCause::None;
    std::int16_t failCode = 0;
    // Every callback must come on the thread that drains the queue.
    std::thread::id mainThread = std::this_thread::get_id();
    // Counted rather than asserted at once; TearDown expects zero for each client. The reference
    // thread is the one that constructs the recorder, so clients must be created on the thread
    // that pumps.
    int offThread = 0;
    void note(std::string e) {
        if (std::this_thread::get_id() != mainThread) ++offThread;
        events.push_back(std::move(e));
    }

    // Compares whole strings, so "left:1" does not match "left:10".
    bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    void OnConnectedToMaster() override { note("connectedToMaster"); }
    void OnConnected() override { note("connected"); }
    // The cause is stored before the event is noted, so a test that waits for the event can read
    // the cause right away. The failure codes below follow the same order.
    void OnConnectionFail(rt::DisconnectCause c) override { cause = c, note("connectionFail"); }
    void OnCreatedRoom() override { note("createdRoom"); }
    void OnCustomAuthenticationFailed(const std::string&) override { note("authFailed"); }
    void OnDisconnected() override { note("disconnected"); }
    void OnFailedToConnect(rt::DisconnectCause c) override { cause = c, note("failedToConnect"); }
    void OnJoinedLobby() override { note("joinedLobby"); }
    void OnJoinedRoom() override { note("joinedRoom"); }
    void OnLeftRoom() override { note("leftRoom"); }
    void OnMasterClientSwitched(const rt::PlayerInfo& p) override {
        note("master:" + std::to_string(p.actorNumber));
    }
    void OnCreateRoomFailed(std::int16_t code, const std::string&) override {
        failCode = code, note("createFailed");
    }
    void OnJoinRoomFailed(std::int16_t code, const std::string&) override { failCode = code, note("joinFailed"); }
    void OnJoinRandomFailed(std::int16_t code, const std::string&) override {
        failCode = code, note("randomFailed");
    }
    void OnRoomPropertiesUpdate(const rt::Properties& p) override {
        // One event for each changed key: a change of a to 1 and b to 2 gives "roomProp:a=1" and
        // "roomProp:b=2", and an empty change gives none.
        for (auto& [k, v] : p) note("roomProp:" + k + "=" + v.ToString());
    }
    void OnPlayerEnteredRoom(const rt::PlayerInfo& p) override { note("entered:" + std::to_string(p.actorNumber)); }
    void OnPlayerLeftRoom(const rt::PlayerInfo& p) override { note("left:" + std::to_string(p.actorNumber)); }
    void OnPlayerPropertiesUpdate(const rt::PlayerInfo& pl, const rt::Properties& p) override {
        // The actor number comes first, as in "playerProp:2:team=2".
        for (auto& [k, v] : p) note("playerProp:" + std::to_string(pl.actorNumber) + ":" + k + "=" + v.ToString());
    }
    void OnRoomListUpdate(const std::vector<rt::RoomInfo>& rooms) override {
        lastRoomUpdate = rooms;
        note("roomList");
    }
    void OnFriendListUpdate(const std::vector<rt::FriendInfo>& f) override {
        friends = f;
        note("friends");
    }
    void OnLobbyStatisticsUpdate(const std::vector<rt::LobbyInfo>& l) override {
        lobbies = l;
        note("lobbyStats");
    }
    void OnInstantiate(const rt::Instantiation& i) override {
        objects.push_back(i);
        note("instantiate:" + i.templateName);
    }
    void OnDestroy(int viewId) override { note("destroy:" + std::to_string(viewId)); }
    void OnRpc(const rt::RpcCall& c) override {
        calls.push_back(c);
        note("rpc:" + c.method);
    }
    void OnStream(int viewId, const std::vector<rt::Value>& values, const rt::MessageInfo& info) override {
        // Repeats the thread check of note(), which is bypassed here to keep streams out of the
        // event list.
        if (std::this_thread::get_id() != mainThread) ++offThread;
        streams.push_back({viewId, values, info});
    }
};

struct TestClient {
    std::unique_ptr<rt::Client> client;
    Recorder rec;
    // Lets tests write c->Call() for the client and c.rec for what it heard.
    rt::Client* operator->() { return client.get(); }
};

// A bare wire-level peer: sends whatever it is told, the way a modified client could.
class RawPeer {
public:
    // `from`: the local address to send from (any loopback address works on Linux).
    explicit RawPeer(std::uint16_t port, const char* from = nullptr) {
        // Port 0 lets the system choose the local port, so only the address is fixed. Without
        // `from`, the host is created unbound.
        ENetAddress local{};
        if (from) enet_address_set_host_ip(&local, from);
        host_ = enet_host_create(from ? &local : nullptr, 1, rt::wire::kChannelCount, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        // Only begins the handshake. Call Service until `connected` is set before relying on the
        // link.
        peer_ = enet_host_connect(host_, &a, rt::wire::kChannelCount, 0);
    }
    ~RawPeer() {
        // Drops the link without telling the server, unlike Disconnect(). The pointer is null once
        // a disconnect event was seen, as ENet has already reset the peer by then.
        if (peer_) enet_peer_reset(peer_);
        enet_host_destroy(host_);
    }
    // Takes any bytes, including ones that are no valid message. The flush puts them on the wire
    // now instead of at the next Service. Needs a live peer, so do not call it after a disconnect
    // was seen.
    void SendBytes(const std::string& b, bool reliable = true) {
        ENetPacket* p = enet_packet_create(b.data(), b.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, reliable ? rt::wire::kReliableChannel : rt::wire::kUnreliableChannel, p);
        enet_host_flush(host_);
    }
    void Send(const rt::wire::Message& m, bool reliable = true) { SendBytes(rt::wire::Encode(m, false), reliable); }
    // Asks the server to close the connection and waits until it has.
    void Disconnect() {
        if (!peer_) return;
        enet_peer_disconnect(peer_, 0);
        // Up to 400 rounds of 5 ms, about two seconds. It returns without an error when the time
        // runs out, so check `disconnected` if it matters.
        for (int i = 0; i < 400 && !disconnected; ++i) Service(5);
    }
    // Services the connection for a moment, collecting what arrives.
    void Service(int ms = 5) {
        ENetEvent ev;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            // Waits at most 1 ms for an event. The loop uses up the whole of `ms` even when
            // something arrived early, so several packets can be collected in one call.
            if (enet_host_service(host_, &ev, 1) <= 0) continue;
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            // ev.data is the number the other side passed when it closed the link. Clearing peer_
            // keeps Disconnect() and the destructor from touching a peer that is gone.
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true, peer_ = nullptr, disconnectData = ev.data;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                auto d = rt::wire::Decode(
                    std::string_view(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength));
                // Bytes that do not decode are dropped and leave no trace in `received`.
                if (d) received.push_back(std::move(*d));
                // ENet hands a received packet over to the caller, who must destroy it; this comes
                // after decoding because the view above points into its data.
                enet_packet_destroy(ev.packet);
            }
        }
    }
    bool Has(rt::wire::Op op) const {
        return std::any_of(received.begin(), received.end(), [&](auto& d) { return d.op == op; });
    }
    // Both flags stay set once raised, so after a full round trip both are true.
    bool connected = false, disconnected = false;
    enet_uint32 disconnectData = 0;
    std::vector<rt::wire::Decoded> received;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// Base of the room tests. A fixture that needs its own configuration overrides SetUp and calls
// StartServer itself, or leaves SetUp empty and starts the server in the test body.
class RoomsTest : public ::testing::Test {
protected:
    void StartServer(rt::ServerConfig cfg = {}) {
        cfg.listenAddress = "127.0.0.1";
        // Port 0 makes the system pick a free port, which NewClient reads back through Port().
        // Address and port set by a test are overwritten.
        cfg.port = 0;
        // Only a list that is exactly {"eu"} is widened; any other list from a test is kept.
        if (cfg.regions == std::vector<std::string>{"eu"}) cfg.regions = {"eu", "us"};
        // The templates these cases instantiate.
        cfg.instantiableTemplates.insert({{"Player", rt::InstantiationRule::Owner},
                                          {"Bot_A", rt::InstantiationRule::Master},
                                          {"Bot_B", rt::InstantiationRule::Master}});
        server = std::make_unique<rt::RoomServer>(cfg);
        std::string error;
        // Failing here during SetUp makes GoogleTest skip the test body but still run TearDown.
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void SetUp() override { StartServer(); }
    // The recorders are checked first, since clearing the clients destroys them. The clients go
    // while the server still runs, and the drain then empties what they left in the queue. The
    // server can be null when a fixture did not start one.
    void TearDown() override {
        for (auto& c : clients) EXPECT_EQ(c->rec.offThread, 0) << "callbacks off the main thread";
        clients.clear();
        queue.Drain();
        if (server) server->Stop();
    }

    TestClient& NewClient(const std::string& nick, const std::string& appVersion = "1.45") {
        rt::ClientSettings s;
        s.regions["eu"] = "127.0.0.1:" + std::to_string(server->Port());
        s.regions["us"] = "127.0.0.1:" + std::to_string(server->Port());
        // Listed for the client but not among the regions StartServer sets by default, so a test
        // can ask for a region that the server does not have.
        s.regions["asia"] = "127.0.0.1:" + std::to_string(server->Port());
        s.appVersion = appVersion;
        auto tc = std::make_unique<TestClient>();
        tc->client = std::make_unique<rt::Client>(s, queue);
        // The client receives the recorder's address. It stays valid because the TestClient lives
        // on the heap and only its unique_ptr moves into the vector; references returned from here
        // survive later NewClient calls for the same reason.
        tc->client->AddCallbackTarget(&tc->rec);
        tc->client->SetObjectListener(&tc->rec);
        tc->client->SetNickName(nick);
        clients.push_back(std::move(tc));
        return *clients.back();
    }
    // A client connected and in the lobby.
    TestClient& Lobby(const std::string& nick, const std::string& region = "eu", const std::string& appVersion = "1.45") {
        // A failure is reported but does not stop the test, which then goes on with a client
        // outside the lobby.
        auto& c = NewClient(nick, appVersion);
        EXPECT_TRUE(c->ConnectToRegion(region));
        EXPECT_TRUE(Pump([&] { return c->InLobby(); })) << nick << " never reached the lobby";
        return c;
    }
    // The first client to name a room creates it and later ones join it, so the order of these
    // calls decides who is the master.
    TestClient& InRoom(const std::string& nick, const std::string& room, rt::RoomOptions o = {}) {
        auto& c = Lobby(nick);
        EXPECT_TRUE(c->JoinOrCreateRoom(room, o));
        EXPECT_TRUE(Pump([&] { return c->InRoom(); })) << nick << " never joined " << room;
        return c;
    }

    // Drains the queue until `done` holds; false after the time limit.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        // Uses real time even when a test injects a fake clock elsewhere, so the limit still ends
        // the wait.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            queue.Drain();
            // Updates all clients, not just the one waited for, so the others keep working while a
            // test waits on one.
            for (auto& c : clients) c->client->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last drain and check, so something that arrived during the final sleep still counts.
        queue.Drain();
        return done();
    }
    // Drains for a while (to let anything that would arrive arrive).
    void Settle(double seconds = 0.3) {
        // The condition is never true, so the full time passes; the result of Pump means nothing
        // here.
        Pump([] { return false; }, seconds);
    }

    // Members are destroyed in reverse order, so clients go before the queue they were built with.
    std::unique_ptr<rt::RoomServer> server;
    engine::MainThreadQueue queue;
    std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace rttest
