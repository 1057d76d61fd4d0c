/*
 * Connects the game to the ad service through its events. Awake picks the account, Start hooks the
 * initialisation event before starting the SDK, and a successful initialisation subscribes the
 * remaining handlers. Those handlers do little themselves: they log, set retry times or settle the
 * rewarded callback, and Update later acts on the times they left. Finish is the common way out
 * for a shown rewarded video, whether the reward came, the display failed or the wait ran out.
 * Every subscription leaves an undo entry that OnDestroy runs.
 */
#include "economy/ADSManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Services.h"

namespace {
struct Override {
    sdk::AdMediation* ads = nullptr;
    ADSManager::Account account;
};
Override& Chosen() {
    static Override o;
    return o;
}
std::string Revenue(double value) {
    // The shortest text that reads back as the same double.
    char buf[64];
    // 0.015 fails with one digit and stops at two. Seventeen digits are enough for any finite
    // double, so the loop needs no further fallback.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}
}  // namespace

// Call this before the manager awakes: Service looks the override up on each call, but the account
// is copied once, in Awake.
void ADSManager::UseService(sdk::AdMediation* ads, Account account) {
    Chosen() = Override{ads, std::move(account)};
}

sdk::AdMediation* ADSManager::Service() const {
    if (Chosen().ads) return Chosen().ads;
    if (auto* s = sdk::Services::Instance()) return &s->Ads();
    return nullptr;
}

const ADSManager::Account& ADSManager::Accounts() const { return account_; }

void ADSManager::Log(const std::string& text) const { engine::Log(logPrefix + text); }

void ADSManager::Awake() {
    SetInstance();
    if (Chosen().ads) {
        account_ = Chosen().account;
    } else if (auto* s = sdk::Services::Instance()) {
        const auto& c = s->Config();
        account_ = Account{c.adSdkKey, c.interstitialAdUnitId, c.rewardedAdUnitId};
    }
}

void ADSManager::Start() {
    // A duplicate manager stops here, so it neither subscribes nor starts the SDK a second time.
    if (Instance() != this) return;
    sdk::AdMediation* ads = Service();
    if (!ads) {
        Log("no ad service: no ads");
        return;
    }
    // Start goes on after this message, which leaves the key itself out of the log.
    if (!sdk::AdMediation::ValidSdkKey(account_.sdkKey)) Log("the ad account's SDK key is missing or malformed");
    // Subscribe uses this pointer, so all handlers go to the service that was started, even if
    // UseService changes the choice later.
    subscribedTo_ = ads;
    // Subscribed ahead of InitializeSdk, so a result raised during that call is not missed.
    int id = ads->OnSdkInitializedEvent.Subscribe([this](const sdk::AdSdkConfiguration& c) {
        if (!c.isSuccessfullyInitialized) {
            Log("initialisation failed: " + c.errorMessage);
            return;
        }
        OnInitialized();
    });
    unsubscribe_.push_back([ads, id] { ads->OnSdkInitializedEvent.Unsubscribe(id); });
    ads->SetSdkKey(account_.sdkKey);
    ads->InitializeSdk();
    LoadInterstitial();
    LoadRewarded();
}

void ADSManager::OnInitialized() {
    Subscribe();
#ifndef NDEBUG
    if (auto* ads = Service()) ads->ShowMediationDebugger();
#endif
    LoadInterstitial();
    LoadRewarded();
}

void ADSManager::Subscribe() {
    sdk::AdMediation* ads = subscribedTo_;
    if (!ads) return;
    // Subscribes a handler and stores its undo. The undo holds a reference to the event, so the
    // service must still exist when OnDestroy runs.
    auto keep = [this](auto& event, auto handler) {
        int id = event.Subscribe(std::move(handler));
        unsubscribe_.push_back([&event, id] { event.Unsubscribe(id); });
    };
    using S = const std::string&;
    using I = const sdk::AdInfo&;
    using E = const sdk::AdErrorInfo&;
    keep(ads->OnInterstitialLoadedEvent, [this](S, I info) {
        // A successful load clears the delay as well, so the next failure waits 2 seconds again.
        interstitialRetry_ = {};
        Log("OnInterstitialReady : " + info.networkName + " : " + Revenue(info.revenue));
    });
    keep(ads->OnInterstitialLoadFailedEvent, [this](S unit, E) {
        Log("OnInterstitialFail : " + unit);
        Failed(interstitialRetry_);
    });
    keep(ads->OnInterstitialAdFailedToDisplayEvent, [this](S unit, E, I) {
        Log("OnInterstitialFail : " + unit);
        Failed(interstitialRetry_);
    });
    keep(ads->OnInterstitialHiddenEvent, [this](S, I) {
        Log("OnInterstitialDismiss");
        LoadInterstitial();
    });
    auto revenue = [this](S, I info) {
        Log("OnAdRevenuePaidEvent : " + info.networkName + " : " + Revenue(info.revenue));
    };
    keep(ads->OnInterstitialRevenuePaidEvent, revenue);
    keep(ads->OnRewardedAdLoadedEvent, [this](S, I info) {
        rewardedRetry_ = {};
        Log("OnVideoReady : " + info.networkName + " : " + Revenue(info.revenue));
    });
    keep(ads->OnRewardedAdLoadFailedEvent, [this](S, E) { Failed(rewardedRetry_); });
    keep(ads->OnRewardedAdFailedToDisplayEvent, [this](S, E error, I) {
        Log("OnVideoFail : " + error.message);
        // The caller learns of the failure at once; the retry is only about having a video for
        // next time.
        Finish(false);
        Failed(rewardedRetry_);
    });
    keep(ads->OnRewardedAdDisplayedEvent, [this](S, I) { Log("OnVideoShow"); });
    keep(ads->OnRewardedAdClickedEvent, [this](S, I info) { Log("OnVideoClick : " + info.networkName); });
    keep(ads->OnRewardedAdHiddenEvent, [this](S, I) {
        Log("OnVideoDismiss");
        // A reward may still arrive just after the close; give it a moment before reporting none.
        if (!rewarded && rewardedCallback) hiddenAt_ = engine::Time::UnscaledElapsed();
        LoadRewarded();
    });
    keep(ads->OnRewardedAdReceivedRewardEvent, [this](S, const sdk::AdReward&, I) {
        Log("OnVideoComplete");
        // A repeated reward event for the same video must not pay twice.
        if (rewarded) return;
        rewarded = true;
        Finish(true);
    });
    keep(ads->OnRewardedAdRevenuePaidEvent, revenue);
}

void ADSManager::Unsubscribe() {
    for (auto& u : unsubscribe_) u();
    unsubscribe_.clear();
}

void ADSManager::OnDestroy() {
    // Only the instance that started subscribed; its handlers must not outlive it.
    Unsubscribe();
}

void ADSManager::Failed(Retry& retry) {
    // Waits grow 2, 4, 8, 16, 32, 64 and then stay at 64.
    retry.delay = retry.delay <= 0 ? kFirstRetrySeconds : std::min(retry.delay * 2, kMaxRetrySeconds);
    retry.dueAt = engine::Time::UnscaledElapsed() + retry.delay;
}

float ADSManager::RetryIn(bool rewardedUnit) const {
    const Retry& r = rewardedUnit ? rewardedRetry_ : interstitialRetry_;
    // Clamped at zero, since a retry can be overdue until the next Update.
    return r.dueAt < 0 ? 0 : std::max(0.0f, r.dueAt - engine::Time::UnscaledElapsed());
}

void ADSManager::Finish(bool granted) {
    // Ends the wait for a late reward, so Update cannot report the same video again.
    hiddenAt_ = -1;
    // The callback is moved out and the member cleared before the call, because the callback may
    // itself show another video and store a new one.
    auto cb = std::move(rewardedCallback);
    rewardedCallback = nullptr;
    if (cb) cb(granted);
}

void ADSManager::Update() {
    float now = engine::Time::UnscaledElapsed();
    // A video hidden at 10.0 with no reward is reported as not granted on the first frame at or
    // after 11.0.
    if (hiddenAt_ >= 0 && now - hiddenAt_ >= kLateRewardSeconds) Finish(false);
    if (interstitialRetry_.dueAt >= 0 && now >= interstitialRetry_.dueAt) {
        // Clears the due time but keeps the delay, so another failure doubles the wait instead of
        // starting over.
        interstitialRetry_.dueAt = -1;
        LoadInterstitial();
    }
    if (rewardedRetry_.dueAt >= 0 && now >= rewardedRetry_.dueAt) {
        rewardedRetry_.dueAt = -1;
        LoadRewarded();
    }
}

bool ADSManager::IsInterstitialLoaded() const {
    auto* ads = Service();
    return ads && ads->IsInterstitialReady(account_.interstitialId);
}

void ADSManager::LoadInterstitial() {
    if (auto* ads = Service()) ads->LoadInterstitial(account_.interstitialId);
}

bool ADSManager::ShowInterstitial() {
    if (!IsInterstitialLoaded()) return false;
    // The check above returns false without a service, so the pointer is not null here.
    Service()->ShowInterstitial(account_.interstitialId);
    return true;
}

bool ADSManager::IsRewardedLoaded() const {
    auto* ads = Service();
    return ads && ads->IsRewardedAdReady(account_.rewardedId);
}

void ADSManager::LoadRewarded() {
    if (auto* ads = Service()) ads->LoadRewardedAd(account_.rewardedId);
}

bool ADSManager::ShowRewarded(std::function<void(bool)> callback) {
    if (!IsRewardedLoaded()) {
        // A refused request still answers its callback, so the caller does not wait for an
        // outcome.
        if (callback) callback(false);
        return false;
    }
    // A video still waiting for a late reward is settled before the next one takes the callback.
    if (rewardedCallback) Finish(rewarded);
    // State is set before the show call, so events raised inside it already find this video's
    // callback and flags.
    rewardedCallback = std::move(callback);
    rewarded = false;
    hiddenAt_ = -1;
    Service()->ShowRewardedAd(account_.rewardedId, "", "");
    return true;
}
