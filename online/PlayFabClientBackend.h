#pragma once
// The facade's backend over the game's backend client.
#include <memory>

#include "online/PlayFabManager.h"
#include "platform/backend/Client.h"

class PlayFabClientBackend : public PlayFabBackend {
public:
    explicit PlayFabClientBackend(std::shared_ptr<backend::Client> client) : client_(std::move(client)) {}

    bool IsClientLoggedIn() const override { return client_ && client_->IsLoggedIn(); }
    void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) override;
    void GetUserData(const std::string& playFabId, const std::vector<std::string>& keys, DataDone done) override;
    void UpdateDisplayName(const std::string& displayName, Done done) override;
    void LoginWithUsername(const std::string& username, const std::string& password, Answer done) override;
    void RegisterUser(const std::string& username, const std::string& password, Answer done) override;
    void LoginWithSocialToken(const std::string& accessToken, Answer done) override;
    void ForgetLogin() override;
    void GetAccountInfoByDisplayName(const std::string& displayName, Answer done) override;
    void ExecuteFunction(const std::string& name, const nlohmann::json& parameter, bool generateEvent,
                         Answer done) override;

    backend::Client& Client() { return *client_; }

    static ServerError ToServerError(const backend::Error& e) { return ServerError::Create(static_cast<std::int32_t>(e.code)); }

private:
    std::shared_ptr<backend::Client> client_;
};
