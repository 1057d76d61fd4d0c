// Room server: creating, joining and leaving rooms; room and player properties and room flags.
#include "platform/realtime/RoomCore.h"

#include <algorithm>

namespace rt::rooms {

std::string Core::uniqueRoomName(Partition& p) {
    static const char* hex = "0123456789abcdef";
    for (;;) {
        std::string n;
        auto v = rng();
        // Digit i comes from bits 4i to 4i + 3, lowest first: 0x1a2b gives b2a1 followed by eight
        // zeros. A name already taken in this partition leads to another draw.
        for (int i = 0; i < 12; ++i) n.push_back(hex[(v >> (i * 4)) & 15]);
        if (!p.rooms.count(n)) return n;
    }
}

// On false the error reply has already been sent, so the caller just returns. The options are
// changed in place: null properties are removed before the count and do not use up the limit.
bool Core::validOptions(Session& s, Op op, RoomOptions& o) {
    // Zero is allowed and means the room sets no limit of its own; see capacity.
    if (o.maxPlayers < 0 || o.maxPlayers > 255) return fail(s, op, ErrorCode::InvalidArguments, "bad max players"), false;
    if (o.customRoomPropertiesForLobby.size() > kMaxLobbyKeys)
        return fail(s, op, ErrorCode::InvalidArguments, "too many lobby-listed keys"), false;
    // Null values delete nothing at creation.
    for (auto it = o.customRoomProperties.begin(); it != o.customRoomProperties.end();)
        it = it->second.IsNull() ? o.customRoomProperties.erase(it) : std::next(it);
    if (static_cast<int>(o.customRoomProperties.size()) > cfg.maxPropertiesPerSet)
        return fail(s, op, ErrorCode::InvalidArguments, "too many room properties"), false;
    return true;
}

bool Core::validPlayerProperties(Session& s, Op op, Properties& p) {
    for (auto it = p.begin(); it != p.end();) it = it->second.IsNull() ? p.erase(it) : std::next(it);
    if (static_cast<int>(p.size()) > cfg.maxPropertiesPerSet)
        return fail(s, op, ErrorCode::InvalidArguments, "too many player properties"), false;
    return true;
}

// Must run before the joiner is added to r.actors, or it would collide with its own nick. For
// actor 7, a second "Ann" becomes "Ann (7)", and if that is taken as well, "Ann (7.2)".
std::string Core::uniqueNick(const Room& r, const std::string& nick, int actor) const {
    auto taken = [&](const std::string& n) {
        for (const auto& [nr, a] : r.actors)
            if (a.info.nickName == n) return true;
        return false;
    };
    if (!taken(nick)) return nick;
    // Tickets make nicks unique; without them a second player of the same nick gets its actor number.
    std::string base = CutUtf8(nick, kMaxNickBytes - 8);
    std::string n = base + " (" + std::to_string(actor) + ")";
    for (int i = 2; taken(n); ++i) n = base + " (" + std::to_string(actor) + "." + std::to_string(i) + ")";
    return n;
}

// The lower of the server's and the room's limit. With 16 on the server, a room asking for 4 gets
// 4, one asking for 40 gets 16, and one asking for 0 gets 16.
int Core::capacity(const Room& r) const {
    int cap = cfg.maxPlayersPerRoom;
    if (r.options.maxPlayers > 0) cap = std::min(cap, r.options.maxPlayers);
    return cap;
}

// All checks come before the room is built, so a failure leaves nothing to undo. The creator
// enters in the same call, so no room is left standing without an actor.
void Core::createRoom(Session& s, Op op, std::string name, RoomOptions options, Properties playerProps) {
    Partition& p = *s.partition;
    if (!validOptions(s, op, options) || !validPlayerProperties(s, op, playerProps)) return;
    if (name.size() > kMaxRoomNameBytes) return fail(s, op, ErrorCode::InvalidArguments, "room name too long");
    if (name.empty()) name = uniqueRoomName(p);
    // Names are unique within a partition only; the room limit below counts the rooms of all
    // partitions.
    if (p.rooms.count(name)) return fail(s, op, ErrorCode::RoomNameTaken, "A room with that name exists");
    std::size_t total = 0;
    for (auto& [k, part] : partitions) total += part->rooms.size();
    if (static_cast<int>(total) >= cfg.maxRooms) return fail(s, op, ErrorCode::RoomLimitReached, "Room limit reached");
    auto room = std::make_unique<Room>();
    room->name = name;
    room->partition = &p;
    room->options = std::move(options);
    room->clockOrigin = now();
    // The reference is taken before the pointer moves into the map; the room itself stays at the
    // same address.
    Room& r = *room;
    p.rooms.emplace(name, std::move(room));
    log(LogLevel::Debug, who(s) + " created room " + name);
    enterRoom(s, r, std::move(playerProps), true);
}

// The order of the checks decides which error a client sees: a room both closed and full reports
// closed.
void Core::joinExisting(Session& s, Op op, Room& r, Properties playerProps) {
    if (!r.options.isOpen) return fail(s, op, ErrorCode::RoomClosed, "Room closed");
    if (static_cast<int>(r.actors.size()) >= capacity(r)) return fail(s, op, ErrorCode::RoomFull, "Room full");
    if (!validPlayerProperties(s, op, playerProps)) return;
    enterRoom(s, r, std::move(playerProps), false);
}

// Shared last step of creating and joining. It checks no limits and does not leave an earlier
// room: s.room is simply overwritten, so the session must not be in one.
void Core::enterRoom(Session& s, Room& r, Properties playerProps, bool created) {
    for (auto it = playerProps.begin(); it != playerProps.end();)
        it = it->second.IsNull() ? playerProps.erase(it) : std::next(it);
    if (s.inLobby) {
        s.inLobby = false;
        s.partition->lobby.erase(&s);
    }
    // Numbers are not reused within a room, so view id blocks and buffered calls of a player who
    // left cannot pass to a newcomer.
    int nr = r.nextActor++;
    Actor a;
    a.session = &s;
    a.info.actorNumber = nr;
    a.info.nickName = uniqueNick(r, s.nickName, nr);
    // Each room entry starts with a full rate allowance and no refusals on record.
    s.instTokens = cfg.maxInstantiationsPerSecond;
    s.instRefill = now();
    s.refusedInstantiations = 0;
    a.info.userId = s.userId;
    a.info.customProperties = std::move(playerProps);
    // Copied before the actor is moved into the map, for the broadcast to the others.
    PlayerInfo joiner = a.info;
    r.actors.emplace(nr, std::move(a));
    r.members.emplace_back(nr, &s);  // actor numbers only grow: stays in order
    s.room = &r;
    s.actor = nr;
    // Zero means no master yet, so the room's first actor takes the role.
    if (r.master == 0) {
        r.master = nr;
        r.masterLastHeard = now();
    }
    Joined j;
    j.roomName = r.name;
    j.actor = nr;
    j.created = created;
    j.options = r.options;
    // The joiner is in r.actors by now, so the list it receives includes itself.
    for (auto& [n, act] : r.actors) j.players.push_back(act.info);
    j.master = r.master;
    j.serverTime = roomTime(&r);
    // Joined must go first: it carries the player's own number, the players and the master, which
    // the replayed objects refer to.
    send(&s, j);
    broadcast(r, PlayerJoined{joiner}, nr);
    // Late joiners: properties came with Joined; then the objects, then the buffered calls.
    for (const auto& inst : r.instantiations) send(&s, inst);
    for (const auto& call : r.buffered) send(&s, call);
    send(&s, ReplayDone{});
    markDirty(r);
}

// Does nothing outside a room. The room may be destroyed in here, so callers must not keep a
// reference to it across the call.
void Core::leaveRoom(Session& s) {
    Room* rp = s.room;
    if (!rp) return;
    Room& r = *rp;
    int nr = s.actor;
    s.streamBatch.clear();  // the old room's streams
    s.streamGroups = 0;
    // Removed before the broadcasts below, so the leaver gets none of them and cannot be chosen as
    // the next master.
    r.actors.erase(nr);
    std::erase_if(r.members, [&](const auto& m) { return m.first == nr; });
    s.room = nullptr;
    s.actor = 0;
    // Only the player's own objects go; room objects stay, even those it created. Without this
    // option its objects remain with the old owner number, and the master can still destroy them.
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
        // eraseObject removed the calls on the leaver's objects; this removes those it made on
        // views of others.
        r.buffered.remove_if([&](const Rpc& c) { return c.sender == nr; });
    }
    broadcast(r, PlayerLeft{nr}, 0);
    if (r.actors.empty()) {
        log(LogLevel::Debug, "room " + r.name + " closed: empty");
        // Must come before the erase, as it reads the room. At the next flush the name no longer
        // finds a room, and the lobby gets a removal.
        markDirty(r);
        r.partition->rooms.erase(r.name);  // r is gone from here on
        return;
    }
    if (r.master == nr) {
        // The next higher actor number takes over, wrapping to the lowest. With actors 1, 3 and 5,
        // master 3 is followed by 5, and master 5 by 1.
        auto next = r.actors.upper_bound(nr);
        if (next == r.actors.end()) next = r.actors.begin();
        changeMaster(r, next->first);
    }
    markDirty(r);
}

