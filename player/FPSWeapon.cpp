/*
 * Runs one weapon model, either the first-person copy or the one on the body: deploy, automatic
 * fire, ammunition, shots and hit feedback. Deploy prepares the weapon and starts its coroutines;
 * TakeInAnimation then unlocks Fire through doneTaking and computes the damage values. Fire paces
 * the shots, FireOneShot plays the effects and aims, and ShootBullet casts the ray and passes
 * damage to what it hits. The ammo member holds the working counts, and Mirror copies them to the
 * weapon set after a change. Only the first-person copy deals damage.
 */
#include "player/FPSWeapon.h"

#include <algorithm>
#include <limits>

#include "ai/EnemyHub.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_TakeDamage.h"
#include "economy/QuestController.h"
#include "foundation/GameDataManager.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "match/RoomController.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "player/FPSController.h"
#include "player/FPSMouseLook.h"
#include "player/HitBox.h"
#include "player/ParticleManager.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"
#include "match/GameSettings.h"
#include "platform/engine/physics/Physics.h"
#include "player/PlayerWeapons.h"
#include "player/FPSParticleSystemScaler.h"  // registered wherever the weapons are: the impact
#include "player/SceneEffects.h"            // templates the rack names carry both
#include "player/SilahSes.h"  // registered wherever the weapons are: the models carry both
#include "player/SoldierAnimation.h"

namespace {

// Publishes the weapon in hand for other clients' kill cams, a second after the deploy computed it.
engine::Routine PublishGun(int index, int level, int dmg) {
    // The client is looked up after the wait, because the connection may have ended in that
    // second. The arguments are copies, so the routine doesn't depend on the weapon still
    // existing.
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
        // Special weapons have no level list; ProfileLevel gives 0 for them and DamageBelirle uses
        // the level from the preferences instead.
        case WeaponClass::Special: return nullptr;
    }
    return nullptr;
}

}  // namespace

void FPSWeapon::Describe(engine::TypeBuilder& t) {
    // The names register once, before the enum fields below are described.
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
    t.Field("fpsAnimations", &FPSWeapon::fpsAnimations);
    t.Field("jumpAnimTime", &FPSWeapon::jumpAnimTime);
    t.Field("playPlayerWeaponSound", &FPSWeapon::playPlayerWeaponSound);
    t.Field("muzzleFlash", &FPSWeapon::muzzleFlash);
    t.Field("smokeIsiParticle", &FPSWeapon::smokeIsiParticle);
}

void FPSWeapon::FPSAnimations::Describe(engine::TypeBuilder& t) {
    t.Field("idle", &FPSAnimations::idle);
    t.Field("fire", &FPSAnimations::fire);
    t.Field("reload", &FPSAnimations::reload);
    t.Field("deploy", &FPSAnimations::deploy);
}

// Plays a clip from a chosen time at a chosen speed, and returns false when the model lacks the
// clip. Callers get a wanted duration by passing length / seconds: a 3 second clip squeezed into
// 1.5 seconds runs at speed 2.
bool FPSWeapon::PlayModelClip(const engine::Ref<engine::AnimationClip>& clip, float speed, float time) {
    if (!clip || !animationController) return false;
    engine::AnimationState* state = animationController->GetState(clip->Name());
    if (!state) return false;
    // Rewinding comes before the time is set; the other way round it would undo the jump that
    // JumpToAnimTime asks for.
    animationController->Rewind(clip->Name());
    state->speed = speed;
    state->time = time;
    animationController->Play(clip->Name());
    return true;
}

// Whatever the first source was playing is cut off, so a new shot or reload replaces the previous
// sound. A null clip leaves the source silent.
void FPSWeapon::PlayOnFirstSource(engine::AudioClip* clip) {
    engine::AudioSource* source = audioSources.empty() ? nullptr : audioSources[0].get();
    if (!source) return;
    source->Stop();
    source->SetClip(clip);
    if (clip) source->Play();
}

// Null when there is no room, the index lies outside the table or the slot is empty. Callers must
// handle that, mostly by falling back to fixed values or leaving things as they are.
const WeaponStats* FPSWeapon::Stats() const {
    RoomController* rc = RoomController::Static.get();
    if (!rc || globalIndex < 0 || globalIndex >= static_cast<int>(rc->weapons.size())) return nullptr;
    return rc->weapons[static_cast<std::size_t>(globalIndex)].get();
}

// True only for the weapon in the local player's own view; the body's copy and other players'
// weapons fail it.
bool FPSWeapon::OwnersFirstPersonCopy() const { return firstPerson && playerWeapons && playerWeapons->isLocal; }

