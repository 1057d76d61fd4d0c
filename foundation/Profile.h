/*
 * Keeps one player's values as typed members and converts them between those members, the
 * backend's key-to-text dictionary and the JSON text of the local file. SaveManager holds the
 * current record through a shared pointer, writes it with ToFileText and restores it with
 * FromFileText. Values are read through accessors and replaced through setters, while the kill
 * statistics are plain assignments and the lists can also be edited through a reference. The
 * static weapon-list helpers work on whichever list the caller passes, so they serve every weapon
 * group alike. Optional members keep "absent" distinct from "empty" in all of this.
 */
#pragma once
// The player record: everything kept between matches. Setters mark the one save manager changed.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// One (weapon id, value) pair of a weapon list.
struct ProfilePair {
    int Key = 0;
    int Value = 0;
    // Compares Key and Value together, so (4, 1) and (4, 2) differ although the id is the same. It
    // also makes a whole PairList, and an optional around one, comparable with ==.
    bool operator==(const ProfilePair&) const = default;
};
// The JSON library finds these functions by argument-dependent lookup, so they must stay in the
// namespace of ProfilePair. json and ordered_json are different types, and a non-template overload
// is needed for each; without one of them, lists of pairs would not convert for that type.
void to_json(nlohmann::json& j, const ProfilePair& p);
void to_json(nlohmann::ordered_json& j, const ProfilePair& p);
// Reading a list creates each pair first and fills it afterwards, which needs ProfilePair to stay
// default-constructible.
void from_json(const nlohmann::json& j, ProfilePair& p);
void from_json(const nlohmann::ordered_json& j, ProfilePair& p);

using PairList = std::vector<ProfilePair>;
using NameList = std::vector<std::string>;

class Profile {
public:
    // The backend form: key text to value text, in insertion order; a value may be absent.
    using Dictionary = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // The 48 key texts in table order.
    struct ProfileDateKeys {
        static const std::vector<std::string>& All();
    };

    // A blank record: numbers 0, texts and lists absent.
    Profile();
    // A new player: the given name and every default.
    explicit Profile(const std::string& username);
    // A record built from a backend dictionary.
    explicit Profile(const Dictionary& data);

    // ---- stored values ----
    const std::optional<std::string>& username() const { return _username; }
    void Setusername(std::optional<std::string> v);
    int Country() const { return _country; }
    void SetCountry(int v);
    int Win_Stat() const { return _Win_Stat; }
    void SetWin_Stat(int v);
    int Lose_Stat() const { return _Lose_Stat; }
    void SetLose_Stat(int v);
    int Draw_Stat() const { return _Draw_Stat; }
    void SetDraw_Stat(int v);
    int TotalCoin() const { return _TotalCoin; }
    void SetTotalCoin(int v);
    int TotalGold() const { return _TotalGold; }
    void SetTotalGold(int v);
    int PlayerLVL() const { return _PlayerLVL; }
    void SetPlayerLVL(int v);
    float PlayerXP() const { return _PlayerXP; }
    void SetPlayerXP(float v);
    // Kill statistics never mark a change.
    int Kills_Stat() const { return _Kills_Stat; }
    // Assigns without calling Mark, so a new count does not by itself set SaveManager's anyChange,
    // and its Update does not start a save for it. The six setters that follow work the same way.
    void SetKills_Stat(int v) { _Kills_Stat = v; }
    int Deaths_Stat() const { return _Deaths_Stat; }
    void SetDeaths_Stat(int v) { _Deaths_Stat = v; }
    int DoubleKillStat() const { return _DoubleKillStat; }
    void SetDoubleKillStat(int v) { _DoubleKillStat = v; }
    int TripleKill_Stat() const { return _TripleKill_Stat; }
    void SetTripleKill_Stat(int v) { _TripleKill_Stat = v; }
    int QuadroKill_Stat() const { return _QuadroKill_Stat; }
    void SetQuadroKill_Stat(int v) { _QuadroKill_Stat = v; }
    int PentaKill_Stat() const { return _PentaKill_Stat; }
    void SetPentaKill_Stat(int v) { _PentaKill_Stat = v; }
    int HeadShots_Stat() const { return _HeadShots_Stat; }
    void SetHeadShots_Stat(int v) { _HeadShots_Stat = v; }
    int Equiped_SMG() const { return _Equiped_SMG; }
    void SetEquiped_SMG(int v);
    int SMG_AnaSilahSonsuz() const { return _SMG_AnaSilahSonsuz; }
    void SetSMG_AnaSilahSonsuz(int v);
    int Equiped_Rifle() const { return _Equiped_Rifle; }
    void SetEquiped_Rifle(int v);
    int Rifle_AnaSilahSonsuz() const { return _Rifle_AnaSilahSonsuz; }
    void SetRifle_AnaSilahSonsuz(int v);
    int Equiped_Shotgun() const { return _Equiped_Shotgun; }
    void SetEquiped_Shotgun(int v);
    int Shotgun_AnaSilahSonsuz() const { return _Shotgun_AnaSilahSonsuz; }
    void SetShotgun_AnaSilahSonsuz(int v);
    int Equiped_Sniper() const { return _Equiped_Sniper; }
    void SetEquiped_Sniper(int v);
    int Sniper_AnaSilahSonsuz() const { return _Sniper_AnaSilahSonsuz; }
    void SetSniper_AnaSilahSonsuz(int v);
    int Equiped_MachineGun() const { return _Equiped_MachineGun; }
    void SetEquiped_MachineGun(int v);
    int MachineGun_AnaSilahSonsuz() const { return _MachineGun_AnaSilahSonsuz; }
    void SetMachineGun_AnaSilahSonsuz(int v);
    int Equiped_Pistol() const { return _Equiped_Pistol; }
    // The five other weapon groups pair their equipped id with an AnaSilahSonsuz value; pistols
    // have none, so code that loops over the groups must treat this one separately.
    void SetEquiped_Pistol(int v);

