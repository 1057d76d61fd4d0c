#include "player/FPSWeapon.h"

#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "match/RoomController.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"

namespace {

// Publishes the weapon in hand for other clients' kill cams, a second after the deploy computed it.
engine::Routine PublishGun(int index, int level, int dmg) {
    co_await engine::WaitForSeconds(1);
    if (rt::Client* net = rt::NetObjects::CurrentClient())
        net->SetLocalPlayerProperties({{"GunID", index}, {"GunLv", level}, {"GunDmg", dmg}});
}

const std::optional<PairList>* LevelList(const Profile& p, WeaponClass c) {
    switch (c) {
        case WeaponClass::Primary: return &p.SilahSeviye_SMG();
        case WeaponClass::Secondary: return &p.SilahSeviye_Pistol();
        case WeaponClass::Rifle: return &p.SilahSeviye_Rifle();
        case WeaponClass::Shotgun: return &p.SilahSeviye_Shotgun();
        case WeaponClass::Sniper: return &p.SilahSeviye_Sniper();
        case WeaponClass::MachineGun: return &p.SilahSeviye_MachineGun();
        case WeaponClass::Special: return nullptr;
    }
    return nullptr;
}

}  // namespace

void FPSWeapon::Describe(engine::TypeBuilder& t) {
    static const bool names = [] {
        RegisterTessikTypeNames();
        engine::RegisterEnumNames(typeid(WeaponClass), {{"Primary", 0}, {"Secondary", 1}, {"Special", 2}, {"Rifle", 3},
                                                        {"Shotgun", 4}, {"Sniper", 5}, {"MachineGun", 6}});
        return true;
    }();
    (void)names;
    t.Field("weaponType", &FPSWeapon::weaponType);
    t.Field("tessikType", &FPSWeapon::tessikType);
    t.Field("ateseHazir", &FPSWeapon::ateseHazir);
}

const WeaponStats* FPSWeapon::Stats() const {
    RoomController* rc = RoomController::Static.get();
    if (!rc || globalIndex < 0 || globalIndex >= static_cast<int>(rc->weapons.size())) return nullptr;
    return rc->weapons[static_cast<std::size_t>(globalIndex)].get();
}

bool FPSWeapon::OwnersFirstPersonCopy() const { return firstPerson && playerWeapons && playerWeapons->isLocal; }

void FPSWeapon::Mirror() {
    if (auto* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr) {
        set->bulletsPerClip = ammo.clip;
        set->reserveBullets = ammo.reserve;
    }
}

// The shop stores levels by the weapon's place in its class list.
int FPSWeapon::ProfileLevel() const {
    ::Profile* profile = SM::sm() ? SM::Profile() : nullptr;
    const auto* list = profile ? LevelList(*profile, weaponType) : nullptr;
    if (!list || !playerWeapons) return 0;
    int place = 0;
    for (auto* l : {&playerWeapons->secondaryWeapons, &playerWeapons->primaryWeapons, &playerWeapons->rifleWeapons,
                    &playerWeapons->shotgunWeapons, &playerWeapons->sniperWeapons, &playerWeapons->machineGunWeapons,
                    &playerWeapons->specialWeapons}) {
        for (std::size_t i = 0; i < l->size(); ++i)
            if ((*l)[i].firstPersonWeapon.get() == this || (*l)[i].thirdPersonWeapon.get() == this) place = static_cast<int>(i);
    }
    return Profile::GetSilahSeviye(*list, place);
}

// ---- deploy ----

void FPSWeapon::Deploy() {
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    if (!setupDone) {
        if (set) {
            ammo.Fill(set->bulletsPerClip, set->reserveBullets);
            set->fireRate = weapondamage::AtLeastMinTime(set->fireRate);
            set->timeToDeploy = weapondamage::AtLeastMinTime(set->timeToDeploy);
            set->reloadTime = weapondamage::AtLeastMinTime(set->reloadTime);
        }
        isReloading = false;
        setupDone = true;
    }
    StopAllCoroutines();
    isReloading = false;
    if (!firstPerson) {
        doneTaking = true;
    } else if (GetGameObject()->ActiveInHierarchy()) {
        StartCoroutine("TakeInAnimation", TakeInAnimation());
    }
    AmmoReset_Control();
}

engine::Routine FPSWeapon::TakeInAnimation() {
    doneTaking = false;
    co_await engine::WaitForSeconds(FindAnimSpeed_Deploy());
    DedicateBulletsCount();
    doneTaking = true;
    DamageBelirle();
}