// Copies the working counts into the weapon set. Code that changes ammo has to call this
// afterwards, or readers of the set see old numbers.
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
        // Both copies of a weapon are compared, so the first-person model and the one on the body
        // find the same place.
        for (std::size_t i = 0; i < l->size(); ++i)
            if ((*l)[i].firstPersonWeapon.get() == this || (*l)[i].thirdPersonWeapon.get() == this) place = static_cast<int>(i);
    }
    return Profile::GetSilahSeviye(*list, place);
}

// ---- deploy ----

void FPSWeapon::Deploy() {
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    // One-time setup. Repeating it would refill the magazine on every weapon change and take the
    // current position as the default one.
    if (!setupDone) {
        if (set) {
            ammo.Fill(set->bulletsPerClip, set->reserveBullets);
            // The times are raised to a minimum because they serve as divisors and step widths
            // later.
            set->fireRate = weapondamage::AtLeastMinTime(set->fireRate);
            set->timeToDeploy = weapondamage::AtLeastMinTime(set->timeToDeploy);
            set->reloadTime = weapondamage::AtLeastMinTime(set->reloadTime);
        }
        if ((animationController = GetComponent<engine::Animation>())) {
            animationController->SetPlayAutomatically(false);
            auto wrap = [&](const engine::Ref<engine::AnimationClip>& clip, engine::WrapMode mode) {
                if (engine::AnimationState* st = clip ? animationController->GetState(clip->Name()) : nullptr)
                    st->wrapMode = mode;
            };
            wrap(fpsAnimations.idle, engine::WrapMode::Once);
            wrap(fpsAnimations.fire, engine::WrapMode::Once);
            // The deploy clip holds its last pose instead of ending, so the weapon stays in hand
            // until another clip plays.
            wrap(fpsAnimations.deploy, engine::WrapMode::ClampForever);
            wrap(fpsAnimations.reload, engine::WrapMode::Once);
        }
        isReloading = false;
        defaultPosition = GetTransform()->LocalPosition();
        if (set && set->aimObject) {
            engine::Vector3 a = set->aimObject->LocalPosition(), sc = GetTransform()->LocalScale();
            // Moving the weapon by the negated, scaled position of the aim object brings that
            // object onto the view axis. With a.x = 0.1 and a scale of 2 the shift is -0.2; the
            // depth stays as it was.
            aimOffset = {-a.x * sc.x, -a.y * sc.y, defaultPosition.z};
        }
        setupDone = true;
    }
    // The flash is switched off by hand because stopping the coroutines below can cut
    // DoMuzzleFlash before it does so itself.
    if (muzzleFlash) muzzleFlash->SetEnabled(false);
    StopAllCoroutines();
    // A reload cut off by StopAllCoroutines never reaches its own reset, and Fire would stay
    // blocked without this one.
    isReloading = false;
    // The body's copy has no deploy phase: it is ready to show shots at once, without animation,
    // perks or aim loops.
    if (!firstPerson) {
        if (set) PlayOnFirstSource(set->takeInSound.get());
        ThirdPersonValues();
        doneTaking = true;
    } else if (GetGameObject()->ActiveInHierarchy()) {
        StartCoroutine("TakeInAnimation", TakeInAnimation());
        StartAimRoutines();
    }
    GetTransform()->SetLocalPosition(defaultPosition);
    // The cooldown coroutine was stopped above, and FireOneShot starts a new one only from exactly
    // 0. A leftover spread would therefore never shrink again.
    bulletSpread = 0;
    AmmoReset_Control();
}

void FPSWeapon::OnEnable() {
    // Before the first Deploy there is nothing to resume, and Deploy starts the routines itself.
    if (!firstPerson || !setupDone) return;
    if (!doneTaking) StartCoroutine("TakeInAnimation", TakeInAnimation());
    // Both loops are stopped by name first, so that enabling the object again can't leave two of
    // each running.
    StopCoroutine("AutoFire");
    StopCoroutine("ReklamRaycast");
    StartAimRoutines();
}

// The crosshair's rays: the automatic fire (with the player's fire option) and the billboard's button. Only
// the owner's copy reads the crosshair; the flags they write are the local player's input.
void FPSWeapon::StartAimRoutines() {
    if (!OwnersFirstPersonCopy()) return;
    HudControl* hud = HudControl::Static.get();
    // autoFire is read once, as the loop starts; the loop itself doesn't look at it again.
    if (hud && hud->autoFire) StartCoroutine("AutoFire", AutoFire());
    StartCoroutine("ReklamRaycast", ReklamRaycast());
}

