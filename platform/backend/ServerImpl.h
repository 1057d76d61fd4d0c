#pragma once
// Internal to the server: the shared state of Server::Impl and the helpers its route families use.
// Sections: request helpers and checks; Server::Impl (plumbing, accounts, player data, friend functions,
// room tickets, push, social-network stand-in, operations). Each family's code lives in its own file:
// Server.cpp (plumbing, start and stop), Accounts.cpp, PlayerData.cpp, Friends.cpp, Push.cpp, Social.cpp,
// Operations.cpp.
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/backend/Errors.h"
#include "platform/backend/JsonDepth.h"
#include "platform/backend/PasswordHasher.h"
#include "platform/backend/Server.h"
#include "platform/backend/ServerUtil.h"
#include "platform/backend/Store.h"

namespace backend {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

inline constexpr const char* kFriendList = "friendList";
inline constexpr const char* kFriendRequests = "friendRequestsList";
inline constexpr const char* kTokenHeader = "X-Entity-Token";

struct ApiError {
    int code;
    std::string message;
    std::int64_t retryAfter = 0;
};

[[noreturn]] inline void Fail(ErrorCode code, std::string message) { throw ApiError{static_cast<int>(code), std::move(message)}; }

// Answers never fail on what is stored: bytes that are not UTF-8 are written as U+FFFD.
inline std::string DumpJson(const ojson& j) { return j.dump(-1, ' ', false, ojson::error_handler_t::replace); }
// The same for one string, appended to `out` (most need no allocation of their own).
inline void AppendJson(std::string& out, std::string_view text) {
    if (!util::AppendJsonString(out, text)) out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The library's set_content copies the body; this moves it in (the same headers).
inline void SetBody(httplib::Response& res, std::string body, const char* contentType) {
    res.body = std::move(body);
    auto old = res.headers.equal_range("Content-Type");
    res.headers.erase(old.first, old.second);
    res.set_header("Content-Type", contentType);
}

inline const json& Member(const json& body, const char* name) {
    static const json kNull;
    auto it = body.find(name);
    return it == body.end() ? kNull : *it;
}

inline std::string RequireString(const json& body, const char* name) {
    const json& v = Member(body, name);
    if (!v.is_string()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be a string");
    return v.get<std::string>();
}

inline std::optional<std::string> OptionalString(const json& body, const char* name) {
    const json& v = Member(body, name);
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be a string");
    return v.get<std::string>();
}

inline bool OptionalBool(const json& body, const char* name, bool fallback) {
    const json& v = Member(body, name);
    if (v.is_null()) return fallback;
    if (!v.is_boolean()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be true or false");
    return v.get<bool>();
}

inline std::int64_t OptionalInt(const json& body, const char* name, std::int64_t fallback) {
    const json& v = Member(body, name);
    if (v.is_null()) return fallback;
    if (!v.is_number_integer()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be an integer");
    return v.get<std::int64_t>();
}

inline bool ValidUsername(const std::string& s) {
    if (s.size() < 3 || s.size() > 20) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' '))
            return false;
    return true;
}

inline bool ValidDisplayName(const std::string& s) {
    std::size_t n = 0;
    return s.size() <= 100 && util::CleanUtf8(s, n) && n >= 3 && n <= 25;
}

inline bool ValidDataKey(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

inline bool ValidDeviceToken(const std::string& s) {
    if (s.size() < 8 || s.size() > 512) return false;
    for (char c : s)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

// Friend lists: JSON arrays of display names in the game's indented layout.
inline std::vector<std::string> ParseNames(const std::optional<std::string>& text) {
    std::vector<std::string> out;
    if (!text) return out;
    json j = json::parse(*text, nullptr, false);
    if (!j.is_array()) return out;
    for (auto& v : j)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

inline std::string FormatNames(const std::vector<std::string>& names) { return json(names).dump(2); }

inline bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
    auto key = util::LowerAscii(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return util::LowerAscii(n) == key; });
}

inline bool RemoveName(std::vector<std::string>& names, const std::string& name) {
    auto key = util::LowerAscii(name);
    auto before = names.size();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) { return util::LowerAscii(n) == key; }),
                names.end());
    return names.size() != before;
}

struct EndpointStats {
    std::uint64_t requests = 0;
    std::uint64_t errors = 0;
    double latencySum = 0;
    double latencyMax = 0;
    std::array<std::uint64_t, 8> buckets{};  // cumulative at render time
};
inline constexpr std::array<double, 7> kBucketBounds = {0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1.0};

// The HTTP library listens with a backlog of 5, too short for a burst of clients connecting at once:
// find our listening socket by its port and listen again with the system's maximum.
inline void WidenBacklog(int port) {
    for (int fd = 0; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t len = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
        sockaddr_storage addr{};
        socklen_t alen = sizeof addr;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
        int p = addr.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port)
                : addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                             : -1;
        if (p == port) ::listen(fd, SOMAXCONN);
    }
}

