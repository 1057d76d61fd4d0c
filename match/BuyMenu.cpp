/*
 * Keeps a reordered copy of each of the rack's seven weapon lists and writes the choice back to
 * the rack as an index in the rack's own order. ResetWeapons builds the copies from the rack's
 * selection and the profile, and ApplySelectedWeapons carries the result over. The window works on
 * the copies: DrawWindow shows one class, and a click goes to Buy, which moves the selected index,
 * charges the cash and applies the change after a short wait. The two sides order entries
 * differently, so an index into a copy must not be used on the rack; weapon names link them.
 */
#include "match/BuyMenu.h"

#include <algorithm>

#include "foundation/SaveManager.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Screen.h"
#include "platform/ui/ImGui.h"
#include "player/FPSWeapon.h"

namespace GUI = ui::imgui::GUI;

namespace {
::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }
// The name is the key that ApplySelectedWeapons matches on as well as the label in the window; an
// entry without a first-person weapon gives an empty string.
std::string WeaponName(const PlayerWeapons::WeaponSet& w) {
    return w.firstPersonWeapon ? w.firstPersonWeapon->GetGameObject()->Name() : std::string();
}
const char* FireTypeName(PlayerWeapons::FireType t) {
    switch (t) {
        case PlayerWeapons::FireType::MachineGun: return "MachineGun";
        case PlayerWeapons::FireType::Pistol: return "Pistol";
        case PlayerWeapons::FireType::Shotgun: return "Shotgun";
        case PlayerWeapons::FireType::SniperRifle: return "SniperRifle";
        case PlayerWeapons::FireType::Knife: return "Knife";
    }
    // Reached only for a value outside the enumerators above.
    return "";
}
}  // namespace

// ---- lists ----

void BuyMenu::Start() {
    if (!rc) rc = GetComponent<RoomController>();
    // Without an avatar there is no rack to copy, so the lists stay empty until a later
    // ResetWeapons or ApplySelectedWeapons finds one.
    if (rc && rc->playerObject) ResetWeapons();
    GameSettings::switchWeaponIndex = 1;
    // Nothing in this class enables the component again; that is left to its users.
    SetEnabled(false);
}

PlayerWeapons* BuyMenu::Rack() const {
    engine::GameObject* avatar = rc ? rc->playerObject.get() : nullptr;
    return avatar ? avatar->GetComponentInChildren<PlayerWeapons>(true) : nullptr;
}

// Example: costs 300, 100, 200 with chosen 2 become 200, 100, 300. The entry costing 200 is taken
// out, the rest are sorted to 100, 300, and it goes back in front.
void BuyMenu::ChosenFirst(std::vector<WeaponSet>& list, int chosen) {
    if (list.empty()) return;
    if (chosen < 0 || chosen >= static_cast<int>(list.size())) chosen = 0;
    // A copy, not a reference, because the erase below shifts the elements.
    WeaponSet first = list[static_cast<std::size_t>(chosen)];
    list.erase(list.begin() + chosen);
    // The stable sort keeps entries of equal cost in the rack's order, so the row looks the same
    // after each rebuild.
    std::stable_sort(list.begin(), list.end(),
                     [](const WeaponSet& a, const WeaponSet& b) { return SortWeapons(a, b) < 0; });
    list.insert(list.begin(), first);
}

