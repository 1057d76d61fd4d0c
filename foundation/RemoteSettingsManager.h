/*
 * Declares the component that lays remote values over the weapon and reward assets it references,
 * and a small probe of the same service. Instance gives other code the one surviving manager,
 * while the service is chosen statically and can be set before a manager exists.
 */
#pragma once
// Remote tuning: overwrites weapon statistics and reward tuning with remotely served values.
#include <string>
#include <vector>

#include "foundation/RewardSystemData.h"
#include "foundation/WeaponStats.h"
#include "platform/engine/GameObject.h"

namespace sdk {
// A forward declaration is enough here, since the header uses the type only through pointers.
class RemoteSettings;
}

class RemoteSettingsManager : public engine::Behaviour {
public:
    static inline engine::Ref<RemoteSettingsManager> Instance;

    bool PRO = false;
    // Stays in place until a service supplies the key "settingVersion".
    std::string settingVersion = "v1.0d";
    // References to shared assets: ConfigGun changes the assets themselves, so other holders of
    // the same weapon see the new numbers.
    std::vector<engine::Ref<WeaponStats>> weaponStats;
    engine::Ref<RewardSystemData> rewardSystemData;

    // The remote-settings service the manager reads (null: every key is absent).
    static void SetService(sdk::RemoteSettings* service);
    static sdk::RemoteSettings* Service();

    void ConfigAllGuns();
    void ConfigGun(WeaponStats& weaponStat, const std::string& gunName);
    void ConfigRewardSettings();
    void GetSettingVersion();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("PRO", &RemoteSettingsManager::PRO);
        t.Field("settingVersion", &RemoteSettingsManager::settingVersion);
        t.Field("weaponStats", &RemoteSettingsManager::weaponStats);
        t.Field("rewardSystemData", &RemoteSettingsManager::rewardSystemData);
    }

private:
    int subscription_ = 0;
    // Null when not subscribed; subscription_ has meaning only together with this pointer.
    sdk::RemoteSettings* subscribedTo_ = nullptr;
};
ENGINE_COMPONENT(RemoteSettingsManager)

// A probe of the remote-settings service that nothing calls.
class ConfigProbeManager : public engine::Behaviour {
public:
    bool configState = false;
    void Start() override;
    void ConfigTheGame() { configState = true; }
    engine::Routine CheckConfigTheGame();

    static void Describe(engine::TypeBuilder& t) {
        t.Method("ConfigTheGame", &ConfigProbeManager::ConfigTheGame);
        t.Method("CheckConfigTheGame", &ConfigProbeManager::CheckConfigTheGame);
    }
};
ENGINE_COMPONENT(ConfigProbeManager)
