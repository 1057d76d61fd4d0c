#include "platform/sdk/SocialNetwork.h"

#include <strings.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/backend/HttpClient.h"

namespace sdk {

namespace {
constexpr const char* kTokenEntry = "SocialAccessToken";

std::string Join(const std::vector<std::string>& v, char sep) {
    std::string out;
    for (const auto& s : v) {
        if (!out.empty()) out.push_back(sep);
        out += s;
    }
    return out;
}

bool PngSize(const std::string& b, int& w, int& h) {
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    auto u32 = [&](std::size_t i) {
        return (std::uint32_t(std::uint8_t(b[i])) << 24) | (std::uint32_t(std::uint8_t(b[i + 1])) << 16) |
               (std::uint32_t(std::uint8_t(b[i + 2])) << 8) | std::uint32_t(std::uint8_t(b[i + 3]));
    };
    w = static_cast<int>(u32(16));
    h = static_cast<int>(u32(20));
    return true;
}
}  // namespace

void FillSocialResult(SocialResult& out, const HttpResponse& r) {
    if (!r.transportOk) {
        out.error = "Connection to the social network failed: " + r.error;
        return;
    }
    std::string type;
    for (const auto& [k, v] : r.headers)
        if (k.size() == 12 && strncasecmp(k.c_str(), "Content-Type", 12) == 0) type = v;
    if (r.status < 400 && type.rfind("image/", 0) == 0) {
        SocialTexture t;
        t.contentType = type;
        t.bytes = r.body;
        PngSize(t.bytes, t.width, t.height);
        out.texture = std::move(t);
        return;
    }
    out.rawResult = r.body;
    auto doc = nlohmann::json::parse(r.body, nullptr, false);
    if (doc.is_object()) out.resultDictionary = doc;
    if (r.status >= 400) {
        std::string message;
        if (doc.is_object() && doc.contains("error")) {
            const auto& e = doc["error"];
            if (e.is_object() && e.contains("message") && e["message"].is_string()) message = e["message"];
            else if (e.is_string()) message = e.get<std::string>();
        }
        if (message.empty() && doc.is_object() && doc.contains("errorMessage") && doc["errorMessage"].is_string())
            message = doc["errorMessage"];
        out.error = message.empty() ? "HTTP " + std::to_string(r.status) : message;
    } else if (!doc.is_object() && !doc.is_array()) {
        out.error = "The social network's answer could not be read";
    }
}

SocialNetwork::SocialNetwork(SocialNetworkOptions options)
    : options_(std::move(options)), poster_(options_.queue ? *options_.queue : engine::MainThreadQueue::Default()) {}

double SocialNetwork::Now() const { return options_.clock ? options_.clock() : UtcNowSeconds(); }

void SocialNetwork::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    onHideGame_ = std::move(onHideGame);
    if (initialized_ || initializing_) {
        if (onInitComplete) poster_.Post(std::move(onInitComplete));
        return;
    }
    initializing_ = true;
    poster_.Post([this, done = std::move(onInitComplete)] {
        initializing_ = false;
        if (options_.appId.empty() || options_.baseUrl.empty()) {
            engine::LogError("Social network: no application id or address configured; not initialised");
        } else {
            initialized_ = true;
            // A login of an earlier run stays in force until it expires.
            if (options_.credentials) {
                if (auto saved = options_.credentials->Get(kTokenEntry)) {
                    auto doc = nlohmann::json::parse(*saved, nullptr, false);
                    if (doc.is_object()) {
                        AccessToken t;
                        t.tokenString = doc.value("tokenString", "");
                        t.userId = doc.value("userId", "");
                        t.expirationTime = doc.value("expirationTime", 0.0);
                        t.lastRefresh = doc.value("lastRefresh", 0.0);
                        if (doc.contains("permissions") && doc["permissions"].is_array())
                            for (const auto& p : doc["permissions"])
                                if (p.is_string()) t.permissions.push_back(p);
                        userName_ = doc.value("userName", "");
                        if (!t.tokenString.empty() && !t.Expired(Now())) token_ = std::move(t);
                    }
                }
            }
        }
        if (done) done();
    });
}

void SocialNetwork::ActivateApp() {
    if (!initialized_) {
        engine::LogWarning("Social network: activation reported before initialisation");
        return;
    }
    ++activations_;
    engine::Log("Social network: application activated");
}

bool SocialNetwork::IsLoggedIn() const { return token_ && !token_->Expired(Now()); }

std::optional<AccessToken> SocialNetwork::CurrentAccessToken() const {
    if (!IsLoggedIn()) return std::nullopt;
    return token_;
}

void SocialNetwork::SaveToken() {
    if (!options_.credentials) return;
    if (!token_) {
        options_.credentials->Delete(kTokenEntry);
        return;
    }
    nlohmann::json doc{{"tokenString", token_->tokenString}, {"userId", token_->userId},
                       {"permissions", token_->permissions}, {"expirationTime", token_->expirationTime},
                       {"lastRefresh", token_->lastRefresh}, {"userName", userName_}};
    options_.credentials->Set(kTokenEntry, doc.dump());
}

