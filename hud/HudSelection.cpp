// HudControl: the selection window's hero slots (Tessik) and weapon-class slots (Pelmora), the class popup's
// buttons, the per-class inventory lists of the between-rounds screen, the own team's score mark and the lost
// hero's cool-down.
#include <charconv>

#include "economy/SilahSecim.h"
#include "foundation/CharacterManager.h"
#include "foundation/CharacterStats.h"
#include "foundation/GameDataManager.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "foundation/UserPrefs.h"
#include "foundation/WeaponStats.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "match/BuyMenu.h"
#include "match/RoomController.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;
using hudw::Show;
using hudw::Text;
using Project = GameDataBuild::Project;

namespace {
// These bound the slot numbers accepted below; the selection methods turn a slot outside them into
// slot 0. Both windows store their choice under the same "LastSelectedSlot" key, so a class slot
// of 4 reads as hero slot 0.
constexpr int kHeroSlots = 3;
constexpr int kClassSlots = 5;
constexpr float kHeroCooldown = 10;

::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }

// Gives null for any index outside the list, so -1 for "nothing equipped" or a saved index that is
// too large needs no check by the caller beyond the null test. The element is returned by value,
// as nullptr could not be returned by reference.
template <class V>
auto At(const V& list, int i) -> typename V::value_type {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}

// The pressed slot button's object name as a slot number; -1 when there is no button or the name is no number.
int PressedSlot() {
    auto* button = ui::UIButton::Current();
    if (!button) return -1;
    const std::string& name = button->GetGameObject()->Name();
    int slot = -1;
    // The whole name has to be a number: "2" gives slot 2, while "2a", " 2" and an empty name are
    // logged and refused. A minus sign does parse, but the callers ignore negative slots.
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), slot);
    if (ec != std::errc() || end != name.data() + name.size()) {
        engine::LogError("slot button \"" + name + "\" is not named by a number");
        return -1;
    }
    return slot;
}

// Shows the chosen mark and hides the others in one pass. An index outside the list hides them
// all.
void Mark(const std::vector<engine::Ref<engine::GameObject>>& marks, int chosen) {
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) Show(marks[static_cast<std::size_t>(i)], i == chosen);
}
}  // namespace

// ---- hero slots ----

void HudControl::PrepareTeamUI() {
    auto* heroes = CharacterManager::Instance.get();
    auto* shop = SilahSecim::Static.get();
    for (int i = 0; i < static_cast<int>(heroButtons.size()) && i < kHeroSlots; ++i) {
        // A slot that was never saved reads as -1, the value for empty. The key goes through
        // UserPrefKey, and SelectHero must build it the same way to find the same hero.
        const int hero = PlayerPrefs::GetInt(UserPrefKey("SelectedHero" + std::to_string(i)), -1);
        const CharacterStats* stats = heroes ? At(heroes->characterStats, hero).get() : nullptr;
        auto sprite = At(heroSprites, i), type = At(heroTypeSprites, i);
        auto name = At(heroNames, i);
        isHeroSlotEmpty[static_cast<std::size_t>(i)] = hero == -1;
        if (hero == -1 || !stats) {
            // No hero, or an index the hero table does not hold: shown empty.
            if (sprite) sprite->spriteName.clear();
            if (type) type->spriteName.clear();
            Text(name, "");
            continue;
        }
        if (sprite) sprite->spriteName = stats->characterName;
        // The hero number doubles as an index into the SMG table: hero 2 shows the sprite of SMG
        // 2. SelectHero relies on the same pairing when it equips the weapon.
        const WeaponStats* w = shop ? At(shop->weaopanStats_SMG, hero).get() : nullptr;
        if (type) type->spriteName = w ? w->spriteName : "";
        Text(name, stats->characterName);
    }
    // Restores the last choice once the slots are filled in, which also writes the matching SMG to
    // the profile.
    SelectHero(PlayerPrefs::GetInt("LastSelectedSlot", 0));
}

void HudControl::SelectHero() {
    const int slot = PressedSlot();
    if (slot >= 0) SelectHero(slot);
}

