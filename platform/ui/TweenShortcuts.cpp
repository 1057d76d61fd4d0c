/*
 * Builds tweens that change one property of an engine or canvas object, on top of the library's To
 * and Custom. The single-float shortcuts share one helper, which wraps a getter and a setter
 * around a handle, while the vector scale keeps its own start value. In each of these a null
 * object gives an already killed tween, never a null pointer. Volume works through the caller's
 * functions instead.
 */
#include "platform/ui/TweenShortcuts.h"

namespace ui::tween {
namespace {

// A float of an engine object: reads and writes go through a handle, so a destroyed object ends the tween.
template <class T, class Get, class Set>
TweenPtr Of(T* obj, float to, float duration, Get get, Set set) {
    engine::Ref<T> ref(obj);
    auto t = To([ref, get]() { return ref ? get(*ref.get()) : 0.0f; },
                [ref, set](float v) {
                    if (ref) set(*ref.get(), v);
                },
                to, duration);
    // The raw pointer only identifies the tween's target; the handle decides whether the object
    // still exists.
    t->SetTarget(obj).SetAlive([ref] { return static_cast<bool>(ref); });
    if (!obj) t->Kill();
    return t;
}

}  // namespace

TweenPtr AnchorPosY(canvas::RectTransform* rect, float to, float duration) {
    return Of(
        rect, to, duration, [](canvas::RectTransform& r) { return r.AnchoredY(); },
        [](canvas::RectTransform& r, float v) { r.SetAnchoredY(v); });
}

TweenPtr LocalMoveX(engine::Transform* transform, float to, float duration) {
    return Of(
        transform, to, duration, [](engine::Transform& t) { return t.LocalPosition().x; },
        [](engine::Transform& t, float v) {
            engine::Vector3 p = t.LocalPosition();
            t.SetLocalPosition({v, p.y, p.z});
        });
}

TweenPtr LocalScale(engine::Transform* transform, engine::Vector3 to, float duration) {
    engine::Ref<engine::Transform> ref(transform);
    // Both lambdas share this vector: the first stores the scale found at the start, the second
    // reads it. Plain copies would leave the second at zero.
    auto from = std::make_shared<engine::Vector3>();
    auto t = Custom(
        [ref, from] {
            if (ref) *from = ref->LocalScale();
        },
        [ref, from, to](float e) {
            if (!ref) return;
            engine::Vector3 f = *from;
            // From 1 to 3, e = 0.5 gives 2. Values of e outside 0..1 are not clamped and run past
            // the ends.
            ref->SetLocalScale({f.x + (to.x - f.x) * e, f.y + (to.y - f.y) * e, f.z + (to.z - f.z) * e});
        },
        duration);
    t->SetTarget(transform).SetAlive([ref] { return static_cast<bool>(ref); });
    if (!transform) t->Kill();
    return t;
}

TweenPtr LocalScale(engine::Transform* transform, float to, float duration) {
    return LocalScale(transform, engine::Vector3{to, to, to}, duration);
}

TweenPtr Fade(canvas::CanvasGroup* group, float to, float duration) {
    return Of(
        group, to, duration, [](canvas::CanvasGroup& g) { return g.alpha; },
        [](canvas::CanvasGroup& g, float v) { g.alpha = v; });
}

TweenPtr Fade(canvas::Graphic* graphic, float to, float duration) {
    return Of(
        graphic, to, duration, [](canvas::Graphic& g) { return g.Alpha(); },
        [](canvas::Graphic& g, float v) { g.SetAlpha(v); });
}

TweenPtr Volume(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                const void* target) {
    auto t = To(std::move(getter), std::move(setter), to, duration);
    // No alive check is set, so whatever the two functions capture must stay valid while the tween
    // runs.
    t->SetTarget(target).SetUpdate(true);
    return t;
}

}  // namespace ui::tween
