#pragma once
// The pointer cursor's visibility and lock, as the game asks for them. Headless the state is only kept;
// a window layer applies it (hides the cursor, holds it in the window or at its centre).
namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
  public:
    static bool Visible();
    static void SetVisible(bool visible);
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    // Visible and unlocked (a new runtime starts so).
    static void Reset();
};

}  // namespace engine
