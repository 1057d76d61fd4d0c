// HudControl: perk bonuses, the automatic switch when the weapon in hand runs dry, and the published
// weapon properties.
#include "foundation/GameDataManager.h"
#include "foundation/PerkData.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "foundation/UserPrefs.h"
#include "hud/HudControl.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "foundation/WeaponStats.h"
#include "player/FPSController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"

using engine::PlayerPrefs;

// Bonuses are reset before the class is looked up, so a perk that was not bought leaves its
// neutral value: 0 for damage, reload speed and move speed, 1 for accuracy and fire rate. An index
// outside 1 to 6 keeps the earlier table and title, and the bonuses are then worked out again from
// that class.
void HudControl::PerkRefresh(int switchWeaponIndex) {
    extraPerkValue_Damage = 0;
    extraPerkValue_Accuracy = 1;
    extraPerkValue_ReloadSpeed = 0;
    extraPerkValue_FireRate = 1;
    extraPerkValue_MoveSpeed = 0;
    switch (switchWeaponIndex) {
        case 1: perk_Stats_Current = &perk_Stats_SMG; sectionTitle = smgTitle; break;
        case 2: perk_Stats_Current = &perk_Stats_Rifle; sectionTitle = rifleTitle; break;
        case 3: perk_Stats_Current = &perk_Stats_Shotgun; sectionTitle = shotgunTitle; break;
        case 4: perk_Stats_Current = &perk_Stats_Sniper; sectionTitle = sniperTitle; break;
        case 5: perk_Stats_Current = &perk_Stats_MachineGun; sectionTitle = machineGunTitle; break;
        case 6: perk_Stats_Current = &perk_Stats_Pistol; sectionTitle = pistolTitle; break;
        default: break;  // the knife keeps the last class's table
    }
    // With no class table picked yet, the neutral values set above stand.
    if (!perk_Stats_Current) return;
    for (std::size_t i = 0; i < perk_Stats_Current->size(); ++i) {
        const PerkData* perk = (*perk_Stats_Current)[i].get();
        if (!perk) continue;
        // The preference key is the class title plus the perk's position in its list, so the third
        // perk of a class is stored under the title followed by 2. Reordering or inserting perks
        // would attach saved purchases and levels to other perks; empty entries are skipped
        // without shifting the numbers.
        const std::string n = sectionTitle + std::to_string(i);
        if (PlayerPrefs::GetInt(UserPrefKey("Perk_Purchaced_" + n), 0) == 0) continue;
        // Levels past the perk's upgrade list count its whole list (ValueAt stops at its end).
        float v = perk->ValueAt(PlayerPrefs::GetInt(UserPrefKey("Perk_Level_" + n), 0));
        // Values are assigned, not added up: of two bought perks of the same type, the later one
        // in the list counts.
        switch (perk->perkType) {
            case PerkData::PerkType::damage: extraPerkValue_Damage = v; break;
            case PerkData::PerkType::fireRate: extraPerkValue_FireRate = v; break;
            case PerkData::PerkType::Accuracy: extraPerkValue_Accuracy = v; break;
            case PerkData::PerkType::moveSpeed: extraPerkValue_MoveSpeed = v; break;
            case PerkData::PerkType::reloadSpeed: extraPerkValue_ReloadSpeed = v; break;
        }
    }
}

// ---- skills of the primary weapon ----

