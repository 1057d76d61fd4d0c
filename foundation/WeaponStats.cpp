/*
 * Sums a weapon's upgrade damage and describes its fields to the engine. Describe ties each text
 * name to a member and names the Rarity values; UpgradeDamageAt reads the upgradeDamage table,
 * which is one of those fields.
 */
#include "foundation/WeaponStats.h"

#include <algorithm>

// Each entry is cut to an integer before adding, so {1.9, 1.9} at level 2 gives 2, not 3. A level
// past the table's end counts the whole table; zero or a negative level gives 0.
int WeaponStats::UpgradeDamageAt(int level) const {
    int sum = 0;
    int n = std::min<int>(level, static_cast<int>(upgradeDamage.size()));
    for (int i = 0; i < n; ++i) sum += static_cast<int>(upgradeDamage[static_cast<std::size_t>(i)]);
    return sum;
}

void WeaponStats::Describe(engine::TypeBuilder& t) {
    using W = WeaponStats;
    // Guards the registration so that a second Describe call does not repeat it.
    static const bool names = [] {
        // These numbers repeat the enumerators in the header and must change with them.
        engine::RegisterEnumNames(typeid(Rarity), {{"common", 0}, {"unCommon", 1}, {"rare", 2}, {"epic", 3}, {"legendary", 4}});
        return true;
    }();
    (void)names;
    t.Field("name", &W::name);
    t.Field("cost", &W::cost);
    t.Field("damage", &W::damage);
    t.Field("fireRate", &W::fireRate);
    t.Field("accuracy", &W::accuracy);
    t.Field("moveSpeed", &W::moveSpeed);
    t.Field("bulletsPerClip", &W::bulletsPerClip);
    t.Field("reserveBullets", &W::reserveBullets);
    t.Field("unlockLevel", &W::unlockLevel);
    t.Field("reloadTime", &W::reloadTime);
    t.Field("deployTime", &W::deployTime);
    t.Field("upgradeCost", &W::upgradeCost);
    t.Field("upgradeChance", &W::upgradeChance);
    t.Field("upgradeDamage", &W::upgradeDamage);
    t.Field("rentCount", &W::rentCount);
    t.Field("vampireHitSkill", &W::vampireHitSkill);
    t.Field("healthRegenerationSkill", &W::healthRegenerationSkill);
    t.Field("criticalStrikeChanceSkill", &W::criticalStrikeChanceSkill);
    t.Field("criticalBulletSkill", &W::criticalBulletSkill);
    t.Field("armorHitSkill", &W::armorHitSkill);
    t.Field("armorRegenenerationSkill", &W::armorRegenenerationSkill);
    t.Field("zoomSkill", &W::zoomSkill);
    t.Field("headHunterSkill", &W::headHunterSkill);
    t.Field("speedMoveSkill", &W::speedMoveSkill);
    t.Field("chargeShotSkill", &W::chargeShotSkill);
    t.Field("extraHeathKitSkill", &W::extraHeathKitSkill);
    t.Field("spriteName", &W::spriteName);
    t.Field("remoteConfigName", &W::remoteConfigName);
    t.Field("isDevelopmentMode", &W::isDevelopmentMode);
    t.Field("rarity", &W::rarity);
}