    // Weapon lists are handed out by reference; changing one in place marks nothing.
#define DROVASK_PROFILE_LIST(Name)                                 \
    std::optional<PairList>& Name() { return _##Name; }            \
    const std::optional<PairList>& Name() const { return _##Name; } \
    void Set##Name(std::optional<PairList> v);
    // Each use pastes the name into two accessors and a setter declaration: SMG_Kiralandi yields
    // SMG_Kiralandi(), its const form and SetSMG_Kiralandi(), all tied to the member
    // _SMG_Kiralandi. A new list therefore needs a private member of exactly that name, or the
    // class does not compile.
    DROVASK_PROFILE_LIST(SMG_Kiralandi)
    DROVASK_PROFILE_LIST(Rifle_Kiralandi)
    DROVASK_PROFILE_LIST(Shotgun_Kiralandi)
    DROVASK_PROFILE_LIST(Sniper_Kiralandi)
    DROVASK_PROFILE_LIST(MachineGun_Kiralandi)
    DROVASK_PROFILE_LIST(Pistol_Kiralandi)
    DROVASK_PROFILE_LIST(SilahSeviye_SMG)
    DROVASK_PROFILE_LIST(SilahSeviye_Rifle)
    DROVASK_PROFILE_LIST(SilahSeviye_Shotgun)
    DROVASK_PROFILE_LIST(SilahSeviye_Sniper)
    DROVASK_PROFILE_LIST(SilahSeviye_MachineGun)
    DROVASK_PROFILE_LIST(SilahSeviye_Pistol)
    DROVASK_PROFILE_LIST(SMG_Alindi)
    DROVASK_PROFILE_LIST(Rifle_Alindi)
    DROVASK_PROFILE_LIST(Shotgun_Alindi)
    DROVASK_PROFILE_LIST(Sniper_Alindi)
    DROVASK_PROFILE_LIST(MachineGun_Alindi)
    DROVASK_PROFILE_LIST(Pistol_Alindi)
#undef DROVASK_PROFILE_LIST

    std::optional<NameList>& friendList() { return _friendList; }
    const std::optional<NameList>& friendList() const { return _friendList; }
    // Replaces the whole list. Edits made through the non-const friendList() do not pass through
    // here, so whoever edits in place has to see to the marking.
    void SetfriendList(std::optional<NameList> v);
    std::optional<NameList>& friendRequestsList() { return _friendRequestsList; }
    const std::optional<NameList>& friendRequestsList() const { return _friendRequestsList; }
    void SetfriendRequestsList(std::optional<NameList> v);
    const std::optional<std::string>& firebaseToken() const { return _firebaseToken; }
    void SetfirebaseToken(std::optional<std::string> v);

    // Not stored.
    bool getFriendRequestsList = true;
    // Separate from SaveManager's anyChange, which is the flag that its Update reads; setting this
    // one starts no save there.
    bool anyUpdate = false;

    // ---- weapon lists ----
    // The value of the first pair of the id, 0 when there is none.
    static int GetSilahSeviye(const std::optional<PairList>& type, int silahID);
    // Because 0 also stands for "no pair", a pair stored with the value 0 cannot be told from a
    // missing one by the result. A caller that needs the difference has to search the list itself.
    static int GetSilahKiralandi(const std::optional<PairList>& type, int silahID);
    static int GetSilahAlindimi(const std::optional<PairList>& type, int silahID);
    // Replace the first pair of the id in place (or append), then ask for a synchronisation at once.
    static void SetSilahSeviye(std::optional<PairList>& type, int silahID, int silahSeviye);
    // Pass the record's own list, as in SetSilahKiralandi(p.SMG_Kiralandi(), id, v). The function
    // is static and knows no record, so a change made to a copy of the list never reaches the
    // profile.
    static void SetSilahKiralandi(std::optional<PairList>& type, int silahID, int silahSeviye);
    static void SetSilahAlindimi(std::optional<PairList>& type, int silahID, int durum);

    // SaveManager::IsLoggedIn needs this to be true in addition to a login method other than None,
    // so it decides whether a loaded record counts as a usable player.
    bool IsItFilled() const;

    // ---- dictionary form ----
    Dictionary Data() const;
    // Takes the same form that Data() returns. Since a value may be absent, each entry's optional
    // has to be tested before its text is read.
    void SetData(const Dictionary& data);
    std::vector<std::string> GetDataKeys() const;
    void SetDefaults(const std::vector<std::string>& keys);
    std::shared_ptr<Profile> CreateInstance();

    // ---- local file form ----
    nlohmann::ordered_json ToFileJson() const;
    // SaveManager::SaveLocal passes this text to WriteJson. What is written here must stay
    // readable by FromFileText, because LoadProfileAttempt deletes a file that fails to load and
    // begins a new record.
    std::string ToFileText() const;
    // Throws std::runtime_error when the text is no JSON object of the record (the JSON null included).
    static std::shared_ptr<Profile> FromFileText(std::string_view text);

    // The list a weapon-list key names; null for any other key.
    std::optional<PairList>* ListForKey(std::string_view key);

    // Declared without a body, which is enough for the reference and the pointer below; code that
    // looks inside an entry needs the full definition.
    struct KeyInfo;
    static const std::vector<KeyInfo>& KeyTable();
    static const KeyInfo* FindKey(std::string_view key);

private:
    // Static, so it cannot tell which record changed: the mark belongs to the one save manager and
    // not to a Profile.
    static void Mark();
    static void SetPair(std::optional<PairList>& type, int silahID, int value);

    // Absent is not the same as empty: SaveManager::LoadProfileAttempt rejects a file whose record
    // has no name at all and starts a new record under the requested name.
    std::optional<std::string> _username;
    // The initialisers here and below hold for each constructor that does not set the member
    // itself, so no number is ever left indeterminate.
    int _country = 0;
    int _Win_Stat = 0;
    int _Lose_Stat = 0;
    int _Draw_Stat = 0;
    int _TotalCoin = 0;
    int _TotalGold = 0;
    int _PlayerLVL = 0;
    float _PlayerXP = 0;
    int _Kills_Stat = 0;
    int _Deaths_Stat = 0;
    int _DoubleKillStat = 0;
    int _TripleKill_Stat = 0;
    int _QuadroKill_Stat = 0;
    int _PentaKill_Stat = 0;
    int _HeadShots_Stat = 0;
    int _Equiped_SMG = 0;
    int _SMG_AnaSilahSonsuz = 0;
    int _Equiped_Rifle = 0;
    int _Rifle_AnaSilahSonsuz = 0;
    int _Equiped_Shotgun = 0;
    int _Shotgun_AnaSilahSonsuz = 0;
    int _Equiped_Sniper = 0;
    int _Sniper_AnaSilahSonsuz = 0;
    int _Equiped_MachineGun = 0;
    int _MachineGun_AnaSilahSonsuz = 0;
    int _Equiped_Pistol = 0;
    // A list may be absent (nullopt) or present with no pairs. Test it before dereferencing, since
    // reading through an empty optional is undefined behaviour.
    std::optional<PairList> _SMG_Kiralandi;
    std::optional<PairList> _Rifle_Kiralandi;
    std::optional<PairList> _Shotgun_Kiralandi;
    std::optional<PairList> _Sniper_Kiralandi;
    std::optional<PairList> _MachineGun_Kiralandi;
    std::optional<PairList> _Pistol_Kiralandi;
    std::optional<PairList> _SilahSeviye_SMG;
    std::optional<PairList> _SilahSeviye_Rifle;
    std::optional<PairList> _SilahSeviye_Shotgun;
    std::optional<PairList> _SilahSeviye_Sniper;
    std::optional<PairList> _SilahSeviye_MachineGun;
    std::optional<PairList> _SilahSeviye_Pistol;
    std::optional<PairList> _SMG_Alindi;
    std::optional<PairList> _Rifle_Alindi;
    std::optional<PairList> _Shotgun_Alindi;
    std::optional<PairList> _Sniper_Alindi;
    std::optional<PairList> _MachineGun_Alindi;
    std::optional<PairList> _Pistol_Alindi;
    std::optional<NameList> _friendList;
    std::optional<NameList> _friendRequestsList;
    std::optional<std::string> _firebaseToken;
};
