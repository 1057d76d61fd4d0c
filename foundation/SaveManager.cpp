/*
 * Keeps the player's profile and login state in local files and sends profile changes to the
 * backend. Changes are marked through MarkChange, and Update waits for a quiet period before it
 * calls SyncWithWebServer. Guests are saved locally, while others go through one backend save at a
 * time, with later requests gathered into a single follow-up. A successful backend save is also
 * written to disk, and a failed one started by Update is marked again and retried with growing
 * waits. Focus loss, quitting and destruction trigger local saves too, and quitting first gives
 * the backend a bounded time to answer.
 */
#include "foundation/SaveManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "foundation/EncryptionAndDecryption.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "online/PlayFabManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/sdk/Services.h"

namespace {

// Serves twice: as the quiet time after the last change, and as the wait to which the retry delay
// returns after a success.
constexpr float kSyncDelay = 2.3f;
constexpr float kMaxRetryBackoff = 60.0f;
constexpr std::size_t kMaxEncodedName = 180;

bool g_encryptLocalData = false;

// Whoever links the save manager can load every type of this layer from content.
[[maybe_unused]] const bool g_typesRegistered = RegisterFoundationTypes();

std::shared_ptr<sdk::CredentialStore>& StoreSlot() {
    static std::shared_ptr<sdk::CredentialStore> store;
    return store;
}

const char* TF(bool b) { return b ? "True" : "False"; }

// Tests ASCII ranges directly, so the result does not depend on the locale. '%' and '~' are left
// out because ProfileFileName gives them a meaning of its own.
bool PlainNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

// ---- change state ----

void SaveManager::MarkChange() {
    // Without a live manager the call does nothing, so a change made then is not marked for
    // saving.
    if (SaveManager* sm = SM::sm()) {
        sm->anyChange = true;
        // Each change restarts the quiet time, so a burst of edits leads to one save after the
        // last of them.
        sm->lastChangeDate = engine::Time::UnscaledElapsed();
    }
}

void SaveManager::SetSyncActive(bool active) {
    if (SaveManager* sm = SM::sm()) sm->syncActive = active;
}

bool SaveManager::EncryptLocalData() { return g_encryptLocalData; }
void SaveManager::SetEncryptLocalData(bool on) { g_encryptLocalData = on; }

void SaveManager::SetCredentialStore(std::shared_ptr<sdk::CredentialStore> store) { StoreSlot() = std::move(store); }

sdk::CredentialStore* SaveManager::CredentialStore() {
    auto& slot = StoreSlot();
    // A store in the slot takes precedence. The services' store is not copied into it and is
    // looked up on each call, whereas the fallback built below stays in the slot and is used from
    // then on.
    if (slot) return slot.get();
    // The running game's services keep the store; without them, the store of the data folder.
    if (sdk::Services* services = sdk::Services::Instance()) return &services->Credentials();
    slot = std::make_shared<sdk::CredentialStore>(
        sdk::CredentialStore::DefaultOptions(engine::Application::PersistentDataPath()));
    return slot.get();
}

std::string SaveManager::ProfileFileName(const std::string& username) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Works byte by byte as unsigned char, so that the shift below yields an index from 0 to 15
    // for non-ASCII bytes too. "Ali K" becomes "Ali%20K", giving "UserProfile_Ali%20K.json".
    for (unsigned char c : username) {
        if (PlainNameChar(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    if (encoded.size() > kMaxEncodedName) {
        // Keeps the file name within the file system's limit; the digest keeps long names apart.
        std::string digest = Extension::CalculateMD5Hash(encoded);
        // The cut leaves 147 characters, and '~' with a 32-digit digest brings the name back to
        // 180. The digest was taken from the full encoded name, so two names that agree in their
        // first 147 characters still get different files.
        encoded = encoded.substr(0, kMaxEncodedName - 33) + "~" + digest;
    }
    return "UserProfile_" + encoded + ".json";
}

// ---- creation and login file ----

void SaveManager::Awake() {
    SingletonComponent<SaveManager>::Awake();
    ReadLoginInfo();
}

void SaveManager::ReadLoginInfo() {
    // Each way out of this method leaves loginInfo set: a blank one when there is no file or an
    // unreadable one, otherwise the parsed one.
    if (!engine::Files::Exists(kLoginFile)) {
        loginInfo = std::make_unique<::LoginInfo>();
        return;
    }
    auto text = ReadJson(kLoginFile);
    std::string storedPassword;
    try {
        // Thrown so that a file that cannot be read takes the same recovery path as one that
        // cannot be parsed.
        if (!text) throw std::runtime_error("the login file could not be read: " + engine::Files::LastError());
        loginInfo = std::make_unique<::LoginInfo>(::LoginInfo::FromFileText(*text, storedPassword));
    } catch (const std::exception& e) {
        // An unreadable login file: set it aside and start logged out.
        engine::LogWarning(std::string("DrovaskKelo LoginInfo unreadable, starting logged out: ") + e.what());
        engine::Files::Delete(kLoginFile);
        loginInfo = std::make_unique<::LoginInfo>();
        return;
    }
    sdk::CredentialStore* store = CredentialStore();
    if (!storedPassword.empty()) {
        // An older file kept the password in the clear: move it into the store and rewrite the file now.
        loginInfo->passwordForQuarnelLoginMethod = storedPassword;
        std::string error;
        // The order matters: the file is rewritten only after the store has accepted the password,
        // so a failed Set does not drop the copy in the file here. The password is already in
        // loginInfo, so this session can use it in either case.
        if (store && store->Set(::LoginInfo::kPasswordEntry, storedPassword, &error)) {
            if (!WriteJson(kLoginFile, loginInfo->ToFileText()))
                engine::LogError("DrovaskKelo LoginInfo migration: the login file could not be rewritten");
        } else {
            engine::LogError("DrovaskKelo LoginInfo migration: the credential store failed: " + error);
        }
        return;
    }
    // Only this login method uses a stored password; a missing entry leaves the field as the file
    // gave it.
    if (loginInfo->loginMethod == ::LoginInfo::LoginMethod::Quarnel && store) {
        if (auto pw = store->Get(::LoginInfo::kPasswordEntry)) loginInfo->passwordForQuarnelLoginMethod = *pw;
    }
}

// ---- files ----

bool SaveManager::WriteJson(const std::string& path, const std::string& json) {
    // Logs lengths and not contents, which keeps the player's login and profile text out of the
    // log.
    engine::Log("DrovaskKelo SaveJsonWithEncrypt Decrypted : " + std::to_string(json.size()) + " characters");
    std::string out = json;
    if (g_encryptLocalData) {
        auto enc = EncryptionAndDecryption::Encrypt(json);
        if (!enc) {
            engine::LogError("DrovaskKelo SaveJsonWithEncrypt failed to encipher " + path);
            // Returns before the write, so a failed encryption leaves an existing file untouched.
            return false;
        }
        out = *enc;
        engine::Log("DrovaskKelo SaveJsonWithEncrypt Encrypted : " + std::to_string(out.size()) + " characters");
    }
    if (!engine::Files::WriteAllText(path, out)) {
        engine::LogError("DrovaskKelo SaveJsonWithEncrypt could not write " + path + ": " + engine::Files::LastError());
        return false;
    }
    return true;
}

std::optional<std::string> SaveManager::ReadJson(const std::string& path) {
    auto text = engine::Files::ReadAllText(path);
    if (!text) return std::nullopt;
    engine::Log("DrovaskKelo GetDecryptedJsonFromPath Encrypted : " + std::to_string(text->size()) + " characters");
    // The switch must have the same setting as when the file was written, because nothing in the
    // file records it. A failed read has already returned nullopt above.
    if (g_encryptLocalData) {
        *text = EncryptionAndDecryption::Decrypt(*text);
        engine::Log("DrovaskKelo GetDecryptedJsonFromPath Decrypted : " + std::to_string(text->size()) + " characters");
    }
    return text;
}

bool SaveManager::SaveLocal(bool isForce) {
    engine::Log("DrovaskKelo SaveLocal0");
    // Without force, a save is skipped while syncing is suspended or within 0.5 s of the last one.
    // Both return false, so false can mean "skipped" as well as "failed".
    if (!syncActive && !isForce) return false;
    engine::Log("DrovaskKelo SaveLocal1");
    if (!isForce && engine::Time::Elapsed() - lastSaveTime <= 0.5f) return false;
    engine::Log("DrovaskKelo SaveLocal2");
    bool ok = true;
    // The write stands to the left of && ok, so it runs whatever happened before; the login write
    // below follows the same pattern and is attempted even if this one failed.
    if (profile) ok = WriteJson(ProfileFileName(currentUsername), profile->ToFileText()) && ok;
    engine::Log("DrovaskKelo SaveLocal3");
    if (loginInfo) {
        engine::Log("DrovaskKelo SaveLocal5");
        ok = WriteJson(kLoginFile, loginInfo->ToFileText()) && ok;
        engine::Log("DrovaskKelo SaveLocal6");
    }
    engine::Log("DrovaskKelo SaveLocal4");
    // Stamped after a failed write as well, so unforced saves are spaced out in that case too.
    lastSaveTime = engine::Time::Elapsed();
    return ok;
}

void SaveManager::LoadProfile(const std::string& username) { LoadProfileAttempt(username, true); }

void SaveManager::LoadProfileAttempt(const std::string& username, bool mayRetry) {
    // Set before anything is loaded, because SaveLocal picks the file from this name; it has to
    // match the profile that is in memory.
    currentUsername = username;
    std::string path = ProfileFileName(username);
    bool exists = engine::Files::Exists(path);
    engine::Log("DrovaskKelo LoadProfile Username : " + username + " PathExist : " + TF(exists));
    if (!exists) {
        // The new record exists only in memory until the next local save writes it.
        profile = std::make_shared<Profile>(username);
        engine::Log("DrovaskKelo LoadProfile NEW");
        return;
    }
    try {
        auto text = ReadJson(path);
        if (!text) throw std::runtime_error("the profile file could not be read: " + engine::Files::LastError());
        auto loaded = Profile::FromFileText(*text);
        if (!loaded->username()) throw std::runtime_error("the profile file has no user name");
        profile = loaded;
        engine::Log("DrovaskKelo LoadProfile Successful ProfileNull : False");
        engine::Log("DrovaskKelo LoadProfile Successful UsernameNull : False");
        engine::Log("DrovaskKelo LoadProfile Successful Username : " + *profile->username());
    } catch (const std::exception& e) {
        engine::Log(std::string("DrovaskKelo LoadProfile Exception : ") + e.what());
        engine::Log(e.what());
        // With the file gone, the second attempt normally finds nothing and creates a new record.
        // If it is still there and still fails, mayRetry is false and the new record is made here,
        // so the recursion ends after one step.
        engine::Files::Delete(path);
        if (mayRetry) {
            LoadProfileAttempt(username, false);
        } else {
            profile = std::make_shared<Profile>(username);
            engine::Log("DrovaskKelo LoadProfile NEW");
        }
    }
}

bool SaveManager::IsLoggedIn() const {
    engine::Log(std::string("DrovaskKelo IsLoggedIn loginInfoNull : ") + TF(!loginInfo) + " profileNull : " +
                TF(!profile));
    // The login method alone is not enough: a record must be loaded and filled as well.
    if (!loginInfo || loginInfo->loginMethod == ::LoginInfo::LoginMethod::None) return false;
    return profile && profile->IsItFilled();
}

// ---- backend synchronisation ----

bool SaveManager::Refuses(bool force) const {
    // Force skips all the checks below, including the one for a missing loginInfo.
    if (force) return false;
    if (!syncActive) return true;
    if (!loginInfo) return true;
    // Guests need no backend session because their synchronisation is a local write, so this test
    // has to come before the backend checks.
    if (loginInfo->loginMethod == ::LoginInfo::LoginMethod::Guest) return false;
    return loginInfo->loginMethod == ::LoginInfo::LoginMethod::None || !PlayFabManager::IsClientLoggedIn() ||
           PlayFabManager::playfabID.empty();
}

void SaveManager::SyncWithWebServer(std::function<void(bool)> callback, bool force) {
    if (Refuses(force)) {
        // A refusal is reported at once, inside the call, so callers must be ready for the
        // callback to run before this method returns.
        if (callback) callback(false);
        return;
    }
    if (loginInfo && loginInfo->loginMethod == ::LoginInfo::LoginMethod::Guest) {
        // Guests never reach the backend; the outcome is the local write's.
        bool ok = SaveLocal(true);
        if (callback) callback(ok);
        return;
    }
    if (inFlight_) {
        // One backend save at a time: later requests ride on one follow-up save.
        pendingSave_ = true;
        // Null callbacks are queued too and skipped when the save ends. The follow-up sends the
        // profile as it stands when it starts, so one save covers all the waiting requests.
        pendingCallbacks_.push_back(std::move(callback));
        return;
    }
    StartBackendSave({std::move(callback)});
}

void SaveManager::StartBackendSave(std::vector<std::function<void(bool)>> callbacks) {
    // Raised before SaveProfile is called, since an answer that came inside that call would lower
    // it again through finish.
    inFlight_ = true;
    // Holds the record until the answer arrives, even if LoadProfile replaces the current one
    // meanwhile. A profile must be loaded by now, as the next line uses it.
    std::shared_ptr<Profile> sent = profile;
    sent->getFriendRequestsList = false;
    engine::Ref<SaveManager> self(this);
    // Runs once, whichever way the save ends (an answer, or a throw before any answer).
    auto finished = std::make_shared<bool>(false);
    auto finish = [self, sent, finished, callbacks = std::move(callbacks)](bool ok) {
        // The flag is shared through a pointer, so all copies of this closure see it, and a throw
        // after an answer does not run the callbacks twice.
        if (*finished) return;
        *finished = true;
        sent->getFriendRequestsList = true;
        SaveManager* sm = self.get();
        // The current record may no longer be the one that was sent, so the flag is restored on
        // both.
        if (sm && sm->profile) sm->profile->getFriendRequestsList = true;
        // Lowered before the callbacks run, so one that asks for another synchronisation can start
        // it at once. That is why inFlight_ is tested again below before the follow-up starts.
        if (sm) sm->inFlight_ = false;
        for (const auto& cb : callbacks)
            if (cb) cb(ok);
        if (!sm) return;
        if (ok) sm->SaveLocal(true);
        if (sm->pendingSave_ && !sm->inFlight_) {
            sm->pendingSave_ = false;
            // Taken out before the next save begins; requests that arrive during that save then
            // form a new batch and do not mix with this one.
            auto next = std::move(sm->pendingCallbacks_);
            sm->pendingCallbacks_.clear();
            sm->StartBackendSave(std::move(next));
        }
    };
    try {
        PlayFabManager::SaveProfile(*sent, [finish](bool ok, const std::optional<ServerError>&) { finish(ok); });
    } catch (const std::exception& e) {
        engine::LogError(std::string("DrovaskKelo backend save failed: ") + e.what());
        finish(false);
    }
}

// ---- frame and application events ----

void SaveManager::Update() {
    // Nothing is sent from scene 0, but anyChange stays set, so the change goes out once another
    // scene is active.
    if (engine::SceneManager::GetActiveScene().BuildIndex() == 0) return;
    if (!anyChange) return;
    float now = engine::Time::UnscaledElapsed();
    // Uses unscaled time, as MarkChange does, so slowing or pausing the game does not stretch the
    // wait. The second test holds back new changes too while a retry delay is running.
    if (now - lastChangeDate < kSyncDelay || now < retryAt_) return;
    // Tested here as well as inside SyncWithWebServer, because the callback below could not tell a
    // refusal from a failure and would schedule retries for a player who is not logged in.
    bool refused = Refuses(false);
    // Cleared before the save starts, so a change made while it is under way sets the flag anew
    // and is not lost when the answer comes.
    anyChange = false;
    if (refused) {
        // Refused (not logged in, or syncing suspended): the change goes out with the next synchronisation.
        SyncWithWebServer(nullptr, false);
        return;
    }
    engine::Ref<SaveManager> self(this);
    SyncWithWebServer([self](bool ok) {
        SaveManager* sm = self.get();
        if (!sm) return;
        float t = engine::Time::UnscaledElapsed();
        if (ok) {
            sm->retryBackoff_ = kSyncDelay;
            sm->retryAt_ = 0;
            return;
        }
        // Keep the change marked and try again later, waiting longer after each failure.
        sm->anyChange = true;
        // The wait is used first and then doubled: after a success, repeated failures wait 2.3,
        // 4.6, 9.2, 18.4, 36.8 and then 60 seconds each time.
        sm->retryAt_ = t + sm->retryBackoff_;
        sm->retryBackoff_ = std::min(sm->retryBackoff_ * 2, kMaxRetryBackoff);
        engine::LogWarning("DrovaskKelo sync failed; retrying in " + std::to_string(sm->retryAt_ - t) + " s");
    }, false);
}

void SaveManager::OnApplicationFocus(bool focused) {
    // A loss of focus in the first two seconds is ignored. The save is unforced, so the 0.5 s
    // spacing and syncActive still apply.
    if (!focused && engine::Time::Elapsed() >= 2.0f) SaveLocal(false);
}

void SaveManager::OnApplicationQuit() {
    // The backend goes first because its answers can still change state while the queue is
    // drained; the forced local save then writes the final state whether or not the backend
    // answered.
    FlushToBackend();
    SaveLocal(true);
}

// A change still under the debounce goes to the backend now, and the quit waits a bounded time for the save
// (and one on its way already) to be answered; the answers arrive through the main-thread queue.
void SaveManager::FlushToBackend() {
    // A guest's synchronisation is just a local write, which OnApplicationQuit makes right
    // afterwards, so there is nothing to wait for.
    const bool backendPlayer = loginInfo && loginInfo->loginMethod != ::LoginInfo::LoginMethod::Guest;
    if (anyChange && backendPlayer && !Refuses(false)) {
        anyChange = false;
        SyncWithWebServer(nullptr, false);
    }
    if (!inFlight_ && !pendingSave_) return;
    // Measured on the steady clock, since this loop holds up the frame and cannot rely on frame
    // time. A zero or negative quitSyncWait gives no wait at all.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0f, quitSyncWait));
    // Watches pendingSave_ too: the answer to the running save starts the follow-up from within
    // finish, and both have to fit into the same deadline.
    while ((inFlight_ || pendingSave_) && std::chrono::steady_clock::now() < deadline) {
        // The loop blocks the main thread, so it must run the queued answers itself or inFlight_
        // would never fall. It sleeps only when the queue was empty.
        if (engine::MainThreadQueue::Default().Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (inFlight_ || pendingSave_)
        engine::LogWarning("DrovaskKelo quit: the backend save was not answered in time; the local file holds it");
}

void SaveManager::OnDestroy() {
    // A refused duplicate owns nothing of the player's and writes nothing.
    if (Instance() == this) SaveLocal(false);
}
