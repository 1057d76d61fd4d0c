/*
 * Describes one calendar day as data: which kind of reward, how much, and which gun where a gun is
 * concerned. Describe registers the names of both enums before it lists the fields that use them.
 */
#pragma once
// One day of the daily-reward calendar (a shared data asset).
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class DailyRewardsData : public engine::DataAsset {
public:
    // These numbers are repeated by hand in Describe's name tables, so a new or renumbered entry
    // has to be changed in both places.
    enum class RewardType { cash = 0, gold = 1, gunRent = 2 };
    enum class GunType { smg = 0, rifle = 1, shotgun = 2, sniper = 3, machineGun = 4 };

    int dayNumber = 0;
    std::string rewardInfo;
    RewardType rewardType = RewardType::cash;
    int gunID = 0;
    GunType gunType = GunType::smg;
    int amount = 0;
    std::string spriteName;

    static void Describe(engine::TypeBuilder& t) {
        // A static initialised by a lambda runs its body once, so repeated calls to Describe do
        // not register the names again.
        static const bool names = [] {
            engine::RegisterEnumNames(typeid(RewardType), {{"cash", 0}, {"gold", 1}, {"gunRent", 2}});
            engine::RegisterEnumNames(typeid(GunType), {{"smg", 0}, {"rifle", 1}, {"shotgun", 2}, {"sniper", 3},
                                                        {"machineGun", 4}});
            return true;
        }();
        (void)names;
        t.Field("dayNumber", &DailyRewardsData::dayNumber);
        t.Field("rewardInfo", &DailyRewardsData::rewardInfo);
        t.Field("rewardType", &DailyRewardsData::rewardType);
        t.Field("gunID", &DailyRewardsData::gunID);
        t.Field("gunType", &DailyRewardsData::gunType);
        t.Field("amount", &DailyRewardsData::amount);
        t.Field("spriteName", &DailyRewardsData::spriteName);
    }
};
ENGINE_ASSET(DailyRewardsData)
