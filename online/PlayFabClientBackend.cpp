#include "online/PlayFabClientBackend.h"

void PlayFabClientBackend::UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) {
    client_->UpdateUserData(entries, backend::Permission::Public,
                            [done](bool ok, const backend::Error& error, const nlohmann::json&) {
                                if (done) done(ok, ok ? ServerError{} : ToServerError(error));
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
        if (done) done(ok, data, ok ? ServerError{} : ToServerError(error));
    };
    if (playFabId.empty())
        client_->GetUserData(keys, answer);
    else
        client_->GetUserDataOf(playFabId, keys, answer);
}

void PlayFabClientBackend::UpdateDisplayName(const std::string& displayName, Done done) {
    client_->UpdateDisplayName(displayName, [done](bool ok, const backend::Error& error, const nlohmann::json&) {
        if (done) done(ok, ok ? ServerError{} : ToServerError(error));
    });
}
