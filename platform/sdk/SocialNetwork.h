#pragma once
// The social-network client, answered by the backend's social stand-in: initialisation, activation report,
// login with permissions, token refresh, the current access token, log-out, graph requests (GET and POST with
// form fields and one file field), the application's link, and the feed-share and application-request dialogs.
// Dialogs run headless: they are answered as configured (SocialDialogAnswers). Every result reaches its
// callback on the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/Common.h"

namespace backend {
struct HttpResponse;
}

namespace sdk {

class CredentialStore;
using backend::HttpResponse;

struct AccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;
    double expirationTime = 0;  // Unix seconds
    double lastRefresh = 0;
    bool Expired(double now) const { return now >= expirationTime; }
};

struct SocialTexture {
    std::string contentType;
    std::string bytes;  // the picture file as served (PNG)
    int width = 0, height = 0;
};

struct SocialResult {
    std::string error;  // "" when none
    bool cancelled = false;
    std::string rawResult;
    nlohmann::json resultDictionary = nlohmann::json::object();
    std::optional<SocialTexture> texture;  // picture answers
};

struct LoginResult : SocialResult {
    std::optional<AccessToken> accessToken;
};
struct AppLinkResult : SocialResult {
    std::string url;
};
struct ShareResult : SocialResult {
    std::string postId;
};
struct AppRequestResult : SocialResult {
    std::string requestId;
    std::vector<std::string> to;
};

enum class HttpMethod { GET, POST };

// A graph POST form: fields in order and at most one file.
struct SocialForm {
    std::vector<std::pair<std::string, std::string>> fields;
    struct File {
        std::string field, fileName, contentType, bytes;
    };
    std::optional<File> file;
};

// How the headless dialogs answer.
struct SocialDialogAnswers {
    enum class Answer { Accept, Cancel, Fail };
    std::string loginUser;    // the social user who logs in; "" fails the login dialog
    std::string loginSecret;  // that user's secret (set when the stand-in first sees the user)
    Answer login = Answer::Accept;
    Answer feedShare = Answer::Accept;
    Answer appRequest = Answer::Accept;
};

struct SocialNetworkOptions {
    std::string baseUrl;                       // the backend holding the stand-in
    std::string appId;                         // this application's id at the social network
    engine::MainThreadQueue* queue = nullptr;  // where results arrive
    CredentialStore* credentials = nullptr;    // keeps the access token between runs when given
    SocialDialogAnswers answers;
    int timeoutSeconds = 15;
    std::function<double()> clock;             // Unix seconds; default the system clock
    std::function<void(bool reached)> onBackendAnswer;
};

class SocialNetwork {
public:
    explicit SocialNetwork(SocialNetworkOptions options);

    // `onInitComplete` runs on the main thread once initialised; `onHideGame(isGameShown)` whenever the social
    // client's own screens cover (false) or uncover (true) the game.
    void Init(std::function<void()> onInitComplete = {}, std::function<void(bool)> onHideGame = {});
    bool IsInitialized() const { return initialized_; }
    // Reports that the application came to the front.
    void ActivateApp();
    int Activations() const { return activations_; }

    bool IsLoggedIn() const;
    std::optional<AccessToken> CurrentAccessToken() const;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> callback);
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     std::function<void(const LoginResult&)> callback);
    void RefreshCurrentAccessToken(std::function<void(const LoginResult&)> callback);
    void LogOut();

    // `query` is a graph path with an optional query string ("/me?fields=id,name", "me/scores", "app").
    void API(const std::string& query, HttpMethod method, std::function<void(const SocialResult&)> callback,
             const SocialForm& form = {});
    void GetAppLink(std::function<void(const AppLinkResult&)> callback);
    void FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                   const std::string& linkCaption, const std::string& linkDescription, const std::string& picture,
                   const std::string& mediaSource, std::function<void(const ShareResult&)> callback);
    void AppRequest(const std::string& message, const std::vector<std::string>& to,
                    const std::vector<std::string>& filters, const std::vector<std::string>& excludeIds,
                    std::optional<int> maxRecipients, const std::string& data, const std::string& title,
                    std::function<void(const AppRequestResult&)> callback);

    void SetDialogAnswers(SocialDialogAnswers answers) { options_.answers = std::move(answers); }

private:
    void Login(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> callback,
               bool refresh);
    void Dialog(bool open);
    void Graph(const std::string& query, HttpMethod method, std::function<void(const SocialResult&)> callback,
               const SocialForm& form, bool fromDialog);
    void Send(const std::string& method, const std::string& path, const SocialForm& form, bool withToken,
              std::function<void(const HttpResponse&)> done);
    void SaveToken();
    double Now() const;

    SocialNetworkOptions options_;
    MainThreadPoster poster_;
    bool initialized_ = false, initializing_ = false;
    int activations_ = 0;
    std::function<void(bool)> onHideGame_;
    std::optional<AccessToken> token_;
    std::string userName_;  // the social user of the current login (for refresh)
};

// Fills the common result fields from a stand-in answer.
void FillSocialResult(SocialResult& out, const HttpResponse& r);

}  // namespace sdk
