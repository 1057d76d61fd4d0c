/*
 * Decides when ads may appear and what a watched video pays. Each rewarded placement hands a
 * payout and a cooldown rule to Rewarded, which shows the video and applies both once the outcome
 * arrives. Interstitials are held back by two separate means: a stored counter, GecisSayisi, and a
 * countdown that Update runs while an ad is loaded. Payouts reach their screens through hooks or
 * static instances looked up when the reward is granted, since a screen can close while the video
 * plays.
 */
#include "economy/AdPlacements.h"

#include "economy/ADSManager.h"
#include "economy/BoxPrizeSystem.h"
#include "economy/Payout.h"
#include "economy/TimedRewardsManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"

using engine::PlayerPrefs;

namespace {
// A layer set here takes precedence over ADSManager; setting null goes back to ADSManager.
std::shared_ptr<AdLayer>& LayerSlot() {
    static std::shared_ptr<AdLayer> layer;
    return layer;
}
// A payout whose screen has gone by the time the video grants it.
void Skipped(const char* placement) { engine::LogWarning(std::string("AdPlacements: ") + placement + ": its screen is gone; nothing paid"); }
// Runs a payoff hook, or logs that there is none.
void Run(const char* placement, const std::function<void()>& hook) {
    if (hook)
        hook();
    else
        Skipped(placement);
}
}  // namespace

// Other screens use these strings to reach the methods, so a renamed method has to keep its string
// or its callers must change too.
void AdPlacements::Describe(engine::TypeBuilder& t) {
    using A = AdPlacements;
    t.Field("beklemeInsterstial", &A::beklemeInsterstial);
    t.Field("beklemeRewarded", &A::beklemeRewarded);
    // Every placement by name, for the screens that reach them by message.
    t.Method("VideoReklami_RentInGame", &A::VideoReklami_RentInGame);
    t.Method("PlayForFreeUpgrade", &A::PlayForFreeUpgrade);
    t.Method("PlayForFreeUpgrade_InGame", &A::PlayForFreeUpgrade_InGame);
    t.Method("VideoReklamiGosterMoney", &A::VideoReklamiGosterMoney);
    t.Method("VideoReklamiGosterGold", &A::VideoReklamiGosterGold);
    t.Method("VideoReklami_Rent", &A::VideoReklami_Rent);
    t.Method("VideoReklami_DailyRewards", &A::VideoReklami_DailyRewards);
    t.Method("VideoReklami_Checkpoint", &A::VideoReklami_Checkpoint);
    t.Method("VideoReklami_MoneyBag", &A::VideoReklami_MoneyBag);
    t.Method("VideoReklami_HealthKit", &A::VideoReklami_HealthKit);
    t.Method("VideoReklami_Case", &A::VideoReklami_Case);
    t.Method("VideoReklami_MoneyCase", &A::VideoReklami_MoneyCase);
    t.Method("VideoReklami_Chance", &A::VideoReklami_Chance);
    t.Method("VideoReklami_Chance_1", &A::VideoReklami_Chance_1);
    t.Method("VideoMultiSon", &A::VideoMultiSon);
    t.Method("VideoGetDouble", &A::VideoGetDouble);
    t.Method("FreePerkUpgrade", &A::FreePerkUpgrade);
    t.Method("GecisReklamiKontrol", &A::GecisReklamiKontrol);
    t.Method("GecisReklamiGoster", &A::GecisReklamiGoster);
    t.Method("VideoReklami_NonSkip", &A::VideoReklami_NonSkip);
    t.Method("VideoSkipable", &A::VideoSkipable);
    t.Method("OyunSonuVideo", &A::OyunSonuVideo);
}

void AdPlacements::SetAdLayer(std::shared_ptr<AdLayer> layer) { LayerSlot() = std::move(layer); }

// Looked up on every use instead of being stored, as the layer can be replaced or missing. Callers
// must handle null.
AdLayer* AdPlacements::Layer() {
    if (LayerSlot()) return LayerSlot().get();
    return ADSManager::Instance();
}

