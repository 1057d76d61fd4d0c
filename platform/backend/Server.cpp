// The server's plumbing (error mapping, metrics, sessions, body parsing, rate counters, the route table) and
// its start and stop.
#include <sodium.h>

#include "platform/backend/ConnectionGate.h"
#include "platform/backend/ServerImpl.h"
#include "platform/engine/Log.h"

namespace backend {

// Wires HTTP requests to handlers, turns results and exceptions into JSON answers, and brings the
// server up and down. JSON endpoints run inside Guard: the body is parsed, the session checked
// where the route asks for it, and the handler called; what these throw becomes an error body, and
// the outcome is counted and logged. Request threads share the session cache and the metrics, each
// under its own mutex. Open builds the store, keys, HTTP server and route table, Start binds and
// launches the threads, and Stop joins them before dropping server and store. Handle calls the
// same handlers without a socket, so it needs Open first.
std::optional<LogLevel> LogLevelFromName(const std::string& name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "info") return LogLevel::Info;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

// Whole seconds since the epoch. Session expiry and rate minutes follow cfg.clock when one is set;
// Guard's timings and the age of cached sessions use the steady clock instead and do not move with
// it.
std::int64_t Server::Impl::Now() const {
    if (cfg.clock) return cfg.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Levels are compared by their enum order. Debug and Info lines both go to engine::Log.
void Server::Impl::LogAt(LogLevel level, const std::string& msg) const {
    if (level < cfg.logLevel) return;
    std::string line = "backend: " + msg;
    if (level == LogLevel::Error)
        engine::LogError(line);
    else if (level == LogLevel::Warning)
        engine::LogWarning(line);
    else
        engine::Log(line);
}

void Server::Impl::Record(const std::string& endpoint, bool error, double seconds) {
    std::lock_guard lock(metricsMutex);
    auto& s = metrics[endpoint];
    ++s.requests;
    if (error) ++s.errors;
    s.latencySum += seconds;
    s.latencyMax = std::max(s.latencyMax, seconds);
    // Finds the first bucket whose bound is not below the time. With bounds 0.1 and 0.5, a request
    // of 0.3 s counts in bucket 1 and one of 0.9 s in bucket 2, so the buckets need one slot more
    // than there are bounds. Each request counts in one bucket only, not cumulatively.
    std::size_t b = 0;
    while (b < kBucketBounds.size() && seconds > kBucketBounds[b]) ++b;
    ++s.buckets[b];
}

// In the body, "code" is the HTTP status and "errorCode" the server's own number, from which that
// status is derived. A retryAfter of zero or less leaves the header out.
void Server::Impl::SendError(httplib::Response& res, int code, const std::string& message, std::int64_t retryAfter) {
    int http = ErrorHttpStatus(code);
    ojson j;
    j["code"] = http;
    j["status"] = Reason(http);
    j["error"] = ErrorName(code);
    j["errorCode"] = code;
    j["errorMessage"] = message;
    res.status = http;
    if (retryAfter > 0) res.set_header("Retry-After", std::to_string(retryAfter));
    SetBody(res, DumpJson(j), "application/json");
}

// Sets status 200 whatever the handler left in the response, so a JsonRoute handler reports
// failure by throwing, not by setting a status.
void Server::Impl::SendData(httplib::Response& res, ojson data) {
    ojson j;
    j["code"] = 200;
    j["status"] = "OK";
    j["data"] = std::move(data);
    res.status = 200;
    SetBody(res, DumpJson(j), "application/json");
}

// Runs a handler with error mapping, metrics and the request log line (path only: no query, no body).
void Server::Impl::Guard(const std::string& endpoint, const httplib::Request& req, httplib::Response& res,
           const std::function<void()>& fn) {
    auto start = std::chrono::steady_clock::now();
    std::string failure;
    try {
        fn();
    } catch (const ApiError& e) {
        SendError(res, e.code, e.message, e.retryAfter);
        failure = ErrorName(e.code);
    } catch (const DbError& e) {
        // The storage layer's own text goes to the log only; the client gets a fixed message.
        LogAt(LogLevel::Error, "storage failure on " + endpoint + ": " + e.what());
        SendError(res, static_cast<int>(ErrorCode::StorageError), "storage failure; nothing was changed");
        failure = "StorageError";
    } catch (const std::exception& e) {
        LogAt(LogLevel::Error, "failure on " + endpoint + ": " + e.what());
        SendError(res, static_cast<int>(ErrorCode::InternalServerError), "internal error");
        failure = "InternalServerError";
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A handler can also fail without throwing: Relay writes its 401 and 429 answers itself, so
    // the status is looked at too.
    bool error = !failure.empty() || res.status >= 400;
    Record(endpoint, error, secs);
    // Only 5xx answers are raised to Warning; refused requests (4xx) are logged at Debug like
    // successes.
    LogLevel level = error && res.status >= 500 ? LogLevel::Warning : LogLevel::Debug;
    // LogAt makes the same check, but testing here avoids building the line when it would be
    // dropped.
    if (level >= cfg.logLevel)
        LogAt(level, req.method + " " + endpoint + " " + std::to_string(res.status) +
                         (failure.empty() ? "" : " " + failure) + " " + std::to_string(secs * 1000.0) + " ms");
}

// Drops the cached copy only; the row in the sessions table is the caller's to delete. An unknown
// hash does nothing.
void Server::Impl::ForgetSession(const std::string& hash) {
    std::lock_guard lock(sessionMutex);
    sessionCache.erase(hash);
}

// Returns the player's id or throws. Both the cache and the sessions table are keyed by the
// token's hash, so the token itself is the key of neither.
std::string Server::Impl::Authenticate(const httplib::Request& req) {
    std::string token = req.get_header_value(kTokenHeader);
    if (token.empty()) Fail(ErrorCode::NotAuthenticated, "missing session token");
    if (token.size() > 200) Fail(ErrorCode::NotAuthenticated, "unknown session token");
    std::string hash = util::HashHex(token);
    auto steadyNow = std::chrono::steady_clock::now();
    std::optional<CachedSession> cached;
    {
        std::lock_guard lock(sessionMutex);
        auto it = sessionCache.find(hash);
        // An entry older than kSessionRecheck counts as missing and is read from the store again,
        // which is how a session deleted by another instance gets noticed here. The entry is
        // copied out so that the lock is not held during the query.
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
        // An expiry that is null reads as 0, which the check below treats as expired.
        cached = CachedSession{*rows[0][0], std::stoll(rows[0][1].value_or("0")), steadyNow};
        std::lock_guard lock(sessionMutex);
        // Keeps the cache bounded by emptying it whole; the sessions lost from it just cost one
        // query each on their next request.
        if (sessionCache.size() > 100000) sessionCache.clear();
        sessionCache[hash] = *cached;
    }
    // Checked on every call, cached or not, so caching never extends a session. One whose expiry
    // equals the current second has already ended.
    if (cached->expiresAt <= Now()) {
        ForgetSession(hash);
        store->Write([&](DbConn& c) { c.Exec("DELETE FROM sessions WHERE token_hash = ?", {hash}); });
        Fail(ErrorCode::SessionExpired, "the session has expired; log in again");
    }
    return cached->playerId;
}

json Server::Impl::ParseBody(const httplib::Request& req) {
    if (req.body.size() > cfg.maxBodyBytes) Fail(ErrorCode::RequestTooLarge, "request body too large");
    // An endpoint without required fields can be posted with no body at all.
    if (req.body.empty()) return json::object();
    // Tested on the raw text, before any tree is built from it.
    if (!JsonDepthWithin(req.body))
        Fail(ErrorCode::InvalidRequest, "body nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // With exceptions turned off, malformed JSON comes back as a discarded value, so it gets the
    // same error as a body that is not an object.
    json j = json::parse(req.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Fail(ErrorCode::InvalidRequest, "body must be a JSON object");
    return j;
}

void Server::Impl::Route(const std::string& method, const std::string& path, Handler handler) {
    // The table takes its copy before the handler is moved into the library; the other way round
    // it would store an emptied function. Handle looks requests up in this table.
    routeTable[{method, path}] = handler;
    if (method == "GET")
        http->Get(path, std::move(handler));
    else
        http->Post(path, std::move(handler));
}

void Server::Impl::FinishError(httplib::Response& res) {
    // A body means that a handler has already written its own answer, such as a Guard error or
    // Relay's plain text.
    if (!res.body.empty()) return;
    int code = res.status == 413   ? static_cast<int>(ErrorCode::RequestTooLarge)
               : res.status == 404 ? static_cast<int>(ErrorCode::NotFound)
               : res.status >= 500 ? static_cast<int>(ErrorCode::InternalServerError)
                                   : static_cast<int>(ErrorCode::InvalidRequest);
    // SendError sets the status that belongs to the error code, so the first one is kept and put
    // back. A bare 503 is described as InternalServerError but still leaves as 503.
    int status = res.status;
    SendError(res, code, status == 404 ? "no such endpoint" : "request refused");
    res.status = status;
}

void Server::Impl::JsonRoute(const std::string& path, bool auth, std::function<ojson(Ctx&)> fn) {
    Route("POST", path, [this, path, auth, fn](const httplib::Request& req, httplib::Response& res) {
        Guard(path, req, res, [&] {
            // The body is parsed before the session is checked, so a malformed body is reported as
            // such even when the token is missing. Without auth, playerId stays empty.
            Ctx ctx{req, res, ParseBody(req), {}};
            if (auth) ctx.playerId = Authenticate(req);
            SendData(res, fn(ctx));
        });
    });
}

// For handlers that return the complete JSON text, including the code and status fields that
// SendData would add. A session is always required. Braced initialisation runs left to right, so
// here too the body is parsed before Authenticate.
void Server::Impl::WrittenRoute(const std::string& path, std::function<std::string(Ctx&)> fn) {
    Route("POST", path, [this, path, fn](const httplib::Request& req, httplib::Response& res) {
        Guard(path, req, res, [&] {
            Ctx ctx{req, res, ParseBody(req), Authenticate(req)};
            SetBody(res, fn(ctx), "application/json");
        });
    });
}

bool Server::Impl::Allow(const std::string& key, int perMinute, int cost) {
    bool allowed = false;
    if (store->Dialect() == DbDialect::Sqlite) {
        store->Write([&](DbConn& c) { allowed = Allow(c, key, perMinute, cost); });
        return allowed;
    }
    // PostgreSQL: one statement on its own, no transaction round trips.
    std::int64_t minute = Now() / 60;
    // A cost above the whole limit can never fit, so it is refused without touching the store. A
    // limit of 0 thus refuses every call of cost 1.
    if (cost > perMinute) return false;
    // A returned row means that the count was taken; an empty result means the limit was reached.
    allowed = !store->WriteStatement(std::string(kCountRate) + " RETURNING 1",
                                     {key, minute, std::int64_t{cost}, std::int64_t{perMinute}})
                   .empty();
    if (allowed) SweepRates(minute);
    return allowed;
}

// The count of this minute, in the store (its row locked on PostgreSQL), so every instance enforces one limit.
bool Server::Impl::Allow(DbConn& c, const std::string& key, int perMinute, int cost) {
    std::int64_t minute = Now() / 60;
    if (cost > perMinute) return false;
    if (c.Exec(kCountRate, {key, minute, std::int64_t{cost}, std::int64_t{perMinute}}) == 0) return false;
    // The exchange lets only the first caller of a new minute sweep. At second 7260 the minute is
    // 121, so rows below 120 go and those of minutes 120 and 121 stay.
    if (sweptMinute.exchange(minute) != minute) c.Exec("DELETE FROM rate_counters WHERE minute < ?", {minute - 1});
    return true;
}

// The same sweep as a statement of its own, for counts made outside a transaction; Relay calls it
// too.
void Server::Impl::SweepRates(std::int64_t minute) {
    if (sweptMinute.exchange(minute) != minute)
        store->WriteStatement("DELETE FROM rate_counters WHERE minute < ?", {minute - 1});
}

void Server::Impl::Routes() {
    JsonRoute("/account/register", false, [this](Ctx& c) { return Register(c); });
    JsonRoute("/account/login", false, [this](Ctx& c) { return Login(c); });
    JsonRoute("/account/login-social", false, [this](Ctx& c) { return LoginSocial(c); });
    JsonRoute("/account/logout", true, [this](Ctx& c) { return Logout(c); });
    JsonRoute("/account/display-name", true, [this](Ctx& c) { return SetDisplayName(c); });
    JsonRoute("/account/info", true, [this](Ctx& c) { return AccountInfo(c); });
    WrittenRoute("/data/get", [this](Ctx& c) { return GetData(c); });
    WrittenRoute("/data/update", [this](Ctx& c) { return UpdateData(c); });
    JsonRoute("/functions/execute", true, [this](Ctx& c) { return Execute(c); });
    JsonRoute("/tickets/room", true, [this](Ctx& c) { return RoomTicket(c); });
    JsonRoute("/tickets/guest", false, [this](Ctx& c) { return GuestTicket(c); });
    JsonRoute("/push/register", true, [this](Ctx& c) { return RegisterDevice(c); });
    JsonRoute("/push/poll", true, [this](Ctx& c) { return Poll(c); });
    // Relay reads a form, checks the session itself and answers in plain text, so it goes through
    // Guard without ParseBody or SendData.
    Route("POST", "/sendFirebaseMessage.php", [this](const httplib::Request& req, httplib::Response& res) {
        Guard("/sendFirebaseMessage.php", req, res, [&] { Relay(req, res); });
    });
    if (cfg.socialStandIn) SocialRoutes();
    OtherRoutes();
    http->set_error_handler([](const httplib::Request&, httplib::Response& res) { FinishError(res); });
}

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>()) { impl_->cfg = std::move(config); }

// Stop joins the threads first; destroying a std::thread that is still joinable would end the
// process.
Server::~Server() { Stop(); }

bool Server::Open(std::string* error) {
    auto& m = *impl_;
    // The HTTP server doubles as the mark of being open. It is assigned only after the last check
    // that can fail, so a failed Open can be tried again.
    if (m.http) return true;
    // A result of 1 means that the library was already initialised, so only negative values are
    // failures.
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
    // With no key configured, each Open makes a new one, so tickets signed before a restart are
    // not accepted after it.
    m.ticketKey = m.cfg.ticketKey.value_or(ticket::RandomKey());
    m.socialSecret = m.cfg.socialAppSecret.value_or(ticket::RandomKey());
    if (!m.hasher) m.hasher = std::make_unique<PasswordHasher>(m.cfg.passwordOpsLimit, m.cfg.passwordMemLimit, UsableCores());
    m.dummyHash = m.HashPassword(util::RandomToken());
    // Either path alone selects TLS, so that a half-filled configuration is an error and does not
    // fall back to plain HTTP.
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
    // The library calls this when it starts to listen, after Start has set m.port; reading the
    // port here in Open would be too early. The thread count is copied because the local is gone
    // by then.
    m.http->new_task_queue = [&m, threads] {
        GateOptions gate;
        gate.port = m.port;
        gate.threads = static_cast<std::size_t>(threads);
        gate.headerDeadline = std::chrono::milliseconds(static_cast<std::int64_t>(m.cfg.headerSeconds * 1000));
        gate.perAddress = std::max(1, m.cfg.connectionsPerAddress);
        gate.tls = !m.cfg.tlsCertFile.empty();
        // The library takes ownership of the raw pointer and deletes the queue.
        return MakeGatedQueue(gate).release();
    };
    // One limit covers every route, so it is sized for a photo plus 64 KiB around it; JSON bodies
    // are held to maxBodyBytes in ParseBody.
    m.http->set_payload_max_length(m.cfg.maxPhotoBytes + 64 * 1024);
    m.http->set_keep_alive_max_count(10000);
    m.http->set_tcp_nodelay(true);
    m.http->set_read_timeout(std::chrono::seconds(30));
    m.http->set_write_timeout(std::chrono::seconds(30));
    m.Routes();
    return true;
}

Server::DirectAnswer Server::Handle(const std::string& method, const std::string& target, const HeaderList& headers,
                                    const std::string& body) {
    auto& m = *impl_;
    httplib::Request req;
    httplib::Response res;
    req.method = method;
    req.target = target;
    auto q = target.find('?');
    // Without a "?" the position is npos and substr takes the whole target. "/push/poll?x=1" gives
    // the path "/push/poll" and the parameter x.
    req.path = target.substr(0, q);
    if (q != std::string::npos)
        for (auto& [k, v] : util::ParseForm(std::string_view(target).substr(q + 1))) req.params.emplace(k, v);
    for (auto& [k, v] : headers) req.headers.emplace(k, v);
    req.body = body;
    req.remote_addr = "127.0.0.1";
    // Method and path must match exactly; anything else becomes a 404, whose body FinishError
    // fills in.
    auto it = m.routeTable.find({method, req.path});
    if (it != m.routeTable.end()) {
        it->second(req, res);
    } else {
        res.status = 404;
    }
    if (res.status == -1) res.status = 200;  // as the library answers a handler that set none
    if (res.status >= 400) Impl::FinishError(res);
    DirectAnswer out;
    out.status = res.status;
    out.body = res.body;
    for (auto& [k, v] : res.headers) out.headers.emplace_back(k, v);
    return out;
}

bool Server::Start(std::string* error) {
    auto& m = *impl_;
    if (m.running) return true;
    if (!Open(error)) return false;
    // Port 0 lets the system choose. Both ways of binding leave a value of 0 or less on failure,
    // and m.port otherwise holds the real port.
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
    // Stop leaves this true, and the loops of Listen and SendNotifications test it first, so it
    // must be cleared before their threads start.
    m.stopping = false;
    if (m.store->Dialect() == DbDialect::Postgres) {
        // PostgreSQL channel names must stay under 64 bytes: 50 plus the prefix of 5 makes at most
        // 55. On SQLite the channel stays empty, which makes NotifyOthers return at once.
        std::string schema = m.cfg.storageSchema.substr(0, 50);
        m.pushChannel = schema.empty() ? "drovask_push" : "push_" + schema;
        m.listenThread = std::thread([&m] { m.Listen(); });
        m.notifyThread = std::thread([&m] { m.SendNotifications(); });
        // Every instance on one database must sign and check with the same secrets.
        if (!m.cfg.ticketKey)
            m.LogAt(LogLevel::Warning, "PostgreSQL storage with a generated room-ticket key: other instances on this "
                                       "database will not accept this one's tickets; give every instance the same key");
        if (!m.cfg.socialAppSecret)
            m.LogAt(LogLevel::Warning, "PostgreSQL storage with a generated social stand-in secret: other instances on "
                                       "this database will not accept this one's social tokens; give every instance "
                                       "the same secret");
    }
    m.stopping = false;
    m.running = true;
    m.thread = std::thread([&m] { m.http->listen_after_bind(); });
    // A stop before the accept loop runs would be missed by the library (and the loop would never end).
    for (int i = 0; i < 5000 && !m.http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m.LogAt(LogLevel::Info, "listening on " + BaseUrl() + " (storage: " +
                                std::string(m.store->Dialect() == DbDialect::Sqlite ? "SQLite" : "PostgreSQL") + ")");
    return true;
}

void Server::Stop() {
    auto& m = *impl_;
    if (!m.running) return;
    // Set before the wake-ups, since the waiting polls and the notifier test it when they wake.
    m.stopping = true;
    // Long polls sit on request threads; waking them lets those finish now and not at their
    // deadline.
    m.pushCv.notify_all();
    m.http->stop();
    if (m.thread.joinable()) m.thread.join();
    m.notifyCv.notify_all();
    // Both threads use the store, so they are joined before it is dropped. Listen needs no
    // wake-up, as it waits in short steps and tests the flag between them.
    if (m.listenThread.joinable()) m.listenThread.join();
    if (m.notifyThread.joinable()) m.notifyThread.join();
    m.running = false;
    // Clearing the server also makes the next Open build everything again.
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
