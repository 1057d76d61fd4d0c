#pragma once
// The realtime client: one instance per connection. Network I/O runs on a background thread; every
// callback reaches game code through the client's main-thread queue, in the order the server sent.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MainThread.h"
#include "platform/engine/Time.h"
#include "platform/realtime/Types.h"

namespace rt {

enum class ClientState {
    Initialising,       // Connect was called; the connection is being set up
    Connecting,         // waiting for the server to accept
    ConnectedToMaster,  // connected, ready for matchmaking
    JoinedLobby,        // connected and receiving the room list
    Joining,            // a create or join request is on its way
    Joined,             // in a room
    Leaving,            // leaving the room
    Disconnecting,
    Disconnected,
};
const char* ClientStateName(ClientState s);

struct ClientSettings {
    std::map<std::string, std::string> regions;  // region code -> "host:port"
    std::string appVersion = "1";
    std::string preferredRegion = "eu";
    bool autoJoinLobby = true;
    int sendRate = 20;                         // state-stream packets per second
    double keepAliveInBackgroundSeconds = 45;  // connection held open while the application is paused
    double connectTimeoutSeconds = 10;
    // Source of the client's seconds (network time, time-outs, keep-alive, send rate); null: the steady clock.
    // Read from the network thread too. Taken when the client is made and at every connect.
    std::shared_ptr<engine::Clock> clock;
};

// Extra information of a call, an instantiation or a stream update.
struct MessageInfo {
    int sender = 0;         // actor number stamped by the server (the local actor for local runs)
    double timestamp = 0;   // network time: when the server relayed it, or for streams when it was written
};

struct RpcCall {
    int viewId = 0;
    std::string method;
    std::vector<Value> args;
    MessageInfo info;
};

struct Instantiation {
    std::string templateName;
    std::vector<int> viewIds;
    Vector3 position;
    Quaternion rotation;
    std::vector<Value> data;
    bool roomOwned = false;
    int creator = 0;  // the actor who created it; room-owned objects belong to the master client
    MessageInfo info;
};

// The happenings the client reports, one virtual per kind, each empty by default.
// The server keeps no ownership requests, inactive players or web calls, so OnOwnershipRequest,
// OnOwnershipTransferred, OnPlayerActivityChanged and OnWebRpcResponse are never raised; OnLobbyStatisticsUpdate
// comes in the lobby, on joining it and then whenever the figures change (at most once a second); OnInstantiate is raised by the game's glue on the created object's components
// (the client itself reports instantiations to its ObjectListener).
class ClientCallbacks {
public:
    virtual ~ClientCallbacks() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnConnected() {}
    virtual void OnConnectionFail(DisconnectCause) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCustomAuthenticationFailed(const std::string& debugMessage) {}
    virtual void OnCustomAuthenticationResponse(const Properties& data) {}
    virtual void OnDisconnected() {}
    virtual void OnFailedToConnect(DisconnectCause) {}
    virtual void OnJoinedLobby() {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftLobby() {}
    virtual void OnLeftRoom() {}
    virtual void OnLobbyStatisticsUpdate(const std::vector<LobbyInfo>& lobbies) {}
    virtual void OnMasterClientSwitched(const PlayerInfo& newMaster) {}
    virtual void OnOwnershipRequest(int viewId, const PlayerInfo& requester) {}
    virtual void OnOwnershipTransferred(int viewId, const PlayerInfo& previousOwner, const PlayerInfo& newOwner) {}
    virtual void OnCreateRoomFailed(std::int16_t code, const std::string& message) {}
    virtual void OnRoomPropertiesUpdate(const Properties& changed) {}
    virtual void OnInstantiate(const Instantiation&) {}
    virtual void OnJoinRoomFailed(std::int16_t code, const std::string& message) {}
    virtual void OnMaxCcuReached() {}
    virtual void OnPlayerActivityChanged(const PlayerInfo&) {}
    virtual void OnPlayerEnteredRoom(const PlayerInfo&) {}
    virtual void OnPlayerLeftRoom(const PlayerInfo&) {}
    virtual void OnPlayerPropertiesUpdate(const PlayerInfo& player, const Properties& changed) {}
    virtual void OnJoinRandomFailed(std::int16_t code, const std::string& message) {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {}
    virtual void OnFriendListUpdate(const std::vector<FriendInfo>& friends) {}
    virtual void OnWebRpcResponse(const Properties& response) {}
};

// Network objects at message level: the game's glue creates and destroys its objects from these.
class ObjectListener {
public:
    virtual ~ObjectListener() = default;
    virtual void OnInstantiate(const Instantiation&) {}
    virtual void OnDestroy(int viewId) {}
    virtual void OnRpc(const RpcCall&) {}
    virtual void OnStream(int viewId, const std::vector<Value>& values, const MessageInfo& info) {}
};

struct Room {
    std::string name;
    RoomOptions options;  // customRoomProperties: the room's present properties
    std::map<int, PlayerInfo> players;
    int masterClient = 0;
};

class Client {
public:
    explicit Client(ClientSettings settings = {}, engine::MainThreadQueue& queue = engine::MainThreadQueue::Default());
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    ClientSettings& Settings();
    void AddCallbackTarget(ClientCallbacks* target);
    void RemoveCallbackTarget(ClientCallbacks* target);
    void SetObjectListener(ObjectListener* listener);
    ObjectListener* GetObjectListener() const;

    // ---- connection ----
    bool ConnectUsingSettings();  // the preferred region
    bool ConnectUsingSettings(const std::string& appVersion);  // sets the application version first
    bool ConnectToRegion(const std::string& region);
    void Disconnect();
    ClientState State() const;
    bool IsConnected() const;          // connected to the server (or offline)
    bool IsConnectedAndReady() const;  // connected and not busy with a request
    bool InLobby() const;
    bool InRoom() const;
    std::string CloudRegion() const;   // region of the present connection; "" when not connected
    DisconnectCause LastDisconnectCause() const;
    void SetNickName(const std::string& name);
    const std::string& NickName() const;
    // Identity presented when the server runs without tickets (the nick name when empty).
    void SetAuthUserId(const std::string& userId);
    // A room ticket from the backend; the server takes the user id from it.
    void SetAuthTicket(const std::string& ticket);
    // Asked for a fresh ticket before every connect (tickets expire): it answers through `done`, on the main
    // thread, now or later; the connection starts with that ticket (an empty one when none could be had, which
    // a server that requires tickets refuses). Empty: the ticket set with SetAuthTicket is used.
    // Asked with the region being connected to (a ticket names its region).
    using TicketSource =
        std::function<void(const std::string& region, std::function<void(const std::string& ticket)> done)>;
    void SetTicketSource(TicketSource source);
    const std::string& UserId() const;  // as the server confirmed it

    // ---- lobby ----
    bool JoinLobby();
    bool LeaveLobby();
    std::vector<RoomInfo> GetRoomList() const;  // the lobby's present list

    // ---- rooms ----
    bool CreateRoom(const std::string& name, const RoomOptions& options = {});
    bool JoinRoom(const std::string& name);
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options = {});
    bool JoinRandomRoom(const Properties& expectedProperties = {}, int expectedMaxPlayers = 0);
    bool LeaveRoom(bool becomeInactive = false);
    const Room* CurrentRoom() const;
    const PlayerInfo* LocalPlayer() const;
    const PlayerInfo* GetPlayer(int actorNumber) const;
    // Changes whenever the room or any player record in it does: a record copied at one revision holds
    // while the revision stays.
    std::uint64_t PlayersRevision() const;
    std::vector<PlayerInfo> PlayerList() const;        // by actor number
    std::vector<PlayerInfo> PlayerListOthers() const;
    int LocalActorNumber() const;
    bool IsMasterClient() const;
    int MasterClientActor() const;
    // The player after `actor` in actor order, wrapping around; 0 when there is none.
    int NextPlayerAfter(int actor) const;
    bool SetMasterClient(int actor);
    bool SetRoomProperties(const Properties& properties);
    bool SetPlayerProperties(int actor, const Properties& properties);
    bool SetLocalPlayerProperties(const Properties& properties);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool SetRoomMaxPlayers(int maxPlayers);
    // During OnRoomPropertiesUpdate / OnPlayerPropertiesUpdate: the actor who wrote the change (the local
    // actor for its own writes; 0 when the server put a refused write back). 0 outside those callbacks.
    int PropertiesWriter() const;

    // ---- objects ----
    // A free view id of the local player's block (or of the room's block, master only).
    int AllocateViewId(bool roomOwned = false);
    // Calls `method` on `viewId` for the target. All and AllBuffered run here at once, inside the call.
    bool Rpc(int viewId, const std::string& method, RpcTarget target, std::vector<Value> args = {});
    bool RpcToPlayer(int viewId, const std::string& method, int actor, std::vector<Value> args = {});
    // Creates an object on every client; the local object listener hears of it inside the call.
    // Returns its view ids (empty on failure).
    std::vector<int> Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                 std::vector<Value> data = {}, int viewCount = 1);
    std::vector<int> InstantiateRoomObject(const std::string& templateName, Vector3 position, Quaternion rotation,
                                           std::vector<Value> data = {}, int viewCount = 1);
    bool Destroy(int viewId);
    int OwnerOf(int viewId) const;  // actor number; 0 when unknown
    bool IsMine(int viewId) const;
    // The state writer of an owned view, asked at the send rate; it returns false to send nothing this time.
    void SetStreamWriter(int viewId, std::function<bool(std::vector<Value>&)> writer);
    void ClearStreamWriter(int viewId);
    void SetSendRate(int perSecond);
    // Per frame, on the main thread: sends the streams that are due.
    void Update();

    // ---- time ----
    double Time() const;  // network time in seconds
    int GetPing() const;  // round trip in milliseconds

    // ---- presence ----
    bool FindFriends(const std::vector<std::string>& userIds);
    std::vector<FriendInfo> FriendList() const;

    // ---- message queue ----
    void SetMessageQueueRunning(bool running);
    bool IsMessageQueueRunning() const;

    // ---- offline mode and background ----
    void SetOfflineMode(bool on);
    bool OfflineMode() const;
    void SetKeepAliveInBackground(double seconds);
    void OnApplicationPause(bool paused);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace rt
