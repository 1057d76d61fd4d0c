// Sections: backend seam defaults; logins; profile reads; paged write; display names; fetch-or-create at login.
#include "online/PlayFabManager.h"

#include <algorithm>
#include <random>
#include <utility>

#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

// ---- backend seam defaults ----

namespace {
// A failure the client makes itself, under a backend code.
backend::Error LocalError(int code, const char* message) {
    backend::Error e;
    e.code = code;
    e.name = backend::ErrorName(code);
    e.message = message;
    return e;
}
backend::Error Unsupported() { return LocalError(1, "not offered by this backend"); }
}  // namespace

void PlayFabBackend::LoginWithUsername(const std::string&, const std::string&, Answer done) {
    if (done) done(false, Unsupported(), nlohmann::json::object());
}
void PlayFabBackend::RegisterUser(const std::string&, const std::string&, Answer done) {
    if (done) done(false, Unsupported(), nlohmann::json::object());
}
void PlayFabBackend::LoginWithSocialToken(const std::string&, Answer done) {
    if (done) done(false, Unsupported(), nlohmann::json::object());
}
void PlayFabBackend::GetAccountInfoByDisplayName(const std::string&, Answer done) {
    if (done) done(false, Unsupported(), nlohmann::json::object());
}
void PlayFabBackend::ExecuteFunction(const std::string&, const nlohmann::json&, bool, Answer done) {
    if (done) done(false, Unsupported(), nlohmann::json::object());
}

namespace {
std::shared_ptr<PlayFabBackend>& BackendSlot() {
    static std::shared_ptr<PlayFabBackend> backend;
    return backend;
}

backend::Error NoBackend() { return LocalError(2, "no backend client"); }
backend::Error NoSaveManager() { return LocalError(1, "no save manager"); }
}  // namespace

void PlayFabManager::SetBackend(std::shared_ptr<PlayFabBackend> backend) { BackendSlot() = std::move(backend); }
PlayFabBackend* PlayFabManager::Backend() { return BackendSlot().get(); }
bool PlayFabManager::IsClientLoggedIn() { return Backend() && Backend()->IsClientLoggedIn(); }

ServerError PlayFabManager::Failure(const backend::Error& error) {
    engine::LogError(error.ToJson().dump(-1, ' ', true));  // ASCII only: outside text stays one line
    return ServerError::Create(static_cast<std::int32_t>(error.code));
}

// ---- logins ----

namespace {
PlayFabBackend::Answer LoginAnswer(PlayFabManager::Completion completion) {
    return [completion = std::move(completion)](bool ok, const backend::Error& error, const nlohmann::json& r) {
        if (!ok) {
            auto e = PlayFabManager::Failure(error);
            if (completion) completion(false, e);
            return;
        }
        PlayFabManager::token = r.value("entityToken", "");
        PlayFabManager::entityID = r.value("entityId", "");
        PlayFabManager::playfabID = r.value("playerId", "");
        if (completion) completion(true, std::nullopt);
    };
}
}  // namespace

void PlayFabManager::LoginWithQuarnel(const std::string& username, const std::string& password, Completion completion) {
    PlayFabBackend* b = Backend();
    if (!b) return LoginAnswer(std::move(completion))(false, NoBackend(), {});
    b->LoginWithUsername(username, password, LoginAnswer(std::move(completion)));
}

void PlayFabManager::RegisterWithQuarnel(const std::string& username, const std::string& password, Completion completion) {
    PlayFabBackend* b = Backend();
    if (!b) return LoginAnswer(std::move(completion))(false, NoBackend(), {});
    b->RegisterUser(username, password, LoginAnswer(std::move(completion)));
}

void PlayFabManager::LoginWithFB(const std::string& accessToken, Completion completion) {
    PlayFabBackend* b = Backend();
    if (!b) return LoginAnswer(std::move(completion))(false, NoBackend(), {});
    b->LoginWithSocialToken(accessToken, LoginAnswer(std::move(completion)));
}

