// Room server: connections and their limits, the welcome, decoding and dispatch of every message.
#include "platform/realtime/RoomCore.h"

#include <algorithm>
#include <chrono>

#include "platform/ticket/RoomTicket.h"

namespace rt::rooms {

// Wall-clock seconds, used to judge ticket expiry. Rates and time-outs use now() instead.
std::int64_t Core::nowUnix() const {
    if (cfg.nowUnix) return cfg.nowUnix();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The counter goes up before the level test, so the metrics count these drops even when warnings
// are not logged.
void Core::dropUnauthorised(Session& s, const std::string& what) {
    counters.droppedUnauthorised++;
    if (LogLevel::Warning < cfg.logLevel) return;
    clientWarnings.Warn("[rooms] " + engine::LogSafe(who(s) + " actor " + std::to_string(s.actor) + ": dropped " + what, 1000));
}

void Core::dropOutOfOrder(Session& s, Op op) {
    counters.droppedOutOfOrder++;
    log(LogLevel::Debug, who(s) + ": " + OpName(op) + " not valid now");
}

// Settles who the client is and makes the session welcomed. The order matters: the checks of the
// message and ticket come first, then the place among introduced clients, then the partition, and
// the lookup tables last, so a refused client is not entered in byTicket or byUserId.
void Core::onHello(Session& s, Hello& m) {
    if (s.welcomed) return dropOutOfOrder(s, Op::Hello);
    if (m.protocol != kProtocolVersion)
        return refuse(s, DisconnectCause::DisconnectByServer,
                      "protocol version " + std::to_string(m.protocol) + " is not supported; this server speaks version " +
                          std::to_string(kProtocolVersion));
    if (m.appVersion.empty()) return refuse(s, DisconnectCause::DisconnectByServer, "application version missing");
    if (m.appVersion.size() > kMaxAppVersionBytes)
        return refuse(s, DisconnectCause::DisconnectByServer, "application version too long");
    if (m.region.size() > kMaxRegionBytes) return refuse(s, DisconnectCause::InvalidRegion, "region name too long");
    // An empty region list means that any region is served; joinPartition further down can still
    // refuse one.
    if (!cfg.regions.empty() && std::find(cfg.regions.begin(), cfg.regions.end(), m.region) == cfg.regions.end())
        return refuse(s, DisconnectCause::InvalidRegion, "region not served: " + m.region);
    m.nickName = CutUtf8(std::move(m.nickName), kMaxNickBytes);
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
        // A valid ticket counts for the region it names, so it cannot be used to enter another
        // one.
        if (t->region != m.region) return refuse(s, DisconnectCause::InvalidAuthentication, "ticket for another region");
        // The part after the last dot identifies the ticket in byTicket: "a.b.c" gives "c".
        // Without a dot, rfind gives npos, which plus 1 wraps to 0, and the whole ticket is taken.
        s.ticketId = m.ticket.substr(m.ticket.rfind('.') + 1);
        // The backend keeps display names unique: the ticket's is the nick and the user id (friends look
        // each other up by display name), whatever the client says. An account without one is known by its
        // player id and keeps the client's nick, which a room makes unique.
        if (!t->displayName.empty()) {
            s.nickName = CutUtf8(t->displayName, kMaxNickBytes);
            s.userId = s.nickName;
            s.nickFromTicket = true;
        } else {
            s.userId = t->playerId;
            s.nickName = m.nickName;
        }
        authenticated = true;
    } else {
        s.nickName = m.nickName;
        // Without a ticket key the client's own claim is taken, and the nick stands in for a
        // missing user id.
        s.userId = m.userId.empty() ? m.nickName : m.userId;
        s.userId = CutUtf8(std::move(s.userId), kMaxNickBytes);
    }
    if (limits.Introduce(s.address) != ConnectionLimits::Verdict::Admit)
        return refuse(s, DisconnectCause::MaxCcuReached, "server full");
    // Set as soon as the limits admit the client, because removeSession hands this flag back to
    // limits.Disconnect. It stays set if joinPartition refuses next, so the right kind of place is
    // released.
    s.introduced = true;
    if (!joinPartition(s, m.appVersion, m.region))
        return refuse(s, DisconnectCause::DisconnectByServer, "too many application versions or regions");
    if (!s.ticketId.empty()) {
        // One ticket serves one connection, and the newest wins: the older session is taken out of
        // play first, then the entry is pointed at this one.
        auto [it, fresh] = byTicket.try_emplace(s.ticketId, &s);
        if (!fresh) {
            replaceSession(*it->second);
            it->second = &s;
        }
    }
    // From here on admit lets other messages than Hello through; they rely on the partition joined
    // above.
    s.welcomed = true;
    if (!s.userId.empty()) byUserId.emplace(s.userId, &s);
    log(LogLevel::Debug, who(s) + " welcomed, version " + m.appVersion + ", region " + m.region);
    send(&s, Welcome{s.userId, s.nickName, m.region, now(), authenticated});
}

// Takes the old session out of its room, the user table and its partition while the object itself
// lives on. Clearing ticketId detaches it from the byTicket entry that the newer session takes
// over, and clearing welcomed makes admit drop whatever else it might send, Hello aside.
void Core::replaceSession(Session& old) {
    log(LogLevel::Info, who(old) + " replaced by a newer connection with the same ticket");
    leaveRoom(old);
    forgetUser(old);
    releasePartition(old);
    old.ticketId.clear();
    old.welcomed = false;
    refuse(old, DisconnectCause::DisconnectByServer, "ticket used on another connection");
}

// Several sessions may share a user id, so the entry is matched by pointer. A session that was not
// entered, or was already removed, changes nothing.
void Core::forgetUser(Session& s) {
    auto [b, e] = byUserId.equal_range(s.userId);
    for (auto u = b; u != e; ++u)
        if (u->second == &s) {
            byUserId.erase(u);
            break;
        }
}

// The gate that both message paths pass, handle and the stream path in receive. It also records
// signs of life.
bool Core::admit(Session& s, Op op) {
    double t = now();
    s.lastActivity = t;
    if (!s.welcomed && op != Op::Hello) {
        dropOutOfOrder(s, op);
        return false;
    }
    // A ping does not count as hearing from the master, so a master that merely pings can still be
    // taken over; a heartbeat does count.
    if (s.room && s.room->master == s.actor && op != Op::Ping) s.room->masterLastHeard = t;
    return true;
}

void Core::handle(Session& s, Decoded& d) {
    if (!admit(s, d.op)) return;
    bool inRoom = s.room != nullptr;
    auto needRoom = [&]() {
        if (!inRoom) dropOutOfOrder(s, d.op);
        return inRoom;
    };
    // Unlike needRoom, which drops the message and counts it, this answers the client with an
    // error for the operation it asked for.
    auto needNoRoom = [&](Op op) {
        if (inRoom) fail(s, op, ErrorCode::InvalidOperation, "already in a room");
        return !inRoom;
    };
    switch (d.op) {
    case Op::Hello: onHello(s, std::get<Hello>(d.message)); break;
    case Op::JoinLobby:
        // A client already in the lobby is not refused; it gets the full list and the statistics
        // again.
        if (inRoom) return dropOutOfOrder(s, d.op);
        s.inLobby = true;
        s.partition->lobby.insert(&s);
        send(&s, LobbyJoined{});
        fullList(s);
        send(&s, LobbyStats{lobbyStats(s.partition->appVersion)});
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
        // The lookup covers the client's own partition, so a room of the same name in another one
        // is not found.
        auto it = s.partition->rooms.find(m.name);
        if (it == s.partition->rooms.end()) return fail(s, d.op, ErrorCode::RoomNotFound, "Room not found");
        joinExisting(s, d.op, *it->second, std::move(m.playerProperties));
        break;
    }
    case Op::JoinOrCreateRoom: {
        auto& m = std::get<JoinOrCreateRoom>(d.message);
        if (!needNoRoom(d.op)) break;
        // An empty name is not looked up; it goes straight to createRoom.
        auto it = m.name.empty() ? s.partition->rooms.end() : s.partition->rooms.find(m.name);
        if (it != s.partition->rooms.end()) joinExisting(s, d.op, *it->second, std::move(m.playerProperties));
        else createRoom(s, d.op, m.name, std::move(m.options), std::move(m.playerProperties));
        break;
    }
    case Op::JoinRandomRoom: {
        auto& m = std::get<JoinRandomRoom>(d.message);
        // The properties are checked before the search, since a match goes directly to enterRoom.
        if (!needNoRoom(d.op) || !validPlayerProperties(s, d.op, m.playerProperties)) break;
        for (auto& [name, r] : s.partition->rooms) {
            if (!r->options.isOpen || !r->options.isVisible) continue;
            if (static_cast<int>(r->actors.size()) >= capacity(*r)) continue;
            // 0 accepts any size; otherwise the room's setting must be equal, so a request for 4
            // passes over a room made for 8.
            if (m.maxPlayers != 0 && r->options.maxPlayers != m.maxPlayers) continue;
            RoomInfo listed = infoOf(*r);
            bool match = true;
            // A room must have each filter key with an equal value among the properties infoOf
            // lists; an empty filter matches every room.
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
        // Not in the form streams come in (receive forwards those without decoding): put in that form.
        if (needRoom()) {
            std::string bytes = Encode(Op::Stream, d.message);  // streamIn points into it
            if (ScanStream(bytes, streamIn)) onStream(s, streamIn);
        }
        break;
    case Op::SetMaster:
        if (needRoom()) onSetMaster(s, std::get<SetMaster>(d.message));
        break;
    case Op::Ping: send(&s, Pong{std::get<Ping>(d.message).clientTime, roomTime(s.room)}, false); break;
    case Op::FindFriends: onFindFriends(s, std::get<FindFriends>(d.message)); break;
    case Op::SetNickName: {
        auto& m = std::get<SetNickName>(d.message);
        if (!needNoRoom(d.op)) break;
        // The test for a room comes first, so a client in a room gets an error even when its nick
        // is fixed by the ticket.
        if (s.nickFromTicket) return dropOutOfOrder(s, d.op);  // the ticket names the player
        s.nickName = CutUtf8(m.nickName, kMaxNickBytes);
        break;
    }
    case Op::Heartbeat: break;  // counts as hearing from the sender (above)
    default:
        // A server-to-client op sent by a client.
        counters.droppedMalformed++;
        log(LogLevel::Debug, who(s) + ": unexpected op " + OpName(d.op));
        break;
    }
}

// Token buckets that hold one second's allowance. At 300 messages a second, half a second adds 150
// tokens, and a long silence still leaves no more than 300.
void Core::refill(Session& s, double t) {
    double dt = t - s.lastRefill;
    s.lastRefill = t;
    s.tokens = std::min<double>(cfg.maxMessagesPerSecond, s.tokens + dt * cfg.maxMessagesPerSecond);
    s.byteTokens = std::min<double>(cfg.maxBytesPerSecond, s.byteTokens + dt * cfg.maxBytesPerSecond);
}

// Charges bytes as datagrams arrive, before it is known what they carry. The balance may go below
// zero: 1000 left and a datagram of 1400 gives -400, and receive drops messages until refill has
// made that good. A datagram from an endpoint without a session is ignored.
void Core::chargeDatagram(const ENetAddress& from, std::size_t bytes) {
    auto it = byEndpoint.find(endpointKey(from));
    if (it == byEndpoint.end()) return;
    Session& s = *it->second;
    refill(s, now());
    s.byteTokens -= static_cast<double>(bytes);
    if (s.byteTokens < 0) s.windowDrops++;
}

void Core::receive(Session& s, const std::uint8_t* data, std::size_t size) {
    if (s.closing) return;
    counters.messagesIn++;
    counters.bytesIn += size;
    refill(s, now());
    // The message's bytes were charged with its datagrams; every message counts against the rates first,
    // whatever becomes of it.
    if (s.tokens < 1 || s.byteTokens < 0) {
        counters.droppedThrottled++;
        s.windowDrops++;
        return;
    }
    // Paid before the size and decoding checks, so oversized and malformed messages use up the
    // allowance too.
    s.tokens -= 1;
    if (static_cast<int>(size) > cfg.maxMessageBytes) {
        counters.droppedOversized++;
        log(LogLevel::Debug, who(s) + ": oversized message of " + std::to_string(size) + " bytes dropped");
        return;
    }
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Streams are scanned in place into the shared streamIn and skip Decode and handle, so the
    // checks for a welcomed client and a room are repeated here.
    if (LooksLikeStream(bytes)) {
        if (!ScanStream(bytes, streamIn, &error)) {
            counters.droppedMalformed++;
            log(LogLevel::Debug, who(s) + ": malformed message dropped: " + error);
            return;
        }
        if (!admit(s, Op::Stream)) return;
        if (!s.room) return dropOutOfOrder(s, Op::Stream);
        return onStream(s, streamIn);
    }
    auto d = Decode(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!d) {
        counters.droppedMalformed++;
        log(LogLevel::Debug, who(s) + ": malformed message dropped: " + error);
        return;
    }
    handle(s, *d);
}

// The time before which checkRates has nothing to do for this session: the end of its one-second
// window or, before the welcome, the hello deadline if that is sooner.
double Core::nextCheck(const Session& s) const {
    // A little early: checkRates itself decides.
    double window = s.windowStart + 1.0 - 1e-6;
    if (s.welcomed || s.closing) return window;
    return std::min(window, s.connectedAt + cfg.helloTimeoutSeconds);
}

// sweepDue runs parallel to sweepSessions, so a session that is not due costs one comparison.
// checkRates must not add or remove sessions, as both arrays are indexed again after it.
void Core::sweep(double t) {
    for (std::size_t i = 0; i < sweepDue.size(); ++i) {
        if (t < sweepDue[i]) continue;
        checkRates(*sweepSessions[i], t);
        sweepDue[i] = nextCheck(*sweepSessions[i]);
    }
}

void Core::checkRates(Session& s, double t) {
    if (!s.welcomed && !s.closing && t - s.connectedAt > cfg.helloTimeoutSeconds)
        return refuse(s, DisconnectCause::DisconnectByServer, "no hello");
    if (t - s.windowStart < 1.0) return;
    // The new window starts at the present time, not at the old start plus one, so a late sweep
    // does not cause several short windows in a row.
    s.windowStart = t;
    // One window without drops starts the count again. With a grace of 3, drops in two windows, a
    // clean one and two more do not disconnect; three in a row do.
    if (s.windowDrops > 0) s.throttledWindows++;
    else s.throttledWindows = 0;
    s.windowDrops = 0;
    if (s.throttledWindows >= cfg.throttleGraceSeconds && !s.closing) {
        counters.rateDisconnects++;
        refuse(s, DisconnectCause::OperationLimitExceeded, "message rate limit exceeded");
    }
}

Session* Core::addSession(ENetPeer* peer) {
    peer->data = nullptr;
    auto verdict = limits.Connect(peer->address.host);
    if (verdict != ConnectionLimits::Verdict::Admit) {
        log(LogLevel::Debug, std::string("connection refused: ") + VerdictText(verdict));
        // ENet raises no disconnect event for this call, and no session exists yet, so nothing is
        // left to clean up.
        enet_peer_disconnect_now(peer, static_cast<enet_uint32>(DisconnectCause::MaxCcuReached));
        return nullptr;
    }
    if (cfg.peerTimeoutSeconds > 0) {
        // Equal minimum and maximum make the time-out a fixed one: 2.5 seconds gives 2500 for
        // both. ENet reads 0 as its own default, which is also what a setting under a millisecond
        // comes to.
        auto ms = static_cast<enet_uint32>(cfg.peerTimeoutSeconds * 1000);
        enet_peer_timeout(peer, 0, ms, ms);
    }
    // The transport drops unreliable packets on its own when the round trip it measures grows; the server's
    // round trip includes its own time under load, and each client gets only one small stream batch a tick
    // (its rate fixed by the tick, every drop the whole tick's avatars), so the server never throttles itself
    // down: it keeps sending at the tick. Only this side changes; the client's throttle stays as it is.
    peer->packetThrottleDeceleration = 0;
    auto s = std::make_unique<Session>();
    s->peer = peer;
    s->address = peer->address.host;
    s->id = nextSessionId++;
    double t = now();
    s->lastRefill = s->windowStart = s->lastActivity = s->connectedAt = t;
    // Both buckets start full, so a new client may send a second's allowance at once.
    s->tokens = cfg.maxMessagesPerSecond;
    s->byteTokens = cfg.maxBytesPerSecond;
    Session* ref = s.get();
    s->endpoint = endpointKey(peer->address);
    byEndpoint[s->endpoint] = s.get();
    // The slot is the index the next push_back fills; sweepSessions and sweepDue must grow
    // together.
    s->sweepSlot = sweepSessions.size();
    sweepSessions.push_back(s.get());
    sweepDue.push_back(nextCheck(*s));
    peer->data = ref;
    sessions[peer] = std::move(s);
    return ref;
}

// Undoes addSession and onHello at whatever stage the session had reached. Raw pointers to it sit
// in several tables, so these must be cleared before sessions, which owns it, lets it go.
void Core::removeSession(ENetPeer* peer) {
    auto it = sessions.find(peer);
    if (it == sessions.end()) return;
    Session& s = *it->second;
    leaveRoom(s);
    if (s.streamQueued) std::erase(streamQueue, &s);
    s.dropOutbox();  // the client is gone
    forgetUser(s);
    releasePartition(s);
    // The entry is erased only if it still points here, since a newer connection may have taken it
    // over; the same holds for byEndpoint below.
    if (auto t = byTicket.find(s.ticketId); t != byTicket.end() && t->second == &s) byTicket.erase(t);
    if (auto e = byEndpoint.find(s.endpoint); e != byEndpoint.end() && e->second == &s) byEndpoint.erase(e);
    limits.Disconnect(s.address, s.introduced);
    peer->data = nullptr;
    if (s.sweepSlot < sweepSessions.size() && sweepSessions[s.sweepSlot] == &s) {
        // The last entry fills the gap, so removal needs no shifting: with five sessions, removing
        // slot 1 moves slot 4 there and updates its sweepSlot. If this session is itself the last,
        // it is copied onto itself and popped.
        sweepSessions[s.sweepSlot] = sweepSessions.back();
        sweepDue[s.sweepSlot] = sweepDue.back();
        sweepSessions[s.sweepSlot]->sweepSlot = s.sweepSlot;
        sweepSessions.pop_back();
        sweepDue.pop_back();
    }
    log(LogLevel::Debug, who(s) + " disconnected");
    // Destroys the Session, so s must not be used after this; the log line above still needs it.
    sessions.erase(it);
}
}  // namespace rt::rooms
