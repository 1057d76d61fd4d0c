/*
 * Holds a player's profile and converts it to and from two forms: a dictionary of text values and
 * a JSON file. Both conversions and the defaults are driven by one key table whose rows lead to a
 * key's member and setter, so adding a key means adding a row and a place in both order lists.
 * Setters store a value and report changes to SaveManager. Loading a dictionary suspends syncing,
 * applies what it can read and gives defaults to the rest, while reading the file writes members
 * directly and fails as a whole on a wrong type.
 */
#include "foundation/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>

#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"

// Both JSON types need their own overload, since the library finds these functions by argument
// type: json serves the dictionary form, ordered_json the file.
void to_json(nlohmann::json& j, const ProfilePair& p) { j = nlohmann::json{{"Key", p.Key}, {"Value", p.Value}}; }
void to_json(nlohmann::ordered_json& j, const ProfilePair& p) {
    j = nlohmann::ordered_json{{"Key", p.Key}, {"Value", p.Value}};
}
namespace {
template <class J>
void PairFromJson(const J& j, ProfilePair& p) {
    // A missing member is tolerated and keeps ProfilePair's default, while an entry that is no
    // object, or a member that holds text, throws and so fails the list being read.
    if (!j.is_object()) throw std::runtime_error("a weapon pair is not an object");
    p = ProfilePair{};
    if (auto it = j.find("Key"); it != j.end()) p.Key = it->template get<int>();
    if (auto it = j.find("Value"); it != j.end()) p.Value = it->template get<int>();
}
}  // namespace
void from_json(const nlohmann::json& j, ProfilePair& p) { PairFromJson(j, p); }
void from_json(const nlohmann::ordered_json& j, ProfilePair& p) { PairFromJson(j, p); }

// Chooses the branch in the switches over keys. Stat differs from Int in that SetData and
// SetDefaults write its field directly, without the setter and so without a Mark, and its default
// is 0.
enum class KeyKind { Int, Stat, Float, Text, Pairs, Names };

// A row fills only the member pointers that belong to its kind; the others stay null, so kind has
// to be checked before one is followed. The PlayerXP row fills none, and its branches name
// _PlayerXP or SetPlayerXP directly.
struct Profile::KeyInfo {
    const char* key;
    const char* field;  // member name in the local file
    KeyKind kind;
    int intDefault = 0;
    int Profile::*intField = nullptr;
    void (Profile::*setInt)(int) = nullptr;
    std::optional<std::string> Profile::*textField = nullptr;
    void (Profile::*setText)(std::optional<std::string>) = nullptr;
    std::optional<PairList> Profile::*pairField = nullptr;
    void (Profile::*setPairs)(std::optional<PairList>) = nullptr;
    std::optional<NameList> Profile::*nameField = nullptr;
    void (Profile::*setNames)(std::optional<NameList>) = nullptr;
};

namespace {

std::string FloatText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, end);
    // to_chars writes a lower-case exponent: 1e20f gives "1e+20" and leaves here as "1E+20".
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// The double whose shortest text is the float's shortest text, so the JSON writer prints it that way.
double FileNumber(float v) {
    // Infinity and NaN pass through unchanged; the JSON writer prints them as null, which
    // FromFileText reads back as 0.
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[64];
    // Widening 0.1f directly would put 0.10000000149011612 in the file; going through the text
    // "0.1" gives the double that prints as 0.1, and reading that as a float restores 0.1f.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

int ReadFileInt(const nlohmann::ordered_json& j, const char* member) {
    if (j.is_number_integer()) {
        // Reading through long long lets 2147483648 be turned down instead of wrapping to a
        // negative int.
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("value out of range for ") + member);
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // A whole number in floating form, such as 3.0, is accepted as 3, while 3.5 falls through
        // to the throw. The range test precedes the cast because converting a double outside int's
        // range is undefined.
        if (d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) return static_cast<int>(d);
    }
    throw std::runtime_error(std::string("not an integer for ") + member);
}

template <class T, class J>
std::optional<std::vector<T>> ReadList(const J& j) {
    // Null means no list and differs from an empty one, which comes back as an empty vector. An
    // element of the wrong type throws, so a list is read whole or not at all.
    if (j.is_null()) return std::nullopt;
    if (!j.is_array()) throw std::runtime_error("not a list");
    std::vector<T> out;
    for (const auto& e : j) out.push_back(e.template get<T>());
    return out;
}

}  // namespace

