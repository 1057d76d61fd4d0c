#pragma once
// The toolkit's tween components: scale, position, rotation and alpha of their own object, played forward
// or in reverse, once, looping or ping-pong. Enabling a tweener plays it on from where it stands; a tween
// that ends (once) calls its finished event and switches itself off.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ease.h"

namespace ui {

class UITweener : public engine::Behaviour {
  public:
    enum class Style { Once, Loop, PingPong };
    Style style = Style::Once;
    tween::Ease method = tween::Ease::Linear;
    float duration = 1;
    float delay = 0;
    bool ignoreTimeScale = true;
    std::vector<EventDelegate> onFinished;
    Callbacks finishedCallbacks;

    // Linear progress 0..1 (before easing).
    float TweenFactor() const { return factor_; }
    bool Forward() const { return direction_ > 0; }
    // Back to the start (factor 0, forward), delay included; the start is applied at once.
    void ResetToBeginning();
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Switches the tweener on and plays in that direction from where it stands.
    void Play(bool forward);
    // Applies progress `factor` (0..1) now.
    void Sample(float factor);
    // The tweener whose finished event is running.
    static UITweener* Current();

    void OnEnable() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("style", &UITweener::style);
        t.Field("method", &UITweener::method);
        t.Field("duration", &UITweener::duration);
        t.Field("delay", &UITweener::delay);
        t.Field("ignoreTimeScale", &UITweener::ignoreTimeScale);
        t.Field("onFinished", &UITweener::onFinished);
    }

  protected:
    // Applies the eased value (may leave 0..1 for overshooting curves).
    virtual void OnUpdate(float eased) = 0;

  private:
    void Finish();
    float factor_ = 0;
    int direction_ = 1;
    double delayLeft_ = -1;  // < 0: not yet armed
    std::int64_t startFrame_ = -1;
};

class TweenScale : public UITweener {
  public:
    engine::Vector3 from{1, 1, 1}, to{1, 1, 1};
    static void Describe(engine::TypeBuilder& t) {
        UITweener::Describe(t);
        t.Field("from", &TweenScale::from);
        t.Field("to", &TweenScale::to);
    }

  protected:
    void OnUpdate(float eased) override;
};

class TweenPosition : public UITweener {
  public:
    engine::Vector3 from, to;
    bool worldSpace = false;
    static void Describe(engine::TypeBuilder& t) {
        UITweener::Describe(t);
        t.Field("from", &TweenPosition::from);
        t.Field("to", &TweenPosition::to);
        t.Field("worldSpace", &TweenPosition::worldSpace);
    }

  protected:
    void OnUpdate(float eased) override;
};

// Euler angles in degrees, interpolated per axis.
class TweenRotation : public UITweener {
  public:
    engine::Vector3 from, to;
    static void Describe(engine::TypeBuilder& t) {
        UITweener::Describe(t);
        t.Field("from", &TweenRotation::from);
        t.Field("to", &TweenRotation::to);
    }

  protected:
    void OnUpdate(float eased) override;
};

// The alpha of the widget on the same object.
class TweenAlpha : public UITweener {
  public:
    float from = 1, to = 1;
    static void Describe(engine::TypeBuilder& t) {
        UITweener::Describe(t);
        t.Field("from", &TweenAlpha::from);
        t.Field("to", &TweenAlpha::to);
    }

  protected:
    void OnUpdate(float eased) override;
};

ENGINE_COMPONENT(TweenScale)
ENGINE_COMPONENT(TweenPosition)
ENGINE_COMPONENT(TweenRotation)
ENGINE_COMPONENT(TweenAlpha)

}  // namespace ui
