/*
 * Runs tweens from one manager that compares its clock with each tween's start time and moves the
 * tween to that position. GotoPosition is the single path for a step: it handles the delay, the
 * one-time Begin, Apply and the completion. A Sequence is itself a tween whose Apply passes the
 * position on to its children, which are marked nested so that the manager leaves them alone.
 */
#include "platform/ui/Tween.h"

#include <algorithm>

#include "platform/ui/UISystem.h"

namespace ui::tween {

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    if (unscaled_ != independentOfTimeScale && !nested_ && position_ == 0) {
        // Re-anchor the start on the other clock.
        auto now = TweenManager::Default().CurrentTime();
        startTime_ = independentOfTimeScale ? now.unscaled : now.scaled;
    }
    unscaled_ = independentOfTimeScale;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    target_ = target;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::SetAlive(std::function<bool()> alive) {
    alive_ = std::move(alive);
    return *this;
}

float Tween::Eased(float local) const {
    float d = Duration();
    // A tween of zero length counts as finished, which also avoids dividing by zero.
    return d <= 0 ? 1.0f : Evaluate(ease_, local / d);
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete && Alive()) {
        // Completing takes the normal step path, so a tween still in its delay runs Begin, its
        // final Apply and its callback here.
        GotoPosition(delay_ + Duration());
        return;
    }
    killed_ = true;
}

void Tween::GotoPosition(float position) {
    if (!IsActive()) return;
    if (!Alive()) {
        killed_ = true;
        return;
    }
    // Time never runs backwards for a tween: after 2.0, a step to 1.5 leaves it at 2.0.
    position_ = std::max(position_, position);
    if (position_ < delay_) return;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    // With delay 0.5 and duration 1, position 0.2 has already returned, 0.75 applies 0.25, and 2.0
    // applies 1 and completes.
    float local = std::min(position_ - delay_, Duration());
    Apply(local);
    // Apply runs user code that may kill this tween, in which case no completion follows. The flag
    // is set before the callback, so a Kill from inside it does nothing.
    if (!killed_ && position_ - delay_ >= Duration()) {
        completed_ = true;
        auto done = std::move(onComplete_);
        if (done) done();
    }
}

FloatTween::FloatTween(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration)
    : getter_(std::move(getter)), setter_(std::move(setter)), to_(to), duration_(std::max(0.0f, duration)) {}

void FloatTween::Begin() {
    // Read here and not in the constructor, so the tween starts from whatever the value is once
    // the delay has passed.
    from_ = getter_ ? getter_() : 0.0f;
}

void FloatTween::Apply(float local) {
    if (setter_) setter_(from_ + (to_ - from_) * Eased(local));
}

CallbackTween::CallbackTween(std::function<void()> begin, std::function<void(float)> apply, float duration)
    : begin_(std::move(begin)), apply_(std::move(apply)), duration_(std::max(0.0f, duration)) {}

void Sequence::Add(float start, const TweenPtr& tween) {
    if (!tween) return;
    // A child made by To or Custom is already in the manager's list; this flag makes Update skip
    // it and then drop it.
    tween->nested_ = true;
    items_.push_back({start, tween});
    // Children are stepped in order of start time, and the stable sort keeps those with equal
    // starts in the order they were added.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.start < b.start; });
    // Start 1, delay 0.5 and duration 2 stretch the sequence to 3.5. The child's delay is read
    // now, so it must be set before the child is added to be counted.
    duration_ = std::max(duration_, start + tween->Delay() + tween->Duration());
}

