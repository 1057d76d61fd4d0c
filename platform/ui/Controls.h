#pragma once
// The toolkit's controls: buttons, toggles, progress bars and sliders, text inputs, grids, scroll views,
// dragging, localised labels, world-space labels and the energy bar that follows an object.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Widget.h"

namespace ui {

// Pointer events the toolkit sends to the components of the object under the pointer.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerPress(bool pressed) {}
    virtual void OnPointerClick() {}
    // delta in layout units since the last drag event
    virtual void OnPointerDrag(engine::Vector2 delta) {}
};

// The event being delivered: the object it goes to and the pointer that caused it.
class UIEvents {
  public:
    static engine::GameObject* CurrentObject();
    static int CurrentTouchId();               // -1 for the mouse
    static engine::Vector2 CurrentPosition();  // screen pixels, origin lower left

    // Used by the event system while it delivers one event.
    struct Scope {
        Scope(engine::GameObject* go, int touchId, engine::Vector2 position);
        ~Scope();
        engine::GameObject* prevObject;
        int prevTouch;
        engine::Vector2 prevPosition;
    };
};

// Code callbacks with ids, safe to add and remove while they are being called.
class Callbacks {
  public:
    int Add(std::function<void()> fn);
    void Remove(int id);
    void Clear() { list_.clear(); }
    bool Empty() const { return list_.empty(); }
    void Invoke() const;

  private:
    std::vector<std::pair<int, std::function<void()>>> list_;
    int next_ = 1;
};

class UIButton : public engine::Behaviour, public PointerHandler {
  public:
    // Whether the button reacts; separate from being shown.
    bool isEnabled = true;
    std::vector<EventDelegate> onClick, onPress, onRelease;
    Callbacks clickCallbacks, pressCallbacks, releaseCallbacks;

    bool IsEnabled() const { return isEnabled; }
    void SetIsEnabled(bool on) { isEnabled = on; }
    // The button whose events are running; null outside them.
    static UIButton* Current();

    void OnPointerPress(bool pressed) override;
    void OnPointerClick() override;
    bool IsPressed() const { return pressed_; }

    static void Describe(engine::TypeBuilder& t) {
        t.Field("isEnabled", &UIButton::isEnabled);
        t.Field("onClick", &UIButton::onClick);
        t.Field("onPress", &UIButton::onPress);
        t.Field("onRelease", &UIButton::onRelease);
    }

  private:
    bool pressed_ = false;
};

class UIToggle : public engine::Behaviour, public PointerHandler {
  public:
    int group = 0;  // toggles of one non-zero group: at most one is on
    bool startsActive = false;
    bool optionCanBeNone = false;        // whether clicking the active toggle of a group may switch it off
    engine::Ref<UIWidget> activeSprite;  // shown while on
    std::vector<EventDelegate> onChange;
    Callbacks changeCallbacks;

    bool Value() const { return value_; }
    // Sets the state; in a group, switching on switches the others off. Change events run on real changes.
    void Set(bool state, bool notify = true);
    void SetValue(bool state) { Set(state); }
    static UIToggle* Current();
    // The toggle that is on in the group; null when none.
    static UIToggle* GetActiveToggle(int group);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPointerClick() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("group", &UIToggle::group);
        t.Field("startsActive", &UIToggle::startsActive);
        t.Field("optionCanBeNone", &UIToggle::optionCanBeNone);
        t.Field("activeSprite", &UIToggle::activeSprite);
        t.Field("onChange", &UIToggle::onChange);
    }

  private:
    void Apply();
    bool value_ = false;
    bool valueSet_ = false;
};

class UIProgressBar : public engine::Behaviour {
  public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    engine::Ref<UIWidget> foreground;  // a filled sprite takes the value as its fill, other widgets as width
    engine::Ref<UIWidget> background;  // the track a slider is dragged along
    FillDirection fillDirection = FillDirection::LeftToRight;
    std::vector<EventDelegate> onChange;
    Callbacks changeCallbacks;

    float Value() const { return value; }
    // Clamped to 0..1; change events run when it changes.
    void SetValue(float v);
    static UIProgressBar* Current();

    void Awake() override;
    void Start() override { Apply(); }