// Row order matters to SetDefaults, which gets its keys in this order: Equiped_SMG has to come
// before SMG_Alindi, and Equiped_Pistol before Pistol_Alindi, because the default of each of those
// lists is built from the equipped value. Keys must be unique, as FindKey returns the first match.
const std::vector<Profile::KeyInfo>& Profile::KeyTable() {
    using P = Profile;
    auto I = [](const char* k, const char* f, int def, int P::*field, void (P::*set)(int)) {
        KeyInfo i{k, f, KeyKind::Int};
        i.intDefault = def;
        i.intField = field;
        i.setInt = set;
        return i;
    };
    auto S = [](const char* k, const char* f, int P::*field, void (P::*set)(int)) {
        KeyInfo i{k, f, KeyKind::Stat};
        i.intField = field;
        i.setInt = set;
        return i;
    };
    auto L = [](const char* k, const char* f, std::optional<PairList> P::*field, void (P::*set)(std::optional<PairList>)) {
        KeyInfo i{k, f, KeyKind::Pairs};
        i.pairField = field;
        i.setPairs = set;
        return i;
    };
    auto N = [](const char* k, const char* f, std::optional<NameList> P::*field, void (P::*set)(std::optional<NameList>)) {
        KeyInfo i{k, f, KeyKind::Names};
        i.nameField = field;
        i.setNames = set;
        return i;
    };
    auto T = [](const char* k, const char* f, std::optional<std::string> P::*field,
                void (P::*set)(std::optional<std::string>)) {
        KeyInfo i{k, f, KeyKind::Text};
        i.textField = field;
        i.setText = set;
        return i;
    };
    // Key table order.
    static const std::vector<KeyInfo> table = {
        T("username", "_username", &P::_username, &P::Setusername),
        I("country", "_country", -1, &P::_country, &P::SetCountry),
        I("Win_Stat", "_Win_Stat", 0, &P::_Win_Stat, &P::SetWin_Stat),
        I("Lose_Stat", "_Lose_Stat", 0, &P::_Lose_Stat, &P::SetLose_Stat),
        I("Draw_Stat", "_Draw_Stat", 0, &P::_Draw_Stat, &P::SetDraw_Stat),
        I("TotalCoin", "_TotalCoin", 0, &P::_TotalCoin, &P::SetTotalCoin),
        I("TotalGold", "_TotalGold", 0, &P::_TotalGold, &P::SetTotalGold),
        I("PlayerLVL", "_PlayerLVL", 1, &P::_PlayerLVL, &P::SetPlayerLVL),
        KeyInfo{"PlayerXP", "_PlayerXP", KeyKind::Float},
        S("Kills_Stat", "_Kills_Stat", &P::_Kills_Stat, &P::SetKills_Stat),
        S("Deaths_Stat", "_Deaths_Stat", &P::_Deaths_Stat, &P::SetDeaths_Stat),
        S("DoubleKillStat", "_DoubleKillStat", &P::_DoubleKillStat, &P::SetDoubleKillStat),
        S("TripleKill_Stat", "_TripleKill_Stat", &P::_TripleKill_Stat, &P::SetTripleKill_Stat),
        S("QuadroKill_Stat", "_QuadroKill_Stat", &P::_QuadroKill_Stat, &P::SetQuadroKill_Stat),
        S("PentaKill_Stat", "_PentaKill_Stat", &P::_PentaKill_Stat, &P::SetPentaKill_Stat),
        S("HeadShots_Stat", "_HeadShots_Stat", &P::_HeadShots_Stat, &P::SetHeadShots_Stat),
        I("Equiped_SMG", "_Equiped_SMG", 0, &P::_Equiped_SMG, &P::SetEquiped_SMG),
        I("Equiped_Rifle", "_Equiped_Rifle", -1, &P::_Equiped_Rifle, &P::SetEquiped_Rifle),
        I("Equiped_Shotgun", "_Equiped_Shotgun", -1, &P::_Equiped_Shotgun, &P::SetEquiped_Shotgun),
        I("Equiped_Sniper", "_Equiped_Sniper", -1, &P::_Equiped_Sniper, &P::SetEquiped_Sniper),
        I("Equiped_MachineGun", "_Equiped_MachineGun", -1, &P::_Equiped_MachineGun, &P::SetEquiped_MachineGun),
        I("Equiped_Pistol", "_Equiped_Pistol", 0, &P::_Equiped_Pistol, &P::SetEquiped_Pistol),
        L("SMG_Kiralandi", "_SMG_Kiralandi", &P::_SMG_Kiralandi, &P::SetSMG_Kiralandi),
        I("SMG_AnaSilahSonsuz", "_SMG_AnaSilahSonsuz", 0, &P::_SMG_AnaSilahSonsuz, &P::SetSMG_AnaSilahSonsuz),
        L("Rifle_Kiralandi", "_Rifle_Kiralandi", &P::_Rifle_Kiralandi, &P::SetRifle_Kiralandi),
        I("Rifle_AnaSilahSonsuz", "_Rifle_AnaSilahSonsuz", -1, &P::_Rifle_AnaSilahSonsuz, &P::SetRifle_AnaSilahSonsuz),
        L("Shotgun_Kiralandi", "_Shotgun_Kiralandi", &P::_Shotgun_Kiralandi, &P::SetShotgun_Kiralandi),
        I("Shotgun_AnaSilahSonsuz", "_Shotgun_AnaSilahSonsuz", -1, &P::_Shotgun_AnaSilahSonsuz,
          &P::SetShotgun_AnaSilahSonsuz),
        L("Sniper_Kiralandi", "_Sniper_Kiralandi", &P::_Sniper_Kiralandi, &P::SetSniper_Kiralandi),
        I("Sniper_AnaSilahSonsuz", "_Sniper_AnaSilahSonsuz", -1, &P::_Sniper_AnaSilahSonsuz,
          &P::SetSniper_AnaSilahSonsuz),
        L("MachineGun_Kiralandi", "_MachineGun_Kiralandi", &P::_MachineGun_Kiralandi, &P::SetMachineGun_Kiralandi),
        I("MachineGun_AnaSilahSonsuz", "_MachineGun_AnaSilahSonsuz", -1, &P::_MachineGun_AnaSilahSonsuz,
          &P::SetMachineGun_AnaSilahSonsuz),
        L("Pistol_Kiralandi", "_Pistol_Kiralandi", &P::_Pistol_Kiralandi, &P::SetPistol_Kiralandi),
        L("SilahSeviye_SMG", "_SilahSeviye_SMG", &P::_SilahSeviye_SMG, &P::SetSilahSeviye_SMG),
        L("SilahSeviye_Rifle", "_SilahSeviye_Rifle", &P::_SilahSeviye_Rifle, &P::SetSilahSeviye_Rifle),
        L("SilahSeviye_Shotgun", "_SilahSeviye_Shotgun", &P::_SilahSeviye_Shotgun, &P::SetSilahSeviye_Shotgun),
        L("SilahSeviye_Sniper", "_SilahSeviye_Sniper", &P::_SilahSeviye_Sniper, &P::SetSilahSeviye_Sniper),
        L("SilahSeviye_MachineGun", "_SilahSeviye_MachineGun", &P::_SilahSeviye_MachineGun,
          &P::SetSilahSeviye_MachineGun),
        L("SilahSeviye_Pistol", "_SilahSeviye_Pistol", &P::_SilahSeviye_Pistol, &P::SetSilahSeviye_Pistol),
        L("SMG_Alindi", "_SMG_Alindi", &P::_SMG_Alindi, &P::SetSMG_Alindi),
        L("Rifle_Alindi", "_Rifle_Alindi", &P::_Rifle_Alindi, &P::SetRifle_Alindi),
        L("Shotgun_Alindi", "_Shotgun_Alindi", &P::_Shotgun_Alindi, &P::SetShotgun_Alindi),
        L("Sniper_Alindi", "_Sniper_Alindi", &P::_Sniper_Alindi, &P::SetSniper_Alindi),
        L("MachineGun_Alindi", "_MachineGun_Alindi", &P::_MachineGun_Alindi, &P::SetMachineGun_Alindi),
        L("Pistol_Alindi", "_Pistol_Alindi", &P::_Pistol_Alindi, &P::SetPistol_Alindi),
        N("friendList", "_friendList", &P::_friendList, &P::SetfriendList),
        N("friendRequestsList", "_friendRequestsList", &P::_friendRequestsList, &P::SetfriendRequestsList),
        T("firebaseToken", "_firebaseToken", &P::_firebaseToken, &P::SetfirebaseToken),
    };
    return table;
}