bool FPSWeapon::CrosshairRay(engine::RaycastHit& hit) const {
    engine::Transform* cam = playerWeapons ? playerWeapons->playerCamera.get() : nullptr;
    // The ray has no range limit, unlike the one in ShootBullet, so a target can be under the
    // crosshair and still be out of reach.
    return cam && engine::Physics::Raycast(cam->Position(), cam->Forward(), &hit, std::numeric_limits<float>::infinity());
}

// Acts as a finger on the fire button: it looks at what is under the crosshair and raises or
// lowers GameSettings::mobileFiring. Sniper weapons first fill a slider while on target; the
// others slow the walk and then fire. The routine has no end of its own and runs until it is
// stopped.
engine::Routine FPSWeapon::AutoFire() {
    for (;;) {
        engine::RaycastHit hit;
        PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
        if (set && CrosshairRay(hit)) {
            const std::string& tag = hit.Tag();
            FPSController* fc = playerWeapons->fpsController.get();
            HudControl* hud = HudControl::Static.get();
            auto slider = [&](float v) {
                if (hud && hud->fireSlider) hud->fireSlider->SetValue(v);
            };
            const float shotWait = set->fireType == PlayerWeapons::FireType::Shotgun ? 0.1f : 0.7f;
            if (set->sniper != 0) {
                // Counted on each pass, also while reloading, so the time between two shots can
                // run off during the reload.
                fireTimer += 0.1f;
                if (!isReloading) {
                    bool released = false;
                    if (tag == "Body" || tag == "HitBox") {
                        if (fireTimer >= set->fireRate) {
                            // On target the slider gains 0.2 per pass, so about five passes
                            // release the shot. Off target it loses only 0.01 per pass, so a brief
                            // slip of the aim costs little.
                            sniperTimer += 0.2f;
                            slider(sniperTimer);
                            if (sniperTimer >= 1) {
                                GameSettings::mobileFiring = true;
                                sniperTimer = fireTimer = 0;
                                slider(0);
                                released = true;
                            }
                        }
                    } else {
                        sniperTimer = std::max(0.0f, sniperTimer - 0.01f);
                        slider(sniperTimer);
                    }
                    // The flag stays up for one pass after a release, which gives the code reading
                    // it time to notice; the next pass lowers it.
                    if (!released) GameSettings::mobileFiring = false;
                }
            } else if (tag == "Body" || tag == "HitBox" || tag == "Gorev") {
                // A player already walking slowly fires at once. Otherwise preparingToFire slows
                // the walk first and the shot follows 0.2 seconds later.
                if (fc && fc->isSprintingSlowly) {
                    fc->preparingToFire = false;
                    GameSettings::mobileFiring = true;
                    co_await engine::WaitForSeconds(shotWait);
                } else {
                    if (fc) fc->preparingToFire = true;
                    co_await engine::WaitForSeconds(0.2f);
                    GameSettings::mobileFiring = true;
                    co_await engine::WaitForSeconds(shotWait);
                }
            } else {
                // The aim has just left a target that was being fired at. The slow walk is held
                // for another second by PreparingToFire, so sweeping between targets doesn't
                // change the pace back and forth.
                if (fc && fc->preparingToFire && GameSettings::mobileFiring) {
                    StopCoroutine("PreparingToFire");
                    StartCoroutine("PreparingToFire", PreparingToFire());
                } else if (!CR_running && fc) {
                    fc->preparingToFire = false;
                }
                GameSettings::mobileFiring = false;
            }
        }
        // This wait is reached on every pass, including those without a weapon set or a hit;
        // without it the loop would never give control back.
        co_await engine::WaitForSeconds(0.05f);
    }
}

engine::Routine FPSWeapon::PreparingToFire() {
    FPSController* fc = playerWeapons ? playerWeapons->fpsController.get() : nullptr;
    CR_running = true;
    if (fc) fc->preparingToFire = true;
    co_await engine::WaitForSeconds(1);
    CR_running = false;
    // The controller is fetched again because it may have been destroyed during the wait.
    if (FPSController* now = playerWeapons ? playerWeapons->fpsController.get() : nullptr) now->preparingToFire = false;
}

engine::Routine FPSWeapon::ReklamRaycast() {
    for (;;) {
        // The ray result is tested first, since the tag is meaningful only after a hit. The button
        // is hidden again on the first pass that finds something else.
        bool billboard = CrosshairRay(hitReklam) && hitReklam.Tag() == "Reklam";
        if (HudControl* hud = HudControl::Static.get())
            if (hud->screenShotGo) hud->screenShotGo->SetActive(billboard);
        co_await engine::WaitForSeconds(0.1f);
    }
}

void FPSWeapon::PlayFireSound(engine::AudioClip* fireClip) { PlayOnFirstSource(fireClip); }