void SocialNetwork::Dialog(bool open) {
    if (onHideGame_) onHideGame_(!open);
}

void SocialNetwork::Send(const std::string& method, const std::string& path, const SocialForm& form, bool withToken,
                         std::function<void(const HttpResponse&)> done) {
    std::string url = backend::JoinUrl(options_.baseUrl, path);
    backend::HttpRequest request;
    if (method == "POST" && form.file) {
        request = backend::MakeMultipartPost(
            url, form.fields, {form.file->field, form.file->fileName, form.file->contentType, form.file->bytes});
    } else if (method == "POST") {
        request.method = "POST";
        request.url = url;
        request.body = FormBody(form.fields);
        request.contentType = "application/x-www-form-urlencoded";
    } else {
        request = backend::MakeGet(url);
    }
    request.connectTimeout = std::chrono::seconds(options_.timeoutSeconds);
    request.timeout = std::chrono::seconds(options_.timeoutSeconds);
    if (withToken && token_) request.headers.emplace_back("Authorization", "Bearer " + token_->tokenString);
    auto report = options_.onBackendAnswer;
    SharedHttpClient().Send(std::move(request), [done = std::move(done), report](const HttpResponse& r) {
        if (report) report(r.transportOk);
        done(r);
    }, poster_.Bound());
}

void SocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             std::function<void(const LoginResult&)> callback) {
    Login(permissions, std::move(callback), false);
}

void SocialNetwork::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                std::function<void(const LoginResult&)> callback) {
    Login(permissions, std::move(callback), false);
}

void SocialNetwork::RefreshCurrentAccessToken(std::function<void(const LoginResult&)> callback) {
    if (!token_) {
        LoginResult r;
        r.error = "No access token to refresh";
        poster_.Post([callback = std::move(callback), r] { if (callback) callback(r); });
        return;
    }
    Login(token_->permissions, std::move(callback), true);
}

void SocialNetwork::Login(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> callback,
                          bool refresh) {
    auto finish = [this, callback](LoginResult r) {
        poster_.Post([callback, r = std::move(r)] { if (callback) callback(r); });
    };
    if (!initialized_) {
        LoginResult r;
        r.error = "The social network is not initialised";
        return finish(std::move(r));
    }
    const auto& a = options_.answers;
    std::string user = refresh ? userName_ : a.loginUser;
    if (!refresh) {
        // The login dialog covers the game while it is open.
        Dialog(true);
        if (a.login != SocialDialogAnswers::Answer::Accept || user.empty()) {
            LoginResult r;
            if (a.login == SocialDialogAnswers::Answer::Cancel) r.cancelled = true;
            else r.error = user.empty() ? "No social user is set up to answer the login dialog" : "The login dialog failed";
            r.rawResult = r.cancelled ? R"({"cancelled":true})" : "";
            poster_.Post([this] { Dialog(false); });
            return finish(std::move(r));
        }
    }
    SocialForm form;
    form.fields = {{"name", user}, {"secret", a.loginSecret}, {"client_id", options_.appId}, {"scope", Join(permissions, ',')}};
    Send("POST", "/social/dialog/oauth", form, false, [this, permissions, user, refresh, callback](const HttpResponse& http) {
        if (!refresh) Dialog(false);
        LoginResult r;
        FillSocialResult(r, http);
        const auto& d = r.resultDictionary.contains("data") && r.resultDictionary["data"].is_object()
                            ? r.resultDictionary["data"]
                            : r.resultDictionary;
        if (r.error.empty()) {
            if (!d.contains("access_token") || !d["access_token"].is_string()) {
                r.error = "The social network did not issue an access token";
            } else {
                AccessToken t;
                t.tokenString = d["access_token"];
                t.userId = d.contains("user_id") && d["user_id"].is_string() ? d["user_id"].get<std::string>()
                                                                            : d.value("user_id", nlohmann::json()).dump();
                t.permissions = permissions;
                if (d.contains("permissions") && d["permissions"].is_array()) {
                    t.permissions.clear();
                    for (const auto& p : d["permissions"])
                        if (p.is_string()) t.permissions.push_back(p);
                } else if (d.contains("scope") && d["scope"].is_string()) {
                    t.permissions.clear();
                    std::string s = d["scope"];
                    std::size_t start = 0;
                    while (start < s.size()) {
                        auto end = s.find(',', start);
                        if (end == std::string::npos) end = s.size();
                        if (end > start) t.permissions.push_back(s.substr(start, end - start));
                        start = end + 1;
                    }
                }
                t.lastRefresh = Now();
                t.expirationTime = t.lastRefresh + d.value("expires_in", 3600.0);
                token_ = t;
                userName_ = user;
                SaveToken();
                r.accessToken = t;
            }
        }
        if (!r.error.empty()) engine::LogWarning("Social network: login failed: " + r.error);
        if (callback) callback(r);
    });
}

void SocialNetwork::LogOut() {
    token_.reset();
    userName_.clear();
    SaveToken();
}

