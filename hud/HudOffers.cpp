// HudControl: the between-rounds rent and free-upgrade offers, the kill cam's weapon, and the rent count taken
// off equipped rentals each round.
//
// Offer classes: 0 SMG (primary), 1 rifle, 2 shotgun, 3 sniper, 4 machine gun.
#include <algorithm>
#include <climits>
#include <cmath>

#include "economy/AdPlacements.h"
#include "foundation/CharacterManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "foundation/WeaponStats.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "match/RoomController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/netobj/NetObjects.h"

using hudw::Show;
using hudw::Text;

namespace {
// Limits the random draws, so the searches for an offer end even when the player already owns
// everything that could be offered.
constexpr int kTries = 100;
// Rented games granted by GiveWeapon and counted down by DecreaseRentCount.
constexpr int kRentGames = 2;
// Highest level a free upgrade can reach; an item already there is not offered.
constexpr int kLevelCap = 50;

::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }

// The `characterName` of a hero of the hero table; "" for none.
std::string HeroName(int hero) {
    auto* heroes = CharacterManager::Instance.get();
    if (!heroes || hero < 0 || hero >= static_cast<int>(heroes->characterStats.size())) return "";
    const CharacterStats* s = heroes->characterStats[static_cast<std::size_t>(hero)].get();
    return s ? s->characterName : "";
}

// One offer class's records in the profile.
struct ClassRecords {
    // The two ids are copies taken when Records runs, so a new equipped weapon must go through
    // setEquipped. The three lists are references into the profile, so changes made through them
    // reach it directly.
    int equipped, permanent;
    void (Profile::*setEquipped)(int);
    std::optional<PairList>&owned, &rented, &levels;
};

// Any class outside 1 to 4 gets the SMG records, so a caller that may hold a bad class has to
// check it first, as GiveWeapon does.
ClassRecords Records(Profile& p, int cls) {
    switch (cls) {
        case 1:
            return {p.Equiped_Rifle(), p.Rifle_AnaSilahSonsuz(), &Profile::SetEquiped_Rifle, p.Rifle_Alindi(),
                    p.Rifle_Kiralandi(), p.SilahSeviye_Rifle()};
        case 2:
            return {p.Equiped_Shotgun(), p.Shotgun_AnaSilahSonsuz(), &Profile::SetEquiped_Shotgun, p.Shotgun_Alindi(),
                    p.Shotgun_Kiralandi(), p.SilahSeviye_Shotgun()};
        case 3:
            return {p.Equiped_Sniper(), p.Sniper_AnaSilahSonsuz(), &Profile::SetEquiped_Sniper, p.Sniper_Alindi(),
                    p.Sniper_Kiralandi(), p.SilahSeviye_Sniper()};
        case 4:
            return {p.Equiped_MachineGun(), p.MachineGun_AnaSilahSonsuz(), &Profile::SetEquiped_MachineGun,
                    p.MachineGun_Alindi(), p.MachineGun_Kiralandi(), p.SilahSeviye_MachineGun()};
        default:
            return {p.Equiped_SMG(), p.SMG_AnaSilahSonsuz(), &Profile::SetEquiped_SMG, p.SMG_Alindi(),
                    p.SMG_Kiralandi(), p.SilahSeviye_SMG()};
    }
}

// A float cut toward zero to a 32-bit integer; infinities and NaN become the lowest integer.
int Whole(float v) {
    // Converting a float that does not fit an int is undefined in C++, hence the test first. The
    // upper limit is 2 to the power 31, because the largest int has no exact float value. 12.9
    // gives 12 and -12.9 gives -12.
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// One check for a missing table, an index out of range (such as -1 for no weapon) and an empty
// entry; all of them give null.
const WeaponStats* Entry(const std::vector<engine::Ref<WeaponStats>>* table, int index) {
    if (!table || index < 0 || index >= static_cast<int>(table->size())) return nullptr;
    return (*table)[static_cast<std::size_t>(index)].get();
}
}  // namespace

// Unlike Records, this gives null for an unknown class instead of falling back to the SMG.
const std::vector<engine::Ref<WeaponStats>>* HudControl::ClassTable(int cls) const {
    switch (cls) {
        case 0: return &weaopanStats_SMG;
        case 1: return &weaopanStats_Rifle;
        case 2: return &weaopanStats_Shotgun;
        case 3: return &weaopanStats_Sniper;
        case 4: return &weaopanStats_MachineGun;
        default: return nullptr;
    }
}