const Profile::KeyInfo* Profile::FindKey(std::string_view key) {
    for (const auto& k : KeyTable())
        if (key == k.key) return &k;
    return nullptr;
}

namespace {
// Insertion order of the dictionary form.
const std::vector<std::string_view>& DictionaryOrder() {
    // Data dereferences FindKey's result unchecked, so each name here must have a table row. A
    // table key left out here would be missing from Data, and SetData would then give it its
    // default.
    static const std::vector<std::string_view> order = {
        "username", "country", "TotalCoin", "Win_Stat", "Lose_Stat", "Draw_Stat", "TotalGold", "PlayerLVL",
        "PlayerXP", "Kills_Stat", "Deaths_Stat", "DoubleKillStat", "TripleKill_Stat", "QuadroKill_Stat",
        "PentaKill_Stat", "HeadShots_Stat", "Equiped_SMG", "Equiped_Rifle", "Equiped_Shotgun", "Equiped_Sniper",
        "Equiped_MachineGun", "Equiped_Pistol", "SMG_AnaSilahSonsuz", "Rifle_AnaSilahSonsuz",
        "Shotgun_AnaSilahSonsuz", "Sniper_AnaSilahSonsuz", "MachineGun_AnaSilahSonsuz", "SMG_Kiralandi",
        "Rifle_Kiralandi", "Shotgun_Kiralandi", "Sniper_Kiralandi", "MachineGun_Kiralandi", "Pistol_Kiralandi",
        "SilahSeviye_SMG", "SilahSeviye_Rifle", "SilahSeviye_Shotgun", "SilahSeviye_Sniper",
        "SilahSeviye_MachineGun", "SilahSeviye_Pistol", "SMG_Alindi", "Rifle_Alindi", "Shotgun_Alindi",
        "Sniper_Alindi", "MachineGun_Alindi", "Pistol_Alindi", "friendList", "friendRequestsList",
        "firebaseToken"};
    return order;
}
// Member order of the local file (declaration order).
const std::vector<std::string_view>& FileOrder() {
    // ToFileJson likewise needs a table row for each name. The order affects only the written
    // text, since FromFileText looks members up by name.
    static const std::vector<std::string_view> order = {
        "username", "country", "Win_Stat", "Lose_Stat", "Draw_Stat", "TotalCoin", "TotalGold", "PlayerLVL",
        "PlayerXP", "Kills_Stat", "Deaths_Stat", "DoubleKillStat", "TripleKill_Stat", "QuadroKill_Stat",
        "PentaKill_Stat", "HeadShots_Stat", "Equiped_SMG", "SMG_AnaSilahSonsuz", "Equiped_Rifle",
        "Rifle_AnaSilahSonsuz", "Equiped_Shotgun", "Shotgun_AnaSilahSonsuz", "Equiped_Sniper",
        "Sniper_AnaSilahSonsuz", "Equiped_MachineGun", "MachineGun_AnaSilahSonsuz", "Equiped_Pistol",
        "SMG_Kiralandi", "Rifle_Kiralandi", "Shotgun_Kiralandi", "Sniper_Kiralandi", "MachineGun_Kiralandi",
        "Pistol_Kiralandi", "SilahSeviye_SMG", "SilahSeviye_Rifle", "SilahSeviye_Shotgun", "SilahSeviye_Sniper",
        "SilahSeviye_MachineGun", "SilahSeviye_Pistol", "SMG_Alindi", "Rifle_Alindi", "Shotgun_Alindi",
        "Sniper_Alindi", "MachineGun_Alindi", "Pistol_Alindi", "friendList", "friendRequestsList",
        "firebaseToken"};
    return order;
}

// Clears the save manager's syncActive while it lives and sets it true on every way out.
struct SyncSuspension {
    SyncSuspension() { SaveManager::SetSyncActive(false); }
    // Sets true rather than restoring the earlier value, so an inner suspension ends the outer one
    // too. SetDefaults has its own suspension, so SetData and the username constructor call it as
    // their last step, with no setter after it.
    ~SyncSuspension() { SaveManager::SetSyncActive(true); }
    SyncSuspension(const SyncSuspension&) = delete;
    SyncSuspension& operator=(const SyncSuspension&) = delete;
};

// UTF-16 length, as the user name's length rule counts it.
std::size_t Utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the UTF-8 sequence; a four-byte one counts 2, as it
        // takes a surrogate pair in UTF-16. A name made of "a", "é" and one four-byte emoji is 7
        // bytes long and counts 1 + 1 + 2 = 4.
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        n += len == 4 ? 2 : 1;
        i += static_cast<std::size_t>(len);
    }
    return n;
}

}  // namespace

