/*
 * Runs one timed prize spin from the button to the payout. TrySpin checks CanSpin, stores the
 * drawn slot and starts Turn, which moves the wheel over several frames and then calls Pay. While
 * turning_ is set, CanSpin refuses a second spin. Start calls the same Pay for a slot left in
 * preferences, so both ways share one payout path.
 */
#include "economy/PrizeWheel.h"

#include <charconv>
#include <cmath>

#include "economy/Payout.h"
#include "economy/RewardWidgets.h"
#include "economy/SpinReward.h"
#include "foundation/Extension.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/ui/Ease.h"

using engine::PlayerPrefs;

namespace {
// Parses the whole string or gives -1: a missing key, "12x" and a number too large for 64 bits all
// fail.
std::int64_t StoredTicks(const std::string& key) {
    std::string s = PlayerPrefs::GetString(key, "");
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : -1;
}
}  // namespace

void PrizeWheel::Describe(engine::TypeBuilder& t) {
    using W = PrizeWheel;
    t.Field("slotAmounts", &W::slotAmounts);
    t.Field("slotGold", &W::slotGold);
    t.Field("wheel", &W::wheel);
    t.Field("spinButton", &W::spinButton);
    t.Field("spinReward", &W::spinReward);
    t.Field("spinSound", &W::spinSound);
    t.Field("turnSeconds", &W::turnSeconds);
    t.Field("fullTurns", &W::fullTurns);
    t.Method("Spin", &W::Spin);
}

bool PrizeWheel::CanSpin() const {
    if (turning_ || slotAmounts.empty()) return false;
    std::int64_t last = StoredTicks("SpinLast");
    std::int64_t now = Extension::LocalTicks();
    // No spin stored, an unreadable one, or one after now (a clock set back) wait from now.
    if (last < 0) return true;
    if (last > now) return false;
    return now - last >= kWaitTicks;
}

void PrizeWheel::Start() {
    // A clock set back: the stored spin becomes now.
    if (StoredTicks("SpinLast") > Extension::LocalTicks())
        PlayerPrefs::SetString("SpinLast", std::to_string(Extension::LocalTicks()));
    // A spin interrupted by quitting pays now.
    int pending = PlayerPrefs::GetInt("SpinPending", -1);
    if (pending >= 0) Pay(pending);
    if (spinButton) spinButton->SetIsEnabled(CanSpin());
}

bool PrizeWheel::TrySpin() {
    if (!CanSpin()) {
        engine::LogWarning("PrizeWheel: no spin yet");
        return false;
    }
    int n = static_cast<int>(slotAmounts.size());
    int slot = engine::Random::Range(0, n);
    PlayerPrefs::SetString("SpinLast", std::to_string(Extension::LocalTicks()));
    PlayerPrefs::SetInt("SpinPending", slot);
    PlayerPrefs::Save();
    slot_ = slot;
    turning_ = true;
    if (spinButton) spinButton->SetIsEnabled(false);
    rewardui::Click();
    StartCoroutine(Turn(slot));
    return true;
}

engine::Routine PrizeWheel::Turn(int slot) {
    const int n = static_cast<int>(slotAmounts.size());
    // TrySpin has already refused a wheel without slots, so n is not 0 here.
    const float step = 360.0f / static_cast<float>(n);
    // With 8 slots a step is 45 degrees, so slot 3 after 5 full turns ends at 1800 + 135 = 1935.
    const float target = static_cast<float>(fullTurns) * 360.0f + static_cast<float>(slot) * step;
    float t = 0;
    int passed = 0;
    while (t < turnSeconds) {
        t += engine::Time::Delta();
        float k = std::min(1.0f, t / turnSeconds);
        float angle = target * ui::tween::Evaluate(ui::tween::Ease::OutCubic, k);
        if (wheel) wheel->GetTransform()->SetLocalEulerAngles({0, 0, -angle});
        // Counts the slot borders passed so far; a long frame may cross several, and the loop then
        // ticks once for each.
        int now = static_cast<int>(std::floor(angle / step));
        for (; passed < now; ++passed)
            if (spinSound) spinSound->Tick();
        // Leaving at once pays in the frame in which the wheel reaches its target, without waiting
        // for another.
        if (k >= 1) break;
        co_await engine::NextFrame();
    }
    Pay(slot);
    turning_ = false;
}

void PrizeWheel::Pay(int slot) {
    // The key goes first, so a slot that no longer exists in the table is reported once instead of
    // at each start.
    PlayerPrefs::DeleteKey("SpinPending");
    if (slot < 0 || slot >= static_cast<int>(slotAmounts.size())) {
        engine::LogError("PrizeWheel: no slot " + std::to_string(slot) + "; nothing paid");
        return;
    }
    int amount = slotAmounts[static_cast<std::size_t>(slot)];
    // slotGold may be shorter than slotAmounts; slots past its end pay coins.
    bool gold = static_cast<std::size_t>(slot) < slotGold.size() && slotGold[static_cast<std::size_t>(slot)] == 1;
    SpinReward* r = spinReward ? spinReward.get() : SpinReward::Static.get();
    if (r) {
        if (gold)
            r->OduluVerHudGem(amount);
        else
            r->OduluVerHud(amount);
        r->OdulSesHud(amount);
    } else if (gold) {
        economy::PayGold(amount);
    } else {
        economy::PayCoins(amount);
    }
}