// Adds the first `level` upgrade steps to the base damage, cutting each number to an integer
// before adding. Base 20.7 with steps 1.6 and 1.6 at level 2 gives 20 + 1 + 1 = 22, where cutting
// the total would give 23. A level past the list counts the whole list, and one of 0 or below
// gives the base alone.
int HudControl::DamageAtLevel(const std::vector<R<WeaponStats>>& table, int index, int level) {
    const WeaponStats* w = Entry(&table, index);
    if (!w) return 0;
    int sum = Whole(w->damage);
    const int n = std::min<int>(level, static_cast<int>(w->upgradeDamage.size()));
    for (int i = 0; i < n; ++i) sum += Whole(w->upgradeDamage[static_cast<std::size_t>(i)]);
    return sum;
}

// ---- rent offer ----

void HudControl::ChooseWeaponToRent() {
    // Cleared first, so that a search without result leaves nothing for GiveWeapon to hand out.
    rentOfferReady = false;
    ::Profile* p = Prof();
    // Class and weapon are drawn afresh on each try. A missing profile skips the loop and falls
    // through to hiding the panel.
    for (int attempt = 0; p && attempt < kTries; ++attempt) {
        rentClassRandom = engine::Random::Range(0, 5);
        const auto* table = ClassTable(rentClassRandom);
        if (!table || table->empty()) {
            Show(rentOfferGo, false);
            continue;
        }
        rentWeaponRandom = engine::Random::Range(0, static_cast<int>(table->size()));
        ClassRecords r = Records(*p, rentClassRandom);
        // Only weapons that are neither owned nor currently rented are offered; the two results
        // are kept in members.
        satilikDurum = Profile::GetSilahAlindimi(r.owned, rentWeaponRandom) == 1;
        kiralikDurum = Profile::GetSilahKiralandi(r.rented, rentWeaponRandom) > 0;
        const WeaponStats* w = Entry(table, rentWeaponRandom);
        if (satilikDurum || kiralikDurum || !w) {
            Show(rentOfferGo, false);
            continue;
        }
        if (weaponSpriteForRent) weaponSpriteForRent->spriteName = w->spriteName;
        Text(weaponNameToRent, w->name);
        auto* ads = AdPlacements::Static.get();
        // The search ends at the first suitable weapon whether or not an ad is ready. The panel is
        // filled in either way, but it is shown, and the offer marked ready, only with an ad ready
        // and outside single mode.
        rentOfferReady = ads && ads->gostermeyeHazir && !singleModeActive;
        Show(rentOfferGo, rentOfferReady);
        return;
    }
    Show(rentOfferGo, false);
}

// Before a video the master role goes to the next player in actor order, so the room runs on while this client
// watches; a refused hand-over is ignored.
void HudControl::HandOverMaster() {
    rt::Client* net = rt::NetObjects::CurrentClient();
    if (!net || !net->IsMasterClient()) return;
    const auto players = net->PlayerList();
    if (players.size() < 2) return;
    std::size_t me = 0;
    while (me < players.size() && players[me].actorNumber != net->LocalActorNumber()) ++me;
    // The remainder wraps the last player round to the first: of three players, position 2 leads
    // to (2 + 1) % 3 = 0. It also keeps the position in range if the local player is not found in
    // the list.
    net->SetMasterClient(players[(me + 1) % players.size()].actorNumber);
}

void HudControl::GetDoubleVideo() {
    HandOverMaster();
    hudw::Sound(&SoundController::PlayClickSound);
    if (auto* ads = AdPlacements::Static.get()) ads->VideoGetDouble();
}

// Starts the video and hides the panel but grants nothing. rentOfferReady stays set, because
// GiveWeapon needs it to hand over the weapon.
void HudControl::RentWeapon() {
    RentTutorCompleted();
    HandOverMaster();
    Show(rentOfferGo, false);
    if (auto* ads = AdPlacements::Static.get()) ads->VideoReklami_RentInGame();
    hudw::Sound(&SoundController::PlayClickSound);
}