// The order of steps matters: the selected indices first refer to the rack's order, ChosenFirst
// uses them in that sense, and only then are they set to 0 to refer to the copies. With no rack
// the lists end up empty and the selected indices keep their old values.
void BuyMenu::ResetWeapons() {
    for (auto* l : {&primaryWeaponsTmp, &secondaryWeaponsTmp, &specialWeaponsTmp, &rifleWeaponsTmp,
                    &shotgunWeaponsTmp, &sniperWeaponsTmp, &machineGunWeaponsTmp})
        l->clear();
    PlayerWeapons* rack = Rack();
    if (!rack) return;
    // The rack's own selection is the fallback for a class whose profile value is missing or out
    // of range.
    selectedPrimary = rack->selectedPrimary;
    selectedSecondary = rack->selectedSecondary;
    selectedSpecial = rack->selectedSpecial;
    selectedRifle = rack->selectedRifle;
    selectedShotgun = rack->selectedShotgun;
    selectedSniper = rack->selectedSniper;
    selectedMachineGun = rack->selectedMachineGun;

    if (::Profile* p = Prof()) {
        gelenSilahSecondary = p->Equiped_Pistol();
        // An index outside 0-4 leaves the rack's selection in place; the other classes are guarded
        // the same way with their own upper bounds.
        if (gelenSilahSecondary >= 0 && gelenSilahSecondary <= 4) selectedSecondary = gelenSilahSecondary;
        // A weapon is usable when either the owned or the rented list gives a nonzero value for
        // its id.
        auto usable = [](const std::optional<PairList>& owned, const std::optional<PairList>& rented, int id) {
            return ::Profile::GetSilahAlindimi(owned, id) != 0 || ::Profile::GetSilahKiralandi(rented, id) != 0;
        };
        gelenSilah = p->Equiped_SMG();
        if (!usable(p->SMG_Alindi(), p->SMG_Kiralandi(), gelenSilah)) {
            // When the equipped weapon is neither owned nor rented, the class's permanent one
            // takes its place and is written back, so the profile no longer names the unusable
            // one.
            gelenSilah = p->SMG_AnaSilahSonsuz();
            p->SetEquiped_SMG(gelenSilah);
        }
        if (gelenSilah >= 0 && gelenSilah <= 15) selectedPrimary = gelenSilah;
        // One row per remaining class, so a single loop can run the same steps on each. The first
        // five members point to Profile functions; index and selected are references, so writing
        // them changes the menu's own fields.
        struct Class {
            int (::Profile::*equipped)() const;
            void (::Profile::*setEquipped)(int);
            int (::Profile::*permanent)() const;
            std::optional<PairList>& (::Profile::*owned)();
            std::optional<PairList>& (::Profile::*rented)();
            int& index;
            int& selected;
            int max;
        };
        Class classes[] = {
            {&::Profile::Equiped_Rifle, &::Profile::SetEquiped_Rifle, &::Profile::Rifle_AnaSilahSonsuz,
             &::Profile::Rifle_Alindi, &::Profile::Rifle_Kiralandi, rifleIndex, selectedRifle, 9},
            {&::Profile::Equiped_Shotgun, &::Profile::SetEquiped_Shotgun, &::Profile::Shotgun_AnaSilahSonsuz,
             &::Profile::Shotgun_Alindi, &::Profile::Shotgun_Kiralandi, shotgunIndex, selectedShotgun, 9},
            {&::Profile::Equiped_Sniper, &::Profile::SetEquiped_Sniper, &::Profile::Sniper_AnaSilahSonsuz,
             &::Profile::Sniper_Alindi, &::Profile::Sniper_Kiralandi, sniperIndex, selectedSniper, 11},
            {&::Profile::Equiped_MachineGun, &::Profile::SetEquiped_MachineGun, &::Profile::MachineGun_AnaSilahSonsuz,
             &::Profile::MachineGun_Alindi, &::Profile::MachineGun_Kiralandi, machineGunIndex, selectedMachineGun, 9},
        };
        for (Class& c : classes) {
            c.index = (p->*c.equipped)();
            // Single mode forces the permanent weapon even when the equipped one is usable, and
            // the profile is overwritten with it as well.
            if (!usable((p->*c.owned)(), (p->*c.rented)(), c.index) || singleModeActive) {
                c.index = (p->*c.permanent)();
                (p->*c.setEquipped)(c.index);
            }
            if (c.index >= 0 && c.index <= c.max) c.selected = c.index;
        }
    }
    // Comes after the profile block so that it wins: while the Tutor preference is 0 or unset, the
    // first primary of the rack is chosen whatever the profile says.
    if (engine::PlayerPrefs::GetInt("Tutor", 0) == 0) selectedPrimary = 0;

    primaryWeaponsTmp = rack->primaryWeapons;
    secondaryWeaponsTmp = rack->secondaryWeapons;
    specialWeaponsTmp = rack->specialWeapons;
    rifleWeaponsTmp = rack->rifleWeapons;
    shotgunWeaponsTmp = rack->shotgunWeapons;
    sniperWeaponsTmp = rack->sniperWeapons;
    machineGunWeaponsTmp = rack->machineGunWeapons;
    ChosenFirst(primaryWeaponsTmp, selectedPrimary);
    ChosenFirst(secondaryWeaponsTmp, selectedSecondary);
    ChosenFirst(specialWeaponsTmp, selectedSpecial);
    ChosenFirst(rifleWeaponsTmp, selectedRifle);
    ChosenFirst(shotgunWeaponsTmp, selectedShotgun);
    ChosenFirst(sniperWeaponsTmp, selectedSniper);
    ChosenFirst(machineGunWeaponsTmp, selectedMachineGun);
    // Each chosen entry now sits at position 0 of its copy, so 0 is the right index for all seven
    // classes.
    ResetSelectedWeapons();
    ApplySelectedWeapons();
}

