// Room server: network objects, remote calls, state streams, master changes and friend presence.
#include "platform/realtime/RoomCore.h"

namespace rt::rooms {

// Keeps the per-player object count that instantiationRefusal checks against its limit. Room
// objects are not counted, and an entry that reaches zero is removed, so a missing entry means no
// objects.
void Core::trackObject(Room& r, const Instantiate& m, int delta) {
    if (m.roomOwned) return;
    int& n = r.objectsOf[m.owner];
    n += delta;
    if (n <= 0) r.objectsOf.erase(m.owner);
}

// Every removal of an object has to pass through here to keep the list, viewObject, the owner's
// count and the buffered calls in step. Returns the iterator after the erased object, so a caller
// can go on looping.
std::list<Instantiate>::iterator Core::eraseObject(Room& r, std::list<Instantiate>::iterator it) {
    trackObject(r, *it, -1);
    std::set<int> views(it->viewIds.begin(), it->viewIds.end());
    // viewObject holds iterators into the list, so its entries must go before the element they
    // point to.
    for (int v : it->viewIds) r.viewObject.erase(v);
    // Buffered calls on the object's views go too; otherwise a late joiner would be sent calls for
    // an object it was never given.
    r.buffered.remove_if([&](const Rpc& c) { return views.count(c.viewId) > 0; });
    return r.instantiations.erase(it);
}

// A registered room object follows whoever is master now, not the player who created it. An
// unregistered id is read by its block: with K for kMaxViewIds, 3K + 5 belongs to actor 3, and ids
// below K belong to the master.
int Core::viewOwner(const Room& r, int viewId) const {
    auto it = r.viewObject.find(viewId);
    if (it != r.viewObject.end()) return it->second->roomOwned ? r.master : it->second->owner;
    if (viewId >= kMaxViewIds) return viewId / kMaxViewIds;
    return r.master;
}

void Core::onRpc(Session& s, Rpc& m) {
    Room& r = *s.room;
    if (m.method.empty()) return dropOutOfOrder(s, Op::Rpc);
    if (masterOnly.count(m.method) && r.master != s.actor) return dropUnauthorised(s, "master-only call " + m.method);
    // Sender and time are overwritten with the server's own values, so receivers do not depend on
    // what the client wrote there.
    m.sender = s.actor;
    m.serverTime = roomTime(&r);
    switch (m.target) {
    // All and Others are handled alike: the broadcast names the sender as the actor to leave out,
    // so a sender that wants the call for itself has to run it locally.
    case RpcTarget::All:
    case RpcTarget::Others: broadcast(r, m, s.actor); break;
    case RpcTarget::AllBuffered:
    case RpcTarget::OthersBuffered:
        // At the limit the call is dropped whole, not sent unbuffered; players present now and
        // late joiners would otherwise see different histories.
        if (static_cast<int>(r.buffered.size()) >= cfg.maxBufferedCallsPerRoom) {
            dropOutOfOrder(s, Op::Rpc);
            log(LogLevel::Warning, "room " + r.name + ": buffered call limit reached, " + m.method + " dropped");
            return;
        }
        r.buffered.push_back(m);
        broadcast(r, m, s.actor);
        break;
    case RpcTarget::MasterClient:
        // A master calling itself gets nothing back. The lookup relies on r.master naming a
        // present actor, which leaveRoom restores before it returns.
        if (r.master != s.actor) forward(r.actors.at(r.master).session, m);
        break;
    case RpcTarget::Player: {
        auto it = r.actors.find(m.targetActor);
        if (it == r.actors.end()) return dropOutOfOrder(s, Op::Rpc);
        if (m.targetActor != s.actor) forward(it->second.session, m);
        break;
    }
    }
}

// Returns the reason for refusal, or an empty string when the object may be created. It also
// spends from the session's rate allowance, so call it once per attempt.
std::string Core::instantiationRefusal(Session& s, const Instantiate& m) {
    Room& r = *s.room;
    // The rate first: every attempt counts, allowed or not.
    double t = now();
    // A token bucket holding at most one second's allowance. With a limit of 10, 3 tokens left and
    // half a second passed, it refills to 8, and this attempt leaves 7.
    s.instTokens = std::min<double>(cfg.maxInstantiationsPerSecond,
                                    s.instTokens + (t - s.instRefill) * cfg.maxInstantiationsPerSecond);
    s.instRefill = t;
    if (s.instTokens < 1) return "instantiation rate limit";
    s.instTokens -= 1;
    auto rule = cfg.instantiableTemplates.find(m.templateName);
    if (rule == cfg.instantiableTemplates.end()) return "instantiation of a template not instantiable over the network: " + m.templateName;
    if (rule->second == InstantiationRule::Master && r.master != s.actor)
        return "instantiation of a master's template by another player: " + m.templateName;
    // The Owner rule gives each player one live copy of the template; destroying it makes room for
    // another.
    if (rule->second == InstantiationRule::Owner) {
        if (m.roomOwned) return "a player's template as a room object: " + m.templateName;
        for (const auto& o : r.instantiations)
            if (!o.roomOwned && o.owner == s.actor && o.templateName == m.templateName)
                return "a second live copy of " + m.templateName;
    }
    if (m.roomOwned && r.master != s.actor) return "room object instantiation";
    if (!m.roomOwned) {
        auto own = r.objectsOf.find(s.actor);
        if (own != r.objectsOf.end() && own->second >= cfg.maxObjectsPerPlayer) return "object limit per player";
    }
    return {};
}

// Checks run from the shape of the message, through permission and rate, to the view ids and the
// room's limit. Nothing in the room changes until all have passed, so a dropped request leaves no
// half-registered object.
void Core::onInstantiate(Session& s, Instantiate& m) {
    Room& r = *s.room;
    if (m.templateName.empty() || m.viewIds.empty() || m.viewIds.size() > kMaxViewsPerObject)
        return dropOutOfOrder(s, Op::Instantiate);
    if (std::string why = instantiationRefusal(s, m); !why.empty()) {
        dropUnauthorised(s, why);
        // With a limit of 20, the 21st refusal since entering the room removes the player. The log
        // line comes before leaveRoom because that call may destroy the room whose name it prints.
        if (++s.refusedInstantiations > cfg.maxRefusedInstantiations) {
            counters.instantiationDrops++;
            log(LogLevel::Warning, who(s) + " dropped from room " + r.name + ": too many refused instantiations");
            leaveRoom(s);
            send(&s, LeftRoom{});
            refuse(s, DisconnectCause::OperationLimitExceeded, "instantiation limit exceeded");
        }
        return;
    }
    // A repeated id would pass the in-use check below, as none of the new ids is registered yet.
    std::set<int> unique(m.viewIds.begin(), m.viewIds.end());
    if (unique.size() != m.viewIds.size()) return dropOutOfOrder(s, Op::Instantiate);
    for (int v : m.viewIds) {
        // With K for kMaxViewIds, actor 3 may use 3K + 1 to 4K - 1; 3K itself is excluded. Room
        // objects draw from the range below K, starting at kFirstRoomObjectViewId.
        bool inBlock = m.roomOwned ? (v >= kFirstRoomObjectViewId && v < kMaxViewIds)
                                   : (v / kMaxViewIds == s.actor && v % kMaxViewIds != 0);
        if (!inBlock) return dropUnauthorised(s, "instantiation with foreign view id " + std::to_string(v));
        if (r.viewObject.count(v)) return dropOutOfOrder(s, Op::Instantiate);
    }
    if (static_cast<int>(r.instantiations.size()) >= cfg.maxCachedObjectsPerRoom) {
        log(LogLevel::Warning, "room " + r.name + ": object limit reached, " + m.templateName + " dropped");
        return dropOutOfOrder(s, Op::Instantiate);
    }
    // Set for room objects too, where it only records the creator; rights over those follow the
    // current master.
    m.owner = s.actor;
    m.serverTime = roomTime(&r);
    r.instantiations.push_back(m);
    trackObject(r, m, 1);
    // List iterators stay valid while other elements come and go, which is what lets viewObject
    // keep them.
    auto it = std::prev(r.instantiations.end());
    for (int v : m.viewIds) r.viewObject[v] = it;
    broadcast(r, m, s.actor);
}

// Any view id of the object may be named. The owner may destroy it, and so may the master, whoever
// owns it.
void Core::onDestroy(Session& s, Destroy& m) {
    Room& r = *s.room;
    auto found = r.viewObject.find(m.viewId);
    if (found == r.viewObject.end()) return dropOutOfOrder(s, Op::Destroy);
    auto it = found->second;
    int owner = it->roomOwned ? r.master : it->owner;
    if (owner != s.actor && r.master != s.actor) return dropUnauthorised(s, "destroy of a foreign object");
    // Read before the erase frees the element. Clients are told the object's first view id,
    // whichever id the request used.
    int first = it->viewIds.front();
    eraseObject(r, it);
    broadcast(r, Destroy{first, s.actor}, s.actor);
}

// Entries are judged one by one: those on views the sender does not own are dropped and the rest
// still go out. The remaining group is encoded once, then appended to each other member's batch.
void Core::onStream(Session& s, StreamBytes& m) {
    Room& r = *s.room;
    std::erase_if(m.entries, [&](const StreamEntryBytes& e) {
        if (viewOwner(r, e.viewId) == s.actor) return false;
        dropUnauthorised(s, "stream on view " + std::to_string(e.viewId));
        return true;
    });
    if (m.entries.empty()) return;
    // The base time is fixed for a room within a tick because a batch carries a single base for
    // all its groups. Taking a new one per message would shift the times of groups already
    // waiting.
    if (r.streamBaseTick != streamTick) {
        r.streamBaseTick = streamTick;
        r.streamBase = roomTime(&r);  // near every honest sender's time
    }
    streamGroup.clear();
    AppendStreamGroup(m, s.actor, r.streamBase, streamGroup);
    for (auto [nr, member] : r.members) {
        if (nr == s.actor || member->closing) continue;
        // A batch that would grow too large is sent first. With a limit of 1200 bytes, 1000
        // waiting and 300 arriving, the 1000 go out and the 300 start a new batch. A group above
        // the limit still goes out, as the first in an empty batch.
        if (member->streamGroups && member->streamBatch.size() + streamGroup.size() > kStreamBatchBytes)
            sendStreams(*member);
        member->streamBase = r.streamBase;
        member->streamBatch += streamGroup;
        member->streamGroups++;
        queueForTick(*member);
    }
}

void Core::sendStreams(Session& s) {
    // A session may be queued with no streams waiting, for example after onStream has already sent
    // them.
    if (s.streamGroups == 0) return;
    EncodeStreamEvent(s.streamBase, s.streamGroups, s.streamBatch, streamOut);
    s.streamBatch.clear();
    s.streamGroups = 0;
    ENetPacket* p = makePacket(streamOut, false);
    sendPacket(&s, p, kUnreliableChannel);
    releaseIfUnused(p);
}

void Core::flushStreams() {
    // The new tick number makes each room take a fresh base time at its next stream message.
    ++streamTick;
    for (Session* s : streamQueue) {
        s->streamQueued = false;
        sendOutbox(*s);
        sendStreams(*s);
    }
    streamQueue.clear();
}

// The master may hand over to any actor in the room. Others may do so only after the master has
// been silent for masterTakeoverSeconds, and they too may name any present actor, not just
// themselves.
void Core::onSetMaster(Session& s, SetMaster& m) {
    Room& r = *s.room;
    if (!r.actors.count(m.actor)) return dropOutOfOrder(s, Op::SetMaster);
    bool silent = now() - r.masterLastHeard >= cfg.masterTakeoverSeconds;
    if (r.master != s.actor && !silent) return dropUnauthorised(s, "master change while the master answers");
    // Naming the current master changes nothing and does not restart its silence timer.
    if (m.actor == r.master) return;
    log(LogLevel::Debug, "room " + r.name + ": master " + std::to_string(r.master) + " -> " + std::to_string(m.actor));
    changeMaster(r, m.actor);
}

void Core::onFindFriends(Session& s, FindFriends& m) {
    if (s.room) return dropOutOfOrder(s, Op::FindFriends);
    // A longer list is cut rather than refused; the ids past the limit get no answer.
    if (m.userIds.size() > kMaxFriendsPerLookup) m.userIds.resize(kMaxFriendsPerLookup);
    FriendList out;
    for (const auto& id : m.userIds) {
        FriendInfo f;
        f.userId = id;
        // One user id can have several sessions. Any of them makes the friend online, and if more
        // than one is in a room, the last one visited supplies the room name.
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
}  // namespace rt::rooms
