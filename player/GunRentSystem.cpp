/*
 * Turns the local avatar's entry into and exit from the zone into HUD weapon-button calls, using
 * the ID that Start sets.
 */
#include "player/GunRentSystem.h"

#include "hud/HudControl.h"
#include "player/AvatarLink.h"

void GunRentSystem::Describe(engine::TypeBuilder& t) {
    // The static initialiser runs once, so repeated Describe calls don't register the names again.
    static const bool names = [] {
        engine::RegisterEnumNames(typeid(Type), {{"mp5", 0}, {"ump45", 1}, {"p90", 2}});
        return true;
    }();
    (void)names;
    t.Field("gun", &GunRentSystem::gun);
}

// p90 is 2, so it gives 4; reordering Type changes the IDs.
void GunRentSystem::Start() { weaponID = static_cast<int>(gun) + 2; }

// Remote copies and bots carry the "Player" tag too: only the local avatar's own controller counts.
void GunRentSystem::OnTriggerEnter(engine::Collider& other) {
    if (!avatar::LocalController(*other.GetGameObject())) return;
    if (HudControl* hud = HudControl::Static.get()) hud->GetWeaponButton(true, weaponID);
}

void GunRentSystem::OnTriggerExit(engine::Collider& other) {
    if (!avatar::LocalController(*other.GetGameObject())) return;
    if (HudControl* hud = HudControl::Static.get()) hud->GetWeaponButton(false, weaponID);
}