void PlayFabManager::LogOut() {
    token.clear();
    entityID.clear();
    playfabID.clear();
    if (PlayFabBackend* b = Backend()) b->ForgetLogin();
}

// ---- profile reads ----

namespace {
Profile::Dictionary ToDictionary(const std::vector<std::string>& keys, const std::map<std::string, std::string>& data) {
    Profile::Dictionary d;
    for (const auto& key : keys)
        if (auto it = data.find(key); it != data.end()) d.emplace_back(key, it->second);
    // Records outside the key list are ignored by the profile; keep them out of the map as well.
    return d;
}

// Reads a player's records; `enough` decides whether they make a profile.
void ReadProfile(const std::string& id, std::function<bool(const std::map<std::string, std::string>&)> enough,
                 PlayFabManager::ProfileCompletion completion) {
    // The key list comes from a throwaway record, like every read of the facade.
    auto keys = Profile().GetDataKeys();
    PlayFabBackend* backend = PlayFabManager::Backend();
    auto answer = [completion, keys, enough](bool ok, const std::map<std::string, std::string>& data,
                                             const backend::Error& error) {
        if (!ok) {
            auto e = PlayFabManager::Failure(error);
            if (completion) completion(false, e, nullptr);
            return;
        }
        if (!enough(data)) {
            if (completion) completion(false, ServerError::Create(ServerErrorCode::PlayerNotFounded), nullptr);
            return;
        }
        auto profile = std::make_shared<Profile>(ToDictionary(keys, data));
        if (completion) completion(true, std::nullopt, profile);
    };
    if (!backend) return answer(false, {}, NoBackend());
    backend->GetUserData(id, keys, answer);
}
}  // namespace

void PlayFabManager::GetMyProfile(ProfileCompletion completion) {
    ReadProfile("", [](const auto& data) { return data.size() > 7; }, std::move(completion));
}

void PlayFabManager::GetPlayerProfileID(const std::string& playFabId, ProfileCompletion completion) {
    ReadProfile(playFabId, [](const auto& data) { return !data.empty() && data.count("username") > 0; },
                std::move(completion));
}

// ---- paged write ----

namespace {
void SendPage(std::shared_ptr<const Profile::Dictionary> d, std::size_t offset, PlayFabManager::SaveCompletion completion) {
    PlayFabBackend* backend = PlayFabManager::Backend();
    if (!backend) {
        auto e = PlayFabManager::Failure(NoBackend());
        if (completion) completion(false, e);
        return;
    }
    const std::size_t n = d->size();
    // Strict test: with exactly 10 entries left the page is the last one.
    const bool more = offset + 10 < n;
    const std::size_t end = more ? offset + 10 : n;
    std::vector<std::pair<std::string, std::string>> page;
    for (std::size_t i = offset; i < end; ++i) page.emplace_back((*d)[i].first, (*d)[i].second.value_or(""));
    if (page.empty()) {
        if (completion) completion(true, std::nullopt);
        return;
    }
    backend->UpdateUserData(page, [completion, d, end, more](bool ok, const backend::Error& error) {
        if (!ok) {
            auto e = PlayFabManager::Failure(error);
            if (completion) completion(false, e);
            return;
        }
        if (!more) {
            if (completion) completion(true, std::nullopt);
            return;
        }
        SendPage(d, end, completion);
    });
}
}  // namespace

void PlayFabManager::SaveProfile(Profile& profile, SaveCompletion completion, int offset,
                                 std::optional<Profile::Dictionary> dictionary) {
    // The map is taken once; later pages use this same map, so edits made during the write don't mix in.
    auto d = std::make_shared<const Profile::Dictionary>(dictionary && dictionary->size() > 1 ? std::move(*dictionary)
                                                                                             : profile.Data());
    SendPage(std::move(d), static_cast<std::size_t>(std::max(offset, 0)), std::move(completion));
}

// ---- display names ----

