/*
 * Converts between weapon classes, touch slot numbers and positions in one combined list.
 * SlotClass and ClassSlot undo each other for slots 1 to 7. PlaceOf and CombinedIndex do so for
 * indices inside the list, provided both get the same sizes in the order of kCombinedOrder.
 */
#include "player/WeaponCatalog.h"

namespace weapons {

// Slot order differs from the enum's order, so a cast cannot replace the switch.
WeaponClass SlotClass(int slot) {
    switch (slot) {
        case 2: return WeaponClass::Rifle;
        case 3: return WeaponClass::Shotgun;
        case 4: return WeaponClass::Sniper;
        case 5: return WeaponClass::MachineGun;
        case 6: return WeaponClass::Secondary;
        case 7: return WeaponClass::Special;
        default: return WeaponClass::Primary;
    }
}

int ClassSlot(WeaponClass c) {
    switch (c) {
        case WeaponClass::Primary: return 1;
        case WeaponClass::Rifle: return 2;
        case WeaponClass::Shotgun: return 3;
        case WeaponClass::Sniper: return 4;
        case WeaponClass::MachineGun: return 5;
        case WeaponClass::Secondary: return 6;
        case WeaponClass::Special: return 7;
    }
    return 1;
}

std::optional<Place> PlaceOf(int combinedIndex, const std::array<int, 7>& listSizes) {
    if (combinedIndex < 0) return std::nullopt;
    int first = 0;
    for (std::size_t i = 0; i < kCombinedOrder.size(); ++i) {
        int n = listSizes[i] < 0 ? 0 : listSizes[i];
        // With sizes starting 5, 10, 10, index 17 passes the 5 secondaries and 10 primaries and
        // becomes Rifle, place 2. Negative sizes count as empty.
        if (combinedIndex < first + n) return Place{kCombinedOrder[i], combinedIndex - first};
        first += n;
    }
    return std::nullopt;
}

int CombinedIndex(Place p, const std::array<int, 7>& listSizes) {
    int first = 0;
    for (std::size_t i = 0; i < kCombinedOrder.size(); ++i) {
        if (kCombinedOrder[i] == p.weaponClass)
            return p.place >= 0 && p.place < listSizes[i] ? first + p.place : -1;
        first += listSizes[i] < 0 ? 0 : listSizes[i];
    }
    return -1;
}

std::string AmmoResetKey(WeaponClass c) {
    switch (c) {
        case WeaponClass::Primary: return "SMG_Ammo_Reset";
        case WeaponClass::Rifle: return "Rifle_Ammo_Reset";
        case WeaponClass::Shotgun: return "Shotgun_Ammo_Reset";
        case WeaponClass::Sniper: return "Sniper_Ammo_Reset";
        case WeaponClass::MachineGun: return "MachineGun_Ammo_Reset";
        default: return "";
    }
}

}  // namespace weapons
