/*
 * Runs the room server on one thread: loop() takes ENet events, passes connections and packets to
 * the inherited Core, then sends out room lists, stream batches and periodic maintenance. Start
 * creates the host before that thread exists, and Stop joins the thread before destroying the
 * host, so the two sides don't use the host at the same time. Figures reach other threads as a
 * copy under metricsMutex. FuzzOnePacket drives the same Core without a host or a thread.
 */
#include "platform/realtime/RoomServer.h"

#include <enet/enet.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Log.h"
#include "platform/realtime/RoomCore.h"

namespace rt {

// Matching is exact and case-sensitive: "warn" is accepted, "Info" gives nullopt, and the caller
// decides what to do about an unknown name.
std::optional<LogLevel> LogLevelFromName(const std::string& name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "info") return LogLevel::Info;
    if (name == "warning" || name == "warn") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

std::vector<std::string> ServerConfig::DefaultMasterOnlyCalls() {
    return {"AddAIKillToPlayerInfo", "AddAIDeathPlayerInfo", "AddAIStrikeToPlayerInfo", "SendMasterState",
            "KillPlayer",           "KillPlayerYeni",       "AddKillAI_Remote",        "Remote_SendInfoToOthers",
            "RemoteAttackGraphics", "Kill_RPC",             "RemoteSetColliderTags",   "SyncRoomInfo",
            "PlayerKicked",         "OnEnemyAttackRemote",  "RemoteEnemyReset"};
}

std::map<std::string, InstantiationRule> ServerConfig::DefaultInstantiableTemplates() {
    return {{"PlayerAvatar", InstantiationRule::Owner},
            {"Bot1", InstantiationRule::Master},
            {"Bot2", InstantiationRule::Master}};
}

namespace {

// Several servers may start in one process, even from different threads; call_once keeps
// enet_initialize to a single run.
void initEnet() {
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

// The core whose host this thread services: every datagram received is charged to its sender.
thread_local rooms::Core* servicing = nullptr;
// ENet's intercept callback gets no user pointer, so the core comes from the thread-local that
// loop() sets. Returning 0 lets ENet go on to process the datagram; 1 would mark it as handled.
int ENET_CALLBACK chargeDatagram(ENetHost* host, ENetEvent*) {
    if (servicing) servicing->chargeDatagram(host->receivedAddress, host->receivedDataLength);
    return 0;
}

}  // namespace

using namespace wire;
using namespace rooms;

// The network loop around the rooms' core (RoomCore.h): ENet, the clock, maintenance and metrics.
struct RoomServer::Impl : Core {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ENetHost* host = nullptr;
    std::thread thread;
    // Cleared by Stop on the caller's thread and polled by loop(). The relaxed load there is
    // enough because the flag guards no other data; the join orders the rest.
    std::atomic<bool> running{false};
    std::uint16_t port = 0;

    // metrics, published under metricsMutex
    mutable std::mutex metricsMutex;
    ServerMetrics published;
    double lastMetricsAt = 0, lastRateAt = 0;
    ServerMetrics atLastRate;
    double lastMetricsDump = 0;
    double lastMaintenance = 0;
    // Streams go out once a tick of the machine's own clock (a test's fake network clock may stand still).
    static constexpr std::chrono::milliseconds kStreamTick{50};
    std::chrono::steady_clock::time_point lastStreamFlush{};

    // The lambda keeps this, so an Impl must stay where it was built: RoomServer holds it through
    // a unique_ptr. It also reads members that are initialised after Core, so Core's constructor
    // may store the clock but not call it.
    explicit Impl(ServerConfig c) : Core(std::move(c), [this] { return now(); }) {}

