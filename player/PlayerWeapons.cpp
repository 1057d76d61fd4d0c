/*
 * Flattens seven weapon lists into one indexed rack and turns the shared GameSettings input flags
 * into slot, reload, fire and aim actions. QuickSetup has to run first: it fills totalWeapons and
 * gives the copies the globalIndex by which SetOf finds their record. Update picks a slot through
 * GetWeaponToSelect, which ends in SwitchWeapon, and then acts on the weapon in hand;
 * SwitchWeaponRemote reaches the same SwitchWeapon from globalWeaponIndex alone. FixedUpdate moves
 * the holder and tilts the weapon, and it reads the isAimed flag that Update sets.
 */
#include "player/PlayerWeapons.h"

#include <cmath>

#include "foundation/SoundController.h"
#include "hud/HudControl.h"
#include "platform/engine/Log.h"
#include "match/GameSettings.h"
#include "player/FPSController.h"
#include "player/FPSWeapon.h"

void PlayerWeapons::WeaponSet::Describe(engine::TypeBuilder& t) {
    // A function-local static is initialised once, so the enum names are registered on the first
    // call only, ahead of the fields that use them.
    static const bool names = [] {
        RegisterTessikTypeNames();
        // These numbers have to match the declaration order in the header, where MachineGun is 0
        // and Knife is 4; a value inserted in the middle shifts those after it.
        engine::RegisterEnumNames(typeid(FireType), {{"MachineGun", 0}, {"Pistol", 1}, {"Shotgun", 2},
                                                     {"SniperRifle", 3}, {"Knife", 4}});
        engine::RegisterEnumNames(typeid(AimType), {{"None", 0}, {"CameraOnly", 1}, {"CameraAndIronsights", 2}});
        return true;
    }();
    (void)names;
    using W = WeaponSet;
    t.Field("firstPersonWeapon", &W::firstPersonWeapon);
    t.Field("thirdPersonWeapon", &W::thirdPersonWeapon);
    t.Field("gunID", &W::gunID);
    t.Field("tessikType", &W::tessikType);
    t.Field("weaponCost", &W::weaponCost);
    t.Field("sniper", &W::sniper);
    t.Field("fireType", &W::fireType);
    t.Field("timeToDeploy", &W::timeToDeploy);
    t.Field("reloadTime", &W::reloadTime);
    t.Field("fireRate", &W::fireRate);
    t.Field("bulletsPerClip", &W::bulletsPerClip);
    t.Field("reserveBullets", &W::reserveBullets);
    t.Field("headDamage", &W::headDamage);
    t.Field("torsoDamage", &W::torsoDamage);
    t.Field("limbsDamage", &W::limbsDamage);
    t.Field("aimType", &W::aimType);
    t.Field("aimFOV", &W::aimFOV);
    t.Field("obfuscatedPrice", &W::obfuscatedPrice);
    t.Field("showThis", &W::showThis);
    t.Field("fireSound", &W::fireSound);
    t.Field("fireSound1", &W::fireSound1);
    t.Field("reloadSound", &W::reloadSound);
    t.Field("takeInSound", &W::takeInSound);
    t.Field("aimObject", &W::aimObject);
    t.Field("scopeTexture", &W::scopeTexture);
}

void PlayerWeapons::Describe(engine::TypeBuilder& t) {
    using P = PlayerWeapons;
    t.Field("playerCamera", &P::playerCamera);
    t.Field("primaryWeapons", &P::primaryWeapons);
    t.Field("rifleWeapons", &P::rifleWeapons);
    t.Field("shotgunWeapons", &P::shotgunWeapons);
    t.Field("sniperWeapons", &P::sniperWeapons);
    t.Field("machineGunWeapons", &P::machineGunWeapons);
    t.Field("secondaryWeapons", &P::secondaryWeapons);
    t.Field("specialWeapons", &P::specialWeapons);
    t.Field("firstPersonAudioSource", &P::firstPersonAudioSource);
    t.Field("firstPersonAudioSource1", &P::firstPersonAudioSource1);
    t.Field("firstPersonAudioSource2", &P::firstPersonAudioSource2);
    t.Field("thirdPersonAudioSource", &P::thirdPersonAudioSource);
    t.Field("metalParticles", &P::metalParticles);
    t.Field("woodParticles", &P::woodParticles);
}

