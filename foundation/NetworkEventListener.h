/*
 * Lets code subscribe to network callbacks without overriding them itself: an event member carries
 * the name of an override here plus Event, and its actions run in the order they were added.
 * Events hold plain lists with no locking, so adding, resetting and invoking must not overlap
 * between threads. The unique_ptr members start out null, so an event has to be created before a
 * listener is added to it or it is invoked.
 */
#pragma once
// Re-publishes sixteen of the realtime client's callbacks to listener lists, and publishes the local
// player's country, opponent country and armour level whenever the local client joins a room.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NetworkCallbacks.h"
#include "platform/realtime/Types.h"

// Lobby statistics entry.
struct TypedLobbyInfo {
    std::string name;
    int playerCount = 0;
    int roomCount = 0;
};

class NetworkEventListener : public NetworkSingletonComponent<NetworkEventListener> {
public:
    template <class... A>
    class CustomEvent {
    public:
        using Action = std::function<void(A...)>;
        std::vector<Action> callbacks;

        void AddListener(Action a) { callbacks.push_back(std::move(a)); }
        // Assigning a new vector, unlike clear, also lets go of the old storage.
        void RemoveAllListeners() { callbacks = std::vector<Action>(); }
        // Walks the list by index, reading it afresh at each step: actions added meanwhile run in this
        // walk, and a reset ends it.
        void Invoke(A... args) {
            for (std::size_t i = 0; i < callbacks.size(); ++i) {
                // The copy keeps the action alive during its own call: it may add a listener,
                // which can reallocate the vector, or reset the list, and either would destroy the
                // function being run.
                Action a = callbacks[i];
                // An empty std::function would throw bad_function_call, so it is passed over.
                if (a) a(args...);
            }
        }
    };

    std::unique_ptr<CustomEvent<>> OnConnectedEvent;
    std::unique_ptr<CustomEvent<>> OnConnectedToMasterEvent;
    // Listeners take a cause, but the OnDisconnected override has no parameter; a cause arrives
    // with OnConnectionFail and OnFailedToConnect, which have no event of their own name.
    std::unique_ptr<CustomEvent<rt::DisconnectCause>> OnDisconnectedEvent;
    std::unique_ptr<CustomEvent<const rt::Properties&>> OnCustomAuthenticationResponseEvent;
    std::unique_ptr<CustomEvent<const std::string&>> OnCustomAuthenticationFailedEvent;
    std::unique_ptr<CustomEvent<>> OnJoinedLobbyEvent;
    std::unique_ptr<CustomEvent<>> OnLeftLobbyEvent;
    std::unique_ptr<CustomEvent<const std::vector<rt::RoomInfo>&>> OnRoomListUpdateEvent;
    // Takes TypedLobbyInfo while the matching override receives rt::LobbyInfo, so entries need
    // converting before they are published.
    std::unique_ptr<CustomEvent<const std::vector<TypedLobbyInfo>&>> OnLobbyStatisticsUpdateEvent;
    std::unique_ptr<CustomEvent<const std::vector<rt::FriendInfo>&>> OnFriendListUpdateEvent;
    std::unique_ptr<CustomEvent<>> OnCreatedRoomEvent;
    std::unique_ptr<CustomEvent<std::int16_t, const std::string&>> OnCreateRoomFailedEvent;
    std::unique_ptr<CustomEvent<>> OnJoinedRoomEvent;
    std::unique_ptr<CustomEvent<std::int16_t, const std::string&>> OnJoinRoomFailedEvent;
    std::unique_ptr<CustomEvent<std::int16_t, const std::string&>> OnJoinRandomFailedEvent;
    std::unique_ptr<CustomEvent<>> OnLeftRoomEvent;

    void ResetAllEvents();

    void Start() override;

    void OnConnectedToMaster() override;
    void OnConnected() override;
    void OnConnectionFail(rt::DisconnectCause cause) override;
    void OnCreatedRoom() override;
    void OnCustomAuthenticationFailed(const std::string& debugMessage) override;
    void OnCustomAuthenticationResponse(const rt::Properties& data) override;
    void OnDisconnected() override;
    void OnFailedToConnect(rt::DisconnectCause cause) override;
    void OnJoinedLobby() override;
    void OnJoinedRoom() override;
    void OnLeftLobby() override;
    void OnLeftRoom() override;
    void OnLobbyStatisticsUpdate(const std::vector<rt::LobbyInfo>& lobbies) override;
    void OnCreateRoomFailed(std::int16_t code, const std::string& message) override;
    void OnJoinRoomFailed(std::int16_t code, const std::string& message) override;
    void OnJoinRandomFailed(std::int16_t code, const std::string& message) override;
    void OnRoomListUpdate(const std::vector<rt::RoomInfo>& rooms) override;
    void OnFriendListUpdate(const std::vector<rt::FriendInfo>& friends) override;

    static void Describe(engine::TypeBuilder& t) { DescribeSingleton<NetworkEventListener>(t); }
};
ENGINE_COMPONENT(NetworkEventListener)
