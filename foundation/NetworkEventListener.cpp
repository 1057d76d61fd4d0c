/*
 * Turns the realtime client's callbacks into events that other code can subscribe to. Start
 * creates the event objects, after which each callback publishes to its event. Most pass their
 * arguments straight on; the lobby statistics are converted, the room list is fetched afresh, and
 * joining a room first publishes the local player's properties.
 */
#include "foundation/NetworkEventListener.h"

#include "foundation/SaveManager.h"
#include "foundation/UserPrefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

namespace {
// The events are null until Start has run; a callback that comes earlier is dropped without an
// error.
template <class E, class... A>
void Publish(const std::unique_ptr<E>& event, A&&... args) {
    if (event) event->Invoke(std::forward<A>(args)...);
}
template <class E>
void Reset(const std::unique_ptr<E>& event) {
    if (event) event->RemoveAllListeners();
}
}  // namespace

// Subscribe after this has run: before it there is no event object, and running it again would
// replace the objects together with their listeners.
void NetworkEventListener::Start() {
    OnConnectedEvent = std::make_unique<CustomEvent<>>();
    OnConnectedToMasterEvent = std::make_unique<CustomEvent<>>();
    OnDisconnectedEvent = std::make_unique<CustomEvent<rt::DisconnectCause>>();
    OnCustomAuthenticationResponseEvent = std::make_unique<CustomEvent<const rt::Properties&>>();
    OnCustomAuthenticationFailedEvent = std::make_unique<CustomEvent<const std::string&>>();
    OnJoinedLobbyEvent = std::make_unique<CustomEvent<>>();
    OnLeftLobbyEvent = std::make_unique<CustomEvent<>>();
    OnRoomListUpdateEvent = std::make_unique<CustomEvent<const std::vector<rt::RoomInfo>&>>();
    OnLobbyStatisticsUpdateEvent = std::make_unique<CustomEvent<const std::vector<TypedLobbyInfo>&>>();
    OnFriendListUpdateEvent = std::make_unique<CustomEvent<const std::vector<rt::FriendInfo>&>>();
    OnCreatedRoomEvent = std::make_unique<CustomEvent<>>();
    OnCreateRoomFailedEvent = std::make_unique<CustomEvent<std::int16_t, const std::string&>>();
    OnJoinedRoomEvent = std::make_unique<CustomEvent<>>();
    OnJoinRoomFailedEvent = std::make_unique<CustomEvent<std::int16_t, const std::string&>>();
    OnJoinRandomFailedEvent = std::make_unique<CustomEvent<std::int16_t, const std::string&>>();
    OnLeftRoomEvent = std::make_unique<CustomEvent<>>();
}

// Removes the listeners but keeps the event objects, so new listeners can be added at once. Before
// Start it does nothing.
void NetworkEventListener::ResetAllEvents() {
    Reset(OnConnectedEvent);
    Reset(OnConnectedToMasterEvent);
    Reset(OnDisconnectedEvent);
    Reset(OnCustomAuthenticationResponseEvent);
    Reset(OnCustomAuthenticationFailedEvent);
    Reset(OnJoinedLobbyEvent);
    Reset(OnLeftLobbyEvent);
    Reset(OnRoomListUpdateEvent);
    Reset(OnLobbyStatisticsUpdateEvent);
    Reset(OnFriendListUpdateEvent);
    Reset(OnCreatedRoomEvent);
    Reset(OnCreateRoomFailedEvent);
    Reset(OnJoinedRoomEvent);
    Reset(OnJoinRoomFailedEvent);
    Reset(OnJoinRandomFailedEvent);
    Reset(OnLeftRoomEvent);
}

