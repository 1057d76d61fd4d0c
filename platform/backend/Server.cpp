#include "platform/backend/Server.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sodium.h>

#include <algorithm>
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
#include "platform/backend/ServerUtil.h"
#include "platform/backend/Store.h"
#include "platform/engine/Log.h"

namespace backend {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

std::optional<LogLevel> LogLevelFromName(const std::string& name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "info") return LogLevel::Info;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

namespace {

constexpr const char* kFriendList = "friendList";
constexpr const char* kFriendRequests = "friendRequestsList";
constexpr const char* kTokenHeader = "X-Entity-Token";

struct ApiError {
    int code;
    std::string message;
    std::int64_t retryAfter = 0;
};

[[noreturn]] void Fail(ErrorCode code, std::string message) { throw ApiError{static_cast<int>(code), std::move(message)}; }

const json& Member(const json& body, const char* name) {
    static const json kNull;
    auto it = body.find(name);
    return it == body.end() ? kNull : *it;
}

std::string RequireString(const json& body, const char* name) {
    const json& v = Member(body, name);
    if (!v.is_string()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be a string");
    return v.get<std::string>();
}

std::optional<std::string> OptionalString(const json& body, const char* name) {
    const json& v = Member(body, name);
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be a string");
    return v.get<std::string>();
}

bool OptionalBool(const json& body, const char* name, bool fallback) {
    const json& v = Member(body, name);
    if (v.is_null()) return fallback;
    if (!v.is_boolean()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be true or false");
    return v.get<bool>();
}

std::int64_t OptionalInt(const json& body, const char* name, std::int64_t fallback) {
    const json& v = Member(body, name);
    if (v.is_null()) return fallback;
    if (!v.is_number_integer()) Fail(ErrorCode::InvalidRequest, std::string(name) + " must be an integer");
    return v.get<std::int64_t>();
}

bool ValidUsername(const std::string& s) {
    if (s.size() < 3 || s.size() > 20) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' '))
            return false;
    return true;
}

bool ValidDisplayName(const std::string& s) {
    std::size_t n = 0;
    return s.size() <= 100 && util::CleanUtf8(s, n) && n >= 3 && n <= 25;
}

bool ValidDataKey(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

bool ValidDeviceToken(const std::string& s) {
    if (s.size() < 8 || s.size() > 512) return false;
    for (char c : s)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

// Friend lists: JSON arrays of display names in the game's indented layout.
std::vector<std::string> ParseNames(const std::optional<std::string>& text) {
    std::vector<std::string> out;
    if (!text) return out;
    json j = json::parse(*text, nullptr, false);
    if (!j.is_array()) return out;
    for (auto& v : j)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

std::string FormatNames(const std::vector<std::string>& names) { return json(names).dump(2); }

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
    auto key = util::LowerAscii(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return util::LowerAscii(n) == key; });
}

bool RemoveName(std::vector<std::string>& names, const std::string& name) {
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
constexpr std::array<double, 7> kBucketBounds = {0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1.0};

// The HTTP library listens with a backlog of 5, too short for a burst of clients connecting at once:
// find our listening socket by its port and listen again with the system's maximum.
void WidenBacklog(int port) {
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
int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

const char* Reason(int status) {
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

struct Ctx {
    const httplib::Request& req;
    httplib::Response& res;
    json body;
    std::string playerId;  // set for authenticated calls
};

}  // namespace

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

    // Argon2id runs at most one per core at a time: more only costs memory (64 MiB each).
    std::mutex hashMutex;
    std::condition_variable hashCv;
    int hashSlots = UsableCores();

    template <class F>
    auto Hashing(F fn) {
        {
            std::unique_lock lock(hashMutex);
            hashCv.wait(lock, [&] { return hashSlots > 0; });
            --hashSlots;
        }
        struct Release {
            Impl* m;
            ~Release() {
                {
                    std::lock_guard lock(m->hashMutex);
                    ++m->hashSlots;
                }
                m->hashCv.notify_one();
            }
        } release{this};
        return fn();
    }

    std::mutex metricsMutex;
    std::map<std::string, EndpointStats> metrics;

    std::mutex rateMutex;
    std::unordered_map<std::string, std::pair<std::int64_t, int>> rates;  // key -> (minute, count)

    std::mutex pushMutex;
    std::condition_variable pushCv;
    std::uint64_t pushGeneration = 0;
    std::atomic<int> waitingPolls{0};

    std::int64_t Now() const {
        if (cfg.clock) return cfg.clock();
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    void LogAt(LogLevel level, const std::string& msg) const {
        if (level < cfg.logLevel) return;
        std::string line = "backend: " + msg;
        if (level == LogLevel::Error)
            engine::LogError(line);
        else if (level == LogLevel::Warning)
            engine::LogWarning(line);
        else
            engine::Log(line);
    }

    // ---- plumbing -------------------------------------------------------------------------------------------

    void Record(const std::string& endpoint, bool error, double seconds) {
        std::lock_guard lock(metricsMutex);
        auto& s = metrics[endpoint];
        ++s.requests;
        if (error) ++s.errors;
        s.latencySum += seconds;
        s.latencyMax = std::max(s.latencyMax, seconds);
        std::size_t b = 0;
        while (b < kBucketBounds.size() && seconds > kBucketBounds[b]) ++b;
        ++s.buckets[b];
    }

    static void SendError(httplib::Response& res, int code, const std::string& message, std::int64_t retryAfter = 0) {
        int http = ErrorHttpStatus(code);
        ojson j;
        j["code"] = http;
        j["status"] = Reason(http);
        j["error"] = ErrorName(code);
        j["errorCode"] = code;
        j["errorMessage"] = message;
        res.status = http;
        if (retryAfter > 0) res.set_header("Retry-After", std::to_string(retryAfter));
        res.set_content(j.dump(), "application/json");
    }

    static void SendData(httplib::Response& res, ojson data) {
        ojson j;
        j["code"] = 200;
        j["status"] = "OK";
        j["data"] = std::move(data);
        res.status = 200;
        res.set_content(j.dump(), "application/json");
    }

    // Runs a handler with error mapping, metrics and the request log line (path only: no query, no body).
    void Guard(const std::string& endpoint, const httplib::Request& req, httplib::Response& res,
               const std::function<void()>& fn) {
        auto start = std::chrono::steady_clock::now();
        std::string failure;
        try {
            fn();
        } catch (const ApiError& e) {
            SendError(res, e.code, e.message, e.retryAfter);
            failure = ErrorName(e.code);
        } catch (const DbError& e) {
            LogAt(LogLevel::Error, "storage failure on " + endpoint + ": " + e.what());
            SendError(res, static_cast<int>(ErrorCode::StorageError), "storage failure; nothing was changed");
            failure = "StorageError";
        } catch (const std::exception& e) {
            LogAt(LogLevel::Error, "failure on " + endpoint + ": " + e.what());
            SendError(res, static_cast<int>(ErrorCode::InternalServerError), "internal error");
            failure = "InternalServerError";
        }
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bool error = !failure.empty() || res.status >= 400;
        Record(endpoint, error, secs);
        LogLevel level = error && res.status >= 500 ? LogLevel::Warning : LogLevel::Debug;
        if (level >= cfg.logLevel)
            LogAt(level, req.method + " " + endpoint + " " + std::to_string(res.status) +
                             (failure.empty() ? "" : " " + failure) + " " + std::to_string(secs * 1000.0) + " ms");
    }

    // Sessions seen lately, by token hash: (player, expiry, when checked against the database).
    struct CachedSession {
        std::string playerId;
        std::int64_t expiresAt;
        std::chrono::steady_clock::time_point checked;
    };
    std::mutex sessionMutex;
    std::unordered_map<std::string, CachedSession> sessionCache;
    static constexpr auto kSessionRecheck = std::chrono::seconds(5);  // a logout elsewhere shows within this

    void ForgetSession(const std::string& hash) {
        std::lock_guard lock(sessionMutex);
        sessionCache.erase(hash);
    }

    std::string Authenticate(const httplib::Request& req) {
        std::string token = req.get_header_value(kTokenHeader);
        if (token.empty()) Fail(ErrorCode::NotAuthenticated, "missing session token");
        if (token.size() > 200) Fail(ErrorCode::NotAuthenticated, "unknown session token");
        std::string hash = util::HashHex(token);
        auto steadyNow = std::chrono::steady_clock::now();
        std::optional<CachedSession> cached;
        {
            std::lock_guard lock(sessionMutex);
            auto it = sessionCache.find(hash);
            if (it != sessionCache.end() && steadyNow - it->second.checked < kSessionRecheck) cached = it->second;
        }
        if (!cached) {
            std::vector<DbRow> rows;
            store->Read([&](DbConn& c) {
                rows = c.Query("SELECT player_id, expires_at FROM sessions WHERE token_hash = ?", {hash});
            });
            if (rows.empty()) {
                ForgetSession(hash);
                Fail(ErrorCode::NotAuthenticated, "unknown session token");
            }
            cached = CachedSession{*rows[0][0], std::stoll(rows[0][1].value_or("0")), steadyNow};
            std::lock_guard lock(sessionMutex);
            if (sessionCache.size() > 100000) sessionCache.clear();
            sessionCache[hash] = *cached;
        }
        if (cached->expiresAt <= Now()) {
            ForgetSession(hash);
            store->Write([&](DbConn& c) { c.Exec("DELETE FROM sessions WHERE token_hash = ?", {hash}); });
            Fail(ErrorCode::SessionExpired, "the session has expired; log in again");
        }
        return cached->playerId;
    }

    json ParseBody(const httplib::Request& req) {
        if (req.body.size() > cfg.maxBodyBytes) Fail(ErrorCode::RequestTooLarge, "request body too large");
        if (req.body.empty()) return json::object();
        json j = json::parse(req.body, nullptr, false);
        if (j.is_discarded() || !j.is_object()) Fail(ErrorCode::InvalidRequest, "body must be a JSON object");
        return j;
    }

    void JsonRoute(const std::string& path, bool auth, std::function<ojson(Ctx&)> fn) {
        http->Post(path, [this, path, auth, fn](const httplib::Request& req, httplib::Response& res) {
            Guard(path, req, res, [&] {
                Ctx ctx{req, res, ParseBody(req), {}};
                if (auth) ctx.playerId = Authenticate(req);
                SendData(res, fn(ctx));
            });
        });
    }

    bool Allow(const std::string& key, int perMinute, int cost = 1) {
        std::int64_t minute = Now() / 60;
        std::lock_guard lock(rateMutex);
        if (rates.size() > 100000) rates.clear();
        auto& [m, count] = rates[key];
        if (m != minute) {
            m = minute;
            count = 0;
        }
        if (count + cost > perMinute) return false;
        count += cost;
        return true;
    }

    // ---- accounts ------------------------------------------------------------------------------------------

    ojson LoginAnswer(const std::string& playerId, bool created) {
        std::string token = util::RandomToken();
        std::int64_t expires = Now() + cfg.sessionSeconds;
        std::vector<DbRow> rows;
        store->Write([&](DbConn& c) {
            c.Exec("DELETE FROM sessions WHERE player_id = ? AND expires_at <= ?", {playerId, Now()});
            c.Exec("INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)",
                   {util::HashHex(token), playerId, expires});
            rows = c.Query("SELECT entity_id, display_name FROM accounts WHERE player_id = ?", {playerId});
        });
        if (rows.empty()) Fail(ErrorCode::AccountNotFound, "account not found");
        ojson a;
        a["playerId"] = playerId;
        a["entityId"] = rows[0][0].value_or("");
        a["entityToken"] = token;
        a["tokenExpiresAt"] = expires;
        a["newlyCreated"] = created;
        a["displayName"] = rows[0][1].value_or("");
        return a;
    }

    std::string HashPassword(const std::string& password) {
        char out[crypto_pwhash_STRBYTES];
        if (Hashing([&] {
                return crypto_pwhash_str(out, password.data(), password.size(), cfg.passwordOpsLimit, cfg.passwordMemLimit);
            }) != 0)
            throw std::runtime_error("password hashing ran out of memory");
        return out;
    }

    std::string NewAccount(DbConn& c, const DbValue& username, const DbValue& usernameKey, const DbValue& hash,
                           const DbValue& socialUid) {
        std::string playerId = util::RandomHex(8);
        c.Exec("INSERT INTO accounts (player_id, entity_id, username, username_key, password_hash, social_uid, created) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {playerId, util::RandomHex(8), username, usernameKey, hash, socialUid, Now()});
        return playerId;
    }

    ojson Register(Ctx& ctx) {
        std::string username = RequireString(ctx.body, "username");
        std::string password = RequireString(ctx.body, "password");
        if (!ValidUsername(username))
            Fail(ErrorCode::InvalidUsername, "user name must be 3 to 20 letters, digits, underscores or blanks");
        if (password.size() < 6 || password.size() > 128)
            Fail(ErrorCode::InvalidPassword, "password must be 6 to 128 bytes");
        std::string hash = HashPassword(password);
        std::string playerId;
        try {
            store->Write([&](DbConn& c) { playerId = NewAccount(c, username, util::LowerAscii(username), hash, nullptr); });
        } catch (const DbError& e) {
            if (e.kind == DbError::Kind::Unique) Fail(ErrorCode::UsernameNotAvailable, "user name already taken");
            throw;
        }
        LogAt(LogLevel::Info, "account registered: " + playerId);
        return LoginAnswer(playerId, true);
    }

    struct FailureState {
        int failures = 0;
        std::int64_t last = 0;
        std::int64_t lockedUntil = 0;
    };

    FailureState ReadFailures(DbConn& c, const std::string& scope) {
        FailureState s;
        auto rows = c.Query("SELECT failures, first_failure, last_failure, locked_until FROM login_failures WHERE scope = ?",
                            {scope});
        if (rows.empty()) return s;
        std::int64_t first = std::stoll(rows[0][1].value_or("0"));
        s.lockedUntil = std::stoll(rows[0][3].value_or("0"));
        if (Now() - first <= cfg.failureWindowSeconds) {
            s.failures = std::stoi(rows[0][0].value_or("0"));
            s.last = std::stoll(rows[0][2].value_or("0"));
        }
        return s;
    }

    // Refuses an attempt that comes too soon after failures, or while locked.
    void CheckFailures(const FailureState& s, int slowAfter, int lockAfter, const char* what) {
        std::int64_t now = Now();
        if (s.lockedUntil > now) {
            ApiError e{static_cast<int>(ErrorCode::AccountLocked),
                       std::string("too many failed logins for this ") + what + "; try again later",
                       s.lockedUntil - now};
            throw e;
        }
        if (s.failures >= slowAfter && s.failures < lockAfter) {
            int shift = std::min(s.failures - slowAfter, 20);
            std::int64_t wait = std::min<std::int64_t>(std::int64_t{1} << shift, cfg.maxBackoffSeconds);
            if (now < s.last + wait) {
                ApiError e{static_cast<int>(ErrorCode::LoginThrottled), "too many failed logins; retry later",
                           s.last + wait - now};
                throw e;
            }
        }
    }

    void AddFailure(DbConn& c, const std::string& scope, int lockAfter) {
        std::int64_t now = Now();
        FailureState s = ReadFailures(c, scope);
        int failures = s.failures + 1;
        std::int64_t first = s.failures == 0 ? now : -1;
        std::int64_t locked = 0;
        if (failures >= lockAfter) {
            locked = now + cfg.lockSeconds;
            failures = 0;
            first = now;
        }
        if (first < 0) {
            c.Exec("UPDATE login_failures SET failures = ?, last_failure = ?, locked_until = ? WHERE scope = ?",
                   {std::int64_t{failures}, now, locked, scope});
        } else {
            c.Exec("INSERT INTO login_failures (scope, failures, first_failure, last_failure, locked_until) "
                   "VALUES (?, ?, ?, ?, ?) ON CONFLICT (scope) DO UPDATE SET failures = excluded.failures, "
                   "first_failure = excluded.first_failure, last_failure = excluded.last_failure, "
                   "locked_until = excluded.locked_until",
                   {scope, std::int64_t{failures}, first, now, locked});
        }
    }

    ojson Login(Ctx& ctx) {
        std::string username = RequireString(ctx.body, "username");
        std::string password = RequireString(ctx.body, "password");
        std::string key = util::LowerAscii(username);
        std::string accountScope = "account:" + key;
        std::string addressScope = "address:" + ctx.req.remote_addr;
        std::vector<DbRow> rows;
        FailureState acct, addr;
        store->Read([&](DbConn& c) {
            acct = ReadFailures(c, accountScope);
            addr = ReadFailures(c, addressScope);
            if (username.size() <= 64)
                rows = c.Query("SELECT player_id, password_hash FROM accounts WHERE username_key = ?", {key});
        });
        CheckFailures(acct, cfg.accountSlowAfter, cfg.accountLockAfter, "account");
        CheckFailures(addr, cfg.addressSlowAfter, cfg.addressLockAfter, "address");
        bool ok = false;
        if (!rows.empty() && rows[0][1] && password.size() <= 128) {
            ok = Hashing([&] { return crypto_pwhash_str_verify(rows[0][1]->c_str(), password.data(), password.size()); }) == 0;
        } else {
            if (Hashing([&] { return crypto_pwhash_str_verify(dummyHash.c_str(), password.data(), password.size()); }) == 0)
                ok = false;
        }
        if (!ok) {
            store->Write([&](DbConn& c) {
                AddFailure(c, addressScope, cfg.addressLockAfter);
                AddFailure(c, accountScope, cfg.accountLockAfter);
            });
            Fail(ErrorCode::InvalidUsernameOrPassword, "user name or password not valid");
        }
        std::string playerId = *rows[0][0];
        if (acct.failures > 0 || acct.lockedUntil > 0)
            store->Write([&](DbConn& c) { c.Exec("DELETE FROM login_failures WHERE scope = ?", {accountScope}); });
        return LoginAnswer(playerId, false);
    }

    ojson Logout(Ctx& ctx) {
        std::string hash = util::HashHex(ctx.req.get_header_value(kTokenHeader));
        ForgetSession(hash);
        store->Write([&](DbConn& c) { c.Exec("DELETE FROM sessions WHERE token_hash = ?", {hash}); });
        return ojson::object();
    }

    ojson SetDisplayName(Ctx& ctx) {
        std::string name = RequireString(ctx.body, "displayName");
        if (!ValidDisplayName(name))
            Fail(ErrorCode::InvalidDisplayName, "display name must be 3 to 25 characters without control characters");
        try {
            store->Write([&](DbConn& c) {
                c.Exec("UPDATE accounts SET display_name = ?, display_key = ? WHERE player_id = ?",
                       {name, util::LowerAscii(name), ctx.playerId});
            });
        } catch (const DbError& e) {
            if (e.kind == DbError::Kind::Unique) Fail(ErrorCode::NameNotAvailable, "display name not available");
            throw;
        }
        ojson out;
        out["displayName"] = name;
        return out;
    }

    ojson AccountInfo(Ctx& ctx) {
        auto name = OptionalString(ctx.body, "displayName");
        auto id = OptionalString(ctx.body, "playerId");
        if (!name && !id) Fail(ErrorCode::InvalidRequest, "displayName or playerId is required");
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) {
            if (name)
                rows = c.Query("SELECT player_id, display_name, created FROM accounts WHERE display_key = ?",
                               {util::LowerAscii(*name)});
            else
                rows = c.Query("SELECT player_id, display_name, created FROM accounts WHERE player_id = ?", {*id});
        });
        if (rows.empty()) Fail(ErrorCode::AccountNotFound, "account not found");
        ojson info;
        info["playerId"] = *rows[0][0];
        info["displayName"] = rows[0][1].value_or("");
        info["created"] = std::stoll(rows[0][2].value_or("0"));
        ojson out;
        out["accountInfo"] = info;
        return out;
    }

    // ---- player data ---------------------------------------------------------------------------------------

    std::string GetData(Ctx& ctx) {
        const json& keys = Member(ctx.body, "keys");
        if (!keys.is_array()) Fail(ErrorCode::InvalidRequest, "keys must be a list of strings");
        if (keys.size() > 100) Fail(ErrorCode::TooManyKeys, "at most 100 keys per read");
        std::vector<std::string> wanted;
        for (auto& k : keys) {
            if (!k.is_string()) Fail(ErrorCode::InvalidRequest, "keys must be a list of strings");
            if (!ValidDataKey(k.get<std::string>())) Fail(ErrorCode::InvalidKey, "key not valid");
            wanted.push_back(k.get<std::string>());
        }
        std::string target = OptionalString(ctx.body, "playerId").value_or(ctx.playerId);
        bool own = target == ctx.playerId;
        std::map<std::string, DbRow> found;
        bool exists = true;
        store->Read([&](DbConn& c) {
            if (!own) exists = !c.Query("SELECT 1 FROM accounts WHERE player_id = ?", {target}).empty();
            if (!exists || wanted.empty()) return;
            std::vector<DbRow> rows;
            if (wanted.size() > 8) {
                // Many keys (a whole profile): one scan of the player's rows is cheaper than a long IN list.
                rows = c.Query("SELECT data_key, value, is_public, updated FROM user_data WHERE player_id = ?", {target});
            } else {
                std::string sql =
                    "SELECT data_key, value, is_public, updated FROM user_data WHERE player_id = ? AND data_key IN (";
                DbParams params{target};
                for (std::size_t i = 0; i < wanted.size(); ++i) {
                    sql += i ? ", ?" : "?";
                    params.emplace_back(wanted[i]);
                }
                sql += ")";
                rows = c.Query(sql, params);
            }
            std::unordered_set<std::string> asked(wanted.begin(), wanted.end());
            for (auto& row : rows)
                if (asked.count(*row[0])) found[*row[0]] = std::move(row);
        });
        if (!exists) Fail(ErrorCode::AccountNotFound, "account not found");
        // Written out directly: this is the busiest answer (a whole profile per login and friend lookup).
        std::string out = "{\"code\":200,\"status\":\"OK\",\"data\":{\"playerId\":" + json(target).dump() + ",\"data\":{";
        bool first = true;
        for (auto& k : wanted) {
            auto it = found.find(k);
            if (it == found.end() || it->second.empty()) continue;
            bool isPublic = it->second[2].value_or("0") == "1";
            if (!own && !isPublic) continue;
            if (!first) out += ',';
            first = false;
            out += json(k).dump();
            out += ":{\"value\":";
            out += json(it->second[1].value_or("")).dump();
            out += isPublic ? ",\"permission\":\"public\",\"updated\":" : ",\"permission\":\"private\",\"updated\":";
            out += std::to_string(std::stoll(it->second[3].value_or("0")));
            out += '}';
            it->second.clear();  // a key asked for twice is answered once
        }
        out += "}}}";
        return out;
    }

    static void PutData(DbConn& c, const std::string& playerId, const std::string& key, const std::string& value,
                        bool isPublic, std::int64_t now) {
        c.Exec("INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES (?, ?, ?, ?, ?) "
               "ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value, is_public = excluded.is_public, "
               "updated = excluded.updated",
               {playerId, key, value, std::int64_t{isPublic ? 1 : 0}, now});
    }

    ojson UpdateData(Ctx& ctx) {
        const json& data = Member(ctx.body, "data");
        if (!data.is_object()) Fail(ErrorCode::InvalidRequest, "data must be an object of strings");
        if (data.size() > 10) Fail(ErrorCode::TooManyKeys, "at most 10 keys per write");
        std::string permission = OptionalString(ctx.body, "permission").value_or("public");
        if (permission != "public" && permission != "private")
            Fail(ErrorCode::InvalidRequest, "permission must be \"public\" or \"private\"");
        std::vector<std::pair<std::string, std::string>> writes;
        ojson updated = ojson::array(), ignored = ojson::array();
        for (auto& [k, v] : data.items()) {
            if (!ValidDataKey(k)) Fail(ErrorCode::InvalidKey, "key not valid");
            if (!v.is_string()) Fail(ErrorCode::InvalidRequest, "values must be strings");
            if (v.get_ref<const std::string&>().size() > cfg.maxValueBytes)
                Fail(ErrorCode::DataValueTooLarge, "value of " + k + " over " + std::to_string(cfg.maxValueBytes) + " bytes");
            if (k == kFriendList || k == kFriendRequests) {
                ignored.push_back(k);
                continue;
            }
            writes.emplace_back(k, v.get<std::string>());
            updated.push_back(k);
        }
        std::int64_t now = Now();
        if (!writes.empty()) {
            // One statement for the whole page.
            std::string sql = "INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES ";
            DbParams params;
            std::int64_t isPublic = permission == "public" ? 1 : 0;
            for (std::size_t i = 0; i < writes.size(); ++i) {
                sql += i ? ", (?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
                params.insert(params.end(), {ctx.playerId, writes[i].first, writes[i].second, isPublic, now});
            }
            sql += " ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value, "
                   "is_public = excluded.is_public, updated = excluded.updated";
            store->Write([&](DbConn& c) { c.Exec(sql, params); });
        }
        ojson out;
        out["updated"] = updated;
        out["ignored"] = ignored;
        return out;
    }

    // ---- friend functions ----------------------------------------------------------------------------------

    struct Player {
        bool exists = false;
        std::string name;
        std::vector<std::string> friends, requests;
        bool friendsChanged = false, requestsChanged = false;
    };

    void LoadPlayers(DbConn& c, const std::string& a, const std::string& b, Player& pa, Player& pb) {
        auto rows = c.Query(std::string("SELECT player_id, display_name FROM accounts WHERE player_id IN (?, ?) "
                                        "ORDER BY player_id") + store->ForUpdate(),
                            {a, b});
        for (auto& r : rows) {
            Player& p = *r[0] == a ? pa : pb;
            p.exists = true;
            p.name = r[1].value_or("");
        }
        for (auto* id : {&a, &b}) {
            Player& p = *id == a ? pa : pb;
            if (!p.exists) continue;
            auto data = c.Query("SELECT data_key, value FROM user_data WHERE player_id = ? AND data_key IN (?, ?)",
                                {*id, std::string(kFriendList), std::string(kFriendRequests)});
            for (auto& r : data) {
                if (*r[0] == kFriendList) p.friends = ParseNames(r[1]);
                else p.requests = ParseNames(r[1]);
            }
        }
    }

    void SavePlayer(DbConn& c, const std::string& id, const Player& p) {
        std::int64_t now = Now();
        if (p.friendsChanged) PutData(c, id, kFriendList, FormatNames(p.friends), true, now);
        if (p.requestsChanged) PutData(c, id, kFriendRequests, FormatNames(p.requests), true, now);
    }

    std::string FriendFunction(const std::string& fn, const json& params, const std::string& caller) {
        auto text = [&](const char* name) -> std::optional<std::string> {
            const json& v = Member(params, name);
            if (!v.is_string() || v.get_ref<const std::string&>().empty()) return std::nullopt;
            return v.get<std::string>();
        };
        std::string result;
        if (fn == "denyFriendRequest") {
            auto sender = text("senderName");
            if (!sender) return "NotGetted";
            store->Write([&](DbConn& c) {
                Player me, unused;
                LoadPlayers(c, caller, caller, me, unused);
                if (!me.exists) { result = "NotGetted"; return; }
                if (!RemoveName(me.requests, *sender)) { result = "NotUpdated"; return; }
                me.requestsChanged = true;
                SavePlayer(c, caller, me);
                result = "Successful";
            });
            return result;
        }
        const char* otherField = fn == "acceptFriendRequest" ? "senderID" : "friendID";
        auto other = text(otherField);
        if (!other) return "NotGetted";
        if (*other == caller) return "NotUpdated";
        store->Write([&](DbConn& c) {
            Player me, them;
            LoadPlayers(c, caller, *other, me, them);
            if (!me.exists || !them.exists || me.name.empty() || them.name.empty()) { result = "NotGetted"; return; }
            int limit = cfg.friendLimit;
            if (fn == "addFriend") {
                if (ContainsName(me.friends, them.name)) { result = "AlreadyMyFriend"; return; }
                if (ContainsName(them.requests, me.name)) { result = "AlreadyFriendRequest"; return; }
                if (static_cast<int>(them.requests.size()) >= cfg.friendRequestLimit) { result = "NotUpdated"; return; }
                if (static_cast<int>(them.friends.size()) >= limit) { result = "PlayerMaxFriendsReached"; return; }
                if (static_cast<int>(me.friends.size()) >= limit) { result = "MaxFriendsReached"; return; }
                them.requests.push_back(me.name);
                them.requestsChanged = true;
            } else if (fn == "acceptFriendRequest") {
                if (ContainsName(me.friends, them.name)) {
                    me.requestsChanged = RemoveName(me.requests, them.name);
                    SavePlayer(c, caller, me);
                    result = "AlreadyMyFriend";
                    return;
                }
                if (!ContainsName(me.requests, them.name)) { result = "NotSentFriendRequestToMe"; return; }
                if (static_cast<int>(them.friends.size()) >= limit) { result = "PlayerMaxFriendsReached"; return; }
                if (static_cast<int>(me.friends.size()) >= limit) { result = "MaxFriendsReached"; return; }
                me.friends.push_back(them.name);
                them.friends.push_back(me.name);
                RemoveName(me.requests, them.name);
                them.requestsChanged = RemoveName(them.requests, me.name);
                me.friendsChanged = them.friendsChanged = me.requestsChanged = true;
            } else {  // removeFriend
                if (!ContainsName(me.friends, them.name)) { result = "PlayerIsNotFriend"; return; }
                RemoveName(me.friends, them.name);
                them.friendsChanged = RemoveName(them.friends, me.name);
                me.friendsChanged = true;
            }
            SavePlayer(c, caller, me);
            SavePlayer(c, *other, them);
            result = "Successful";
        });
        return result;
    }

    ojson Execute(Ctx& ctx) {
        std::string fn = RequireString(ctx.body, "functionName");
        const json& params = Member(ctx.body, "functionParameter");
        if (!params.is_null() && !params.is_object()) Fail(ErrorCode::InvalidRequest, "functionParameter must be an object");
        bool event = OptionalBool(ctx.body, "generateEvent", false);
        if (fn != "addFriend" && fn != "acceptFriendRequest" && fn != "denyFriendRequest" && fn != "removeFriend")
            Fail(ErrorCode::FunctionNotFound, "no such function");
        std::string result = FriendFunction(fn, params.is_object() ? params : json::object(), ctx.playerId);
        if (event) {
            ojson p;
            p["functionName"] = fn;
            p["result"] = result;
            store->Write([&](DbConn& c) {
                c.Exec("INSERT INTO events (player_id, device_id, name, params, client_time, received) VALUES (?, ?, ?, ?, ?, ?)",
                       {ctx.playerId, nullptr, std::string("function_executed"), p.dump(), nullptr, Now()});
            });
        }
        ojson out;
        out["functionName"] = fn;
        out["functionResult"] = result;
        return out;
    }

    // ---- room tickets --------------------------------------------------------------------------------------

    ojson RoomTicket(Ctx& ctx) {
        std::string region = RequireString(ctx.body, "region");
        if (region.empty() || region.size() > 32) Fail(ErrorCode::InvalidRequest, "region must be 1 to 32 bytes");
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) {
            rows = c.Query("SELECT display_name FROM accounts WHERE player_id = ?", {ctx.playerId});
        });
        if (rows.empty()) Fail(ErrorCode::AccountNotFound, "account not found");
        ticket::RoomTicket t;
        t.playerId = ctx.playerId;
        t.displayName = rows[0][0].value_or("");
        t.region = region;
        t.expiresAt = Now() + cfg.ticketSeconds;
        ojson out;
        out["ticket"] = ticket::Sign(t, ticketKey);
        out["expiresAt"] = t.expiresAt;
        return out;
    }

    // ---- push ----------------------------------------------------------------------------------------------

    ojson RegisterDevice(Ctx& ctx) {
        std::string token = RequireString(ctx.body, "deviceToken");
        if (!ValidDeviceToken(token)) Fail(ErrorCode::InvalidDeviceToken, "device token not valid");
        store->Write([&](DbConn& c) {
            auto rows = c.Query("SELECT player_id FROM devices WHERE token = ?", {token});
            if (!rows.empty() && *rows[0][0] != ctx.playerId)
                c.Exec("DELETE FROM messages WHERE device_token = ?", {token});  // not for the new owner's eyes
            c.Exec("INSERT INTO devices (token, player_id, updated) VALUES (?, ?, ?) ON CONFLICT (token) DO UPDATE "
                   "SET player_id = excluded.player_id, updated = excluded.updated",
                   {token, ctx.playerId, Now()});
        });
        return ojson::object();
    }

    ojson Poll(Ctx& ctx) {
        std::string token = RequireString(ctx.body, "deviceToken");
        std::int64_t ack = OptionalInt(ctx.body, "ack", 0);
        std::int64_t wait = OptionalInt(ctx.body, "waitSeconds", 25);
        wait = std::clamp<std::int64_t>(wait, 0, cfg.maxWaitSeconds);
        if (!ValidDeviceToken(token)) Fail(ErrorCode::InvalidDeviceToken, "device token not valid");
        bool mine = false;
        store->Write([&](DbConn& c) {
            auto rows = c.Query("SELECT player_id FROM devices WHERE token = ?", {token});
            mine = !rows.empty() && *rows[0][0] == ctx.playerId;
            if (mine && ack > 0) c.Exec("DELETE FROM messages WHERE device_token = ? AND id <= ?", {token, ack});
        });
        if (!mine) Fail(ErrorCode::InvalidDeviceToken, "device token not registered to this player");
        // Long polls may hold at most half of the request threads.
        if (waitingPolls.load() >= std::max(1, cfg.threads / 2)) wait = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
        ojson messages = ojson::array();
        waitingPolls++;
        for (;;) {
            std::uint64_t generation;
            {
                std::lock_guard lock(pushMutex);
                generation = pushGeneration;
            }
            std::vector<DbRow> rows;
            store->Read([&](DbConn& c) {
                rows = c.Query("SELECT id, title, body, only_in_app, data, sent_at FROM messages WHERE device_token = ? "
                               "AND id > ? ORDER BY id LIMIT 100",
                               {token, ack});
            });
            for (auto& r : rows) {
                ojson m;
                m["id"] = std::stoll(*r[0]);
                m["title"] = *r[1];
                m["body"] = *r[2];
                m["isOnlyInAppMessaging"] = *r[3] == "1";
                m["data"] = ojson::parse(*r[4], nullptr, false);
                m["sentAt"] = std::stoll(*r[5]);
                messages.push_back(m);
            }
            if (!messages.empty() || stopping || std::chrono::steady_clock::now() >= deadline) break;
            std::unique_lock lock(pushMutex);
            // Wake on a new message here, or re-check each second (messages queued by another server instance).
            pushCv.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1)),
                              [&] { return pushGeneration != generation || stopping; });
        }
        waitingPolls--;
        ojson out;
        out["messages"] = messages;
        return out;
    }

    void Relay(const httplib::Request& req, httplib::Response& res) {
        auto reply = [&](int status, const std::string& text) {
            res.status = status;
            res.set_content(text, "text/plain; charset=utf-8");
        };
        std::string sender;
        try {
            sender = Authenticate(req);
        } catch (const ApiError& e) {
            reply(401, "([ERROR]) " + ErrorName(e.code));
            return;
        }
        if (!Allow("relay:" + sender, cfg.relayPerMinute)) {
            reply(429, "([ERROR]) " + ErrorName(ErrorCode::RateLimited));
            return;
        }
        const std::string refused = "([ERROR]) NotSentNotification";
        if (req.body.size() > cfg.maxBodyBytes) return reply(200, refused);
        std::map<std::string, std::string> f;
        for (auto& [k, v] : util::ParseForm(req.body)) f.emplace(k, v);
        auto field = [&](const char* name) -> const std::string* {
            auto it = f.find(name);
            return it == f.end() ? nullptr : &it->second;
        };
        const std::string *event = field("Event"), *title = field("title"), *body = field("body"),
                          *client = field("clientID"), *inApp = field("isOnlyInAppMessaging"), *data = field("data");
        if (!event || *event != "SendMessage" || !title || !body || !client || !inApp || !data ||
            title->size() > 1024 || body->size() > 4096 || !ValidDeviceToken(*client) ||
            (*inApp != "0" && *inApp != "1") || data->size() > 8192)
            return reply(200, refused);
        // Entries "key∀valueΣ".
        const std::string sep = "\xE2\x88\x80", end = "\xCE\xA3";
        ojson entries = ojson::object();
        std::size_t pos = 0;
        while (pos < data->size()) {
            auto e = data->find(end, pos);
            if (e == std::string::npos) return reply(200, refused);
            std::string entry = data->substr(pos, e - pos);
            auto s = entry.find(sep);
            if (s == std::string::npos || s == 0) return reply(200, refused);
            std::string key = entry.substr(0, s);
            if (key != "SentDate") entries[key] = entry.substr(s + sep.size());
            pos = e + end.size();
        }
        std::int64_t now = Now();
        entries["SentDate"] = util::FormatUtc(now);
        bool queued = false;
        store->Write([&](DbConn& c) {
            auto rows = c.Query("SELECT player_id FROM devices WHERE token = ?", {*client});
            if (rows.empty()) return;
            c.Exec("INSERT INTO messages (device_token, recipient_id, sender_id, title, body, only_in_app, data, sent_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {*client, *rows[0][0], sender, *title, *body, std::int64_t{*inApp == "1" ? 1 : 0}, entries.dump(),
                    now});
            queued = true;
        });
        if (!queued) return reply(200, refused);
        {
            std::lock_guard lock(pushMutex);
            ++pushGeneration;
        }
        pushCv.notify_all();
        reply(200, "([SUCCESSFUL])");
    }

    // ---- social-network stand-in ---------------------------------------------------------------------------

    // The token carries the permissions its dialog granted.
    std::string SocialToken(const std::string& uid, const std::vector<std::string>& permissions) {
        ojson p;
        p["uid"] = uid;
        p["app"] = cfg.socialAppId;
        p["exp"] = Now() + cfg.socialTokenSeconds;
        p["scope"] = permissions;
        std::string head = "sn1." + util::Base64Url(p.dump());
        unsigned char mac[crypto_auth_hmacsha256_BYTES];
        crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(head.data()), head.size(), socialSecret.data());
        return head + "." + util::Base64Url(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
    }

    // The social user id of a valid token for this application, and the permissions it was granted.
    std::optional<std::string> VerifySocialToken(const std::string& token, std::vector<std::string>* permissions = nullptr) {
        auto dot = token.rfind('.');
        if (token.size() > 4096 || token.rfind("sn1.", 0) != 0 || dot == std::string::npos || dot < 4) return std::nullopt;
        std::string head = token.substr(0, dot), mac, payload;
        if (!util::FromBase64Url(token.substr(dot + 1), mac) || mac.size() != crypto_auth_hmacsha256_BYTES)
            return std::nullopt;
        if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac.data()),
                                          reinterpret_cast<const unsigned char*>(head.data()), head.size(),
                                          socialSecret.data()) != 0)
            return std::nullopt;
        if (!util::FromBase64Url(head.substr(4), payload)) return std::nullopt;
        json p = json::parse(payload, nullptr, false);
        if (!p.is_object() || !p.value("uid", json()).is_string() || p.value("app", "") != cfg.socialAppId ||
            !p.value("exp", json()).is_number_integer() || p["exp"].get<std::int64_t>() <= Now())
            return std::nullopt;
        if (permissions) {
            permissions->clear();
            if (auto s = p.find("scope"); s != p.end() && s->is_array())
                for (const auto& v : *s)
                    if (v.is_string()) permissions->push_back(v.get<std::string>());
        }
        return p["uid"].get<std::string>();
    }

    ojson LoginSocial(Ctx& ctx) {
        std::string token = RequireString(ctx.body, "accessToken");
        bool create = OptionalBool(ctx.body, "createAccount", false);
        auto uid = VerifySocialToken(token);
        if (!uid) Fail(ErrorCode::InvalidSocialToken, "social access token not valid");
        std::string playerId;
        bool created = false;
        for (int attempt = 0; attempt < 2 && playerId.empty(); ++attempt) {
            try {
                store->Write([&](DbConn& c) {
                    auto rows = c.Query("SELECT player_id FROM accounts WHERE social_uid = ?", {*uid});
                    if (!rows.empty()) {
                        playerId = *rows[0][0];
                    } else if (create) {
                        playerId = NewAccount(c, nullptr, nullptr, nullptr, *uid);
                        created = true;
                    }
                });
            } catch (const DbError& e) {
                if (e.kind != DbError::Kind::Unique) throw;  // created meanwhile by a parallel login: read it again
                playerId.clear();
                created = false;
            }
            if (!create) break;
        }
        if (playerId.empty()) Fail(ErrorCode::AccountNotFound, "no account is linked to this social user");
        return LoginAnswer(playerId, created);
    }

    struct GraphError {
        GraphError(int http, std::string message, int code = 0, std::string type = {})
            : http(http), message(std::move(message)), code(code), type(std::move(type)) {}
        int http;
        std::string message;
        int code;          // 0: 190 for a bad token, 100 otherwise
        std::string type;  // empty: GraphMethodException
    };

    // A scope of the login dialog: comma-separated permission names, kept in order without repeats.
    static std::vector<std::string> ParseScope(const std::string& scope) {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start <= scope.size()) {
            auto end = scope.find(',', start);
            if (end == std::string::npos) end = scope.size();
            std::string name = scope.substr(start, end - start);
            while (!name.empty() && name.front() == ' ') name.erase(name.begin());
            while (!name.empty() && name.back() == ' ') name.pop_back();
            start = end + 1;
            if (name.empty()) continue;
            bool plain = name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '_' || c == '.' || c == ':';
            });
            if (!plain) throw GraphError{400, "Invalid scope: permission names are letters, digits, '_', '.' and ':'."};
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
            if (out.size() > 32) throw GraphError{400, "Invalid scope: at most 32 permissions."};
        }
        return out;
    }

    static void GraphReply(httplib::Response& res, const ojson& j) {
        res.status = 200;
        res.set_content(j.dump(), "application/json");
    }

    std::map<std::string, std::string> Fields(const httplib::Request& req) {
        std::map<std::string, std::string> f;
        for (auto& [k, v] : req.params) f.emplace(k, v);
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            for (auto& [k, v] : util::ParseForm(req.body)) f[k] = v;
        return f;
    }

    // The social user of the request's access token: (uid, name). A request that needs a permission the token
    // was not granted is refused as the network refuses it.
    std::pair<std::string, std::string> GraphUser(const httplib::Request& req, const std::map<std::string, std::string>& f,
                                                  const char* needs = nullptr) {
        std::string token;
        std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Bearer ", 0) == 0) token = auth.substr(7);
        else if (auto it = f.find("access_token"); it != f.end()) token = it->second;
        std::vector<std::string> granted;
        auto uid = token.empty() ? std::nullopt : VerifySocialToken(token, &granted);
        if (!uid) throw GraphError{401, "Invalid OAuth access token."};
        if (needs && std::find(granted.begin(), granted.end(), needs) == granted.end())
            throw GraphError{403, std::string("(#200) Requires extended permission: ") + needs, 200, "OAuthException"};
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) { rows = c.Query("SELECT name FROM social_users WHERE uid = ?", {*uid}); });
        if (rows.empty()) throw GraphError{401, "Invalid OAuth access token."};
        return {*uid, *rows[0][0]};
    }

    void GraphRoute(const std::string& method, const std::string& path,
                    std::function<void(const httplib::Request&, httplib::Response&, std::map<std::string, std::string>&)> fn) {
        auto handler = [this, path, fn](const httplib::Request& req, httplib::Response& res) {
            Guard(path, req, res, [&] {
                try {
                    if (req.body.size() > cfg.maxBodyBytes && !req.is_multipart_form_data())
                        throw GraphError{413, "Request too large."};
                    auto f = Fields(req);
                    fn(req, res, f);
                } catch (const GraphError& e) {
                    ojson err;
                    err["message"] = e.message;
                    err["type"] = e.type.empty() ? "GraphMethodException" : e.type;
                    err["code"] = e.code ? e.code : e.http == 401 ? 190 : 100;
                    ojson j;
                    j["error"] = err;
                    res.status = e.http;
                    res.set_content(j.dump(), "application/json");
                }
            });
        };
        if (method == "GET") http->Get(path, handler);
        else http->Post(path, handler);
    }

    std::string AddPost(const std::string& uid, const std::string& kind, const ojson& content) {
        std::string id;
        store->Write([&](DbConn& c) {
            auto rows = c.Query("INSERT INTO social_posts (uid, kind, content, created) VALUES (?, ?, ?, ?) RETURNING id",
                                {uid, kind, content.dump(), Now()});
            id = uid + "_" + *rows[0][0];
        });
        return id;
    }

    static constexpr const char* kPublish = "publish_actions";

    void SocialRoutes() {
        GraphRoute("GET", "/social/dialog/oauth", [this](auto&, auto& res, auto& f) {
            std::string name = f.count("name") ? f["name"] : "";
            std::size_t n = 0;
            if (!util::CleanUtf8(name, n) || n < 1 || n > 50) throw GraphError{400, "name must be 1 to 50 characters."};
            if (f["client_id"] != cfg.socialAppId) throw GraphError{400, "Invalid client_id."};
            // Exactly what the dialog asked for is granted.
            auto permissions = ParseScope(f.count("scope") ? f["scope"] : "");
            std::string uid;
            store->Write([&](DbConn& c) {
                auto key = util::LowerAscii(name);
                auto rows = c.Query("SELECT uid FROM social_users WHERE name_key = ?", {key});
                if (!rows.empty()) {
                    uid = *rows[0][0];
                    return;
                }
                uid = std::to_string(100000000000000ULL + randombytes_uniform(900000000U) * 1000000ULL +
                                     randombytes_uniform(1000000U));
                c.Exec("INSERT INTO social_users (uid, name, name_key, score, created) VALUES (?, ?, ?, ?, ?)",
                       {uid, name, key, nullptr, Now()});
            });
            ojson j;
            j["access_token"] = SocialToken(uid, permissions);
            j["user_id"] = uid;
            j["expires_in"] = cfg.socialTokenSeconds;
            j["permissions"] = permissions;
            GraphReply(res, j);
        });
        GraphRoute("GET", "/social/graph/me", [this](auto& req, auto& res, auto& f) {
            auto [uid, name] = GraphUser(req, f);
            std::string fields = f.count("fields") ? f["fields"] : "id,name";
            ojson j;
            if (fields.find("id") != std::string::npos) j["id"] = uid;
            if (fields.find("name") != std::string::npos) j["name"] = name;
            GraphReply(res, j);
        });
        GraphRoute("GET", "/social/graph/me/picture", [this](auto& req, auto& res, auto& f) {
            auto [uid, name] = GraphUser(req, f);
            auto dim = [&](const char* key) {
                int v = 128;
                if (f.count(key)) {
                    try {
                        v = std::stoi(f[key]);
                    } catch (...) {
                        throw GraphError{400, std::string(key) + " must be a number."};
                    }
                }
                if (v < 1 || v > 512) throw GraphError{400, std::string(key) + " must be 1 to 512."};
                return v;
            };
            int w = dim("width"), h = dim("height");
            std::string hash = util::HashHex(uid);
            auto byte = [&](int i) { return static_cast<unsigned char>(std::stoi(hash.substr(i * 2, 2), nullptr, 16)); };
            res.status = 200;
            res.set_content(util::SolidPng(w, h, byte(0), byte(1), byte(2)), "image/png");
        });
        GraphRoute("GET", "/social/graph/app", [this](auto&, auto& res, auto&) {
            ojson j;
            j["id"] = cfg.socialAppId;
            j["name"] = cfg.socialAppName;
            j["link"] = cfg.socialAppLink;
            GraphReply(res, j);
        });
        GraphRoute("GET", "/social/graph/app/applink", [this](auto&, auto& res, auto&) {
            ojson j;
            j["url"] = cfg.socialAppLink;
            GraphReply(res, j);
        });
        GraphRoute("GET", "/social/graph/me/scores", [this](auto& req, auto& res, auto& f) {
            auto [uid, name] = GraphUser(req, f);
            std::vector<DbRow> rows;
            store->Read([&](DbConn& c) { rows = c.Query("SELECT score FROM social_users WHERE uid = ?", {uid}); });
            ojson data = ojson::array();
            if (!rows.empty() && rows[0][0]) {
                ojson app, e;
                app["id"] = cfg.socialAppId;
                app["name"] = cfg.socialAppName;
                e["score"] = std::stoll(*rows[0][0]);
                e["application"] = app;
                data.push_back(e);
            }
            ojson j;
            j["data"] = data;
            GraphReply(res, j);
        });
        GraphRoute("POST", "/social/graph/me/scores", [this](auto& req, auto& res, auto& f) {
            auto [uid, name] = GraphUser(req, f, kPublish);
            std::int64_t score = 0;
            try {
                std::size_t used = 0;
                score = std::stoll(f["score"], &used);
                if (used != f["score"].size()) throw std::invalid_argument("score");
            } catch (...) {
                throw GraphError{400, "score must be an integer."};
            }
            store->Write([&](DbConn& c) { c.Exec("UPDATE social_users SET score = ? WHERE uid = ?", {score, uid}); });
            ojson j;
            j["success"] = true;
            GraphReply(res, j);
        });
        GraphRoute("GET", "/social/graph/me/friends", [this](auto& req, auto& res, auto& f) {
            auto [uid, name] = GraphUser(req, f);
            std::vector<DbRow> rows;
            store->Read([&](DbConn& c) {
                rows = c.Query("SELECT u.uid, u.name FROM social_friends f JOIN social_users u ON u.uid = f.friend_uid "
                               "JOIN accounts a ON a.social_uid = u.uid WHERE f.uid = ? ORDER BY u.name",
                               {uid});
            });
            ojson data = ojson::array();
            for (auto& r : rows) {
                ojson e;
                e["id"] = *r[0];
                e["name"] = *r[1];
                data.push_back(e);
            }
            ojson summary, j;
            summary["total_count"] = data.size();
            j["data"] = data;
            j["summary"] = summary;
            GraphReply(res, j);
        });
        GraphRoute("POST", "/social/graph/me/friends", [this](auto& req, auto& res, auto& f) {
            auto [uid, name] = GraphUser(req, f);
            std::string other = util::LowerAscii(f["name"]);
            bool found = false;
            store->Write([&](DbConn& c) {
                auto rows = c.Query("SELECT uid FROM social_users WHERE name_key = ?", {other});
                if (rows.empty() || *rows[0][0] == uid) return;
                found = true;
                for (auto [a, b] : {std::pair{uid, *rows[0][0]}, std::pair{*rows[0][0], uid}})
                    c.Exec("INSERT INTO social_friends (uid, friend_uid) VALUES (?, ?) ON CONFLICT DO NOTHING", {a, b});
            });
            if (!found) throw GraphError{404, "No such social user."};
            ojson j;
            j["success"] = true;
            GraphReply(res, j);
        });
        auto post = [this](const char* kind, std::vector<const char*> keep, const char* needs) {
            return [this, kind, keep, needs](const httplib::Request& req, httplib::Response& res,
                                             std::map<std::string, std::string>& f) {
                auto [uid, name] = GraphUser(req, f, needs);
                ojson content = ojson::object();
                for (auto& [k, v] : f) {
                    if (k == "access_token") continue;
                    if (!keep.empty() && std::find(keep.begin(), keep.end(), k) == keep.end()) continue;
                    content[k] = v;
                }
                ojson j;
                j["id"] = AddPost(uid, kind, content);
                GraphReply(res, j);
            };
        };
        const std::vector<const char*> feedFields = {"link", "caption", "name", "description", "picture", "message"};
        GraphRoute("POST", "/social/graph/me/feed", post("feed", feedFields, kPublish));
        // The feed dialog: the user confirms the post there, so it needs no publishing permission.
        GraphRoute("POST", "/social/dialog/feed", post("feed", feedFields, nullptr));
        GraphRoute("POST", "/social/graph/me/achievements", post("achievement", {"achievement"}, kPublish));
        GraphRoute("POST", "/social/graph/me/objects", post("object", {}, kPublish));
        GraphRoute("POST", "/social/graph/me/photos", [this](auto& req, auto& res, auto& f) {
            auto [uid, name] = GraphUser(req, f, kPublish);
            if (!req.is_multipart_form_data() || !req.has_file("image")) throw GraphError{400, "image file is required."};
            auto file = req.get_file_value("image");
            if (file.content.size() > cfg.maxPhotoBytes) throw GraphError{413, "image too large."};
            if (file.content.rfind("\x89PNG\r\n\x1a\n", 0) != 0) throw GraphError{400, "image must be a PNG."};
            ojson content;
            content["filename"] = file.filename;
            content["bytes"] = file.content.size();
            content["png"] = util::Base64Url(file.content);
            ojson j;
            j["id"] = AddPost(uid, "photo", content);
            GraphReply(res, j);
        });
    }

    // ---- store page, settings, analytics, operations -------------------------------------------------------

    void OtherRoutes() {
        http->Get("/store/apps/details", [this](const httplib::Request& req, httplib::Response& res) {
            Guard("/store/apps/details", req, res, [&] {
                if (req.get_param_value("id") != cfg.storePackage) {
                    res.status = 404;
                    res.set_content("<html><body>Not found</body></html>", "text/html; charset=utf-8");
                    return;
                }
                std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + cfg.socialAppName +
                                   "</title></head><body>\n<h1>" + cfg.socialAppName +
                                   "</h1>\n<div class=\"details\"><div class=\"label\">Current Version</div>"
                                   "<div itemprop=\"softwareVersion\">" +
                                   cfg.storeVersion + "</div></div>\n</body></html>\n";
                res.set_content(html, "text/html; charset=utf-8");
            });
        });
        http->Get("/settings", [this](const httplib::Request& req, httplib::Response& res) {
            Guard("/settings", req, res, [&] {
                std::string etag = "\"" + cfg.remoteSettings.value("version", json(0)).dump() + "\"";
                res.set_header("ETag", etag);
                if (req.get_header_value("If-None-Match") == etag) {
                    res.status = 304;
                    return;
                }
                res.set_content(cfg.remoteSettings.dump(), "application/json");
            });
        });
        JsonRoute("/analytics/events", false, [this](Ctx& ctx) { return Analytics(ctx); });
        http->Get("/health", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"status\":\"ok\"}", "application/json");
        });
        http->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(MetricsText(), "text/plain; version=0.0.4");
        });
    }

    ojson Analytics(Ctx& ctx) {
        std::optional<std::string> player;
        if (!ctx.req.get_header_value(kTokenHeader).empty()) player = Authenticate(ctx.req);
        const json& events = Member(ctx.body, "events");
        if (!events.is_array()) Fail(ErrorCode::InvalidRequest, "events must be a list");
        if (events.size() > 100) Fail(ErrorCode::RequestTooLarge, "at most 100 events per batch");
        auto device = OptionalString(ctx.body, "deviceId");
        if (device && device->size() > 128) Fail(ErrorCode::InvalidRequest, "deviceId too long");
        struct Row {
            std::string name, params;
            DbValue time;
        };
        std::vector<Row> rows;
        for (auto& e : events) {
            if (!e.is_object()) Fail(ErrorCode::InvalidRequest, "each event must be an object");
            std::string name = RequireString(e, "name");
            std::size_t n = 0;
            if (!util::CleanUtf8(name, n) || n < 1 || n > 64) Fail(ErrorCode::InvalidRequest, "event name must be 1 to 64 characters");
            const json& params = Member(e, "params");
            if (!params.is_null() && !params.is_object()) Fail(ErrorCode::InvalidRequest, "params must be an object");
            if (params.is_object() && params.size() > 20) Fail(ErrorCode::InvalidRequest, "at most 20 parameters");
            if (params.is_object())
                for (auto& [k, v] : params.items()) {
                    if (k.size() > 64) Fail(ErrorCode::InvalidRequest, "parameter name too long");
                    if (v.is_string() ? v.get_ref<const std::string&>().size() > 256 : !(v.is_number() || v.is_boolean()))
                        Fail(ErrorCode::InvalidRequest, "parameters must be short strings, numbers or booleans");
                }
            const json& t = Member(e, "time");
            if (!t.is_null() && !t.is_number_integer()) Fail(ErrorCode::InvalidRequest, "time must be an integer");
            rows.push_back({name, params.is_object() ? params.dump() : "{}",
                            t.is_null() ? DbValue(nullptr) : DbValue(t.get<std::int64_t>())});
        }
        if (!Allow("analytics:" + ctx.req.remote_addr, cfg.analyticsPerMinute, static_cast<int>(rows.size())))
            Fail(ErrorCode::RateLimited, "too many events; try later");
        std::int64_t now = Now();
        if (!rows.empty())
            store->Write([&](DbConn& c) {
                for (auto& r : rows)
                    c.Exec("INSERT INTO events (player_id, device_id, name, params, client_time, received) VALUES (?, ?, ?, ?, ?, ?)",
                           {player ? DbValue(*player) : DbValue(nullptr), device ? DbValue(*device) : DbValue(nullptr),
                            r.name, r.params, r.time, now});
            });
        ojson out;
        out["accepted"] = rows.size();
        return out;
    }

    std::string MetricsText() {
        std::lock_guard lock(metricsMutex);
        std::string out;
        auto line = [&](const std::string& name, const std::string& endpoint, const std::string& extra, const std::string& v) {
            out += name + "{endpoint=\"" + endpoint + "\"" + extra + "} " + v + "\n";
        };
        for (auto& [ep, s] : metrics) {
            line("drovask_requests_total", ep, "", std::to_string(s.requests));
            line("drovask_errors_total", ep, "", std::to_string(s.errors));
            line("drovask_latency_seconds_sum", ep, "", std::to_string(s.latencySum));
            line("drovask_latency_seconds_max", ep, "", std::to_string(s.latencyMax));
            std::uint64_t cumulative = 0;
            for (std::size_t b = 0; b < s.buckets.size(); ++b) {
                cumulative += s.buckets[b];
                static const char* kLabels[] = {"0.001", "0.005", "0.01", "0.05", "0.1", "0.5", "1", "+Inf"};
                std::string le = kLabels[b];
                line("drovask_latency_seconds_bucket", ep, ",le=\"" + le + "\"", std::to_string(cumulative));
            }
        }
        return out;
    }

    void Routes() {
        JsonRoute("/account/register", false, [this](Ctx& c) { return Register(c); });
        JsonRoute("/account/login", false, [this](Ctx& c) { return Login(c); });
        JsonRoute("/account/login-social", false, [this](Ctx& c) { return LoginSocial(c); });
        JsonRoute("/account/logout", true, [this](Ctx& c) { return Logout(c); });
        JsonRoute("/account/display-name", true, [this](Ctx& c) { return SetDisplayName(c); });
        JsonRoute("/account/info", true, [this](Ctx& c) { return AccountInfo(c); });
        http->Post("/data/get", [this](const httplib::Request& req, httplib::Response& res) {
            Guard("/data/get", req, res, [&] {
                Ctx ctx{req, res, ParseBody(req), Authenticate(req)};
                res.set_content(GetData(ctx), "application/json");
            });
        });
        JsonRoute("/data/update", true, [this](Ctx& c) { return UpdateData(c); });
        JsonRoute("/functions/execute", true, [this](Ctx& c) { return Execute(c); });
        JsonRoute("/tickets/room", true, [this](Ctx& c) { return RoomTicket(c); });
        JsonRoute("/push/register", true, [this](Ctx& c) { return RegisterDevice(c); });
        JsonRoute("/push/poll", true, [this](Ctx& c) { return Poll(c); });
        http->Post("/sendFirebaseMessage.php", [this](const httplib::Request& req, httplib::Response& res) {
            Guard("/sendFirebaseMessage.php", req, res, [&] { Relay(req, res); });
        });
        SocialRoutes();
        OtherRoutes();
        http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return;
            int code = res.status == 413 ? static_cast<int>(ErrorCode::RequestTooLarge)
                       : res.status == 404 ? static_cast<int>(ErrorCode::NotFound)
                       : res.status >= 500 ? static_cast<int>(ErrorCode::InternalServerError)
                                           : static_cast<int>(ErrorCode::InvalidRequest);
            int status = res.status;
            SendError(res, code, status == 404 ? "no such endpoint" : "request refused");
            res.status = status;
        });
    }
};

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>()) { impl_->cfg = std::move(config); }

