/*
 * Advances a linear progress value once per frame and hands its eased form to the subclass, which
 * writes it to the transform or widget. Update handles the delay, direction and style; Sample is
 * the path by which progress changes and gets applied. A one-shot tween ends in Finish, which runs
 * the callbacks while Current names the tweener.
 */
#include "platform/ui/Tweeners.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace ui {
namespace {

// A handle, so Current gives null if the tweener is destroyed during its own callbacks.
engine::Ref<UITweener> gCurrent;

const bool kEnumNames = [] {
    engine::RegisterEnumNames(typeid(UITweener::Style), {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
    std::vector<std::pair<std::string, int>> eases;
    // Needs the ease values from Linear to InOutBounce to be contiguous.
    for (int e = static_cast<int>(tween::Ease::Linear); e <= static_cast<int>(tween::Ease::InOutBounce); ++e)
        eases.emplace_back(std::string(tween::EaseName(static_cast<tween::Ease>(e))), e);
    engine::RegisterEnumNames(typeid(tween::Ease), std::move(eases));
    return true;
}();

engine::Vector3 LerpUnclamped(engine::Vector3 a, engine::Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

UITweener* UITweener::Current() {
    return gCurrent.get();
}

void UITweener::ResetToBeginning() {
    delayLeft_ = -1;
    startFrame_ = engine::Time::FrameCount();
    direction_ = 1;
    Sample(0);
}

void UITweener::Play(bool forward) {
    // Progress is kept: reversing at 0.3 plays from 0.3 down to 0.
    direction_ = forward ? 1 : -1;
    startFrame_ = engine::Time::FrameCount();
    SetEnabled(true);
}

void UITweener::Sample(float factor) {
    factor_ = std::clamp(factor, 0.0f, 1.0f);
    OnUpdate(tween::Evaluate(method, factor_));
}

void UITweener::OnEnable() {
    // Time runs from the frame the tweener was switched on.
    startFrame_ = engine::Time::FrameCount();
}

void UITweener::Update() {
    // The start frame only arms the delay, because its delta covers time before the start.
    if (engine::Time::FrameCount() == startFrame_) {
        if (delayLeft_ < 0) delayLeft_ = delay;
        return;
    }
    double dt = ignoreTimeScale ? engine::Time::UnscaledDelta() : engine::Time::Delta();
    if (delayLeft_ < 0) delayLeft_ = delay;
    if (delayLeft_ > 0) {
        // Time left over from the delay goes to the tween: delay 0.1 with dt 0.25 leaves 0.15 to
        // play.
        double used = std::min(delayLeft_, dt);
        delayLeft_ -= used;
        dt -= used;
        if (delayLeft_ > 0) return;
    }
    double step = duration > 0 ? dt / duration : 1.0;
    double f = factor_ + direction_ * step;
    // The tolerance ends a tween that rounding left just short, without another frame.
    constexpr double kEnd = 1.0 - 1e-6;
    if (style == Style::Loop) {
        while (f > 1) f -= 1;
        while (f < 0) f += 1;
        Sample(static_cast<float>(f));
    } else if (style == Style::PingPong) {
        while (f > 1 || f < 0) {
            if (f > 1) {
                // Overshoot is reflected: 1.2 becomes 0.8, now moving backwards.
                f = 2 - f;
                direction_ = -1;
            } else {
                f = -f;
                direction_ = 1;
            }
        }
        Sample(static_cast<float>(f));
    } else if ((direction_ > 0 && f >= kEnd) || (direction_ < 0 && f <= 1 - kEnd)) {
        Sample(direction_ > 0 ? 1.0f : 0.0f);
        Finish();
    } else {
        Sample(static_cast<float>(f));
    }
}

void UITweener::Finish() {
    // Switched off before the callbacks, so one that calls Play leaves the tweener running.
    SetEnabled(false);
    delayLeft_ = -1;
    // The callbacks may destroy this tweener; onFinished is read only if it survived. The saved
    // value restores Current after nested finishes.
    engine::Ref<UITweener> self(this);
    engine::Ref<UITweener> saved = gCurrent;
    gCurrent = this;
    finishedCallbacks.Invoke();
    if (self) ExecuteAll(onFinished);
    gCurrent = saved;
}

void TweenScale::OnUpdate(float e) {
    GetTransform()->SetLocalScale(LerpUnclamped(from, to, e));
}

void TweenPosition::OnUpdate(float e) {
    engine::Vector3 p = LerpUnclamped(from, to, e);
    worldSpace ? GetTransform()->SetPosition(p) : GetTransform()->SetLocalPosition(p);
}

void TweenRotation::OnUpdate(float e) {
    GetTransform()->SetLocalRotation(engine::Quaternion::Euler(LerpUnclamped(from, to, e)));
}

void TweenAlpha::OnUpdate(float e) {
    if (auto* w = GetComponent<UIWidget>()) w->SetAlpha(from + (to - from) * e);
}

}  // namespace ui
