#pragma once
// One copy of a weapon (first-person for the owner, third-person on the body): deploy and its one-time
// set-up, the numbers it fires with, the clip and reserve, reload and refill.
#include <string>

#include "foundation/TessikType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "player/Ammunition.h"
#include "player/WeaponCatalog.h"
#include "player/WeaponDamage.h"

class HitBox;
class HudControl;
class PlayerWeapons;
class SoldierAnimation;
class WeaponStats;

class FPSWeapon : public engine::Behaviour {
public:
    using WeaponType = WeaponClass;

    // Clips of the model's legacy animation component; each may be absent.
    struct FPSAnimations {
        engine::Ref<engine::AnimationClip> idle, fire, reload, deploy;
        static void Describe(engine::TypeBuilder& t);
    };

    WeaponType weaponType = WeaponType::Primary;
    TessikType tessikType = TessikType::fire;
    bool ateseHazir = false;

    // Set by the rack.
    engine::Ref<PlayerWeapons> playerWeapons;
    int globalIndex = -1;
    bool firstPerson = false;
    engine::Ref<SoldierAnimation> soldierAnimation;  // third-person copies: the body's animation
    std::vector<engine::Ref<engine::AudioSource>> audioSources = std::vector<engine::Ref<engine::AudioSource>>(3);

    // Model animation.
    FPSAnimations fpsAnimations;
    engine::Ref<engine::Animation> animationController;
    float jumpAnimTime = 0;       // where the closing part of a shell-by-shell reload begins
    bool jumpAnimEnable = false;  // a jump to that point happened less than 0.2 s ago
    bool playPlayerWeaponSound = false;
    engine::Vector3 aimOffset, defaultPosition;  // the model's local position aimed and at the hip

    // Shot show.
    engine::Ref<engine::MeshRenderer> muzzleFlash;
    engine::Ref<engine::ParticleSystem> smokeIsiParticle;
    int fireCounter = 0;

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
    float highestBulletSpread = 4.5f;
    weapondamage::CriticalCounter critical;
    std::string criticalString;
    bool redText = false;
    std::string HUD_Damage;
    engine::Ref<HitBox> tmp;  // the hit box of the last player hit
    float timerHPbar = 0;

    // Automatic fire and the billboard ray.
    float sniperTimer = 0, fireTimer = 0;  // sniper charge 0..1 and time toward the fire interval
    bool CR_running = false;               // the slow-down after losing the target is running
    engine::RaycastHit hitReklam;

    // Firing.
    int bulletRange = 500;
    int knifeRange = 3;
    float nextFireTime = 0;
    float bulletSpread = 0;
    float timeToSpreadCooldown = 1;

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
    void ReloadNetworkSync();
    void PlayFireSound(engine::AudioClip* fireClip);
    engine::Routine DoMuzzleFlash();
    void JumpToAnimTime();
    engine::Routine EnableJumpAnim();
    void Fire();
    void FireOneShot();
    void ShootBullet(engine::Vector3 firePoint, engine::Vector3 fireDirection);
    void ReloadShotgun();
    void ReloadShotgunOneTime();
    // Fires while the crosshair rests on a target (the player's automatic-fire option).
    engine::Routine AutoFire();
    // Keeps the player slowed for a second after the target is lost.
    engine::Routine PreparingToFire();
    // Shows the HUD's screenshot button while the crosshair is on a billboard.
    engine::Routine ReklamRaycast();
    // The hit target's bars: a player's health and armour for fifteen refreshes after the hit, a bot's health.
    engine::Routine BarDataUpdate(engine::Ref<HitBox> box);
    void BarDataUpdateAI(int health);
    void DamageBelirle();
    // A third-person copy's interval and spread ceiling from the match table (it never deploys as a
    // first-person copy, whose deploy works them out with the owner's perks).
    void ThirdPersonValues();
    void DamageUpdate(TessikType characterType);

    static void Describe(engine::TypeBuilder& t);

private:
    const WeaponStats* Stats() const;
    engine::Routine ReduceSpreadOverTime();
    bool RollCritical();
    int ProfileLevel() const;
    void Mirror();
    // Rewinds the clip's state and plays it at `speed` from `time`; false without a clip or a clip player.
    bool PlayModelClip(const engine::Ref<engine::AnimationClip>& clip, float speed, float time = 0);
    void PlayOnFirstSource(engine::AudioClip* clip);
    bool OwnersFirstPersonCopy() const;
    void StartAimRoutines();
    bool CrosshairRay(engine::RaycastHit& hit) const;
    static void LifeSteal(HudControl& hud);
    static void FollowWith(HudControl& hud, engine::Transform* target);
};
ENGINE_COMPONENT(FPSWeapon)
