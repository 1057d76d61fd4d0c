#pragma once
// The room server's state and its work, apart from the network loop and the clock (RoomServer.cpp).
//   records   Partition, Actor, Room, Session (distinct from the client's types of the same names)
//   Core      the state and sending (here); connections, limits and message dispatch (ServerConnections.cpp);
//             partitions, room lists and lobby statistics (ServerLobby.cpp); rooms and properties
//             (ServerRooms.cpp); objects, calls, streams, master changes and friends (ServerObjects.cpp)
#include <enet/enet.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/realtime/ConnectionLimits.h"
#include "platform/realtime/RoomServer.h"
#include "platform/realtime/Wire.h"

namespace rt::rooms {

using namespace wire;

inline constexpr std::size_t kMaxNickBytes = 64;
inline constexpr std::size_t kMaxRoomNameBytes = 128;
inline constexpr std::size_t kMaxViewsPerObject = 16;
inline constexpr std::size_t kMaxFriendsPerLookup = 256;
inline constexpr std::size_t kMaxLobbyKeys = 32;
inline constexpr std::size_t kMaxAppVersionBytes = 64;
inline constexpr std::size_t kMaxRegionBytes = 32;
inline constexpr double kLobbyStatsSeconds = 1;  // lobby statistics go out at most this often

// `text` cut to at most `max` bytes, never inside a UTF-8 sequence.
inline std::string CutUtf8(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
    return text;
}

struct Session;
struct Room;

struct Partition {
    std::string appVersion, region;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::set<Session*> lobby;
    std::set<std::string> dirtyRooms;  // room-list changes not yet sent to the lobby
    int members = 0;                   // welcomed sessions of this partition; freed at 0
};

struct Actor {
    Session* session = nullptr;
    PlayerInfo info;
};

struct Room {
    std::string name;
    Partition* partition = nullptr;
    RoomOptions options;  // customRoomProperties holds the room's live properties
    std::map<int, Actor> actors;
    std::vector<std::pair<int, Session*>> members;  // the actors' sessions in actor order, to send to
    int nextActor = 1;
    int master = 0;
    double masterLastHeard = 0;
    double clockOrigin = 0;  // the server's clock when the room was made: its members' network time counts from it
    std::list<Instantiate> instantiations;                     // cached for late joiners, in order
    std::list<Rpc> buffered;                                   // buffered calls, in order
    std::unordered_map<int, std::list<Instantiate>::iterator> viewObject;  // every view id of a cached object
    std::unordered_map<int, int> objectsOf;  // live objects per owning actor (room objects not counted)
    // The base time of this tick's stream batches (the room's time at the tick's first stream), shared by
    // every member's batch so that a stream's group is encoded once.
    double streamBase = 0;
    std::uint64_t streamBaseTick = ~std::uint64_t{0};
};

struct Session {
    ENetPeer* peer = nullptr;
    std::uint64_t id = 0;
    std::uint32_t address = 0;  // IPv4 host, for the per-address limits
    std::uint64_t endpoint = 0;  // address and port (endpointKey)
    bool introduced = false;    // counted as a client by the connection limits
    std::string ticketId;       // the signature of the ticket it came with
    bool nickFromTicket = false;  // the nick is the ticket's display name
    bool welcomed = false;
    bool closing = false;
    std::string userId, nickName;
    Partition* partition = nullptr;
    bool inLobby = false;
    Room* room = nullptr;
    int actor = 0;
    double lastActivity = 0;
    double connectedAt = 0;
    // rate limit
    double tokens = 0, byteTokens = 0, lastRefill = 0;
    double windowStart = 0;
    std::uint64_t windowDrops = 0;
    int throttledWindows = 0;
    // instantiation limits, per room stay
    double instTokens = 0, instRefill = 0;
    int refusedInstantiations = 0;
    std::size_t sweepSlot = 0;  // its place in Core::sweepSessions
    // The others' streams since the last tick, sent as one StreamEvent (groups encoded, send times from the first).
    std::string streamBatch;
    std::uint32_t streamGroups = 0;
    double streamBase = 0;
    bool streamQueued = false;  // listed in Core::streamQueue
    // A room's reliable traffic to this client since the last tick (calls, changes, objects), in order; each
    // holds a reference to its packet. It leaves with the tick's stream batch, or before anything sent at once.
    std::vector<ENetPacket*> outbox;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { dropOutbox(); }
    void dropOutbox() {
        for (ENetPacket* p : outbox)
            if (--p->referenceCount == 0) enet_packet_destroy(p);
        outbox.clear();
    }
};

struct Core {
    Core(ServerConfig c, std::function<double()> networkClock)
        : cfg(std::move(c)),
          clock(std::move(networkClock)),
          limits({cfg.maxClients, cfg.maxConnectionsPerAddress, cfg.maxPendingConnections, cfg.maxPendingPerAddress}) {
        masterOnly.insert(cfg.masterOnlyCalls.begin(), cfg.masterOnlyCalls.end());
    }

