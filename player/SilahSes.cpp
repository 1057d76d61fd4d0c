/*
 * Registers the sound events with the engine and implements the two that do more than play a clip.
 * Describe and Rows both expand the event list from the header and then add the shell events by
 * hand, so another hand-written event needs an entry in both. Every event goes through Play, and
 * the shell events may go on to LoadShell, which reaches the weapon that Awake looked up.
 */
#include "player/SilahSes.h"

#include "foundation/SoundController.h"
#include "player/FPSWeapon.h"

void SilahSes::Describe(engine::TypeBuilder& t) {
#define DROVASK_SILAH_SES_DESCRIBE(event, field) \
    t.Field(#field, &SilahSes::field);           \
    t.Method(#event, &SilahSes::event);
    DROVASK_SILAH_SES_EVENTS(DROVASK_SILAH_SES_DESCRIBE)
#undef DROVASK_SILAH_SES_DESCRIBE
    t.Field("shotgun_Magazine_In", &SilahSes::shotgun_Magazine_In);
    t.Method("Shotgun_Magazine_In", &SilahSes::Shotgun_Magazine_In);
    t.Field("insertShotgunShell", &SilahSes::insertShotgunShell);
    t.Method("InsertShotgunShell", &SilahSes::InsertShotgunShell);
    t.Field("isShotgun", &SilahSes::isShotgun);
    t.Field("reloadOneTime", &SilahSes::reloadOneTime);
}

const std::vector<SilahSes::Row>& SilahSes::Rows() {
    static const std::vector<Row> rows = {
#define DROVASK_SILAH_SES_ROW(event, field) {#event, #field},
        DROVASK_SILAH_SES_EVENTS(DROVASK_SILAH_SES_ROW)
#undef DROVASK_SILAH_SES_ROW
        {"Shotgun_Magazine_In", "shotgun_Magazine_In"},
        {"InsertShotgunShell", "insertShotgunShell"},
    };
    return rows;
}

void SilahSes::Awake() { fpsWeapon = GetComponent<FPSWeapon>(); }

void SilahSes::Play(const Clip& clip) {
    // With no sound hub the clip is dropped without an error, and a shell event still goes on to
    // load.
    if (SoundController* sound = SoundController::Static.get()) sound->PlaySarjorKilit(clip.get());
}

void SilahSes::LoadShell() {
    if (!fpsWeapon) return;
    if (reloadOneTime)
        fpsWeapon->ReloadShotgunOneTime();
    else
        fpsWeapon->ReloadShotgun();
}

void SilahSes::Shotgun_Magazine_In() {
    Play(shotgun_Magazine_In);
    if (isShotgun) LoadShell();
}

void SilahSes::InsertShotgunShell() {
    Play(insertShotgunShell);
    LoadShell();
}
