// The ad adapter and the placements over a scripted ad network: each placement pays once or never,
// interstitial pacing, readiness, retries after failures, and the account key kept out of the logs.
#include <gtest/gtest.h>

#include "economy/ADSManager.h"
#include "economy/AdPlacements.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/AdMediation.h"
#include "tests/foundation/World.h"

namespace {

using engine::PlayerPrefs;

constexpr const char* kInter = "0123456789abcdef";
constexpr const char* kReward = "fedcba9876543210";

class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("ads");
        engine::SceneManager::CreateScene("Splash");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        sdk::AdMediationOptions o;
        o.clock = [this] { return now; };
        o.units = {{kInter, sdk::AdFormat::Interstitial}, {kReward, sdk::AdFormat::Rewarded}};
        o.defaults.initSeconds = 0.2;
        o.defaults.loadSeconds = 1;
        o.defaults.rewardedShowSeconds = 5;
        o.defaults.interstitialShowSeconds = 2;
        o.defaults.seed = 3;
        ads = std::make_unique<sdk::AdMediation>(o);
        key = "k3y-" + std::string(82, 'Q');
        ADSManager::UseService(ads.get(), {key, kInter, kReward});
    }
    void TearDown() override {
        AdPlacements::payoffs = {};
        AdPlacements::Static = nullptr;
        ADSManager::UseService(nullptr, {});
        world.reset();
        ads.reset();
    }
    // The splash scene's adapter and the placements, as the game starts them.
    void Boot() {
        auto* go = engine::GameObject::Create("ADSManager");
        manager = go->AddComponent<ADSManager>();
        manager->IsDontDestroyOnLoad = true;
        placements = engine::GameObject::Create("AdPlacements")->AddComponent<AdPlacements>();
        Advance(0.05);
    }
    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            now += 0.05;
            ads->Update();
            world->Step(0.05);
        }
    }
    int Profit() { return SM::Profile()->TotalCoin(); }

    std::unique_ptr<testworld::World> world;
    std::unique_ptr<sdk::AdMediation> ads;
    std::string key;
    double now = 0;
    ADSManager* manager = nullptr;
    AdPlacements* placements = nullptr;
};

TEST_F(Ads, TheAdapterInitialisesWithTheAccountKeyAndLoadsBothUnitsButNeverLogsTheKey) {
    engine::LogCapture logs;
    Boot();
    Advance(2);
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_TRUE(manager->IsInterstitialLoaded());
    EXPECT_TRUE(manager->IsRewardedLoaded());
    EXPECT_TRUE(logs.Contains("<Bramt> OnVideoReady : "));
    for (const auto& e : logs.Entries()) EXPECT_EQ(e.message.find(key), std::string::npos) << e.message;
}

