#pragma once
// One copy of a weapon (first-person for the owner, third-person on the body): deploy and its one-time
// set-up, the numbers it fires with, the clip and reserve, reload and refill.
#include <string>

#include "foundation/TessikType.h"
#include "platform/engine/Engine.h"
#include "player/Ammunition.h"
#include "player/WeaponCatalog.h"
#include "player/WeaponDamage.h"

class PlayerWeapons;
class WeaponStats;

class FPSWeapon : public engine::Behaviour {
public:
    using WeaponType = WeaponClass;

    WeaponType weaponType = WeaponType::Primary;
    TessikType tessikType = TessikType::fire;
    bool ateseHazir = false;

    // Set by the rack.
    engine::Ref<PlayerWeapons> playerWeapons;
    int globalIndex = -1;
    bool firstPerson = false;

    // Deploy and reload.
    bool setupDone = false;
    bool doneTaking = false;
    bool bulletsCounted = false;
    bool isReloading = false;
    float newAnimSpeed = 1;
    Ammunition ammo;

    // Damage values.
    int silahLevel = 0;
    int starterDamage = 0;
    int damage = 0;
    float botDamage = 0;
    int damageEfficiency = 0;
    float newFireRate = 1;
    float highestBulletSpread = 1;
    weapondamage::CriticalCounter critical;
    bool criticalChanceMode = false;  // the HUD's skill flags of the primary in hand
    bool criticalBulletActive = false;
    bool headHunterSkill = false;
    std::string criticalString;
    bool redText = false;
    std::string HUD_Damage;

    // Firing.
    int bulletRange = 500;
    int knifeRange = 3;
    float nextFireTime = 0;
    float bulletSpread = 0;
    float timeToSpreadCooldown = 0.5f;

    void Deploy();
    // A first-person copy deployed while its object was off takes the weapon in once it is shown.
    void OnEnable() override;
    engine::Routine TakeInAnimation();
    float FindAnimSpeed_Deploy();
    float FindAnimSpeed_Reload();
    void DedicateBulletsCount();
    void AmmoReset_Control();
    void AmmoReset();
    bool RefillAmmo();
    void ReloadRemote();
    engine::Routine ReloadRoutine(bool extraDelay);
    void ReloadNetworkSync() {}
    void Fire();
    void FireOneShot();
    void ShootBullet(engine::Vector3 firePoint, engine::Vector3 fireDirection);
    void ReloadShotgun();
    void ReloadShotgunOneTime();
    void DamageBelirle();
    void DamageUpdate(TessikType characterType);

    static void Describe(engine::TypeBuilder& t);

private:
    const WeaponStats* Stats() const;
    engine::Routine ReduceSpreadOverTime();
    bool RollCritical();
    int ProfileLevel() const;
    void Mirror();
    bool OwnersFirstPersonCopy() const;
};
ENGINE_COMPONENT(FPSWeapon)