const std::vector<std::string>& Profile::ProfileDateKeys::All() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& info : KeyTable()) k.emplace_back(info.key);
        return k;
    }();
    return keys;
}

void Profile::Mark() { SaveManager::MarkChange(); }

Profile::Profile() = default;

Profile::Profile(const std::string& username) {
    getFriendRequestsList = true;
    // Has to come before the first setter, because Setusername already marks a change.
    SyncSuspension suspend;
    Setusername(username);
    auto keys = GetDataKeys();
    // Without this, SetDefaults would replace the name just set with an empty text.
    keys.erase(std::remove(keys.begin(), keys.end(), "username"), keys.end());
    SetDefaults(keys);
}

Profile::Profile(const Dictionary& data) {
    getFriendRequestsList = true;
    SetData(data);
}

// ---- setters ----

void Profile::Setusername(std::optional<std::string> v) {
    auto old = std::exchange(_username, std::move(v));
    if (old != _username) Mark();
}

// Stores first and marks afterwards, so the new value is in place when SaveManager is told. With
// TotalCoin at 50, setting 50 marks nothing and setting 60 marks once.
#define DROVASK_INT_SETTER(Prop, field)   \
    void Profile::Set##Prop(int v) {      \
        int old = std::exchange(field, v); \
        if (old != field) Mark();          \
    }
