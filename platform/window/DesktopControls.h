#pragma once
// Keys and mouse on a desktop standing in for the player's fingers. The game is played with touches: W/A/S/D
// hold a finger on the move pad, mouse motion with the pointer locked drags a finger across the look area,
// the left button holds the fire button and other keys press the HUD's buttons, each where the game shows it
// (a target it publishes, else the toolkit button of that name). A click that no widget takes while the look
// area shows locks the pointer; Escape, or the look area going away, frees it. Clicks on widgets stay
// touches. The window feeds its events in and hands the fingers on with its own.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace window {

// One row of the table: the key or mouse input, what it does in the game, and the target (a published target
// or a HUD button's name) its finger goes to.
struct DesktopBinding {
    std::string input;   // "W A S D", "Mouse (pointer locked)", "Left button", "R", ...
    std::string action;  // "Move", "Look", "Fire", "Reload", ...
    std::string target;  // "movePad", "lookArea", "fire", "reloadButton", ...
};

// The whole table, in the order the options screen lists it.
const std::vector<DesktopBinding>& DesktopBindings();

class DesktopControls {
  public:
    // What a finger is laid on: the window's touch list.
    struct Fingers {
        std::function<int(engine::Vector2)> down;  // a new finger there; its id
        std::function<void(int, engine::Vector2)> move;
        std::function<void(int, engine::Vector2)> up;
    };
    explicit DesktopControls(Fingers fingers) : fingers_(std::move(fingers)) {}

    // A key went down or up; true when the controls took it.
    bool Key(engine::KeyCode key, bool down);
    // A mouse button (0 left, 1 right) at a screen point; true when the controls took it (the pointer is
    // locked, or the click locked it), false when it is a touch.
    bool Button(int button, bool down, engine::Vector2 at);
    // Relative mouse motion in window pixels (y down); true when taken (the pointer is locked).
    bool Motion(float dx, float dy);
    // After the frame's events: places, moves and lifts the fingers for what is held.
    void Update();
    bool Locked() const { return locked_; }
    // Lifts every finger and frees the pointer.
    void Release();

  private:
    void Lock(bool on);
    void Hold(const std::string& target, bool down);
    void PlacePad();

    Fingers fingers_;
    bool locked_ = false;
    std::set<engine::KeyCode> moveKeys_;
    std::optional<int> padFinger_;
    engine::Vector2 padAt_;
    std::optional<int> lookFinger_;
    engine::Vector2 lookAt_, lookOrigin_;
    engine::Vector2 pendingLook_;
    std::map<std::string, int> held_;  // target -> finger
};

// Where a finger for `target` goes: the published target's point, else the centre of the active toolkit
// button or canvas element of that name; nullopt when it is not shown.
std::optional<engine::Vector2> TargetPoint(const std::string& target);

}  // namespace window