void Core::changeMaster(Room& r, int actor) {
    r.master = actor;
    // Restarting the timer gives the new master a full takeover period; with the old value
    // onSetMaster could count it as silent at once.
    r.masterLastHeard = now();
    broadcast(r, MasterChanged{actor}, 0);
}

void Core::onSetProperties(Session& s, SetProperties& m) {
    Room& r = *s.room;
    bool isMaster = r.master == s.actor;
    // Stays null when the write is refused. Actor 0 stands for the room, whose properties only the
    // master may write; a player's properties may be written by that player or the master.
    Properties* target = nullptr;
    if (m.actor == 0) {
        if (isMaster) target = &r.options.customRoomProperties;
    } else {
        auto it = r.actors.find(m.actor);
        if (it == r.actors.end()) return dropOutOfOrder(s, Op::SetProperties);
        if (isMaster || m.actor == s.actor) target = &it->second.info.customProperties;
    }
    if (target) {
        // The size after the merge is worked out before anything is touched, so a write applies
        // whole or not at all. With 9 keys set, two new ones and a null for an existing one give
        // 10.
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
        // Sends back only the keys the writer tried to change. A key the room does not have goes
        // back as null, which removes it from the writer's copy.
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
        // Only keys listed for the lobby show up in infoOf, so other writes cause no lobby update;
        // one match is enough to mark the room.
        for (const auto& key : r.options.customRoomPropertiesForLobby)
            if (m.properties.count(key)) {
                markDirty(r);
                break;
            }
    }
    m.sender = s.actor;
    broadcast(r, m, s.actor);
}

void Core::onSetRoomFlags(Session& s, SetRoomFlags& m) {
    Room& r = *s.room;
    if (r.master != s.actor) return dropUnauthorised(s, "room flags change");
    // Each flag is optional, and an absent one keeps its value. All three are part of infoOf,
    // hence the lobby update.
    if (m.isOpen) r.options.isOpen = *m.isOpen;
    if (m.isVisible) r.options.isVisible = *m.isVisible;
    if (m.maxPlayers) r.options.maxPlayers = *m.maxPlayers;
    markDirty(r);
    broadcast(r, m, s.actor);
}
}  // namespace rt::rooms
