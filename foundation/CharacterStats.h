/*
 * Holds one hero's figures as plain fields with no behaviour of its own. Describe ties each field
 * to the name under which the engine knows it, and CharacterManager keeps references to these
 * assets in its table.
 */
#pragma once
// One hero of the Tessik edition (a shared data asset).
#include <string>
#include <vector>

#include "foundation/TessikType.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class CharacterStats : public engine::DataAsset {
public:
    std::string characterName;
    float damage = 0;
    float health = 0;
    float moveSpeed = 0;
    TessikType tessikType = TessikType::fire;
    int price = 0;
    int rentCount = 0;
    std::vector<int> upgradeCost;

    static void Describe(engine::TypeBuilder& t) {
        // Runs before the fields are listed, so the enum's names are registered by the time
        // tessikType is described.
        RegisterTessikTypeNames();
        t.Field("characterName", &CharacterStats::characterName);
        t.Field("damage", &CharacterStats::damage);
        t.Field("health", &CharacterStats::health);
        t.Field("moveSpeed", &CharacterStats::moveSpeed);
        t.Field("tessikType", &CharacterStats::tessikType);
        t.Field("price", &CharacterStats::price);
        t.Field("rentCount", &CharacterStats::rentCount);
        t.Field("upgradeCost", &CharacterStats::upgradeCost);
    }
};
ENGINE_ASSET(CharacterStats)