void BuyMenu::ResetSelectedWeapons() {
    selectedPrimary = selectedSecondary = selectedSpecial = selectedRifle = selectedShotgun = selectedSniper =
        selectedMachineGun = 0;
}

void BuyMenu::ApplySelectedWeapons() {
    if (primaryWeaponsTmp.empty()) {
        // ResetWeapons calls this method again at its end. That does not loop, because the rack's
        // primary list is not empty here and so the copy is filled by then.
        if (Rack() && !Rack()->primaryWeapons.empty()) ResetWeapons();
        return;
    }
    PlayerWeapons* rack = Rack();
    if (!rack) return;
    // Finds the chosen entry's position in the rack by name. An index outside the copy or a name
    // that is not found leaves the rack's selection as it was; if several rack entries share the
    // name, the last one wins.
    auto apply = [](const std::vector<WeaponSet>& mine, int chosen, const std::vector<WeaponSet>& theirs, int& out) {
        if (chosen < 0 || chosen >= static_cast<int>(mine.size())) return;
        const std::string name = WeaponName(mine[static_cast<std::size_t>(chosen)]);
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (WeaponName(theirs[i]) == name) out = static_cast<int>(i);
    };
    apply(primaryWeaponsTmp, selectedPrimary, rack->primaryWeapons, rack->selectedPrimary);
    apply(secondaryWeaponsTmp, selectedSecondary, rack->secondaryWeapons, rack->selectedSecondary);
    apply(specialWeaponsTmp, selectedSpecial, rack->specialWeapons, rack->selectedSpecial);
    apply(rifleWeaponsTmp, selectedRifle, rack->rifleWeapons, rack->selectedRifle);
    apply(shotgunWeaponsTmp, selectedShotgun, rack->shotgunWeapons, rack->selectedShotgun);
    apply(sniperWeaponsTmp, selectedSniper, rack->sniperWeapons, rack->selectedSniper);
    apply(machineGunWeaponsTmp, selectedMachineGun, rack->machineGunWeapons, rack->selectedMachineGun);
}

int BuyMenu::GetWeaponCost(int type) const {
    auto cost = [](const std::vector<WeaponSet>& list, int chosen) {
        return chosen >= 0 && chosen < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(chosen)].weaponCost
                                                                      : -1;
    };
    switch (type) {
        case 1: return cost(primaryWeaponsTmp, selectedPrimary);
        case 2: return cost(secondaryWeaponsTmp, selectedSecondary);
        case 3: return cost(rifleWeaponsTmp, selectedRifle);
        case 4: return cost(shotgunWeaponsTmp, selectedShotgun);
        case 5: return cost(sniperWeaponsTmp, selectedSniper);
        case 6: return cost(machineGunWeaponsTmp, selectedMachineGun);
        case 7: return cost(specialWeaponsTmp, selectedSpecial);
        default: return -1;
    }
}

// ---- window ----

void BuyMenu::OnGUI() {
    GUI::SetSkin(GameSettings::guiSkin);
    // Half of the 850 by 350 window is taken from the screen's centre: a 1920 by 1080 screen gives
    // x = 960 - 425 = 535 and y = 540 - 175 = 365.
    const float x = static_cast<float>(engine::Screen::Width() / 2 - 425);
    const float y = static_cast<float>(engine::Screen::Height() / 2 - 175);
    GUI::Window(0, {x, y, 850, 350}, [this](int) { DrawWindow(); }, "");
}

