/*
 * Holds the tuning values of one perk, registers them and the two enums with the engine by name,
 * and works out the perk's effect at a level from a base value and upgrade steps.
 */
#pragma once
// One perk (a shared data asset).
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class PerkData : public engine::DataAsset {
public:
    // The numbers are given again in Describe's name tables, so a new or renumbered entry has to
    // be changed in both places.
    enum class PerkClass { pistol = 0, smg = 1, rifle = 2, shotgun = 3, sniper = 4, machineGun = 5 };
    enum class PerkType { damage = 0, fireRate = 1, Accuracy = 2, moveSpeed = 3, reloadSpeed = 4 };

    std::string name;
    std::string perkDescription;
    int cost = 0;
    std::vector<int> upgradeCost;
    int unlockLevel = 0;
    std::string spriteName;
    std::vector<int> upgradeChance;
    PerkClass perkClass = PerkClass::pistol;
    PerkType perkType = PerkType::damage;
    float value = 0;
    std::vector<float> upgradeValue;

    // The effect at `level`: value plus upgradeValue[0..level-1].
    float ValueAt(int level) const {
        // With value 5 and upgradeValue {1, 2, 3}, level 2 gives 5 + 1 + 2 = 8; a level past the
        // list, such as 9, stops at 11, and zero or a negative level gives 5.
        float v = value;
        for (int i = 0; i < level && i < static_cast<int>(upgradeValue.size()); ++i) v += upgradeValue[static_cast<std::size_t>(i)];
        return v;
    }

    static void Describe(engine::TypeBuilder& t) {
        // A static's initialiser runs once, so the enum names are registered on the first Describe
        // call and not again.
        static const bool names = [] {
            engine::RegisterEnumNames(typeid(PerkClass), {{"pistol", 0}, {"smg", 1}, {"rifle", 2}, {"shotgun", 3},
                                                          {"sniper", 4}, {"machineGun", 5}});
            engine::RegisterEnumNames(typeid(PerkType), {{"damage", 0}, {"fireRate", 1}, {"Accuracy", 2},
                                                         {"moveSpeed", 3}, {"reloadSpeed", 4}});
            return true;
        }();
        (void)names;
        t.Field("name", &PerkData::name);
        t.Field("perkDescription", &PerkData::perkDescription);
        t.Field("cost", &PerkData::cost);
        t.Field("upgradeCost", &PerkData::upgradeCost);
        t.Field("unlockLevel", &PerkData::unlockLevel);
        t.Field("spriteName", &PerkData::spriteName);
        t.Field("upgradeChance", &PerkData::upgradeChance);
        t.Field("perkClass", &PerkData::perkClass);
        t.Field("perkType", &PerkData::perkType);
        t.Field("value", &PerkData::value);
        t.Field("upgradeValue", &PerkData::upgradeValue);
    }
};
ENGINE_ASSET(PerkData)
