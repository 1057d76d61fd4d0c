#pragma once
// Owner of the current player record and the login record: local files, backend synchronisation,
// the change debounce. Reached as SM::sm(), SM::Profile(), SM::LoginInfo().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LoginInfo.h"
#include "foundation/Profile.h"
#include "foundation/SingletonComponent.h"

namespace sdk {
class CredentialStore;
}

class SaveManager : public SingletonComponent<SaveManager> {
public:
    // ---- change state ----
    std::shared_ptr<Profile> profile = std::make_shared<Profile>();
    std::unique_ptr<::LoginInfo> loginInfo;
    bool syncActive = true;
    bool anyChange = false;
    float lastChangeDate = 0;  // unscaled seconds

    // ---- files ----
    std::string currentUsername;
    float lastSaveTime = 0;  // game seconds

    // Sets anyChange and lastChangeDate on the one save manager (nothing when there is none).
    static void MarkChange();
    static void SetSyncActive(bool active);

    // Writes both files now. False when dropped (unforced within 0.5 s or while syncing is suspended)
    // or when a write failed.
    bool SaveLocal(bool isForce);
    // Sends the record to the backend (guests: a forced local save). The callback gets the outcome.
    void SyncWithWebServer(std::function<void(bool)> callback, bool force);
    // Makes the local record of `username` current (a new one when it has no file).
    void LoadProfile(const std::string& username);
    bool IsLoggedIn() const;

    // "UserProfile_" + the name + ".json"; characters other than letters, digits, "_" and "-" are
    // written as %XX so that no name can leave the data folder or make the write fail.
    static std::string ProfileFileName(const std::string& username);
    static constexpr const char* kLoginFile = "LoginInfo.json";

    // Where the own-account password is kept; by default the store of the data folder.
    static void SetCredentialStore(std::shared_ptr<sdk::CredentialStore> store);
    static sdk::CredentialStore* CredentialStore();

    static bool EncryptLocalData();
    static void SetEncryptLocalData(bool on);

    // Whether a backend save is on its way, and whether another is waiting for it.
    bool SaveInFlight() const { return inFlight_; }

    // How long the quit waits, in real seconds, for the backend to take a change still under the debounce.
    float quitSyncWait = 3.0f;

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder& t) { DescribeSingleton<SaveManager>(t); }

private:
    void ReadLoginInfo();
    void LoadProfileAttempt(const std::string& username, bool mayRetry);
    bool WriteJson(const std::string& path, const std::string& json);
    std::optional<std::string> ReadJson(const std::string& path);
    bool Refuses(bool force) const;
    void StartBackendSave(std::vector<std::function<void(bool)>> callbacks);
    void FlushToBackend();

    bool inFlight_ = false;
    bool pendingSave_ = false;
    std::vector<std::function<void(bool)>> pendingCallbacks_;
    float retryAt_ = 0;         // unscaled time before which the debounce does not try again
    float retryBackoff_ = 2.3f;  // grows after each failed backend save
};
ENGINE_COMPONENT(SaveManager)

class SM {
public:
    static SaveManager* sm() { return SaveManager::Instance(); }
    // Requires the save manager.
    static ::Profile* Profile() { return sm()->profile.get(); }
    static ::LoginInfo* LoginInfo() { return sm()->loginInfo.get(); }
};
