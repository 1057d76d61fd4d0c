/*
 * Turns each backend operation into a JSON request and its answer into one callback. The public
 * methods pass a path and body to Call, which checks whether credentials may travel, adds the
 * token and hands over to Send; GetRoomRegions goes to Send directly. Send reads the answer and,
 * for logins, stores the token in the mutex-guarded State. Answer handlers hold that State by
 * shared pointer and not the client. A generation counter in it keeps a login answered after a
 * log-out from being stored.
 */
#include "platform/backend/Client.h"

#include "platform/backend/JsonDepth.h"

namespace backend {

using json = nlohmann::json;

// "code" is the HTTP status and "errorCode" the backend's own number. The ordered type keeps the
// fields in the order written here.
nlohmann::ordered_json Error::ToJson() const {
    nlohmann::ordered_json j;
    j["code"] = httpStatus;
    j["error"] = name;
    j["errorCode"] = code;
    j["errorMessage"] = message;
    j["endpoint"] = endpoint;
    return j;
}

namespace {

Error MakeError(int code, std::string message, int http, const std::string& endpoint) {
    Error e;
    e.code = code;
    e.name = ErrorName(code);
    e.message = std::move(message);
    e.httpStatus = http;
    e.endpoint = endpoint;
    return e;
}

}  // namespace

// Trailing slashes are dropped because every path starts with one. An address that can't be parsed
// leaves carriesCredentials_ false, so calls that need a token or store a login are refused.
Client::Client(std::string baseUrl, engine::MainThreadQueue& queue, ClientOptions options)
    : baseUrl_(std::move(baseUrl)),
      options_(std::move(options)),
      queue_(queue),
      state_(std::make_shared<State>()),
      http_(std::make_unique<HttpClient>(queue, options_.workers)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    ParsedUrl u;
    if (ParseUrl(baseUrl_, u)) {
        carriesCredentials_ = KeepsSecrets(u);
    }
}

Client::~Client() { http_.reset(); }

// `auth` sends the held token; `storesLogin` marks an answer that brings a new one. Either makes
// the request confidential, since a login's body holds a password or social token.
void Client::Call(const std::string& path, json body, bool auth, bool storesLogin, Callback done,
                  std::chrono::milliseconds timeout) {
    if ((auth || storesLogin) && !carriesCredentials_) {
        // Nothing is sent: the request would carry a password or token in the clear.
        Error e = MakeError(static_cast<int>(ErrorCode::ConnectionError), "credentials go over https only", 0, path);
        // Posted to the queue instead of called on the spot, so the callback doesn't run before
        // Call has returned, just as with a real answer.
        queue_.Post([done = std::move(done), e] {
            if (done) done(false, e, json::object());
        });
        return;
    }
    HttpFields headers;
    // The token is copied into the request now; a log-out right after doesn't change it. With no
    // login held the headers are empty and the request still goes out.
    if (auth) headers = AuthHeaders();
    HttpRequest req = MakeJsonPost(baseUrl_ + path, body.dump(), headers);
    req.timeout = timeout;
    Send(std::move(req), path, storesLogin, std::move(done));
}

void Client::Send(HttpRequest req, const std::string& path, bool storesLogin, Callback done) {
    req.caFile = options_.caFile;
    req.verifyTls = options_.verifyTls;
    // Remembers which login period the request belongs to, for the comparison when the answer
    // arrives.
    std::uint64_t generation;
    {
        std::lock_guard lock(state_->mutex);
        generation = state_->generation;
    }
    auto state = state_;
    http_->Send(std::move(req), [state, path, storesLogin, generation, done = std::move(done)](const HttpResponse& r) {
        const json empty = json::object();
        auto fail = [&](int code, const std::string& message, int http) {
            if (done) done(false, MakeError(code, message, http, path), empty);
        };
        if (!r.transportOk) return fail(static_cast<int>(ErrorCode::ConnectionError), r.error, 0);
        // Parsing doesn't throw: malformed text gives a discarded value and text nested too deeply
        // a null. Neither is an object, so both end in the unreadable-answer branch.
        json answer = JsonDepthWithin(r.body) ? json::parse(r.body, nullptr, false) : json();
        if (!answer.is_object()) {
            // An HTML page from a proxy with status 502 becomes InternalServerError; the same page
            // with 404 becomes UnknownError.
            int code = r.status >= 500 ? static_cast<int>(ErrorCode::InternalServerError)
                                       : static_cast<int>(ErrorCode::UnknownError);
            return fail(code, "unreadable answer (HTTP " + std::to_string(r.status) + ")", r.status);
        }
        if (!r.Ok()) {
            auto code = answer.find("errorCode");
            auto message = answer.find("errorMessage");
            // Types are checked before get, which would throw on a mismatch. An error answer with
            // a missing or odd code still ends in the callback, as UnknownError.
            return fail(code != answer.end() && code->is_number_integer() ? code->get<int>()
                                                                           : static_cast<int>(ErrorCode::UnknownError),
                        message != answer.end() && message->is_string() ? message->get<std::string>() : "", r.status);
        }
        auto it = answer.find("data");
        json data = it != answer.end() && it->is_object() ? *it : json::object();
        if (storesLogin) {
            auto token = data.find("entityToken");
            auto player = data.find("playerId");
            // Checked before anything is stored, so a login without a token or player id fails as
            // a whole and leaves the held login as it was.
            if (token == data.end() || !token->is_string() || player == data.end() || !player->is_string())
                return fail(static_cast<int>(ErrorCode::UnknownError), "login answer without a token", r.status);
            std::shared_ptr<std::function<void(const std::string&)>> listener;
            std::string held;
            {
                std::lock_guard lock(state->mutex);
                // If a login is sent at generation 3 and ForgetLogin raises it to 4 before the
                // answer comes, the login isn't stored and the listener isn't called. The callback
                // below still reports success with the answer's data.
                if (state->generation == generation) {
                    Login l;
                    l.entityToken = token->get<std::string>();
                    l.playerId = player->get<std::string>();
                    if (auto e = data.find("entityId"); e != data.end() && e->is_string()) l.entityId = e->get<std::string>();
                    if (auto x = data.find("tokenExpiresAt"); x != data.end() && x->is_number_integer())
                        l.expiresAt = x->get<std::int64_t>();
                    state->login = l;
                    listener = state->listener;
                    held = l.entityToken;
                }
            }
            // Called after the lock is released, because the listener may call back into the
            // client and the mutex isn't recursive.
            if (listener && *listener) (*listener)(held);
        }
        if (done) done(true, Error{}, data);
    });
}

void Client::RegisterUser(const std::string& username, const std::string& password, Callback done) {
    Call("/account/register", {{"username", username}, {"password", password}, {"requireEmail", false}}, false, true,
         std::move(done), options_.timeout);
}

void Client::LoginWithUsername(const std::string& username, const std::string& password, Callback done) {
    Call("/account/login", {{"username", username}, {"password", password}}, false, true, std::move(done),
         options_.timeout);
}

void Client::LoginWithSocialToken(const std::string& accessToken, bool createAccount, Callback done) {
    Call("/account/login-social", {{"accessToken", accessToken}, {"createAccount", createAccount}}, false, true,
         std::move(done), options_.timeout);
}

void Client::Logout(Callback done) {
    // The order matters: Call copies the token into the headers before ForgetLogin erases it. The
    // other way round, the server would get a log-out without a token. The login is gone here even
    // if the request fails.
    Call("/account/logout", json::object(), true, false, std::move(done), options_.timeout);
    ForgetLogin();
}

// Runs the listener on the calling thread, outside the lock, even when no login was held.
void Client::ForgetLogin() {
    std::shared_ptr<std::function<void(const std::string&)>> listener;
    {
        std::lock_guard lock(state_->mutex);
        state_->login.reset();
        ++state_->generation;
        listener = state_->listener;
    }
    if (listener && *listener) (*listener)("");
}

void Client::SetLoginListener(std::function<void(const std::string& entityToken)> listener) {
    std::lock_guard lock(state_->mutex);
    // Replaces the earlier listener and doesn't report a login already held. The shared pointer
    // lets a call in progress finish with the old function. An empty function switches notices
    // off, since callers test it first.
    state_->listener = std::make_shared<std::function<void(const std::string&)>>(std::move(listener));
}

bool Client::IsLoggedIn() const {
    std::lock_guard lock(state_->mutex);
    return state_->login.has_value();
}

std::optional<Login> Client::CurrentLogin() const {
    std::lock_guard lock(state_->mutex);
    return state_->login;
}

HttpFields Client::AuthHeaders() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->login) return {};
    return {{"X-Entity-Token", state_->login->entityToken}};
}

