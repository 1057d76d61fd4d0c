#pragma once
// A scroll bar: a thumb (`foreground`) sliding along a track (`background`, the widget on the bar's own object
// when unset). Its value runs 0..1 from the track's start edge; the thumb covers `barSize` of the track.
// Pressing the track away from the thumb moves the thumb's centre there; dragging moves it with the pointer.
// With a scroll view the value places the view's content, and scrolling the view moves the bar.
#include <optional>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

class UIScrollBar : public engine::Behaviour, public PointerHandler {
  public:
    using Direction = UIProgressBar::FillDirection;
    float value = 0;
    float barSize = 0.25f;
    engine::Ref<UIWidget> foreground;
    engine::Ref<UIWidget> background;
    Direction fillDirection = Direction::TopToBottom;
    engine::Ref<UIScrollView> scrollView;
    std::vector<EventDelegate> onChange;
    Callbacks changeCallbacks;

    float Value() const { return value; }
    // Clamped to 0..1; change events run when it changes.
    void SetValue(float v);
    float BarSize() const { return barSize; }
    void SetBarSize(float size);
    // The bar whose change events are running; null outside them.
    static UIScrollBar* Current();

    // The value that puts the thumb's centre (less the offset grabbed at the press) under a screen point.
    std::optional<float> ValueAt(engine::Vector2 screen) const;
    // How far along the track a screen point lies, 0 at the start edge, 1 at the end (unclamped).
    std::optional<float> TrackFraction(engine::Vector2 screen) const;

    void OnPointerPress(bool pressed) override;
    void OnPointerDrag(engine::Vector2 delta) override;
    void Start() override;
    void LateUpdate() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("value", &UIScrollBar::value);
        t.Field("barSize", &UIScrollBar::barSize);
        t.Field("foreground", &UIScrollBar::foreground);
        t.Field("background", &UIScrollBar::background);
        t.Field("fillDirection", &UIScrollBar::fillDirection);
        t.Field("scrollView", &UIScrollBar::scrollView);
        t.Field("onChange", &UIScrollBar::onChange);
    }

  private:
    UIWidget* Track() const;
    bool Vertical() const { return fillDirection == Direction::TopToBottom || fillDirection == Direction::BottomToTop; }
    // Places and sizes the thumb for the value.
    void Apply();
    float grab_ = 0;  // press offset from the thumb's centre, in track fractions
    bool following_ = false;  // the value is being taken from the scroll view
};

ENGINE_COMPONENT(UIScrollBar)

}  // namespace ui