DROVASK_INT_SETTER(Country, _country)
DROVASK_INT_SETTER(Win_Stat, _Win_Stat)
DROVASK_INT_SETTER(Lose_Stat, _Lose_Stat)
DROVASK_INT_SETTER(Draw_Stat, _Draw_Stat)
DROVASK_INT_SETTER(TotalCoin, _TotalCoin)
DROVASK_INT_SETTER(TotalGold, _TotalGold)
DROVASK_INT_SETTER(PlayerLVL, _PlayerLVL)
DROVASK_INT_SETTER(Equiped_SMG, _Equiped_SMG)
DROVASK_INT_SETTER(SMG_AnaSilahSonsuz, _SMG_AnaSilahSonsuz)
DROVASK_INT_SETTER(Equiped_Rifle, _Equiped_Rifle)
DROVASK_INT_SETTER(Rifle_AnaSilahSonsuz, _Rifle_AnaSilahSonsuz)
DROVASK_INT_SETTER(Equiped_Shotgun, _Equiped_Shotgun)
DROVASK_INT_SETTER(Shotgun_AnaSilahSonsuz, _Shotgun_AnaSilahSonsuz)
DROVASK_INT_SETTER(Equiped_Sniper, _Equiped_Sniper)
DROVASK_INT_SETTER(Sniper_AnaSilahSonsuz, _Sniper_AnaSilahSonsuz)
DROVASK_INT_SETTER(Equiped_MachineGun, _Equiped_MachineGun)
DROVASK_INT_SETTER(MachineGun_AnaSilahSonsuz, _MachineGun_AnaSilahSonsuz)
DROVASK_INT_SETTER(Equiped_Pistol, _Equiped_Pistol)
#undef DROVASK_INT_SETTER

void Profile::SetPlayerXP(float v) {
    // NaN is unequal to itself, so setting NaN marks a change even when the old value was NaN.
    float old = std::exchange(_PlayerXP, v);
    if (old != _PlayerXP) Mark();
}

// Weapon-list setters always mark; the rent lists and the SMG level list log a missing list.
#define DROVASK_LIST_SETTER(Prop, logMissing)                          \
    void Profile::Set##Prop(std::optional<PairList> v) {               \
        if (logMissing && !v) engine::Log("Bir bokluk olabilir");      \
        _##Prop = std::move(v);                                        \
        Mark();                                                        \
    }
// The flag affects only the log line: a missing list is stored all the same and replaces the one
// held before.
DROVASK_LIST_SETTER(SMG_Kiralandi, true)
DROVASK_LIST_SETTER(Rifle_Kiralandi, true)
DROVASK_LIST_SETTER(Shotgun_Kiralandi, true)
DROVASK_LIST_SETTER(Sniper_Kiralandi, true)
DROVASK_LIST_SETTER(MachineGun_Kiralandi, true)
DROVASK_LIST_SETTER(Pistol_Kiralandi, true)
DROVASK_LIST_SETTER(SilahSeviye_SMG, true)
DROVASK_LIST_SETTER(SilahSeviye_Rifle, false)
DROVASK_LIST_SETTER(SilahSeviye_Shotgun, false)
DROVASK_LIST_SETTER(SilahSeviye_Sniper, false)
DROVASK_LIST_SETTER(SilahSeviye_MachineGun, false)
DROVASK_LIST_SETTER(SilahSeviye_Pistol, false)
DROVASK_LIST_SETTER(SMG_Alindi, false)
DROVASK_LIST_SETTER(Rifle_Alindi, false)
DROVASK_LIST_SETTER(Shotgun_Alindi, false)
DROVASK_LIST_SETTER(Sniper_Alindi, false)
DROVASK_LIST_SETTER(MachineGun_Alindi, false)
DROVASK_LIST_SETTER(Pistol_Alindi, false)
#undef DROVASK_LIST_SETTER

