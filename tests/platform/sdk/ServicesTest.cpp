// The services of a running game, built from the shipped configuration and hooked into the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/sdk/EngineBridge.h"
#include "platform/sdk/Services.h"
#include "tests/platform/sdk/BackendFixture.h"

namespace {

using namespace sdk;

// Loads from one data folder twice with both variables unset and once with them set, so each layer
// is seen to win over the one below: sdk.json over the shipped content, the environment over
// sdk.json.
TEST(SdkConfig, ShippedDefaultsAreUsableAndTheDataFolderOverridesThem) {
    sdktest::TempDir data;
    // A value inherited from the shell would win over sdk.json and break the checks on the file.
    unsetenv("DROVASK_AD_SDK_KEY");
    unsetenv("DROVASK_BACKEND_URL");
    { std::ofstream(data / "sdk.json") << R"({"backendUrl": "http://10.0.0.5:9000", "ads": {"network": {"fillRate": 0.25}}})"; }
    // The temporary stream above closes at the end of its own statement, so sdk.json is complete
    // on disk before it is read.
    SdkConfig c = LoadSdkConfig(std::filesystem::path(DROVASK_SOURCE_DIR) / "content", data.Path());
    EXPECT_TRUE(AdMediation::ValidAdUnitId(c.interstitialAdUnitId));
    EXPECT_TRUE(AdMediation::ValidAdUnitId(c.rewardedAdUnitId));
    EXPECT_NE(c.interstitialAdUnitId, c.rewardedAdUnitId);
    EXPECT_FALSE(c.socialAppId.empty());
    EXPECT_EQ(c.backendUrl, "http://10.0.0.5:9000");
    EXPECT_DOUBLE_EQ(c.adNetwork.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(c.adNetwork.loadSeconds, 1.5);  // the rest of the block stays
    EXPECT_EQ(c.storeDetailsUrl, "http://10.0.0.5:9000/store/apps/details?id=");
    // The ad account's key is made once, kept private, and is the same on the next start.
    EXPECT_TRUE(AdMediation::ValidSdkKey(c.adSdkKey));
    EXPECT_EQ(LoadSdkConfig(std::filesystem::path(DROVASK_SOURCE_DIR) / "content", data.Path()).adSdkKey, c.adSdkKey);
    // Both variables stay set for the rest of the process, so a later test in this program has to
    // unset them before it loads.
    setenv("DROVASK_AD_SDK_KEY", std::string(86, 'e').c_str(), 1);
    setenv("DROVASK_BACKEND_URL", "https://backend.example", 1);
    SdkConfig e = LoadSdkConfig(std::filesystem::path(DROVASK_SOURCE_DIR) / "content", data.Path());
    EXPECT_EQ(e.adSdkKey, std::string(86, 'e'));
    EXPECT_EQ(e.storeDetailsUrl, "https://backend.example/store/apps/details?id=");
}

// Everything here moves by rt.Step: settings, ads and reachability are polled over frames. The
// bridge is declared after the services and the runtime it is given, so it is destroyed before
// them.
TEST(Services, RunWithTheEngineOnItsFrames) {
    sdktest::Backend be({{"version", 1}, {"values", {{"settingVersion", "v9"}}}});
    sdktest::TempDir data;
    unsetenv("DROVASK_AD_SDK_KEY");
    unsetenv("DROVASK_BACKEND_URL");
    {
        // With a fill rate of 1 and no display failures or clicks, chance cannot change the ad
        // events that are compared exactly below.
        nlohmann::json o{{"backendUrl", be.Url()},
                         {"social", {{"appId", be.Config().socialAppId}, {"loginUser", "Player One"}, {"loginSecret", "secret-one"}}},
                         {"ads", {{"network", {{"seed", 5}, {"fillRate", 1}, {"displayFailureRate", 0}, {"clickRate", 0}}}}},
                         {"os", {{"opener", "none"}, {"installedApplications", {"com.quarnel.promo"}}}}};
        std::ofstream(data / "sdk.json") << o.dump();
    }
    ServicesOptions so;
    so.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
    so.dataFolder = data.Path();
    so.credentials = CredentialStore::Options{data / "credentials.dat", data / "keys" / "credentials.key"};
    Services services(so);
    ASSERT_EQ(Services::Instance(), &services);
    EXPECT_EQ(services.Network().Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(services.Os().IsApplicationInstalled("com.quarnel.promo"));

    engine::RuntimeOptions ro;
    ro.memoryPrefs = true;
    ro.dataPath = data.Path();
    engine::Runtime rt(ro);
    EngineBridge bridge(services, rt);
    EXPECT_EQ(engine::Application::InternetReachability(), engine::Application::Reachability::ViaLocalAreaNetwork);

    int updates = 0;
    services.Settings().Updated.Subscribe([&] { ++updates; });
    // The values may arrive before the subscription above is in place, and then no event would be
    // counted, so the wait also ends when the key is present. Each pass drains the queue and steps
    // one frame.
    ASSERT_TRUE(sdktest::PumpUntil([&] { rt.Step(0.02); return updates > 0 || services.Settings().HasKey("settingVersion"); }));
    // The fallback differs from the server's value, so "v9" can only come from the fetched
    // settings.
    EXPECT_EQ(services.Settings().GetString("settingVersion", "v1.0d"), "v9");

    // A rewarded video plays on frames, also while the game's time is stopped.
    auto& ads = services.Ads();
    const std::string unit = services.Config().rewardedAdUnitId;
    std::vector<std::string> events;
    ads.OnRewardedAdLoadedEvent.Subscribe([&](const std::string&, const AdInfo&) { events.push_back("loaded"); });
    ads.OnRewardedAdReceivedRewardEvent.Subscribe(
        [&](const std::string&, const AdReward&, const AdInfo&) { events.push_back("reward"); });
    ads.OnRewardedAdHiddenEvent.Subscribe([&](const std::string&, const AdInfo&) { events.push_back("hidden"); });
    ads.SetSdkKey(services.Config().adSdkKey);
    ads.InitializeSdk();
    ads.LoadRewardedAd(unit);
    // 25 steps of 0.1 s allow 2.5 s, more than the 1.5 s load time that the configuration test
    // reads from the shipped content.
    for (int i = 0; i < 25 && !ads.IsRewardedAdReady(unit); ++i) rt.Step(0.1);
    ASSERT_TRUE(ads.IsRewardedAdReady(unit));
    // The scale is stopped only once the ad is ready and is put back to 1 below, because it is set
    // through a static call and would outlast this test.
    engine::Time::SetScale(0);
    ads.ShowRewardedAd(unit);
    // At most 40 steps of 0.5 s, or 20 s. "loaded" is already in the list, so the loop ends as
    // soon as two more events arrive.
    for (int i = 0; i < 40 && events.size() < 3; ++i) rt.Step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "reward", "hidden"}));
    engine::Time::SetScale(1);

    // The URL goes in through the engine's static call and is read back from the services' own
    // record.
    engine::Application::OpenURL("https://store.example/details?id=com.quarnel.promo");
    EXPECT_EQ(services.Os().OpenedUrls().back(), "https://store.example/details?id=com.quarnel.promo");
    services.Os().SetApplicationFocus(false);
    EXPECT_FALSE(engine::Application::IsFocused());
    services.Os().SetApplicationFocus(true);

    be.Stop();
    // The backend is stopped before the probe, which could otherwise still reach it. The result
    // arrives later, so the loop below keeps draining and stepping until the engine sees it.
    services.Network().Probe();
    ASSERT_TRUE(sdktest::PumpUntil([&] {
        rt.Step(0.02);
        return engine::Application::InternetReachability() == engine::Application::Reachability::NotReachable;
    }));
}

}  // namespace