void PlayerWeapons::DoWeaponBobbing() {
    if (!firstPersonWeapons) return;
    constexpr float kTwoPi = 6.2831853f;
    if (fpsController && fpsController->isMoving && fpsController->isGrounded) {
        const float waveslice = std::sin(timer);
        timer += bobbingSpeed * fpsController->speed;
        if (timer > kTwoPi) timer -= kTwoPi;
        engine::Vector3 p = firstPersonWeapons->LocalPosition();
        // Only z swings around the rest position. On the first step after a stop the timer is 0,
        // so the sine is 0 and the holder stays where the easing left it.
        if (waveslice != 0) p = {defaultSwayPosition.x, defaultSwayPosition.y, defaultSwayPosition.z - waveslice * bobbingAmount};
        firstPersonWeapons->SetLocalPosition(p);
    } else {
        timer = 0;
        engine::Vector3 p = firstPersonWeapons->LocalPosition();
        // The clamp stops a long frame from overshooting: at 0.02 s the holder covers a tenth of
        // the remaining distance, from 0.2 s on all of it.
        const float k = engine::Mathf::Clamp01(engine::Time::Delta() * 5);
        firstPersonWeapons->SetLocalPosition(p + (defaultSwayPosition - p) * k);
    }
}

void PlayerWeapons::QuickSetup(bool local) {
    isLocal = local;
    if (firstPersonAudioSource) firstPersonWeapons = firstPersonAudioSource->GetTransform();
    totalWeapons.clear();
    // This order defines the combined index. With two secondary and three primary weapons, the
    // secondary ones get 0 and 1 and the primary ones 2 to 4. SwitchWeaponRemote selects by that
    // position, so reordering the lists changes what an index means.
    for (auto* list : {&secondaryWeapons, &primaryWeapons, &rifleWeapons, &shotgunWeapons, &sniperWeapons,
                       &machineGunWeapons, &specialWeapons})
        PrepareWepaons(*list);
    // A rack that is not local stops here, with its weapons indexed but no camera found and no
    // rest position read.
    if (!isLocal) return;
    // Taken before any bob has moved the holder, because the sway code measures its offsets from
    // this position.
    if (firstPersonWeapons) defaultSwayPosition = firstPersonWeapons->LocalPosition();
    if (playerCamera) mainPlayerCamera = playerCamera->GetComponent<engine::Camera>();
    if (mainPlayerCamera) mainPlayerCamera->fieldOfView = GameSettings::defaultFOV;
}

void PlayerWeapons::ShowScope(bool on) {
    if (HudControl* hud = HudControl::Static.get())
        if (hud->sniperScope) hud->sniperScope->SetActive(on);
}

void PlayerWeapons::PrepareWepaons(std::vector<WeaponSet>& list) {
    for (WeaponSet& set : list) {
        int index = static_cast<int>(totalWeapons.size());
        // Stores a pointer into the slot's vector. Adding or removing records there later can
        // leave it dangling, so the lists must keep their size after set-up or QuickSetup must run
        // again.
        totalWeapons.push_back(&set);
        for (auto* copy : {set.firstPersonWeapon.get(), set.thirdPersonWeapon.get()}) {
            // A record without one of its copies still takes its index, so later positions do not
            // shift.
            if (!copy) continue;
            copy->playerWeapons = this;
            copy->globalIndex = index;
            copy->firstPerson = copy == set.firstPersonWeapon.get();
            if (copy->firstPerson) {
                copy->audioSources = {firstPersonAudioSource, firstPersonAudioSource1, firstPersonAudioSource2};
            } else {
                copy->audioSources = {thirdPersonAudioSource};
                copy->soldierAnimation = soldierAnimation;
            }
            // Copies start hidden; SwitchWeapon is what shows one.
            copy->GetGameObject()->SetActive(false);
        }
    }
}

PlayerWeapons::WeaponSet* PlayerWeapons::SetOf(const FPSWeapon* weapon) {
    // Null, a negative index and one past the end all give null, which lets Update stop before it
    // touches a record.
    if (!weapon || weapon->globalIndex < 0 || weapon->globalIndex >= static_cast<int>(totalWeapons.size())) return nullptr;
    return totalWeapons[static_cast<std::size_t>(weapon->globalIndex)];
}

// Each case changes list and position together, through the comma operator. Both results refer to
// the live members, so a write through selected changes the stored choice.
std::vector<PlayerWeapons::WeaponSet>& PlayerWeapons::SlotList(int slot, int** selected) {
    int* sel = &selectedPrimary;
    std::vector<WeaponSet>* list = &primaryWeapons;
    switch (slot) {
        case 2: list = &rifleWeapons, sel = &selectedRifle; break;
        case 3: list = &shotgunWeapons, sel = &selectedShotgun; break;
        case 4: list = &sniperWeapons, sel = &selectedSniper; break;
        case 5: list = &machineGunWeapons, sel = &selectedMachineGun; break;
        case 6: list = &secondaryWeapons, sel = &selectedSecondary; break;
        case 7: list = &specialWeapons, sel = &selectedSpecial; break;
        default: break;
    }
    if (selected) *selected = sel;
    return *list;
}

