#include "online/PlayFabClientBackend.h"

void PlayFabClientBackend::UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) {
    client_->UpdateUserData(entries, backend::Permission::Public,
                            [done](bool ok, const backend::Error& error, const nlohmann::json&) {
                                if (done) done(ok, error);
                            });
}

void PlayFabClientBackend::GetUserData(const std::string& playFabId, const std::vector<std::string>& keys,
                                       DataDone done) {
    auto answer = [done](bool ok, const backend::Error& error, const nlohmann::json& result) {
        std::map<std::string, std::string> data;
        if (ok && result.contains("data") && result["data"].is_object()) {
            for (auto& [key, entry] : result["data"].items()) {
                if (entry.is_object() && entry.contains("value") && entry["value"].is_string())
                    data[key] = entry["value"].get<std::string>();
            }
        }
        if (done) done(ok, data, error);
    };
    if (playFabId.empty())
        client_->GetUserData(keys, answer);
    else
        client_->GetUserDataOf(playFabId, keys, answer);
}

void PlayFabClientBackend::UpdateDisplayName(const std::string& displayName, Done done) {
    client_->UpdateDisplayName(displayName, [done](bool ok, const backend::Error& error, const nlohmann::json&) {
        if (done) done(ok, error);
    });
}

void PlayFabClientBackend::LoginWithUsername(const std::string& username, const std::string& password, Answer done) {
    client_->LoginWithUsername(username, password, std::move(done));
}

void PlayFabClientBackend::RegisterUser(const std::string& username, const std::string& password, Answer done) {
    client_->RegisterUser(username, password, std::move(done));
}

void PlayFabClientBackend::LoginWithSocialToken(const std::string& accessToken, Answer done) {
    client_->LoginWithSocialToken(accessToken, true, std::move(done));
}

void PlayFabClientBackend::ForgetLogin() { client_->ForgetLogin(); }

void PlayFabClientBackend::GetAccountInfoByDisplayName(const std::string& displayName, Answer done) {
    client_->GetAccountInfoByDisplayName(displayName, std::move(done));
}

void PlayFabClientBackend::ExecuteFunction(const std::string& name, const nlohmann::json& parameter, bool generateEvent,
                                           Answer done) {
    client_->ExecuteFunction(name, parameter, generateEvent, std::move(done));
}