    ServerConfig cfg;
    std::function<double()> clock;  // the network clock, seconds
    std::uint64_t nextSessionId = 1;
    std::unordered_map<ENetPeer*, std::unique_ptr<Session>> sessions;
    std::unordered_multimap<std::string, Session*> byUserId;
    std::unordered_map<std::string, Session*> byTicket;
    std::unordered_map<std::uint64_t, Session*> byEndpoint;  // by IP address and port, to charge datagrams
    // Every session with the time its rate window (or hello time-out) next wants checking, side by side so
    // the sweep reads only the times.
    std::vector<Session*> sweepSessions;
    std::vector<double> sweepDue;
    StreamBytes streamIn;   // the stream being forwarded
    std::string streamGroup, streamOut;  // its group in the receivers' StreamEvents; a StreamEvent being sent
    std::vector<Session*> streamQueue;   // sessions with streams or held messages to send at the next tick
    std::uint64_t streamTick = 0;        // ticks flushed
    ConnectionLimits limits;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Partition>> partitions;
    std::map<std::string, int> versionPartitions, regionPartitions;  // partitions per version and per region
    std::map<std::string, std::vector<LobbyInfo>> lastLobbyStats;     // per version, as last sent
    double lastLobbyStatsAt = 0;
    std::unordered_set<std::string> masterOnly;
    std::mt19937_64 rng{std::random_device{}()};
    ServerMetrics counters;  // server thread only
    // Warnings that clients' messages cause (drops, refusals) are bounded in rate.
    engine::LogLimiter clientWarnings{20, 50, [this] { return now(); }};

    double now() const { return clock(); }
    // The network time a room's members see: seconds since the room was made, above 1 from the start, so that
    // it stays precise as a float however long the server has run. Outside a room, the server's clock.
    double roomTime(const Room* r) const { return r ? 2.0 + now() - r->clockOrigin : now(); }
    std::int64_t nowUnix() const;

    // Lines carry names from clients: escaped, one line each.
    void log(LogLevel level, const std::string& msg) const {
        if (level < cfg.logLevel) return;
        std::string line = "[rooms] " + engine::LogSafe(msg, 1000);
        if (level == LogLevel::Error) engine::LogError(line);
        else if (level == LogLevel::Warning) engine::LogWarning(line);
        else engine::Log(line);
    }
    static std::string who(const Session& s) {
        return "client " + std::to_string(s.id) + (s.userId.empty() ? "" : " (" + s.userId + ")");
    }

    // ---- sending ----