Server::~Server() { Stop(); }

bool Server::Start(std::string* error) {
    auto& m = *impl_;
    if (m.running) return true;
    if (sodium_init() < 0) {
        if (error) *error = "libsodium could not start";
        return false;
    }
    if (m.cfg.storageUrl.empty()) {
        if (error) *error = "no storage configured";
        return false;
    }
    std::string why;
    m.store = Store::Open({m.cfg.storageUrl, m.cfg.storageSchema, m.cfg.storageConnections}, &why);
    if (!m.store) {
        if (error) *error = why;
        return false;
    }
    m.ticketKey = m.cfg.ticketKey.value_or(ticket::RandomKey());
    m.socialSecret = m.cfg.socialAppSecret.value_or(ticket::RandomKey());
    m.dummyHash = m.HashPassword(util::RandomToken());
    if (!m.cfg.tlsCertFile.empty() || !m.cfg.tlsKeyFile.empty()) {
        if (m.cfg.tlsCertFile.empty() || m.cfg.tlsKeyFile.empty()) {
            if (error) *error = "TLS needs both a certificate and a key";
            return false;
        }
        auto ssl = std::make_unique<httplib::SSLServer>(m.cfg.tlsCertFile.c_str(), m.cfg.tlsKeyFile.c_str());
        if (!ssl->is_valid()) {
            if (error) *error = "could not load the TLS certificate or key";
            return false;
        }
        m.http = std::move(ssl);
    } else {
        m.http = std::make_unique<httplib::Server>();
    }
    int threads = std::max(2, m.cfg.threads);
    m.http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m.http->set_payload_max_length(m.cfg.maxPhotoBytes + 64 * 1024);
    m.http->set_keep_alive_max_count(10000);
    m.http->set_tcp_nodelay(true);
    m.http->set_read_timeout(std::chrono::seconds(30));
    m.http->set_write_timeout(std::chrono::seconds(30));
    m.Routes();
    if (m.cfg.port == 0) {
        m.port = m.http->bind_to_any_port(m.cfg.host);
    } else {
        m.port = m.http->bind_to_port(m.cfg.host, m.cfg.port) ? m.cfg.port : -1;
    }
    if (m.port <= 0) {
        if (error) *error = "could not listen on " + m.cfg.host + ":" + std::to_string(m.cfg.port);
        return false;
    }
    WidenBacklog(m.port);
    m.stopping = false;
    m.running = true;
    m.thread = std::thread([&m] { m.http->listen_after_bind(); });
    m.LogAt(LogLevel::Info, "listening on " + BaseUrl() + " (storage: " +
                                std::string(m.store->Dialect() == DbDialect::Sqlite ? "SQLite" : "PostgreSQL") + ")");
    return true;
}

void Server::Stop() {
    auto& m = *impl_;
    if (!m.running) return;
    m.stopping = true;
    m.pushCv.notify_all();
    m.http->stop();
    if (m.thread.joinable()) m.thread.join();
    m.running = false;
    m.http.reset();
    m.store.reset();
}

bool Server::Running() const { return impl_->running; }
int Server::Port() const { return impl_->port; }
const ServerConfig& Server::Config() const { return impl_->cfg; }

std::string Server::BaseUrl() const {
    bool tls = !impl_->cfg.tlsCertFile.empty();
    std::string host = impl_->cfg.host == "0.0.0.0" ? "127.0.0.1" : impl_->cfg.host;
    return std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(impl_->port);
}

}  // namespace backend
