/*
 * Plays a simulated ad network on a timeline: requests to initialise, load or show put closures
 * into due_, and Update() runs those whose time has come. Results therefore reach the caller as
 * events from Update(), not from inside the request. A unit goes from Idle through Loading and
 * Ready to Showing and back, and onScreen_ allows one ad at a time across both formats. A load
 * made before InitializeSdk() fails, while one made during initialisation is held until that ends.
 * Nothing here locks, so calls and Update() belong on one thread.
 */
#include "platform/sdk/AdMediation.h"

#include <chrono>

#include "platform/engine/Log.h"

namespace sdk {

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

AdMediation::AdMediation(AdMediationOptions options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = SteadySeconds;
    // A non-zero seed makes the draws repeatable for the same sequence of loads.
    rng_.seed(options_.defaults.seed ? options_.defaults.seed : std::random_device{}());
    // No unit is added or removed after this, so references into units_ stay valid and later
    // units_[id] lookups find an existing entry.
    for (const auto& [id, format] : options_.units) units_[id].format = format;
}

bool AdMediation::ValidSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    // The cast matters: isalnum has undefined behaviour for the negative values that bytes above
    // 127 can have as plain char.
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

bool AdMediation::ValidAdUnitId(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

double AdMediation::Now() const { return options_.clock(); }

// The rising sequence number orders entries with equal times, so they run in the order they were
// scheduled. Show relies on this for its reward and hidden events.
void AdMediation::At(double when, std::function<void()> fn) { due_.emplace(std::make_pair(when, ++seq_), std::move(fn)); }

// The key is checked when the initialisation step runs, so one set after InitializeSdk() but
// before that step still counts.
void AdMediation::SetSdkKey(const std::string& key) { sdkKey_ = key; }

void AdMediation::SetClock(std::function<double()> clock) {
    if (!clock) return;
    // Keep what is scheduled at the same distance from the present on the new clock.
    const double shift = clock() - Now();
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> moved;
    // If the old clock reads 100 and the new one 5, the shift is -95 and an entry due at 101.5
    // moves to 6.5. Sequence numbers are kept, so ties still run in their old order.
    for (auto& [when, fn] : due_) moved.emplace(std::make_pair(when.first + shift, when.second), std::move(fn));
    due_ = std::move(moved);
    // The end of the ad is an absolute time too; without the shift the countdown in OnScreen()
    // would jump.
    if (onScreen_) onScreen_->second += shift;
    // Replaced last, because the shift needs Now() to read the old clock.
    options_.clock = std::move(clock);
}

void AdMediation::InitializeSdk() {
    // After a failed attempt both flags are false, so initialisation can be asked for again.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    At(Now() + options_.defaults.initSeconds, [this] {
        initializing_ = false;
        AdSdkConfiguration config;
        if (!ValidSdkKey(sdkKey_)) {
            // The key itself is never written anywhere.
            config.errorMessage = sdkKey_.empty() ? "no SDK key set" : "the SDK key is not valid";
            engine::LogError("Ad mediation: initialisation failed: " + config.errorMessage);
        } else {
            initialized_ = true;
            config.isSuccessfullyInitialized = true;
        }
        OnSdkInitializedEvent.Invoke(config);
        // Held loads are settled after the initialisation event, so handlers hear of the outcome
        // before any event about those units.
        for (auto& [id, unit] : units_) {
            if (!unit.waitingForInit) continue;
            unit.waitingForInit = false;
            if (initialized_) {
                StartLoad(id);
            } else {
                // Back to Idle, or Load would ignore every later request for this unit.
                unit.state = UnitState::Idle;
                LoadFailed(id, unit.format, {AdError::NotInitialized, "The SDK is not initialised"});
            }
        }
    });
}

void AdMediation::ShowMediationDebugger() {
    std::string text = "Ad mediation: " + std::string(initialized_ ? "initialised" : "not initialised");
    for (const auto& [id, unit] : units_) {
        const char* state = unit.state == UnitState::Ready     ? "ready"
                            : unit.state == UnitState::Loading ? "loading"
                            : unit.state == UnitState::Showing ? "showing"
                                                               : "idle";
        text += std::string("; ") + (unit.format == AdFormat::Rewarded ? "rewarded" : "interstitial") + " unit " +
                state;
    }
    engine::Log(text);
}

void AdMediation::Script(const std::string& adUnitId, SimulatedAd ad) {
    auto it = units_.find(adUnitId);
    if (it == units_.end()) {
        engine::LogWarning("Ad mediation: a script for an ad unit that is not configured is ignored");
        return;
    }
    // An outcome is taken when a load starts, so one added during a load applies to the next. A
    // unit still waiting for initialisation has not taken its outcome yet.
    it->second.script.push_back(std::move(ad));
}

