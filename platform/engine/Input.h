#pragma once
// Touches, mouse, keys and the axes "Horizontal" and "Vertical". Devices (or tests) feed the state;
// changes of held keys and buttons become down/up events at the start of the next frame.
// Screen positions have their origin at the lower left.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
};

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse0,
    Mouse1,
    Mouse2,
    Count,
};

class Input {
  public:
    static int TouchCount();
    static Touch GetTouch(int index);  // a default touch when out of range
    static const std::vector<Touch>& Touches();
    static bool TouchSupported();
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);

    static Vector3 MousePosition();
    static bool GetMouseButton(int button);      // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);  // pressed in this frame
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();

    // "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows) in [-1, 1];
    // an injected value overrides the keys. Unknown axes read 0 (error logged once).
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    // ---- feeding the state (devices, the client program, tests) ----
    // The touches of the current frame, replacing the earlier list.
    static void SetTouches(std::vector<Touch> touches);
    static void SetMousePosition(Vector3 position);
    static void SetMouseButton(int button, bool held);
    static void SetKey(KeyCode key, bool held);
    static void SetAxis(std::string_view name, float value);
    static void ClearAxis(std::string_view name);
    // Forgets all state (a new runtime starts clean).
    static void Reset();
    // Turns pending changes into this frame's down/up events (the frame loop calls it).
    static void BeginFrame();
};

}  // namespace engine