// Marks the slot, remembers it and equips its hero. selectedHeroSlot moves only if the slot has a
// checkmark, but the preference and the equipped weapon change either way.
void HudControl::SelectHero(int slot) {
    if (slot < 0 || slot >= kHeroSlots) slot = 0;
    Mark(checkmarkCharacterSelection, slot);
    if (slot < static_cast<int>(checkmarkCharacterSelection.size())) selectedHeroSlot = slot;
    PlayerPrefs::SetInt("LastSelectedSlot", slot);
    // An empty slot holds -1 or nothing at all; both become hero 0, so the profile is never given
    // a negative weapon number.
    selectedHero = std::max(0, PlayerPrefs::GetInt(UserPrefKey("SelectedHero" + std::to_string(slot)), 0));
    if (::Profile* p = Prof()) p->SetEquiped_SMG(selectedHero);
}

// Locks the lost hero's slot for the cool-down. Each slot has its own entry in heroSliderTimer, so
// cool-downs of different slots can overlap without disturbing each other.
engine::Routine HudControl::HeroKilled(int slot) {
    if (slot < 0 || slot >= kHeroSlots) co_return;
    // The selection moves on only if the lost hero was the selected one. From slot 2 the next is
    // (2 + 1) % 3 = 0, and if slot 0 is empty the step after it gives 1.
    if (slot == selectedHeroSlot) {
        int next = (slot + 1) % kHeroSlots;
        if (isHeroSlotEmpty[static_cast<std::size_t>(next)]) next = (next + 1) % kHeroSlots;
        newSlot = next;
        SelectHero(newSlot);
    }
    auto button = At(heroButtons, slot);
    auto bar = At(heroSliders, slot);
    if (button) button->SetIsEnabled(false);
    if (bar) bar->GetGameObject()->SetActive(true);
    float& timer = heroSliderTimer[static_cast<std::size_t>(slot)];
    timer = 0;
    // Steps of 0.05 up to 10 make about 200 rounds, roughly ten seconds. The bar is set before the
    // timer is raised, so it starts at 0.
    while (timer < kHeroCooldown) {
        co_await engine::WaitForSeconds(0.05f);
        if (bar) bar->SetValue(timer / kHeroCooldown);
        timer += 0.05f;
    }
    if (button) button->SetIsEnabled(true);
    if (bar) bar->GetGameObject()->SetActive(false);
}

// ---- weapon-class slots ----

void HudControl::PrepareWeaponSelectionUI() {
    ::Profile* p = Prof();
    for (int c = 0; c < kClassSlots; ++c) {
        int equipped = -1;
        if (p) {
            // The order SMG, rifle, shotgun, sniper, machine gun is the slot number and has to
            // match ClassTable, the switch in SelectWeapon and the button list in
            // ChangeWeaponButtonUpdate. Without a profile every slot stays at -1 and is shown
            // empty.
            const int ids[] = {p->Equiped_SMG(), p->Equiped_Rifle(), p->Equiped_Shotgun(), p->Equiped_Sniper(),
                               p->Equiped_MachineGun()};
            equipped = ids[c];
        }
        const WeaponStats* w = ClassTable(c) ? At(*ClassTable(c), equipped).get() : nullptr;
        auto sprite = At(weaponSelectionSprites, c);
        auto name = At(weaponSelectionNames, c);
        isWeaponSlotEmpty[static_cast<std::size_t>(c)] = equipped < 0;
        if (sprite) sprite->spriteName = w ? w->spriteName : "";
        Text(name, w ? w->name : "");
    }
    SelectWeapon(PlayerPrefs::GetInt("LastSelectedSlot", 0));
}

void HudControl::SelectWeapon() {
    const int slot = PressedSlot();
    if (slot >= 0) SelectWeapon(slot);
}

