#pragma once
// When advertisements may show and what each rewarded video grants.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

// What the placements need of the ad layer (ADSManager in the game, a script in tests).
class AdLayer {
public:
    virtual ~AdLayer() = default;
    virtual bool IsInterstitialLoaded() const = 0;
    // Shows a loaded interstitial; false when none is loaded.
    virtual bool ShowInterstitial() = 0;
    virtual bool IsRewardedLoaded() const = 0;
    // Shows a loaded rewarded video and later calls `callback` exactly once with whether it granted its
    // reward; with none loaded calls it with false at once and returns false.
    virtual bool ShowRewarded(std::function<void(bool granted)> callback) = 0;
};

class AdPlacements : public engine::Behaviour {
public:
    static inline engine::Ref<AdPlacements> Static;

    bool isInterstitialLoaded = false;
    bool isRewardedLoaded = false;
    float beklemeInsterstial = 100;
    float beklemeRewarded = 3;
    bool reklamYuklendiRewarded = false;
    // A rewarded video is loaded and its cooldown has run out.
    bool gostermeyeHazir = false;

    // Replaces the ad layer (null: the ADSManager singleton).
    static void SetAdLayer(std::shared_ptr<AdLayer> layer);
    static AdLayer* Layer();

    // Payoffs of the match's rewarded videos (the match HUD installs them; each resolves its screen when run).
    struct Payoffs {
        std::function<void()> doubleReward, giveWeapon, freeUpgrade, healthKit, moneyBag, checkpoint;
    };
    static inline Payoffs payoffs;
    // Payoffs of the shop's rewarded videos (the weapon shop and the skin screen install them).
    struct ShopPayoffs {
        std::function<void(int category)> freeUpgrade;
        std::function<void()> rent, chance, chance1, skinCase;
        // Hides the shop's not-enough-coins screen (the calendar's video does, whatever its outcome).
        std::function<void()> hideShortFunds;
    };
    static inline ShopPayoffs shopPayoffs;

    // Coins of the free-money videos and gold of the gold videos, by id 0..3.
    static constexpr int kMoney[4] = {100, 200, 400, 800};
    static constexpr int kGold[4] = {3, 5, 10, 15};

    // Rewarded placements.
    void VideoReklami_RentInGame();
    void PlayForFreeUpgrade(int _gelenBolum);
    void PlayForFreeUpgrade_InGame();
    void VideoReklamiGosterMoney(int gelenID);
    void VideoReklamiGosterGold(int gelenID);
    void VideoReklami_Rent();
    void VideoReklami_DailyRewards();
    void VideoReklami_Checkpoint();
    void VideoReklami_MoneyBag();
    void VideoReklami_HealthKit();
    void VideoReklami_Case();
    void VideoReklami_MoneyCase();
    void VideoReklami_Chance();
    void VideoReklami_Chance_1();
    void VideoMultiSon();
    void VideoGetDouble();
    void FreePerkUpgrade() {}

    // Interstitials.
    void GecisReklamiKontrol();
    void GecisReklamiGoster();
    bool VideoZamani() const;
    void VideoReklami_NonSkip() { GecisReklamiGoster(); }
    void VideoSkipable();
    void OyunSonuVideo();

    void Awake() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t);

private:
    // How a placement's callback sets the cooldowns.
    enum class Cooldown { Both, RewardedOnly, RewardedWhenGranted };
    void Rewarded(const char* name, std::function<void()> payout, Cooldown cooldown, bool resetPacing = true,
                  std::function<void()> first = nullptr);
};
ENGINE_COMPONENT(AdPlacements)
