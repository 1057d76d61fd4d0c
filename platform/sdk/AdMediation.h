#pragma once
// Ad mediation: an SDK key, initialisation, and interstitial and rewarded units with load, readiness and show.
// Fill, load time, show duration, display failures and the place of the reward event are decided by a simulated
// ad network: configured defaults in the running game, a script of outcomes per unit in tests.
// Events are raised from Update(), which the frame calls on the main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdk/Common.h"

namespace sdk {

enum class AdFormat { Interstitial, Rewarded };

struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string placement;
    double revenue = 0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

// Error codes of load and display failures.
namespace AdError {
constexpr int NoFill = 204;
constexpr int NotInitialized = -5601;
constexpr int InvalidAdUnit = -5603;
constexpr int NotReady = -24;
constexpr int DisplayFailed = -23;
}  // namespace AdError

struct AdReward {
    std::string label;
    int amount = 0;
};

struct AdSdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string errorMessage;  // why not, when not
};

// The outcome of one load of a unit and of showing what it loaded.
struct SimulatedAd {
    bool fill = true;
    double loadSeconds = 1.0;
    double showSeconds = 5.0;
    bool displayFails = false;
    bool watchedToEnd = true;        // rewarded: false closes the video early, without a reward
    bool rewardAfterHidden = false;  // rewarded: the reward event follows the hidden event
    bool clicked = false;
    std::string networkName = "SimulatedNetwork";
    double revenue = 0.001;
};

// How the simulated network behaves when no script says otherwise.
struct AdNetworkDefaults {
    double initSeconds = 0.5;
    double fillRate = 1.0;
    double loadSeconds = 1.5;
    double interstitialShowSeconds = 5.0;
    double rewardedShowSeconds = 15.0;
    double displayFailureRate = 0.0;
    double clickRate = 0.0;
    bool rewardAfterHidden = false;
    std::vector<std::string> networks{"SimulatedNetwork"};
    double revenueMin = 0.0005, revenueMax = 0.02;
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
    std::uint32_t seed = 0;  // 0: a fresh seed each start
};

struct AdMediationOptions {
    std::function<double()> clock;  // seconds; default a monotonic clock
    AdNetworkDefaults defaults;
    // The account's ad units; loading any other identifier fails.
    std::map<std::string, AdFormat> units;
};

// What is on screen, for the window's countdown.
struct AdOnScreen {
    AdInfo info;
    double secondsLeft = 0;
};

class AdMediation {
public:
    explicit AdMediation(AdMediationOptions options = {});

    // An SDK key is 86 letters, digits and '-'.
    static bool ValidSdkKey(const std::string& key);
    // A unit identifier is 16 lower-case hexadecimal digits.
    static bool ValidAdUnitId(const std::string& id);

    // Replaces the clock that times loads and shows (seconds).
    void SetClock(std::function<double()> clock);

    void SetSdkKey(const std::string& key);
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    void ShowMediationDebugger();

    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                          const std::string& customData = "");

    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                        const std::string& customData = "");

    // Runs every event that is due at the clock's present time, in order.
    void Update();
    std::optional<AdOnScreen> OnScreen() const;
    // Outcomes for the next loads of a unit, used in order before the defaults.
    void Script(const std::string& adUnitId, SimulatedAd ad);

    Event<const AdSdkConfiguration&> OnSdkInitializedEvent;

    Event<const std::string&, const AdInfo&> OnInterstitialLoadedEvent;
    Event<const std::string&, const AdErrorInfo&> OnInterstitialLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnInterstitialDisplayedEvent;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnInterstitialAdFailedToDisplayEvent;
    Event<const std::string&, const AdInfo&> OnInterstitialClickedEvent;
    Event<const std::string&, const AdInfo&> OnInterstitialHiddenEvent;
    Event<const std::string&, const AdInfo&> OnInterstitialRevenuePaidEvent;

    Event<const std::string&, const AdInfo&> OnRewardedAdLoadedEvent;
    Event<const std::string&, const AdErrorInfo&> OnRewardedAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdDisplayedEvent;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnRewardedAdFailedToDisplayEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdClickedEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
    Event<const std::string&, const AdReward&, const AdInfo&> OnRewardedAdReceivedRewardEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdRevenuePaidEvent;

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        bool waitingForInit = false;
        SimulatedAd ad;
        AdInfo info;
        std::deque<SimulatedAd> script;
    };

    double Now() const;
    void At(double when, std::function<void()> fn);
    void Load(const std::string& id, AdFormat format);
    void StartLoad(const std::string& id);
    void Show(const std::string& id, AdFormat format, const std::string& placement);
    SimulatedAd Draw(AdFormat format);
    void LoadFailed(const std::string& id, AdFormat format, const AdErrorInfo& err);

    AdMediationOptions options_;
    std::string sdkKey_;
    bool initializing_ = false, initialized_ = false;
    std::map<std::string, Unit> units_;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> due_;
    std::uint64_t seq_ = 0;
    std::mt19937 rng_;
    std::optional<std::pair<std::string, double>> onScreen_;  // unit and the time it leaves the screen
};

}  // namespace sdk