void Client::GetUserData(const std::vector<std::string>& keys, Callback done) {
    Call("/data/get", {{"keys", keys}}, true, false, std::move(done), options_.timeout);
}

void Client::GetUserDataOf(const std::string& playerId, const std::vector<std::string>& keys, Callback done) {
    Call("/data/get", {{"keys", keys}, {"playerId", playerId}}, true, false, std::move(done), options_.timeout);
}

void Client::UpdateUserData(const std::vector<std::pair<std::string, std::string>>& data, Permission permission,
                            Callback done) {
    json d = json::object();
    // A key given twice keeps its last value, as later entries overwrite earlier ones. The one
    // permission applies to the whole batch.
    for (auto& [k, v] : data) d[k] = v;
    Call("/data/update", {{"data", d}, {"permission", permission == Permission::Public ? "public" : "private"}}, true,
         false, std::move(done), options_.timeout);
}

void Client::UpdateDisplayName(const std::string& displayName, Callback done) {
    Call("/account/display-name", {{"displayName", displayName}}, true, false, std::move(done), options_.timeout);
}

void Client::GetAccountInfoByDisplayName(const std::string& displayName, Callback done) {
    Call("/account/info", {{"displayName", displayName}}, true, false, std::move(done), options_.timeout);
}

void Client::ExecuteFunction(const std::string& name, const json& parameter, bool generateEvent, Callback done) {
    Call("/functions/execute", {{"functionName", name}, {"functionParameter", parameter}, {"generateEvent", generateEvent}},
         true, false, std::move(done), options_.timeout);
}

