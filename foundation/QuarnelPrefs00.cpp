/*
 * Forwards typed reads and writes to the engine's preference store and holds a password and salt
 * that are loaded from FoundationSettings on first use. State() owns that pair; the accessors,
 * GetIV, Initialize and the PasswordTest warning go through it. Integers and texts map directly to
 * store entries, while floats are written as text by SetFloat and parsed again by GetFloat.
 * TestPrefs bypasses the wrapper and fills the store directly.
 */
#include "foundation/QuarnelPrefs00.h"

#include <charconv>
#include <cstdlib>

#include "foundation/Extension.h"
#include "foundation/FoundationSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

namespace {
// One instance per process, living in State(); hasSetPassword is kept beside the texts so that
// PasswordTest does not have to work it out on each call.
struct PrefsState {
    bool loaded = false;
    std::string password;
    std::string salt;
    bool hasSetPassword = false;
};

PrefsState& State() {
    static PrefsState s;
    if (!s.loaded) {
        // Set before the settings are fetched, so a call that came back here during the fetch
        // would return at once instead of recursing.
        s.loaded = true;
        auto v = FoundationSettings::Get();
        s.password = v.prefsPassword;
        s.salt = v.prefsSalt;
        // Both texts are needed: a password with an empty salt still counts as not set, and
        // PasswordTest goes on warning.
        s.hasSetPassword = !s.password.empty() && !s.salt.empty();
    }
    return s;
}
}  // namespace

using engine::PlayerPrefs;

// The reference points into the shared state, so a later Initialize changes the text seen through
// it. Copy the string to keep the old value.
const std::string& QuarnelPrefs00::strPassword() { return State().password; }
const std::string& QuarnelPrefs00::strSalt() { return State().salt; }
bool QuarnelPrefs00::hasSetPassword() { return State().hasSetPassword; }

void QuarnelPrefs00::PasswordTest() {
    // Warns and nothing more; the calling operation goes ahead either way.
    if (!State().hasSetPassword) engine::LogWarning("Set Your Own Password & Salt!!!");
}

void QuarnelPrefs00::Initialize(const std::string& newPassword, const std::string& newSalt) {
    // State() loads the asset's values first and these assignments then replace them. Writing to
    // the state without that step would let the first later use overwrite the new values with
    // those of the asset.
    auto& s = State();
    s.password = newPassword;
    s.salt = newSalt;
    // An explicit call counts as set whatever the two texts hold, so PasswordTest stays quiet from
    // here on.
    s.hasSetPassword = true;
}

std::vector<unsigned char> QuarnelPrefs00::GetIV() {
    const auto& salt = State().salt;
    // One byte per character of the salt, so the length of the result is the length of the salt.
    return std::vector<unsigned char>(salt.begin(), salt.end());
}

void QuarnelPrefs00::DeleteAll() { PlayerPrefs::DeleteAll(); }
void QuarnelPrefs00::DeleteKey(const std::string& key) { PlayerPrefs::DeleteKey(key); }

float QuarnelPrefs00::GetFloat(const std::string& key) { return GetFloat(key, 0.0f, false); }
float QuarnelPrefs00::GetFloat(const std::string& key, float defaultValue, bool) {
    // A float written by SetFloat is a text entry; a float entry of the store is read as well.
    static const std::string kMissing = "\x01";
    // The marker text lets "no text entry" be told from a stored empty text, which a default of ""
    // could not do.
    std::string text = PlayerPrefs::GetString(key, kMissing);
    if (text != kMissing) {
        try {
            return Extension::ToFloat(text);
        } catch (const std::exception&) {
            // Text that does not parse gives the default at once; the float entry below is not
            // consulted in that case.
            return defaultValue;
        }
    }
    // Reached when there is no text entry. It serves floats written straight to the store, such as
    // the PlayerXP entry that TestPrefs makes.
    return PlayerPrefs::GetFloat(key, defaultValue);
}

// Integers keep the store's own integer entries in both directions, so unlike floats they need no
// parsing.
int QuarnelPrefs00::GetInt(const std::string& key) { return PlayerPrefs::GetInt(key, 0); }
int QuarnelPrefs00::GetInt(const std::string& key, int defaultValue, bool) { return PlayerPrefs::GetInt(key, defaultValue); }
std::string QuarnelPrefs00::GetString(const std::string& key) { return PlayerPrefs::GetString(key, ""); }
std::string QuarnelPrefs00::GetString(const std::string& key, const std::string& defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}
std::string QuarnelPrefs00::GetRowString(const std::string& key, const std::string& defaultValue) {
    PasswordTest();
    return GetString(key, defaultValue);
}
bool QuarnelPrefs00::HasKey(const std::string& key) {
    PasswordTest();
    return PlayerPrefs::HasKey(key);
}
void QuarnelPrefs00::Save() {
    PasswordTest();
    PlayerPrefs::Save();
}
void QuarnelPrefs00::SetString(const std::string& key, const std::string& value) {
    PasswordTest();
    PlayerPrefs::SetString(key, value);
}
void QuarnelPrefs00::SetFloat(const std::string& key, float value) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // and uses a point in every locale: 1.5f becomes "1.5". Such text is far shorter than 64
    // characters, which is why ec is not examined.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    SetString(key, std::string(buf, end));
}
void QuarnelPrefs00::SetInt(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }

