#pragma once
// The one component that talks to the ad mediation service: one interstitial and one rewarded unit,
// initialised with the account's key, loaded, shown, logged, and a rewarded video's outcome reported once.
#include <functional>
#include <string>

#include "economy/AdPlacements.h"
#include "foundation/SingletonComponent.h"

namespace sdk {
class AdMediation;
struct AdInfo;
struct AdErrorInfo;
}  // namespace sdk

class ADSManager : public SingletonComponent<ADSManager>, public AdLayer {
public:
    // The ad account: the SDK key and the two units. The running game takes them from the client services'
    // configuration; the key is never written to a log.
    struct Account {
        std::string sdkKey, interstitialId, rewardedId;
    };
    // The service and account to use instead of the client services' (tests; null: the client services).
    static void UseService(sdk::AdMediation* ads, Account account);

    std::string logPrefix = "<Bramt> ";
    // The callback of the rewarded video on screen; runs once, then clears.
    std::function<void(bool)> rewardedCallback;
    // The rewarded video on screen has granted its reward.
    bool rewarded = false;

    // A reward that arrives this long after the video was hidden still counts.
    static constexpr float kLateRewardSeconds = 1.0f;
    // A failed load or display is retried after this long, doubling up to kMaxRetrySeconds.
    static constexpr float kFirstRetrySeconds = 2.0f;
    static constexpr float kMaxRetrySeconds = 64.0f;

    bool IsInterstitialLoaded() const override;
    void LoadInterstitial();
    bool ShowInterstitial() override;
    bool IsRewardedLoaded() const override;
    void LoadRewarded();
    bool ShowRewarded(std::function<void(bool)> callback) override;

    // Seconds until the unit's next retry (0: none pending); for the screens that explain a missing video.
    float RetryIn(bool rewardedUnit) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder& t) {
        DescribeSingleton<ADSManager>(t);
        t.Field("logPrefix", &ADSManager::logPrefix);
    }

private:
    struct Retry {
        float delay = 0;     // the next wait; 0 before the first failure
        float dueAt = -1;    // unscaled time of the pending retry; -1 none
    };
    sdk::AdMediation* Service() const;
    const Account& Accounts() const;
    void Log(const std::string& text) const;
    void OnInitialized();
    void Subscribe();
    void Unsubscribe();
    void Failed(Retry& retry);
    void Finish(bool granted);

    Account account_;
    sdk::AdMediation* subscribedTo_ = nullptr;
    std::vector<std::function<void()>> unsubscribe_;
    Retry interstitialRetry_, rewardedRetry_;
    float hiddenAt_ = -1;  // unscaled time a not-yet-rewarded video was hidden; -1 none
};
ENGINE_COMPONENT(ADSManager)
