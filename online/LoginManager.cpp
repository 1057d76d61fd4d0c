// Sections: start; guest; own account; social network; end of login; migration.
#include "online/LoginManager.h"

#include <memory>

#include "foundation/DialogSystem.h"
#include "foundation/SaveManager.h"
#include "online/FacebookManagerNew.h"
#include "online/FirebaseManager.h"
#include "online/PlayFabManager.h"
#include "online/SplashScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/sdk/CredentialStore.h"

namespace {
using Method = LoginInfo::LoginMethod;

// Gives the length of a UTF-8 sequence from its first byte, so 0xC3 gives 2 and 0xE2 gives 3. A
// stray continuation byte (0x80 to 0xBF) gives 1, so a scan over malformed text still moves
// forward.
std::size_t Utf8Length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Counts characters, not bytes: "José" is five bytes but counts as 4. A sequence cut off at the
// end counts as one, because the index jumps past the size and the loop stops.
std::size_t CodePointCount(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += Utf8Length(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

// Common end of the failed login steps: the loading dialog is taken down before the notice is
// shown. Callers pass an empty text when the backend reports failure without an error object.
void Fail(const std::string& text) {
    DialogSystem::HideLoading();
    DialogSystem::Notify(text);
}

// Does nothing where there is no credential store; the login carries on without it.
void StoreCredentials(const std::string& user, const std::string& pass) {
    if (sdk::CredentialStore* store = SaveManager::CredentialStore()) {
        store->Set(LoginManager::kUserEntry, user);
        store->Set(LoginManager::kPassEntry, pass);
    }
}
}  // namespace

// ---- start ----

void LoginManager::Awake() {
    SetInstance();
    // Dialogs are set up here, ahead of the loading dialog that each login road opens with.
    DialogSystem::Init();
    engine::Application::SetTargetFrameRate(60);
}

// Decides whether an old profile has to be migrated, then repeats the last login method. Migration
// needs the RestoreOldProfile preference still at 0 and an old PlayerName of at least three
// characters, so "Ali" qualifies and "Al" does not. With method None nothing starts here, and
// login waits for a call to one of the public methods.
void LoginManager::Start() {
    // Computed before any road can reach LoadLobby.
    restoreOldProfile = engine::PlayerPrefs::GetInt("RestoreOldProfile", 0) == 0 &&
                        CodePointCount(engine::PlayerPrefs::GetString("PlayerName", "")) >= 3;
    SaveManager* sm = SM::sm();
    if (!sm || !sm->loginInfo) return;
    switch (sm->loginInfo->loginMethod) {
    case Method::Guest: LoginAsGuest(); break;
    case Method::Quarnel:
        LoginAsQuarnel(sm->loginInfo->usernameForQuarnelLoginMethod, sm->loginInfo->passwordForQuarnelLoginMethod);
        break;
    case Method::Facebook: LoginAsFacebook(); break;
    case Method::None: break;
    }
}

// ---- guest ----

void LoginManager::LoginAsGuest() { StartCoroutine(GetGuestProfileIE()); }

// Logs in without any backend account: after a short random wait it picks a name, loads that
// profile and goes on to LoadLobby.
engine::Routine LoginManager::GetGuestProfileIE() {
    DialogSystem::ShowLoading("Logging in as guest");
    co_await engine::WaitForSeconds(engine::Random::Range(2.5f, 3.2f));
    std::string name = engine::PlayerPrefs::GetString("GuestName", "");
    // A stored name of three characters or fewer is replaced, so both an empty name and "Bob"
    // become something like "Player48213".
    if (CodePointCount(name) <= 3) name = "Player" + std::to_string(engine::Random::Range(1000, 999999));
    SaveManager* sm = SM::sm();
    if (!sm) co_return;
    sm->LoadProfile(name);
    // The name inside the loaded profile wins over the one asked for, and it is the one saved
    // below, so the next guest login asks for the same profile.
    std::string loaded = sm->profile->username().value_or(name);
    engine::Log("Successful login : " + loaded);
    // The login record is updated before LoadLobby, which reads loginMethod to decide whether the
    // push token has to be synced.
    sm->loginInfo->GuestLogin();
    engine::PlayerPrefs::SetString("GuestName", loaded);
    LoadLobby();
}

// ---- own account ----

void LoginManager::LoginAsQuarnel(const std::string& username, const std::string& password) {
    OwnAccount(username, password, false);
}

void LoginManager::RegisterAsQuarnel(const std::string& username, const std::string& password) {
    OwnAccount(username, password, true);
}

// Registering and logging in differ in the loading text and the first backend call. Both continue
// in the same callback, which fetches or creates the profile, makes it current, records the login
// and enters LoadLobby.
void LoginManager::OwnAccount(const std::string& username, const std::string& password, bool registering) {
    DialogSystem::ShowLoading(registering ? "Registering as Quarnel" : "Logging in as Quarnel");
    // The callbacks run later and may find this object gone, so they hold a Ref and test it before
    // touching the manager.
    engine::Ref<LoginManager> self(this);
    auto loggedIn = [self, username, password](bool ok, const PlayFabManager::ErrorOpt& error) {
        if (!ok) return Fail(error ? error->ToString() : "");
        engine::Log("Successful login : " + username);
        PlayFabManager::GetOrCreateProfileForLogin(
            username, [self, username, password](bool got, const PlayFabManager::ErrorOpt& e, std::shared_ptr<Profile> p) {
                if (!got || !p) return Fail(e ? e->ToString() : "");
                SaveManager* sm = SM::sm();
                if (!sm || !self) return;
                sm->profile = p->CreateInstance();
                sm->loginInfo->QuarnelLogin(username, password);
                // Reached only after both the account call and the profile call succeed, so a
                // rejected password is not stored.
                StoreCredentials(username, password);
                self->LoadLobby();
            });
    };
    if (registering)
        PlayFabManager::RegisterWithQuarnel(username, password, loggedIn);
    else
        PlayFabManager::LoginWithQuarnel(username, password, loggedIn);
}

// ---- social network ----

std::string LoginManager::SocialDisplayName(const std::string& socialName) {
    // Copies whole sequences until 15 characters are taken: "José Ángel" becomes "JoséÁngel", 9
    // characters in 11 bytes. Skipped blanks do not use up the limit. Just the plain space is
    // dropped; tabs and other white space stay.
    std::string out;
    std::size_t points = 0;
    for (std::size_t i = 0; i < socialName.size() && points < 15;) {
        std::size_t len = Utf8Length(static_cast<unsigned char>(socialName[i]));
        if (socialName[i] != ' ') {
            out += socialName.substr(i, len);
            ++points;
        }
        // Advances past the whole sequence for blanks too; a cut-off last sequence moves the index
        // beyond the size and ends the loop, and substr copies just the bytes that exist.
        i += len;
    }
    return out;
}

// A chain of callbacks: initialise, log in, read the user's name, log in to the backend with the
// Facebook id, then get or create the profile. Each step starts after the one before succeeds, and
// a reported failure ends the chain through Fail.
void LoginManager::LoginAsFacebook() {
    DialogSystem::ShowLoading("Logging in as Facebook");
    // Any earlier Facebook session is dropped first, so the login below starts afresh.
    FacebookManagerNew::Logout();
    engine::Ref<LoginManager> self(this);
    FacebookManagerNew::Init([self](bool initialised) {
        if (!initialised) return Fail("Facebook is not initialized");
        FacebookManagerNew::Login([self](bool in) {
            if (!in) return Fail("Facebook login error");
            FacebookManagerNew::GetUserProfile([self](bool ok, const std::optional<std::string>& name,
                                                      const std::optional<std::string>&) {
                if (!ok || !name) return Fail("No data received from Facebook");
                // The shortened name is what the backend profile is looked up or created under;
                // the account itself is identified by the Facebook id.
                std::string display = SocialDisplayName(*name);
                PlayFabManager::LoginWithFB(FacebookManagerNew::GetFacebookUniqueID(),
                                            [self, display](bool loggedIn, const PlayFabManager::ErrorOpt& error) {
                    if (!loggedIn) return Fail(error ? error->ToString() : "");
                    PlayFabManager::GetOrCreateProfileForLogin(
                        display, [self](bool got, const PlayFabManager::ErrorOpt& e, std::shared_ptr<Profile> p) {
                            if (!got || !p) return Fail(e ? e->ToString() : "");
                            SaveManager* sm = SM::sm();
                            if (!sm || !self) return;
                            sm->profile = p->CreateInstance();
                            sm->loginInfo->FacebookLogin();
                            self->LoadLobby();
                        });
                });
            });
        });
    });
}

// ---- end of login ----

void LoginManager::LoadLobby() {
    // Works in passes, each doing at most one forced sync and then calling LoadLobby again. A
    // returning player with a new push token and an old profile takes three: sync the token,
    // migrate and sync, then open the main menu. With neither task pending, the first pass opens
    // the menu.
    SaveManager* sm = SM::sm();
    if (!sm) return;
    FirebaseManager* push = FirebaseManager::Instance();
    const bool tokenPass = push && push->IsNecessarySyncToken();
    engine::Ref<LoginManager> self(this);
    // Guests skip the token pass, but not the migration below.
    if (tokenPass && sm->loginInfo->loginMethod != Method::Guest) {
        sm->SyncWithWebServer([self](bool ok) {
            if (!self) return;
            if (!ok) return self->SyncFailed();
            // The next pass asks IsNecessarySyncToken again, so the finished sync is reported
            // before LoadLobby is re-entered; otherwise the token pass could repeat.
            if (FirebaseManager* p = FirebaseManager::Instance()) p->OnTokenSynced();
            self->LoadLobby();
        }, true);
        return;
    }
    DialogSystem::HideLoading();
    if (!restoreOldProfile) {
        sm->anyChange = false;
        // Set only once no migration is pending, that is, after its sync has succeeded or when
        // none was needed. From then on Start computes restoreOldProfile as false.
        engine::PlayerPrefs::SetInt("RestoreOldProfile", 1);
        if (SplashScene* splash = SplashScene::Instance()) splash->LoadMainMenu();
        return;
    }
    engine::Log("RESTORING");
    RestoreOldProfile();
    // Cleared before the sync starts, so the pass that follows it goes to the menu and does not
    // migrate a second time.
    restoreOldProfile = false;
    sm->SyncWithWebServer([self](bool ok) {
        if (!self) return;
        if (!ok) return self->SyncFailed();
        self->LoadLobby();
    }, true);
}

// Both forced syncs end here on failure, and OK quits the application. As the RestoreOldProfile
// preference is not yet written at that point, a migration whose sync failed is tried again at the
// next start.
void LoginManager::SyncFailed() {
    DialogSystem::HideLoading();
    DialogSystem::ShowDialog(true, "Error", kSyncFailed, "OK", [] { engine::Application::Quit(); });
}

// ---- migration ----

void LoginManager::RestoreOldProfile() {
    SaveManager* sm = SM::sm();
    // Without a loaded profile nothing is copied, and synchronisation is left as it was.
    if (!sm || !sm->profile) return;
    using engine::PlayerPrefs;
    // The forced write that follows is the migration's only one: no half-copied profile reaches a file or
    // the backend.
    SaveManager::SetSyncActive(false);
    // These values are copied without asking whether the key exists, so a missing preference
    // overwrites the profile's value with the default given here.
    Profile& p = *sm->profile;
    p.SetCountry(PlayerPrefs::GetInt("UlkeInt", 0));
    p.SetWin_Stat(PlayerPrefs::GetInt("Win_Stat", 0));
    p.SetLose_Stat(PlayerPrefs::GetInt("Lose_Stat", 0));
    p.SetDraw_Stat(PlayerPrefs::GetInt("Draw_Stat", 0));
    p.SetTotalCoin(PlayerPrefs::GetInt("TotalCoin", 0));
    p.SetTotalGold(PlayerPrefs::GetInt("TotalGold", 0));
    p.SetPlayerLVL(PlayerPrefs::GetInt("PlayerLVL", 0));
    // Experience is read as a float, unlike the whole-number preferences around it.
    p.SetPlayerXP(PlayerPrefs::GetFloat("PlayerXP", 0));
    p.SetKills_Stat(PlayerPrefs::GetInt("Kills_Stat", 0));
    p.SetDeaths_Stat(PlayerPrefs::GetInt("Deaths_Stat", 0));
    p.SetDoubleKillStat(PlayerPrefs::GetInt("DoubleKillStat", 0));
    p.SetTripleKill_Stat(PlayerPrefs::GetInt("TripleKill_Stat", 0));
    p.SetQuadroKill_Stat(PlayerPrefs::GetInt("QuadroKill_Stat", 0));
    p.SetPentaKill_Stat(PlayerPrefs::GetInt("PentaKill_Stat", 0));
    p.SetHeadShots_Stat(PlayerPrefs::GetInt("HeadShots_Stat", 0));
    p.SetEquiped_SMG(PlayerPrefs::GetInt("Equiped_SMG", 0));
    // The default is -1 for the rifle, shotgun, sniper and machine gun slots, and 0 for the SMG
    // and the pistol.
    p.SetEquiped_Rifle(PlayerPrefs::GetInt("Equiped_Rifle", -1));
    p.SetEquiped_Shotgun(PlayerPrefs::GetInt("Equiped_Shotgun", -1));
    p.SetEquiped_Sniper(PlayerPrefs::GetInt("Equiped_Sniper", -1));
    p.SetEquiped_MachineGun(PlayerPrefs::GetInt("Equiped_MachineGun", -1));
    // The pistol's old key does not follow the Equiped_ pattern of the other slots.
    p.SetEquiped_Pistol(PlayerPrefs::GetInt("EquipSecondary", 0));
    p.SetSMG_AnaSilahSonsuz(PlayerPrefs::GetInt("SMG_AnaSilahSonsuz", 0));
    p.SetRifle_AnaSilahSonsuz(PlayerPrefs::GetInt("Rifle_AnaSilahSonsuz", 0));
    p.SetShotgun_AnaSilahSonsuz(PlayerPrefs::GetInt("Shotgun_AnaSilahSonsuz", 0));
    p.SetSniper_AnaSilahSonsuz(PlayerPrefs::GetInt("Sniper_AnaSilahSonsuz", 0));
    p.SetMachineGun_AnaSilahSonsuz(PlayerPrefs::GetInt("MachineGun_AnaSilahSonsuz", 0));
    // Ties a weapon class name to the profile's three lists for it. The members are references, so
    // the loop below writes straight into the profile, and an entry must not outlive it.
    struct Class {
        const char* name;
        std::optional<PairList>& rent;
        std::optional<PairList>& owned;
        std::optional<PairList>& level;
    };
    // The names are parts of the old preference keys, so changing one makes its stored values
    // unreachable.
    Class classes[] = {
        {"SMG", p.SMG_Kiralandi(), p.SMG_Alindi(), p.SilahSeviye_SMG()},
        {"Rifle", p.Rifle_Kiralandi(), p.Rifle_Alindi(), p.SilahSeviye_Rifle()},
        {"Shotgun", p.Shotgun_Kiralandi(), p.Shotgun_Alindi(), p.SilahSeviye_Shotgun()},
        {"Sniper", p.Sniper_Kiralandi(), p.Sniper_Alindi(), p.SilahSeviye_Sniper()},
        {"MachineGun", p.MachineGun_Kiralandi(), p.MachineGun_Alindi(), p.SilahSeviye_MachineGun()},
        {"Pistol", p.Pistol_Kiralandi(), p.Pistol_Alindi(), p.SilahSeviye_Pistol()},
    };
    // Goes through ids 0 to 15 for each of the six classes, which makes 96 weapons with three
    // possible keys each.
    for (int id = 0; id <= 15; ++id) {
        const std::string n = std::to_string(id);
        for (Class& c : classes) {
            const std::string cls = c.name;
            // For SMG id 3 the keys are "SMG_Kiralandi3", "SMG_Alindi3" and "SilahSeviye_SMG3";
            // the last has the class name in the middle. A missing key leaves the profile's list
            // untouched, so no entry is made up for a weapon the old data does not mention.
            if (PlayerPrefs::HasKey(cls + "_Kiralandi" + n))
                Profile::SetSilahKiralandi(c.rent, id, PlayerPrefs::GetInt(cls + "_Kiralandi" + n, 0));
            if (PlayerPrefs::HasKey(cls + "_Alindi" + n))
                Profile::SetSilahAlindimi(c.owned, id, PlayerPrefs::GetInt(cls + "_Alindi" + n, 0));
            if (PlayerPrefs::HasKey("SilahSeviye_" + cls + n))
                Profile::SetSilahSeviye(c.level, id, PlayerPrefs::GetInt("SilahSeviye_" + cls + n, 0));
        }
    }
    // Switched back on before returning, because LoadLobby starts its sync right after this call.
    SaveManager::SetSyncActive(true);
    // The copied values are not left marked as a pending change; the caller's forced sync carries
    // them to the backend.
    sm->anyChange = false;
}
