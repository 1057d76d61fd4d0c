#pragma once
// The game's backend facade with a record of what it saved: every user-data entry the backend stored (the
// keys its answer lists as updated; it ignores the friend lists), merged by key in the order the writes were
// answered. The play report publishes it as "storedProfile".
#include <map>
#include <memory>
#include <string>

#include "online/PlayFabClientBackend.h"

class SavedUserData : public PlayFabBackend {
public:
    explicit SavedUserData(std::shared_ptr<backend::Client> client)
        : client_(client), inner_(std::make_shared<PlayFabClientBackend>(std::move(client))) {}

    bool IsClientLoggedIn() const override { return inner_->IsClientLoggedIn(); }
    void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) override;
    void GetUserData(const std::string& playFabId, const std::vector<std::string>& keys, DataDone done) override {
        inner_->GetUserData(playFabId, keys, std::move(done));
    }
    void UpdateDisplayName(const std::string& displayName, Done done) override {
        inner_->UpdateDisplayName(displayName, std::move(done));
    }
    void LoginWithUsername(const std::string& username, const std::string& password, Answer done) override {
        inner_->LoginWithUsername(username, password, std::move(done));
    }
    void RegisterUser(const std::string& username, const std::string& password, Answer done) override {
        inner_->RegisterUser(username, password, std::move(done));
    }
    void LoginWithSocialToken(const std::string& accessToken, Answer done) override {
        inner_->LoginWithSocialToken(accessToken, std::move(done));
    }
    void ForgetLogin() override { inner_->ForgetLogin(); }
    void GetAccountInfoByDisplayName(const std::string& displayName, Answer done) override {
        inner_->GetAccountInfoByDisplayName(displayName, std::move(done));
    }
    void ExecuteFunction(const std::string& name, const nlohmann::json& parameter, bool generateEvent,
                         Answer done) override {
        inner_->ExecuteFunction(name, parameter, generateEvent, std::move(done));
    }

    // The keys and values the backend has accepted so far; empty before the first accepted write.
    const std::map<std::string, std::string>& Saved() const { return *saved_; }
    int WritesAccepted() const { return *accepted_; }

private:
    std::shared_ptr<backend::Client> client_;
    std::shared_ptr<PlayFabBackend> inner_;
    // Shared with answers still on their way, so one arriving after this object is gone writes nowhere.
    std::shared_ptr<std::map<std::string, std::string>> saved_ = std::make_shared<std::map<std::string, std::string>>();
    std::shared_ptr<int> accepted_ = std::make_shared<int>(0);
};
