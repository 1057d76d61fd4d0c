#pragma once
// The prize wheel: one spin per 24 h ("SpinLast"). The slot is drawn and kept ("SpinPending") before the
// wheel turns, so quitting mid-turn keeps both the spent spin and its prize, paid at the next start.
#include <cstdint>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class SpinReward;
class SpinSound;

class PrizeWheel : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    // Slot i pays slotAmounts[i] coins, or gold where slotGold[i] is 1; slot 0 at angle 0, clockwise.
    std::vector<int> slotAmounts;
    std::vector<int> slotGold;
    R<engine::GameObject> wheel;
    R<ui::UIButton> spinButton;
    R<SpinReward> spinReward;
    R<SpinSound> spinSound;
    float turnSeconds = 4;
    int fullTurns = 5;

    static constexpr std::int64_t kWaitTicks = 24ll * 3600 * 10'000'000;

    // Whether a spin is allowed now.
    bool CanSpin() const;
    // Starts a spin; false when the wait has not run out or the wheel has no slots.
    bool TrySpin();
    void Spin() { TrySpin(); }
    bool Turning() const { return turning_; }
    int LastSlot() const { return slot_; }

    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    void Pay(int slot);
    engine::Routine Turn(int slot);
    bool turning_ = false;
    int slot_ = -1;
};
ENGINE_COMPONENT(PrizeWheel)