// Cores this process may run on (its affinity), at least one.
inline int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

inline const char* Reason(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 409: return "Conflict";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 503: return "Service Unavailable";
        default: return "Internal Server Error";
    }
}

// A rate count as one statement, parameters (key, minute, cost, limit per minute): a new minute starts the count
// again; within the minute the count grows only while it stays within the limit (no row changed: refused, nothing
// counted).
inline constexpr const char* kCountRate =
    "INSERT INTO rate_counters (rate_key, minute, used) VALUES (?, ?, ?) ON CONFLICT (rate_key) DO UPDATE SET "
    "used = CASE WHEN rate_counters.minute = excluded.minute THEN rate_counters.used + excluded.used "
    "ELSE excluded.used END, minute = excluded.minute "
    "WHERE rate_counters.minute <> excluded.minute OR rate_counters.used + excluded.used <= ?";

struct Ctx {
    const httplib::Request& req;
    httplib::Response& res;
    json body;
    std::string playerId;  // set for authenticated calls
};


struct Server::Impl {
    ServerConfig cfg;
    std::unique_ptr<Store> store;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    int port = 0;
    ticket::Key ticketKey{};
    ticket::Key socialSecret{};
    std::string dummyHash;  // verified against for unknown user names, so both paths cost the same

    // Argon2id, at most one hash per usable core at a time, in helper processes.
    std::unique_ptr<PasswordHasher> hasher;

    std::mutex metricsMutex;
    std::map<std::string, EndpointStats> metrics;


    std::mutex pushMutex;
    std::condition_variable pushCv;
    std::uint64_t pushGeneration = 0;
    // PostgreSQL: a message stored by any instance notifies this channel, and the listener wakes the polls here.
    std::string pushChannel;
    std::atomic<bool> listening{false};
    std::thread listenThread;
    // Notifications are sent by one thread, off the request path; several messages queued meanwhile share one.
    std::thread notifyThread;
    std::mutex notifyMutex;
    std::condition_variable notifyCv;
    bool notifyPending = false;
    void NotifyOthers();
    void SendNotifications();
    void Listen();
    void WakePolls();
    std::atomic<int> waitingPolls{0};

    std::int64_t Now() const;

    void LogAt(LogLevel level, const std::string& msg) const;

    // ---- plumbing -------------------------------------------------------------------------------------------

    void Record(const std::string& endpoint, bool error, double seconds);

    static void SendError(httplib::Response& res, int code, const std::string& message, std::int64_t retryAfter = 0);

    static void SendData(httplib::Response& res, ojson data);

    // Runs a handler with error mapping, metrics and the request log line (path only: no query, no body).
    void Guard(const std::string& endpoint, const httplib::Request& req, httplib::Response& res,
               const std::function<void()>& fn);

    // Sessions seen lately, by token hash: (player, expiry, when checked against the database).
    struct CachedSession {
        std::string playerId;
        std::int64_t expiresAt;
        std::chrono::steady_clock::time_point checked;
    };
    std::mutex sessionMutex;
    std::unordered_map<std::string, CachedSession> sessionCache;
    static constexpr auto kSessionRecheck = std::chrono::seconds(5);  // a logout elsewhere shows within this

    void ForgetSession(const std::string& hash);

    std::string Authenticate(const httplib::Request& req);

    json ParseBody(const httplib::Request& req);

    void JsonRoute(const std::string& path, bool auth, std::function<ojson(Ctx&)> fn);
    // The same for a logged-in player's route whose handler writes its whole JSON answer itself.
    void WrittenRoute(const std::string& path, std::function<std::string(Ctx&)> fn);

    // The route table: every path is exact. Kept here too, so a request can be run in process (Server::Handle).
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    std::map<std::pair<std::string, std::string>, Handler> routeTable;  // (method, path)
    void Route(const std::string& method, const std::string& path, Handler handler);
    // An error answer in the documented form for a request the routes did not answer.
    static void FinishError(httplib::Response& res);

    // Counts `cost` against a per-minute limit kept in the store; false (nothing counted) when it would pass it.
    bool Allow(const std::string& key, int perMinute, int cost = 1);
    bool Allow(DbConn& c, const std::string& key, int perMinute, int cost);
    // Counts of past minutes go, once a minute per instance.
    void SweepRates(std::int64_t minute);
    std::atomic<std::int64_t> sweptMinute{0};