// Every way a rewarded video can end: the money placement pays its 200 coins once, or never. A reward the
// network sends after the close counts for one second.
TEST_F(Ads, EachRewardedVideoPaysOnceOrNever) {
    struct Case {
        const char* name;
        sdk::SimulatedAd ad;
        bool secondRewardEvent;
        double rewardAfterClose;  // a reward event this long after the close; < 0 none
        int paid;
    };
    sdk::SimulatedAd watched, early, fails, late;
    early.watchedToEnd = false;
    fails.displayFails = true;
    late.rewardAfterHidden = true;
    for (const Case& c : {Case{"watched", watched, false, -1, 200}, Case{"closed early", early, false, -1, 0},
                          Case{"display failure", fails, false, -1, 0}, Case{"late reward", late, false, -1, 200},
                          Case{"two reward events", watched, true, -1, 200},
                          Case{"reward 0.5 s after the close", early, false, 0.5, 200},
                          Case{"reward 1.5 s after the close", early, false, 1.5, 0}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ads->Script(kReward, c.ad);
        Boot();
        Advance(2);
        ASSERT_TRUE(manager->IsRewardedLoaded());
        int before = Profit();
        int calls = 0;
        std::vector<std::pair<sdk::Event<const std::string&, const sdk::AdReward&, const sdk::AdInfo&>*, int>> subs;
        if (c.secondRewardEvent)
            subs.emplace_back(&ads->OnRewardedAdReceivedRewardEvent,
                              ads->OnRewardedAdReceivedRewardEvent.Subscribe(
                                  [&](const std::string& u, const sdk::AdReward& r, const sdk::AdInfo& i) {
                                      if (++calls == 1) ads->OnRewardedAdReceivedRewardEvent.Invoke(u, r, i);
                                  }));
        double closedAt = -1;
        int hid = ads->OnRewardedAdHiddenEvent.Subscribe([&](const std::string&, const sdk::AdInfo&) { closedAt = now; });
        placements->VideoReklamiGosterMoney(1);
        bool sent = false;
        for (int i = 0; i < 160; ++i) {
            Advance(0.05);
            if (c.rewardAfterClose >= 0 && closedAt >= 0 && !sent && now >= closedAt + c.rewardAfterClose - 1e-9) {
                sent = true;
                ads->OnRewardedAdReceivedRewardEvent.Invoke(kReward, sdk::AdReward{}, sdk::AdInfo{});
            }
        }
        EXPECT_EQ(Profit() - before, c.paid);
        EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi", -1), 0);
        ads->OnRewardedAdHiddenEvent.Unsubscribe(hid);
        for (auto& [event, id] : subs) event->Unsubscribe(id);
    }
}

TEST_F(Ads, AFailedLoadIsRetriedAfterTwoSecondsDoublingEachTime) {
    sdk::SimulatedAd empty;
    empty.fill = false;
    empty.loadSeconds = 0.1;
    // The first load and three retries find nothing; the fourth retry fills.
    for (int i = 0; i < 4; ++i) ads->Script(kReward, empty);
    std::vector<double> failedAt;
    ads->OnRewardedAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const sdk::AdErrorInfo&) { failedAt.push_back(now); });
    Boot();
    Advance(16);
    EXPECT_FALSE(manager->IsRewardedLoaded());
    Advance(16);
    EXPECT_TRUE(manager->IsRewardedLoaded());
    EXPECT_EQ(manager->RetryIn(true), 0);
    ASSERT_EQ(failedAt.size(), 4u);
    // Each gap is the wait plus the 0.1 s load.
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(failedAt[i] - failedAt[i - 1], 0.1 + 2 * (1 << (i - 1)), 0.15) << i;
}

TEST_F(Ads, TheRetryWaitStopsAt64Seconds) {
    sdk::SimulatedAd empty;
    empty.fill = false;
    empty.loadSeconds = 0.1;
    for (int i = 0; i < 12; ++i) ads->Script(kInter, empty);
    Boot();
    Advance(2 + 4 + 8 + 16 + 32 + 64 + 3);
    EXPECT_NEAR(manager->RetryIn(false), 64, 2.5);
    Advance(64);
    EXPECT_NEAR(manager->RetryIn(false), 64, 2.5);
}

TEST_F(Ads, ADisplayFailureLeavesNoDeadUnit) {
    sdk::SimulatedAd fails;
    fails.displayFails = true;
    ads->Script(kReward, fails);
    Boot();
    Advance(2);
    bool result = true;
    int calls = 0;
    EXPECT_TRUE(manager->ShowRewarded([&](bool granted) { result = granted, ++calls; }));
    Advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    Advance(4);  // retried after 2 s, loads in 1
    EXPECT_TRUE(manager->IsRewardedLoaded());
}

TEST_F(Ads, WithNothingLoadedTheCallbackHearsNoAtOnceAndNothingChanges) {
    sdk::SimulatedAd empty;
    empty.fill = false;
    for (int i = 0; i < 3; ++i) ads->Script(kReward, empty);
    Boot();
    Advance(0.5);
    int calls = 0;
    EXPECT_FALSE(manager->ShowRewarded([&](bool granted) {
        EXPECT_FALSE(granted);
        ++calls;
    }));
    EXPECT_EQ(calls, 1);
    PlayerPrefs::SetInt("GecisSayisi", 2);
    int paid = 0;
    AdPlacements::payoffs.healthKit = [&] { ++paid; };
    placements->VideoReklami_HealthKit();
    Advance(6);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi"), 2);
}