void Client::RegisterPushToken(const std::string& deviceToken, Callback done) {
    Call("/push/register", {{"deviceToken", deviceToken}}, true, false, std::move(done), options_.timeout);
}

void Client::PollPushMessages(const std::string& deviceToken, std::int64_t ack, int waitSeconds, Callback done) {
    // The server may hold the answer back for waitSeconds, so that time is added to the normal
    // limit: 30 seconds plus a wait of 20 allows 50. With the plain timeout, a long quiet poll
    // would end as a transport failure.
    Call("/push/poll", {{"deviceToken", deviceToken}, {"ack", ack}, {"waitSeconds", waitSeconds}}, true, false,
         std::move(done), options_.timeout + std::chrono::seconds(waitSeconds));
}

void Client::GetRoomTicket(const std::string& region, Callback done) {
    Call("/tickets/room", json{{"region", region}}, true, false, std::move(done), options_.timeout);
}

void Client::GetGuestRoomTicket(const std::string& region, Callback done) {
    // Neither sends a token nor stores a login, so this also works where credentials may not
    // travel.
    Call("/tickets/guest", json{{"region", region}}, false, false, std::move(done), options_.timeout);
}

// Goes past Call because it is a GET without body or token; the timeout that Call would set is set
// here.
void Client::GetRoomRegions(Callback done) {
    HttpRequest req = MakeGet(baseUrl_ + "/rooms/regions");
    req.timeout = options_.timeout;
    Send(std::move(req), "/rooms/regions", false, std::move(done));
}

}  // namespace backend
