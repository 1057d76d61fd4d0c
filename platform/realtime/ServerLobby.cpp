// Room server: partitions by application version and region, lobby room lists and lobby statistics.
#include "platform/realtime/RoomCore.h"

namespace rt::rooms {

// The two counters hold how many live partitions use each version and each region; they move only
// when a partition is created here or dropped in releasePartition. Members are not counted here,
// so the caller adds its own.
Partition& Core::partitionFor(const std::string& appVersion, const std::string& region) {
    auto& p = partitions[{appVersion, region}];
    if (!p) {
        p = std::make_unique<Partition>();
        p->appVersion = appVersion;
        p->region = region;
        versionPartitions[appVersion]++;
        regionPartitions[region]++;
    }
    return *p;
}

// The limits apply to distinct versions and regions, not to pairs. With maxAppVersions 2 and
// versions A and B live, C is refused, while A may still open in another region already in use. An
// existing pair is accepted without looking at the limits, and a refusal leaves the session and
// the maps as they were.
bool Core::joinPartition(Session& s, const std::string& appVersion, const std::string& region) {
    if (!partitions.count({appVersion, region}) &&
        ((!versionPartitions.count(appVersion) && static_cast<int>(versionPartitions.size()) >= cfg.maxAppVersions) ||
         (!regionPartitions.count(region) && static_cast<int>(regionPartitions.size()) >= cfg.maxRegions)))
        return false;
    s.partition = &partitionFor(appVersion, region);
    s.partition->members++;
    return true;
}

// The partition goes once it has neither members nor rooms. Rooms hold a raw pointer to it, so a
// standing room keeps it alive even at zero members; leave the session's room before calling this,
// or the empty partition stays behind.
void Core::releasePartition(Session& s) {
    Partition* p = s.partition;
    if (!p) return;
    s.partition = nullptr;
    if (s.inLobby) p->lobby.erase(&s), s.inLobby = false;
    if (--p->members > 0 || !p->rooms.empty()) return;
    auto drop = [](std::map<std::string, int>& counts, const std::string& key) {
        if (--counts[key] <= 0) counts.erase(key);
    };
    drop(versionPartitions, p->appVersion);
    drop(regionPartitions, p->region);
    // The statistics are kept per version, so they outlive a single region and go with the
    // version's last partition.
    if (!versionPartitions.count(p->appVersion)) lastLobbyStats.erase(p->appVersion);
    // This destroys the object p points to; nothing may use p after it.
    partitions.erase({p->appVersion, p->region});
}

RoomInfo Core::infoOf(const Room& r) {
    RoomInfo i;
    i.name = r.name;
    i.playerCount = static_cast<int>(r.actors.size());
    i.maxPlayers = r.options.maxPlayers;
    i.isOpen = r.options.isOpen;
    i.isVisible = r.options.isVisible;
    // Only properties the room lists for the lobby are copied, and a listed key with no value set
    // is simply left out.
    for (const auto& key : r.options.customRoomPropertiesForLobby) {
        auto it = r.options.customRoomProperties.find(key);
        if (it != r.options.customRoomProperties.end()) i.customProperties[key] = it->second;
    }
    return i;
}

// Stores the name rather than a pointer, so the entry stays usable after the room is destroyed.
// The set also folds several changes between two flushes into one list entry.
void Core::markDirty(Room& r) { r.partition->dirtyRooms.insert(r.name); }

void Core::flushLobbies() {
    for (auto& [key, p] : partitions) {
        if (p->dirtyRooms.empty()) continue;
        RoomList list;
        for (const auto& name : p->dirtyRooms) {
            auto it = p->rooms.find(name);
            // Both a room that no longer exists and one that turned invisible reach the lobby as a
            // removal, since clients should stop listing either.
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
        // Cleared before the lobby check, so changes nobody was there to receive do not pile up.
        p->dirtyRooms.clear();
        if (p->lobby.empty()) continue;
        std::string bytes = Encode(list, true);
        ENetPacket* packet = makePacket(bytes, true);
        for (Session* s : p->lobby) sendPacket(s, packet, kReliableChannel);
        releaseIfUnused(packet);
    }
}

void Core::fullList(Session& s) {
    RoomList list;
    list.full = true;
    for (auto& [name, r] : s.partition->rooms)
        if (r->options.isVisible) list.rooms.push_back(infoOf(*r));
    send(&s, list);
}

// The map key sorts by version first, so one version's partitions are adjacent and the walk can
// stop at the first entry of another version.
std::vector<LobbyInfo> Core::lobbyStats(const std::string& appVersion) const {
    std::vector<LobbyInfo> out;
    for (auto it = partitions.lower_bound({appVersion, ""}); it != partitions.end() && it->first.first == appVersion; ++it)
        out.push_back({it->second->region, it->second->members, static_cast<int>(it->second->rooms.size())});
    return out;
}

void Core::flushLobbyStats(double t) {
    if (t - lastLobbyStatsAt < kLobbyStatsSeconds) return;
    lastLobbyStatsAt = t;
    // Walks one version at a time: the inner loop moves end past the version's last partition and
    // notes on the way whether any of its lobbies has a listener.
    for (auto it = partitions.begin(); it != partitions.end();) {
        const std::string& version = it->first.first;
        auto end = it;
        bool listening = false;
        while (end != partitions.end() && end->first.first == version) listening |= !(end++)->second->lobby.empty();
        if (listening) {
            auto stats = lobbyStats(version);
            auto& last = lastLobbyStats[version];
            // Statistics go out only when they differ from those last sent for this version. While
            // nobody listens the stored copy is left alone, so the next comparison is still
            // against what was really sent.
            if (stats != last) {
                ENetPacket* packet = makePacket(Encode(LobbyStats{stats}, true), true);
                for (auto p = it; p != end; ++p)
                    for (Session* s : p->second->lobby) sendPacket(s, packet, kReliableChannel);
                releaseIfUnused(packet);
                last = std::move(stats);
            }
        }
        it = end;
    }
}
}  // namespace rt::rooms
