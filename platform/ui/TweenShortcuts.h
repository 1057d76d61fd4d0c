#pragma once
// Tweens of engine and canvas values. Each tween's target is the object it changes (for KillTweensOf), and
// it stops by itself once that object is destroyed.
#include <functional>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Tween.h"

namespace ui::tween {

TweenPtr AnchorPosY(canvas::RectTransform* rect, float to, float duration);
TweenPtr LocalMoveX(engine::Transform* transform, float to, float duration);
TweenPtr LocalScale(engine::Transform* transform, engine::Vector3 to, float duration);
TweenPtr LocalScale(engine::Transform* transform, float to, float duration);
TweenPtr Fade(canvas::CanvasGroup* group, float to, float duration);
TweenPtr Fade(canvas::Graphic* graphic, float to, float duration);
// An audio volume through its getter and setter; runs on unscaled time.
TweenPtr Volume(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                const void* target = nullptr);

}  // namespace ui::tween
