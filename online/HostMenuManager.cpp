/*
 * Turns the room settings into JSON text for sharing and registers the manager's fields with the
 * engine.
 */
#include "online/HostMenuManager.h"

#include "online/HostMenuUIManager.h"

std::string HostMenuManager::RoomInfo::ToSharedJson() const {
    nlohmann::ordered_json j;
    j["roomName"] = roomName;
    j["mapName"] = mapName;
    j["maxPlayers"] = maxPlayers;
    j["botsOn"] = botsOn;
    j["isPublic"] = isPublic;
    j["password"] = "";
    j["roomWaitingState"] = roomWaitingState;
    // With the replace handler, invalid UTF-8 in a room name becomes U+FFFD; the default handler
    // would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HostMenuManager::Describe(engine::TypeBuilder& t) {
    DescribeSingleton<HostMenuManager>(t);
    t.Field("MaxPlayers", &HostMenuManager::MaxPlayers);
    t.Field("Time", &HostMenuManager::Time);
    t.Field("hostMenuUIManager", &HostMenuManager::hostMenuUIManager);
}
