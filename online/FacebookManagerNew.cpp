/*
 * Wraps the social network's asynchronous calls so that callers get a plain result through a
 * callback. Login answers false until Init has succeeded, and the token and the log-out need a
 * logged-in session as well. No state is kept here: the services object is asked for again at each
 * step, even inside Init's and Login's callbacks, since it may be gone by the time an answer
 * arrives.
 */
#include "online/FacebookManagerNew.h"

#include "platform/engine/Log.h"
#include "platform/sdk/Services.h"

namespace {

sdk::SocialNetwork* Social() {
    auto* services = sdk::Services::Instance();
    return services ? &services->Social() : nullptr;
}

}  // namespace

void FacebookManagerNew::Init(std::function<void(bool)> done) {
    auto* social = Social();
    if (!social) return done(false);
    if (social->IsInitialized()) return done(true);
    // The network's callback carries no result, so success is read back from IsInitialized.
    social->Init([done] {
        auto* s = Social();
        done(s && s->IsInitialized());
    });
}

void FacebookManagerNew::Login(std::function<void(bool)> done) {
    auto* social = Social();
    if (!social || !social->IsInitialized()) return done(false);
    if (!social->IsLoggedIn()) {
        // The login state decides the outcome, not the result object, which only supplies the log
        // text.
        social->LogInWithReadPermissions({"public_profile"}, [done](const sdk::LoginResult& r) {
            auto* s = Social();
            bool in = s && s->IsLoggedIn();
            if (!in) engine::LogError("Social login failed: " + r.error);
            done(in);
        });
        return;
    }
    // With a session already open no login window is needed; a refresh counts as good only when
    // neither cancelled nor carrying an error.
    social->RefreshCurrentAccessToken([done](const sdk::LoginResult& r) { done(!r.cancelled && r.error.empty()); });
}

void FacebookManagerNew::Logout() {
    auto* social = Social();
    if (social && social->IsInitialized() && social->IsLoggedIn()) social->LogOut();
}

std::string FacebookManagerNew::GetFacebookUniqueID() {
    auto* social = Social();
    if (!social || !social->IsInitialized() || !social->IsLoggedIn()) return "";
    auto token = social->CurrentAccessToken();
    return token ? token->tokenString : "";
}

void FacebookManagerNew::GetUserProfile(
    std::function<void(bool, const std::optional<std::string>&, const std::optional<std::string>&)> done) {
    auto* social = Social();
    if (!social) return done(false, std::nullopt, std::nullopt);
    social->API("/me?fields=id,name", sdk::HttpMethod::GET, [done](const sdk::SocialResult& r) {
        if (!r.error.empty()) {
            engine::LogError("Social profile: " + r.error);
            return done(false, std::nullopt, std::nullopt);
        }
        auto name = r.resultDictionary.find("name");
        auto id = r.resultDictionary.find("id");
        // Presence and type are checked before get, so a missing or non-text field ends as an
        // ordinary failure.
        if (name == r.resultDictionary.end() || !name->is_string() || id == r.resultDictionary.end() || !id->is_string()) {
            engine::LogError("Social profile: name or id unreadable");
            return done(false, std::nullopt, std::nullopt);
        }
        std::string n = name->get<std::string>(), i = id->get<std::string>();
        if (n.empty() || i.empty()) {
            engine::LogError("Social profile: name or id empty");
            return done(false, std::nullopt, std::nullopt);
        }
        done(true, n, i);
    });
}
