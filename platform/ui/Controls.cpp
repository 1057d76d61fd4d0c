/*
 * Drives the toolkit's controls: pointer and key events change a control's state, the state is
 * shown on widgets, and listeners are told. A value setter returns early when nothing changed,
 * otherwise updates the widget, runs the code callbacks and then the delegates, with the control
 * published through Current() meanwhile. File-level slots hold the event being delivered, the
 * running controls and the focused input, so instances share them. Sliders take the pointer
 * position from UIEvents, so their handlers need a live UIEvents::Scope. Scroll views measure
 * their content anew instead of caching its extents, and the world-space pieces project through a
 * camera.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Localization.h"

namespace ui {
namespace {

using engine::Vector2;
using engine::Vector3;

// Written only by UIEvents::Scope. Outside a delivery the touch id is -1, the same as for the
// mouse, so the id alone does not tell whether an event is running.
engine::GameObject* gEventObject = nullptr;
int gEventTouch = -1;
Vector2 gEventPosition;

engine::Ref<UIButton> gCurrentButton;
engine::Ref<UIToggle> gCurrentToggle;
engine::Ref<UIProgressBar> gCurrentBar;
// The single focus slot: an input counts as selected exactly while this refers to it, so no two
// inputs can have the focus.
engine::Ref<UIInput> gSelectedInput;
engine::Ref<UIInput> gCurrentInput;

// Sets a "current" handle for the length of an event and restores the earlier one after.
template <class T>
struct CurrentScope {
    // saved_ must copy the slot before the body overwrites it. Nested events of the same control
    // type then unwind in order, and the destructor touches only the slot, so it may run after the
    // control itself is gone.
    CurrentScope(engine::Ref<T>& slot, T* value) : slot_(slot), saved_(slot) { slot_ = value; }
    ~CurrentScope() { slot_ = saved_; }
    engine::Ref<T>& slot_;
    engine::Ref<T> saved_;
};

// Every toggle that has woken, in Awake order. Each call first drops handles whose toggle is gone,
// which can shift the elements, so do not call this while iterating the returned list.
std::vector<engine::Ref<UIToggle>>& Toggles() {
    static std::vector<engine::Ref<UIToggle>> list;
    std::erase_if(list, [](const engine::Ref<UIToggle>& r) { return !r; });
    return list;
}

WorldToScreenFn& Projector() {
    static WorldToScreenFn fn;
    return fn;
}

// The constant exists to run the registrations during static initialisation. The numbers must
// match the enumerators' values in the header; reordering an enum means changing its table too.
const bool kEnumNames = [] {
    engine::RegisterEnumNames(
        typeid(UIProgressBar::FillDirection),
        {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    engine::RegisterEnumNames(typeid(UIInput::InputType),
                              {{"Standard", 0}, {"AutoCorrect", 1}, {"Password", 2}});
    engine::RegisterEnumNames(typeid(UIGrid::Arrangement), {{"Horizontal", 0}, {"Vertical", 1}});
    engine::RegisterEnumNames(typeid(UIScrollView::Movement),
                              {{"Horizontal", 0}, {"Vertical", 1}, {"Unrestricted", 2}});
    return true;
}();

// A layout-space delta as a delta in `t`'s parent space.
Vector3 LayoutDeltaToParent(const engine::Transform* t, Vector2 delta) {
    // Goes through world space: the root's transform turns layout units into world units, and the
    // parent's inverse turns those into local ones. Without a root the delta counts as world
    // units; without a parent, world space is already the parent space.
    UIRoot* root = UIRoot::Of(t);
    Vector3 world =
        root ? root->GetTransform()->TransformVector({delta.x, delta.y, 0}) : Vector3{delta.x, delta.y, 0};
    return t->Parent() ? t->Parent()->InverseTransformVector(world) : world;
}

}  // namespace

// ---------------------------------------------------------------- events

engine::GameObject* UIEvents::CurrentObject() {
    return gEventObject;
}
int UIEvents::CurrentTouchId() {
    return gEventTouch;
}
Vector2 UIEvents::CurrentPosition() {
    return gEventPosition;
}

// The earlier event is saved before the new one is written, so an event delivered from inside a
// handler gives the outer one back when it ends.
UIEvents::Scope::Scope(engine::GameObject* go, int touchId, Vector2 position)
    : prevObject(gEventObject), prevTouch(gEventTouch), prevPosition(gEventPosition) {
    gEventObject = go;
    gEventTouch = touchId;
    gEventPosition = position;
}
UIEvents::Scope::~Scope() {
    gEventObject = prevObject;
    gEventTouch = prevTouch;
    gEventPosition = prevPosition;
}

// Ids start at 1 and are not reused after Remove or Clear, so an old id cannot remove a newer
// callback and 0 can stand for "none".
int Callbacks::Add(std::function<void()> fn) {
    int id = next_++;
    list_.emplace_back(id, std::move(fn));
    return id;
}

void Callbacks::Remove(int id) {
    std::erase_if(list_, [id](const auto& p) { return p.first == id; });
}

void Callbacks::Invoke() const {
    // A callback removed during the run is still called this time, and one added waits for the
    // next Invoke. The copy also stays valid if a callback destroys the owner of the list.
    auto copy = list_;  // a callback may change the list
    for (auto& [id, fn] : copy)
        if (fn) fn();
}

// ---------------------------------------------------------------- button

UIButton* UIButton::Current() {
    return gCurrentButton.get();
}

void UIButton::OnPointerPress(bool pressed) {
    if (pressed) {
        // Only the press is refused while the button is off; pressed_ then stays false, so the
        // matching release is ignored as well.
        if (!isEnabled || !IsActiveAndEnabled()) return;
        pressed_ = true;
    } else {
        // A press that reached the button ends in its release, even when the button was hidden or switched
        // off meanwhile (a held fire button must not stay down).
        if (!pressed_) return;
        pressed_ = false;
    }
    // A callback may destroy the button, so the handle is tested before the member delegates are
    // touched. pressed_ is already updated here, so handlers read the new state from IsPressed().
    engine::Ref<UIButton> self(this);
    CurrentScope<UIButton> scope(gCurrentButton, this);
    (pressed ? pressCallbacks : releaseCallbacks).Invoke();
    if (self) ExecuteAll(pressed ? onPress : onRelease);
}

void UIButton::OnPointerClick() {
    // A click is judged by the state at the time of the click, not by pressed_: a button switched
    // off between press and click still sends its release but no click.
    if (!isEnabled || !IsActiveAndEnabled()) return;
    engine::Ref<UIButton> self(this);
    CurrentScope<UIButton> scope(gCurrentButton, this);
    clickCallbacks.Invoke();
    if (self) ExecuteAll(onClick);
}

// ---------------------------------------------------------------- toggle

UIToggle* UIToggle::Current() {
    return gCurrentToggle.get();
}

UIToggle* UIToggle::GetActiveToggle(int group) {
    // Group 0 means ungrouped, where several toggles may be on at once, so there is no single
    // active one to return.
    if (group == 0) return nullptr;
    for (auto& r : Toggles())
        if (r->group == group && r->value_) return r.get();
    return nullptr;
}

void UIToggle::Awake() {
    Toggles().push_back(engine::Ref<UIToggle>(this));
    // A Set made before Awake wins over startsActive. The value is written directly, so no events
    // run and the rest of the group is left alone until Start.
    if (!valueSet_) value_ = startsActive;
    Apply();
}

void UIToggle::Start() {
    // Going through Set silently settles the group. If A and B of one group both start active and
    // A starts first, A switches B off and marks it as set, so B's own Start does nothing and A
    // stays on.
    if (!valueSet_) Set(startsActive, false);
}

void UIToggle::OnDestroy() {
    // Removes this toggle by identity, without relying on its handle already testing empty during
    // destruction.
    std::erase_if(Toggles(), [this](const engine::Ref<UIToggle>& r) { return r.get() == this; });
}

void UIToggle::OnPointerClick() {
    if (!IsActiveAndEnabled()) return;
    // Only clicks are held back by this rule; Set(false) from code can still leave a group with no
    // active toggle.
    if (value_ && group != 0 && !optionCanBeNone) return;  // the active toggle of a group stays on
    Set(!value_);
}

void UIToggle::Set(bool state, bool notify) {
    valueSet_ = true;
    if (state && group != 0) {
        // Copy: handlers may add or remove toggles.
        auto others = Toggles();
        // The others go off, and their change events run, before this toggle's own value changes.
        // A handler that calls GetActiveToggle at that point can therefore get null. The handle is
        // tested because a handler may have destroyed a toggle in the copy.
        for (auto& r : others)
            if (r && r.get() != this && r->group == group && r->value_) r->Set(false, notify);
    }
    // Reached even when the toggle was already on, so a repeated Set(true) still clears the rest
    // of the group but raises no event of its own.
    if (value_ == state) return;
    value_ = state;
    Apply();
    if (!notify) return;
    engine::Ref<UIToggle> self(this);
    CurrentScope<UIToggle> scope(gCurrentToggle, this);
    changeCallbacks.Invoke();
    if (self) ExecuteAll(onChange);
}

void UIToggle::Apply() {
    // Switching off makes the sprite transparent rather than inactive, so its object keeps
    // running.
    if (UIWidget* w = activeSprite.get()) w->SetAlpha(value_ ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------- progress bar and slider

UIProgressBar* UIProgressBar::Current() {
    return gCurrentBar.get();
}

void UIProgressBar::Awake() {
    value = std::clamp(value, 0.0f, 1.0f);
    // The authored size is the size at value 1. It has to be taken before the first Apply, which
    // overwrites the widget's width or height.
    if (UIWidget* w = foreground.get()) {
        fullWidth_ = w->width;
        fullHeight_ = w->height;
    }
}

void UIProgressBar::SetValue(float v) {
    // NaN has to become 0 here: clamp would pass it through, and since NaN equals nothing, each
    // later call would count as a change and notify again.
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (v == value) return;
    value = v;
    Apply();
    engine::Ref<UIProgressBar> self(this);
    CurrentScope<UIProgressBar> scope(gCurrentBar, this);
    changeCallbacks.Invoke();
    if (self) ExecuteAll(onChange);
}

void UIProgressBar::Apply() {
    UIWidget* w = foreground.get();
    if (!w) return;
    if (auto* s = dynamic_cast<UISprite*>(w); s && s->type == UISprite::Type::Filled) {
        // A filled sprite keeps its size, and fillDirection is not consulted for it.
        s->SetFillAmount(value);
        return;
    }
    // Still -1 when the foreground was assigned after Awake; its present size then becomes the
    // full size.
    if (fullWidth_ < 0) {
        fullWidth_ = w->width;
        fullHeight_ = w->height;
    }
    // The size is always derived from the full size, never from the current one, so rounding does
    // not build up: with a full width of 200, 0.25 gives 50 and a later 0.5 gives 100. Both
    // directions of an axis give the same size; the widget is not moved.
    bool horizontal =
        fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    if (horizontal)
        w->width = static_cast<int>(std::lround(static_cast<float>(fullWidth_) * value));
    else
        w->height = static_cast<int>(std::lround(static_cast<float>(fullHeight_) * value));
}

std::optional<float> UISlider::ValueAt(Vector2 screen) const {
    // The background is preferred because a foreground that is not a filled sprite shrinks with
    // the value, which would change the scale under the pointer.
    UIWidget* track = background.get() ? background.get() : foreground.get();
    if (!track) return std::nullopt;
    UIRoot* root = UIRoot::Of(track->GetTransform());
    Vector3 world = root ? root->ScreenToWorld(screen) : Vector3{screen.x, screen.y, 0};
    Vector3 local = track->GetTransform()->InverseTransformPoint(world);
    engine::Rect r = track->LocalRect();
    // An empty track has no positions to map, and its extent is the divisor below.
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    // Each case measures from the end where the fill starts. On a track from -100 to 100, a point
    // at 50 gives 150/200 = 0.75 for LeftToRight and 50/200 = 0.25 for RightToLeft. Points past
    // either end clamp to 0 or 1.
    switch (fillDirection) {
        case FillDirection::LeftToRight:
            return std::clamp((local.x - r.XMin()) / r.width, 0.0f, 1.0f);
        case FillDirection::RightToLeft:
            return std::clamp((r.XMax() - local.x) / r.width, 0.0f, 1.0f);
        case FillDirection::BottomToTop:
            return std::clamp((local.y - r.YMin()) / r.height, 0.0f, 1.0f);
        case FillDirection::TopToBottom:
            return std::clamp((r.YMax() - local.y) / r.height, 0.0f, 1.0f);
    }
    return std::nullopt;
}

void UISlider::OnPointerPress(bool pressed) {
    if (pressed)
        if (auto v = ValueAt(UIEvents::CurrentPosition())) SetValue(*v);
}

// The delta is ignored on purpose of the absolute position: the value follows the pointer itself,
// so a drag beyond the track's end and back picks up again at the right place.
void UISlider::OnPointerDrag(Vector2) {
    if (auto v = ValueAt(UIEvents::CurrentPosition())) SetValue(*v);
}

// ---------------------------------------------------------------- text input

UIInput* UIInput::Selection() {
    return gSelectedInput.get();
}
UIInput* UIInput::Current() {
    return gCurrentInput.get();
}

void UIInput::Awake() {
    CaptureDefaultText();
}

void UIInput::Start() {
    // Repeated from Awake for a label that was assigned in between; once the text has been taken,
    // the call does nothing.
    CaptureDefaultText();
    UpdateLabel();
}

void UIInput::CaptureDefaultText() {
    // The label's authored text is the placeholder unless one is set.
    if (defaultTextTaken_) return;
    UILabel* l = label.get();
    if (!l) return;
    // Taken once only, because from now on the label's text is what UpdateLabel wrote, possibly
    // the user's own input, and no longer the authored placeholder.
    defaultTextTaken_ = true;
    if (defaultText.empty()) defaultText = l->text;
    UpdateLabel();
}

void UIInput::SetValue(std::string v) {
    if (characterLimit > 0) {
        // Cut at a character boundary.
        int chars = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. With a
            // limit of 2, "aéb" (4 bytes) is cut when the third character begins, at index 3,
            // leaving "aé" whole.
            if ((static_cast<unsigned char>(v[i]) & 0xC0) != 0x80 && chars++ == characterLimit) {
                v.resize(i);
                break;
            }
        }
    }
    if (v == value) return;
    value = std::move(v);
    UpdateLabel();
    engine::Ref<UIInput> self(this);
    CurrentScope<UIInput> scope(gCurrentInput, this);
    changeCallbacks.Invoke();
    if (self) ExecuteAll(onChange);
}

bool UIInput::IsSelected() const {
    return gSelectedInput.get() == this;
}

void UIInput::SetSelected(bool selected) {
    if (selected) {
        UIInput* old = gSelectedInput.get();
        // The slot changes before either label is refreshed, because DisplayText asks IsSelected:
        // the old input must show its placeholder again if empty, and the new one must drop its
        // own.
        gSelectedInput = this;
        if (old && old != this) old->UpdateLabel();
    } else if (IsSelected()) {
        gSelectedInput = nullptr;
    }
    UpdateLabel();
}

void UIInput::Insert(std::string_view text) {
    if (!IsSelected()) return;
    // Text is added at the end, as there is no caret. SetValue applies the character limit and
    // sends the change events.
    SetValue(value + std::string(text));
}

void UIInput::Backspace() {
    if (!IsSelected() || value.empty()) return;
    std::string v = value;
    // Steps back over continuation bytes to the lead byte, so a whole UTF-8 character goes: for
    // "aé" (3 bytes) i moves from 2 to 1 and "a" remains.
    std::size_t i = v.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) --i;
    v.resize(i);
    SetValue(std::move(v));
}

// Needs no focus when called from code, and by itself changes neither the value nor the selection;
// clearing or deselecting is up to the handlers.
void UIInput::Submit() {
    engine::Ref<UIInput> self(this);
    CurrentScope<UIInput> scope(gCurrentInput, this);
    submitCallbacks.Invoke();
    if (self) ExecuteAll(onSubmit);
}

std::string UIInput::DisplayText() const {
    // The placeholder disappears as soon as the input is selected, even before anything is typed.
    if (value.empty()) return IsSelected() ? std::string() : defaultText;
    if (inputType != InputType::Password) return value;
    std::string masked;
    // One asterisk per character, not per byte, so "é1" shows as two.
    for (unsigned char c : value)
        if ((c & 0xC0) != 0x80) masked.push_back('*');
    return masked;
}

void UIInput::UpdateLabel() {
    if (UILabel* l = label.get()) l->text = DisplayText();
}

void UIInput::Update() {
    if (!IsSelected()) return;
    // Backspace comes first, so when both keys go down in one frame the submit handlers see the
    // shortened value.
    if (engine::Input::GetKeyDown(engine::KeyCode::Backspace)) Backspace();
    if (engine::Input::GetKeyDown(engine::KeyCode::Return)) Submit();
}

void UIInput::OnDisable() {
    // A disabled input gives up the focus, which also brings its placeholder back if it is empty.
    if (IsSelected()) SetSelected(false);
}

// ---------------------------------------------------------------- grid

void UIGrid::Update() {
    if (repositionNow) {
        // Several requests before the same Update lead to a single layout.
        repositionNow = false;
        Reposition();
    }
}

void UIGrid::Reposition() {
    engine::Transform* t = GetTransform();
    // Counts placed children only, so skipped inactive ones leave no empty cells.
    int index = 0;
    for (int i = 0; i < t->ChildCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (hideInactive && !child->GetGameObject()->ActiveSelf()) continue;
        int line = maxPerLine > 0 ? index / maxPerLine : 0;
        int cell = maxPerLine > 0 ? index % maxPerLine : index;
        Vector3 p = child->LocalPosition();
        if (arrangement == Arrangement::Horizontal) {
            p.x = cellWidth * static_cast<float>(cell);
            p.y = -cellHeight * static_cast<float>(line);
        } else {
            p.x = cellWidth * static_cast<float>(line);
            p.y = -cellHeight * static_cast<float>(cell);
        }
        child->SetLocalPosition(p);
        ++index;
    }
}

// ---------------------------------------------------------------- scroll view

engine::Transform* UIScrollView::Content() const {
    return GetTransform()->GetChild(0);
}

std::optional<engine::Rect> UIScrollView::ContentBounds() const {
    engine::Transform* content = Content();
    if (!content) return std::nullopt;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (UIWidget* w : content->GetGameObject()->GetComponentsInChildren<UIWidget>()) {
        for (Vector3 c : w->WorldCorners()) {
            Vector3 l = GetTransform()->InverseTransformPoint(c);
            // The first corner seeds the extents; starting from zero would wrongly include the
            // view's origin.
            if (!any) {
                x0 = x1 = l.x;
                y0 = y1 = l.y;
                any = true;
            }
            x0 = std::min(x0, l.x), x1 = std::max(x1, l.x), y0 = std::min(y0, l.y), y1 = std::max(y1, l.y);
        }
    }
    if (!any) return std::nullopt;
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

void UIScrollView::Restrict() {
    engine::Transform* content = Content();
    auto bounds = ContentBounds();
    if (!content || !bounds) return;
    float left = -viewSize.x / 2, right = viewSize.x / 2, bottom = -viewSize.y / 2, top = viewSize.y / 2;
    // The content is a direct child, so its local position and the measured bounds are both in the
    // scroll view's space and offsets can be added as they are.
    Vector3 p = content->LocalPosition();
    // Content smaller than the view sticks to the start (top, left); larger content fills the view.
    auto fit = [](float lo, float hi, float viewLo, float viewHi, bool fromHigh) {
        // Returns the shift to apply, 0 when no gap shows. For a view from -150 to 150 and content
        // from -500 to 100, the size 600 exceeds 300 and the top lies 50 too low, so the result is
        // 150 - 100 = 50.
        float size = hi - lo, view = viewHi - viewLo;
        if (size <= view) return fromHigh ? viewHi - hi : viewLo - lo;
        if (lo > viewLo) return viewLo - lo;
        if (hi < viewHi) return viewHi - hi;
        return 0.0f;
    };
    if (movement != Movement::Vertical) p.x += fit(bounds->XMin(), bounds->XMax(), left, right, false);
    if (movement != Movement::Horizontal) p.y += fit(bounds->YMin(), bounds->YMax(), bottom, top, true);
    content->SetLocalPosition(p);
}

void UIScrollView::Scroll(Vector2 delta) {
    engine::Transform* content = Content();
    if (!content) return;
    if (movement == Movement::Horizontal) delta.y = 0;
    if (movement == Movement::Vertical) delta.x = 0;
    Vector3 p = content->LocalPosition();
    content->SetLocalPosition({p.x + delta.x, p.y + delta.y, p.z});
    // Must follow the move, since the bounds are measured from where the widgets stand now.
    Restrict();
}

namespace {
// The content's extent and the view's along the scroll direction; false when there is no content.
struct ScrollAxis {
    bool vertical;
    float lo, hi, viewLo, viewHi;
    // The distance the content can travel; zero or negative when it fits in the view.
    float Spare() const { return (hi - lo) - (viewHi - viewLo); }
};
std::optional<ScrollAxis> AxisOf(const UIScrollView& view) {
    auto bounds = view.ContentBounds();
    if (!view.Content() || !bounds) return std::nullopt;
    const bool vertical = view.movement != UIScrollView::Movement::Horizontal;
    if (vertical) return ScrollAxis{true, bounds->YMin(), bounds->YMax(), -view.viewSize.y / 2, view.viewSize.y / 2};
    return ScrollAxis{false, bounds->XMin(), bounds->XMax(), -view.viewSize.x / 2, view.viewSize.x / 2};
}
}  // namespace

std::optional<float> UIScrollView::ScrollAmount() const {
    auto a = AxisOf(*this);
    if (!a || a->Spare() <= 0) return std::nullopt;
    // Scrolling on moves the content up past the view's top, or left past its left edge, hence the
    // opposite signs. Content from -350 to 250 in a vertical view from -150 to 150 has moved 100
    // of a spare 300, about 0.33.
    const float moved = a->vertical ? a->hi - a->viewHi : a->viewLo - a->lo;
    return std::clamp(moved / a->Spare(), 0.0f, 1.0f);
}

void UIScrollView::SetScrollAmount(float amount) {
    auto a = AxisOf(*this);
    if (!a || a->Spare() <= 0) return;
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    engine::Transform* content = Content();
    Vector3 p = content->LocalPosition();
    // Adds the difference between the wanted and the present edge. With view top 150, spare 300
    // and amount 0.5, the content's top belongs at 300; if it is at 250, y grows by 50.
    if (a->vertical)
        p.y += a->viewHi + amount * a->Spare() - a->hi;
    else
        p.x += a->viewLo - amount * a->Spare() - a->lo;
    content->SetLocalPosition(p);
}

float UIScrollView::VisibleFraction() const {
    auto a = AxisOf(*this);
    // Missing content or content without extent counts as fully shown, which also keeps the
    // division below from a zero divisor.
    if (!a || a->hi - a->lo <= 0) return 1.0f;
    return std::clamp((a->viewHi - a->viewLo) / (a->hi - a->lo), 0.0f, 1.0f);
}

bool UIScrollView::ClippedOut(const UIWidget& w) {
    // Goes on through all ancestors, so in nested scroll views a widget has to fit inside each
    // clipping view whose content holds it.
    for (const engine::Transform* t = w.GetTransform()->Parent(); t; t = t->Parent()) {
        const UIScrollView* view = t->GetGameObject()->GetComponent<UIScrollView>();
        if (!view || !view->clipping || !view->IsActiveAndEnabled()) continue;
        const engine::Transform* content = view->Content();
        bool inContent = false;
        // Checks whether the path up to the view passes through its content. Other children of the
        // view, such as a frame beside the content, are not clipped by it.
        for (const engine::Transform* a = w.GetTransform(); a && a != t; a = a->Parent()) inContent |= a == content;
        if (!inContent) continue;
        // Tolerance for corners that land just over the edge: in a view 300 wide, a corner at
        // 150.4 still fits and one at 150.6 hides the widget.
        constexpr float kSlack = 0.5f;
        for (Vector3 c : w.WorldCorners()) {
            const Vector3 l = t->InverseTransformPoint(c);
            if (std::fabs(l.x) > view->viewSize.x / 2 + kSlack || std::fabs(l.y) > view->viewSize.y / 2 + kSlack)
                return true;
        }
    }
    return false;
}

void UIScrollView::ResetPosition() {
    engine::Transform* content = Content();
    if (!content) return;
    // Zeroing also resets the axis that Restrict leaves alone, such as x in a vertical view;
    // Restrict then aligns the scrolling axis.
    content->SetLocalPosition({0, 0, content->LocalPosition().z});
    Restrict();
}

void UIDragScrollView::OnPointerDrag(Vector2 delta) {
    // Looked up on each drag when no view is assigned, so a row moved under another scroll view
    // scrolls that one.
    UIScrollView* view = scrollView.get() ? scrollView.get() : GetComponentInParent<UIScrollView>();
    if (view) view->Scroll(delta);
}

void UIDragObject::OnPointerDrag(Vector2 delta) {
    engine::Transform* t = target.get() ? target.get() : GetTransform();
    Vector3 d = LayoutDeltaToParent(t, delta);
    Vector3 p = t->LocalPosition();
    // dragMovement scales each axis in the parent's space: 0 locks an axis, and the default z of 0
    // keeps the depth.
    t->SetLocalPosition({p.x + d.x * dragMovement.x, p.y + d.y * dragMovement.y, p.z + d.z * dragMovement.z});
}

// ---------------------------------------------------------------- localisation

void UILocalize::SetKey(std::string k) {
    key = std::move(k);
    // A disabled component only stores the key; OnEnable applies it later.
    if (IsActiveAndEnabled()) Apply();
}

void UILocalize::OnEnable() {
    engine::Ref<UILocalize> self(this);
    // The listener holds a handle rather than a bare pointer, so a call that arrives after the
    // component is gone does nothing. The Apply after it catches up with language changes missed
    // while disabled.
    listener_ = Localization::Default().AddListener([self] {
        if (self) self->Apply();
    });
    Apply();
}

void UILocalize::OnDisable() {
    Localization::Default().RemoveListener(listener_);
    listener_ = 0;
}

void UILocalize::Apply() {
    // An empty key leaves the label's present text as it is.
    if (key.empty()) return;
    if (auto* l = GetComponent<UILabel>()) l->text = Localization::Default().Get(key);
}

// ---------------------------------------------------------------- world-space pieces

void SetWorldToScreen(WorldToScreenFn fn) {
    // An empty function brings the built-in perspective back, as WorldToScreenPoint tests it
    // before each use.
    Projector() = std::move(fn);
}

namespace {
// A declared float field of a component on the camera object ("fieldOfView", "nearClipPlane"), read through
// the field declaration so this layer needs no camera type of its own.
std::optional<float> CameraField(const engine::Transform& camera, std::string_view name) {
    for (auto& c : camera.GetGameObject()->Components()) {
        const engine::FieldInfo* f = c->Type().FindField(name);
        // Components without a float field of this name are passed over, so the first one that has
        // it decides.
        if (!f || f->kind != engine::FieldKind::Float) continue;
        engine::DumpContext ctx;
        engine::Json j = f->dump(static_cast<const engine::Object*>(c.get()), ctx);
        if (j.is_number()) return j.get<float>();
    }
    return std::nullopt;
}
}  // namespace

std::optional<Vector2> WorldToScreenPoint(const engine::Transform& camera, Vector3 world) {
    if (Projector()) return Projector()(camera, world);
    Vector3 p = camera.InverseTransformPoint(world);
    float nearPlane = CameraField(camera, "nearClipPlane").value_or(0.01f);
    // The floor of 1e-4 keeps the divisions by depth below away from zero even when the near plane
    // is set to 0.
    if (p.z <= std::max(nearPlane, 1e-4f)) return std::nullopt;
    float fov = CameraField(camera, "fieldOfView").value_or(60.0f);
    float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    float t = std::tan(fov * engine::Mathf::Deg2Rad / 2);
    float aspect = h > 0 ? w / h : 1;
    // Maps to -1..1 across the view, then to pixels from the lower left. With a field of view of
    // 90 degrees t is 1, so camera-space (0, 1, 2) gives ny 0.5 and, on an 800 by 600 screen, the
    // point (400, 450). Points outside the view angle give coordinates off the screen, not
    // nullopt.
    float nx = p.x / (p.z * t * aspect), ny = p.y / (p.z * t);
    return Vector2{(nx + 1) / 2 * w, (ny + 1) / 2 * h};
}

engine::Transform* MainCameraTransform() {
    engine::Component* cam = engine::MainCameraComponent();
    return cam ? cam->GetTransform() : nullptr;
}

void UIWorldLabel::LateUpdate() {
    UILabel::LateUpdate();
    if (!faceCamera) return;
    engine::Transform* cam = worldCamera.get() ? worldCamera.get() : MainCameraTransform();
    if (!cam) return;
    // Forward points from the camera to the label, along the line of sight. When the two positions
    // coincide there is no direction to take, so the rotation is kept.
    Vector3 away = GetTransform()->Position() - cam->Position();
    if (away.SqrMagnitude() > 1e-10f) GetTransform()->SetForward(away);
}

float UIEnergyBar::Ratio() const {
    // Written as a negation so that a NaN maximum also gives 0, along with zero and negative ones.
    // Otherwise 30 of 120 gives 0.25.
    if (!(maxValue > 0)) return 0;
    return std::clamp(currentValue / maxValue, 0.0f, 1.0f);
}

void UIEnergyBar::Refresh() {
    UIProgressBar* b = bar.get() ? bar.get() : GetComponent<UIProgressBar>();
    // Comes before the early returns, so the bar shows the right value even with no target or
    // camera.
    if (b) b->SetValue(Ratio());
    engine::Transform* tgt = target.get();
    engine::Transform* cam = worldCamera.get() ? worldCamera.get() : MainCameraTransform();
    // Cleared first so that each early return below leaves it false. The bar is then neither moved
    // nor hidden; callers can read OnScreen() for that.
    onScreen_ = false;
    if (!tgt || !cam) return;
    auto screen = WorldToScreenPoint(*cam, tgt->Position() + offset);
    if (!screen) return;
    onScreen_ = true;
    if (UIRoot* root = UIRoot::Of(GetTransform())) {
        Vector3 world = root->ScreenToWorld(*screen);
        // The bar keeps its own depth; only its x and y follow the target.
        world.z = GetTransform()->Position().z;
        GetTransform()->SetPosition(world);
    }
}

}  // namespace ui
