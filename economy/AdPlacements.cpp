#include "economy/AdPlacements.h"

#include <algorithm>

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/sdk/AdMediation.h"

using engine::PlayerPrefs;

namespace {
std::shared_ptr<AdLayer>& LayerSlot() {
    static std::shared_ptr<AdLayer> layer;
    return layer;
}
}  // namespace

MediationAdLayer::MediationAdLayer(sdk::AdMediation& ads, std::string interstitialUnit, std::string rewardedUnit)
    : ads_(ads), interstitial_(std::move(interstitialUnit)), rewarded_(std::move(rewardedUnit)) {
    ads_.LoadInterstitial(interstitial_);
    ads_.LoadRewardedAd(rewarded_);
    subs_[0] = ads_.OnInterstitialHiddenEvent.Subscribe([this](const std::string&, const sdk::AdInfo&) {
        ads_.LoadInterstitial(interstitial_);
    });
    subs_[1] = ads_.OnRewardedAdReceivedRewardEvent.Subscribe(
        [this](const std::string&, const sdk::AdReward&, const sdk::AdInfo&) {
            rewarded_received_ = true;
            // A reward that follows the hidden event still pays.
            if (!closed_ && pendingLate_) {
                auto cb = std::move(pendingLate_);
                pendingLate_ = nullptr;
                cb(true);
            }
        });
    subs_[2] = ads_.OnRewardedAdHiddenEvent.Subscribe([this](const std::string&, const sdk::AdInfo&) {
        auto cb = std::move(closed_);
        closed_ = nullptr;
        if (cb) {
            if (rewarded_received_) {
                cb(true);
            } else {
                cb(false);
                pendingLate_ = cb;  // a reward event may still follow
            }
        }
        ads_.LoadRewardedAd(rewarded_);
    });
    subs_[3] = ads_.OnRewardedAdFailedToDisplayEvent.Subscribe(
        [this](const std::string&, const sdk::AdErrorInfo&, const sdk::AdInfo&) {
            auto cb = std::move(closed_);
            closed_ = nullptr;
            if (cb) cb(false);
            ads_.LoadRewardedAd(rewarded_);
        });
}

MediationAdLayer::~MediationAdLayer() {
    ads_.OnInterstitialHiddenEvent.Unsubscribe(subs_[0]);
    ads_.OnRewardedAdReceivedRewardEvent.Unsubscribe(subs_[1]);
    ads_.OnRewardedAdHiddenEvent.Unsubscribe(subs_[2]);
    ads_.OnRewardedAdFailedToDisplayEvent.Unsubscribe(subs_[3]);
}

bool MediationAdLayer::InterstitialReady() const { return ads_.IsInterstitialReady(interstitial_); }
void MediationAdLayer::ShowInterstitial() { ads_.ShowInterstitial(interstitial_); }
bool MediationAdLayer::RewardedReady() const { return ads_.IsRewardedAdReady(rewarded_); }
void MediationAdLayer::ShowRewarded(std::function<void(bool)> closed) {
    rewarded_received_ = false;
    pendingLate_ = nullptr;
    closed_ = std::move(closed);
    ads_.ShowRewardedAd(rewarded_);
}

void AdPlacements::SetAdLayer(std::shared_ptr<AdLayer> layer) { LayerSlot() = std::move(layer); }
AdLayer* AdPlacements::Layer() { return LayerSlot().get(); }

void AdPlacements::Awake() {
    if (Static && Static.get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Static = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void AdPlacements::Update() {
    if (engine::Time::FrameCount() % 35 != 0) return;
    float now = engine::Time::UnscaledElapsed();
    bool ready = Layer() && Layer()->RewardedReady();
    if (!ready) {
        readySince_ = -1;
        gostermeyeHazir = false;
        return;
    }
    if (readySince_ < 0) readySince_ = now;
    gostermeyeHazir = now - std::max(readySince_, waitFrom_) >= rewardedWait;
}

bool AdPlacements::VideoZamani() const { return PlayerPrefs::GetInt("GecisSayisi", 0) > 1; }

void AdPlacements::RestartWaits(bool interstitialToo) {
    rewardedWait = 5;
    if (interstitialToo) interstitialWait = 100;
    waitFrom_ = engine::Time::UnscaledElapsed();
    gostermeyeHazir = false;
}

void AdPlacements::GecisReklamiKontrol() {
    int count = PlayerPrefs::GetInt("GecisSayisi", 0);
    if (count > 1) {
        if (Layer() && Layer()->InterstitialReady()) {
            Layer()->ShowInterstitial();
            PlayerPrefs::SetInt("GecisSayisi", 0);
            RestartWaits(true);
        }
        return;
    }
    PlayerPrefs::SetInt("GecisSayisi", count + 1);
}

void AdPlacements::VideoReklami_NonSkip() {
    if (!Layer() || !Layer()->InterstitialReady()) return;
    Layer()->ShowInterstitial();
    PlayerPrefs::SetInt("GecisSayisi", 0);
    RestartWaits(true);
}

void AdPlacements::VideoGetDouble() { Rewarded(payoffs.doubleReward, false); }

void AdPlacements::Rewarded(std::function<void()> payoff, bool restartInterstitialWait) {
    if (!Layer() || !Layer()->RewardedReady()) return;
    engine::Ref<AdPlacements> self(this);
    Layer()->ShowRewarded([self, payoff, restartInterstitialWait](bool watched) {
        PlayerPrefs::SetInt("GecisSayisi", 0);
        if (restartInterstitialWait) {
            if (self) self->RestartWaits(true);
        } else if (watched && self) {
            self->RestartWaits(false);
        }
        if (watched && payoff) payoff();
    });
}
