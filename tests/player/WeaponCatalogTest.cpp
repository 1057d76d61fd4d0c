// Slot numbers, the combined weapon index and the per-class keys.
#include <gtest/gtest.h>

#include "player/WeaponCatalog.h"

namespace {

using namespace weapons;

// Class sizes in catalogue order: Secondary, Primary, Rifle, Shotgun, Sniper, MachineGun, Special.
// They add up to 60, so combined indices run from 0 to 59. The running sums give each class its
// first index: 0, 5, 15, 25, 35, 47, 57.
constexpr std::array<int, 7> kSizes = {5, 10, 10, 10, 12, 10, 3};

TEST(WeaponCatalog, SlotNumbersMapToClasses) {
    struct Case {
        int slot;
        WeaponClass c;
    } cases[] = {{1, WeaponClass::Primary},  {2, WeaponClass::Rifle},     {3, WeaponClass::Shotgun},
                 {4, WeaponClass::Sniper},   {5, WeaponClass::MachineGun}, {6, WeaponClass::Secondary},
                 {7, WeaponClass::Special},  {0, WeaponClass::Primary},   {8, WeaponClass::Primary}};
    for (const Case& c : cases) {
        EXPECT_EQ(SlotClass(c.slot), c.c) << c.slot;
        // Slots 0 and 8 fall back to Primary, whose own slot is 1, so the way back from class to
        // slot holds only for 1 to 7.
        if (c.slot >= 1 && c.slot <= 7) {
            EXPECT_EQ(ClassSlot(c.c), c.slot);
        }
    }
}

TEST(WeaponCatalog, CombinedIndexFollowsCatalogueOrder) {
    struct Case {
        int index;
        WeaponClass c;
        int place;
    } cases[] = {{0, WeaponClass::Secondary, 0},  {4, WeaponClass::Secondary, 4}, {5, WeaponClass::Primary, 0},
                 {14, WeaponClass::Primary, 9},   {15, WeaponClass::Rifle, 0},    {25, WeaponClass::Shotgun, 0},
                 {35, WeaponClass::Sniper, 0},    {46, WeaponClass::Sniper, 11},  {47, WeaponClass::MachineGun, 0},
                 {56, WeaponClass::MachineGun, 9}, {57, WeaponClass::Special, 0}, {59, WeaponClass::Special, 2}};
    for (const Case& c : cases) {
        auto p = PlaceOf(c.index, kSizes);
        ASSERT_TRUE(p) << c.index;
        EXPECT_EQ(p->weaponClass, c.c) << c.index;
        EXPECT_EQ(p->place, c.place) << c.index;
        // The two functions must be inverses: Sniper place 11 is 35 + 11 = 46, and 46 leads back
        // to it.
        EXPECT_EQ(CombinedIndex(*p, kSizes), c.index);
    }
    EXPECT_FALSE(PlaceOf(-1, kSizes));
    EXPECT_FALSE(PlaceOf(60, kSizes));
    // Without a bounds check Rifle place 10 would give 15 + 10 = 25, which is Shotgun's first
    // weapon.
    EXPECT_EQ(CombinedIndex({WeaponClass::Rifle, 10}, kSizes), -1);
    EXPECT_EQ(CombinedIndex({WeaponClass::Rifle, -1}, kSizes), -1);
}

TEST(WeaponCatalog, AmmoResetKeysByClass) {
    EXPECT_EQ(AmmoResetKey(WeaponClass::Primary), "SMG_Ammo_Reset");
    EXPECT_EQ(AmmoResetKey(WeaponClass::MachineGun), "MachineGun_Ammo_Reset");
    EXPECT_EQ(AmmoResetKey(WeaponClass::Secondary), "");
    EXPECT_EQ(AmmoResetKey(WeaponClass::Special), "");
}

}  // namespace