    static void Describe(engine::TypeBuilder& t) {
        t.Field("value", &UIProgressBar::value);
        t.Field("foreground", &UIProgressBar::foreground);
        t.Field("background", &UIProgressBar::background);
        t.Field("fillDirection", &UIProgressBar::fillDirection);
        t.Field("onChange", &UIProgressBar::onChange);
    }

    float value = 1;

  protected:
    void Apply();
    int fullWidth_ = -1, fullHeight_ = -1;
};

class UISlider : public UIProgressBar, public PointerHandler {
  public:
    void OnPointerPress(bool pressed) override;
    void OnPointerDrag(engine::Vector2 delta) override;
    // The value a screen point stands for along the track.
    std::optional<float> ValueAt(engine::Vector2 screen) const;

    static void Describe(engine::TypeBuilder& t) { UIProgressBar::Describe(t); }
};

class UIInput : public engine::Behaviour, public PointerHandler {
  public:
    enum class InputType { Standard, AutoCorrect, Password };
    engine::Ref<UILabel> label;
    std::string defaultText;  // placeholder shown while the value is empty; the label's first text when unset
    InputType inputType = InputType::Standard;
    int characterLimit = 0;  // 0: none
    std::vector<EventDelegate> onSubmit, onChange;
    Callbacks submitCallbacks, changeCallbacks;

    const std::string& Value() const { return value; }
    void SetValue(std::string v);
    bool IsSelected() const;
    void SetSelected(bool selected);
    // The input that has the focus; null when none.
    static UIInput* Selection();
    static UIInput* Current();

    // Typing into the selected input (the keyboard layer or the client program calls these).
    void Insert(std::string_view text);
    void Backspace();
    void Submit();
    // What the label shows: the masked or plain value, or the placeholder.
    std::string DisplayText() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick() override { SetSelected(true); }

    static void Describe(engine::TypeBuilder& t) {
        t.Field("value", &UIInput::value);
        t.Field("label", &UIInput::label);
        t.Field("defaultText", &UIInput::defaultText);
        t.Field("inputType", &UIInput::inputType);
        t.Field("characterLimit", &UIInput::characterLimit);
        t.Field("onSubmit", &UIInput::onSubmit);
        t.Field("onChange", &UIInput::onChange);
    }

    std::string value;

  private:
    void UpdateLabel();
    void CaptureDefaultText();
    bool defaultTextTaken_ = false;
};

class UIGrid : public engine::Behaviour {
  public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200, cellHeight = 200;
    int maxPerLine = 0;  // 0: one line
    bool hideInactive = true;
    bool repositionNow = false;

    // Places the children in sibling order, cell by cell from the grid's origin.
    void Reposition();
    void Start() override { Reposition(); }
    void Update() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("arrangement", &UIGrid::arrangement);
        t.Field("cellWidth", &UIGrid::cellWidth);
        t.Field("cellHeight", &UIGrid::cellHeight);
        t.Field("maxPerLine", &UIGrid::maxPerLine);
        t.Field("hideInactive", &UIGrid::hideInactive);
        t.Field("repositionNow", &UIGrid::repositionNow);
    }
};

// Rows live under the scroll view's first child (its content); dragging moves the content within the view.
class UIScrollView : public engine::Behaviour {
  public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    Movement movement = Movement::Vertical;
    engine::Vector2 viewSize{300, 300};  // visible area, centred on the scroll view
    // Widgets of the content that are not wholly inside the view are neither drawn nor touched.
    bool clipping = false;

    engine::Transform* Content() const;
    // Moves the content by `delta` (layout units), kept so it never leaves a gap at the view's start.
    void Scroll(engine::Vector2 delta);
    // Back to the start: the content's first row at the view's top (or left) edge.
    void ResetPosition();
    // Extents of the content's widgets in the scroll view's space.
    std::optional<engine::Rect> ContentBounds() const;
    // Where the content stands along the scroll direction (vertical for Unrestricted): 0 at its start (first
    // row at the view's top or left edge), 1 at its end; nullopt when it fits in the view.
    std::optional<float> ScrollAmount() const;
    // Moves the content to that place, 0..1.
    void SetScrollAmount(float amount);
    // The part of the content the view shows along the scroll direction, 0..1 (1 when it fits).
    float VisibleFraction() const;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("movement", &UIScrollView::movement);
        t.Field("viewSize", &UIScrollView::viewSize);
        t.Field("clipping", &UIScrollView::clipping);
    }
    // Whether a widget lies in the content of a clipping scroll view but not wholly inside its view.
    static bool ClippedOut(const UIWidget& w);

  private:
    void Restrict();
};