// Marks only when a list was already present and the new one differs.
void Profile::SetfriendList(std::optional<NameList> v) {
    // Filling a list that was absent thus marks nothing; replacing {"a"} by {"a", "b"}, or by no
    // list at all, does.
    auto old = std::exchange(_friendList, std::move(v));
    if (old && old != _friendList) Mark();
}

void Profile::SetfriendRequestsList(std::optional<NameList> v) {
    auto old = std::exchange(_friendRequestsList, std::move(v));
    if (old && old != _friendRequestsList) Mark();
}

void Profile::SetfirebaseToken(std::optional<std::string> v) {
    // Unlike with the two friend lists, a first token counts as a change, since a missing value
    // differs from any text.
    auto old = std::exchange(_firebaseToken, std::move(v));
    if (old != _firebaseToken) Mark();
}

// ---- weapon lists ----

namespace {
// Returns 0 for a missing list, an unknown id and a stored 0 alike, so callers can't tell them
// apart. If an id occurs twice the first entry wins, which is also the one SetPair replaces.
int FirstValue(const std::optional<PairList>& list, int id) {
    if (!list) return 0;
    for (const auto& p : *list)
        if (p.Key == id) return p.Value;
    return 0;
}
}  // namespace

int Profile::GetSilahSeviye(const std::optional<PairList>& type, int silahID) { return FirstValue(type, silahID); }
int Profile::GetSilahKiralandi(const std::optional<PairList>& type, int silahID) { return FirstValue(type, silahID); }
int Profile::GetSilahAlindimi(const std::optional<PairList>& type, int silahID) { return FirstValue(type, silahID); }

void Profile::SetPair(std::optional<PairList>& type, int silahID, int value) {
    if (!type) type.emplace();
    auto it = std::find_if(type->begin(), type->end(), [&](const ProfilePair& p) { return p.Key == silahID; });
    if (it != type->end())
        *it = ProfilePair{silahID, value};
    else
        type->push_back(ProfilePair{silahID, value});
    // The list is changed in place, past its setter, so Mark isn't called; a sync is requested
    // here instead, and skipped when there is no SaveManager. It comes after the write, so the
    // pair is in place when the request goes out.
    if (SaveManager* sm = SM::sm()) sm->SyncWithWebServer(nullptr, false);
}

void Profile::SetSilahSeviye(std::optional<PairList>& type, int silahID, int silahSeviye) {
    SetPair(type, silahID, silahSeviye);
}
void Profile::SetSilahKiralandi(std::optional<PairList>& type, int silahID, int silahSeviye) {
    SetPair(type, silahID, silahSeviye);
}
void Profile::SetSilahAlindimi(std::optional<PairList>& type, int silahID, int durum) { SetPair(type, silahID, durum); }

bool Profile::IsItFilled() const {
    engine::Log(std::string("DrovaskKelo IsItFilledNull : ") + (_username ? "False" : "True"));
    // At least four UTF-16 units are needed: "abc" fails, "abcd" passes, and so do two emoji of
    // four bytes each. A missing name fails before its length is taken.
    return _username && Utf16Length(*_username) > 3;
}

// Gives null for an unknown key or one of another kind, such as friendList. Otherwise the pointer
// leads to this profile's own member, which may itself hold no list, and is good only while the
// profile lives; writes through it bypass the setter and its Mark.
std::optional<PairList>* Profile::ListForKey(std::string_view key) {
    const KeyInfo* info = FindKey(key);
    if (!info || info->kind != KeyKind::Pairs) return nullptr;
    return &(this->*(info->pairField));
}

// ---- dictionary form ----