// Callers must have checked muzzleFlash, as it is used here without a test. The random turn makes
// consecutive flashes look different.
engine::Routine FPSWeapon::DoMuzzleFlash() {
    muzzleFlash->SetEnabled(true);
    if (firstPerson && smokeIsiParticle) smokeIsiParticle->Play();
    muzzleFlash->GetTransform()->Rotate({0, static_cast<float>(engine::Random::Range(-360, 360)), 0});
    co_await engine::WaitForSeconds(0.05f);
    muzzleFlash->SetEnabled(false);
}

engine::Routine FPSWeapon::TakeInAnimation() {
    if (HudControl* hud = HudControl::Static.get(); hud && hud->aimButton) {
        PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
        // The aim button is shown only for weapons that can aim, and stays hidden while the
        // tutorial is active.
        bool aims = set && set->aimType != PlayerWeapons::AimType::None;
        hud->aimButton->GetGameObject()->SetActive(aims && !hud->tutorActive);
    }
    // Fire refuses shots until this becomes true again at the end of the routine.
    doneTaking = false;
    const float seconds = FindAnimSpeed_Deploy();
    if (fpsAnimations.deploy) PlayModelClip(fpsAnimations.deploy, fpsAnimations.deploy->length / seconds);
    co_await engine::WaitForSeconds(seconds);
    // The counts, the flag and the damage values are set in one go after the wait, with no pause
    // between them, so no frame sees a weapon that is ready but still has its old damage.
    DedicateBulletsCount();
    doneTaking = true;
    DamageBelirle();
}

// Returns the deploy time in seconds, not a speed, and 1 second when the weapon has no stats. It
// also loads silahLevel from the preferences, which DamageBelirle relies on for special weapons.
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
    // The perk takes seconds off: 2.4 with a perk of 0.4 gives 2.0. The minimum stops a large perk
    // from producing zero or a negative time, which would break the division by it in
    // ReloadRoutine.
    newAnimSpeed = weapondamage::AtLeastMinTime(s ? s->reloadTime - perk : 1.0f);
    return newAnimSpeed;
}

void FPSWeapon::DedicateBulletsCount() {
    // The table's counts are taken over once per weapon; doing it on each deploy would hand out a
    // full magazine with every weapon change. Without stats the counts from the set stay in force.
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
    // Other copies must leave the preference alone, or they would use up a request meant for the
    // owner's weapon.
    if (!OwnersFirstPersonCopy()) return;
    std::string key = weapons::AmmoResetKey(weaponType);
    if (key.empty() || engine::PlayerPrefs::GetInt(key, 0) != 1) return;
    // Clearing the request first makes it count once; the next deploy finds nothing to do.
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
    // Asking again while a reload runs starts it from the beginning, and no rounds move until a
    // full run is complete.
    StopCoroutine("ReloadRoutine");
    StartCoroutine("ReloadRoutine", ReloadRoutine(false));
}

engine::Routine FPSWeapon::ReloadRoutine(bool extraDelay) {
    // Set before the optional delay, so no shot can slip in during the half second after the
    // magazine ran empty.
    isReloading = true;
    if (extraDelay) co_await engine::WaitForSeconds(0.5f);
    const float seconds = FindAnimSpeed_Reload();
    if (fpsAnimations.reload) PlayModelClip(fpsAnimations.reload, fpsAnimations.reload->length / seconds);
    // Only the first-person copy announces the reload, which keeps it to one call per reload.
    if (firstPerson && playerWeapons && playerWeapons->playerNetwork) playerWeapons->playerNetwork->DoReload();
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    if (playPlayerWeaponSound && set) PlayOnFirstSource(set->reloadSound.get());
    co_await engine::WaitForSeconds(seconds);
    // Shotguns leave here with isReloading still true. ReloadShotgun or ReloadShotgunOneTime moves
    // their shells and clears the flag.
    if (set && set->fireType == PlayerWeapons::FireType::Shotgun) co_return;
    // Rounds move only after the full time, so a reload stopped halfway leaves the counts
    // untouched.
    ammo.Transfer();
    Mirror();
    isReloading = false;
}

void FPSWeapon::ReloadShotgun() {
    if (ammo.reserve > 0 && !jumpAnimEnable) {
        // ShellIn reports when loading is finished. The flag is raised before the jump, because
        // the jump can set off another shell event at once, and that one must not load a shell.
        bool done = ammo.ShellIn();
        Mirror();
        if (done) {
            jumpAnimEnable = true;
            JumpToAnimTime();
        }
    }
    // Cleared after a single shell already, so the player can break off the reload with a shot.
    isReloading = false;
}

