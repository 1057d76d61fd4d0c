#pragma once
// The four ways of logging in (automatic by the stored method, guest, own account, social network), the
// profile brought from or created on the backend, the push token's first write, the one-time migration of the
// old preference-based profile, and the hand-over to the start-up scene's menu loading.
#include <string>

#include "foundation/SingletonComponent.h"
#include "platform/engine/Routine.h"

class LoginManager : public SingletonComponent<LoginManager> {
public:
    bool restoreOldProfile = false;

    static constexpr const char* kUserEntry = "QuarnelLoginUser";
    static constexpr const char* kPassEntry = "QuarnelLoginPass";
    static constexpr const char* kSyncFailed = "The game data is not synced";

    void LoginAsGuest();
    engine::Routine GetGuestProfileIE();
    void LoginAsQuarnel(const std::string& username, const std::string& password);
    void RegisterAsQuarnel(const std::string& username, const std::string& password);
    void LoginAsFacebook();
    // The end of every login road; runs again after each forced write it starts.
    void LoadLobby();

    // The social name as a display name: blanks removed, at most 15 characters (whole UTF-8 sequences).
    static std::string SocialDisplayName(const std::string& socialName);
    // Copies the old preference profile into the current record, with its synchronisation held off.
    static void RestoreOldProfile();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder& t) { DescribeSingleton<LoginManager>(t); }

private:
    void OwnAccount(const std::string& username, const std::string& password, bool registering);
    void SyncFailed();
};
ENGINE_COMPONENT(LoginManager)