Sequence& Sequence::Append(const TweenPtr& tween) {
    // The new item starts at the end of the longest item so far: after a 1 second tween joined by
    // a 2 second one, it starts at 2.
    lastStart_ = duration_;
    Add(lastStart_, tween);
    return *this;
}
Sequence& Sequence::Join(const TweenPtr& tween) {
    Add(lastStart_, tween);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // The gap becomes the anchor for Join, so a tween joined next starts together with the gap.
    lastStart_ = duration_;
    duration_ += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::Insert(float atPosition, const TweenPtr& tween) {
    // The Join anchor is left alone, so a later Join still lines up with the last appended item.
    Add(std::max(0.0f, atPosition), tween);
    return *this;
}

void Sequence::Apply(float local) {
    // Copy: a callback may add to the sequence.
    auto items = items_;
    for (const Item& item : items) {
        // A child's callback may kill the sequence, and the remaining children must then not move.
        if (!IsActive()) return;
        if (local >= item.start) item.tween->GotoPosition(local - item.start);
    }
}

TweenManager& TweenManager::Default() {
    static TweenManager manager;
    return manager;
}

void TweenManager::SetClock(Clock clock) {
    clock_ = std::move(clock);
}

TweenManager::Now TweenManager::CurrentTime() const {
    return clock_ ? clock_() : Now{0, 0};
}

void TweenManager::Add(const TweenPtr& tween) {
    if (!tween) return;
    auto now = CurrentTime();
    tween->startTime_ = tween->unscaled_ ? now.unscaled : now.scaled;
    tweens_.push_back(tween);
}

void TweenManager::Update() {
    auto now = CurrentTime();
    // Tweens made by callbacks during this pass wait for the next one.
    std::size_t count = tweens_.size();
    // Callbacks can also shrink the list through KillTweensOf, hence the second bound. The copied
    // pointer keeps the tween alive while its own callbacks run.
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        TweenPtr t = tweens_[i];
        if (t->nested_ || !t->IsActive()) continue;
        double clock = t->unscaled_ ? now.unscaled : now.scaled;
        // The position comes from absolute times, not summed frame steps, so a long frame lands
        // where several short ones would.
        t->GotoPosition(static_cast<float>(clock - t->startTime_));
    }
    std::erase_if(tweens_, [](const TweenPtr& t) { return t->nested_ || !t->IsActive(); });
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
    int n = 0;
    // Completion callbacks may add or remove tweens, which would invalidate iterators into the
    // live list.
    auto snapshot = tweens_;
    for (const TweenPtr& t : snapshot) {
        // Nested children are not matched by their own target; they stop with their sequence. A
        // null target matches the tweens that were given none.
        if (!t->nested_ && t->IsActive() && t->target_ == target) {
            t->Kill(complete);
            ++n;
        }
    }
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
    return n;
}

void TweenManager::KillAll(bool complete) {
    auto snapshot = tweens_;
    for (const TweenPtr& t : snapshot)
        if (!t->nested_) t->Kill(complete);
    tweens_.clear();
}

int TweenManager::PlayingCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [](const TweenPtr& t) { return !t->nested_ && t->IsActive(); }));
}

std::shared_ptr<FloatTween> To(std::function<float()> getter, std::function<void(float)> setter, float to,
                               float duration) {
    EnsureInstalled();
    auto t = std::make_shared<FloatTween>(std::move(getter), std::move(setter), to, duration);
    // The tween is registered before it is returned, so settings chained by the caller act on a
    // playing tween, and its first step comes with a later Update.
    TweenManager::Default().Add(t);
    return t;
}

std::shared_ptr<CallbackTween> Custom(std::function<void()> begin, std::function<void(float)> apply,
                                      float duration) {
    EnsureInstalled();
    auto t = std::make_shared<CallbackTween>(std::move(begin), std::move(apply), duration);
    TweenManager::Default().Add(t);
    return t;
}

SequencePtr NewSequence() {
    EnsureInstalled();
    auto s = std::make_shared<Sequence>();
    s->SetEase(Ease::Linear);
    TweenManager::Default().Add(s);
    return s;
}

int KillTweensOf(const void* target, bool complete) {
    return TweenManager::Default().KillTweensOf(target, complete);
}

}  // namespace ui::tween
