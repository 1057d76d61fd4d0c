#pragma once
// The backend service: accounts, player data, friend functions, push relay, social-network stand-in,
// store page, remote settings, analytics intake, room tickets and metrics, over HTTP(S)/JSON.
// Embeddable: tests start it in-process on 127.0.0.1 port 0.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ticket/RoomTicket.h"

namespace backend {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };
// "debug", "info", "warning", "error"; nullopt for anything else.
std::optional<LogLevel> LogLevelFromName(const std::string& name);

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: an ephemeral port, see Server::Port()
    std::string tlsCertFile;
    std::string tlsKeyFile;

    std::string storageUrl;  // SQLite file path or PostgreSQL connection string
    std::string storageSchema;  // PostgreSQL: schema to use (created when missing)
    int storageConnections = 8;
    int threads = 64;  // request threads (each long poll holds one)
    // A connection must send its complete request headers this soon after it is accepted, or it is closed;
    // until then it holds no request thread. One client address may hold this many connections at once.
    double headerSeconds = 5;
    int connectionsPerAddress = 128;

    // Secrets. When absent the server makes random ones for this run (the program stores them instead).
    std::optional<ticket::Key> ticketKey;
    std::optional<ticket::Key> socialAppSecret;

    // The social-network stand-in (/social/... and the social login). Off unless enabled: its users hold
    // accounts of their own, so a server that does not mean to offer it must not.
    bool socialStandIn = false;
    std::string socialAppId = "drovask-social-app";
    std::string socialAppName = "Drovask";
    std::string socialAppLink = "https://drovask.example/app";
    std::string storePackage = "com.drovask.game";
    std::string storeVersion = "1.0";
    nlohmann::json remoteSettings = {{"version", 1}, {"values", nlohmann::json::object()}};
    // Which room server serves which region: region code -> "host:port" (GET /rooms/regions). Empty: clients
    // keep their built-in list.
    std::map<std::string, std::string> roomServers;

    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxPhotoBytes = 4 * 1024 * 1024;
    std::size_t maxValueBytes = 10000;
    std::int64_t sessionSeconds = 24 * 3600;
    std::int64_t ticketSeconds = 300;
    std::int64_t socialTokenSeconds = 7200;
    int friendLimit = 25;
    int friendRequestLimit = 100;

    // Failed logins: counted per account and per address within the window.
    std::int64_t failureWindowSeconds = 900;
    int accountSlowAfter = 3;
    int accountLockAfter = 10;
    int addressSlowAfter = 10;
    int addressLockAfter = 50;
    std::int64_t lockSeconds = 900;
    std::int64_t maxBackoffSeconds = 60;

    int relayPerMinute = 30;       // relay posts per sender
    int analyticsPerMinute = 600;  // events per address
    int guestTicketsPerMinute = 60;  // guest room tickets per address
    int maxWaitSeconds = 60;       // longest long poll

    // Argon2id cost (libsodium); tests lower it.
    unsigned long long passwordOpsLimit = 2;          // crypto_pwhash_OPSLIMIT_INTERACTIVE
    std::size_t passwordMemLimit = 64 * 1024 * 1024;  // crypto_pwhash_MEMLIMIT_INTERACTIVE

    LogLevel logLevel = LogLevel::Info;
    // Wall clock in Unix seconds; tests drive it.
    std::function<std::int64_t()> clock;
};

class Server {
public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the storage, binds and serves on a background thread. False with a reason on failure.
    bool Start(std::string* error = nullptr);

    // Opens the storage and builds the route table without listening (Start does this first), so that
    // requests can be run in process with Handle.
    bool Open(std::string* error = nullptr);
    using HeaderList = std::vector<std::pair<std::string, std::string>>;
    struct DirectAnswer {
        int status = 0;
        std::string body;
        HeaderList headers;
    };
    // One request through the route table on the calling thread, as from 127.0.0.1 (after Open or Start).
    DirectAnswer Handle(const std::string& method, const std::string& target, const HeaderList& headers,
                        const std::string& body);
    void Stop();
    bool Running() const;

    int Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT" (https when TLS is on)
    const ServerConfig& Config() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