float FPSWeapon::FindAnimSpeed_Deploy() {
    silahLevel = engine::PlayerPrefs::GetInt("SilahSeviye" + std::to_string(globalIndex), 0);
    const WeaponStats* s = Stats();
    newAnimSpeed = weapondamage::AtLeastMinTime(s ? s->deployTime : 1.0f);
    return newAnimSpeed;
}

float FPSWeapon::FindAnimSpeed_Reload() {
    silahLevel = engine::PlayerPrefs::GetInt("SilahSeviye" + std::to_string(globalIndex), 0);
    const WeaponStats* s = Stats();
    float perk = HudControl::Static ? HudControl::Static->extraPerkValue_ReloadSpeed : 0.0f;
    newAnimSpeed = weapondamage::AtLeastMinTime(s ? s->reloadTime - perk : 1.0f);
    return newAnimSpeed;
}

void FPSWeapon::DedicateBulletsCount() {
    if (bulletsCounted) return;
    bulletsCounted = true;
    const WeaponStats* s = Stats();
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    if (!s || !set) return;
    set->bulletsPerClip = s->bulletsPerClip;
    set->reserveBullets = s->reserveBullets;
    ammo.Fill(s->bulletsPerClip, s->reserveBullets);
}

// ---- ammunition ----

void FPSWeapon::AmmoReset_Control() {
    if (!OwnersFirstPersonCopy()) return;
    std::string key = weapons::AmmoResetKey(weaponType);
    if (key.empty() || engine::PlayerPrefs::GetInt(key, 0) != 1) return;
    engine::PlayerPrefs::SetInt(key, 0);
    AmmoReset();
}

void FPSWeapon::AmmoReset() {
    isReloading = false;
    ammo.Reset();
    Mirror();
}

bool FPSWeapon::RefillAmmo() {
    if (!ammo.Refill()) return false;
    Mirror();
    return true;
}

void FPSWeapon::ReloadRemote() {
    if (!firstPerson || !ammo.CanReload()) return;
    StopCoroutine("ReloadRoutine");
    StartCoroutine("ReloadRoutine", ReloadRoutine(false));
}

engine::Routine FPSWeapon::ReloadRoutine(bool extraDelay) {
    isReloading = true;
    if (extraDelay) co_await engine::WaitForSeconds(0.5f);
    if (firstPerson && playerWeapons && playerWeapons->playerNetwork) playerWeapons->playerNetwork->DoReload();
    co_await engine::WaitForSeconds(FindAnimSpeed_Reload());
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    if (set && set->fireType == PlayerWeapons::FireType::Shotgun) co_return;
    ammo.Transfer();
    Mirror();
    isReloading = false;
}

void FPSWeapon::ReloadShotgun() {
    if (ammo.reserve > 0) {
        ammo.ShellIn();
        Mirror();
    }
    isReloading = false;
}

void FPSWeapon::ReloadShotgunOneTime() {
    ammo.Transfer();
    Mirror();
    isReloading = false;
}

// ---- damage values ----

void FPSWeapon::DamageBelirle() {
    HudControl* hud = HudControl::Static.get();
    if (hud) hud->PerkRefresh(weapons::ClassSlot(weaponType));
    weapondamage::PerkBonus perks;
    if (hud) perks = {hud->extraPerkValue_Damage, hud->extraPerkValue_FireRate, hud->extraPerkValue_Accuracy,
                      hud->extraPerkValue_MoveSpeed};
    int level = weaponType == WeaponClass::Special ? silahLevel : ProfileLevel();
    weapondamage::DeployValues v = weapondamage::ComputeDeployValues(Stats(), perks, level);
    silahLevel = v.silahLevel;
    starterDamage = damage = v.starterDamage;
    botDamage = static_cast<float>(v.starterDamage);
    if (playerWeapons && playerWeapons->isLocal) {
        if (HudControl* hud = HudControl::Static.get())
            hud->Start_Gun_SetCustomProperties(globalIndex, silahLevel, damage);
        else
            playerWeapons->StartCoroutine(PublishGun(globalIndex, silahLevel, damage));
    }
    newFireRate = v.fireRate;
    if (auto* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr) set->fireRate = newFireRate;
    highestBulletSpread = v.highestBulletSpread;
    if (playerWeapons && playerWeapons->playerNetwork) playerWeapons->playerNetwork->UpdateMoveSpeed(v.moveSpeed);
}

void FPSWeapon::DamageUpdate(TessikType characterType) {
    if (auto e = weapondamage::Efficiency(tessikType, static_cast<int>(characterType))) damageEfficiency = *e;
    damage = weapondamage::ChartDamage(starterDamage, damageEfficiency);
    botDamage = static_cast<float>(damage);
}
