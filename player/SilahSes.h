/*
 * Declares a clip field and a playing method for each entry of one event list, so that the two
 * cannot drift apart. The list macro takes another macro and applies it to every (event, field)
 * pair: here once for the fields and once for the inline methods, and in the source file again for
 * the registration and the name table. The listed events share the static Play. The two shell
 * events stand outside the list because their bodies also reach the weapon found in Awake.
 */
#pragma once
// Handling sounds of a weapon model: its clips' events call the operation of the same name, which plays
// that event's clip on the sound hub. Two shell events also load the shotgun.
//
// Each row: event operation, clip field.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"

class FPSWeapon;

// One added pair is enough to get the field, the method, the registration and the row. For example
// X(Lid, lid) yields the field lid, a method Lid() that plays it and the row {"Lid", "lid"}. The
// two names must differ, if only in case, since both become members of the same class. A field
// name cannot be derived from its event name, as X(Pump_Back, shotgun_pump_Back) shows, so both
// are spelled out.
#define DROVASK_SILAH_SES_EVENTS(X)                                                                            \
    X(DeployT, deployTessik) X(PlayDeploy, deploy) X(BoltForward, boltForward) X(BoltBack, boltBack)            \
    X(MagazineIN, magazineIn) X(MagazineOUT, magazineOut) X(PreMagazineIN, bugPreMagazineIn)                    \
    X(MagazineINsecond, magazineInSecond) X(PushButton, pushButton) X(IndicatorClear, indicatorClear)           \
    X(IndicatorClick, indicatorClick) X(SFX, sfx) X(Lid, lid) X(Unbar, unbar) X(Shut, shut)                     \
    X(KeepWeapon, keepWeapon) X(Mech, mech) X(BulletIN, bulletIN) X(Steam, steam) X(Ammo_Contact, ammoContact)  \
    X(Open_Upper_side, openUpperSide) X(Close_Upper_side, closeUpperSide)                                       \
    X(Pistol_Bolt_Back, pistol_Bolt_Back) X(Pistol_Bolt_Forward, pistol_Bolt_Forward)                           \
    X(Pistol_Magazine_In, pistol_Magazine_In) X(Pistol_Magazine_Out, pistol_Magazine_Out)                       \
    X(Revolver_Unlock, revolver_unlock) X(Revolver_Magazine_Open, revolver_Magazine_Open)                       \
    X(Revolver_Magazine_Close, revolver_Magazine_Close) X(Revolver_OneBullet, revolver_onebullet_in)            \
    X(Revolver_TripleBullet, revolver_triplebullet_in)                                                          \
    X(SMG_Bolt_Back, smg_Bolt_Back) X(SMG_Bolt_Forward, smg_Bolt_Forward) X(SMG_Magazine_In, smg_Magazine_In)   \
    X(SMG_Magazine_Out, smg_Magazine_Out) X(SMG_Hand_Kick, smg_Hand_Kick) X(P90_Magazine_In, p90_Magazine_In)   \
    X(P90_Magazine_Out, p90_Magazine_Out)                                                                       \
    X(Rifle_Bolt_Back, rifle_Bolt_Back) X(Rifle_Bolt_Forward, rifle_Bolt_Forward)                               \
    X(Rifle_Magazine_In, rifle_Magazine_In) X(Rifle_Magazine_Out, rifle_Magazine_Out)                           \
    X(Rifle_Hand_Kick, rifle_Hand_Kick) X(AK_Bolt_Back, ak_Bolt_Back) X(AK_Bolt_Forward, ak_Bolt_Forward)       \
    X(AK_Magazine_In, ak_Magazine_In) X(AK_Magazine_Out, ak_Magazine_Out) X(M4A1_Bolt_Back, m4a1_Bolt_Back)     \
    X(M4A1_Bolt_Forward, m4a1_Bolt_Forward) X(M4A1_Magazine_In, m4a1_Magazine_In)                               \
    X(M4A1_Magazine_Out, m4a1_Magazine_Out) X(Famas_Bolt_Back, famas_Bolt_Back)                                 \
    X(Famas_Bolt_Forward, famas_Bolt_Forward) X(Famas_Magazine_In, famas_Magazine_In)                           \
    X(Famas_Magazine_Out, famas_Magazine_Out)                                                                   \
    X(Shotgun_Magazine_Out, shotgun_Magazine_out) X(Shotgun_Bolt_Back, shotgun_bolt_Back)                       \
    X(Shotgun_Bolt_Forward, shotgun_bolt_forward) X(Pump_Back, shotgun_pump_Back)                               \
    X(Pump_Forward, shotgun_pump_Forward) X(Drum_Lock, shotgun_Drum_Lock)                                       \
    X(Sniper_Bolt_Back, sniper_Bolt_Back) X(Sniper_Bolt_Forward, sniper_Bolt_Forward)                           \
    X(Sniper_Magazine_In, sniper_Magazine_In) X(Sniper_Magazine_Out, sniper_Magazine_Out)                       \
    X(Vintorez_Bolt_Back, vintorez_Bolt_Back) X(Vintorez_Bolt_Forward, vintorez_Bolt_Forward)                   \
    X(MachineGun_Bolt_Back, machineGun_Bolt_Back) X(MachineGun_Bolt_Forward, machineGun_Bolt_Forward)           \
    X(MachineGun_Magazine_In, machineGun_Magazine_In) X(MachineGun_Magazine_Out, machineGun_Magazine_Out)       \
    X(MachineGun_Drum_In, machineGun_Drum_In) X(MachineGun_Drum_Out, machineGun_Drum_Out)

class SilahSes : public engine::Behaviour {
public:
    using Clip = engine::Ref<engine::AudioClip>;
#define DROVASK_SILAH_SES_FIELD(event, field) Clip field;
    DROVASK_SILAH_SES_EVENTS(DROVASK_SILAH_SES_FIELD)
#undef DROVASK_SILAH_SES_FIELD
    // The two shell events.
    Clip shotgun_Magazine_In, insertShotgunShell;

    // Filled in Awake. While it is empty the shell events still play their clips but load nothing.
    engine::Ref<FPSWeapon> fpsWeapon;
    // InsertShotgunShell does not look at this flag and loads in either case.
    bool isShotgun = false;      // "Shotgun_Magazine_In" also loads a shell
    bool reloadOneTime = false;  // shell events load the whole clip at once

// The body names the field directly, so the fields have to be part of the same class under exactly
// the listed names.
#define DROVASK_SILAH_SES_EVENT(event, field) \
    void event() { Play(field); }
    DROVASK_SILAH_SES_EVENTS(DROVASK_SILAH_SES_EVENT)
#undef DROVASK_SILAH_SES_EVENT
    void Shotgun_Magazine_In();
    void InsertShotgunShell();

    // Event operation and clip-field names, in the order above, the shell events last.
    struct Row {
        // Both pointers refer to string literals made by the macro, so a copied row stays valid
        // and owns nothing.
        const char* event;
        const char* field;
    };
    // The table is built on the first call and shared by later ones, so callers get a reference
    // and no copy.
    static const std::vector<Row>& Rows();

    void Awake() override;
    static void Describe(engine::TypeBuilder& t);

private:
    static void Play(const Clip& clip);
    // Picks one of the weapon's two shotgun reload calls by reloadOneTime, and returns early when
    // there is no weapon.
    void LoadShell();
};
ENGINE_COMPONENT(SilahSes)