SimulatedAd AdMediation::Draw(AdFormat format) {
    const auto& d = options_.defaults;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    SimulatedAd ad;
    // The draw lies in [0, 1) and the comparison is strict, so a rate of 0 never fills and a rate
    // of 1 does so each time. The order of the draws in this method is part of what a fixed seed
    // reproduces.
    ad.fill = u(rng_) < d.fillRate;
    ad.loadSeconds = d.loadSeconds;
    ad.showSeconds = format == AdFormat::Rewarded ? d.rewardedShowSeconds : d.interstitialShowSeconds;
    ad.displayFails = u(rng_) < d.displayFailureRate;
    ad.clicked = u(rng_) < d.clickRate;
    ad.rewardAfterHidden = d.rewardAfterHidden;
    // A video closed early can therefore come only from a script.
    ad.watchedToEnd = true;
    // With no networks configured, the name preset in SimulatedAd stays.
    if (!d.networks.empty()) ad.networkName = d.networks[std::uniform_int_distribution<std::size_t>(0, d.networks.size() - 1)(rng_)];
    // With the default range, a draw of 0.5 gives 0.0005 + 0.0195 * 0.5 = 0.01025.
    ad.revenue = d.revenueMin + (d.revenueMax - d.revenueMin) * u(rng_);
    return ad;
}

void AdMediation::LoadFailed(const std::string& id, AdFormat format, const AdErrorInfo& err) {
    // Scheduled for the present rather than raised here, so a handler that loads again does not
    // run inside the Load call that failed. The arguments are copied because they are gone by
    // then.
    At(Now(), [this, id, format, err] {
        if (format == AdFormat::Rewarded)
            OnRewardedAdLoadFailedEvent.Invoke(id, err);
        else
            OnInterstitialLoadFailedEvent.Invoke(id, err);
    });
}

void AdMediation::Load(const std::string& id, AdFormat format) {
    auto it = units_.find(id);
    // A unit of the other format counts as unknown, and the failure is raised on the event of the
    // format that was asked for.
    if (it == units_.end() || it->second.format != format) {
        LoadFailed(id, format, {AdError::InvalidAdUnit, "Unknown ad unit for this format"});
        return;
    }
    Unit& unit = it->second;
    if (unit.state != UnitState::Idle || unit.waitingForInit) return;  // loading, loaded or on screen already
    if (!initialized_) {
        if (initializing_) {
            unit.waitingForInit = true;  // starts when initialisation ends
            unit.state = UnitState::Loading;
        } else {
            LoadFailed(id, format, {AdError::NotInitialized, "The SDK is not initialised"});
        }
        return;
    }
    StartLoad(id);
}

// Fixes the outcome at the start and reveals it after loadSeconds; until then the unit just reads
// as Loading.
void AdMediation::StartLoad(const std::string& id) {
    Unit& unit = units_[id];
    unit.state = UnitState::Loading;
    if (!unit.script.empty()) {
        unit.ad = unit.script.front();
        unit.script.pop_front();
    } else {
        unit.ad = Draw(unit.format);
    }
    unit.info = AdInfo{id, unit.format, unit.ad.networkName, "", unit.ad.revenue};
    At(Now() + unit.ad.loadSeconds, [this, id] {
        Unit& u = units_[id];
        if (u.state != UnitState::Loading) return;
        if (!u.ad.fill) {
            // The state changes before the event is raised, so a handler can call Load again at
            // once without being ignored.
            u.state = UnitState::Idle;
            AdErrorInfo err{AdError::NoFill, "No Fill"};
            if (u.format == AdFormat::Rewarded)
                OnRewardedAdLoadFailedEvent.Invoke(id, err);
            else
                OnInterstitialLoadFailedEvent.Invoke(id, err);
            return;
        }
        u.state = UnitState::Ready;
        if (u.format == AdFormat::Rewarded)
            OnRewardedAdLoadedEvent.Invoke(id, u.info);
        else
            OnInterstitialLoadedEvent.Invoke(id, u.info);
    });
}

bool AdMediation::IsInterstitialReady(const std::string& id) const {
    auto it = units_.find(id);
    // Looks at this unit alone; Show still refuses a ready unit while another ad is on screen.
    return it != units_.end() && it->second.format == AdFormat::Interstitial && it->second.state == UnitState::Ready;
}

bool AdMediation::IsRewardedAdReady(const std::string& id) const {
    auto it = units_.find(id);
    return it != units_.end() && it->second.format == AdFormat::Rewarded && it->second.state == UnitState::Ready;
}

void AdMediation::LoadInterstitial(const std::string& id) { Load(id, AdFormat::Interstitial); }
void AdMediation::LoadRewardedAd(const std::string& id) { Load(id, AdFormat::Rewarded); }