void PlayerWeapons::GetWeaponToSelect(int type) {
    if (type < 1 || type > 7) return;
    int* selected = nullptr;
    std::vector<WeaponSet>& list = SlotList(type, &selected);
    if (list.empty()) {
        engine::LogError("PlayerWeapons: slot " + std::to_string(type) + " has no weapons");
        return;
    }
    if (*selected < 0 || *selected >= static_cast<int>(list.size())) {
        engine::LogError("PlayerWeapons: selected weapon " + std::to_string(*selected) + " of slot " +
                         std::to_string(type) + " is outside its list; taking the first");
        *selected = 0;
    }
    // Update compares this slot with GameSettings::switchWeaponIndex, so the two must agree for
    // the choice to last.
    previousWeaponIndex = type;
    SwitchWeapon(list[static_cast<std::size_t>(*selected)].firstPersonWeapon, true);
}

void PlayerWeapons::SwitchWeapon(FPSWeapon* tmpWeapon, bool firstPerson) {
    // Asking for the weapon already in hand does nothing, so it is not deployed a second time.
    if (!tmpWeapon || currentSelectedWeapon.get() == tmpWeapon) return;
    if (currentSelectedWeapon) currentSelectedWeapon->GetGameObject()->SetActive(false);
    // The new weapon starts unaimed; the next Update that gets past its early returns then clears
    // a scope left showing and eases the view back.
    isAimed = false;
    currentSelectedWeapon = tmpWeapon;
    // A third-person switch leaves the index alone, since the index was its input.
    if (firstPerson) globalWeaponIndex = tmpWeapon->globalIndex;
    tmpWeapon->GetGameObject()->SetActive(true);
    tmpWeapon->Deploy();
}

void PlayerWeapons::SwitchWeaponRemote() {
    // The initial -1 means no weapon has been chosen yet and is passed over silently.
    if (globalWeaponIndex < 0 || globalWeaponIndex >= static_cast<int>(totalWeapons.size())) return;
    SwitchWeapon(totalWeapons[static_cast<std::size_t>(globalWeaponIndex)]->thirdPersonWeapon, false);
}

// weaponID is a position in primaryWeapons, not a combined index or a gunID. previousWeaponIndex
// stays as it was, so Update sees no slot change and keeps the weapon.
void PlayerWeapons::GetWeaponOnTheFloor(int weaponID) {
    if (weaponID < 0 || weaponID >= static_cast<int>(primaryWeapons.size())) {
        engine::LogError("PlayerWeapons: no primary weapon " + std::to_string(weaponID));
        return;
    }
    SwitchWeapon(primaryWeapons[static_cast<std::size_t>(weaponID)].firstPersonWeapon, true);
}

void PlayerWeapons::FireRemote() {
    if (currentSelectedWeapon) currentSelectedWeapon->Fire();
}

void PlayerWeapons::Update() {
    // Returns before any request flag is read, so requests set meanwhile stay pending until the
    // menu closes.
    if (GameSettings::menuOpened) {
        isFiring = false;
        return;
    }
    if (GameSettings::switchWeaponIndex != previousWeaponIndex) {
        if (GameSettings::switchWeaponIndex < 1 || GameSettings::switchWeaponIndex > 7) GameSettings::switchWeaponIndex = 1;
        // Recorded before the call, so a slot that turns out to be empty logs its error once and
        // not on every frame.
        previousWeaponIndex = GameSettings::switchWeaponIndex;
        GetWeaponToSelect(GameSettings::switchWeaponIndex);
    }
    FPSWeapon* w = currentSelectedWeapon;
    WeaponSet* set = SetOf(w);
    if (!w || !set) return;
    if (GameSettings::mobileReloading && !w->isReloading) w->ReloadRemote();
    // Cleared even when a reload is already running, so a second press is not queued behind it.
    GameSettings::mobileReloading = false;
    // These two types keep calling Fire while the flag is set. The others consume the flag, giving
    // one call for each time it is set.
    bool held = set->fireType == FireType::MachineGun || set->fireType == FireType::Shotgun;
    if (held) {
        if (GameSettings::mobileFiring) w->Fire();
        else isFiring = false;
    } else {
        if (GameSettings::mobileFiring) {
            w->Fire();
            GameSettings::mobileFiring = false;
        }
        isFiring = false;
    }
    if (set->aimType != AimType::None && GameSettings::mobileAiming) {
        isAimed = !isAimed;
        SoundController* sound = SoundController::Static.get();
        // The overlay needs both CameraOnly aim and a texture; any other toggle takes the branch
        // that clears it.
        if (isAimed && set->aimType == AimType::CameraOnly && !set->scopeTexture.empty()) {
            GameSettings::currentScopeTexture = set->scopeTexture;
            ShowScope(true);
            if (sound) sound->PlayAimON();
        } else {
            if (sound) sound->PlayAimOFF();
            GameSettings::currentScopeTexture.clear();
            ShowScope(false);
        }
    }
    // Dropped even for a weapon that cannot aim, so the press does not carry over to the next one.
    GameSettings::mobileAiming = false;
    // Reloading cancels the aim. The scope texture is cleared further down in the same frame, in
    // the unaimed branch.
    if (w->isReloading) {
        isAimed = false;
        ShowScope(false);
    }
    // The view and the model ease toward the aim (or back), the target read by look and spread at once.
    const float k = engine::Mathf::Clamp01(engine::Time::Delta() * 19);
    // A zero aimOffset means the model is not moved for aiming, in either direction.
    const bool hasOffset = w->aimOffset.SqrMagnitude() > 0;
    engine::Transform* model = w->GetTransform();
    if (isAimed) {
        // Covers a share of the gap per frame: at 0.02 s k is 0.38, so a view of 60 heading for 20
        // drops to 44.8.
        if (mainPlayerCamera) mainPlayerCamera->fieldOfView += (set->aimFOV - mainPlayerCamera->fieldOfView) * k;
        if (hasOffset) model->SetLocalPosition(engine::Vector3::Lerp(model->LocalPosition(), w->aimOffset, k));
    } else {
        if (mainPlayerCamera)
            mainPlayerCamera->fieldOfView += (GameSettings::defaultFOV - mainPlayerCamera->fieldOfView) * k;
        if (hasOffset) model->SetLocalPosition(engine::Vector3::Lerp(model->LocalPosition(), w->defaultPosition, k));
        // Catches an aim ended by a weapon switch or a reload; the test keeps ShowScope from being
        // called on every unaimed frame.
        if (!GameSettings::currentScopeTexture.empty()) {
            GameSettings::currentScopeTexture.clear();
            ShowScope(false);
        }
    }
    GameSettings::currentFOV = isAimed ? set->aimFOV : GameSettings::defaultFOV;
}