// On a row: its drags scroll the scroll view above it.
class UIDragScrollView : public engine::Behaviour, public PointerHandler {
  public:
    engine::Ref<UIScrollView> scrollView;
    void OnPointerDrag(engine::Vector2 delta) override;
    static void Describe(engine::TypeBuilder& t) { t.Field("scrollView", &UIDragScrollView::scrollView); }
};

// Dragging moves the target (its own object by default).
class UIDragObject : public engine::Behaviour, public PointerHandler {
  public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 dragMovement{1, 1, 0};
    void OnPointerDrag(engine::Vector2 delta) override;
    static void Describe(engine::TypeBuilder& t) {
        t.Field("target", &UIDragObject::target);
        t.Field("dragMovement", &UIDragObject::dragMovement);
    }
};

// Sets the label on its object to the localised text of `key`, and again on every change of language.
class UILocalize : public engine::Behaviour {
  public:
    std::string key;
    void SetKey(std::string k);
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(engine::TypeBuilder& t) { t.Field("key", &UILocalize::key); }

  private:
    void Apply();
    int listener_ = 0;
};

// Where a world point appears on the screen through a camera; nullopt behind it or before its near plane.
// The built-in perspective uses the "fieldOfView" (vertical degrees, 60 when absent) and "nearClipPlane"
// fields of a component on the camera object and the screen's aspect; SetWorldToScreen replaces it.
using WorldToScreenFn =
    std::function<std::optional<engine::Vector2>(const engine::Transform& camera, engine::Vector3 world)>;
void SetWorldToScreen(WorldToScreenFn fn);
std::optional<engine::Vector2> WorldToScreenPoint(const engine::Transform& camera, engine::Vector3 world);
// The main camera's transform (null when there is none).
engine::Transform* MainCameraTransform();

// A label placed in the world; with faceCamera it turns to the camera every frame.
class UIWorldLabel : public UILabel {
  public:
    bool faceCamera = true;
    engine::Ref<engine::Transform> worldCamera;  // the main camera when unset
    void LateUpdate() override;
    static void Describe(engine::TypeBuilder& t) {
        UILabel::Describe(t);
        t.Field("faceCamera", &UIWorldLabel::faceCamera);
        t.Field("worldCamera", &UIWorldLabel::worldCamera);
    }
};

// A bar on the screen that follows a world object through a camera and shows current / maximum.
class UIEnergyBar : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> worldCamera;  // the main camera when unset
    engine::Vector3 offset;                      // world offset from the target
    float currentValue = 100, maxValue = 100;
    engine::Ref<UIProgressBar> bar;  // the bar on this object when unset

    void SetCurrentValue(float v) {
        currentValue = v;
        Refresh();
    }
    void SetMaxValue(float v) {
        maxValue = v;
        Refresh();
    }
    float Ratio() const;
    // Whether the target was in front of the camera at the last placement.
    bool OnScreen() const { return onScreen_; }
    void Refresh();
    void LateUpdate() override { Refresh(); }

    static void Describe(engine::TypeBuilder& t) {
        t.Field("target", &UIEnergyBar::target);
        t.Field("worldCamera", &UIEnergyBar::worldCamera);
        t.Field("offset", &UIEnergyBar::offset);
        t.Field("currentValue", &UIEnergyBar::currentValue);
        t.Field("maxValue", &UIEnergyBar::maxValue);
        t.Field("bar", &UIEnergyBar::bar);
    }

  private:
    bool onScreen_ = false;
};

ENGINE_COMPONENT(UIButton)
ENGINE_COMPONENT(UIToggle)
ENGINE_COMPONENT(UIProgressBar)
ENGINE_COMPONENT(UISlider)
ENGINE_COMPONENT(UIInput)
ENGINE_COMPONENT(UIGrid)
ENGINE_COMPONENT(UIScrollView)
ENGINE_COMPONENT(UIDragScrollView)
ENGINE_COMPONENT(UIDragObject)
ENGINE_COMPONENT(UILocalize)
ENGINE_COMPONENT(UIWorldLabel)
ENGINE_COMPONENT(UIEnergyBar)

}  // namespace ui