void NetworkEventListener::OnConnectedToMaster() { Publish(OnConnectedToMasterEvent); }
void NetworkEventListener::OnConnected() { Publish(OnConnectedEvent); }
// Three callbacks feed OnDisconnectedEvent: this one and OnFailedToConnect pass on the client's
// cause, while OnDisconnected has none and reports DisconnectByClient.
void NetworkEventListener::OnConnectionFail(rt::DisconnectCause cause) { Publish(OnDisconnectedEvent, cause); }
void NetworkEventListener::OnFailedToConnect(rt::DisconnectCause cause) { Publish(OnDisconnectedEvent, cause); }
void NetworkEventListener::OnDisconnected() { Publish(OnDisconnectedEvent, rt::DisconnectCause::DisconnectByClient); }
void NetworkEventListener::OnCreatedRoom() { Publish(OnCreatedRoomEvent); }
void NetworkEventListener::OnCustomAuthenticationFailed(const std::string& m) { Publish(OnCustomAuthenticationFailedEvent, m); }
void NetworkEventListener::OnCustomAuthenticationResponse(const rt::Properties& d) {
    Publish(OnCustomAuthenticationResponseEvent, d);
}
void NetworkEventListener::OnJoinedLobby() { Publish(OnJoinedLobbyEvent); }
void NetworkEventListener::OnLeftLobby() { Publish(OnLeftLobbyEvent); }
void NetworkEventListener::OnLeftRoom() { Publish(OnLeftRoomEvent); }
void NetworkEventListener::OnLobbyStatisticsUpdate(const std::vector<rt::LobbyInfo>& lobbies) {
    // The converted list lives only for the length of this call and listeners get a reference to
    // it, so one that needs it later must copy it.
    std::vector<TypedLobbyInfo> stats;
    for (const auto& l : lobbies) stats.push_back({l.name, l.playerCount, l.roomCount});
    Publish(OnLobbyStatisticsUpdateEvent, stats);
}
void NetworkEventListener::OnCreateRoomFailed(std::int16_t code, const std::string& message) {
    Publish(OnCreateRoomFailedEvent, code, message);
}
void NetworkEventListener::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
    Publish(OnJoinRoomFailedEvent, code, message);
}
void NetworkEventListener::OnJoinRandomFailed(std::int16_t code, const std::string& message) {
    Publish(OnJoinRandomFailedEvent, code, message);
}
void NetworkEventListener::OnRoomListUpdate(const std::vector<rt::RoomInfo>& rooms) {
    // Tested here and not left to Publish, so that no list is fetched and copied when there is no
    // event.
    if (!OnRoomListUpdateEvent) return;
    // Listeners get the client's own room list when a client is set, and the callback's argument
    // only otherwise. The local copy stays the same while they run, even if one of them makes the
    // client's list change.
    const std::vector<rt::RoomInfo> copy = Client() ? Client()->GetRoomList() : rooms;
    OnRoomListUpdateEvent->Invoke(copy);
}
void NetworkEventListener::OnFriendListUpdate(const std::vector<rt::FriendInfo>& friends) {
    Publish(OnFriendListUpdateEvent, friends);
}

// The properties are handed to the client before the event is published, so listeners run after
// that request has been made.
void NetworkEventListener::OnJoinedRoom() {
    rt::Properties props;
    SaveManager* sm = SM::sm();
    // Without a profile, UlkeInt is left out of the set and not sent as 0, so a missing value is
    // not mistaken for a country.
    if (sm && sm->profile) {
        props["UlkeInt"] = rt::Value(sm->profile->Country());
    } else {
        engine::LogWarning("NetworkEventListener: no player record; UlkeInt is not published");
    }
    // This preference is read under its plain name, the armour level through UserPrefKey; code
    // that writes either must build the key the same way. Both fall back to 0 when nothing is
    // stored.
    props["RakipUlkeInt"] = rt::Value(engine::PlayerPrefs::GetInt("GelenUlke", 0));
    props["ArmorLv"] = rt::Value(engine::PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0));
    // All collected properties go out in one call. With no client they are dropped, but the joined
    // event is still published.
    if (rt::Client* client = Client()) client->SetLocalPlayerProperties(props);
    Publish(OnJoinedRoomEvent);
}
