#include "ai/CollectAmmo.h"

#include "foundation/SoundController.h"
#include "hud/HudControl.h"
#include "match/RoomController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerWeapons.h"

namespace {
void RefillThrice(std::vector<PlayerWeapons::WeaponSet>& list, int selected) {
    if (selected < 0 || selected >= static_cast<int>(list.size())) return;
    if (FPSWeapon* w = list[static_cast<std::size_t>(selected)].firstPersonWeapon.get())
        for (int i = 0; i < 3; ++i) w->RefillAmmo();
}
}  // namespace

void CollectAmmo::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject()->CompareTag("Player")) return;
    HudControl* hud = HudControl::Static.get();
    if (!hud) return;  // the match interface is gone: leave the pick-up where it is
    auto* sounds = SoundController::Static.get();
    switch (kind) {
        case Kind::Ammo: {
            if (sounds) sounds->PlayPickUpAmmo();
            RoomController* rc = hud->rc.get();
            PlayerWeapons* rack =
                rc && rc->playerObject ? rc->playerObject->GetComponentInChildren<PlayerWeapons>(true) : nullptr;
            if (rack && rack->currentSelectedWeapon) {
                RefillThrice(rack->primaryWeapons, rack->selectedPrimary);
                RefillThrice(rack->secondaryWeapons, rack->selectedSecondary);
            }
            break;
        }
        case Kind::Health: hud->Vampire(amount); break;
        case Kind::Armor:
            if (sounds) sounds->PlayPickUpArmor();
            hud->VampireArmor(amount);
            break;
        case Kind::Money: hud->OdulVerOyunIci(amount); break;
    }
    GetGameObject()->SetActive(false);
}