// The shell-by-shell reload skips to its closing part; shell events in the next 0.2 s are ignored.
void FPSWeapon::JumpToAnimTime() {
    if (fpsAnimations.reload)
        PlayModelClip(fpsAnimations.reload, fpsAnimations.reload->length / FindAnimSpeed_Reload(), jumpAnimTime);
    StartCoroutine("EnableJumpAnim", EnableJumpAnim());
}

// Ends the period in which shell events are ignored: jumpAnimEnable is true while they are blocked
// and false when they count.
engine::Routine FPSWeapon::EnableJumpAnim() {
    co_await engine::WaitForSeconds(0.2f);
    jumpAnimEnable = false;
}

// The reload as other clients see it on the body.
void FPSWeapon::ReloadNetworkSync() {
    if (soldierAnimation) soldierAnimation->PlayReloadAnimation(newAnimSpeed);
    if (PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr)
        PlayOnFirstSource(set->reloadSound.get());
}

void FPSWeapon::ReloadShotgunOneTime() {
    // Moves everything in one step, for reloads that aren't done shell by shell.
    ammo.Transfer();
    Mirror();
    isReloading = false;
}

// ---- damage values ----

void FPSWeapon::DamageBelirle() {
    HudControl* hud = HudControl::Static.get();
    // The perk values must be refreshed for this weapon's class before they are read, otherwise
    // those of the previous weapon would be used.
    if (hud) hud->PerkRefresh(weapons::ClassSlot(weaponType));
    weapondamage::PerkBonus perks;
    if (hud) perks = {hud->extraPerkValue_Damage, hud->extraPerkValue_FireRate, hud->extraPerkValue_Accuracy,
                      hud->extraPerkValue_MoveSpeed};
    int level = weaponType == WeaponClass::Special ? silahLevel : ProfileLevel();
    weapondamage::DeployValues v = weapondamage::ComputeDeployValues(Stats(), perks, level);
    silahLevel = v.silahLevel;
    // starterDamage keeps the value before any chart factor, and DamageUpdate starts from it on
    // each hit.
    starterDamage = damage = v.starterDamage;
    botDamage = static_cast<float>(v.starterDamage);
    if (playerWeapons && playerWeapons->isLocal) {
        if (HudControl* hud = HudControl::Static.get())
            hud->Start_Gun_SetCustomProperties();
        else
            playerWeapons->StartCoroutine(PublishGun(globalIndex, silahLevel, damage));
    }
    newFireRate = v.fireRate;
    // The rate is computed anew from the stats on each deploy, so a fire rate perk doesn't add up
    // over repeated deploys.
    if (auto* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr) set->fireRate = newFireRate;
    highestBulletSpread = v.highestBulletSpread;
    if (playerWeapons && playerWeapons->playerNetwork) playerWeapons->playerNetwork->UpdateMoveSpeed(v.moveSpeed);
}

void FPSWeapon::ThirdPersonValues() {
    const WeaponStats* s = Stats();
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    if (!s || !set) return;
    // No perks and level 0: this copy needs only pace and spread. Its damage is left alone because
    // ShootBullet returns for it before any damage is dealt.
    weapondamage::DeployValues v = weapondamage::ComputeDeployValues(s, {}, 0);
    newFireRate = set->fireRate = weapondamage::AtLeastMinTime(v.fireRate);
    highestBulletSpread = v.highestBulletSpread;
}

void FPSWeapon::DamageUpdate(TessikType characterType) {
    // When the table has no entry for the pair, the previous efficiency stays in use.
    if (auto e = weapondamage::Efficiency(tessikType, static_cast<int>(characterType))) damageEfficiency = *e;
    // Scaling starts from starterDamage, not from damage; otherwise every hit would scale the
    // result of the hit before.
    damage = weapondamage::ChartDamage(starterDamage, damageEfficiency);
    botDamage = static_cast<float>(damage);
}

// ---- firing ----

void FPSWeapon::Fire() {
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    if (!set || !doneTaking || isReloading || (firstPerson && ammo.clip <= 0)) {
        if (playerWeapons) playerWeapons->isFiring = false;
        return;
    }
    if (set->fireType == PlayerWeapons::FireType::MachineGun || set->fireType == PlayerWeapons::FireType::Shotgun)
        playerWeapons->isFiring = true;
    const float now = engine::Time::Elapsed();
    const float rate = weapondamage::AtLeastMinTime(set->fireRate);
    // After a pause the schedule is pulled up to one frame ago, so the first shot comes at once
    // and missed time isn't fired off in a burst. With rate 0.1, frame time 0.02, now = 10.0 and
    // nextFireTime = 9.5, it becomes 9.98; one shot follows and the next is due at 10.08.
    if (nextFireTime < now - rate) nextFireTime = now - engine::Time::Delta();
    while (nextFireTime < now) {
        FireOneShot();
        // Adding the rate to the planned time, not to now, keeps the average pace independent of
        // the frame rate. The rate must be positive for the loop to end.
        nextFireTime += rate;
    }
}

