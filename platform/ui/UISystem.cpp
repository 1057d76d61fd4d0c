/*
 * Turns each frame's touches or mouse state into presses, drags, releases and clicks, and
 * separately lists what the UI would draw. A press picks its target, canvas first and toolkit
 * colliders second, and stores it under the pointer's id; later moves and the release go to that
 * stored target, not to whatever lies beneath. The mouse uses id -1. One system exists per
 * runtime, held in a map from Install until shutdown. CollectDrawList reads live widgets and
 * canvases and uses no pointer state.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/PointerColliders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGui.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Tween.h"

namespace ui {
namespace {

using engine::Vector2;

// A function-local static is built on first use, so the map is ready even for callers that run
// during static initialisation.
std::map<const engine::Runtime*, std::unique_ptr<UISystem>>& Systems() {
    static std::map<const engine::Runtime*, std::unique_ptr<UISystem>> systems;
    return systems;
}

// Sends one pointer event to the toolkit components of an object, and by name to the game's components.
template <class F>
void Deliver(engine::GameObject* go, int id, Vector2 pos, const char* message, std::any arg, F call) {
    if (!go) return;
    UIEvents::Scope scope(go, id, pos);
    // Handlers may add or destroy components, so the loop walks a snapshot of handles. A destroyed
    // component yields null, the cast then fails, and it is skipped.
    std::vector<engine::Ref<engine::Component>> targets;
    for (auto& c : go->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (auto* h = dynamic_cast<PointerHandler*>(ref.get())) call(*h);
    engine::Ref<engine::GameObject> alive(go);
    if (alive) go->SendMessage(message, std::move(arg), engine::SendMessageOptions::DontRequireReceiver);
}

canvas::Button* ButtonAbove(canvas::Graphic* g) {
    if (!g) return nullptr;
    // Finds the nearest button on the graphic or above it. The canvas object itself is still
    // checked for a button before the walk stops there.
    for (engine::Transform* t = g->GetTransform(); t; t = t->Parent()) {
        if (auto* b = t->GetGameObject()->GetComponent<canvas::Button>()) return b;
        if (t->GetGameObject()->GetComponent<canvas::Canvas>()) break;
    }
    return nullptr;
}

Vector2 LayoutOf(engine::GameObject* go, Vector2 screen) {
    UIRoot* root = go ? UIRoot::Of(go->GetTransform()) : nullptr;
    // Without a root, layout units and screen pixels are the same.
    return root ? root->ScreenToLayout(screen) : screen;
}

// Whether corners (lower left, upper left, upper right, lower right) leave the axis-aligned upright shape.
bool Turned(const std::array<Vector2, 4>& c) {
    constexpr float kEps = 0.01f;
    // The first two tests catch rotation, when the left edge is not vertical or the bottom edge
    // not horizontal. The last two catch mirroring, when the right side lies left of the left side
    // or the top below the bottom.
    return std::fabs(c[0].x - c[1].x) > kEps || std::fabs(c[0].y - c[3].y) > kEps || c[3].x < c[0].x - kEps ||
           c[1].y < c[0].y - kEps;
}

// A canvas element's rectangle turned and scaled about its pivot by the z rotations and scales of its
// transform and the canvas elements above it (layout itself ignores them); `size` stays the unscaled one.
void TurnCanvasRect(const canvas::RectTransform& rt, const engine::Transform* canvas, DrawItem& d) {
    float degrees = 0, sx = 1, sy = 1;
    // Stops below the canvas, so the canvas's own rotation and scale are not counted.
    for (const engine::Transform* t = rt.GetTransform(); t && t != canvas; t = t->Parent()) {
        degrees += t->LocalEulerAngles().z;
        sx *= t->LocalScale().x;
        sy *= t->LocalScale().y;
    }
    const engine::Rect r = d.screenRect;
    d.size = {r.width, r.height};
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    // An untransformed element keeps its exact rectangle, and turned stays false.
    if (degrees == 0 && sx == 1 && sy == 1) {
        for (int i = 0; i < 4; ++i) d.corners[i] = local[i];
        return;
    }
    // Each corner is scaled, then rotated, relative to the pivot. With pivot (100, 50) and a turn
    // of 90 degrees, the corner (120, 50) lies 20 to the right and ends up at (100, 70).
    const Vector2 pivot = rt.PixelPosition();
    const float a = degrees * 3.14159265f / 180.0f, cs = std::cos(a), sn = std::sin(a);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = (local[i].x - pivot.x) * sx, y = (local[i].y - pivot.y) * sy;
        d.corners[i] = {pivot.x + x * cs - y * sn, pivot.y + x * sn + y * cs};
        // The bounds start at the first corner; starting from zero would stretch them to the
        // screen origin.
        if (i == 0) x0 = x1 = d.corners[i].x, y0 = y1 = d.corners[i].y;
        x0 = std::min(x0, d.corners[i].x), x1 = std::max(x1, d.corners[i].x);
        y0 = std::min(y0, d.corners[i].y), y1 = std::max(y1, d.corners[i].y);
    }
    d.screenRect = engine::Rect::MinMaxRect(x0, y0, x1, y1);
    d.turned = true;
}

engine::Rect Bounds(const std::vector<engine::Vector3>& worldCorners, const UIRoot* root) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const engine::Vector3& c : worldCorners) {
        // Without a root, world x and y are taken directly as pixels.
        Vector2 s = root ? root->WorldToScreen(c) : Vector2{c.x, c.y};
        if (first) {
            x0 = x1 = s.x;
            y0 = y1 = s.y;
            first = false;
        }
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

// What one pointer holds from press to release. The objects are kept as handles because they may
// be destroyed in between. With onCanvas set and no button, the press hit a plain canvas graphic,
// and the toolkit gets nothing from it.
struct UISystem::PointerState {
    Vector2 last;
    engine::Ref<engine::GameObject> pressed;
    engine::Ref<canvas::Button> canvasButton;
    bool onCanvas = false;
};

UISystem* UISystem::Install(engine::Runtime& rt) {
    auto& systems = Systems();
    auto it = systems.find(&rt);
    // A runtime that already has a system gets the same one back, without registering it or the
    // blocker again.
    if (it != systems.end()) return it->second.get();
    auto sys = std::make_unique<UISystem>();
    sys->runtime_ = &rt;
    UISystem* raw = sys.get();
    // The map takes ownership; the raw pointer stays valid because moving the unique_ptr does not
    // move the object.
    systems[&rt] = std::move(sys);
    rt.AddSystem(raw);
    // Presses on the 3D scene, except where the UI takes them.
    engine::PointerColliders::Install(rt)->SetBlocker(
        [](Vector2 screen) { return canvas::RaycastTop(screen) != nullptr || HitTest(screen) != nullptr; });
    tween::TweenManager::Default().SetClock([] {
        return tween::TweenManager::Now{engine::Time::ElapsedAsDouble(),
                                        static_cast<double>(engine::Time::UnscaledElapsed())};
    });
    return raw;
}

UISystem* UISystem::Of(const engine::Runtime* rt) {
    auto it = Systems().find(rt);
    return it == Systems().end() ? nullptr : it->second.get();
}

void EnsureInstalled() {
    if (engine::Runtime* rt = engine::Runtime::Current()) UISystem::Install(*rt);
}

void UISystem::OnShutdown(engine::Runtime& rt) {
    // The tween manager and the immediate-mode context are reached through Default() and not owned
    // by this system, so their state has to be emptied here.
    tween::TweenManager::Default().KillAll();
    tween::TweenManager::Default().SetClock(nullptr);
    imgui::Context::Default().Reset();
    // The runtime is going away: forget it, but keep this object alive until the process ends, since the
    // runtime may still be walking its systems.
    static std::vector<std::unique_ptr<UISystem>> retired;
    // Extracting the node removes the entry without destroying the system. Of then returns null
    // for this runtime, and a later runtime at the same address gets a fresh system.
    auto node = Systems().extract(&rt);
    if (!node.empty()) retired.push_back(std::move(node.mapped()));
}

engine::GameObject* UISystem::HitTest(Vector2 screen) {
    UICollider* best = nullptr;
    int bestDepth = 0;
    for (UICollider* c : engine::FindObjectsOfType<UICollider>()) {
        if (!c->IsActiveAndEnabled() || !c->ContainsScreenPoint(screen)) continue;
        // Only a collider with a widget on its own object is tested for clipping by a scroll view.
        if (const UIWidget* w = c->GetComponent<UIWidget>(); w && UIScrollView::ClippedOut(*w)) continue;
        int d = c->Depth();
        // On equal depth the collider found later wins. Testing for no best yet lets negative
        // depths win too, since bestDepth starts at 0.
        if (!best || d >= bestDepth) {
            best = c;
            bestDepth = d;
        }
    }
    return best ? best->GetGameObject() : nullptr;
}

void UISystem::PointerDown(int id, Vector2 pos) {
    // A new press of a pointer that never came up ends the old one first.
    if (auto old = pointers_.find(id); old != pointers_.end()) PointerUp(id, old->second->last, false);
    auto p = std::make_shared<PointerState>();
    p->last = pos;
    pointers_[id] = p;
    // The canvas lies above the toolkit.
    if (canvas::Graphic* g = canvas::RaycastTop(pos)) {
        p->onCanvas = true;
        // Nothing is sent at press time; a canvas button acts only on release. The result may be
        // null, and the press still counts as taken by the canvas.
        p->canvasButton = ButtonAbove(g);
        return;
    }
    engine::GameObject* go = HitTest(pos);
    // Stored before delivery, so the state is complete while handlers run. If nothing was hit, it
    // stays null and this pointer's later moves and release reach no object.
    p->pressed = go;
    Deliver(go, id, pos, "OnPress", true, [](PointerHandler& h) { h.OnPointerPress(true); });
}

void UISystem::PointerMove(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // The shared pointer keeps the state alive even if a handler causes the map entry to be
    // erased.
    auto p = it->second;
    if (pos == p->last) return;
    engine::GameObject* go = p->pressed.get();
    // Both ends are converted with the root of the pressed object, so the drag is in its layout
    // units: at 2 pixels per unit, a move of 10 pixels gives 5. The drag stays with that object
    // after the pointer leaves it.
    Vector2 delta = LayoutOf(go, pos) - LayoutOf(go, p->last);
    p->last = pos;
    if (go) Deliver(go, id, pos, "OnDrag", delta, [delta](PointerHandler& h) { h.OnPointerDrag(delta); });
}

void UISystem::PointerUp(int id, Vector2 pos, bool click) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    auto p = it->second;
    // Erased before any handler runs, so a nested release of the same id finds nothing and the
    // press cannot end twice.
    pointers_.erase(it);
    if (p->onCanvas) {
        canvas::Button* b = p->canvasButton.get();
        // The button under the release must be the one under the press. Testing b first keeps two
        // missing buttons from counting as a match.
        if (click && b && ButtonAbove(canvas::RaycastTop(pos)) == b) b->Press();
        return;
    }
    engine::GameObject* go = p->pressed.get();
    if (!go) return;
    Deliver(go, id, pos, "OnPress", false, [](PointerHandler& h) { h.OnPointerPress(false); });
    // The release handler may have destroyed the object, so the handle is tested again. A click
    // also needs the same object to be the top hit now, and it always follows the release message.
    if (click && p->pressed && HitTest(pos) == p->pressed.get())
        Deliver(go, id, pos, "OnClick", {}, [](PointerHandler& h) { h.OnPointerClick(); });
}

void UISystem::ReleaseLostPointers() {
    // Fingers that left the touch list without an end, and a mouse button that is no longer held.
    const auto& touches = engine::Input::Touches();
    // Ids are gathered first because PointerUp erases from the map, which would break the
    // iteration.
    std::vector<int> lost;
    for (const auto& [id, p] : pointers_) {
        // Negative ids mean the mouse. The frame in which the button goes up still counts as
        // present; otherwise the release would be handled here as lost and never click.
        bool present = id < 0 ? engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonUp(0)
                              : std::any_of(touches.begin(), touches.end(),
                                            [id](const engine::Touch& t) { return t.fingerId == id; });
        if (!present) lost.push_back(id);
    }
    for (int id : lost) PointerUp(id, pointers_[id]->last, false);
}

void UISystem::OnAfterUpdate(engine::Runtime&) {
    ReleaseLostPointers();
    const auto& touches = engine::Input::Touches();
    // While there are touches, the mouse is not read at all.
    if (!touches.empty()) {
        for (const engine::Touch& t : touches) {
            switch (t.phase) {
                case engine::TouchPhase::Began:
                    PointerDown(t.fingerId, t.position);
                    break;
                case engine::TouchPhase::Moved:
                case engine::TouchPhase::Stationary:
                    PointerMove(t.fingerId, t.position);
                    break;
                case engine::TouchPhase::Ended:
                    // The last stretch of movement is delivered as a drag before the release, so
                    // handlers see the final position.
                    PointerMove(t.fingerId, t.position);
                    PointerUp(t.fingerId, t.position);
                    break;
                case engine::TouchPhase::Canceled:
                    PointerUp(t.fingerId, t.position, false);
                    break;
            }
        }
    } else {
        engine::Vector3 m = engine::Input::MousePosition();
        Vector2 pos{m.x, m.y};
        // Down, held and up are checked in this order, so a press and release within one frame
        // still make a full click.
        if (engine::Input::GetMouseButtonDown(0)) PointerDown(-1, pos);
        if (engine::Input::GetMouseButton(0)) PointerMove(-1, pos);
        if (engine::Input::GetMouseButtonUp(0)) {
            PointerMove(-1, pos);
            PointerUp(-1, pos);
        }
    }
    // Runs after the input, so the changes made by handlers come before this frame's tween step.
    tween::TweenManager::Default().Update();
}

void UISystem::OnGUIPass(engine::Runtime& rt) {
    imgui::Context& ctx = imgui::Context::Default();
    float h = static_cast<float>(engine::Screen::Height());
    imgui::PointerState pointer;
    const auto& touches = engine::Input::Touches();
    if (!touches.empty()) {
        // Only the first touch drives the immediate-mode pass; further fingers are ignored there.
        const engine::Touch& t = touches.front();
        // The immediate-mode frame measures y downwards from the top: at height 720, an input y of
        // 700 becomes 20.
        pointer.position = {t.position.x, h - t.position.y};
        pointer.pressed = t.phase == engine::TouchPhase::Began;
        pointer.released = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        pointer.down = !pointer.released;
    } else {
        engine::Vector3 m = engine::Input::MousePosition();
        pointer.position = {m.x, h - m.y};
        pointer.pressed = engine::Input::GetMouseButtonDown(0);
        pointer.released = engine::Input::GetMouseButtonUp(0);
        pointer.down = engine::Input::GetMouseButton(0);
    }
    ctx.BeginFrame({static_cast<float>(engine::Screen::Width()), h}, pointer);
    rt.CallOnGUI();
    ctx.EndFrame();
}

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> items;
    for (UIWidget* w : engine::FindObjectsOfType<UIWidget>()) {
        if (!w->IsVisible() || UIScrollView::ClippedOut(*w)) continue;
        DrawItem d;
        d.object = w->GetGameObject();
        d.depth = w->depth;
        d.color = w->FinalColor();
        const UIRoot* root = UIRoot::Of(w->GetTransform());
        // Only a world label without a root takes this path; one under a root is placed like other
        // widgets.
        if (auto* tag = dynamic_cast<UIWorldLabel*>(w); tag && !root) {
            // Upright at its own size in pixels, its pivot where the camera sees its place; not drawn behind it.
            engine::Transform* cam = tag->worldCamera.get() ? tag->worldCamera.get() : MainCameraTransform();
            // With no camera at all, the label is left out, just as when its place cannot be
            // projected.
            const auto at = cam ? WorldToScreenPoint(*cam, tag->GetTransform()->Position()) : std::nullopt;
            if (!at) continue;
            const engine::Rect own = w->LocalRect();
            d.screenRect = engine::Rect(at->x + own.x, at->y + own.y, own.width, own.height);
            d.corners[0] = {d.screenRect.x, d.screenRect.y};
            d.corners[1] = {d.screenRect.x, d.screenRect.YMax()};
            d.corners[2] = {d.screenRect.XMax(), d.screenRect.YMax()};
            d.corners[3] = {d.screenRect.XMax(), d.screenRect.y};
            d.size = {own.width, own.height};
            d.kind = DrawItem::Kind::Label;
            d.text = tag->text;
            items.push_back(std::move(d));
            continue;
        }
        const std::vector<engine::Vector3> world = w->WorldCorners();
        d.screenRect = Bounds(world, root);
        for (int i = 0; i < 4; ++i) d.corners[i] = root ? root->WorldToScreen(world[i]) : Vector2{world[i].x, world[i].y};
        // Its own size in pixels, before the transforms below the root scale it.
        const float k = root && root->ActiveHeight() > 0
                            ? static_cast<float>(engine::Screen::Height()) / static_cast<float>(root->ActiveHeight())
                            : 1.0f;
        const engine::Rect own = w->LocalRect();
        // On a screen 1080 high with an active height of 720, k is 1.5 and a widget 100 units wide
        // counts as 150 pixels.
        d.size = {own.width * k, own.height * k};
        const float across = (d.corners[3] - d.corners[0]).Magnitude(), up = (d.corners[1] - d.corners[0]).Magnitude();
        // Corner positions reveal rotation and mirroring but not plain scaling, so the edge
        // lengths are compared with the unscaled size too. Half a pixel of difference is
        // tolerated.
        d.turned = Turned(d.corners) || std::fabs(across - d.size.x) > 0.5f || std::fabs(up - d.size.y) > 0.5f;
        if (auto* l = dynamic_cast<UILabel*>(w)) {
            d.kind = DrawItem::Kind::Label;
            d.text = l->text;
        } else if (auto* s = dynamic_cast<UISprite*>(w)) {
            d.kind = DrawItem::Kind::Sprite;
            d.sprite = s->spriteName;
        } else if (auto* t = dynamic_cast<UITexture*>(w)) {
            d.kind = DrawItem::Kind::Texture;
            d.sprite = t->texture;
        } else {
            d.kind = DrawItem::Kind::Widget;
        }
        items.push_back(std::move(d));
    }
    // A stable sort keeps widgets of equal depth in the order they were found.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::vector<canvas::Canvas*> canvases = engine::FindObjectsOfType<canvas::Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(), [](const canvas::Canvas* a, const canvas::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    // Canvas items are appended after every toolkit item, whatever their depth numbers. Sorting
    // the whole list by depth again would lose that layering.
    for (canvas::Canvas* c : canvases) {
        if (!c->IsActiveAndEnabled()) continue;
        std::vector<canvas::Graphic*> drawn;
        auto collect = [&](auto&& self, engine::Transform* t) -> void {
            // An inactive object cuts off its whole branch. Otherwise an object's graphics come
            // before those of its children, and siblings follow in child order, so children are
            // drawn over their parents.
            if (!t->GetGameObject()->ActiveInHierarchy()) return;
            for (canvas::Graphic* g : t->GetGameObject()->GetComponents<canvas::Graphic>())
                if (g->IsActiveAndEnabled()) drawn.push_back(g);
            for (int i = 0; i < t->ChildCount(); ++i) self(self, t->GetChild(i));
        };
        collect(collect, c->GetTransform());
        for (canvas::Graphic* g : drawn) {
            canvas::RectTransform* rt = g->Rect();
            float alpha = g->EffectiveAlpha();
            if (!rt || alpha <= 0.001f) continue;
            DrawItem d;
            d.object = g->GetGameObject();
            d.depth = c->sortingOrder;
            d.screenRect = rt->PixelRect();
            // Needs screenRect to be set already: it reads the plain rectangle and may replace it
            // with the bounds of the turned one.
            TurnCanvasRect(*rt, c->GetTransform(), d);
            d.color = g->color;
            // The graphic's own alpha is replaced by the effective one.
            d.color.a = alpha;
            if (auto* t = dynamic_cast<canvas::Text*>(g)) {
                d.kind = DrawItem::Kind::CanvasText;
                d.text = t->text;
            } else {
                d.kind = DrawItem::Kind::CanvasImage;
                // A graphic that is neither text nor image is still listed, with an empty sprite
                // name.
                if (auto* img = dynamic_cast<canvas::Image*>(g)) d.sprite = img->sprite;
            }
            items.push_back(std::move(d));
        }
    }
    return items;
}

}  // namespace ui