Profile::Dictionary Profile::Data() const {
    Dictionary d;
    d.reserve(48);
    for (std::string_view key : DictionaryOrder()) {
        // A key left out here gets an empty list when the result goes through SetData, so
        // CreateInstance sets the flag before it calls Data.
        if (key == "friendRequestsList" && !getFriendRequestsList) continue;
        const KeyInfo& info = *FindKey(key);
        std::optional<std::string> value;
        switch (info.kind) {
            case KeyKind::Int:
            case KeyKind::Stat: value = std::to_string(this->*(info.intField)); break;
            case KeyKind::Float: value = FloatText(_PlayerXP); break;
            case KeyKind::Text: value = this->*(info.textField); break;
            case KeyKind::Pairs: {
                const auto& list = this->*(info.pairField);
                value = Extension::SerializeObject(list ? nlohmann::json(*list) : nlohmann::json(nullptr));
                break;
            }
            case KeyKind::Names: {
                const auto& list = this->*(info.nameField);
                value = Extension::SerializeObject(list ? nlohmann::json(*list) : nlohmann::json(nullptr));
                break;
            }
        }
        d.emplace_back(std::string(key), std::move(value));
    }
    return d;
}

// Replaces the whole profile rather than patching it: given a single readable pair for country,
// the other 47 keys go to their defaults. A key given twice takes the last readable value.
void Profile::SetData(const Dictionary& data) {
    SyncSuspension suspend;
    std::vector<std::string> seen;
    auto note = [&](const std::string& key) {
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    };
    for (const auto& [key, value] : data) {
        // A null value isn't noted as seen, so its key takes the default below.
        if (!value) continue;
        const KeyInfo* info = FindKey(key);
        if (!info) {
            note(key);
            continue;
        }
        const std::string& text = *value;
        switch (info->kind) {
            case KeyKind::Int: (this->*(info->setInt))(Extension::ToInt(text)); break;
            case KeyKind::Stat: this->*(info->intField) = Extension::ToInt(text); break;
            case KeyKind::Float:
                try {
                    SetPlayerXP(Extension::ToFloat(text));
                } catch (const std::exception&) {
                    // Unreadable: the key keeps its default.
                    engine::LogWarning("Can't parse this string: " + engine::LogSafe(text));
                    // Jumps past note, so the key counts as missing unless another entry supplies
                    // it, and SetDefaults then sets it.
                    continue;
                }
                break;
            case KeyKind::Text: (this->*(info->setText))(text); break;
            case KeyKind::Pairs:
            case KeyKind::Names:
                try {
                    auto j = nlohmann::json::parse(text);
                    // JSON null is refused here too, though ReadList would take it as no list; a
                    // list key therefore ends up with a list, either the one read or its default.
                    if (!j.is_array()) throw std::runtime_error("not a list");
                    if (info->kind == KeyKind::Pairs)
                        (this->*(info->setPairs))(ReadList<ProfilePair>(j));
                    else
                        (this->*(info->setNames))(ReadList<std::string>(j));
                } catch (const std::exception&) {
                    engine::LogWarning("Can't read the list of " + key + " (" + std::to_string(text.size()) +
                                       " characters); it takes its default");
                    continue;
                }
                break;
        }
        note(key);
    }
    // Worked out once all entries are in, so that defaults built from other members use the loaded
    // values, in whatever order the dictionary came.
    std::vector<std::string> missing;
    for (const auto& key : GetDataKeys())
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) missing.push_back(key);
    if (!missing.empty()) SetDefaults(missing);
}

std::vector<std::string> Profile::GetDataKeys() const { return ProfileDateKeys::All(); }

void Profile::SetDefaults(const std::vector<std::string>& keys) {
    SyncSuspension suspend;
    for (const auto& key : keys) {
        const KeyInfo* info = FindKey(key);
        if (!info) continue;
        switch (info->kind) {
            case KeyKind::Int: (this->*(info->setInt))(info->intDefault); break;
            case KeyKind::Stat: this->*(info->intField) = 0; break;
            case KeyKind::Float: SetPlayerXP(0); break;
            case KeyKind::Text: (this->*(info->setText))(std::string()); break;
            case KeyKind::Pairs:
                // The equipped id is listed with the value 1. With both keys missing, Equiped_SMG
                // is first set to 0 and the list becomes {0:1}; if the data gave Equiped_SMG as 4
                // and only this list is missing, it becomes {4:1}.
                if (key == "SMG_Alindi")
                    SetSMG_Alindi(PairList{{_Equiped_SMG, 1}});
                else if (key == "Pistol_Alindi")
                    SetPistol_Alindi(PairList{{_Equiped_Pistol, 1}});
                else
                    (this->*(info->setPairs))(PairList{});
                break;
            case KeyKind::Names: (this->*(info->setNames))(NameList{}); break;
        }
    }
}