    double clockStart = cfg.clock ? cfg.clock->Now() : 0;
    // Seconds since construction plus 2. With a configured clock that read 500 at construction and
    // reads 512.5 now, the result is 14.5. It hides Core::now(), which gets the same value through
    // the stored clock function.
    double now() const {
        if (cfg.clock) return 2.0 + cfg.clock->Now() - clockStart;
        return 2.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // ---- metrics ----

    void updateMetrics(double t) {
        // Time starts at 2 and lastRateAt at 0, so the first call passes this check and publishes
        // at once; later ones pass about once a second.
        if (t - lastRateAt < 1.0) return;
        double dt = t - lastRateAt;
        ServerMetrics m = counters;
        // Counts every session in the table, whether or not it has introduced itself, so it can be
        // higher than limits.Clients().
        m.clients = static_cast<int>(sessions.size());
        int rooms = 0, players = 0;
        for (auto& [k, p] : partitions) {
            rooms += static_cast<int>(p->rooms.size());
            for (auto& [n, r] : p->rooms) players += static_cast<int>(r->actors.size());
        }
        m.rooms = rooms;
        m.playersInRooms = players;
        // Rates divide by the time that really passed: 600 more messages over 1.5 seconds give 400
        // per second.
        m.messagesInPerSecond = (m.messagesIn - atLastRate.messagesIn) / dt;
        m.messagesOutPerSecond = (m.messagesOut - atLastRate.messagesOut) / dt;
        m.bytesInPerSecond = (m.bytesIn - atLastRate.bytesIn) / dt;
        m.bytesOutPerSecond = (m.bytesOut - atLastRate.bytesOut) / dt;
        atLastRate = m;
        lastRateAt = t;
        {
            // The lock covers only the copy, so callers of Metrics() don't wait for the JSON or
            // the file below.
            std::lock_guard lock(metricsMutex);
            published = m;
        }
        // An interval of 0 or less turns off both the log line and the file. Because of the
        // one-second check above, 0.2 still gives about one dump a second. The file is written
        // even when logLevel hides the line.
        if (cfg.metricsIntervalSeconds > 0 && t - lastMetricsDump >= cfg.metricsIntervalSeconds) {
            lastMetricsDump = t;
            std::string json = toJson(m);
            log(LogLevel::Info, "metrics " + json);
            if (!cfg.metricsFile.empty()) writeFileAtomically(cfg.metricsFile, json + "\n");
        }
    }
    // Writes a sibling file and renames it over the target, so a reader finds either the old
    // figures or the new ones, not half a file. On failure the previous file stays in place.
    void writeFileAtomically(const std::string& path, const std::string& text) const {
        std::string tmp = path + ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << text;
            // Buffered text may fail only when it reaches the disk, so flush before testing the
            // stream. The enclosing scope then closes the file ahead of the rename.
            out.flush();
            if (!out) {
                log(LogLevel::Error, "cannot write metrics file " + tmp);
                return;
            }
        }
        std::error_code ec;
        std::filesystem::rename(tmp, path, ec);
        if (ec) log(LogLevel::Error, "cannot replace metrics file " + path + ": " + ec.message());
    }
    static std::string toJson(const ServerMetrics& m) {
        // ordered_json keeps the keys in the order they are added here; a plain json object would
        // sort them.
        nlohmann::ordered_json j;
        j["clients"] = m.clients;
        j["rooms"] = m.rooms;
        j["playersInRooms"] = m.playersInRooms;
        j["messagesInPerSecond"] = m.messagesInPerSecond;
        j["messagesOutPerSecond"] = m.messagesOutPerSecond;
        j["bytesInPerSecond"] = m.bytesInPerSecond;
        j["bytesOutPerSecond"] = m.bytesOutPerSecond;
        j["messagesIn"] = m.messagesIn;
        j["messagesOut"] = m.messagesOut;
        j["bytesIn"] = m.bytesIn;
        j["bytesOut"] = m.bytesOut;
        j["droppedMalformed"] = m.droppedMalformed;
        j["droppedOversized"] = m.droppedOversized;
        j["droppedOutOfOrder"] = m.droppedOutOfOrder;
        j["droppedUnauthorised"] = m.droppedUnauthorised;
        j["droppedThrottled"] = m.droppedThrottled;
        j["rateDisconnects"] = m.rateDisconnects;
        j["instantiationDrops"] = m.instantiationDrops;
        return j.dump();
    }

    // ---- loop ----