void BuyMenu::DrawWindow() {
    GUI::Label({15, 0, 300, 35}, "Buy Menu");
    if (GUI::Button({820, 5, 25, 25}, "", &GameSettings::closeButtonStyle)) {
        if (rc) rc->showBuyMenu = false;
        // Leaving here is possible because no scroll view is open yet and the enabled state has
        // not been changed.
        return;
    }
    const char* tabs[] = {"Primary", "Secondary", "Special"};
    for (int i = 0; i < 3; ++i) {
        // The open tab's button is disabled, which also marks it; the state is restored after each
        // button so it does not carry over to later controls.
        GUI::SetEnabled(static_cast<int>(buySection) != i);
        if (GUI::Button({15.0f + 125.0f * static_cast<float>(i), 50, 115, 25}, tabs[i], &GameSettings::buyMenuButtonStyle))
            buySection = static_cast<BuySection>(i);
        GUI::SetEnabled(true);
    }
    // Any section other than Secondary and Special shows the primary list, and Buy resolves the
    // section in the same way, so a row index means the same entry in both.
    const std::vector<WeaponSet>* list = buySection == BuySection::Secondary ? &secondaryWeaponsTmp
                                         : buySection == BuySection::Special ? &specialWeaponsTmp
                                                                             : &primaryWeaponsTmp;
    const int chosen = buySection == BuySection::Secondary ? selectedSecondary
                       : buySection == BuySection::Special ? selectedSpecial
                                                           : selectedPrimary;
    const int cash = rc ? rc->GetCash() : 0;
    // One row of boxes in a scroll view under the tabs, both bars always shown.
    constexpr float kBoxW = 200, kBoxH = 230, kStep = 210;
    // Three entries give 15 + 630 = 645; the last box then ends at 5 + 420 + 200 = 625.
    const float rowWidth = 15.0f + kStep * static_cast<float>(list->size());
    buyMenuScroll = GUI::BeginScrollView({10, 85, 830, 255}, buyMenuScroll, {0, 0, rowWidth, kBoxH + 5}, true, true);
    // The click is only noted in the loop and carried out after EndScrollView, so the whole row is
    // drawn from one state and the scroll view is closed before Buy runs.
    int bought = -1;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const WeaponSet& w = (*list)[i];
        const float bx = 5.0f + kStep * static_cast<float>(i);
        GUI::Box({bx, 0, kBoxW, kBoxH}, "");
        const float lx = bx + 5, lw = kBoxW - 10;
        GUI::Label({lx, 5, lw, 25}, WeaponName(w), &GameSettings::hudInfoStyle);
        const engine::Color before = GUI::Color();
        // A price equal to the cash counts as affordable, as it does for the button and in Buy.
        GUI::SetColor(w.weaponCost <= cash ? GameSettings::drawColor : GameSettings::customRedColor);
        GUI::Label({lx, 30, lw, 20}, std::to_string(w.weaponCost) + " $");
        GUI::SetColor(before);
        GUI::Label({lx, 60, lw, 20}, std::string("Fire Type: ") + FireTypeName(w.fireType));
        GUI::Label({lx, 90, lw, 20}, "Ammo per clip: " + std::to_string(w.bulletsPerClip));
        GUI::Label({lx, 110, lw, 20}, "Reserve ammo: " + std::to_string(w.reserveBullets));
        GUI::Label({lx, 140, lw, 20}, "Head damage: " + std::to_string(w.headDamage));
        GUI::Label({lx, 160, lw, 20}, "Torso damage: " + std::to_string(w.torsoDamage));
        GUI::Label({lx, 180, lw, 20}, "Limbs damage: " + std::to_string(w.limbsDamage));
        const bool isChosen = static_cast<int>(i) == chosen;
        GUI::SetEnabled(!isChosen && w.weaponCost <= cash);
        if (GUI::Button({lx, kBoxH - 30, lw, 25}, isChosen ? "Equipped" : "Buy")) bought = static_cast<int>(i);
        GUI::SetEnabled(true);
    }
    GUI::EndScrollView();
    if (bought >= 0) Buy(bought);
}

void BuyMenu::Buy(int index) {
    const std::vector<WeaponSet>& list = buySection == BuySection::Secondary ? secondaryWeaponsTmp
                                         : buySection == BuySection::Special ? specialWeaponsTmp
                                                                             : primaryWeaponsTmp;
    if (!rc || index < 0 || index >= static_cast<int>(list.size())) return;
    // Checks the cash again at the moment of purchase, independently of the button's state.
    if (rc->GetCash() < list[static_cast<std::size_t>(index)].weaponCost) return;
    int type = 1;
    if (buySection == BuySection::Secondary) {
        selectedSecondary = index;
        type = 2;
    } else if (buySection == BuySection::Special) {
        selectedSpecial = index;
        type = 7;
    } else {
        selectedPrimary = index;
    }
    // The selected index is set before this call, so GetWeaponCost(type) already gives the price
    // of the entry being bought. The type uses that method's numbering, where special is 7, not
    // the section's value.
    rc->SubstractCash(type);
    if (rc->playerObject) StartCoroutine("ApplyLater", ApplyLater());
    rc->showBuyMenu = false;
}

// The copies are not reordered after a purchase: the bought entry stays where it is in the row and
// shows as equipped there until the next ResetWeapons.
engine::Routine BuyMenu::ApplyLater() {
    co_await engine::WaitForSeconds(0.035f);
    ApplySelectedWeapons();
}