void TestPrefs::SetPrefs() {
    // The wipe comes first so that no key of an earlier state survives among the test values. It
    // removes everything in the store, not just the keys written below.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    auto I = [](const char* k, int v) { PlayerPrefs::SetInt(k, v); };
    // Makes a real float entry, not the text that QuarnelPrefs00::SetFloat would store, so
    // QuarnelPrefs00::GetFloat finds it through its second lookup.
    auto F = [](const char* k, float v) { PlayerPrefs::SetFloat(k, v); };
    auto S = [](const char* k, const char* v) { PlayerPrefs::SetString(k, v); };

    // Old preference-based player record.
    S("PlayerName", "TestPlayer");
    I("TotalCoin", 671);
    F("PlayerXP", 84);
    I("Kills_Stat", 37);
    I("Deaths_Stat", 21);
    I("HeadShots_Stat", 9);
    I("DoubleKillStat", 4);
    I("Lose_Stat", 6);
    I("Equiped_SMG", 4);
    I("Equiped_Rifle", -1);
    I("Equiped_Shotgun", -1);
    I("Equiped_Sniper", -1);
    I("Equiped_MachineGun", -1);
    I("SMG_AnaSilahSonsuz", 4);
    // The id is part of the key, so each weapon has its own entry. Ids 0 to 5 include 4, the SMG
    // equipped above.
    for (const char* k : {"SMG_Alindi0", "SMG_Alindi1", "SMG_Alindi2", "SMG_Alindi3", "SMG_Alindi4", "SMG_Alindi5",
                          "Pistol_Alindi0", "Pistol_Alindi1"})
        I(k, 1);
    I("SilahSeviye_SMG0", 2);
    I("UlkeInt", 105);
    I("EquipSecondary", 0);

    // Opponents and match set-up.
    S("rakipName0", "Rakip0");
    S("rakipName1", "Rakip1");
    S("rakipName2", "Rakip2");
    S("rakipName3", "Rakip3");
    S("rakip0", "Rakip0");
    for (const char* k : {"rakipUlke0", "rakipUlke1", "rakipUlke2", "rakipUlke3"}) I(k, 105);
    for (const char* k : {"enemyType0", "enemyType1", "enemyType2", "enemyType3", "enemyType4", "enemyType5",
                          "enemyType6", "enemyType7"})
        I(k, 0);
    I("QuickPlayMode", 1);
    for (const char* k : {"SingleMode", "RandomMode", "Ranked", "VS", "NationMatch", "PrivateRoom", "ghostMode",
                          "FromSingle", "FromNext", "Checkpoint"})
        I(k, 0);

    // Quests.
    I("QuestType0", 0);
    I("QuestType1", 3);
    I("QuestType2", 4);
    I("QuestGoal0", 10);
    I("QuestGoal1", 3);
    I("QuestGoal2", 5);
    F("QuestGoal0odul", 100);
    F("QuestGoal1odul", 150);
    F("QuestGoal2odul", 200);
    for (const char* k : {"Qactive0", "Qactive1", "Qactive2"}) I(k, 1);
    for (const char* k : {"damage_Count", "headshot_Count", "win_Count"}) I(k, 0);

    // Skills.
    for (const char* k : {"criticalBulletSkill", "criticalStrikeChanceSkill", "speedMoveSkill", "chargeShotSkill",
                          "armorHitSkill", "armorRegenenerationSkill", "headHunterSkill", "extraHeathKitSkill",
                          "zoomSkill", "vampireHitSkill", "healthRegenerationSkill", "IncreaseChance0",
                          "IncreaseChance1", "IncreaseChance2"})
        I(k, 0);

    // Ranks and rewards.
    I("RankPrize", 0);
    I("RankStar", 0);
    I("RankLevel", 1);
    I("RankType", 0);
    I("ToplananEXP", 0);
    I("GetCommon", 0);
    S("PlayDateOld", "2020-07-06");
    I("PlayedDays", 1);
    I("GecisSayisi", 0);

    // Touch-control layout.
    for (const char* k : {"HealthX", "HealthY", "HealthZ", "ReloadX", "ReloadY", "ReloadZ", "FireX", "FireY", "FireZ",
                          "AimX", "AimY", "AimZ", "jumpX", "jumpY", "jumpZ"})
        F(k, 0);

    // Ammunition resets.
    for (const char* k : {"SMG_Ammo_Reset", "Rifle_Ammo_Reset", "Shotgun_Ammo_Reset", "Sniper_Ammo_Reset",
                          "MachineGun_Ammo_Reset"})
        I(k, 0);

    // Flags and screen.
    I("Tutor", 1);
    I("weaponTutor", 1);
    I("Privacy", 1);
    I("ServisSordu", 1);
    I("Kayitli", 0);
    I("GunBildirim", 0);
    I("NativeResolutionX", 1280);
    I("NativeResolutionY", 720);

    // Writes out everything set since the save that followed the wipe.
    PlayerPrefs::Save();
}
