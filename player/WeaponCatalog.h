#pragma once
// Where a weapon sits: its class, the slot numbers of the touch input, the combined index that orders
// the match weapon table, and the per-class preference keys.
#include <array>
#include <optional>
#include <string>

// Weapon class of an FPSWeapon (FPSWeapon::WeaponType).
enum class WeaponClass { Primary, Secondary, Special, Rifle, Shotgun, Sniper, MachineGun };

namespace weapons {

// The combined list holds the class lists in this order.
inline constexpr std::array<WeaponClass, 7> kCombinedOrder = {
    WeaponClass::Secondary, WeaponClass::Primary, WeaponClass::Rifle, WeaponClass::Shotgun,
    WeaponClass::Sniper,    WeaponClass::MachineGun, WeaponClass::Special};

// Sizes of the class lists in combined order, as the shop catalogue has them (specials open-ended).
inline constexpr std::array<int, 6> kCatalogueSizes = {5, 10, 10, 10, 12, 10};
inline constexpr int kFirstSpecial = 57;

// Slot number of GameSettings.switchWeaponIndex: 1 primary, 2 rifle, 3 shotgun, 4 sniper, 5 machine gun,
// 6 secondary, 7 special; anything else counts as 1.
WeaponClass SlotClass(int slot);
int ClassSlot(WeaponClass c);

struct Place {
    WeaponClass weaponClass;
    int place;  // position inside the class list
};
// Class and place of a combined index for class lists of the given sizes (combined order); empty
// outside the combined list.
std::optional<Place> PlaceOf(int combinedIndex, const std::array<int, 7>& listSizes);
// The combined index of a place; -1 when the place lies outside its list.
int CombinedIndex(Place p, const std::array<int, 7>& listSizes);

// "SMG_Ammo_Reset", "Rifle_Ammo_Reset", "Shotgun_Ammo_Reset", "Sniper_Ammo_Reset", "MachineGun_Ammo_Reset";
// empty for pistols and specials.
std::string AmmoResetKey(WeaponClass c);

}  // namespace weapons
