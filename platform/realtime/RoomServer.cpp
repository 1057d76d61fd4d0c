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
#include "platform/realtime/Wire.h"

namespace rt {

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
            "PlayerKicked"};
}

namespace {

void initEnet() {
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

constexpr std::size_t kMaxNickBytes = 64;
constexpr std::size_t kMaxRoomNameBytes = 128;
constexpr std::size_t kMaxViewsPerObject = 16;
constexpr std::size_t kMaxFriendsPerLookup = 256;
constexpr std::size_t kMaxLobbyKeys = 32;

}  // namespace

using namespace wire;

// The server's own records (distinct from the client's types of the same names).
namespace rooms {

struct Session;
struct Room;

struct Partition {
    std::string appVersion, region;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::set<Session*> lobby;
    std::set<std::string> dirtyRooms;  // room-list changes not yet sent to the lobby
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
    int nextActor = 1;
    int master = 0;
    double masterLastHeard = 0;
    std::list<Instantiate> instantiations;                     // cached for late joiners, in order
    std::list<Rpc> buffered;                                   // buffered calls, in order
    std::unordered_map<int, std::list<Instantiate>::iterator> viewObject;  // every view id of a cached object
};

struct Session {
    ENetPeer* peer = nullptr;
    std::uint64_t id = 0;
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
};

}  // namespace rooms
using namespace rooms;

struct RoomServer::Impl {
    ServerConfig cfg;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ENetHost* host = nullptr;
    std::thread thread;
    std::atomic<bool> running{false};
    std::uint16_t port = 0;
    std::uint64_t nextSessionId = 1;
    std::unordered_map<ENetPeer*, std::unique_ptr<Session>> sessions;
    std::unordered_multimap<std::string, Session*> byUserId;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Partition>> partitions;
    std::unordered_set<std::string> masterOnly;
    std::mt19937_64 rng{std::random_device{}()};

    // metrics (server thread), published under metricsMutex
    ServerMetrics counters;
    mutable std::mutex metricsMutex;
    ServerMetrics published;
    double lastMetricsAt = 0, lastRateAt = 0;
    ServerMetrics atLastRate;
    double lastMetricsDump = 0;
    double lastMaintenance = 0;

    explicit Impl(ServerConfig c) : cfg(std::move(c)) {
        masterOnly.insert(cfg.masterOnlyCalls.begin(), cfg.masterOnlyCalls.end());
    }

