/*
 * Computes the layout of canvas elements, finds which graphic a touch hits and delivers button
 * clicks. Rectangles are worked out on demand by walking up to the parent rectangle or the canvas,
 * in canvas units; the pixel functions convert with the nearest canvas's scale factor. Canvas
 * groups are resolved by a similar upward walk, which drawing alpha, raycasts and buttons share.
 * RaycastTop joins these parts: it gathers graphics in drawing order, then filters them by group
 * and by rectangle.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UISystem.h"

namespace ui::canvas {
namespace {

using engine::Vector2;

// A weak reference, so Current gives null if the button is destroyed during its own click.
engine::Ref<Button> gCurrentButton;

// The constant exists only so that its initialiser registers the names at start-up. The numbers
// must follow the order of the enumerators in the header.
const bool kEnumNames = [] {
    engine::RegisterEnumNames(typeid(Canvas::RenderMode),
                              {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    engine::RegisterEnumNames(typeid(Image::Type), {{"Simple", 0}, {"Filled", 1}});
    engine::RegisterEnumNames(typeid(Image::FillMethod), {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    return true;
}();

// Drops every span from '<' to the next '>', whatever it holds: "<b>Hi</b>" gives "Hi". A '<' with
// no '>' after it is kept as text.
std::string StripRichText(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            std::size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// Depth-first drawing order of a canvas's subtree: later entries lie on top.
void Collect(engine::Transform* t, std::vector<Graphic*>& out) {
    // An inactive object hides its whole subtree, so the walk stops here.
    if (!t->GetGameObject()->ActiveInHierarchy()) return;
    // An object's own graphics go in before its children's, so children lie above their parent and
    // later siblings above earlier ones.
    for (Graphic* g : t->GetGameObject()->GetComponents<Graphic>())
        if (g->IsActiveAndEnabled()) out.push_back(g);
    for (int i = 0; i < t->ChildCount(); ++i) Collect(t->GetChild(i), out);
}

}  // namespace

// ---------------------------------------------------------------- canvas

engine::Rect Canvas::PixelRect() const {
    return {0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

engine::Rect Canvas::CanvasRect() const {
    // A zero or negative scale counts as 1, which avoids dividing by zero. A 1920x1080 screen at
    // scale 2 gives a 960x540 canvas.
    float k = scaleFactor > 0 ? scaleFactor : 1;
    engine::Rect p = PixelRect();
    return {0, 0, p.width / k, p.height / k};
}

// The search starts at `t` itself, so an object holding a canvas finds its own; pass the parent to
// look for an enclosing one.
Canvas* Canvas::Of(const engine::Transform* t) {
    for (; t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::Awake() {
    EnsureInstalled();
}

// ---------------------------------------------------------------- rect transform

float RectTransform::RotationZ() const {
    return GetTransform()->LocalEulerAngles().z;
}

void RectTransform::SetRotationZ(float degrees) {
    engine::Vector3 e = GetTransform()->LocalEulerAngles();
    GetTransform()->SetLocalEulerAngles({e.x, e.y, degrees});
}

// Ancestors without a RectTransform are skipped, so plain grouping objects don't affect the
// layout.
RectTransform* RectTransform::ParentRect() const {
    for (engine::Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* r = t->GetGameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

namespace {
float ScaleOf(const engine::Transform* t) {
    Canvas* c = Canvas::Of(t);
    return c && c->scaleFactor > 0 ? c->scaleFactor : 1;
}
}  // namespace

// The parent's rectangle and the point the anchored position is measured from, in canvas space.
void RectTransform::AnchorFrame(engine::Rect& parent, Vector2& ref) const {
    // Without a parent rectangle or canvas this stays empty, and the element is placed from the
    // origin by its own offsets and size.
    parent = {};
    if (RectTransform* p = ParentRect())
        parent = p->WorldRect();
    else if (Canvas* c = Canvas::Of(GetTransform()))
        parent = c->CanvasRect();
    Vector2 amin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 amax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    // The pivot picks a point between the two anchors: in a parent 800 wide at x 0, anchors 0.25
    // and 0.75 lie at 200 and 600, and a pivot of 0.5 gives 400.
    ref = {amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
}

engine::Rect RectTransform::WorldRect() const {
    // The canvas's own rectangle is the whole canvas.
    if (auto* c = GetComponent<Canvas>()) return c->CanvasRect();
    engine::Rect parent;
    Vector2 ref;
    AnchorFrame(parent, ref);
    // sizeDelta is added to the span between the anchors: a span of 400 with a delta of 100 gives
    // 500. When the anchors coincide it is the size itself.
    Vector2 size{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
                 (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
    Vector2 pivotPos{ref.x + anchoredPosition.x, ref.y + anchoredPosition.y};
    // Steps back from the pivot to the lower left corner: a pivot at 420 with 0.5 and width 500
    // gives x 170.
    return {pivotPos.x - pivot.x * size.x, pivotPos.y - pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::PixelPosition() const {
    engine::Rect r = WorldRect();
    float k = ScaleOf(GetTransform());
    return {(r.x + pivot.x * r.width) * k, (r.y + pivot.y * r.height) * k};
}

void RectTransform::SetPixelPosition(Vector2 pixels) {
    if (GetComponent<Canvas>()) return;  // the canvas always covers the screen
    engine::Rect parent;
    Vector2 ref;
    AnchorFrame(parent, ref);
    float k = ScaleOf(GetTransform());
    // Inverse of PixelPosition: at scale 2, pixel 840 is canvas unit 420, and with a reference of
    // 400 the anchored position becomes 20.
    anchoredPosition = {pixels.x / k - ref.x, pixels.y / k - ref.y};
}

engine::Rect RectTransform::PixelRect() const {
    engine::Rect r = WorldRect();
    float k = ScaleOf(GetTransform());
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

engine::Rect RectTransform::LocalRect() const {
    engine::Rect w = WorldRect();
    return {-pivot.x * w.width, -pivot.y * w.height, w.width, w.height};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    float k = ScaleOf(GetTransform());
    Vector2 p{screen.x / k, screen.y / k};
    engine::Rect r = WorldRect();
    Vector2 pivotPos{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
    // Turns the point back by the element's rotation instead of turning the rectangle. At 90
    // degrees, a point 10 right of the pivot is tested as 10 below it.
    float z = -RotationZ() * engine::Mathf::Deg2Rad;
    float dx = p.x - pivotPos.x, dy = p.y - pivotPos.y;
    float lx = dx * std::cos(z) - dy * std::sin(z), ly = dx * std::sin(z) + dy * std::cos(z);
    engine::Rect local = LocalRect();
    return lx >= local.XMin() && lx <= local.XMax() && ly >= local.YMin() && ly <= local.YMax();
}

// ---------------------------------------------------------------- canvas group

float CanvasGroup::AlphaAt(const engine::Transform* t) {
    float a = 1;
    for (; t; t = t->Parent()) {
        for (CanvasGroup* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            a *= g->alpha;
            // A group that ignores its parents still applies its own alpha: 0.5 inside 0.5 gives
            // 0.25, or 0.5 if the inner one ignores the outer.
            if (g->ignoreParentGroups) return a;
        }
    }
    return a;
}

bool CanvasGroup::RaycastsReach(const engine::Transform* t) {
    for (; t; t = t->Parent()) {
        for (CanvasGroup* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            // Tested before ignoreParentGroups, so a group that blocks raycasts does so even when
            // it ignores its parents.
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

bool CanvasGroup::InteractableAt(const engine::Transform* t) {
    for (; t; t = t->Parent()) {
        for (CanvasGroup* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------- text and layout

float Text::PreferredWidth() const {
    // Tags are removed from a copy, so they take no width and the stored text keeps them.
    std::string shown = richText ? StripRichText(text) : text;
    return TextWidth(shown, static_cast<float>(fontSize));
}

float Text::PreferredHeight() const {
    return LineHeight(static_cast<float>(fontSize)) * static_cast<float>(LineCount(text));
}

void ContentSizeFitter::SetLayout() {
    auto* text = GetComponent<Text>();
    auto* rt = GetComponent<RectTransform>();
    if (!text || !rt) return;
    engine::Vector2 s = rt->sizeDelta;
    // An axis that isn't fitted keeps its current sizeDelta.
    if (horizontalFit) s.x = text->PreferredWidth();
    if (verticalFit) s.y = text->PreferredHeight();
    rt->sizeDelta = s;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    auto fitters = root->GetGameObject()->GetComponentsInChildren<ContentSizeFitter>(true);
    // Reversal puts children before their parents, provided the search lists parents first.
    std::reverse(fitters.begin(), fitters.end());
    for (ContentSizeFitter* f : fitters)
        if (f->Enabled()) f->SetLayout();
}

// ---------------------------------------------------------------- button

int ClickEvent::AddListener(std::function<void()> fn) {
    // Ids are not reused, even after RemoveAllListeners, so removing with an old id can't hit a
    // newer listener.
    int id = next_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void ClickEvent::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void ClickEvent::RemoveAllListeners() {
    listeners_.clear();
}

void ClickEvent::Invoke() const {
    // Iterating listeners_ directly would break when a listener adds or removes one, since the
    // vector may reallocate or shift.
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
        if (fn) fn();
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(GetTransform());
}

Button* Button::Current() {
    return gCurrentButton.get();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    engine::Ref<Button> self(this);
    // A handler may press another button; restoring the previous value makes Current name the
    // outer button again afterwards.
    engine::Ref<Button> saved = gCurrentButton;
    gCurrentButton = this;
    // The handlers may destroy the button: copy what is called.
    auto handlers = onClickHandlers;
    // Listeners added in code run before the handlers set in content.
    onClick.Invoke();
    ExecuteAll(handlers);
    gCurrentButton = saved;
}

// ---------------------------------------------------------------- raycast

Graphic* RaycastTop(Vector2 screen) {
    Graphic* best = nullptr;
    int bestOrder = 0;
    for (Canvas* c : engine::FindObjectsOfType<Canvas>()) {
        // A nested canvas's graphics are collected through its root, so they compete with the
        // root's sortingOrder, not their own canvas's.
        if (!c->IsActiveAndEnabled() || Canvas::Of(c->GetTransform()->Parent()))
            continue;  // nested canvases draw with their root
        std::vector<Graphic*> drawn;
        Collect(c->GetTransform(), drawn);
        for (Graphic* g : drawn) {
            if (!g->raycastTarget || !CanvasGroup::RaycastsReach(g->GetTransform())) continue;
            RectTransform* rt = g->Rect();
            if (!rt || !rt->ContainsScreenPoint(screen)) continue;
            // On equal order the later graphic wins, which within one canvas is the one drawn on
            // top. Between canvases the higher order wins: after a hit at 5, one at 3 is passed
            // over.
            if (!best || c->sortingOrder >= bestOrder) {
                best = g;
                bestOrder = c->sortingOrder;
            }
        }
    }
    return best;
}

}  // namespace ui::canvas

namespace ui::canvas {

engine::Vector3 RectTransform::AnchoredPosition3D() const {
    return {anchoredPosition.x, anchoredPosition.y, GetTransform()->LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(engine::Vector3 p) {
    anchoredPosition = {p.x, p.y};
    // Only the depth goes into the transform; its local x and y are read first and written back
    // unchanged.
    engine::Vector3 local = GetTransform()->LocalPosition();
    local.z = p.z;
    GetTransform()->SetLocalPosition(local);
}

}  // namespace ui::canvas
