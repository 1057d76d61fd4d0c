#pragma once
// Types shared by the realtime client, the room server and the wire format.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/Value.h"

namespace rt {

// Why a connection ended or could not be made.
enum class DisconnectCause : std::int32_t {
    None = 0,
    ExceptionOnConnect = 1022,         // the server could not be reached
    InvalidRegion = 1023,              // the server does not serve the region asked for
    InvalidAuthentication = 1024,      // ticket missing, malformed or badly signed
    AuthenticationTicketExpired = 1025,
    MaxCcuReached = 1026,              // the server's client limit is reached
    OperationLimitExceeded = 1027,     // too many or too large messages
    ServerTimeout = 1040,              // the server stopped answering
    ClientTimeout = 1041,              // the client stopped servicing its connection (background keep-alive ran out)
    DisconnectByServer = 1042,         // the server closed the connection (shut down, protocol violation)
    DisconnectByClient = 1043,         // this client asked to disconnect
};
const char* DisconnectCauseName(DisconnectCause c);

// Result codes of room operations (16-bit on the wire).
enum class ErrorCode : std::int16_t {
    Ok = 0,
    InvalidOperation = -2,      // not allowed in the present state
    InvalidArguments = -6,
    RoomLimitReached = 32000,   // the server holds as many rooms as allowed
    RoomNameTaken = 32001,
    RoomFull = 32002,
    RoomClosed = 32003,
    RoomNotFound = 32004,
    NoMatchFound = 32005,       // join random found no room
    NotAuthorized = 32006,      // the sender may not do this
};
const char* ErrorCodeName(ErrorCode c);

// Who may instantiate a template over the network. A template without a rule may not be.
enum class InstantiationRule {
    Owner,   // any player, as its own object (not a room object), one live copy per player: the avatar
    Master,  // the master client only, as a room object or its own: bots, room objects
};
// "owner" / "master"; none for anything else.
std::optional<InstantiationRule> InstantiationRuleFromName(const std::string& name);
const char* InstantiationRuleName(InstantiationRule rule);

enum class RpcTarget : std::uint8_t {
    All = 0,           // every client in the room; the sender runs it at once
    Others = 1,        // every client but the sender
    MasterClient = 2,  // the room's master client
    Player = 3,        // one player (targetActor)
    AllBuffered = 4,   // All, and kept for clients that join later
    OthersBuffered = 5,
};

struct RoomOptions {
    int maxPlayers = 0;  // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    bool cleanupCacheOnLeave = true;  // remove a leaving player's objects and buffered calls
    Properties customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;  // keys listed with the room in the lobby
};

// A room as the lobby lists it.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool removedFromList = false;
    Properties customProperties;  // the lobby-listed properties only
};

// A player of a room.
struct PlayerInfo {
    int actorNumber = 0;
    std::string nickName;
    std::string userId;
    Properties customProperties;
};

// Figures of one lobby (the rooms of one region for the client's application version).
struct LobbyInfo {
    std::string name;  // the region code
    int playerCount = 0;  // clients connected to it, in rooms or not
    int roomCount = 0;
    bool operator==(const LobbyInfo&) const = default;
};

// Presence of one user.
struct FriendInfo {
    std::string userId;
    bool isOnline = false;
    bool isInRoom = false;
    std::string roomName;
};

// View ids: each actor owns the block actor * kMaxViewIds + 1 .. + kMaxViewIds - 1; views below kMaxViewIds
// belong to the room: 1 .. kFirstRoomObjectViewId - 1 are fixed scene views, the rest room-owned objects.
inline constexpr int kMaxViewIds = 1000;
inline constexpr int kFirstRoomObjectViewId = 500;

}  // namespace rt