void AdMediation::ShowInterstitial(const std::string& id, const std::string& placement, const std::string&) {
    Show(id, AdFormat::Interstitial, placement);
}

void AdMediation::ShowRewardedAd(const std::string& id, const std::string& placement, const std::string&) {
    Show(id, AdFormat::Rewarded, placement);
}

void AdMediation::Show(const std::string& id, AdFormat format, const std::string& placement) {
    const bool rewarded = format == AdFormat::Rewarded;
    auto displayFailed = [this, rewarded](const std::string& unitId, AdErrorInfo err, AdInfo info) {
        if (rewarded)
            OnRewardedAdFailedToDisplayEvent.Invoke(unitId, err, info);
        else
            OnInterstitialAdFailedToDisplayEvent.Invoke(unitId, err, info);
    };
    auto it = units_.find(id);
    if (it == units_.end() || it->second.format != format || it->second.state != UnitState::Ready || onScreen_) {
        AdInfo info{id, format, "", placement, 0};
        // An ad on screen takes precedence in the message, even when the unit is also unknown or
        // not loaded.
        AdErrorInfo err{AdError::NotReady, onScreen_ ? "Another ad is on screen" : "The ad is not ready"};
        At(Now(), [displayFailed, id, err, info] { displayFailed(id, err, info); });
        return;
    }
    Unit& unit = it->second;
    unit.info.placement = placement;
    // The closures below carry copies, since a handler of the hidden event may start a new load
    // that overwrites unit.info before a late reward is raised.
    AdInfo info = unit.info;
    const SimulatedAd ad = unit.ad;
    const double t0 = Now();
    if (ad.displayFails) {
        // The loaded ad is used up; nothing loads again until asked.
        unit.state = UnitState::Idle;
        At(t0, [displayFailed, id, info] {
            displayFailed(id, {AdError::DisplayFailed, "The ad failed to display"}, info);
        });
        return;
    }
    unit.state = UnitState::Showing;
    // A rewarded video that is not watched to the end closes halfway: 15 seconds become 7.5.
    const double end = t0 + (rewarded && !ad.watchedToEnd ? ad.showSeconds * 0.5 : ad.showSeconds);
    // Set now rather than with the displayed event, so a second Show before the next Update() is
    // already refused.
    onScreen_ = std::make_pair(id, end);
    At(t0, [this, id, info, rewarded] {
        if (rewarded) {
            OnRewardedAdDisplayedEvent.Invoke(id, info);
            OnRewardedAdRevenuePaidEvent.Invoke(id, info);
        } else {
            OnInterstitialDisplayedEvent.Invoke(id, info);
            OnInterstitialRevenuePaidEvent.Invoke(id, info);
        }
    });
    // The click falls midway through the time actually shown, after the displayed event and before
    // the hidden one.
    if (ad.clicked)
        At(t0 + (end - t0) * 0.5, [this, id, info, rewarded] {
            if (rewarded)
                OnRewardedAdClickedEvent.Invoke(id, info);
            else
                OnInterstitialClickedEvent.Invoke(id, info);
        });
    auto hidden = [this, id, info, rewarded] {
        // Unit and screen are released before the event, so its handler can load this unit or show
        // another ready one.
        units_[id].state = UnitState::Idle;
        onScreen_.reset();
        if (rewarded)
            OnRewardedAdHiddenEvent.Invoke(id, info);
        else
            OnInterstitialHiddenEvent.Invoke(id, info);
    };
    auto reward = [this, id, info] {
        OnRewardedAdReceivedRewardEvent.Invoke(id, AdReward{options_.defaults.rewardLabel, options_.defaults.rewardAmount},
                                               info);
    };
    // Reward and hidden share the same due time, so the order of these At calls decides which
    // event comes first.
    if (rewarded && ad.watchedToEnd && !ad.rewardAfterHidden) At(end, reward);
    At(end, hidden);
    if (rewarded && ad.watchedToEnd && ad.rewardAfterHidden) At(end, reward);
}

void AdMediation::Update() {
    // Read once, so slow handlers do not stretch this pass to entries that fall due meanwhile.
    const double now = Now();
    // Events scheduled while running (for "now") run in the same pass, after those already due.
    while (!due_.empty() && due_.begin()->first.first <= now) {
        // Taken out of the map before the call, because the closure may change due_ through At or
        // SetClock while it runs.
        auto fn = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        fn();
    }
}

std::optional<AdOnScreen> AdMediation::OnScreen() const {
    if (!onScreen_) return std::nullopt;
    auto it = units_.find(onScreen_->first);
    if (it == units_.end()) return std::nullopt;
    // The end time can pass before Update() runs the hidden step, so the remainder is held at
    // zero.
    return AdOnScreen{it->second.info, std::max(0.0, onScreen_->second - Now())};
}

}  // namespace sdk