TEST_F(Ads, InterstitialsShowAtTheThirdSixthAndNinthRespawnAndAVideoRestartsTheCount) {
    Boot();
    Advance(2);
    PlayerPrefs::SetInt("GecisSayisi", 0);
    std::vector<int> shownAt;
    for (int respawn = 1; respawn <= 9; ++respawn) {
        bool before = ads->OnScreen().has_value();
        placements->GecisReklamiKontrol();
        if (!before && ads->OnScreen()) shownAt.push_back(respawn);
        Advance(4);  // the interstitial closes and the next one loads
    }
    EXPECT_EQ(shownAt, (std::vector<int>{3, 6, 9}));

    placements->GecisReklamiKontrol();
    placements->GecisReklamiKontrol();
    EXPECT_TRUE(placements->VideoZamani());
    placements->VideoReklamiGosterMoney(0);
    Advance(8);
    EXPECT_FALSE(placements->VideoZamani());
    EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi"), 0);
}

TEST_F(Ads, AVideoBecomesOfferableFiveSecondsAfterItIsFirstSeenLoaded) {
    Boot();
    Advance(1.5);  // loaded by now, first sampled at frame 35
    ASSERT_TRUE(manager->IsRewardedLoaded());
    Advance(3.5);
    EXPECT_FALSE(placements->gostermeyeHazir);
    Advance(3);
    EXPECT_TRUE(placements->gostermeyeHazir);
}

TEST_F(Ads, TheAdapterLeavesNoHandlerBehindWhenItGoes) {
    Boot();
    Advance(0.5);  // initialised, loads under way
    engine::Destroy(manager->GetGameObject());
    Advance(0.05);
    EXPECT_EQ(ads->OnRewardedAdLoadedEvent.Count(), 0u);
    EXPECT_EQ(ads->OnSdkInitializedEvent.Count(), 0u);
    Advance(3);  // the loads finish with nobody listening
}

TEST_F(Ads, TheCalendarVideoLeavesThePacingAloneAndAGoneScreenIsSkipped) {
    Boot();
    Advance(2);
    PlayerPrefs::SetInt("GecisSayisi", 2);
    engine::LogCapture logs;
    placements->VideoReklami_DailyRewards();  // the calendar has gone by the time it pays
    Advance(8);
    EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi"), 2);
    EXPECT_TRUE(logs.Contains("VideoReklami_DailyRewards: its screen is gone"));
}

TEST_F(Ads, AScreenReachesAPlacementByMessage) {
    Boot();
    Advance(2);
    int before = Profit();
    placements->GetGameObject()->SendMessage("VideoReklamiGosterMoney", std::any(2),
                                             engine::SendMessageOptions::RequireReceiver);
    Advance(8);
    EXPECT_EQ(Profit() - before, 400);
    engine::LogCapture logs;
    for (const char* name : {"VideoReklami_Rent", "VideoReklami_Chance", "VideoReklami_Chance_1", "VideoReklami_Case",
                             "VideoReklami_DailyRewards", "VideoReklami_MoneyCase", "FreePerkUpgrade"})
        placements->GetGameObject()->SendMessage(name, {}, engine::SendMessageOptions::RequireReceiver);
    for (const auto& e : logs.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

TEST_F(Ads, TheMoneyVideosPayByIdAndNothingOutsideTheTable) {
    struct Case {
        int id, coins;
    };
    for (auto c : {Case{0, 100}, Case{3, 800}, Case{4, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        Boot();
        Advance(2);
        int before = Profit();
        placements->VideoReklamiGosterMoney(c.id);
        Advance(8);
        EXPECT_EQ(Profit() - before, c.coins);
    }
}

}  // namespace