void HudControl::GiveWeapon() {
    // Only the weapon offered on this screen, and only once.
    if (rentOfferReady) {
        // Cleared before the grant, so a second call changes nothing in the profile.
        rentOfferReady = false;
        if (::Profile* p = Prof(); p && rentClassRandom >= 0 && rentClassRandom <= 4) {
            // The class was range-checked just above, because Records would turn a bad one into
            // the SMG.
            ClassRecords r = Records(*p, rentClassRandom);
            (p->*r.setEquipped)(rentWeaponRandom);
            // The count is set to 2 games; DecreaseRentCount then takes it to 1 and to 0 at the
            // next two round ends, provided the weapon is equipped at both.
            Profile::SetSilahKiralandi(r.rented, rentWeaponRandom, kRentGames);
        }
    }
    // The weapon list is rebuilt after the delay even when nothing was granted.
    StartCoroutine(GiveWeaponWithDelay(0.5f));
}

engine::Routine HudControl::GiveWeaponWithDelay(float delay) {
    co_await engine::WaitForSeconds(delay);
    ListWeapons();
}

void HudControl::RentTutorCompleted() {
    engine::PlayerPrefs::SetInt("rentTutor", 1);
    CheckRentTutor();
}

// Called by the reward table at each round's end: one rented game off every equipped rental. A rental that
// runs out on a weapon not owned gives way to the class's permanent weapon.
void HudControl::DecreaseRentCount() {
    ::Profile* p = Prof();
    if (!p) return;
    for (int cls = 0; cls <= 4; ++cls) {
        ClassRecords r = Records(*p, cls);
        // Only the equipped weapon of each class is looked at, so a rental that was put aside
        // keeps its games.
        const int left = Profile::GetSilahKiralandi(r.rented, r.equipped);
        // No rented games left to count; going on would store -1.
        if (left == 0) continue;
        Profile::SetSilahKiralandi(r.rented, r.equipped, left - 1);
        // With 1 game left, 0 is stored and the rental has run out. An owned weapon stays
        // equipped, and so does the rental if the class has no permanent weapon (a negative id).
        // With 2 left, only the count changes.
        if (left - 1 == 0 && Profile::GetSilahAlindimi(r.owned, r.equipped) != 1 && r.permanent >= 0)
            (p->*r.setEquipped)(r.permanent);
    }
}

// ---- free upgrade ----

void HudControl::CheckForFreeUpgrade() {
    Show(currentUpgrade, true);
    Show(freeUpgradeComplated, false);
    // Withdraws the previous offer, so GiveFreeUpgrade cannot grant it when no new one is
    // prepared.
    freeUpgradeReady = false;
    auto* ads = AdPlacements::Static.get();
    if (ads && ads->gostermeyeHazir && freeUpgradeOfferActive)
        PrepareFreeUpgradePopup();
    else
        Show(freeUpgradeOffer, false);
}

void HudControl::PrepareFreeUpgradePopup() {
    ::Profile* p = Prof();
    freeUpgradeReady = false;
    if (!p) {
        Show(freeUpgradeOffer, false);
        return;
    }
    int damageNow = 0;
    if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik) {
        // The equipped hero is the offered item.
        Show(rentOfferGo, false);
        // In this edition the SMG table and SMG records hold the heroes, so the equipped primary
        // id is the hero's id.
        tmpWeaponStats = &weaopanStats_SMG;
        equipedGun = p->Equiped_SMG();
        silahSeviye = Profile::GetSilahSeviye(p->SilahSeviye_SMG(), equipedGun);
        Text(upgradeSideGunLevel, std::to_string(silahSeviye));
        freeUpgradeReady = Profile::GetSilahAlindimi(p->SMG_Alindi(), equipedGun) == 1 && silahSeviye < kLevelCap &&
                           Entry(tmpWeaponStats, equipedGun);
        // The damage and level code further on works with ownedGun in every edition.
        ownedGun = equipedGun;
    } else {
        for (int attempt = 0; attempt < kTries && !freeUpgradeReady; ++attempt) {
            randomGunType = engine::Random::Range(0, 5);
            tmpWeaponStats = ClassTable(randomGunType);
            ClassRecords r = Records(*p, randomGunType);
            equipedGun = r.equipped;
            ownedGun = r.permanent;
            silahSeviye = Profile::GetSilahSeviye(r.levels, ownedGun);
            // A class is accepted only while its permanent weapon is also the equipped one, so a
            // rental in hand rules it out for this try. The level must be below the cap and the
            // table must have the entry.
            if (ownedGun != -1 && silahSeviye < kLevelCap && ownedGun == equipedGun && Entry(tmpWeaponStats, ownedGun)) {
                freeUpgradeReady = true;
            } else {
                ownedGun = 0;
            }
        }
        Text(upgradeSideGunLevel, std::to_string(silahSeviye));
    }
    Show(freeUpgradeOffer, freeUpgradeReady);
    // Past this line the offer is ready, which both branches grant only when Entry found the item;
    // w and tmpWeaponStats therefore need no null check below.
    if (!freeUpgradeReady) return;
    const WeaponStats* w = Entry(tmpWeaponStats, ownedGun);
    // In the Tessik edition the picture is the hero's, named by the hero.
    if (upgradeGunSprite)
        upgradeGunSprite->spriteName =
            GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik ? HeroName(equipedGun) : w->spriteName;
    damageNow = DamageAtLevel(*tmpWeaponStats, ownedGun, silahSeviye);
    Text(currentSideGunDamage, std::to_string(damageNow));
    if (silahSeviye <= kLevelCap - 1) {
        // DamageAtLevel has counted steps 0 to level - 1, so the step at position `level` is the
        // gain of the next upgrade: at level 3 it is the fourth one. Past the end of the list the
        // gain is 0 and both sides show the same damage.
        const int next = silahSeviye < static_cast<int>(w->upgradeDamage.size())
                             ? Whole(w->upgradeDamage[static_cast<std::size_t>(silahSeviye)])
                             : 0;
        Text(upgradedSideGunDamage, std::to_string(damageNow + next));
    }
    if (complatedSideGunDamage && upgradedSideGunDamage) complatedSideGunDamage->SetText(upgradedSideGunDamage->Text());
}