std::shared_ptr<Profile> Profile::CreateInstance() {
    getFriendRequestsList = true;
    // Copying by way of the dictionary form shares no lists with this profile, but does not keep
    // every state: a missing name or token turns into an empty text in the copy.
    Dictionary d = Data();
    auto copy = std::make_shared<Profile>();
    copy->SetData(d);
    return copy;
}

// ---- local file form ----

nlohmann::ordered_json Profile::ToFileJson() const {
    // ordered_json keeps insertion order, so FileOrder decides the layout of the text. Unlike
    // Data, this form keeps numbers as numbers and a missing text or list as null, and includes
    // friendRequestsList whatever the flag says.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (std::string_view key : FileOrder()) {
        const KeyInfo& info = *FindKey(key);
        nlohmann::ordered_json v;
        switch (info.kind) {
            case KeyKind::Int:
            case KeyKind::Stat: v = this->*(info.intField); break;
            case KeyKind::Float: v = FileNumber(_PlayerXP); break;
            case KeyKind::Text: {
                const auto& t = this->*(info.textField);
                v = t ? nlohmann::ordered_json(*t) : nlohmann::ordered_json(nullptr);
                break;
            }
            case KeyKind::Pairs: {
                const auto& l = this->*(info.pairField);
                v = l ? nlohmann::ordered_json(*l) : nlohmann::ordered_json(nullptr);
                break;
            }
            case KeyKind::Names: {
                const auto& l = this->*(info.nameField);
                v = l ? nlohmann::ordered_json(*l) : nlohmann::ordered_json(nullptr);
                break;
            }
        }
        // The file uses the field name, such as _TotalCoin, where the dictionary uses TotalCoin;
        // after a rename FromFileText would pass over the member in files already written.
        j[info.field] = std::move(v);
    }
    return j;
}

std::string Profile::ToFileText() const {
    // Indent -1 gives a single line, and non-ASCII characters are written as they are. The replace
    // handler turns invalid UTF-8 into U+FFFD, where the default handler would throw and no text
    // would come out.
    return ToFileJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Stricter than SetData: a member of the wrong type throws, and the half-read profile is dropped,
// instead of falling back to a default. Fields are written directly, so loading calls no Mark and
// needs no suspension.
std::shared_ptr<Profile> Profile::FromFileText(std::string_view text) {
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes the text; only the position is reported.
        throw std::runtime_error("the profile file is not JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!j.is_object()) throw std::runtime_error(j.is_null() ? "the profile file holds null" : "not a profile object");
    auto p = std::make_shared<Profile>();
    try {
        // Going by the table means that file members without a row are ignored, and that a member
        // the file lacks keeps the value the default constructor gave it; SetDefaults is not
        // involved.
        for (const auto& info : KeyTable()) {
            auto it = j.find(info.field);
            if (it == j.end()) continue;
            const auto& v = *it;
            switch (info.kind) {
                case KeyKind::Int:
                // shared_ptr has no ->* operator, so the raw pointer is taken to apply the member
                // pointer.
                case KeyKind::Stat: p.get()->*(info.intField) = ReadFileInt(v, info.field); break;
                case KeyKind::Float:
                    // The writer turns a value that is not finite into null; it reads back as 0.
                    if (v.is_null())
                        p->_PlayerXP = 0;
                    else if (v.is_number())
                        p->_PlayerXP = v.get<float>();
                    else
                        throw std::runtime_error("not a number for _PlayerXP");
                    break;
                case KeyKind::Text:
                    if (v.is_null())
                        p.get()->*(info.textField) = std::nullopt;
                    else if (v.is_string())
                        p.get()->*(info.textField) = v.get<std::string>();
                    else
                        throw std::runtime_error(std::string("not a text for ") + info.field);
                    break;
                // Null is accepted here as no list, matching what ToFileJson writes for one.
                case KeyKind::Pairs: p.get()->*(info.pairField) = ReadList<ProfilePair>(v); break;
                case KeyKind::Names: p.get()->*(info.nameField) = ReadList<std::string>(v); break;
            }
        }
    } catch (const nlohmann::json::exception& e) {
        // Library type errors, such as a text where a pair's Value should be a number, are
        // rethrown as runtime_error, the type the other checks here throw, so callers can catch
        // one type.
        throw std::runtime_error(e.what());
    }
    return p;
}
