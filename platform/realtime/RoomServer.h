#pragma once
// The room server: lobbies, rooms, properties, remote calls, instantiation, streams and presence over
// ENet. Embeddable: Start binds (port 0 picks a free port) and runs the server on its own thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/realtime/Types.h"
#include "platform/ticket/RoomTicket.h"

namespace rt {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };
std::optional<LogLevel> LogLevelFromName(const std::string& name);

struct ServerConfig {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 0;
    std::vector<std::string> regions = {"eu"};  // regions this server answers for
    std::optional<ticket::Key> ticketKey;       // set: clients must present a signed ticket
    int maxClients = 4000;             // introduced clients; connections still waiting to introduce have room of their own
    int maxRooms = 2000;
    int maxPlayersPerRoom = 64;        // also the limit of rooms created with "no limit" (0)
    int maxMessagesPerSecond = 300;    // per client
    int maxBytesPerSecond = 256 * 1024;
    int maxMessageBytes = 16 * 1024;
    int throttleGraceSeconds = 3;      // seconds in a row over the limit before the client is disconnected
    double masterTakeoverSeconds = 3;  // silence of the master after which another player may take over
    double peerTimeoutSeconds = 0;     // > 0: a connection that acknowledges nothing this long is dropped (else ENet's)
    int maxBufferedCallsPerRoom = 4096;
    int maxCachedObjectsPerRoom = 2048;
    int maxPropertiesPerSet = 1024;  // keys of a room's or a player's properties
    // The templates that may be instantiated over the network and by whom; any other is refused.
    std::map<std::string, InstantiationRule> instantiableTemplates = DefaultInstantiableTemplates();
    int maxObjectsPerPlayer = 32;          // live objects one player owns (room objects not counted)
    int maxInstantiationsPerSecond = 10;   // per player, a token bucket of one second
    int maxRefusedInstantiations = 20;     // refused instantiations in one room, past which the sender is dropped
    double helloTimeoutSeconds = 10;  // a connection that does not introduce itself in time is closed
    int maxConnectionsPerAddress = 64;  // connections of one IP address, introduced or not
    int maxPendingConnections = 64;     // connections that have not introduced themselves yet
    int maxPendingPerAddress = 8;
    int maxAppVersions = 256;  // distinct application versions with clients at once
    int maxRegions = 64;       // distinct regions with clients at once (bounds a server that takes any region)
    // Remote calls that only the master client may send; from anyone else they are dropped.
    std::vector<std::string> masterOnlyCalls = DefaultMasterOnlyCalls();
    LogLevel logLevel = LogLevel::Info;
    double metricsIntervalSeconds = 0;  // > 0: log the metrics (and write metricsFile) this often
    std::string metricsFile;
    std::function<std::int64_t()> nowUnix;  // ticket expiry clock; the system clock when empty
    // Source of the network clock, master take-over, time-outs and rate limits; null: the steady clock.
    // Read on the server thread.
    std::shared_ptr<engine::Clock> clock;

    static std::vector<std::string> DefaultMasterOnlyCalls();
    // The game's network templates, as their NetworkView's "instantiation" field marks them in content/templates.
    static std::map<std::string, InstantiationRule> DefaultInstantiableTemplates();
};

struct ServerMetrics {
    int clients = 0;
    int rooms = 0;
    int playersInRooms = 0;
    double messagesInPerSecond = 0, messagesOutPerSecond = 0;
    double bytesInPerSecond = 0, bytesOutPerSecond = 0;
    std::uint64_t messagesIn = 0, messagesOut = 0, bytesIn = 0, bytesOut = 0;
    std::uint64_t droppedMalformed = 0;     // undecodable, or an op a client may not send
    std::uint64_t droppedOversized = 0;
    std::uint64_t droppedOutOfOrder = 0;    // valid but not in the client's present state
    std::uint64_t droppedUnauthorised = 0;  // authority rules
    std::uint64_t droppedThrottled = 0;
    std::uint64_t rateDisconnects = 0;
    std::uint64_t instantiationDrops = 0;  // senders dropped from their room for refused instantiations
};

class RoomServer {
public:
    explicit RoomServer(ServerConfig config);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    bool Start(std::string* error = nullptr);
    void Stop();
    bool Running() const;
    std::uint16_t Port() const;
    ServerMetrics Metrics() const;
    std::string MetricsJson() const;
    // The server's clock, seconds; above 1 from the start. In a room, the network time counts from the room's
    // creation instead (also above 1 from its start).
    double Time() const;

    // Decodes and handles one packet as if a connected, welcomed client had sent it (for the fuzzer).
    static void FuzzOnePacket(const std::uint8_t* data, std::size_t size);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