// Slots 1 to 4 pick their class in the switch, and 0 falls to the SMG. Unlike a hero slot, it does
// not write the weapon to the profile here but leaves that to the Select methods it calls.
void HudControl::SelectWeapon(int slot) {
    if (slot < 0 || slot >= kClassSlots) slot = 0;
    Mark(checkmarkWeaponSelection, slot);
    if (slot < static_cast<int>(checkmarkWeaponSelection.size())) selectedWeaponSlot = slot;
    PlayerPrefs::SetInt("LastSelectedSlot", slot);
    switch (slot) {
        case 1: SelectRifle(); break;
        case 2: SelectShotgun(); break;
        case 3: SelectSniper(); break;
        case 4: SelectMachineGun(); break;
        default: SelectSMG(); break;
    }
    // Reads selectedWeaponSlot, so it has to come after the slot has been updated.
    ChangeWeaponButtonUpdate();
}

// Only Tessik and Pelmora have this window to open and close; for other editions the call does
// nothing.
void HudControl::CharacterSelectionOpenClose(bool state) {
    const Project edition = GameDataManager::CurrentProject();
    if (edition == Project::Tessik || edition == Project::Pelmora) Show(selectCharacterWindow, state);
}

// ---- class popup and inventory lists ----

namespace {
// Gathers one weapon class so that the same loop can serve all five. Most fields are references
// into the HudControl and the profile, so an instance is meant for the duration of one call and
// must not outlive either.
struct InventoryClass {
    std::vector<engine::Ref<engine::GameObject>>& entries;
    std::vector<engine::Ref<ui::UIToggle>>& toggles;
    engine::Ref<ui::UIGrid>& grid;
    engine::Ref<engine::GameObject>& button;
    std::optional<PairList>&owned, &rented;
    // A copy taken when the entry is built, so a later call through setEquipped does not change
    // it. The position in entries and toggles is the weapon id in all of these fields.
    int equipped;
    void (Profile::*setEquipped)(int);
};
}  // namespace

// Works only inside a HudControl method with a local Profile reference named p. Cls is pasted into
// member names and must match them exactly; the grid and button are passed separately because
// their names are spelled differently, as in gunsGrid_machineGun. The arguments follow the field
// order of InventoryClass.
#define DROVASK_INVENTORY(Cls, Grid, Button)                                                                        \
    InventoryClass {                                                                                                \
        gunsInventory_##Cls, gunsToggles_##Cls, Grid, Button, p.Cls##_Alindi(), p.Cls##_Kiralandi(), p.Equiped_##Cls(), \
            &Profile::SetEquiped_##Cls                                                                              \
    }

void HudControl::ChangeWeaponButtonUpdate() {
    GO* buttons[] = {&smgSelectionButton, &rifleSelectionButton, &shotgunSelectionButton, &sniperSelectionButton,
                     &machineGunSelectionButton};
    for (auto* b : buttons) Show(*b, false);
    // Outside Drovask only the button of the selected slot is shown. In Drovask a class gets its
    // button as soon as one of its weapons is owned or rented, and the search stops at the first
    // hit; without a profile all stay hidden.
    if (GameDataManager::CurrentProject() != Project::Drovask) {
        if (selectedWeaponSlot >= 0 && selectedWeaponSlot < kClassSlots) Show(*buttons[selectedWeaponSlot], true);
    } else if (::Profile* pp = Prof()) {
        Profile& p = *pp;
        InventoryClass classes[] = {DROVASK_INVENTORY(SMG, gunsGrid_SMG, smgSelectionButton),
                                    DROVASK_INVENTORY(Rifle, gunsGrid_Rifle, rifleSelectionButton),
                                    DROVASK_INVENTORY(Shotgun, gunsGrid_Shotgun, shotgunSelectionButton),
                                    DROVASK_INVENTORY(Sniper, gunsGrid_Sniper, sniperSelectionButton),
                                    DROVASK_INVENTORY(MachineGun, gunsGrid_machineGun, machineGunSelectionButton)};
        for (auto& c : classes) {
            bool any = false;
            for (int id = 0; id < static_cast<int>(c.entries.size()) && !any; ++id)
                any = Profile::GetSilahAlindimi(c.owned, id) != 0 || Profile::GetSilahKiralandi(c.rented, id) != 0;
            Show(c.button, any);
        }
    }
    // Laid out last, once it is settled which buttons are visible.
    if (weaponChangingButtons) weaponChangingButtons->Reposition();
}

