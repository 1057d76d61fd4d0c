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

    backend::Client& Client() { return *client_; }

    static ServerError ToServerError(const backend::Error& e) { return ServerError{e.code, e.name, e.message}; }

private:
    std::shared_ptr<backend::Client> client_;
};
