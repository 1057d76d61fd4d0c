#pragma once
// One weapon's statistics (a shared data asset; remote tuning changes it in memory).
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class WeaponStats : public engine::DataAsset {
public:
    enum class Rarity { common = 0, unCommon = 1, rare = 2, epic = 3, legendary = 4 };

    std::string name;
    int cost = 0;
    float damage = 0;
    float fireRate = 0;
    float accuracy = 0;
    float moveSpeed = 0;
    int bulletsPerClip = 0;
    int reserveBullets = 0;
    int unlockLevel = 0;
    float reloadTime = 0;
    float deployTime = 0;
    std::vector<int> upgradeCost;
    std::vector<int> upgradeChance;
    std::vector<float> upgradeDamage;
    int rentCount = 0;
    bool vampireHitSkill = false;
    bool healthRegenerationSkill = false;
    bool criticalStrikeChanceSkill = false;
    bool criticalBulletSkill = false;
    bool armorHitSkill = false;
    bool armorRegenenerationSkill = false;
    bool zoomSkill = false;
    bool headHunterSkill = false;
    bool speedMoveSkill = false;
    bool chargeShotSkill = false;
    bool extraHeathKitSkill = false;
    std::string spriteName;
    std::string remoteConfigName;
    bool isDevelopmentMode = false;
    Rarity rarity = Rarity::common;

    // 1 in development mode, else the cost.
    int GetGunPrice() const { return isDevelopmentMode ? 1 : cost; }
    // 0 in development mode, else the unlock level.
    int GetUnLockLevel() const { return isDevelopmentMode ? 0 : unlockLevel; }
    // Damage added by the upgrades up to `level`: the integer parts of upgradeDamage[0..level-1].
    int UpgradeDamageAt(int level) const;

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_ASSET(WeaponStats)