void FPSWeapon::FireOneShot() {
    // Fire has already made sure that playerWeapons and the set exist, so neither is tested here.
    PlayerWeapons::WeaponSet* set = playerWeapons->SetOf(this);
    const PlayerWeapons::FireType type = set->fireType;
    PlayerNetwork* pn = playerWeapons->playerNetwork;
    FPSController* fc = playerWeapons->fpsController;
    if (firstPerson) {
        if (type != PlayerWeapons::FireType::MachineGun && pn) pn->FireSingleRemote();
        PlayModelClip(fpsAnimations.fire, 1);
        if (RoomController* rc = RoomController::Static.get()) rc->distance = 15.5f;
        if (playerWeapons->playerCamera)
            if (auto* look = playerWeapons->playerCamera->GetComponent<FPSMouseLook>()) look->Recoil();
        // The view kick is 1.95 degrees for shotguns and sniper rifles and 0.41 for the rest,
        // halved when crouching or walking slowly, so 0.975 for a crouched sniper.
        // FPSController::Update eases it back to zero.
        float k = type == PlayerWeapons::FireType::Shotgun || type == PlayerWeapons::FireType::SniperRifle ? 1.95f : 0.41f;
        if (fc && (fc->isCrouching || fc->isSprintingSlowly)) k *= 0.5f;
        if (fc) fc->firstPersonViewRotation = {-k, k, 0};
        if (type != PlayerWeapons::FireType::Knife) {
            --ammo.clip;
            Mirror();
        }
    } else if (soldierAnimation) {
        soldierAnimation->PlayFireAnimation();
    }
    if (GameDataManager::CurrentProject() == GameDataBuild::Project::Drovask) {
        PlayFireSound(set->fireSound.get());
    } else {
        fireCounter = engine::Random::Range(0, 2);
        PlayFireSound(fireCounter == 0 ? set->fireSound.get() : set->fireSound1.get());
    }
    if (muzzleFlash) {
        // A flash still showing is restarted, so the old routine can't switch off the new flash
        // too early.
        StopCoroutine("DoMuzzleFlash");
        StartCoroutine("DoMuzzleFlash", DoMuzzleFlash());
    }
    engine::Transform* cam = playerWeapons->playerCamera;
    if (!cam) return;
    engine::Vector3 origin, d;
    if (firstPerson) {
        origin = cam->Position();
        // The length of 100 matters: the spread offsets are added to this vector, so a spread of 2
        // means up to 2 units sideways per axis at 100 units, about 1.1 degrees.
        d = cam->Forward() * 100.0f;
    } else {
        // The body's weapon aims from its own position at the point 100 units ahead of the camera,
        // so its ray meets the crosshair there. The start is moved a thousandth of the way
        // forward.
        engine::Vector3 aim = cam->Position() + cam->Forward() * 100.0f;
        d = aim - GetTransform()->Position();
        origin = GetTransform()->Position() + d * 0.001f;
    }
    auto offset = [](float s) { return engine::Vector3(engine::Random::Range(-s, s), engine::Random::Range(-s, s), engine::Random::Range(-s, s)); };
    if (type == PlayerWeapons::FireType::Shotgun) {
        // Seven separate rays, each with its own offset at the full spread; the growing spread
        // used below doesn't apply to shotguns.
        for (int i = 0; i < 7; ++i) ShootBullet(origin, d + offset(highestBulletSpread));
    } else {
        engine::Vector3 o = offset(bulletSpread);
        // A field of view that differs from the default counts as aiming and cuts the spread to a
        // third.
        if (GameSettings::currentFOV != GameSettings::defaultFOV) o = offset(bulletSpread) * (1.0f / 3);
        ShootBullet(origin, d + o);
        if (bulletSpread < highestBulletSpread) {
            // Exactly 0 means that no cooldown is running, so at most one is started.
            if (bulletSpread == 0) StartCoroutine("ReduceSpreadOverTime", ReduceSpreadOverTime());
            // The step grows with the time between shots, which makes the spread rise at the same
            // pace for fast and slow weapons. With rate 0.1 and a maximum of 2 each shot adds 0.4.
            // The test above comes before the addition, so the last step may go past the maximum.
            bulletSpread += set->fireRate * highestBulletSpread * 2;
        }
    }
    if (firstPerson && ammo.clip <= 0 && ammo.reserve > 0) {
        StopCoroutine("ReloadRoutine");
        StartCoroutine("ReloadRoutine", ReloadRoutine(true));
    }
}