// Rebuilds the inventory from the profile: entries appear for owned or rented weapons and hide for
// the rest. Tessik has no such lists, and without a profile the screen stays as it was.
void HudControl::ListWeapons() {
    if (GameDataManager::CurrentProject() == Project::Tessik) return;
    ::Profile* pp = Prof();
    if (!pp) return;
    Profile& p = *pp;
    InventoryClass classes[] = {DROVASK_INVENTORY(SMG, gunsGrid_SMG, smgSelectionButton),
                                DROVASK_INVENTORY(Rifle, gunsGrid_Rifle, rifleSelectionButton),
                                DROVASK_INVENTORY(Shotgun, gunsGrid_Shotgun, shotgunSelectionButton),
                                DROVASK_INVENTORY(Sniper, gunsGrid_Sniper, sniperSelectionButton),
                                DROVASK_INVENTORY(MachineGun, gunsGrid_machineGun, machineGunSelectionButton)};
    for (auto& c : classes) {
        // All toggles go off first, so that a weapon whose rent has ended does not stay ticked
        // from an earlier round.
        for (auto& t : c.toggles)
            if (t) {
                t->Set(false);
                t->startsActive = false;
            }
        for (int id = 0; id < static_cast<int>(c.entries.size()); ++id) {
            const bool have = Profile::GetSilahAlindimi(c.owned, id) != 0 || Profile::GetSilahKiralandi(c.rented, id) != 0;
            Show(c.entries[static_cast<std::size_t>(id)], have);
            if (auto t = At(c.toggles, id); t && have) {
                t->Set(true);
                t->startsActive = true;
            }
        }
        // The equipped weapon is switched on after the loop, as the last toggle touched in its
        // class. If nothing is equipped, At gives null and no toggle changes.
        if (auto t = At(c.toggles, c.equipped)) t->Set(true);
        if (c.grid) c.grid->Reposition();
    }
    ChangeWeaponButtonUpdate();
}

// The reverse of ListWeapons: it turns the ticks on the screen back into equipped weapons. Hidden
// entries are passed over, and ids are visited in rising order, so if 2 and 5 were both on, 5
// would remain equipped.
void HudControl::SelectWeaponOnInventory() {
    if (::Profile* pp = Prof()) {
        Profile& p = *pp;
        InventoryClass classes[] = {DROVASK_INVENTORY(SMG, gunsGrid_SMG, smgSelectionButton),
                                    DROVASK_INVENTORY(Rifle, gunsGrid_Rifle, rifleSelectionButton),
                                    DROVASK_INVENTORY(Shotgun, gunsGrid_Shotgun, shotgunSelectionButton),
                                    DROVASK_INVENTORY(Sniper, gunsGrid_Sniper, sniperSelectionButton),
                                    DROVASK_INVENTORY(MachineGun, gunsGrid_machineGun, machineGunSelectionButton)};
        for (auto& c : classes)
            for (int id = 0; id < static_cast<int>(c.entries.size()); ++id) {
                auto t = At(c.toggles, id);
                if (hudw::Showing(c.entries[static_cast<std::size_t>(id)]) && t && t->Value()) (p.*c.setEquipped)(id);
            }
    }
    // Comes after the profile has its new weapons, so that the buy menu is reset with the new
    // choice already stored. It also runs when there is no profile.
    if (RoomController* r = rc.get())
        if (auto* buy = dynamic_cast<BuyMenu*>(r->bm.get())) buy->ResetWeapons();
}

#undef DROVASK_INVENTORY

// Exactly one mark is on after each call: side A for team 1, side B for every other number.
void HudControl::TeamScoreMarkUpdate(int team) {
    Show(teamAscoreMark, team == 1);
    Show(teamBscoreMark, team != 1);
}
