/*
 * Keeps a scroll bar's value, its thumb and an optional scroll view in step. Pointer input is
 * turned into a track fraction, then into a value, and SetValue places the thumb, moves the view
 * and runs the change events. In the other direction LateUpdate reads the view's size and position
 * each frame and feeds them through the same setters, with a flag that stops the value from being
 * sent back to the view.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

using engine::Vector2;
using engine::Vector3;

engine::Ref<UIScrollBar> gCurrentScrollBar;

float Clamp01(float v) {
    // std::clamp would let NaN through, and a NaN value would never compare equal in the unchanged
    // tests of the setters.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

UIScrollBar* UIScrollBar::Current() {
    return gCurrentScrollBar.get();
}

UIWidget* UIScrollBar::Track() const {
    if (UIWidget* w = background.get()) return w;
    return GetComponent<UIWidget>();
}

void UIScrollBar::SetValue(float v) {
    v = Clamp01(v);
    if (v == value) return;
    value = v;
    Apply();
    if (!following_)
        if (UIScrollView* view = scrollView.get()) view->SetScrollAmount(value);
    // A callback may destroy the bar, so `self` is tested before the member list onChange is
    // touched. Restoring `saved` keeps Current() right when one bar's event changes another bar.
    engine::Ref<UIScrollBar> self(this);
    engine::Ref<UIScrollBar> saved = gCurrentScrollBar;
    gCurrentScrollBar = this;
    changeCallbacks.Invoke();
    if (self) ExecuteAll(onChange);
    gCurrentScrollBar = saved;
}

void UIScrollBar::SetBarSize(float size) {
    size = Clamp01(size);
    if (size == barSize) return;
    barSize = size;
    Apply();
}

void UIScrollBar::Start() {
    value = Clamp01(value);
    barSize = Clamp01(barSize);
    if (UIScrollView* view = scrollView.get()) {
        // The size comes from the view but the position goes to it, so at start the bar's own
        // value wins over where the view stands.
        barSize = view->VisibleFraction();
        view->SetScrollAmount(value);
    }
    Apply();
}

void UIScrollBar::LateUpdate() {
    UIScrollView* view = scrollView.get();
    if (!view) return;
    SetBarSize(view->VisibleFraction());
    // Differences up to 0.0001 are ignored, so rounding in the view's answer does not fire change
    // events.
    if (auto amount = view->ScrollAmount(); amount && std::fabs(*amount - value) > 1e-4f) {
        following_ = true;
        SetValue(*amount);
        following_ = false;
    }
}

std::optional<float> UIScrollBar::TrackFraction(Vector2 screen) const {
    UIWidget* track = Track();
    if (!track) return std::nullopt;
    UIRoot* root = UIRoot::Of(track->GetTransform());
    Vector3 world = root ? root->ScreenToWorld(screen) : Vector3{screen.x, screen.y, 0};
    Vector3 local = track->GetTransform()->InverseTransformPoint(world);
    engine::Rect r = track->LocalRect();
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    switch (fillDirection) {
        case Direction::LeftToRight:
            return (local.x - r.XMin()) / r.width;
        case Direction::RightToLeft:
            return (r.XMax() - local.x) / r.width;
        case Direction::BottomToTop:
            return (local.y - r.YMin()) / r.height;
        case Direction::TopToBottom:
            return (r.YMax() - local.y) / r.height;
    }
    return std::nullopt;
}

std::optional<float> UIScrollBar::ValueAt(Vector2 screen) const {
    auto f = TrackFraction(screen);
    if (!f) return std::nullopt;
    // A thumb that fills the track has no room to move, and the division below would be by zero.
    if (barSize >= 1) return 0.0f;
    // Inverse of the centre formula in Apply. With barSize 0.25, no grab offset and fraction 0.65,
    // the value is (0.65 - 0.125) / 0.75 = 0.7.
    return Clamp01((*f - grab_ - barSize / 2) / (1 - barSize));
}

void UIScrollBar::OnPointerPress(bool pressed) {
    if (!pressed) return;
    // Cleared first because ValueAt subtracts it, and an offset left from an earlier press would
    // shift a jump along the track.
    grab_ = 0;
    auto f = TrackFraction(UIEvents::CurrentPosition());
    if (!f) return;
    // The centre travels from barSize / 2 to 1 - barSize / 2, so the thumb stays inside the track:
    // 0.125 to 0.875 for a size of 0.25.
    const float centre = barSize / 2 + value * (1 - barSize);
    if (std::fabs(*f - centre) <= barSize / 2) {
        grab_ = *f - centre;  // on the thumb: it keeps its place under the pointer
        return;
    }
    if (auto v = ValueAt(UIEvents::CurrentPosition())) SetValue(*v);
}

void UIScrollBar::OnPointerDrag(Vector2) {
    // The value is worked out afresh from the pointer's position, not by adding deltas, so
    // clamping at an end builds up no drift.
    if (auto v = ValueAt(UIEvents::CurrentPosition())) SetValue(*v);
}

void UIScrollBar::Apply() {
    UIWidget* thumb = foreground.get();
    UIWidget* track = Track();
    // When the thumb is the track itself, resizing it would change the very rectangle it is
    // measured against.
    if (!thumb || !track || thumb == track) return;
    const engine::Rect r = track->LocalRect();
    const float centre = barSize / 2 + value * (1 - barSize);
    Vector3 local{r.x + r.width / 2, r.y + r.height / 2, 0};
    switch (fillDirection) {
        case Direction::LeftToRight:
            local.x = r.XMin() + centre * r.width;
            break;
        case Direction::RightToLeft:
            local.x = r.XMax() - centre * r.width;
            break;
        case Direction::BottomToTop:
            local.y = r.YMin() + centre * r.height;
            break;
        case Direction::TopToBottom:
            local.y = r.YMax() - centre * r.height;
            break;
    }
    if (Vertical())
        thumb->height = std::max(1, static_cast<int>(std::lround(barSize * r.height)));
    else
        thumb->width = std::max(1, static_cast<int>(std::lround(barSize * r.width)));
    // The thumb's own rectangle centre goes to that point of the track.
    engine::Transform* t = thumb->GetTransform();
    // The point goes through world space because the thumb need not be a child of the track. Its
    // own rectangle is read after the resize above, so the offset matches the new size.
    Vector3 world = track->GetTransform()->TransformPoint(local);
    Vector3 target = t->Parent() ? t->Parent()->InverseTransformPoint(world) : world;
    const engine::Rect own = thumb->LocalRect();
    const Vector3 scale = t->LocalScale();
    target.x -= (own.x + own.width / 2) * scale.x;
    target.y -= (own.y + own.height / 2) * scale.y;
    target.z = t->LocalPosition().z;
    t->SetLocalPosition(target);
}

}  // namespace ui