// Only starts the video; the level is raised by GiveFreeUpgrade.
void HudControl::GetUpgradeFree() {
    hudw::Sound(&SoundController::PlayClickSound);
    if (auto* ads = AdPlacements::Static.get()) ads->PlayForFreeUpgrade_InGame();
}

void HudControl::GiveFreeUpgrade() {
    if (!freeUpgradeReady) return;
    // Cleared before the coroutine starts, because the level is written only after its wait; a
    // second call in that time would otherwise add another level.
    freeUpgradeReady = false;
    StartCoroutine(StartFreeUpgrade());
}

// Works on randomGunType, ownedGun and tmpWeaponStats as PrepareFreeUpgradePopup left them, and
// reads them after the wait, so they must still describe the offered item by then.
engine::Routine HudControl::StartFreeUpgrade() {
    Show(currentUpgrade, false);
    co_await engine::WaitForSeconds(0.3f);
    hudw::Sound(&SoundController::PlayUpgrade);
    Show(freeUpgradeComplated, true);
    if (::Profile* p = Prof()) {
        // The level list of the offered item's class, not a preference.
        const bool hero = GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik;
        // Records returns a temporary, but its levels member refers to the list inside the
        // profile, so the reference stays valid after this line.
        auto& levels = hero ? p->SilahSeviye_SMG() : Records(*p, randomGunType).levels;
        // The level is read from the profile again and limited: 49 becomes 50, and 50 stays 50.
        silahSeviye = std::min(Profile::GetSilahSeviye(levels, ownedGun) + 1, kLevelCap);
        Profile::SetSilahSeviye(levels, ownedGun, silahSeviye);
    }
    FreeUpgrade_Complated();
}

// Works out the damage afresh from the new level, replacing the forecast that
// PrepareFreeUpgradePopup copied into the label.
void HudControl::FreeUpgrade_Complated() {
    Show(currentUpgrade, false);
    Show(freeUpgradeComplated, true);
    Text(upgradeSideGunLevel, std::to_string(silahSeviye));
    if (tmpWeaponStats) Text(complatedSideGunDamage, std::to_string(DamageAtLevel(*tmpWeaponStats, ownedGun, silahSeviye)));
}

// ---- kill cam ----

void HudControl::KillCam_Order(int gunID) {
    if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik) StartCoroutine(HeroKilled(selectedHeroSlot));
    // The id is a position in the combined table, not in one of the class tables.
    const WeaponStats* w = Entry(&weaopanStats, gunID);
    if (!w) {
        // An id from the network outside the table: no picture rather than another weapon's.
        if (usedEnemyGun) usedEnemyGun->spriteName.clear();
        Text(gunName, "");
        return;
    }
    if (usedEnemyGun) usedEnemyGun->spriteName = w->spriteName;
    Text(gunName, w->name);
}