void HudControl::SkillUpdate() {
    const ::Profile* p = SaveManager::Instance() ? SM::Profile() : nullptr;
    // Primary weapons start at entry 5 of the combined table, so equipped id 3 reads entry 8.
    // Without a profile the id counts as 0, which reads entry 5.
    equippedPrimaryIndex = (p ? p->Equiped_SMG() : 0) + 5;
    // An equipped id outside the combined table gives no skills.
    const WeaponStats* w = equippedPrimaryIndex >= 0 && equippedPrimaryIndex < static_cast<int>(weaopanStats.size())
                               ? weaopanStats[static_cast<std::size_t>(equippedPrimaryIndex)].get()
                               : nullptr;
    // A default entry takes the place of a missing weapon, so the code below needs no null checks;
    // it is static because s keeps a reference to it.
    static const WeaponStats kNone;
    const WeaponStats& s = w ? *w : kNone;
    const std::pair<const char*, bool> prefs[] = {
        {"vampireHitSkill", s.vampireHitSkill},
        {"healthRegenerationSkill", s.healthRegenerationSkill},
        {"criticalStrikeChanceSkill", s.criticalStrikeChanceSkill},
        {"criticalBulletSkill", s.criticalBulletSkill},
        {"armorHitSkill", s.armorHitSkill},
        {"armorRegenenerationSkill", s.armorRegenenerationSkill},
        {"zoomSkill", s.zoomSkill},
        {"headHunterSkill", s.headHunterSkill},
        {"speedMoveSkill", s.speedMoveSkill},
        {"chargeShotSkill", s.chargeShotSkill},
        {"extraHeathKitSkill", s.extraHeathKitSkill},
    };
    // Every key is written on each run, with 0 for a skill that is off; otherwise a skill of the
    // previously equipped weapon would stay on in the preferences.
    for (auto [key, on] : prefs) PlayerPrefs::SetInt(key, on ? 1 : 0);
    vampireMode = s.vampireHitSkill;
    healGenerationAktif = s.healthRegenerationSkill;
    armorRegenenerationAktif = s.armorRegenenerationSkill;
    criticalChanceModeActive = s.criticalStrikeChanceSkill;
    criticalBulletActive = s.criticalBulletSkill;
    armorHitSkillActive = s.armorHitSkill;
    headHunterSkillActive = s.headHunterSkill;
    if (RoomController* r = rc.get(); r && r->playerObject) {
        auto* me = r->playerObject->GetComponent<PlayerNetwork>();
        auto* fps = r->playerObject->GetComponentInChildren<FPSController>(true);
        if (me && fps) {
            // Speeds are built from the avatar's original values rather than its current ones, so
            // repeated runs do not pile up: an original walk speed of 5 gives 5.8 with the skill
            // every time and 5 again without it.
            const float extra = s.speedMoveSkill ? 0.8f : 0.0f;
            fps->walkSpeed = me->originWalkSpeed + extra;
            fps->runSpeed = me->originRunSpeed + extra;
        }
    }
    // The count has to be set before CanKutusuReset, which writes it to the label.
    toplamCanKutusu = s.extraHeathKitSkill ? 2 : 1;
    CanKutusuReset();
}

// Raises a negative count to 0 and shows it as "+2" or "+1"; it does not refill the count, which
// SkillUpdate sets.
void HudControl::CanKutusuReset() {
    if (toplamCanKutusu < 0) toplamCanKutusu = 0;
    if (healthKalanLabel) healthKalanLabel->SetText("+" + std::to_string(toplamCanKutusu));
}

// ---- automatic weapon switch ----

PlayerWeapons* HudControl::LocalWeapons() const {
    // Null as long as there is no room controller or no avatar, so callers have to test the
    // result.
    RoomController* r = rc.get();
    if (!r || !r->playerObject) return nullptr;
    return r->playerObject->GetComponentInChildren<PlayerWeapons>(true);
}

// UIResetStep calls this on each refresh that finds both clip and reserve empty, so it can run
// again about every 0.1 s until a weapon with ammunition is in hand. Pelmora goes straight to the
// pistol class without testing its ammunition; projects without a case here do nothing.
void HudControl::AutoSwitchWeapon() {
    switch (GameDataManager::CurrentProject()) {
        case GameDataBuild::Project::Pelmora:
            GameSettings::switchWeaponIndex = 6;
            break;
        case GameDataBuild::Project::Drovask: {
            const int c = GameSettings::switchWeaponIndex;
            // The new index is stored before the call because GetOtherWeapon reads it back when
            // its argument is outside 1 to 6. From the pistol, c is 6, so the index becomes 7 and
            // the call only refreshes the perks.
            GameSettings::switchWeaponIndex = c + 1;
            GetOtherWeapon(c + 1);
            break;
        }
        default:
            break;
    }
}