    // A client hears everything in the order it was sent: what goes at once first hands over what is held.
    void sendPacket(Session* s, ENetPacket* packet, std::uint8_t channel) {
        if (!s || !s->peer || s->closing) return;
        if (!s->outbox.empty()) sendOutbox(*s);
        if (enet_peer_send(s->peer, channel, packet) == 0) {
            counters.messagesOut++;
            counters.bytesOut += packet->dataLength;
        }
    }
    // A room's reliable traffic waits for the tick, so that a tick's calls, changes and streams to a client
    // leave together rather than in a datagram each.
    void holdPacket(Session* s, ENetPacket* packet) {
        if (!s || !s->peer || s->closing) return;
        ++packet->referenceCount;
        s->outbox.push_back(packet);
        queueForTick(*s);
        counters.messagesOut++;
        counters.bytesOut += packet->dataLength;
    }
    void queueForTick(Session& s) {
        if (s.streamQueued) return;
        s.streamQueued = true;
        streamQueue.push_back(&s);
    }
    // Hands the held messages to the transport, in order.
    static void sendOutbox(Session& s) {
        for (ENetPacket* p : s.outbox) {
            if (s.peer) enet_peer_send(s.peer, kReliableChannel, p);
            if (--p->referenceCount == 0) enet_packet_destroy(p);
        }
        s.outbox.clear();
    }
    static ENetPacket* makePacket(const std::string& bytes, bool reliable) {
        return enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }
    static void releaseIfUnused(ENetPacket* p) {
        if (p->referenceCount == 0) enet_packet_destroy(p);
    }
    void send(Session* s, const Message& m, bool reliable = true) {
        if (!s || !s->peer) return;
        ENetPacket* p = makePacket(Encode(m, true), reliable);
        sendPacket(s, p, reliable ? kReliableChannel : kUnreliableChannel);
        releaseIfUnused(p);
    }
    void sendOp(Session* s, Op op, const Message& m) {
        if (!s || !s->peer) return;
        ENetPacket* p = makePacket(Encode(op, m), true);
        sendPacket(s, p, kReliableChannel);
        releaseIfUnused(p);
    }
    // To every actor of the room but `except` (0: none); reliable messages wait for the tick.
    void broadcast(Room& room, const Message& m, int except, bool reliable = true) {
        std::string bytes = Encode(m, true);
        ENetPacket* p = makePacket(bytes, reliable);
        for (auto [nr, s] : room.members) {
            if (nr == except) continue;
            if (reliable) holdPacket(s, p);
            else sendPacket(s, p, kUnreliableChannel);
        }
        releaseIfUnused(p);
    }
    // A room's message to one member, held for the tick like a broadcast.
    void forward(Session* s, const Message& m) {
        if (!s || !s->peer) return;
        ENetPacket* p = makePacket(Encode(m, true), true);
        holdPacket(s, p);
        releaseIfUnused(p);
    }
    void fail(Session& s, Op op, ErrorCode code, const std::string& message) {
        log(LogLevel::Debug, who(s) + ": " + OpName(op) + " failed: " + ErrorCodeName(code) + " " + message);
        send(&s, OpFailed{op, code, message});
    }
    void refuse(Session& s, DisconnectCause cause, const std::string& message) {
        log(LogLevel::Info, who(s) + " refused: " + DisconnectCauseName(cause) + " " + message);
        send(&s, Refused{cause, message});
        if (s.peer) enet_peer_disconnect_later(s.peer, static_cast<enet_uint32>(cause));
        s.closing = true;
    }

    // ---- connections, limits and dispatch (ServerConnections.cpp) ----

