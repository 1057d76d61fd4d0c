#pragma once
// The wire format between realtime clients and the room server: one MessagePack array per
// ENet packet, [op, fields...]. See docs/protocol.md.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/realtime/StreamFrames.h"
#include "platform/realtime/Types.h"

namespace rt::wire {

inline constexpr std::uint32_t kProtocolVersion = 3;  // 2: joins end with ReplayDone; 3: streams in frames, batched

// ENet channels.
inline constexpr std::uint8_t kReliableChannel = 0;    // operations, properties, remote calls
inline constexpr std::uint8_t kUnreliableChannel = 1;  // state streams (sequenced)
inline constexpr std::size_t kChannelCount = 2;

// Limits of the decoder, independent of the server's configured limits.
inline constexpr std::size_t kMaxStringBytes = 4096;
inline constexpr std::size_t kMaxArrayItems = 4096;
inline constexpr std::size_t kMaxDepth = 8;
inline constexpr double kMaxStreamTimeOffset = 1e6;  // seconds between a StreamEvent's groups, at most

enum class Op : std::uint8_t {
    // client to server
    Hello = 1,
    JoinLobby = 2,
    LeaveLobby = 3,
    CreateRoom = 4,
    JoinRoom = 5,
    JoinOrCreateRoom = 6,
    JoinRandomRoom = 7,
    LeaveRoom = 8,
    SetProperties = 9,
    SetRoomFlags = 10,
    Rpc = 11,
    Instantiate = 12,
    Destroy = 13,
    Stream = 14,
    SetMaster = 15,
    Ping = 16,
    FindFriends = 17,
    SetNickName = 18,
    Heartbeat = 19,  // the master's presence while its message queue is held (a scene load)
    // server to client
    Welcome = 64,
    Refused = 65,
    LobbyJoined = 66,
    LobbyLeft = 67,
    RoomList = 68,
    OpFailed = 69,
    Joined = 70,
    LeftRoom = 71,
    PlayerJoined = 72,
    PlayerLeft = 73,
    MasterChanged = 74,
    PropertiesChanged = 75,
    RoomFlagsChanged = 76,
    RpcEvent = 77,
    InstantiateEvent = 78,
    DestroyEvent = 79,
    StreamEvent = 80,
    Pong = 81,
    FriendList = 82,
    LobbyStats = 83,
    ReplayDone = 84,  // after Joined and the room's cached objects and buffered calls
};
const char* OpName(Op op);

struct Hello {
    std::uint32_t protocol = kProtocolVersion;
    std::string appVersion, region, nickName, userId, ticket;
};
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom {
    std::string name;  // empty: the server makes a unique name
    RoomOptions options;
    Properties playerProperties;
};
struct JoinRoom {
    std::string name;
    Properties playerProperties;
};
struct JoinOrCreateRoom {
    std::string name;
    RoomOptions options;
    Properties playerProperties;
};
struct JoinRandomRoom {
    Properties filter;   // each key must be present with an equal value among the lobby-listed properties
    int maxPlayers = 0;  // 0: any
    Properties playerProperties;
};
struct LeaveRoom {
    bool becomeInactive = false;
};
// Client: a write to the room (actor 0) or a player. Server: a change made by `sender` (0: the server's
// correction of a refused write, to be applied as it stands).
struct SetProperties {
    int actor = 0;
    Properties properties;
    int sender = 0;
};
struct SetRoomFlags {
    std::optional<bool> isOpen, isVisible;
    std::optional<int> maxPlayers;
};
struct Rpc {
    int viewId = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    int targetActor = 0;
    std::vector<Value> args;
    int sender = 0;          // stamped by the server
    double serverTime = 0;   // stamped by the server
};
struct Instantiate {
    std::string templateName;
    std::vector<int> viewIds;
    Vector3 position;
    Quaternion rotation;
    std::vector<Value> data;
    bool roomOwned = false;
    int owner = 0;         // stamped by the server (the creator)
    double serverTime = 0; // stamped by the server
};
struct Destroy {
    int viewId = 0;
    int sender = 0;
};
using StreamEntry = StreamFrame;

// A client's stream: its views' frames, written at `sendTime`.
struct Stream {
    double sendTime = 0;  // sender's network time when it wrote the state
    std::vector<StreamFrame> entries;
    int sender = 0;
};
// What the server sends each client once a tick: the streams of the others since the last tick.
struct StreamGroup {
    int sender = 0;
    double sendTime = 0;
    std::vector<StreamFrame> entries;
};
struct StreamBatch {
    std::vector<StreamGroup> groups;
};
struct SetMaster {
    int actor = 0;
};
struct Ping {
    double clientTime = 0;
};
struct FindFriends {
    std::vector<std::string> userIds;
};
struct SetNickName {
    std::string nickName;
};
struct Heartbeat {};

struct Welcome {
    std::string userId, nickName, region;
    double serverTime = 0;
    bool authenticated = false;  // identity from a verified ticket
};
struct Refused {
    DisconnectCause cause = DisconnectCause::None;
    std::string message;
};
struct LobbyJoined {};
struct LobbyLeft {};
struct RoomList {
    bool full = false;  // the whole list (on joining the lobby) or only the changed rooms
    std::vector<RoomInfo> rooms;
};
struct OpFailed {
    Op op = Op::Hello;
    ErrorCode code = ErrorCode::Ok;
    std::string message;
};
struct Joined {
    std::string roomName;
    int actor = 0;
    bool created = false;
    RoomOptions options;  // custom room properties: the full set
    std::vector<PlayerInfo> players;
    int master = 0;
    double serverTime = 0;
};
struct LeftRoom {};
struct PlayerJoined {
    PlayerInfo player;
};
struct PlayerLeft {
    int actor = 0;
};
struct MasterChanged {
    int actor = 0;
};
struct Pong {
    double clientTime = 0;
    double serverTime = 0;
};
struct FriendList {
    std::vector<FriendInfo> friends;
};
struct LobbyStats {
    std::vector<LobbyInfo> lobbies;
};
struct ReplayDone {};

using Message = std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinOrCreateRoom, JoinRandomRoom,
                             LeaveRoom, SetProperties, SetRoomFlags, Rpc, Instantiate, Destroy, Stream, SetMaster,
                             Ping, FindFriends, SetNickName, Heartbeat, Welcome, Refused, LobbyJoined, LobbyLeft, RoomList,
                             OpFailed, Joined, LeftRoom, PlayerJoined, PlayerLeft, MasterChanged, Pong, FriendList,
                             LobbyStats, ReplayDone, StreamBatch>;

// Server messages reuse client structs for these: PropertiesChanged (SetProperties), RoomFlagsChanged
// (SetRoomFlags), RpcEvent (Rpc), InstantiateEvent (Instantiate), DestroyEvent (Destroy); StreamEvent carries a StreamBatch.
struct Decoded {
    Op op;
    Message message;
};

std::string Encode(Op op, const Message& m);
// Encodes a message whose op follows from its type (server-to-client ops for the shared structs when
// `fromServer` is set).
std::string Encode(const Message& m, bool fromServer);

// Decodes one packet; nullopt (with a reason) when it is malformed, truncated, too deep or too large,
// or when its fields do not match its op.
std::optional<Decoded> Decode(std::string_view bytes, std::string* error = nullptr);

// One typed value in MessagePack, appended to `out`; read back from `bytes` at `offset` (which moves past it),
// nullopt when malformed; skipped with the same checks.
void AppendValue(std::string& out, const Value& v);
std::optional<Value> ReadValueAt(std::string_view bytes, std::size_t& offset);
bool SkipValueAt(std::string_view bytes, std::size_t& offset);

// A Stream packet scanned in place for forwarding: its frames stay encoded, only their view ids read.
// Scanning accepts exactly the Stream packets Decode accepts.
struct StreamEntryBytes {
    int viewId = 0;
    std::string_view bytes;  // the whole frame
};
struct StreamBytes {
    double sendTime = 0;
    std::vector<StreamEntryBytes> entries;
};
// True when the packet is a Stream in the encoding Encode writes ([op, fields] with op a fixint).
bool LooksLikeStream(std::string_view bytes);
// Fills `out` from a Stream packet; false (with a reason) when Decode would refuse it.
bool ScanStream(std::string_view bytes, StreamBytes& out, std::string* error = nullptr);
// Appends one group of a StreamEvent to `out`: `sender`, the send time as an offset from `baseTime` and the
// entries of `s`.
void AppendStreamGroup(const StreamBytes& s, int sender, double baseTime, std::string& out);
// Writes the StreamEvent of `count` groups appended by AppendStreamGroup into `out` (replacing its contents).
void EncodeStreamEvent(double baseTime, std::uint32_t count, std::string_view groups, std::string& out);

}  // namespace rt::wire
