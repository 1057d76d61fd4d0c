#include "online/PlayFabManager.h"

#include <algorithm>
#include <random>
#include <utility>

#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {
std::shared_ptr<PlayFabBackend>& BackendSlot() {
    static std::shared_ptr<PlayFabBackend> backend;
    return backend;
}

ServerError NoBackend() { return ServerError{2, "ServiceUnavailable", "no backend client"}; }

void LogError(const ServerError& e) {
    engine::LogError("PlayFab error " + std::to_string(e.code) + " " + engine::LogSafe(e.error) + ": " + engine::LogSafe(e.message));
}

void ReadProfile(const std::string& id, PlayFabManager::ProfileCompletion completion) {
    PlayFabBackend* backend = PlayFabManager::Backend();
    // The key list comes from a throwaway record, like every read of the facade.
    auto keys = Profile().GetDataKeys();
    if (!backend) {
        auto e = NoBackend();
        LogError(e);
        if (completion) completion(false, nullptr, e);
        return;
    }
    backend->GetUserData(id, keys, [completion, keys](bool ok, const std::map<std::string, std::string>& data,
                                                     const ServerError& error) {
        if (!ok) {
            LogError(error);
            if (completion) completion(false, nullptr, error);
            return;
        }
        Profile::Dictionary d;
        for (const auto& key : keys)
            if (auto it = data.find(key); it != data.end()) d.emplace_back(key, it->second);
        auto profile = std::make_shared<Profile>(d);
        if (completion) completion(true, profile, std::nullopt);
    });
}
}  // namespace

void PlayFabManager::SetBackend(std::shared_ptr<PlayFabBackend> backend) { BackendSlot() = std::move(backend); }
PlayFabBackend* PlayFabManager::Backend() { return BackendSlot().get(); }
bool PlayFabManager::IsClientLoggedIn() { return Backend() && Backend()->IsClientLoggedIn(); }

namespace {
void SendPage(std::shared_ptr<const Profile::Dictionary> d, std::size_t offset, PlayFabManager::SaveCompletion completion) {
    PlayFabBackend* backend = PlayFabManager::Backend();
    if (!backend) {
        auto e = NoBackend();
        LogError(e);
        if (completion) completion(false, e);
        return;
    }
    std::vector<std::pair<std::string, std::string>> page;
    std::size_t end = std::min(d->size(), offset + 10);
    for (std::size_t i = offset; i < end; ++i) page.emplace_back((*d)[i].first, (*d)[i].second.value_or(""));
    if (page.empty()) {
        if (completion) completion(true, std::nullopt);
        return;
    }
    backend->UpdateUserData(page, [completion, d, end](bool ok, const ServerError& error) {
        if (!ok) {
            LogError(error);
            if (completion) completion(false, error);
            return;
        }
        if (end >= d->size()) {
            if (completion) completion(true, std::nullopt);
            return;
        }
        SendPage(d, end, completion);
    });
}
}  // namespace

void PlayFabManager::SaveProfile(Profile& profile, SaveCompletion completion, int offset,
                                 std::optional<Profile::Dictionary> dictionary) {
    // The dictionary is built once, on the first call; later pages reuse it.
    auto d = std::make_shared<const Profile::Dictionary>(dictionary ? std::move(*dictionary) : profile.Data());
    SendPage(std::move(d), static_cast<std::size_t>(std::max(offset, 0)), std::move(completion));
}

void PlayFabManager::GetMyProfile(ProfileCompletion completion) { ReadProfile("", std::move(completion)); }

void PlayFabManager::GetPlayerProfileID(const std::string& playFabId, ProfileCompletion completion) {
    ReadProfile(playFabId, std::move(completion));
}

namespace {
// Claims `name` as the display name, appending three random characters each time it is taken.
void ClaimDisplayName(std::string name, int triesLeft, std::function<void(bool, const ServerError&)> done) {
    PlayFabBackend* backend = PlayFabManager::Backend();
    if (!backend) {
        done(false, NoBackend());
        return;
    }
    backend->UpdateDisplayName(name, [name, triesLeft, done](bool ok, const ServerError& error) {
        if (ok || error.code != PlayFabManager::kDisplayNameTaken || triesLeft <= 0) {
            done(ok, error);
            return;
        }
        std::mt19937 random(engine::Random::NextUInt());
        std::string next = name;
        for (int i = 0; i < 3; ++i) next += Extension::GetRandomLetter(random);
        ClaimDisplayName(next, triesLeft - 1, done);
    });
}
}  // namespace

void PlayFabManager::GetOrCreateProfileForLogin(ProfileCompletion completion) {
    PlayFabBackend* backend = Backend();
    if (!backend) {
        auto e = NoBackend();
        LogError(e);
        if (completion) completion(false, nullptr, e);
        return;
    }
    // The key list comes from a throwaway record (which marks the save manager like any record).
    auto keys = Profile(std::string()).GetDataKeys();
    backend->GetUserData("", keys, [completion, keys](bool ok, const std::map<std::string, std::string>& data,
                                                      const ServerError& error) {
        if (!ok) {
            LogError(error);
            if (completion) completion(false, nullptr, error);
            return;
        }
        SaveManager* sm = SM::sm();
        if (!sm || !sm->profile) {
            ServerError e{0, "NoRecord", "no save manager holds a record"};
            LogError(e);
            if (completion) completion(false, nullptr, e);
            return;
        }
        std::shared_ptr<Profile> current = sm->profile;
        if (data.size() > 9) {
            current->anyUpdate = false;
            Profile::Dictionary d;
            for (const auto& key : keys)
                if (auto it = data.find(key); it != data.end()) d.emplace_back(key, it->second);
            current->SetData(d);
            if (completion) completion(true, current, std::nullopt);
            return;
        }
        std::string name = current->username().value_or("");
        ClaimDisplayName(name, 5, [completion, current](bool named, const ServerError& e) {
            if (!named) {
                LogError(e);
                if (completion) completion(false, nullptr, e);
                return;
            }
            PlayFabManager::SaveProfile(*current, [completion, current](bool saved, const std::optional<ServerError>& se) {
                if (completion) completion(saved, saved ? current : nullptr, se);
            });
        });
    });
}
