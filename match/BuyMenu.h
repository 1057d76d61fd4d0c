#pragma once
// The in-match buy window on the match-controller object: per weapon class the avatar's entries with the
// equipped one first, applied to the avatar's rack, and a legacy window that swaps the primary, secondary or
// special weapon for the entry's price in in-match cash.
//
// Sections: fields; lists; window.
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "player/PlayerWeapons.h"

class RoomController;

class BuyMenu : public engine::Behaviour {
public:
    using WeaponSet = PlayerWeapons::WeaponSet;
    enum class BuySection { Primary = 0, Secondary = 1, Special = 2, Rifle = 3 };

    // ---- fields ----
    engine::Ref<RoomController> rc;
    std::vector<WeaponSet> primaryWeaponsTmp, secondaryWeaponsTmp, specialWeaponsTmp, rifleWeaponsTmp,
        shotgunWeaponsTmp, sniperWeaponsTmp, machineGunWeaponsTmp;
    int selectedPrimary = 0, selectedSecondary = -1, selectedSpecial = -1, selectedRifle = -1, selectedShotgun = -1,
        selectedSniper = -1, selectedMachineGun = -1;
    BuySection buySection = BuySection::Primary;
    engine::Vector2 buyMenuScroll{0, 0};
    int gelenSilah = 0, gelenSilahSecondary = 0, rifleIndex = 0, shotgunIndex = 0, sniperIndex = 0,
        machineGunIndex = 0;
    bool singleModeActive = false;

    void Start() override;
    void OnGUI() override;

    // ---- lists ----
    // Rebuilds the seven lists from the avatar's rack and the profile, then applies them.
    void ResetWeapons();
    void ApplySelectedWeapons();
    void ResetSelectedWeapons();
    // Price of the chosen entry of a class (1 primary, 2 secondary, 3 rifle, 4 shotgun, 5 sniper, 6 machine gun,
    // 7 special): its weapon cost; -1 for another class or an empty list.
    int GetWeaponCost(int type) const;
    static int SortWeapons(const WeaponSet& a, const WeaponSet& b) { return a.weaponCost - b.weaponCost; }
    // Puts the chosen entry first and the others by cost; a chosen index outside the list counts as 0.
    static void ChosenFirst(std::vector<WeaponSet>& list, int chosen);

    static void Describe(engine::TypeBuilder& t) { t.Field("singleModeActive", &BuyMenu::singleModeActive); }

private:
    PlayerWeapons* Rack() const;
    void DrawWindow();
    void Buy(int index);
    engine::Routine ApplyLater();
};
ENGINE_COMPONENT(BuyMenu)