engine::Routine FPSWeapon::ReduceSpreadOverTime() {
    // FireOneShot adds the first spread only after starting this routine. Waiting for the end of
    // the frame lets that happen; otherwise the loop would find 0 and stop.
    co_await engine::EndOfFrame();
    while (bulletSpread > 0.001f) {
        bulletSpread += (0 - bulletSpread) * engine::Mathf::Clamp01(engine::Time::Delta() / timeToSpreadCooldown);
        co_await engine::NextFrame();
    }
    // Fading alone only approaches zero. The exact 0 is needed because FireOneShot compares with
    // it before starting the next cooldown.
    bulletSpread = 0;
}

bool FPSWeapon::RollCritical() {
    HudControl* hud = HudControl::Static.get();
    bool chanceMode = hud && hud->criticalChanceModeActive;
    // A random number is drawn only in chance mode; otherwise a fixed 1 goes in and
    // criticalBulletReady is what varies. Each call may draw anew, so a hit must call this once
    // and keep the result.
    bool crit = weapondamage::IsCritical(chanceMode, chanceMode ? engine::Random::Range(0, 10) : 1,
                                         critical.criticalBulletReady);
    criticalString = crit ? " Critical !" : "";
    redText = crit;
    return crit;
}

// Casts one ray and handles whatever it meets. Effects come first for both copies; past the
// firstPerson test, the tag decides between a player, whose HitBox gets a damage record, and a
// bot, whose object gets a message.
void FPSWeapon::ShootBullet(engine::Vector3 firePoint, engine::Vector3 fireDirection) {
    PlayerWeapons::WeaponSet* set = playerWeapons ? playerWeapons->SetOf(this) : nullptr;
    float range = set && set->fireType == PlayerWeapons::FireType::Knife ? static_cast<float>(knifeRange)
                                                                            : static_cast<float>(bulletRange);
    // Called before the ray is cast, so misses are included, and a shotgun shot makes seven calls.
    critical.CountRay(ateseHazir, HudControl::Static && HudControl::Static->criticalBulletActive);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(firePoint, fireDirection.Normalized(), &hit, range)) return;
    const std::string& tag = hit.Tag();
    ParticleManager* fx = ParticleManager::Static.get();
    if (fx && set) fx->PlayParticle(hit.point, hit.normal, set->tessikType);
    if (fx && (tag == "Gorev" || tag == "Tas")) fx->ConcreteParticle(hit.point, hit.normal);
    if (tag == "Metal" || tag == "Wood") {
        engine::GameObject* impact = tag == "Metal" ? playerWeapons->metalParticles.get() : playerWeapons->woodParticles.get();
        if (impact) engine::Instantiate(impact, hit.point, engine::Quaternion::LookRotation(hit.normal));
    }
    if (!firstPerson) return;  // the body's copy only shows the shot
    if ((tag == "Body" || tag == "HitBox") && fx) fx->BloodParticle(hit.point, hit.normal);
    if (tag == "Body") {
        HitBox* box = hit.collider->GetGameObject()->GetComponent<HitBox>();
        if (!box) return;
        if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik) {
            PlayerNetwork* target = box->playerNetwork.get();
            PlayerNetworkInfo* info = target ? target->_playerNetworkInfo.get() : nullptr;
            // The chart factor has to be applied before the number is shown and the record is
            // sent, since both use damage. A target without info is treated as the fire type.
            DamageUpdate(info ? info->tessikType : TessikType::fire);
        }
        int part = static_cast<int>(box->bodyPart);
        bool crit = RollCritical();
        const bool headHunter = HudControl::Static && HudControl::Static->headHunterSkillActive;
        int mult = weapondamage::PlayerHitMultiplier(crit, part, headHunter);
        weapondamage::FloatingNumber n = weapondamage::PlayerHitNumber(damage, part, mult, headHunter && part == 0, crit);
        HUD_Damage = n.text;
        redText = n.red;
        HudControl* hud = HudControl::Static.get();
        if (hud) {
            hud->StartAimHitEffect(part == 0);
            hud->Hud_Text_Goster(HUD_Damage, redText, damageEfficiency);
            LifeSteal(*hud);
        }
        if (QuestController* quests = QuestController::instance.get()) quests->DamageEkle(damage);
        // The record carries the damage before zone and multiplier; GetDMG applies those. Damage
        // 100 to the head with multiplier 2 is sent as 100 and counts as 100 * 2 * 3 = 600.
        box->Damage({damage, part, 0, mult}, hit.point, GetTransform());
        if (hud) {
            hud->EnergyBarAc();
            PlayerNetwork* target = box->playerNetwork.get();
            FollowWith(*hud, target ? target->nameLabelTransform.get() : nullptr);
            tmp = box;
            // An earlier poll may still be writing another target's values to the same bars, so it
            // is stopped first.
            StopCoroutine("BarDataUpdate");
            StartCoroutine("BarDataUpdate", BarDataUpdate(box));
        }
    } else if (tag == "HitBox") {
        auto* relay = hit.collider->GetGameObject()->GetComponent<QuarnelAI::Enemy_TakeDamage>();
        if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik && relay && relay->playerNetworkInfo)
            DamageUpdate(relay->playerNetworkInfo->tessikType);
        // A collider without a relay counts as an ordinary hit with multiplier 1.
        int multiplier = relay ? relay->damageMultiplier : 1;
        bool crit = RollCritical();
        HudControl* hud = HudControl::Static.get();
        if (hud) hud->StartAimHitEffect(multiplier != 1);
        // This must follow RollCritical, which overwrites redText. A multiplier other than 1 is
        // marked red even when the hit isn't critical.
        if (multiplier != 1) redText = true;
        botDamage = weapondamage::BotHitDamage(damage, crit, static_cast<float>(multiplier));
        // The receiver gets two floats, the damage and then the shooter's team.
        std::vector<float> ghostMessage{botDamage, static_cast<float>(GameSettings::ourTeam)};
        hit.collider->GetGameObject()->SendMessage("ProcessDamage", ghostMessage, engine::SendMessageOptions::DontRequireReceiver);
        if (hud) {
            hud->Hud_Text_Goster(weapondamage::DecimalText(botDamage) + criticalString, redText, damageEfficiency);
            LifeSteal(*hud);
            hud->EnergyBarAc();
            QuarnelAI::Enemy_Health* health = relay ? relay->enemyHealth.get() : nullptr;
            // When the relay holds no health reference, the component is searched for on the
            // collider's object and its parents.
            if (!health) health = hit.collider->GetGameObject()->GetComponentInParent<QuarnelAI::Enemy_Health>();
            auto* master = hit.collider->GetGameObject()->GetComponentInParent<QuarnelAI::Enemy_Master>();
            FollowWith(*hud, master ? master->barTransform.get() : nullptr);
            if (health) {
                if (hud->targetEnergyBar) hud->targetEnergyBar->SetMaxValue(static_cast<float>(health->maxHealth));
                // The bot's health is read once, after the message has been sent, and not polled
                // as it is for players.
                BarDataUpdateAI(health->enemyHealth);
            }
        }
    }
}