void PlayFabManager::UpdateDisplayName(const std::string& name, Completion completion) {
    PlayFabBackend* backend = Backend();
    auto answer = [completion](bool ok, const backend::Error& error) {
        if (!ok) {
            auto e = Failure(error);
            if (completion) completion(false, e);
            return;
        }
        if (completion) completion(true, std::nullopt);
    };
    if (!backend) return answer(false, NoBackend());
    backend->UpdateDisplayName(name, answer);
}

namespace {
// The account's player id when the answer holds one (an id of more than 3 characters), else "".
std::string FoundAccount(const nlohmann::json& r) {
    if (!r.is_object() || !r.contains("accountInfo") || !r["accountInfo"].is_object()) return {};
    const auto& info = r["accountInfo"];
    if (!info.contains("playerId") || !info["playerId"].is_string()) return {};
    std::string id = info["playerId"].get<std::string>();
    return id.size() > 3 ? id : std::string();
}

void AccountInfo(const std::string& name, PlayFabBackend::Answer answer) {
    PlayFabBackend* backend = PlayFabManager::Backend();
    if (!backend) return answer(false, NoBackend(), nlohmann::json::object());
    backend->GetAccountInfoByDisplayName(name, std::move(answer));
}
}  // namespace

void PlayFabManager::CheckDisplayNameIsUseable(const std::string& name, Completion completion) {
    AccountInfo(name, [completion](bool ok, const backend::Error& error, const nlohmann::json& r) {
        if (!ok) {
            // Only "no such account" means free; a name the backend calls unavailable is taken.
            if (error.code == 1001) {
                if (completion) completion(true, std::nullopt);
            } else if (error.code == kDisplayNameTaken) {
                if (completion) completion(false, ServerError::Create(kDisplayNameTaken));
            } else {
                auto e = Failure(error);
                if (completion) completion(false, e);
            }
            return;
        }
        std::string id = FoundAccount(r);
        // The caller's own account holding the name leaves it free for the caller.
        if (!id.empty() && id != playfabID) {
            if (completion) completion(false, ServerError::Create(kDisplayNameTaken));
            return;
        }
        if (completion) completion(true, std::nullopt);
    });
}

void PlayFabManager::CheckDisplayNameIsExist(const std::string& name, Completion completion) {
    AccountInfo(name, [completion](bool ok, const backend::Error& error, const nlohmann::json& r) {
        if (!ok) {
            switch (error.code) {
            case 1001: case 1058: case 1134: case 1423: case 3001:
                if (completion) completion(false, ServerError::Create(ServerErrorCode::PlayerNotFounded));
                return;
            default: {
                auto e = Failure(error);
                if (completion) completion(false, e);
                return;
            }
            }
        }
        if (FoundAccount(r).empty()) {
            if (completion) completion(false, ServerError::Create(ServerErrorCode::PlayerNotFounded));
            return;
        }
        if (completion) completion(true, std::nullopt);
    });
}

void PlayFabManager::GetPlayerIDByDisplayName(const std::string& name, IdCompletion completion) {
    AccountInfo(name, [completion](bool ok, const backend::Error& error, const nlohmann::json& r) {
        if (!ok) {
            auto e = Failure(error);
            if (completion) completion(false, e, "");
            return;
        }
        std::string id = FoundAccount(r);
        if (id.empty()) {
            if (completion) completion(false, ServerError::Create(ServerErrorCode::PlayerNotFounded), "");
            return;
        }
        if (completion) completion(true, std::nullopt, id);
    });
}

// ---- fetch or create the profile at login ----