// Tries the classes through the Check methods, which themselves write the new switchWeaponIndex
// when they succeed; the result returned to the loop only tells it to stop.
void HudControl::GetOtherWeapon(int n) {
    // Without an avatar's weapons, or with n outside the six gun classes, no search is made and
    // only the perk bonuses are refreshed for the index already set.
    if (!LocalWeapons() || n < 1 || n > 6) {
        PerkRefresh(GameSettings::switchWeaponIndex);
        return;
    }
    auto test = [this](int k) {
        switch (k) {
            case 1: return CheckSMGtoDeploy();
            case 2: return CheckRifletoDeploy();
            case 3: return CheckShotgunToDeploy();
            case 4: return CheckSniperToDeploy();
            case 5: return CheckMachineGunToDeploy();
            default: return CheckPistolToDeploy();
        }
    };
    // Every class but n, in class order, then the knife.
    for (int k = 1; k <= 6; ++k)
        if (k != n && test(k)) return;
    CheckKnifeToDeploy();
}

// A class qualifies when the selected weapon of its slot has reserve bullets; rounds still in the
// clip are not looked at. The equipped id is only tested for being negative, meaning nothing to
// deploy. On failure switchWeaponIndex stays as it was, so the next class can be tried.
bool HudControl::CheckClass(int slot, int equipped) {
    PlayerWeapons* pw = LocalWeapons();
    if (!pw || equipped < 0) return false;
    int* selected = nullptr;
    // SlotList returns the slot's weapons and points selected at the chosen position; if it leaves
    // the pointer null, the first weapon is used. The range check below also covers an empty list.
    auto& list = pw->SlotList(slot, &selected);
    const int i = selected ? *selected : 0;
    if (i < 0 || i >= static_cast<int>(list.size())) return false;
    if (list[static_cast<std::size_t>(i)].reserveBullets == 0) return false;
    GameSettings::switchWeaponIndex = slot;
    return true;
}

namespace {
const ::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }
// The getter is passed as a member pointer so that all classes share one profile check; -1 for a
// missing profile makes CheckClass refuse the class.
int Equipped(int (::Profile::*get)() const) {
    const ::Profile* p = Prof();
    return p ? (p->*get)() : -1;
}
}  // namespace

// The primary and the pistol pass 0 as the equipped id, so for them only the ammunition decides,
// even without a profile.
bool HudControl::CheckSMGtoDeploy() { return CheckClass(1, 0); }
bool HudControl::CheckRifletoDeploy() { return CheckClass(2, Equipped(&::Profile::Equiped_Rifle)); }
bool HudControl::CheckShotgunToDeploy() { return CheckClass(3, Equipped(&::Profile::Equiped_Shotgun)); }
bool HudControl::CheckSniperToDeploy() { return CheckClass(4, Equipped(&::Profile::Equiped_Sniper)); }
bool HudControl::CheckMachineGunToDeploy() { return CheckClass(5, Equipped(&::Profile::Equiped_MachineGun)); }
bool HudControl::CheckPistolToDeploy() { return CheckClass(6, 0); }
// Needs no ammunition and cannot fail, which is why it ends the search. Index 7 has no perk table
// of its own.
bool HudControl::CheckKnifeToDeploy() {
    GameSettings::switchWeaponIndex = 7;
    return true;
}

// ---- weapon properties ----

void HudControl::Start_Gun_SetCustomProperties() { StartCoroutine(Gun_SetCustomProperties()); }

engine::Routine HudControl::Gun_SetCustomProperties() {
    co_await engine::WaitForSeconds(1);
    // The weapon is looked up after the wait, so the published values describe what is in hand
    // then, not what was in hand when the coroutine started.
    PlayerWeapons* pw = LocalWeapons();
    const FPSWeapon* w = pw ? pw->currentSelectedWeapon.get() : nullptr;
    if (!w) co_return;  // no avatar or nothing in hand now
    if (rt::Client* net = rt::NetObjects::CurrentClient())
        net->SetLocalPlayerProperties({{"GunID", w->globalIndex}, {"GunLv", w->silahLevel}, {"GunDmg", w->damage}});
}

void HudControl::GetWeaponButton(bool show, int id) {
    if (getWeaponButton) getWeaponButton->SetActive(show);
    // Hiding the button leaves the last offered id in place.
    if (show) getWeaponID = id;
}
