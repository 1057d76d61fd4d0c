/*
 * Overwrites weapon statistics and reward values with those the remote-settings service returns,
 * keeping the present value for a key the service lacks. Start either subscribes to the service's
 * update event or, when offline or without a service, applies the values at once. Each run goes
 * through the weapons, then the rewards, then the version text. Weapon scaling for one edition
 * starts from remembered unscaled numbers, so runs can repeat without compounding.
 */
#include "foundation/RemoteSettingsManager.h"

#include <unordered_map>

#include "foundation/GameDataManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/sdk/Services.h"

namespace {

// Not owned: whoever calls SetService must keep the object alive for as long as it is set here.
sdk::RemoteSettings* g_service = nullptr;

sdk::RemoteSettings* Settings() { return RemoteSettingsManager::Service(); }
// The present value goes in as the default, so both a missing service and a missing key leave the
// setting as it was.
int ReadInt(const std::string& key, int current) { return Settings() ? Settings()->GetInt(key, current) : current; }
float ReadFloat(const std::string& key, float current) {
    return Settings() ? Settings()->GetFloat(key, current) : current;
}
std::string ReadString(const std::string& key, const std::string& current) {
    return Settings() ? Settings()->GetString(key, current) : current;
}

// The values of the three scaled fields before the edition scaling, per weapon asset, so the scaling
// is applied once however often the settings arrive.
struct Unscaled {
    float damage, fireRate, accuracy;
};
// Keyed by asset instance and static, so the remembered numbers outlive a manager: a later one
// that meets an already scaled asset still starts from the right base.
std::unordered_map<std::uint64_t, Unscaled>& UnscaledValues() {
    static std::unordered_map<std::uint64_t, Unscaled> values;
    return values;
}

}  // namespace

void RemoteSettingsManager::SetService(sdk::RemoteSettings* service) { g_service = service; }
sdk::RemoteSettings* RemoteSettingsManager::Service() {
    // A service set by hand wins over the one of the running game, and null brings the latter
    // back.
    if (g_service) return g_service;
    sdk::Services* services = sdk::Services::Instance();
    return services ? &services->Settings() : nullptr;
}

void RemoteSettingsManager::Awake() {
    // The first manager stays and a later one destroys its own object. Returning here keeps the
    // duplicate from taking over Instance.
    if (RemoteSettingsManager* first = Instance.get(); first && first != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void RemoteSettingsManager::Start() {
    // Keeps a duplicate that Awake refused from subscribing or writing to the shared assets.
    if (Instance.get() != this) return;
    auto reach = engine::Application::InternetReachability();
    bool online = reach == engine::Application::Reachability::ViaCarrierDataNetwork ||
                  reach == engine::Application::Reachability::ViaLocalAreaNetwork;
    if (online && Service()) {
        // The handler holds a Ref and not a bare this, so an update that arrives after the manager
        // is gone finds null and does nothing.
        engine::Ref<RemoteSettingsManager> self(this);
        // Remembered because Service() may return something else by the time OnDestroy has to
        // unsubscribe.
        subscribedTo_ = Service();
        subscription_ = subscribedTo_->Updated.Subscribe([self] {
            if (RemoteSettingsManager* m = self.get()) {
                m->ConfigAllGuns();
                m->ConfigRewardSettings();
                m->GetSettingVersion();
            }
        });
        return;
    }
    ConfigAllGuns();
    ConfigRewardSettings();
    GetSettingVersion();
}

void RemoteSettingsManager::OnDestroy() {
    // Unsubscribes only while the same service is still current. After a replacement the old
    // pointer may no longer be valid, so it is compared but not followed.
    if (subscribedTo_ && subscribedTo_ == Service()) subscribedTo_->Updated.Unsubscribe(subscription_);
    subscribedTo_ = nullptr;
}

void RemoteSettingsManager::ConfigAllGuns() {
    for (auto& ref : weaponStats)
        if (WeaponStats* w = ref.get()) ConfigGun(*w, w->remoteConfigName);
}

void RemoteSettingsManager::ConfigGun(WeaponStats& w, const std::string& gunName) {
    bool pelmora = GameDataManager::CurrentProject() == GameDataBuild::Project::Pelmora;
    auto& unscaled = UnscaledValues();
    auto it = unscaled.find(w.InstanceId());
    // Defaults for the scaled fields are their values before any scaling.
    Unscaled base = it != unscaled.end() ? it->second : Unscaled{w.damage, w.fireRate, w.accuracy};

    w.cost = ReadInt(gunName + "_cost", w.cost);
    // Cut to a whole number before it is remembered: 34.9 becomes 34.
    float damage = static_cast<float>(static_cast<int>(ReadFloat(gunName + "_damage", base.damage)));
    float fireRate = ReadFloat(gunName + "_fireRate", base.fireRate);
    float accuracy = ReadFloat(gunName + "_accuracy", base.accuracy);
    w.moveSpeed = ReadFloat(gunName + "_mobility", w.moveSpeed);
    w.unlockLevel = ReadInt(gunName + "_unlockLevel", w.unlockLevel);
    w.reloadTime = ReadFloat(gunName + "_reloadTime", w.reloadTime);
    w.deployTime = ReadFloat(gunName + "_deployTime", w.deployTime);
    // Must be stored before the scaling below. With a damage of 35, Pelmora gets 35 * 0.7 = 24.5,
    // cut to 24; the next run starts from 35 again and gives 24, whereas starting from 24 would
    // give 16.
    unscaled[w.InstanceId()] = Unscaled{damage, fireRate, accuracy};

    if (pelmora) {
        damage = static_cast<float>(static_cast<int>(damage * 0.7f));
        fireRate *= 1.3f;
        accuracy *= 1.8f;
    }
    w.damage = damage;
    w.fireRate = fireRate;
    w.accuracy = accuracy;
}

void RemoteSettingsManager::ConfigRewardSettings() {
    RewardSystemData* r = rewardSystemData.get();
    // The reward asset is optional; without it the weapons and the version are still updated.
    if (!r) return;
    r->killPoint = ReadInt("killPoint", r->killPoint);
    r->killPoint_double = ReadInt("killPoint_double", r->killPoint_double);
    r->killPoint_triple = ReadInt("killPoint_triple", r->killPoint_triple);
    r->killPoint_quadro = ReadInt("killPoint_quadro", r->killPoint_quadro);
    r->killPoint_penta = ReadInt("killPoint_penta", r->killPoint_penta);
    r->headshotPoint = ReadInt("headshotPoint", r->headshotPoint);
    r->victoryPoint = ReadInt("victoryPoint", r->victoryPoint);
    r->randomMatchRation = ReadInt("randomMatchRation", r->randomMatchRation);
    r->manuelFireRatio = ReadInt("manuelFireRatio", r->manuelFireRatio);
}

void RemoteSettingsManager::GetSettingVersion() { settingVersion = ReadString("settingVersion", settingVersion); }

void ConfigProbeManager::Start() { (void)ReadFloat("ak47_mobility", 0.0f); }

engine::Routine ConfigProbeManager::CheckConfigTheGame() {
    engine::Log("CheckConfigTheGame");
    if (!configState) {
        // While configState is false, each round waits five seconds and then starts the next by
        // name, which relies on the method being registered in Describe. If ConfigTheGame runs
        // during the wait, one more round starts, logs and ends.
        co_await engine::WaitForSeconds(5.0f);
        StartCoroutine("CheckConfigTheGame");
    }
}