namespace {
// Display names are measured and cut in code points, never inside a UTF-8 sequence.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 1;
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        std::size_t j = i + 1;
        while (j < s.size() && j < i + len && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string Join(const std::vector<std::string>& points) {
    std::string s;
    for (const auto& p : points) s += p;
    return s;
}

// A friend list among the records (a JSON array of names); empty when absent or unreadable.
NameList StoredNames(const Profile::Dictionary& records, const std::string& key) {
    NameList names;
    for (const auto& [k, v] : records) {
        if (k != key || !v) continue;
        auto j = nlohmann::json::parse(*v, nullptr, false);
        if (!j.is_array()) break;
        for (const auto& n : j)
            if (n.is_string()) names.push_back(n.get<std::string>());
    }
    return names;
}

// Sets the display name, loads the local profile of that name, gives it the friend lists the backend
// holds (the server functions own them) and writes it as the new backend profile.
void CreateUnder(const std::string& name, const Profile::Dictionary& records, PlayFabManager::ProfileCompletion completion) {
    PlayFabManager::UpdateDisplayName(name, [name, records, completion](bool ok, const PlayFabManager::ErrorOpt& e) {
        if (!ok) {
            if (completion) completion(false, e, nullptr);
            return;
        }
        SaveManager* sm = SM::sm();
        if (!sm) {
            if (completion) completion(false, PlayFabManager::Failure(NoSaveManager()), nullptr);
            return;
        }
        sm->LoadProfile(name);
        std::shared_ptr<Profile> profile = sm->profile;
        profile->friendList() = StoredNames(records, "friendList");
        profile->friendRequestsList() = StoredNames(records, "friendRequestsList");
        PlayFabManager::SaveProfile(*profile, [profile, completion](bool saved, const PlayFabManager::ErrorOpt& se) {
            if (completion) completion(saved, se, saved ? profile : nullptr);
        });
    });
}
}  // namespace

void PlayFabManager::GetOrCreateProfileForLogin(const std::string& username, ProfileCompletion completion) {
    // The key list comes from a throwaway record (which marks the save manager like any record).
    auto keys = Profile(std::string()).GetDataKeys();
    auto answer = [username, completion, keys](bool ok, const std::map<std::string, std::string>& data,
                                               const backend::Error& error) {
        if (!ok) {
            auto e = Failure(error);
            if (completion) completion(false, e, nullptr);
            return;
        }
        Profile::Dictionary records = ToDictionary(keys, data);
        SaveManager* sm = SM::sm();
        if (!sm) {
            if (completion) completion(false, Failure(NoSaveManager()), nullptr);
            return;
        }
        if (data.size() > 9) {
            // A record that is not filled (a logged-out guest's) counts as none.
            if (!sm->profile || !sm->profile->IsItFilled()) sm->LoadProfile(username);
            std::shared_ptr<Profile> current = sm->profile;
            current->anyUpdate = false;
            current->SetData(records);
            if (!current->anyUpdate) {
                if (completion) completion(true, std::nullopt, current);
                return;
            }
            sm->SyncWithWebServer([current, completion](bool synced) {
                if (!completion) return;
                if (synced) completion(true, std::nullopt, current);
                else completion(false, ServerError::Create(1), nullptr);
            }, true);
            return;
        }
        std::mt19937 random(engine::Random::NextUInt());
        auto name = CodePoints(username);
        while (name.size() <= 3) name.push_back(Extension::GetRandomLetter(random));
        while (name.size() > 24) name.pop_back();
        std::string first = Join(name);
        CheckDisplayNameIsUseable(first, [first, name, records, completion, random](bool free, const ErrorOpt& e) mutable {
            if (free) return CreateUnder(first, records, completion);
            if (!e || !e->IsBackendCode(kDisplayNameTaken)) {
                if (completion) completion(false, e, nullptr);
                return;
            }
            for (int i = 0; i < 3; ++i) name.push_back(Extension::GetRandomLetter(random));
            while (name.size() > 25) name.erase(name.begin());
            std::string second = Join(name);
            CheckDisplayNameIsUseable(second, [second, records, completion](bool free2, const ErrorOpt& e2) {
                if (free2) return CreateUnder(second, records, completion);
                if (completion) completion(false, e2, nullptr);
            });
        });
    };
    PlayFabBackend* backend = Backend();
    if (!backend) return answer(false, {}, NoBackend());
    backend->GetUserData("", keys, answer);
}
