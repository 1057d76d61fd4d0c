/*
 * Turns the local player's entry into a trigger into a reward or a video offer. Rewards go through
 * the match interface or the player's weapon rack, play their sound and switch off the parent
 * object. Offers only show a button, which OnTriggerExit hides again, so the object stays for
 * another visit.
 */
#include "ai/CollectAmmo.h"

#include "ai/LocalAvatar.h"
#include "foundation/SoundController.h"
#include "hud/HudControl.h"
#include "match/RoomController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"

namespace {
// An index outside the list, such as -1, refills nothing, and neither does an empty slot.
// Otherwise RefillAmmo runs three times on the selected weapon.
void RefillThrice(std::vector<PlayerWeapons::WeaponSet>& list, int selected) {
    if (selected < 0 || selected >= static_cast<int>(list.size())) return;
    if (FPSWeapon* w = list[static_cast<std::size_t>(selected)].firstPersonWeapon.get())
        for (int i = 0; i < 3; ++i) w->RefillAmmo();
}

void ShowButton(engine::GameObject* button, bool on) {
    if (button) button->SetActive(on);
}
}  // namespace

void CollectAmmo::TakenOff() {
    if (parent) parent->SetActive(false);
}

void CollectAmmo::OnTriggerEnter(engine::Collider& other) {
    if (!mission::IsLocalAvatar(other.GetGameObject())) return;
    HudControl* hud = HudControl::Static.get();
    if (!hud) return;  // the match interface is gone: leave the pickup where it is
    auto* sounds = SoundController::Static.get();
    // The flags are tested in this order and the first one set wins: with both health and money
    // on, only health is given.
    if (health) {
        hud->Vampire(count);
        if (sounds) sounds->PlayHealth();
        TakenOff();
    } else if (armor) {
        hud->VampireArmor(count);
        if (sounds) sounds->PlayPickUpArmor();
        TakenOff();
    } else if (ammo) {
        RoomController* rc = RoomController::Static.get();
        PlayerWeapons* rack = rc && rc->ourPlayer ? rc->ourPlayer->playerWeapons.get() : nullptr;
        // Only the selected primary and secondary are refilled, and only while a weapon is in
        // hand. Without one the sound still plays and the pickup is used up.
        if (rack && rack->currentSelectedWeapon) {
            RefillThrice(rack->primaryWeapons, rack->selectedPrimary);
            RefillThrice(rack->secondaryWeapons, rack->selectedSecondary);
        }
        if (sounds) sounds->PlayPickUpAmmo();
        TakenOff();
    } else if (money) {
        hud->OdulVerOyunIci(count);
        if (sounds) sounds->PlayRegisterCash();
        TakenOff();
    } else if (healthKitVideo) {
        ShowButton(hud->healthKitButton.get(), true);
    } else if (moneyBagVideo) {
        ShowButton(hud->moneyBagVideoButton.get(), true);
    }
}

void CollectAmmo::OnTriggerExit(engine::Collider& other) {
    if (!mission::IsLocalAvatar(other.GetGameObject())) return;
    HudControl* hud = HudControl::Static.get();
    if (!hud) return;
    if (moneyBagVideo) ShowButton(hud->moneyBagVideoButton.get(), false);
    if (healthKitVideo) ShowButton(hud->healthKitButton.get(), false);
}
