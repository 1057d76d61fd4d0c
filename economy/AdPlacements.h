#pragma once
// When advertisements may show and what each rewarded video grants.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"

namespace sdk {
class AdMediation;
}

// What the placements need of the ad layer.
class AdLayer {
public:
    virtual ~AdLayer() = default;
    virtual bool InterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool RewardedReady() const = 0;
    // `closed` runs when the video closes, telling whether it was watched to the end; when the reward
    // arrives only after the close, it runs once more with true.
    virtual void ShowRewarded(std::function<void(bool watchedToEnd)> closed) = 0;
};

// The ad layer over the ad mediation service's two units.
class MediationAdLayer : public AdLayer {
public:
    MediationAdLayer(sdk::AdMediation& ads, std::string interstitialUnit, std::string rewardedUnit);
    ~MediationAdLayer() override;
    bool InterstitialReady() const override;
    void ShowInterstitial() override;
    bool RewardedReady() const override;
    void ShowRewarded(std::function<void(bool)> closed) override;

private:
    sdk::AdMediation& ads_;
    std::string interstitial_, rewarded_;
    std::function<void(bool)> closed_;
    bool rewarded_received_ = false;
    std::function<void(bool)> pendingLate_;
    int subs_[4] = {};
};

class AdPlacements : public engine::Behaviour {
public:
    static inline engine::Ref<AdPlacements> Static;

    // A rewarded video is loaded and has stayed so for 5 s since it loaded or since the last video closed.
    bool gostermeyeHazir = false;
    float rewardedWait = 5;
    float interstitialWait = 100;

    static void SetAdLayer(std::shared_ptr<AdLayer> layer);
    static AdLayer* Layer();

    // Payoffs of the rewarded videos (the match HUD installs them).
    struct Payoffs {
        std::function<void()> doubleReward, giveWeapon, freeUpgrade, healthKit, moneyBag, checkpoint;
    };
    static inline Payoffs payoffs;

    bool VideoZamani() const;
    void GecisReklamiKontrol();
    void VideoReklami_NonSkip();
    void VideoGetDouble();
    void VideoReklami_RentInGame() { Rewarded(payoffs.giveWeapon, true); }
    void PlayForFreeUpgrade_InGame() { Rewarded(payoffs.freeUpgrade, true); }
    void VideoReklami_HealthKit() { Rewarded(payoffs.healthKit, true); }
    void VideoReklami_MoneyBag() { Rewarded(payoffs.moneyBag, true); }
    void VideoReklami_Checkpoint() { Rewarded(payoffs.checkpoint, true); }

    void Awake() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t) {}

private:
    void Rewarded(std::function<void()> payoff, bool restartInterstitialWait);
    void RestartWaits(bool interstitialToo);
    float readySince_ = -1;  // unscaled time the rewarded video was first seen ready
    float waitFrom_ = 0;     // unscaled time the rewarded wait restarted
};
ENGINE_COMPONENT(AdPlacements)