// Runs once per ray that hits a player or bot, so a shotgun shot can bring the 25 up to seven
// times, 175 in all.
void FPSWeapon::LifeSteal(HudControl& hud) {
    if (hud.vampireMode) hud.Vampire(25);
    if (hud.armorHitSkillActive) hud.VampireArmor(25);
}

// Attaches both target bars to the given transform; null detaches them when the target has no
// anchor.
void FPSWeapon::FollowWith(HudControl& hud, engine::Transform* target) {
    for (auto* bar : {hud.targetEnergyBar.get(), hud.targetArmorBar.get()})
        if (bar) bar->target = target;
}

// Copies a player's health and armour to the bars for about 15 passes, because the values held
// here may change only some time after the hit was sent.
engine::Routine FPSWeapon::BarDataUpdate(engine::Ref<HitBox> box) {
    timerHPbar = 0;
    while (timerHPbar < 0.15f) {
        // The timer counts passes, not measured time, so the polling lasts longer when frames take
        // more than 0.01 seconds.
        timerHPbar += 0.01f;
        HudControl* hud = HudControl::Static.get();
        // HUD and target are looked up on every pass, as either may disappear during a wait; the
        // loop then runs on without writing.
        PlayerNetwork* target = box ? box->playerNetwork.get() : nullptr;
        if (hud && target) {
            if (hud->targetEnergyBar) hud->targetEnergyBar->SetCurrentValue(static_cast<float>(target->currentHP_remote));
            if (hud->targetArmorBar) hud->targetArmorBar->SetCurrentValue(static_cast<float>(target->currentArmor_remote));
        }
        co_await engine::WaitForSeconds(0.01f);
    }
    co_await engine::NextFrame();
}

void FPSWeapon::BarDataUpdateAI(int health) {
    HudControl* hud = HudControl::Static.get();
    if (!hud) return;
    if (hud->targetEnergyBar) hud->targetEnergyBar->SetCurrentValue(static_cast<float>(health));
    // The armour bar is set to 0 for bots, so it doesn't keep showing the armour of a player hit
    // earlier.
    if (hud->targetArmorBar) hud->targetArmorBar->SetCurrentValue(0);
}