    // ---- accounts ------------------------------------------------------------------------------------------

    // A new session; `also` runs first in the same transaction.
    ojson LoginAnswer(const std::string& playerId, bool created, const std::function<void(DbConn&)>& also = {});

    std::string HashPassword(const std::string& password);

    std::string NewAccount(DbConn& c, const DbValue& username, const DbValue& usernameKey, const DbValue& hash,
                           const DbValue& socialUid);

    ojson Register(Ctx& ctx);

    struct FailureState {
        int failures = 0;
        std::int64_t last = 0;
        std::int64_t lockedUntil = 0;
    };

    FailureState ReadFailures(DbConn& c, const std::string& scope);

    // Refuses an attempt that comes too soon after failures, or while locked.
    void CheckFailures(const FailureState& s, int slowAfter, int lockAfter, const char* what);

    std::int64_t AddFailure(DbConn& c, const std::string& scope, int lockAfter, const FailureState& s);
    void ClaimAttempt(DbConn& c, const std::string& addressScope, const std::string& accountScope);
    void CountAddressFailure(const std::string& addressScope);
    void ReleaseAttempt(DbConn& c, const std::string& accountScope);

    ojson Login(Ctx& ctx);

    ojson Logout(Ctx& ctx);

    ojson SetDisplayName(Ctx& ctx);

    ojson AccountInfo(Ctx& ctx);

    // ---- player data ---------------------------------------------------------------------------------------

    std::string GetData(Ctx& ctx);

    static void PutData(DbConn& c, const std::string& playerId, const std::string& key, const std::string& value,
                        bool isPublic, std::int64_t now);

    std::string UpdateData(Ctx& ctx);

    // ---- friend functions ----------------------------------------------------------------------------------

    struct Player {
        bool exists = false;
        std::string name;
        std::vector<std::string> friends, requests;
        bool friendsChanged = false, requestsChanged = false;
    };

    void LoadPlayers(DbConn& c, const std::string& a, const std::string& b, Player& pa, Player& pb);

    void SavePlayer(DbConn& c, const std::string& id, const Player& p);

    std::string FriendFunction(const std::string& fn, const json& params, const std::string& caller);

    ojson Execute(Ctx& ctx);

    // ---- room tickets --------------------------------------------------------------------------------------

    ojson RoomTicket(Ctx& ctx);
    ojson GuestTicket(Ctx& ctx);

    // ---- push ----------------------------------------------------------------------------------------------

    ojson RegisterDevice(Ctx& ctx);

    ojson Poll(Ctx& ctx);

    void Relay(const httplib::Request& req, httplib::Response& res);

    // ---- social-network stand-in ---------------------------------------------------------------------------

    // The token carries the permissions its dialog granted.
    std::string SocialToken(const std::string& uid, const std::vector<std::string>& permissions);

    // The social user id of a valid token for this application, and the permissions it was granted.
    std::optional<std::string> VerifySocialToken(const std::string& token, std::vector<std::string>* permissions = nullptr);

    ojson LoginSocial(Ctx& ctx);

    struct GraphError {
        GraphError(int http, std::string message, int code = 0, std::string type = {})
            : http(http), message(std::move(message)), code(code), type(std::move(type)) {}
        int http;
        std::string message;
        int code;          // 0: 190 for a bad token, 100 otherwise
        std::string type;  // empty: GraphMethodException
    };

    // A scope of the login dialog: comma-separated permission names, kept in order without repeats.
    static std::vector<std::string> ParseScope(const std::string& scope);

    static void GraphReply(httplib::Response& res, const ojson& j);

    std::map<std::string, std::string> Fields(const httplib::Request& req);

    // The social user of the request's access token: (uid, name). A request that needs a permission the token
    // was not granted is refused as the network refuses it.
    std::pair<std::string, std::string> GraphUser(const httplib::Request& req, const std::map<std::string, std::string>& f,
                                                  const char* needs = nullptr);

    void GraphRoute(const std::string& method, const std::string& path,
                    std::function<void(const httplib::Request&, httplib::Response&, std::map<std::string, std::string>&)> fn);

    std::string AddPost(const std::string& uid, const std::string& kind, const ojson& content);

    static constexpr const char* kPublish = "publish_actions";

    void SocialRoutes();

    // ---- store page, settings, analytics, operations -------------------------------------------------------

    void OtherRoutes();

    ojson Analytics(Ctx& ctx);

    std::string MetricsText();

    void Routes();
};

}  // namespace backend
