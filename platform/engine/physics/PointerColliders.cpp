/*
 * Turns touches or the left mouse button into press, drag and release calls on the components of
 * the 3D object under the pointer. OnAfterUpdate follows one pointer from frame to frame; a press
 * picks its object by ray, and later events go to that object without another hit test. A blocked
 * or missed press still holds the pointer, with no object to notify.
 */
#include "platform/engine/physics/PointerColliders.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"

namespace engine {
namespace {

// Holds the systems without owning them: AdoptSystem takes the unique_ptr, so OnShutdown has to
// erase the entry or Of would return a stale pointer.
std::map<const Runtime*, PointerColliders*>& Systems() {
    static std::map<const Runtime*, PointerColliders*> systems;
    return systems;
}

Vector2 gPosition;

}  // namespace

PointerColliders* PointerColliders::Install(Runtime& rt) {
    auto& systems = Systems();
    if (auto it = systems.find(&rt); it != systems.end()) return it->second;
    auto* sys = static_cast<PointerColliders*>(rt.AdoptSystem(std::make_unique<PointerColliders>()));
    systems[&rt] = sys;
    return sys;
}

PointerColliders* PointerColliders::Of(const Runtime* rt) {
    auto it = Systems().find(rt);
    return it == Systems().end() ? nullptr : it->second;
}

void PointerColliders::OnShutdown(Runtime& rt) {
    pressed_ = nullptr;
    holding_ = false;
    Systems().erase(&rt);
}

Vector2 PointerColliders::Position() {
    return gPosition;
}

// Cameras of equal depth keep the order AllCameras gave. A camera whose ray hits nothing, or hits
// something without a collider component, passes the point on to the next one.
GameObject* PointerColliders::HitTest(Vector2 screen) {
    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth > b->depth; });
    for (Camera* cam : cameras) {
        if (!cam->IsActiveAndEnabled()) continue;
        const Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
        RaycastHit hit;
        const uint32_t mask = Physics::DefaultRaycastLayers() & static_cast<uint32_t>(cam->cullingMask);
        if (Physics::Raycast(ray, &hit, cam->farClipPlane, mask) && hit.collider) return hit.GetGameObject();
    }
    return nullptr;
}

void PointerColliders::Deliver(Event e) {
    GameObject* go = pressed_.get();
    if (!go) return;
    // A handler may add or remove components while it runs, so the loop walks a copy of the list.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        auto* h = dynamic_cast<ColliderPointerHandler*>(ref.get());
        if (!h) continue;
        switch (e) {
            case Event::Press:
                h->OnColliderPress();
                break;
            case Event::Drag:
                h->OnColliderDrag();
                break;
            case Event::Release:
                h->OnColliderRelease();
                break;
        }
    }
}

void PointerColliders::Press(int id, Vector2 pos) {
    holding_ = true;
    pointer_ = id;
    last_ = gPosition = pos;
    pressed_ = nullptr;
    if (blocker_ && blocker_(pos)) return;
    pressed_ = HitTest(pos);
    Deliver(Event::Press);
}

void PointerColliders::Drag(Vector2 pos) {
    if (pos == last_) return;
    last_ = gPosition = pos;
    Deliver(Event::Drag);
}

void PointerColliders::Release() {
    // Deliver still needs pressed_, so it is cleared only afterwards; Pressed() still returns the
    // object inside OnColliderRelease.
    holding_ = false;
    Deliver(Event::Release);
    pressed_ = nullptr;
}

void PointerColliders::OnAfterUpdate(Runtime&) {
    const auto& touches = Input::Touches();
    if (holding_ && pointer_ >= 0) {
        auto it = std::find_if(touches.begin(), touches.end(), [this](const Touch& t) { return t.fingerId == pointer_; });
        if (it == touches.end()) {
            Release();  // the finger left the list without an end
        } else {
            Drag(it->position);
            if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) Release();
            return;
        }
    }
    if (holding_ && pointer_ < 0) {
        // A finger takes over from the mouse: the mouse press ends without a drag, and control
        // falls through so that a finger that began in this frame can press at once.
        if (!touches.empty() || !Input::GetMouseButton(0)) {
            const Vector3 m = Input::MousePosition();
            if (touches.empty()) Drag({m.x, m.y});
            Release();
        } else {
            const Vector3 m = Input::MousePosition();
            Drag({m.x, m.y});
            return;
        }
    }
    if (holding_) return;
    if (!touches.empty()) {
        for (const Touch& t : touches)
            if (t.phase == TouchPhase::Began) {
                Press(t.fingerId, t.position);
                return;
            }
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        const Vector3 m = Input::MousePosition();
        Press(-1, {m.x, m.y});
        // A click that went down and up within one frame gets its release here instead of staying
        // held until the next.
        if (!Input::GetMouseButton(0)) Release();
    }
}

}  // namespace engine