void AdPlacements::Awake() {
    // A second copy, such as one from a reloaded scene, removes its whole game object and leaves
    // the first in charge.
    if (Static && Static.get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Static = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void AdPlacements::Update() {
    AdLayer* layer = Layer();
    if (!layer) return;  // no ad layer in this scene: the flags stay as they are
    // The two flags are sampled every 35th frame and drive the countdowns below, so a countdown
    // can react up to 34 frames late.
    if (engine::Time::FrameCount() % 35 == 0) {
        isInterstitialLoaded = layer->IsInterstitialLoaded();
        isRewardedLoaded = layer->IsRewardedLoaded();
    }
    float dt = engine::Time::Delta();
    // An interstitial has to stay loaded for 100 seconds of countdown before VideoSkipable may
    // show it. Any frame with the flag down starts the wait again from 100.
    if (isInterstitialLoaded)
        beklemeInsterstial -= dt;
    else
        beklemeInsterstial = 100;
    if (isRewardedLoaded)
        beklemeRewarded -= dt;
    else
        beklemeRewarded = 5;
    // Asked afresh each frame, unlike the sampled flag, so gostermeyeHazir drops as soon as the
    // video is gone. It also needs the 5 second countdown to have passed below zero.
    reklamYuklendiRewarded = layer->IsRewardedLoaded();
    gostermeyeHazir = reklamYuklendiRewarded && beklemeRewarded < 0;
}

// Common path of the rewarded placements. When no video is ready nothing happens at all, not even
// first. Otherwise the outcome runs first, resets the counter if asked, pays if granted and then
// applies the cooldown. The name is kept as a bare pointer until then, so pass a string literal.
void AdPlacements::Rewarded(const char* name, std::function<void()> payout, Cooldown cooldown, bool resetPacing,
                            std::function<void()> first) {
    AdLayer* layer = Layer();
    if (!layer || !layer->IsRewardedLoaded()) return;
    // The component may be destroyed while the video plays. The payout does not need it; only the
    // countdowns do, and they are skipped if it is gone.
    engine::Ref<AdPlacements> self(this);
    layer->ShowRewarded([self, name, payout = std::move(payout), cooldown, resetPacing,
                         first = std::move(first)](bool granted) {
        // Runs for a video that was not granted too, as does the counter reset after it.
        if (first) first();
        if (resetPacing) PlayerPrefs::SetInt("GecisSayisi", 0);
        if (granted) {
            engine::Log(std::string("AdPlacements: ") + name + " rewarded");
            if (payout) payout();
        }
        AdPlacements* p = self.get();
        if (!p) return;
        switch (cooldown) {
            case Cooldown::Both:
                p->beklemeRewarded = 5;
                p->beklemeInsterstial = 100;
                break;
            case Cooldown::RewardedOnly: p->beklemeRewarded = 5; break;
            // A video closed without its reward leaves the countdown where it was.
            case Cooldown::RewardedWhenGranted:
                if (granted) p->beklemeRewarded = 5;
                break;
        }
    });
}

void AdPlacements::VideoReklami_RentInGame() {
    // The hook is read when the reward is granted, so one registered or cleared during the video
    // counts.
    Rewarded("VideoReklami_RentInGame", [] { Run("VideoReklami_RentInGame", payoffs.giveWeapon); }, Cooldown::Both);
}
void AdPlacements::PlayForFreeUpgrade(int category) {
    Rewarded("PlayForFreeUpgrade", [category] {
        if (shopPayoffs.freeUpgrade)
            shopPayoffs.freeUpgrade(category);
        else
            Skipped("PlayForFreeUpgrade");
    }, Cooldown::Both);
}
void AdPlacements::PlayForFreeUpgrade_InGame() {
    Rewarded("PlayForFreeUpgrade_InGame", [] { Run("PlayForFreeUpgrade_InGame", payoffs.freeUpgrade); }, Cooldown::Both);
}
void AdPlacements::VideoReklamiGosterMoney(int id) {
    Rewarded("VideoReklamiGosterMoney", [id] {
        // An id outside 0 to 3 pays nothing, although the video has been shown.
        if (id >= 0 && id < 4) economy::PayCoins(kMoney[id]);
    }, Cooldown::Both);
}
void AdPlacements::VideoReklamiGosterGold(int id) {
    Rewarded("VideoReklamiGosterGold", [id] {
        if (id >= 0 && id < 4) economy::PayGold(kGold[id]);
    }, Cooldown::Both);
}
void AdPlacements::VideoReklami_Rent() {
    Rewarded("VideoReklami_Rent", [] { Run("VideoReklami_Rent", shopPayoffs.rent); }, Cooldown::Both);
}
void AdPlacements::VideoReklami_DailyRewards() {
    Rewarded("VideoReklami_DailyRewards", [] {
        if (auto* t = TimedRewardsManager::Instance.get())
            t->GiveDoubleReward();
        else
            Skipped("VideoReklami_DailyRewards");
    }, Cooldown::Both, /*resetPacing=*/false, [] {
        // Passed as first, so it runs whatever the outcome. This placement also leaves GecisSayisi
        // alone.
        if (shopPayoffs.hideShortFunds) shopPayoffs.hideShortFunds();
    });
}
void AdPlacements::VideoReklami_Checkpoint() {
    Rewarded("VideoReklami_Checkpoint", [] { Run("VideoReklami_Checkpoint", payoffs.checkpoint); }, Cooldown::Both);
}
void AdPlacements::VideoReklami_MoneyBag() {
    Rewarded("VideoReklami_MoneyBag", [] { Run("VideoReklami_MoneyBag", payoffs.moneyBag); }, Cooldown::Both);
}
void AdPlacements::VideoReklami_HealthKit() {
    Rewarded("VideoReklami_HealthKit", [] { Run("VideoReklami_HealthKit", payoffs.healthKit); }, Cooldown::Both);
}
void AdPlacements::VideoReklami_Case() {
    Rewarded("VideoReklami_Case", [] { Run("VideoReklami_Case", shopPayoffs.skinCase); }, Cooldown::Both);
}
void AdPlacements::VideoReklami_MoneyCase() {
    Rewarded("VideoReklami_MoneyCase", [] {
        // The case screen is looked up at payout time. RewardedOnly leaves the interstitial
        // countdown running.
        if (auto* b = BoxPrizeSystem::Static.get())
            b->OpenFreeCase();
        else
            Skipped("VideoReklami_MoneyCase");
    }, Cooldown::RewardedOnly);
}
void AdPlacements::VideoReklami_Chance() {
    Rewarded("VideoReklami_Chance", [] { Run("VideoReklami_Chance", shopPayoffs.chance); }, Cooldown::RewardedOnly);
}
void AdPlacements::VideoReklami_Chance_1() {
    Rewarded("VideoReklami_Chance_1", [] { Run("VideoReklami_Chance_1", shopPayoffs.chance1); }, Cooldown::RewardedOnly);
}
// Has no payout: a granted video is logged and restarts the rewarded countdown.
void AdPlacements::VideoMultiSon() { Rewarded("VideoMultiSon", nullptr, Cooldown::RewardedWhenGranted); }
void AdPlacements::VideoGetDouble() {
    Rewarded("VideoGetDouble", [] { Run("VideoGetDouble", payoffs.doubleReward); }, Cooldown::RewardedWhenGranted);
}

// True once two calls to GecisReklamiKontrol have been counted, which is when the next call tries
// an ad.
bool AdPlacements::VideoZamani() const { return PlayerPrefs::GetInt("GecisSayisi", 0) > 1; }

// From a count of 0, two calls raise it to 1 and 2 and the third tries the interstitial. If none
// is loaded the count stays at 2, so each later call tries again until one is shown.
void AdPlacements::GecisReklamiKontrol() {
    int count = PlayerPrefs::GetInt("GecisSayisi", 0);
    if (count > 1)
        GecisReklamiGoster();
    else
        PlayerPrefs::SetInt("GecisSayisi", count + 1);
}

void AdPlacements::GecisReklamiGoster() {
    AdLayer* layer = Layer();
    // Returning before the reset keeps the count, so the turn is not lost when no ad is ready.
    if (!layer || !layer->IsInterstitialLoaded()) return;
    layer->ShowInterstitial();
    PlayerPrefs::SetInt("GecisSayisi", 0);
    beklemeRewarded = 5;
    beklemeInsterstial = 100;
}

// The one interstitial path that respects the countdown: it shows nothing until beklemeInsterstial
// is below zero. The rewarded countdown is left as it is.
void AdPlacements::VideoSkipable() {
    AdLayer* layer = Layer();
    if (beklemeInsterstial >= 0 || !layer || !layer->IsInterstitialLoaded()) return;
    layer->ShowInterstitial();
    beklemeInsterstial = 100;
    PlayerPrefs::SetInt("GecisSayisi", 0);
}

// Ignores both the counter and the countdown and needs just a loaded ad. Showing one resets both,
// so the other interstitial paths start their waits again.
void AdPlacements::OyunSonuVideo() {
    AdLayer* layer = Layer();
    if (!layer || !layer->IsInterstitialLoaded()) return;
    layer->ShowInterstitial();
    PlayerPrefs::SetInt("GecisSayisi", 0);
    beklemeInsterstial = 100;
}
