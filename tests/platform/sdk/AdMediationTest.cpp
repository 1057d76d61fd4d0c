/*
 * Drives an AdMediation object on a clock that moves only when a test says so, and compares the
 * events it raises, in order, with expected text lines. Fixture subscribes to the events and
 * writes each as a line in its log. A test asks for a load or a show and then calls Advance, which
 * moves the clock and lets Update do the work. Scripted ads have to be set before the load that
 * should use them. The last test checks the formats of keys and unit identifiers directly.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/sdk/AdMediation.h"

namespace {

using namespace sdk;

// 86 characters, the length that ValidSdkKey accepts in the last test.
const std::string kKey(86, 'k');
const std::string kInter = "0123456789abcdef";
const std::string kReward = "fedcba9876543210";

// An ad service on a hand-driven clock that records every event as one line.
struct Fixture {
    // The clock callback reads this field, and the event handlers write to the log below it. Both
    // stand before ads because members are built in order and destroyed in reverse, so they exist
    // for as long as ads does.
    double now = 100.0;
    std::vector<std::string> log;
    AdMediation ads;

    // Options receives only the address of the unfinished object, and now already has its value at
    // that point. The handlers capture this, so a copied or moved Fixture would leave them
    // pointing at the old one.
    Fixture() : ads(Options(this)) {
        ads.OnSdkInitializedEvent.Subscribe([this](const AdSdkConfiguration& c) {
            log.push_back(std::string("init ") + (c.isSuccessfullyInitialized ? "ok" : "failed"));
        });
        // Makes a handler for one event name. The pointer it keeps is good for the whole run
        // because the callers pass string literals. Any identifier other than kReward is logged as
        // I.
        auto info = [this](const char* name) {
            return [this, name](const std::string& id, const AdInfo& i) {
                log.push_back(std::string(name) + " " + (id == kReward ? "R" : "I") + " " + i.networkName);
            };
        };
        // Logs only the name and the code, so failures of both formats read the same and are told
        // apart by their order in the log.
        auto err = [this](const char* name) {
            return [this, name](const std::string&, const AdErrorInfo& e) {
                log.push_back(std::string(name) + " " + std::to_string(e.code));
            };
        };
        // Display failures also pass the ad's info, so they need a handler with a third parameter.
        auto err2 = [this](const char* name) {
            return [this, name](const std::string&, const AdErrorInfo& e, const AdInfo&) {
                log.push_back(std::string(name) + " " + std::to_string(e.code));
            };
        };
        ads.OnInterstitialLoadedEvent.Subscribe(info("loaded"));
        ads.OnInterstitialLoadFailedEvent.Subscribe(err("loadFailed"));
        ads.OnInterstitialDisplayedEvent.Subscribe(info("displayed"));
        ads.OnInterstitialAdFailedToDisplayEvent.Subscribe(err2("displayFailed"));
        ads.OnInterstitialHiddenEvent.Subscribe(info("hidden"));
        ads.OnInterstitialRevenuePaidEvent.Subscribe(info("revenue"));
        ads.OnRewardedAdLoadedEvent.Subscribe(info("loaded"));
        ads.OnRewardedAdLoadFailedEvent.Subscribe(err("loadFailed"));
        ads.OnRewardedAdDisplayedEvent.Subscribe(info("displayed"));
        ads.OnRewardedAdFailedToDisplayEvent.Subscribe(err2("displayFailed"));
        ads.OnRewardedAdClickedEvent.Subscribe(info("clicked"));
        ads.OnRewardedAdHiddenEvent.Subscribe(info("hidden"));
        ads.OnRewardedAdRevenuePaidEvent.Subscribe(info("revenue"));
        ads.OnRewardedAdReceivedRewardEvent.Subscribe([this](const std::string&, const AdReward& r, const AdInfo&) {
            log.push_back("reward " + r.label + " " + std::to_string(r.amount));
        });
    }
    static AdMediationOptions Options(Fixture* f) {
        AdMediationOptions o;
        // Reads now afresh on each call, so a change made by Advance is seen at once.
        o.clock = [f] { return f->now; };
        o.units = {{kInter, AdFormat::Interstitial}, {kReward, AdFormat::Rewarded}};
        // Initialisation takes half a second, which Start has to outlast.
        o.defaults.initSeconds = 0.5;
        o.defaults.seed = 7;
        o.defaults.rewardLabel = "coins";
        o.defaults.rewardAmount = 1;
        return o;
    }
    // The clock moves before Update runs, so Update sees the new time. Advance(0) lets pending
    // events come out without any time passing.
    void Advance(double seconds) {
        now += seconds;
        ads.Update();
    }
    // One second is more than the 0.5 that initialisation takes. Clearing the log drops the init
    // line, so tests see only what they cause themselves.
    void Start() {
        ads.SetSdkKey(kKey);
        ads.InitializeSdk();
        Advance(1);
        log.clear();
    }
};

TEST(AdMediation, RewardedShowOutcomesRaiseTheirEventsInOrder) {
    struct Case {
        const char* name;
        SimulatedAd ad;
        std::vector<std::string> events;  // after "loaded"
        bool readyAfter;
    };
    SimulatedAd base;
    base.networkName = "NetA";
    base.loadSeconds = 2;
    base.showSeconds = 10;
    // Changes a copy of base, so the cases cannot affect one another.
    auto with = [&](auto change) {
        SimulatedAd a = base;
        change(a);
        return a;
    };
    std::vector<Case> cases{
        {"reward before hidden", base, {"displayed R NetA", "revenue R NetA", "reward coins 1", "hidden R NetA"}, false},
        {"reward after hidden", with([](SimulatedAd& a) { a.rewardAfterHidden = true; }),
         {"displayed R NetA", "revenue R NetA", "hidden R NetA", "reward coins 1"}, false},
        {"closed early", with([](SimulatedAd& a) { a.watchedToEnd = false; a.clicked = true; }),
         {"displayed R NetA", "revenue R NetA", "clicked R NetA", "hidden R NetA"}, false},
        {"display failure", with([](SimulatedAd& a) { a.displayFails = true; }),
         {"displayFailed " + std::to_string(AdError::DisplayFailed)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps loaded ads, clock and log from carrying over.
        Fixture f;
        f.Start();
        f.ads.Script(kReward, c.ad);
        f.ads.LoadRewardedAd(kReward);
        // The ad loads in 2 seconds: at 1.9 it must not be ready yet, and at 2.1 it must be.
        f.Advance(1.9);
        EXPECT_FALSE(f.ads.IsRewardedAdReady(kReward));
        f.Advance(0.2);
        ASSERT_EQ(f.log, std::vector<std::string>{"loaded R NetA"});
        ASSERT_TRUE(f.ads.IsRewardedAdReady(kReward));
        f.log.clear();
        f.ads.ShowRewardedAd(kReward);
        f.Advance(0);
        if (!c.ad.displayFails) {
            ASSERT_TRUE(f.ads.OnScreen());
            // An ad watched to the end starts with its full 10 seconds. One closed early starts
            // with 5, half of showSeconds.
            EXPECT_DOUBLE_EQ(f.ads.OnScreen()->secondsLeft, c.ad.watchedToEnd ? 10 : 5);
        }
        // Twelve steps of a second go past the 10-second ad and leave room for a reward that comes
        // after the ad is hidden.
        for (int i = 0; i < 12; ++i) f.Advance(1);
        EXPECT_EQ(f.log, c.events);
        // No case expects the ad to be ready again: a show uses up the loaded ad, even when
        // displaying it fails.
        EXPECT_EQ(f.ads.IsRewardedAdReady(kReward), c.readyAfter);
        EXPECT_FALSE(f.ads.OnScreen());
    }
}

TEST(AdMediation, NotReadyUnknownUnitsNoFillAndMissingKeyFail) {
    Fixture f;
    f.Start();
    // Nothing loaded: the show fails with "not ready" and nothing else happens.
    f.ads.ShowRewardedAd(kReward);
    f.ads.ShowInterstitial(kInter);
    f.Advance(0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"displayFailed " + std::to_string(AdError::NotReady),
                                               "displayFailed " + std::to_string(AdError::NotReady)}));
    f.log.clear();

    // A rewarded identifier asked for as an interstitial, and one the account does not have.
    f.ads.LoadInterstitial(kReward);
    // Sixteen lower-case hex digits satisfy the format, so the refusal must come from the unit
    // being absent from the configured list.
    f.ads.LoadRewardedAd("aaaaaaaaaaaaaaaa");
    f.Advance(0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"loadFailed " + std::to_string(AdError::InvalidAdUnit),
                                               "loadFailed " + std::to_string(AdError::InvalidAdUnit)}));
    f.log.clear();

    SimulatedAd empty;
    // With fill off the load ends in NoFill instead of a loaded event, and the unit stays not
    // ready.
    empty.fill = false;
    f.ads.Script(kInter, empty);
    f.ads.LoadInterstitial(kInter);
    f.Advance(5);
    EXPECT_EQ(f.log, std::vector<std::string>{"loadFailed " + std::to_string(AdError::NoFill)});
    EXPECT_FALSE(f.ads.IsInterstitialReady(kInter));

    // A wrong key fails the initialisation and every waiting load, and the key is not logged.
    engine::LogCapture capture;
    // Created after the capture, so whatever this instance logs about its key is caught.
    Fixture g;
    const std::string badKey = "short-key-value";
    g.ads.SetSdkKey(badKey);
    g.ads.InitializeSdk();
    g.ads.LoadRewardedAd(kReward);
    g.Advance(1);
    // The init failure must come first, and the load asked for while initialisation was running
    // then fails instead of waiting forever.
    EXPECT_EQ(g.log, (std::vector<std::string>{"init failed", "loadFailed " + std::to_string(AdError::NotInitialized)}));
    EXPECT_FALSE(capture.Contains(badKey));
}

TEST(AdMediation, LoadsAskedBeforeInitialisationStartAfterItAndInterstitialsRunOnDefaults) {
    // Start is not used here, because the loads have to be requested before initialisation has
    // finished.
    Fixture f;
    f.ads.SetSdkKey(kKey);
    f.ads.InitializeSdk();
    f.ads.LoadInterstitial(kInter);
    f.ads.LoadInterstitial(kInter);  // a second ask while loading changes nothing
    f.ads.ShowMediationDebugger();
    // Exactly initSeconds, so initialisation is done but the waiting load has only just begun.
    f.Advance(0.5);
    EXPECT_EQ(f.log, std::vector<std::string>{"init ok"});
    f.Advance(1.5);  // default load time
    // The load time counts from the end of initialisation. A single loaded line shows that the two
    // requests became one load.
    EXPECT_EQ(f.log, (std::vector<std::string>{"init ok", "loaded I SimulatedNetwork"}));
    f.log.clear();
    f.ads.ShowInterstitial(kInter, "respawn");
    f.Advance(0);
    f.ads.ShowRewardedAd(kReward);  // one ad at a time
    f.Advance(5);
    EXPECT_EQ(f.log, (std::vector<std::string>{"displayed I SimulatedNetwork", "revenue I SimulatedNetwork",
                                               "displayFailed " + std::to_string(AdError::NotReady),
                                               "hidden I SimulatedNetwork"}));
}

TEST(AdMediation, IdentifierFormats) {
    // A key of 85 characters plus a closing hyphen passes. The same text without the hyphen is too
    // short, and an underscore in its place is refused.
    EXPECT_TRUE(AdMediation::ValidSdkKey(std::string(85, 'a') + "-"));
    EXPECT_FALSE(AdMediation::ValidSdkKey(std::string(85, 'a')));
    EXPECT_FALSE(AdMediation::ValidSdkKey(std::string(85, 'a') + "_"));
    // An ad unit identifier is 16 lower-case hex digits. The same digits in upper case fail, and
    // so do 15 of them.
    EXPECT_TRUE(AdMediation::ValidAdUnitId("0123456789abcdef"));
    EXPECT_FALSE(AdMediation::ValidAdUnitId("0123456789ABCDEF"));
    EXPECT_FALSE(AdMediation::ValidAdUnitId("0123456789abcde"));
}

}  // namespace
