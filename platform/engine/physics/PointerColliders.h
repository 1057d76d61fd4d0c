// Touches and clicks on the 3D scene: a press over a collider, seen through the cameras (the highest depth
// first, each camera's ray against the physics world), goes to the components of the collider's object that
// take collider pointer events. The drags and the release of that pointer go to the same components wherever
// the pointer is by then. One pointer at a time: the first finger down, or the left mouse button when no
// finger touches.
#pragma once

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Runtime.h"

namespace engine {

class ColliderPointerHandler {
  public:
    virtual ~ColliderPointerHandler() = default;
    // The pointer went down over this object's collider.
    virtual void OnColliderPress() {}
    // The pointer that pressed this object moved.
    virtual void OnColliderDrag() {}
    // The pointer that pressed this object came up, was cancelled or was lost.
    virtual void OnColliderRelease() {}
};

class PointerColliders : public EngineSystem {
  public:
    // Adds the system to the runtime once (later calls return the same one).
    static PointerColliders* Install(Runtime& rt);
    static PointerColliders* Of(const Runtime* rt);

    // A test saying another layer takes presses at a screen point (the UI drawn over the scene); such
    // presses reach no collider.
    void SetBlocker(std::function<bool(Vector2)> blocker) { blocker_ = std::move(blocker); }
    // The object of the nearest collider under a screen point through the cameras; null when none.
    static GameObject* HitTest(Vector2 screen);
    // The object pressed and still held; null when none.
    GameObject* Pressed() const { return pressed_.get(); }
    // The pointer's screen position at its last event (pixels, origin lower left).
    static Vector2 Position();

    // Before the UI system, so a component pressed here sees the UI's state of the frame before.
    int Priority() const override { return 90; }
    void OnAfterUpdate(Runtime& rt) override;
    void OnShutdown(Runtime& rt) override;

  private:
    enum class Event { Press, Drag, Release };
    void Press(int id, Vector2 pos);
    void Drag(Vector2 pos);
    void Release();
    void Deliver(Event e);

    std::function<bool(Vector2)> blocker_;
    Ref<GameObject> pressed_;
    int pointer_ = 0;  // the finger id, -1 for the mouse
    bool holding_ = false;
    Vector2 last_;
};

}  // namespace engine