void SocialNetwork::API(const std::string& query, HttpMethod method, std::function<void(const SocialResult&)> callback,
                        const SocialForm& form) {
    Graph(query, method, std::move(callback), form, false);
}

void SocialNetwork::Graph(const std::string& query, HttpMethod method, std::function<void(const SocialResult&)> callback,
                          const SocialForm& form, bool fromDialog) {
    SocialResult early;
    std::string q = query;
    while (!q.empty() && q.front() == '/') q.erase(q.begin());
    for (unsigned char c : q)
        if (c <= 0x20 || c == 0x7f || c == '#') early.error = "The graph path holds characters that are not allowed";
    if (q.empty() || q.find("..") != std::string::npos) early.error = "Not a graph path: \"" + query + "\"";
    if (!initialized_) early.error = "The social network is not initialised";
    else if (!IsLoggedIn() && early.error.empty()) early.error = "No valid access token";
    if (!early.error.empty()) {
        poster_.Post([callback = std::move(callback), early] { if (callback) callback(early); });
        return;
    }
    // The token carries the permissions its login was granted: the network refuses what needs more. A dialog
    // carries the user's own consent and goes to the dialog's address.
    Send(method == HttpMethod::POST ? "POST" : "GET", (fromDialog ? "/social/dialog/" : "/social/graph/") + q, form, true,
         [callback = std::move(callback)](const HttpResponse& http) {
             SocialResult r;
             FillSocialResult(r, http);
             if (callback) callback(r);
         });
}

void SocialNetwork::GetAppLink(std::function<void(const AppLinkResult&)> callback) {
    API("app/applink", HttpMethod::GET, [callback = std::move(callback)](const SocialResult& base) {
        AppLinkResult r;
        static_cast<SocialResult&>(r) = base;
        if (r.error.empty() && r.resultDictionary.contains("url") && r.resultDictionary["url"].is_string())
            r.url = r.resultDictionary["url"];
        if (callback) callback(r);
    });
}

void SocialNetwork::FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                              const std::string& linkCaption, const std::string& linkDescription,
                              const std::string& picture, const std::string& mediaSource,
                              std::function<void(const ShareResult&)> callback) {
    auto answer = options_.answers.feedShare;
    Dialog(true);
    if (answer != SocialDialogAnswers::Answer::Accept || !IsLoggedIn()) {
        ShareResult r;
        if (!IsLoggedIn()) r.error = "No valid access token";
        else if (answer == SocialDialogAnswers::Answer::Cancel) r.cancelled = true;
        else r.error = "The share dialog failed";
        poster_.Post([this, callback = std::move(callback), r] {
            Dialog(false);
            if (callback) callback(r);
        });
        return;
    }
    SocialForm form;
    form.fields = {{"link", link}, {"name", linkName}, {"caption", linkCaption}, {"description", linkDescription},
                   {"picture", picture}};
    if (!toId.empty()) form.fields.emplace_back("to", toId);
    if (!mediaSource.empty()) form.fields.emplace_back("source", mediaSource);
    Graph("feed", HttpMethod::POST, [this, callback = std::move(callback)](const SocialResult& base) {
        Dialog(false);
        ShareResult r;
        static_cast<SocialResult&>(r) = base;
        if (r.error.empty() && r.resultDictionary.contains("id")) {
            const auto& id = r.resultDictionary["id"];
            r.postId = id.is_string() ? id.get<std::string>() : id.dump();
        }
        if (callback) callback(r);
    }, form, true);
}

void SocialNetwork::AppRequest(const std::string& message, const std::vector<std::string>& to,
                               const std::vector<std::string>&, const std::vector<std::string>&,
                               std::optional<int> maxRecipients, const std::string& data, const std::string& title,
                               std::function<void(const AppRequestResult&)> callback) {
    AppRequestResult r;
    auto answer = options_.answers.appRequest;
    if (!initialized_) r.error = "The social network is not initialised";
    else if (!IsLoggedIn()) r.error = "No valid access token";
    else if (maxRecipients && *maxRecipients < 1) r.error = "maxRecipients must be at least 1";
    else if (answer == SocialDialogAnswers::Answer::Cancel) r.cancelled = true;
    else if (answer == SocialDialogAnswers::Answer::Fail) r.error = "The request dialog failed";
    if (r.error.empty() && !r.cancelled) {
        // The dialog sends the request to whom it was given; no one else is picked headless.
        r.requestId = RandomHex(8);
        r.to = to;
        if (maxRecipients && r.to.size() > static_cast<std::size_t>(*maxRecipients)) r.to.resize(*maxRecipients);
        r.resultDictionary = {{"request", r.requestId}, {"to", r.to}};
        r.rawResult = r.resultDictionary.dump();
        engine::Log("Social network: application request \"" + title + "\" sent to " + std::to_string(r.to.size()) +
                    " user(s)");
    } else if (r.cancelled) {
        r.rawResult = R"({"cancelled":true})";
    }
    (void)message;
    (void)data;
    Dialog(true);
    poster_.Post([this, callback = std::move(callback), r] {
        Dialog(false);
        if (callback) callback(r);
    });
}

}  // namespace sdk
