#pragma once
// The tweening library: tweens of values over time, sequences of them, one manager that updates them all on
// the main thread. A tween plays from the moment it is made; its start values are read when its delay ends.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Ease.h"

namespace ui::tween {

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // True: runs on unscaled time, so it keeps going while the game's time is paused.
    Tween& SetUpdate(bool independentOfTimeScale);
    // The object the tween belongs to, for KillTweensOf.
    Tween& SetTarget(const void* target);
    Tween& OnComplete(std::function<void()> fn);
    // Checked before every step: once it answers false the tween stops silently (its target is gone).
    Tween& SetAlive(std::function<bool()> alive);

    // Stops the tween. With complete = true it first jumps to its end and calls its completion.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const { return !killed_ && !completed_; }
    bool IsComplete() const { return completed_; }
    Ease GetEase() const { return ease_; }
    float Delay() const { return delay_; }
    // Length without the delay.
    virtual float Duration() const = 0;
    float Elapsed() const { return position_; }
    const void* Target() const { return target_; }
    bool IsIndependentUpdate() const { return unscaled_; }

  protected:
    Tween() = default;
    // Called once when the delay has passed, before the first Apply.
    virtual void Begin() {}
    // Places the tween at `local` seconds after its delay (0..Duration()).
    virtual void Apply(float local) = 0;
    float Eased(float local) const;

  private:
    friend class Sequence;
    friend class TweenManager;
    // Moves to `position` seconds after the start (delay included); fires the completion at the end.
    void GotoPosition(float position);
    bool Alive() const { return !alive_ || alive_(); }

    Ease ease_ = kDefaultEase;
    float delay_ = 0;
    bool unscaled_ = false;
    const void* target_ = nullptr;
    std::function<void()> onComplete_;
    std::function<bool()> alive_;
    double startTime_ = 0;  // manager clock at play (top-level tweens)
    float position_ = 0;
    bool begun_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool nested_ = false;
};

// A float driven through a getter and a setter.
class FloatTween : public Tween {
  public:
    FloatTween(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    float Duration() const override { return duration_; }
    float From() const { return from_; }
    float To() const { return to_; }

  protected:
    void Begin() override;
    void Apply(float local) override;

  private:
    std::function<float()> getter_;
    std::function<void(float)> setter_;
    float from_ = 0, to_, duration_;
};

// Any value: `begin` reads the start values when the delay ends, `apply` gets the eased progress 0..1.
class CallbackTween : public Tween {
  public:
    CallbackTween(std::function<void()> begin, std::function<void(float)> apply, float duration);
    float Duration() const override { return duration_; }

  protected:
    void Begin() override {
        if (begin_) begin_();
    }
    void Apply(float local) override {
        if (apply_) apply_(Eased(local));
    }

  private:
    std::function<void()> begin_;
    std::function<void(float)> apply_;
    float duration_;
};

// Tweens and intervals on one time line: Append puts an item after everything so far, Join runs it with the
// item appended last.
class Sequence : public Tween {
  public:
    Sequence& Append(const TweenPtr& tween);
    Sequence& Join(const TweenPtr& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& Insert(float atPosition, const TweenPtr& tween);
    float Duration() const override { return duration_; }

  protected:
    void Apply(float local) override;

  private:
    struct Item {
        float start;
        TweenPtr tween;
    };
    void Add(float start, const TweenPtr& tween);
    std::vector<Item> items_;
    float lastStart_ = 0;
    float duration_ = 0;
};

class TweenManager {
  public:
    struct Now {
        double scaled;
        double unscaled;
    };
    using Clock = std::function<Now()>;

    static TweenManager& Default();

    // Where the manager reads the time; the engine's UI system points it at the engine clock.
    void SetClock(Clock clock);
    Now CurrentTime() const;

    // Advances every playing tween to the clock's time; completion callbacks run here.
    void Update();
    // Stops the tweens whose target is `target`; returns how many.
    int KillTweensOf(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    int PlayingCount() const;

    void Add(const TweenPtr& tween);

  private:
    Clock clock_;
    std::vector<TweenPtr> tweens_;
};

// Makers; each new tween (or sequence) plays at once on the default manager.
std::shared_ptr<FloatTween> To(std::function<float()> getter, std::function<void(float)> setter, float to,
                               float duration);
std::shared_ptr<CallbackTween> Custom(std::function<void()> begin, std::function<void(float)> apply,
                                      float duration);
SequencePtr NewSequence();
int KillTweensOf(const void* target, bool complete = false);

}  // namespace ui::tween