    void dropUnauthorised(Session& s, const std::string& what);
    void dropOutOfOrder(Session& s, Op op);
    void onHello(Session& s, Hello& m);
    // A second live use of a ticket: the newer connection takes over (a reconnect before the old one timed out).
    void replaceSession(Session& old);
    void forgetUser(Session& s);
    // What every message from a session does first; false when it is dropped there.
    bool admit(Session& s, Op op);
    void handle(Session& s, Decoded& d);
    static std::uint64_t endpointKey(const ENetAddress& a) { return (std::uint64_t{a.host} << 16) | a.port; }
    void refill(Session& s, double t);
    // Every datagram a client sends counts against its byte rate, also what the transport itself discards
    // (such as fragments of a message over its size limit).
    void chargeDatagram(const ENetAddress& from, std::size_t bytes);
    // Rate limit, size limit and decoding of one packet.
    void receive(Session& s, const std::uint8_t* data, std::size_t size);
    void checkRates(Session& s, double t);
    // checkRates on every session whose time has come.
    void sweep(double t);
    double nextCheck(const Session& s) const;
    // A new connection within the connection limits; else it is closed at once (its slot freed) and null returned.
    Session* addSession(ENetPeer* peer);
    void removeSession(ENetPeer* peer);

    // ---- partitions, room lists, lobby statistics (ServerLobby.cpp) ----

    Partition& partitionFor(const std::string& appVersion, const std::string& region);
    // Puts a welcomed session into its partition; false when that would pass the bound on distinct versions or regions.
    bool joinPartition(Session& s, const std::string& appVersion, const std::string& region);
    // Takes the session out of its partition and frees the partition once nobody uses it.
    void releasePartition(Session& s);
    static RoomInfo infoOf(const Room& r);
    void markDirty(Room& r);
    void flushLobbies();
    void fullList(Session& s);
    std::vector<LobbyInfo> lobbyStats(const std::string& appVersion) const;
    // The figures of every version whose figures changed since they last went out, to its lobby members.
    void flushLobbyStats(double t);

    // ---- rooms and properties (ServerRooms.cpp) ----

    std::string uniqueRoomName(Partition& p);
    bool validOptions(Session& s, Op op, RoomOptions& o);
    // The joiner's own properties as stored: nulls dropped, within the key limit.
    bool validPlayerProperties(Session& s, Op op, Properties& p);
    int capacity(const Room& r) const;
    // `nick`, or, when another player of the room has it, a variant no one has.
    std::string uniqueNick(const Room& r, const std::string& nick, int actor) const;
    void createRoom(Session& s, Op op, std::string name, RoomOptions options, Properties playerProps);
    void joinExisting(Session& s, Op op, Room& r, Properties playerProps);
    void enterRoom(Session& s, Room& r, Properties playerProps, bool created);
    void leaveRoom(Session& s);
    void changeMaster(Room& r, int actor);
    void onSetProperties(Session& s, SetProperties& m);
    void onSetRoomFlags(Session& s, SetRoomFlags& m);

    // ---- objects, calls, streams, master, friends (ServerObjects.cpp) ----

    std::list<Instantiate>::iterator eraseObject(Room& r, std::list<Instantiate>::iterator it);
    // Who may write the state of a view: the owner of an instantiated object (the master for room-owned
    // ones), the actor whose block holds the id, the master for the room's fixed views.
    int viewOwner(const Room& r, int viewId) const;
    void onRpc(Session& s, Rpc& m);
    void onInstantiate(Session& s, Instantiate& m);
    // Why an instantiation breaks the template rules or the sender's limits; empty when it does not.
    std::string instantiationRefusal(Session& s, const Instantiate& m);
    void trackObject(Room& r, const Instantiate& m, int delta);
    void onDestroy(Session& s, Destroy& m);
    // A stream is forwarded as it came, its entries on views the sender may not write dropped.
    void onStream(Session& s, StreamBytes& m);
    // Sends `s` its batch of streams now.
    void sendStreams(Session& s);
    // Sends every queued client what the tick held, then its batch of streams: once a tick, so each client
    // gets about one datagram a tick.
    void flushStreams();
    static constexpr std::size_t kStreamBatchBytes = 1100;  // a batch is sent early rather than grow past a datagram
    void onSetMaster(Session& s, SetMaster& m);
    void onFindFriends(Session& s, FindFriends& m);
};

}  // namespace rt::rooms
