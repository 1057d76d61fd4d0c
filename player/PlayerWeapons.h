#pragma once
// The avatar's weapon rack: seven class lists of first- and third-person weapon copies, the combined
// list whose positions are the combined weapon index, and switching the weapon in hand.
#include <string>
#include <vector>

#include "foundation/TessikType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Camera.h"

class FPSWeapon;
class PlayerNetwork;
class FPSController;
class SoldierAnimation;

class PlayerWeapons : public engine::Behaviour {
public:
    enum class FireType { MachineGun, Pistol, Shotgun, SniperRifle, Knife };
    enum class AimType { None, CameraOnly, CameraAndIronsights };
    enum class WeaponType { Sniper, NonSniper };

    struct WeaponSet {
        engine::Ref<FPSWeapon> firstPersonWeapon;
        engine::Ref<FPSWeapon> thirdPersonWeapon;
        int gunID = 0;
        TessikType tessikType = TessikType::fire;
        int weaponCost = 0;
        int sniper = 0;
        FireType fireType = FireType::MachineGun;
        float timeToDeploy = 1;
        float reloadTime = 1;
        float fireRate = 0.05f;
        int bulletsPerClip = 30;
        int reserveBullets = 150;
        int headDamage = 30, torsoDamage = 15, limbsDamage = 10;
        AimType aimType = AimType::None;
        float aimFOV = 60;
        int obfuscatedPrice = 0;
        bool showThis = true;
        engine::Ref<engine::AudioClip> fireSound, fireSound1, reloadSound, takeInSound;
        engine::Ref<engine::Transform> aimObject;  // sight marker inside the first-person model
        std::string scopeTexture;                  // scope overlay sprite; "" none
        static void Describe(engine::TypeBuilder& t);
    };

    engine::Ref<engine::Transform> playerCamera;
    std::vector<WeaponSet> primaryWeapons, rifleWeapons, shotgunWeapons, sniperWeapons, machineGunWeapons,
        secondaryWeapons, specialWeapons;
    std::vector<WeaponSet*> totalWeapons;  // combined order; built at set-up
    int selectedPrimary = 0, selectedSecondary = 0, selectedSpecial = 0, selectedRifle = 0, selectedShotgun = 0,
        selectedSniper = 0, selectedMachineGun = 0;
    engine::Ref<FPSWeapon> currentSelectedWeapon;
    int globalWeaponIndex = -1;
    bool isFiring = false;
    bool isAimed = false;
    int previousWeaponIndex = 0;
    bool isLocal = false;
    engine::Ref<PlayerNetwork> playerNetwork;
    engine::Ref<FPSController> fpsController;
    engine::Ref<SoldierAnimation> soldierAnimation;  // the body's animation, for the third-person copies
    // Sources handed to the copies: three to every first-person copy, one to every third-person copy.
    engine::Ref<engine::AudioSource> firstPersonAudioSource, firstPersonAudioSource1, firstPersonAudioSource2,
        thirdPersonAudioSource;

    // Impact effects the weapons leave on "Metal" and "Wood" surfaces (templates; each removes itself).
    engine::Ref<engine::GameObject> metalParticles, woodParticles;

    // Sway and bob of the first-person holder (the object of firstPersonAudioSource).
    engine::Ref<engine::Transform> firstPersonWeapons;
    engine::Ref<engine::Camera> mainPlayerCamera;
    engine::Vector3 defaultSwayPosition;
    float bobbingSpeed = 0.0135f, bobbingAmount = 0.0175f, bobbingAmount2 = 0.1f;
    float timer = 0, timer2 = 0;
    float horizontal = 0.02f, vertical = 0.02f;
    float weaponRotationX = 0, weaponRotationY = 0;

    void QuickSetup(bool local);
    void PrepareWepaons(std::vector<WeaponSet>& list);
    void GetWeaponToSelect(int type);
    void SwitchWeapon(FPSWeapon* tmpWeapon, bool firstPerson);
    void SwitchWeaponRemote();
    void GetWeaponOnTheFloor(int weaponID);
    void FireRemote();
    // The record of a copy, or null.
    WeaponSet* SetOf(const FPSWeapon* weapon);
    // The list of a slot number (1..7; anything else is the primary list) and its selected position.
    std::vector<WeaponSet>& SlotList(int slot, int** selected = nullptr);

    // The owner's per-frame step: slot changes, reload, fire and aim requests from the touch input.
    void Update() override;
    // Sway and bob, every physics step.
    void FixedUpdate() override;
    void HeadBobing();
    // A simpler bob of the holder along z (kept for weapons that want it; the rack runs HeadBobing).
    void DoWeaponBobbing();

    static void Describe(engine::TypeBuilder& t);

private:
    void ShowScope(bool on);
};
ENGINE_COMPONENT(PlayerWeapons)