    void onEvent(ENetEvent& ev) {
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: addSession(ev.peer); break;
        case ENET_EVENT_TYPE_RECEIVE: {
            // The peer carries its session (set when it connected, cleared when it went).
            if (auto* s = static_cast<Session*>(ev.peer->data)) receive(*s, ev.packet->data, ev.packet->dataLength);
            // A received packet belongs to the caller, so it is destroyed even when the peer has
            // no session. This comes after receive, which reads the packet's own buffer.
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: removeSession(ev.peer); break;
        default: break;
        }
    }

    void loop() {
        // Must be set before the first enet_host_service, which calls the intercept callback on
        // this thread.
        servicing = this;
        ENetEvent ev;
        while (running.load(std::memory_order_relaxed)) {
            // Waits up to 2 ms for traffic; the inner loop then drains the events already queued
            // before any periodic work is done.
            int r = enet_host_service(host, &ev, 2);
            while (r > 0) {
                onEvent(ev);
                r = enet_host_check_events(host, &ev);
            }
            flushLobbies();
            auto wall = std::chrono::steady_clock::now();
            if (wall - lastStreamFlush >= kStreamTick) {
                lastStreamFlush = wall;
                flushStreams();
            }
            double t = now();
            // Maintenance follows the network clock, at most 20 times a second, and so pauses when
            // a configured clock stands still.
            if (t - lastMaintenance >= 0.05) {
                lastMaintenance = t;
                sweep(t);
                flushLobbyStats(t);
                updateMetrics(t);
            }
            // Sends what this pass queued now instead of leaving it for the next
            // enet_host_service.
            enet_host_flush(host);
        }
        byEndpoint.clear();  // nothing is charged while shutting down
        // Shutting down: tell everyone, then give the goodbyes a moment to leave.
        for (auto& [peer, s] : sessions) {
            send(s.get(), Refused{DisconnectCause::DisconnectByServer, "server shutting down"});
            // The later variant lets queued packets go out first; a plain enet_peer_disconnect
            // would discard the Refused message just queued.
            enet_peer_disconnect_later(peer, static_cast<enet_uint32>(DisconnectCause::DisconnectByServer));
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!sessions.empty() && std::chrono::steady_clock::now() < until) {
            ENetEvent e{};
            if (enet_host_service(host, &e, 10) <= 0) continue;
            // Only the session table is updated here, without removeSession. Other tables and
            // rooms can point to freed sessions until they are cleared below, so no room code may
            // run in this loop.
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) sessions.erase(e.peer);
            else if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
        sessions.clear();
        sweepSessions.clear();
        streamQueue.clear();
        sweepDue.clear();
        byUserId.clear();
        byTicket.clear();
        partitions.clear();
    }
};

RoomServer::RoomServer(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
RoomServer::~RoomServer() { Stop(); }

bool RoomServer::Start(std::string* error) {
    if (impl_->running) return true;
    initEnet();
    ENetAddress addr{};
    // Tries the address as a literal IP first, and looks it up as a host name only if that fails.
    if (enet_address_set_host_ip(&addr, impl_->cfg.listenAddress.c_str()) != 0 &&
        enet_address_set_host(&addr, impl_->cfg.listenAddress.c_str()) != 0) {
        if (error) *error = "cannot resolve listen address " + impl_->cfg.listenAddress;
        return false;
    }
    addr.port = impl_->cfg.port;
    // Introduced clients, connections waiting to introduce themselves, and a few being turned away.
    std::size_t peers = std::min<std::size_t>(
        std::max(impl_->cfg.maxClients, 1) + std::max(impl_->cfg.maxPendingConnections, 0) + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    // With 4000 clients and 64 pending this asks for 4000 + 64 + 16 = 4080 peers; larger settings
    // are capped at ENet's 4095. The two zeros leave bandwidth unlimited.
    impl_->host = enet_host_create(&addr, peers, kChannelCount, 0, 0);
    if (!impl_->host) {
        if (error) *error = "cannot listen on " + impl_->cfg.listenAddress + ":" + std::to_string(impl_->cfg.port);
        return false;
    }
    impl_->host->intercept = chargeDatagram;
    // A message somewhat over maxMessageBytes still arrives, so the size check in receive can deal
    // with it; ENet itself discards those above twice the limit. A setting of 500 is raised to
    // 1024, giving 2048.
    impl_->host->maximumPacketSize = static_cast<std::size_t>(std::max(impl_->cfg.maxMessageBytes, 1024)) * 2;
    // Room traffic arrives in bursts of many small datagrams: give the socket room for them.
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    // With port 0 the system chooses a free port, so the real one is read back from the socket for
    // Port().
    ENetAddress bound{};
    enet_socket_get_address(impl_->host->socket, &bound);
    impl_->port = bound.port;
    // Set before the thread starts; otherwise loop() could find it false and go straight to
    // shutting down.
    impl_->running = true;
    impl_->log(LogLevel::Info, "listening on " + impl_->cfg.listenAddress + ":" + std::to_string(impl_->port) +
                                   (impl_->cfg.ticketKey ? ", tickets required" : ", authentication off"));
    impl_->thread = std::thread([this] { impl_->loop(); });
    return true;
}

// Blocks until loop() has said its goodbyes, which takes around 300 ms if clients don't answer. It
// must not be called on the server thread, which would then join itself.
void RoomServer::Stop() {
    if (!impl_->running) return;
    impl_->running = false;
    if (impl_->thread.joinable()) impl_->thread.join();
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
    impl_->log(LogLevel::Info, "stopped");
}

bool RoomServer::Running() const { return impl_->running; }
std::uint16_t RoomServer::Port() const { return impl_->port; }
double RoomServer::Time() const { return impl_->now(); }

// Returns the last published copy, about a second old at most while the network clock runs, and
// default values before the first update.
ServerMetrics RoomServer::Metrics() const {
    std::lock_guard lock(impl_->metricsMutex);
    return impl_->published;
}
std::string RoomServer::MetricsJson() const { return Impl::toJson(Metrics()); }

void RoomServer::FuzzOnePacket(const std::uint8_t* data, std::size_t size) {
    // Two sessions without a network: the first is welcomed and in a room with the second as master,
    // so the packet reaches every handler.
    static Impl impl = [] {
        ServerConfig c;
        c.logLevel = LogLevel::Error;
        c.maxMessagesPerSecond = 1 << 30;
        c.maxBytesPerSecond = 1 << 30;
        return Impl(c);
    }();
    // The core, both sessions and the room live on between calls, so what a packet does can depend
    // on the packets before it.
    static bool ready = false;
    static Session* player = nullptr;
    if (!ready) {
        ready = true;
        auto a = std::make_unique<Session>();
        auto b = std::make_unique<Session>();
        for (Session* s : {a.get(), b.get()}) {
            s->welcomed = true;
            impl.joinPartition(*s, "1", "eu");
            s->tokens = s->byteTokens = 1e18;
        }
        a->userId = a->nickName = "a";
        b->userId = b->nickName = "b";
        // The second session creates the room and thereby becomes master before the player enters
        // as an ordinary member.
        impl.createRoom(*b, Op::CreateRoom, "fuzz", RoomOptions{}, {});
        impl.enterRoom(*a, *impl.partitionFor("1", "eu").rooms.at("fuzz"), {}, false);
        player = a.get();
        // The keys 1 and 2 merely fill the table and are not real peers. Each session's own peer
        // stays null, which makes the send functions return before they reach ENet. Moving the
        // unique_ptr leaves the Session in place, so player stays valid.
        impl.sessions[reinterpret_cast<ENetPeer*>(1)] = std::move(a);
        impl.sessions[reinterpret_cast<ENetPeer*>(2)] = std::move(b);
    }
    std::string error;
    auto d = Decode(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!d) return;
    // An earlier packet may have taken the player out of the room. It goes back in, or makes the
    // room anew if that is gone.
    if (!player->room) {
        auto& rooms = impl.partitionFor("1", "eu").rooms;
        if (rooms.count("fuzz")) impl.enterRoom(*player, *rooms.at("fuzz"), {}, false);
        else impl.createRoom(*player, Op::CreateRoom, "fuzz", RoomOptions{}, {});
    }
    player->welcomed = true;
    // Calls handle directly, bypassing the size and rate checks in receive; the flushes then run
    // the code that normally follows in loop().
    impl.handle(*player, *d);
    impl.flushLobbies();
    impl.flushStreams();
}

}  // namespace rt
