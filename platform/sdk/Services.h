#pragma once
// The client services of one running game, built from its configuration. The first live instance is the one
// game code reaches through Services::Instance(). Update() is called once per frame on the main thread.
#include <filesystem>
#include <memory>

#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/sdk/OsBridge.h"
#include "platform/sdk/PushMessaging.h"
#include "platform/sdk/Reachability.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SocialNetwork.h"

namespace sdk {

struct ServicesOptions {
    std::filesystem::path contentRoot;  // holds sdk/sdk.json
    std::filesystem::path dataFolder;   // the application's persistent data folder
    engine::MainThreadQueue* queue = nullptr;
    std::function<double()> frameClock;  // seconds for the ad network; default a monotonic clock
    // Wait for one reachability probe before the services start (the game's start-up does; tests may not).
    bool probeReachabilityAtStart = true;
    std::optional<CredentialStore::Options> credentials;  // default: CredentialStore::DefaultOptions
};

class Services {
public:
    explicit Services(ServicesOptions options);
    explicit Services(ServicesOptions options, SdkConfig config);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    static Services* Instance();

    const SdkConfig& Config() const { return config_; }
    CredentialStore& Credentials() { return *credentials_; }
    OsBridge& Os() { return *os_; }
    Reachability& Network() { return *reachability_; }
    RemoteSettings& Settings() { return *settings_; }
    Analytics& Events() { return *analytics_; }
    PushMessaging& Push() { return *push_; }
    SocialNetwork& Social() { return *social_; }
    AdMediation& Ads() { return *ads_; }

    void Update();

private:
    SdkConfig config_;
    std::unique_ptr<CredentialStore> credentials_;
    std::unique_ptr<OsBridge> os_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<RemoteSettings> settings_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<PushMessaging> push_;
    std::unique_ptr<SocialNetwork> social_;
    std::unique_ptr<AdMediation> ads_;
};

}  // namespace sdk