void PlayerWeapons::FixedUpdate() { HeadBobing(); }

void PlayerWeapons::HeadBobing() {
    const float dt = engine::Time::Delta();
    // A missing controller counts as standing still. Aiming also leaves the walking set, which
    // takes away the tilt and most of the swing.
    const bool walking = fpsController && fpsController->isMoving && fpsController->isGrounded &&
                         !fpsController->isSprintingSlowly && !isAimed;
    float targetV, targetH, tiltX, tiltY, rate;
    if (walking) {
        targetV = 0.02f, targetH = 0.1f, tiltX = 15, tiltY = -50, rate = 0.022f;
    } else {
        targetV = targetH = isAimed ? 0.002f : 0.005f;
        tiltX = tiltY = 0;
        rate = isAimed ? 0.01f : 0.0135f;
    }
    // Overwritten on each step, so a value set elsewhere does not last; DoWeaponBobbing reads the
    // same field.
    bobbingSpeed = rate;
    const float k5 = engine::Mathf::Clamp01(dt * 5), k10 = engine::Mathf::Clamp01(dt * 10);
    // Easing the weights and tilts keeps the weapon from snapping when the walking state flips.
    horizontal += (targetH - horizontal) * k5;
    vertical += (targetV - vertical) * k5;
    weaponRotationX += (tiltX - weaponRotationX) * k10;
    weaponRotationY += (tiltY - weaponRotationY) * k10;
    constexpr float kTwoPi = 6.2831853f;
    const float waveslice = std::sin(timer2);
    // The phase step is not scaled by time and relies on the fixed physics rate. At speed 5 and
    // rate 0.022 it is 0.11 radians, about 57 steps a cycle; at speed 0 the phase stands still.
    timer2 += bobbingSpeed * (fpsController ? fpsController->speed : 0);
    if (timer2 > kTwoPi) timer2 -= kTwoPi;
    if (firstPersonWeapons) {
        engine::Vector3 p = firstPersonWeapons->LocalPosition();
        if (waveslice != 0) {
            // Once the walking weights settle at 0.02 and 0.1, the swing peaks at 0.12 * 0.1 =
            // 0.012. The same offset goes to x and y, so the path is a diagonal.
            float offset = waveslice * bobbingAmount2 * std::min(std::fabs(horizontal) + std::fabs(vertical), 1.0f);
            firstPersonWeapons->SetLocalPosition({defaultSwayPosition.x + offset, defaultSwayPosition.y + offset, p.z});
        } else {
            firstPersonWeapons->SetLocalPosition({p.x, defaultSwayPosition.y, p.z});
        }
    }
    // Set on the weapon and not on the holder, replacing its whole local rotation each step; other
    // code cannot keep a rotation on that transform.
    if (currentSelectedWeapon)
        currentSelectedWeapon->GetTransform()->SetLocalRotation(engine::Quaternion::Euler(weaponRotationX, weaponRotationY, 0));
}