    double clockStart = cfg.clock ? cfg.clock->Now() : 0;
    double now() const {
        if (cfg.clock) return 2.0 + cfg.clock->Now() - clockStart;
        return 2.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::int64_t nowUnix() const {
        if (cfg.nowUnix) return cfg.nowUnix();
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    void log(LogLevel level, const std::string& msg) const {
        if (level < cfg.logLevel) return;
        std::string line = "[rooms] " + msg;
        if (level == LogLevel::Error) engine::LogError(line);
        else if (level == LogLevel::Warning) engine::LogWarning(line);
        else engine::Log(line);
    }
    static std::string who(const Session& s) {
        return "client " + std::to_string(s.id) + (s.userId.empty() ? "" : " (" + s.userId + ")");
    }

    // ---- sending ----

    void sendPacket(Session* s, ENetPacket* packet, std::uint8_t channel) {
        if (!s || !s->peer || s->closing) return;
        if (enet_peer_send(s->peer, channel, packet) == 0) {
            counters.messagesOut++;
            counters.bytesOut += packet->dataLength;
        }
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
    // To every actor of the room but `except` (0: none).
    void broadcast(Room& room, const Message& m, int except, bool reliable = true) {
        std::string bytes = Encode(m, true);
        ENetPacket* p = makePacket(bytes, reliable);
        for (auto& [nr, a] : room.actors)
            if (nr != except) sendPacket(a.session, p, reliable ? kReliableChannel : kUnreliableChannel);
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

    // ---- lobby ----

    Partition& partitionFor(const std::string& appVersion, const std::string& region) {
        auto& p = partitions[{appVersion, region}];
        if (!p) {
            p = std::make_unique<Partition>();
            p->appVersion = appVersion;
            p->region = region;
        }
        return *p;
    }
    static RoomInfo infoOf(const Room& r) {
        RoomInfo i;
        i.name = r.name;
        i.playerCount = static_cast<int>(r.actors.size());
        i.maxPlayers = r.options.maxPlayers;
        i.isOpen = r.options.isOpen;
        i.isVisible = r.options.isVisible;
        for (const auto& key : r.options.customRoomPropertiesForLobby) {
            auto it = r.options.customRoomProperties.find(key);
            if (it != r.options.customRoomProperties.end()) i.customProperties[key] = it->second;
        }
        return i;
    }
    void markDirty(Room& r) { r.partition->dirtyRooms.insert(r.name); }
    void flushLobbies() {
        for (auto& [key, p] : partitions) {
            if (p->dirtyRooms.empty()) continue;
            RoomList list;
            for (const auto& name : p->dirtyRooms) {
                auto it = p->rooms.find(name);
                if (it == p->rooms.end() || !it->second->options.isVisible) {
                    RoomInfo gone;
                    gone.name = name;
                    gone.removedFromList = true;
                    if (it != p->rooms.end()) gone = infoOf(*it->second), gone.removedFromList = true;
                    list.rooms.push_back(std::move(gone));
                } else {
                    list.rooms.push_back(infoOf(*it->second));
                }
            }
            p->dirtyRooms.clear();
            if (p->lobby.empty()) continue;
            std::string bytes = Encode(list, true);
            ENetPacket* packet = makePacket(bytes, true);
            for (Session* s : p->lobby) sendPacket(s, packet, kReliableChannel);
            releaseIfUnused(packet);
        }
    }
    void fullList(Session& s) {
        RoomList list;
        list.full = true;
        for (auto& [name, r] : s.partition->rooms)
            if (r->options.isVisible) list.rooms.push_back(infoOf(*r));
        send(&s, list);
    }

    // ---- rooms ----

    std::string uniqueRoomName(Partition& p) {
        static const char* hex = "0123456789abcdef";
        for (;;) {
            std::string n;
            auto v = rng();
            for (int i = 0; i < 12; ++i) n.push_back(hex[(v >> (i * 4)) & 15]);
            if (!p.rooms.count(n)) return n;
        }
    }
    bool validOptions(Session& s, Op op, RoomOptions& o) {
        if (o.maxPlayers < 0 || o.maxPlayers > 255) return fail(s, op, ErrorCode::InvalidArguments, "bad max players"), false;
        if (o.customRoomPropertiesForLobby.size() > kMaxLobbyKeys)
            return fail(s, op, ErrorCode::InvalidArguments, "too many lobby-listed keys"), false;
        // Null values delete nothing at creation.
        for (auto it = o.customRoomProperties.begin(); it != o.customRoomProperties.end();)
            it = it->second.IsNull() ? o.customRoomProperties.erase(it) : std::next(it);
        return true;
    }
    int capacity(const Room& r) const {
        int cap = cfg.maxPlayersPerRoom;
        if (r.options.maxPlayers > 0) cap = std::min(cap, r.options.maxPlayers);
        return cap;
    }
    void createRoom(Session& s, Op op, std::string name, RoomOptions options, Properties playerProps) {
        Partition& p = *s.partition;
        if (!validOptions(s, op, options)) return;
        if (name.size() > kMaxRoomNameBytes) return fail(s, op, ErrorCode::InvalidArguments, "room name too long");
        if (name.empty()) name = uniqueRoomName(p);
        if (p.rooms.count(name)) return fail(s, op, ErrorCode::RoomNameTaken, "A room with that name exists");
        std::size_t total = 0;
        for (auto& [k, part] : partitions) total += part->rooms.size();
        if (static_cast<int>(total) >= cfg.maxRooms) return fail(s, op, ErrorCode::RoomLimitReached, "Room limit reached");
        auto room = std::make_unique<Room>();
        room->name = name;
        room->partition = &p;
        room->options = std::move(options);
        Room& r = *room;
        p.rooms.emplace(name, std::move(room));
        log(LogLevel::Debug, who(s) + " created room " + name);
        enterRoom(s, r, std::move(playerProps), true);
    }
    void joinExisting(Session& s, Op op, Room& r, Properties playerProps) {
        if (!r.options.isOpen) return fail(s, op, ErrorCode::RoomClosed, "Room closed");
        if (static_cast<int>(r.actors.size()) >= capacity(r)) return fail(s, op, ErrorCode::RoomFull, "Room full");
        enterRoom(s, r, std::move(playerProps), false);
    }
    void enterRoom(Session& s, Room& r, Properties playerProps, bool created) {
        for (auto it = playerProps.begin(); it != playerProps.end();)
            it = it->second.IsNull() ? playerProps.erase(it) : std::next(it);
        if (s.inLobby) {
            s.inLobby = false;
            s.partition->lobby.erase(&s);
        }
        int nr = r.nextActor++;
        Actor a;
        a.session = &s;
        a.info.actorNumber = nr;
        a.info.nickName = s.nickName;
        a.info.userId = s.userId;
        a.info.customProperties = std::move(playerProps);
        PlayerInfo joiner = a.info;
        r.actors.emplace(nr, std::move(a));
        s.room = &r;
        s.actor = nr;
        if (r.master == 0) {
            r.master = nr;
            r.masterLastHeard = now();
        }
        Joined j;
        j.roomName = r.name;
        j.actor = nr;
        j.created = created;
        j.options = r.options;
        for (auto& [n, act] : r.actors) j.players.push_back(act.info);
        j.master = r.master;
        j.serverTime = now();
        send(&s, j);
        broadcast(r, PlayerJoined{joiner}, nr);
        // Late joiners: properties came with Joined; then the objects, then the buffered calls.
        for (const auto& inst : r.instantiations) send(&s, inst);
        for (const auto& call : r.buffered) send(&s, call);
        markDirty(r);
    }
    void leaveRoom(Session& s) {
        Room* rp = s.room;
        if (!rp) return;
        Room& r = *rp;
        int nr = s.actor;
        r.actors.erase(nr);
        s.room = nullptr;
        s.actor = 0;
        if (r.options.cleanupCacheOnLeave) {
            for (auto it = r.instantiations.begin(); it != r.instantiations.end();) {
                if (!it->roomOwned && it->owner == nr) {
                    int first = it->viewIds.front();
                    it = eraseObject(r, it);
                    broadcast(r, Destroy{first, nr}, 0);
                } else {
                    ++it;
                }
            }
            r.buffered.remove_if([&](const Rpc& c) { return c.sender == nr; });
        }
        broadcast(r, PlayerLeft{nr}, 0);
        if (r.actors.empty()) {
            log(LogLevel::Debug, "room " + r.name + " closed: empty");
            markDirty(r);
            r.partition->rooms.erase(r.name);  // r is gone from here on
            return;
        }
        if (r.master == nr) {
            auto next = r.actors.upper_bound(nr);
            if (next == r.actors.end()) next = r.actors.begin();
            changeMaster(r, next->first);
        }
        markDirty(r);
    }
    void changeMaster(Room& r, int actor) {
        r.master = actor;
        r.masterLastHeard = now();
        broadcast(r, MasterChanged{actor}, 0);
    }
    std::list<Instantiate>::iterator eraseObject(Room& r, std::list<Instantiate>::iterator it) {
        std::set<int> views(it->viewIds.begin(), it->viewIds.end());
        for (int v : it->viewIds) r.viewObject.erase(v);
        r.buffered.remove_if([&](const Rpc& c) { return views.count(c.viewId) > 0; });
        return r.instantiations.erase(it);
    }
    // Who may write the state of a view: the owner of an instantiated object (the master for room-owned
    // ones), the actor whose block holds the id, the master for the room's fixed views.
    int viewOwner(const Room& r, int viewId) const {
        auto it = r.viewObject.find(viewId);
        if (it != r.viewObject.end()) return it->second->roomOwned ? r.master : it->second->owner;
        if (viewId >= kMaxViewIds) return viewId / kMaxViewIds;
        return r.master;
    }

    // ---- handlers ----

    void dropUnauthorised(Session& s, const std::string& what) {
        counters.droppedUnauthorised++;
        log(LogLevel::Warning, who(s) + " actor " + std::to_string(s.actor) + ": dropped " + what);
    }
    void dropOutOfOrder(Session& s, Op op) {
        counters.droppedOutOfOrder++;
        log(LogLevel::Debug, who(s) + ": " + OpName(op) + " not valid now");
    }

    void onHello(Session& s, Hello& m) {
        if (s.welcomed) return dropOutOfOrder(s, Op::Hello);
        if (m.protocol != kProtocolVersion) return refuse(s, DisconnectCause::DisconnectByServer, "protocol version mismatch");
        if (m.appVersion.empty()) return refuse(s, DisconnectCause::DisconnectByServer, "application version missing");
        if (!cfg.regions.empty() && std::find(cfg.regions.begin(), cfg.regions.end(), m.region) == cfg.regions.end())
            return refuse(s, DisconnectCause::InvalidRegion, "region not served: " + m.region);
        if (m.nickName.size() > kMaxNickBytes) m.nickName.resize(kMaxNickBytes);
        bool authenticated = false;
        if (cfg.ticketKey) {
            ticket::VerifyError err = ticket::VerifyError::None;
            auto t = ticket::Verify(m.ticket, *cfg.ticketKey, nowUnix(), &err);
            if (!t) {
                return refuse(s,
                              err == ticket::VerifyError::Expired ? DisconnectCause::AuthenticationTicketExpired
                                                                  : DisconnectCause::InvalidAuthentication,
                              std::string("ticket ") + ticket::VerifyErrorName(err));
            }
            s.userId = t->playerId;
            s.nickName = m.nickName.empty() ? t->displayName : m.nickName;
            authenticated = true;
        } else {
            s.nickName = m.nickName;
            s.userId = m.userId.empty() ? m.nickName : m.userId;
            if (s.userId.size() > kMaxNickBytes) s.userId.resize(kMaxNickBytes);
        }
        s.welcomed = true;
        s.partition = &partitionFor(m.appVersion, m.region);
        if (!s.userId.empty()) byUserId.emplace(s.userId, &s);
        log(LogLevel::Debug, who(s) + " welcomed, version " + m.appVersion + ", region " + m.region);
        send(&s, Welcome{s.userId, s.nickName, m.region, now(), authenticated});
    }

    void onSetProperties(Session& s, SetProperties& m) {
        Room& r = *s.room;
        bool isMaster = r.master == s.actor;
        Properties* target = nullptr;
        if (m.actor == 0) {
            if (isMaster) target = &r.options.customRoomProperties;
        } else {
            auto it = r.actors.find(m.actor);
            if (it == r.actors.end()) return dropOutOfOrder(s, Op::SetProperties);
            if (isMaster || m.actor == s.actor) target = &it->second.info.customProperties;
        }
        if (target) {
            std::size_t after = target->size();
            for (const auto& [k, v] : m.properties) {
                bool present = target->count(k) > 0;
                if (v.IsNull() && present) --after;
                else if (!v.IsNull() && !present) ++after;
            }
            if (static_cast<int>(after) > cfg.maxPropertiesPerSet) {
                log(LogLevel::Warning, who(s) + ": property write refused, more than " +
                                           std::to_string(cfg.maxPropertiesPerSet) + " keys");
                counters.droppedOutOfOrder++;
                target = nullptr;
            }
        } else {
            dropUnauthorised(s, m.actor == 0 ? "room property write" : "write to player " + std::to_string(m.actor));
        }
        if (!target) {
            // Put the writer's copy back to the room's values.
            const Properties& current =
                m.actor == 0 ? r.options.customRoomProperties : r.actors.at(m.actor).info.customProperties;
            SetProperties fix{m.actor, {}, 0};
            for (const auto& [k, v] : m.properties) {
                auto it = current.find(k);
                fix.properties[k] = it == current.end() ? Value() : it->second;
            }
            send(&s, fix);
            return;
        }
        MergeProperties(*target, m.properties);
        if (m.actor == 0) {
            for (const auto& key : r.options.customRoomPropertiesForLobby)
                if (m.properties.count(key)) {
                    markDirty(r);
                    break;
                }
        }
        m.sender = s.actor;
        broadcast(r, m, s.actor);
    }

    void onSetRoomFlags(Session& s, SetRoomFlags& m) {
        Room& r = *s.room;
        if (r.master != s.actor) return dropUnauthorised(s, "room flags change");
        if (m.isOpen) r.options.isOpen = *m.isOpen;
        if (m.isVisible) r.options.isVisible = *m.isVisible;
        if (m.maxPlayers) r.options.maxPlayers = *m.maxPlayers;
        markDirty(r);
        broadcast(r, m, s.actor);
    }

    void onRpc(Session& s, Rpc& m) {
        Room& r = *s.room;
        if (m.method.empty()) return dropOutOfOrder(s, Op::Rpc);
        if (masterOnly.count(m.method) && r.master != s.actor) return dropUnauthorised(s, "master-only call " + m.method);
        m.sender = s.actor;
        m.serverTime = now();
        switch (m.target) {
        case RpcTarget::All:
        case RpcTarget::Others: broadcast(r, m, s.actor); break;
        case RpcTarget::AllBuffered:
        case RpcTarget::OthersBuffered:
            if (static_cast<int>(r.buffered.size()) >= cfg.maxBufferedCallsPerRoom) {
                dropOutOfOrder(s, Op::Rpc);
                log(LogLevel::Warning, "room " + r.name + ": buffered call limit reached, " + m.method + " dropped");
                return;
            }
            r.buffered.push_back(m);
            broadcast(r, m, s.actor);
            break;
        case RpcTarget::MasterClient:
            if (r.master != s.actor) send(r.actors.at(r.master).session, m);
            break;
        case RpcTarget::Player: {
            auto it = r.actors.find(m.targetActor);
            if (it == r.actors.end()) return dropOutOfOrder(s, Op::Rpc);
            if (m.targetActor != s.actor) send(it->second.session, m);
            break;
        }
        }
    }

    void onInstantiate(Session& s, Instantiate& m) {
        Room& r = *s.room;
        if (m.templateName.empty() || m.viewIds.empty() || m.viewIds.size() > kMaxViewsPerObject)
            return dropOutOfOrder(s, Op::Instantiate);
        if (m.roomOwned && r.master != s.actor) return dropUnauthorised(s, "room object instantiation");
        std::set<int> unique(m.viewIds.begin(), m.viewIds.end());
        if (unique.size() != m.viewIds.size()) return dropOutOfOrder(s, Op::Instantiate);
        for (int v : m.viewIds) {
            bool inBlock = m.roomOwned ? (v >= kFirstRoomObjectViewId && v < kMaxViewIds)
                                       : (v / kMaxViewIds == s.actor && v % kMaxViewIds != 0);
            if (!inBlock) return dropUnauthorised(s, "instantiation with foreign view id " + std::to_string(v));
            if (r.viewObject.count(v)) return dropOutOfOrder(s, Op::Instantiate);
        }
        if (static_cast<int>(r.instantiations.size()) >= cfg.maxCachedObjectsPerRoom) {
            log(LogLevel::Warning, "room " + r.name + ": object limit reached, " + m.templateName + " dropped");
            return dropOutOfOrder(s, Op::Instantiate);
        }
        m.owner = s.actor;
        m.serverTime = now();
        r.instantiations.push_back(m);
        auto it = std::prev(r.instantiations.end());
        for (int v : m.viewIds) r.viewObject[v] = it;
        broadcast(r, m, s.actor);
    }

    void onDestroy(Session& s, Destroy& m) {
        Room& r = *s.room;
        auto found = r.viewObject.find(m.viewId);
        if (found == r.viewObject.end()) return dropOutOfOrder(s, Op::Destroy);
        auto it = found->second;
        int owner = it->roomOwned ? r.master : it->owner;
        if (owner != s.actor && r.master != s.actor) return dropUnauthorised(s, "destroy of a foreign object");
        int first = it->viewIds.front();
        eraseObject(r, it);
        broadcast(r, Destroy{first, s.actor}, s.actor);
    }

    void onStream(Session& s, Stream& m) {
        Room& r = *s.room;
        std::vector<StreamEntry> kept;
        kept.reserve(m.entries.size());
        for (auto& e : m.entries) {
            if (viewOwner(r, e.viewId) == s.actor) kept.push_back(std::move(e));
            else dropUnauthorised(s, "stream on view " + std::to_string(e.viewId));
        }
        if (kept.empty()) return;
        m.entries = std::move(kept);
        m.sender = s.actor;
        broadcast(r, m, s.actor, false);
    }

    void onSetMaster(Session& s, SetMaster& m) {
        Room& r = *s.room;
        if (!r.actors.count(m.actor)) return dropOutOfOrder(s, Op::SetMaster);
        bool silent = now() - r.masterLastHeard >= cfg.masterTakeoverSeconds;
        if (r.master != s.actor && !silent) return dropUnauthorised(s, "master change while the master answers");
        if (m.actor == r.master) return;
        log(LogLevel::Debug, "room " + r.name + ": master " + std::to_string(r.master) + " -> " + std::to_string(m.actor));
        changeMaster(r, m.actor);
    }

    void onFindFriends(Session& s, FindFriends& m) {
        if (s.room) return dropOutOfOrder(s, Op::FindFriends);
        if (m.userIds.size() > kMaxFriendsPerLookup) m.userIds.resize(kMaxFriendsPerLookup);
        FriendList out;
        for (const auto& id : m.userIds) {
            FriendInfo f;
            f.userId = id;
            auto [b, e] = byUserId.equal_range(id);
            for (auto it = b; it != e; ++it) {
                f.isOnline = true;
                if (it->second->room) {
                    f.isInRoom = true;
                    f.roomName = it->second->room->name;
                }
            }
            out.friends.push_back(std::move(f));
        }
        send(&s, out);
    }

    void handle(Session& s, Decoded& d) {
        s.lastActivity = now();
        if (!s.welcomed && d.op != Op::Hello) return dropOutOfOrder(s, d.op);
        if (s.room && s.room->master == s.actor && d.op != Op::Ping) s.room->masterLastHeard = now();
        bool inRoom = s.room != nullptr;
        auto needRoom = [&]() {
            if (!inRoom) dropOutOfOrder(s, d.op);
            return inRoom;
        };
        auto needNoRoom = [&](Op op) {
            if (inRoom) fail(s, op, ErrorCode::InvalidOperation, "already in a room");
            return !inRoom;
        };
        switch (d.op) {
        case Op::Hello: onHello(s, std::get<Hello>(d.message)); break;
        case Op::JoinLobby:
            if (inRoom) return dropOutOfOrder(s, d.op);
            s.inLobby = true;
            s.partition->lobby.insert(&s);
            send(&s, LobbyJoined{});
            fullList(s);
            break;
        case Op::LeaveLobby:
            if (!s.inLobby) return dropOutOfOrder(s, d.op);
            s.inLobby = false;
            s.partition->lobby.erase(&s);
            send(&s, LobbyLeft{});
            break;
        case Op::CreateRoom: {
            auto& m = std::get<CreateRoom>(d.message);
            if (needNoRoom(d.op)) createRoom(s, d.op, m.name, std::move(m.options), std::move(m.playerProperties));
            break;
        }
        case Op::JoinRoom: {
            auto& m = std::get<JoinRoom>(d.message);
            if (!needNoRoom(d.op)) break;
            auto it = s.partition->rooms.find(m.name);
            if (it == s.partition->rooms.end()) return fail(s, d.op, ErrorCode::RoomNotFound, "Room not found");
            joinExisting(s, d.op, *it->second, std::move(m.playerProperties));
            break;
        }
        case Op::JoinOrCreateRoom: {
            auto& m = std::get<JoinOrCreateRoom>(d.message);
            if (!needNoRoom(d.op)) break;
            auto it = m.name.empty() ? s.partition->rooms.end() : s.partition->rooms.find(m.name);
            if (it != s.partition->rooms.end()) joinExisting(s, d.op, *it->second, std::move(m.playerProperties));
            else createRoom(s, d.op, m.name, std::move(m.options), std::move(m.playerProperties));
            break;
        }
        case Op::JoinRandomRoom: {
            auto& m = std::get<JoinRandomRoom>(d.message);
            if (!needNoRoom(d.op)) break;
            for (auto& [name, r] : s.partition->rooms) {
                if (!r->options.isOpen || !r->options.isVisible) continue;
                if (static_cast<int>(r->actors.size()) >= capacity(*r)) continue;
                if (m.maxPlayers != 0 && r->options.maxPlayers != m.maxPlayers) continue;
                RoomInfo listed = infoOf(*r);
                bool match = true;
                for (const auto& [k, v] : m.filter) {
                    auto it = listed.customProperties.find(k);
                    if (it == listed.customProperties.end() || !(it->second == v)) match = false;
                }
                if (!match) continue;
                return enterRoom(s, *r, std::move(m.playerProperties), false);
            }
            fail(s, d.op, ErrorCode::NoMatchFound, "No match found");
            break;
        }
        case Op::LeaveRoom:
            if (!needRoom()) break;
            leaveRoom(s);
            send(&s, LeftRoom{});
            break;
        case Op::SetProperties:
            if (needRoom()) onSetProperties(s, std::get<SetProperties>(d.message));
            break;
        case Op::SetRoomFlags:
            if (needRoom()) onSetRoomFlags(s, std::get<SetRoomFlags>(d.message));
            break;
        case Op::Rpc:
            if (needRoom()) onRpc(s, std::get<Rpc>(d.message));
            break;
        case Op::Instantiate:
            if (needRoom()) onInstantiate(s, std::get<Instantiate>(d.message));
            break;
        case Op::Destroy:
            if (needRoom()) onDestroy(s, std::get<Destroy>(d.message));
            break;
        case Op::Stream:
            if (needRoom()) onStream(s, std::get<Stream>(d.message));
            break;
        case Op::SetMaster:
            if (needRoom()) onSetMaster(s, std::get<SetMaster>(d.message));
            break;
        case Op::Ping: send(&s, Pong{std::get<Ping>(d.message).clientTime, now()}, false); break;
        case Op::FindFriends: onFindFriends(s, std::get<FindFriends>(d.message)); break;
        case Op::SetNickName: {
            auto& m = std::get<SetNickName>(d.message);
            if (!needNoRoom(d.op)) break;
            s.nickName = m.nickName.substr(0, kMaxNickBytes);
            break;
        }
        default:
            // A server-to-client op sent by a client.
            counters.droppedMalformed++;
            log(LogLevel::Debug, who(s) + ": unexpected op " + OpName(d.op));
            break;
        }
    }

    // Rate limit, size limit and decoding of one packet.
    void receive(Session& s, const std::uint8_t* data, std::size_t size) {
        if (s.closing) return;
        double t = now();
        counters.messagesIn++;
        counters.bytesIn += size;
        double dt = t - s.lastRefill;
        s.lastRefill = t;
        s.tokens = std::min<double>(cfg.maxMessagesPerSecond, s.tokens + dt * cfg.maxMessagesPerSecond);
        s.byteTokens = std::min<double>(cfg.maxBytesPerSecond, s.byteTokens + dt * cfg.maxBytesPerSecond);
        if (static_cast<int>(size) > cfg.maxMessageBytes) {
            counters.droppedOversized++;
            log(LogLevel::Debug, who(s) + ": oversized message of " + std::to_string(size) + " bytes dropped");
            return;
        }
        if (s.tokens < 1 || s.byteTokens < static_cast<double>(size)) {
            counters.droppedThrottled++;
            s.windowDrops++;
            return;
        }
        s.tokens -= 1;
        s.byteTokens -= static_cast<double>(size);
        std::string error;
        auto d = Decode(std::string_view(reinterpret_cast<const char*>(data), size), &error);
        if (!d) {
            counters.droppedMalformed++;
            log(LogLevel::Debug, who(s) + ": malformed message dropped: " + error);
            return;
        }
        handle(s, *d);
    }

    void checkRates(Session& s, double t) {
        if (!s.welcomed && !s.closing && t - s.connectedAt > cfg.helloTimeoutSeconds)
            return refuse(s, DisconnectCause::DisconnectByServer, "no hello");
        if (t - s.windowStart < 1.0) return;
        s.windowStart = t;
        if (s.windowDrops > 0) s.throttledWindows++;
        else s.throttledWindows = 0;
        s.windowDrops = 0;
        if (s.throttledWindows >= cfg.throttleGraceSeconds && !s.closing) {
            counters.rateDisconnects++;
            refuse(s, DisconnectCause::OperationLimitExceeded, "message rate limit exceeded");
        }
    }

    Session& addSession(ENetPeer* peer) {
        auto s = std::make_unique<Session>();
        s->peer = peer;
        s->id = nextSessionId++;
        double t = now();
        s->lastRefill = s->windowStart = s->lastActivity = s->connectedAt = t;
        s->tokens = cfg.maxMessagesPerSecond;
        s->byteTokens = cfg.maxBytesPerSecond;
        Session& ref = *s;
        sessions[peer] = std::move(s);
        return ref;
    }
    void removeSession(ENetPeer* peer) {
        auto it = sessions.find(peer);
        if (it == sessions.end()) return;
        Session& s = *it->second;
        leaveRoom(s);
        if (s.partition) s.partition->lobby.erase(&s);
        auto [b, e] = byUserId.equal_range(s.userId);
        for (auto u = b; u != e; ++u)
            if (u->second == &s) {
                byUserId.erase(u);
                break;
            }
        log(LogLevel::Debug, who(s) + " disconnected");
        sessions.erase(it);
    }

    // ---- metrics ----

    void updateMetrics(double t) {
        if (t - lastRateAt < 1.0) return;
        double dt = t - lastRateAt;
        ServerMetrics m = counters;
        m.clients = static_cast<int>(sessions.size());
        int rooms = 0, players = 0;
        for (auto& [k, p] : partitions) {
            rooms += static_cast<int>(p->rooms.size());
            for (auto& [n, r] : p->rooms) players += static_cast<int>(r->actors.size());
        }
        m.rooms = rooms;
        m.playersInRooms = players;
        m.messagesInPerSecond = (m.messagesIn - atLastRate.messagesIn) / dt;
        m.messagesOutPerSecond = (m.messagesOut - atLastRate.messagesOut) / dt;
        m.bytesInPerSecond = (m.bytesIn - atLastRate.bytesIn) / dt;
        m.bytesOutPerSecond = (m.bytesOut - atLastRate.bytesOut) / dt;
        atLastRate = m;
        lastRateAt = t;
        {
            std::lock_guard lock(metricsMutex);
            published = m;
        }
        if (cfg.metricsIntervalSeconds > 0 && t - lastMetricsDump >= cfg.metricsIntervalSeconds) {
            lastMetricsDump = t;
            std::string json = toJson(m);
            log(LogLevel::Info, "metrics " + json);
            if (!cfg.metricsFile.empty()) writeFileAtomically(cfg.metricsFile, json + "\n");
        }
    }
    void writeFileAtomically(const std::string& path, const std::string& text) const {
        std::string tmp = path + ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << text;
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
        return j.dump();
    }

    // ---- loop ----

    void onEvent(ENetEvent& ev) {
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            Session& s = addSession(ev.peer);
            if (static_cast<int>(sessions.size()) > cfg.maxClients) refuse(s, DisconnectCause::MaxCcuReached, "server full");
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto it = sessions.find(ev.peer);
            if (it != sessions.end()) receive(*it->second, ev.packet->data, ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: removeSession(ev.peer); break;
        default: break;
        }
    }

    void loop() {
        ENetEvent ev;
        while (running.load(std::memory_order_relaxed)) {
            int r = enet_host_service(host, &ev, 2);
            while (r > 0) {
                onEvent(ev);
                r = enet_host_check_events(host, &ev);
            }
            flushLobbies();
            double t = now();
            if (t - lastMaintenance >= 0.05) {
                lastMaintenance = t;
                for (auto& [peer, s] : sessions) checkRates(*s, t);
                updateMetrics(t);
            }
            enet_host_flush(host);
        }
        // Shutting down: tell everyone, then give the goodbyes a moment to leave.
        for (auto& [peer, s] : sessions) {
            send(s.get(), Refused{DisconnectCause::DisconnectByServer, "server shutting down"});
            enet_peer_disconnect_later(peer, static_cast<enet_uint32>(DisconnectCause::DisconnectByServer));
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!sessions.empty() && std::chrono::steady_clock::now() < until) {
            ENetEvent e{};
            if (enet_host_service(host, &e, 10) <= 0) continue;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) sessions.erase(e.peer);
            else if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
        sessions.clear();
        byUserId.clear();
        partitions.clear();
    }
};

RoomServer::RoomServer(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
RoomServer::~RoomServer() { Stop(); }

bool RoomServer::Start(std::string* error) {
    if (impl_->running) return true;
    initEnet();
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, impl_->cfg.listenAddress.c_str()) != 0 &&
        enet_address_set_host(&addr, impl_->cfg.listenAddress.c_str()) != 0) {
        if (error) *error = "cannot resolve listen address " + impl_->cfg.listenAddress;
        return false;
    }
    addr.port = impl_->cfg.port;
    std::size_t peers = std::min<std::size_t>(std::max(impl_->cfg.maxClients, 1) + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    impl_->host = enet_host_create(&addr, peers, kChannelCount, 0, 0);
    if (!impl_->host) {
        if (error) *error = "cannot listen on " + impl_->cfg.listenAddress + ":" + std::to_string(impl_->cfg.port);
        return false;
    }
    impl_->host->maximumPacketSize = static_cast<std::size_t>(std::max(impl_->cfg.maxMessageBytes, 1024)) * 2;
    // Room traffic arrives in bursts of many small datagrams: give the socket room for them.
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    ENetAddress bound{};
    enet_socket_get_address(impl_->host->socket, &bound);
    impl_->port = bound.port;
    impl_->running = true;
    impl_->log(LogLevel::Info, "listening on " + impl_->cfg.listenAddress + ":" + std::to_string(impl_->port) +
                                   (impl_->cfg.ticketKey ? ", tickets required" : ", authentication off"));
    impl_->thread = std::thread([this] { impl_->loop(); });
    return true;
}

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
    static bool ready = false;
    static Session* player = nullptr;
    if (!ready) {
        ready = true;
        auto a = std::make_unique<Session>();
        auto b = std::make_unique<Session>();
        for (Session* s : {a.get(), b.get()}) {
            s->welcomed = true;
            s->partition = &impl.partitionFor("1", "eu");
            s->tokens = s->byteTokens = 1e18;
        }
        a->userId = a->nickName = "a";
        b->userId = b->nickName = "b";
        impl.createRoom(*b, Op::CreateRoom, "fuzz", RoomOptions{}, {});
        impl.enterRoom(*a, *impl.partitionFor("1", "eu").rooms.at("fuzz"), {}, false);
        player = a.get();
        impl.sessions[reinterpret_cast<ENetPeer*>(1)] = std::move(a);
        impl.sessions[reinterpret_cast<ENetPeer*>(2)] = std::move(b);
    }
    std::string error;
    auto d = Decode(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!d) return;
    if (!player->room) {
        auto& rooms = impl.partitionFor("1", "eu").rooms;
        if (rooms.count("fuzz")) impl.enterRoom(*player, *rooms.at("fuzz"), {}, false);
        else impl.createRoom(*player, Op::CreateRoom, "fuzz", RoomOptions{}, {});
    }
    player->welcomed = true;
    impl.handle(*player, *d);
    impl.flushLobbies();
}

}  // namespace rt
