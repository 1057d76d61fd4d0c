#pragma once
// Game-side client of the backend: holds the login, sends each call on a background worker and ends every
// call in exactly one callback on the main-thread queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/Errors.h"
#include "platform/backend/HttpClient.h"
#include "platform/engine/MainThread.h"

namespace backend {

// The error of a failed call. `ToJson` is the record the game logs: it never holds the request body.
struct Error {
    int code = 0;             // the backend's numeric code; 2 for a transport failure
    std::string name;         // ErrorName(code)
    std::string message;      // the server's message or the transport failure
    int httpStatus = 0;       // 0 when no answer arrived
    std::string endpoint;     // the path called
    nlohmann::ordered_json ToJson() const;
};

struct Login {
    std::string entityToken;
    std::string entityId;
    std::string playerId;
    std::int64_t expiresAt = 0;
};

enum class Permission { Public, Private };

struct ClientOptions {
    int workers = 2;
    std::chrono::milliseconds timeout{30000};
    std::string caFile;  // extra CA bundle when the backend is reached over https
    bool verifyTls = true;
};

class Client {
public:
    // success, error (meaningful when !success), result (the answer's "data"; empty object on failure)
    using Callback = std::function<void(bool success, const Error& error, const nlohmann::json& result)>;

    explicit Client(std::string baseUrl, engine::MainThreadQueue& queue = engine::MainThreadQueue::Default(),
                    ClientOptions options = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Logins: on success the login is held before the callback runs.
    void RegisterUser(const std::string& username, const std::string& password, Callback done);
    void LoginWithUsername(const std::string& username, const std::string& password, Callback done);
    void LoginWithSocialToken(const std::string& accessToken, bool createAccount, Callback done);
    // Ends the session on the server and forgets it here at once.
    void Logout(Callback done);
    void ForgetLogin();
    bool IsLoggedIn() const;
    std::optional<Login> CurrentLogin() const;

    // Player data. Result: {"playerId": ..., "data": {key: {"value", "permission", "updated"}}}.
    void GetUserData(const std::vector<std::string>& keys, Callback done);
    void GetUserDataOf(const std::string& playerId, const std::vector<std::string>& keys, Callback done);
    // At most 10 entries (the server refuses more).
    void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& data, Permission permission,
                        Callback done);

    void UpdateDisplayName(const std::string& displayName, Callback done);
    // Result: {"accountInfo": {"playerId", "displayName", "created"}}; AccountNotFound (1001) when absent.
    void GetAccountInfoByDisplayName(const std::string& displayName, Callback done);

    // Result: {"functionName", "functionResult"}.
    void ExecuteFunction(const std::string& name, const nlohmann::json& parameter, bool generateEvent, Callback done);

    void RegisterPushToken(const std::string& deviceToken, Callback done);
    // Long poll. Result: {"messages": [...]}; pass the last id seen as `ack`.
    void PollPushMessages(const std::string& deviceToken, std::int64_t ack, int waitSeconds, Callback done);

    // Result: {"ticket", "expiresAt"}. The ticket names `region`, the only one whose room servers take it.
    void GetRoomTicket(const std::string& region, Callback done);
    // Needs no login. Result: {"ticket", "expiresAt"}: a ticket for a guest of an id the backend draws.
    void GetGuestRoomTicket(const std::string& region, Callback done);
    // Needs no login. Result: {"regions": {region code: "host:port"}}; empty when the backend names none.
    void GetRoomRegions(Callback done);

    // Called with the entity token whenever a login is held, and with "" when it is forgotten (log-out),
    // on the thread of the call's callback, before that callback.
    void SetLoginListener(std::function<void(const std::string& entityToken)> listener);

    // The header that authenticates other requests to this backend (the relay); empty when not logged in.
    HttpFields AuthHeaders() const;
    const std::string& BaseUrl() const { return baseUrl_; }
    // Whether passwords and tokens may travel to this address: https, or plain http to loopback only.
    bool CarriesCredentials() const { return carriesCredentials_; }

private:
    void Call(const std::string& path, nlohmann::json body, bool auth, bool storesLogin, Callback done,
              std::chrono::milliseconds timeout);
    void Send(HttpRequest req, const std::string& path, bool storesLogin, Callback done);

    // Shared with callbacks still queued after the client is gone.
    struct State {
        std::mutex mutex;
        std::optional<Login> login;
        std::uint64_t generation = 0;  // bumps on ForgetLogin, so a login answered later doesn't come back
        std::shared_ptr<std::function<void(const std::string&)>> listener;
    };

    std::string baseUrl_;
    ClientOptions options_;
    engine::MainThreadQueue& queue_;
    bool carriesCredentials_ = false;
    std::shared_ptr<State> state_;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace backend
