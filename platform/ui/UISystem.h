#pragma once
// The UI layer's place in the engine's frame: after Update it turns touches and the mouse into canvas
// clicks and toolkit events and advances the tweening library; in the immediate-mode pass it runs the
// components' OnGUI inside one recorded frame.
#include <map>
#include <memory>
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/ui/Controls.h"

namespace ui {

class UISystem : public engine::EngineSystem {
  public:
    // Adds the UI system to the runtime once (later calls return the same one).
    static UISystem* Install(engine::Runtime& rt);
    static UISystem* Of(const engine::Runtime* rt);

    int Priority() const override { return 100; }
    void OnAfterUpdate(engine::Runtime& rt) override;
    void OnGUIPass(engine::Runtime& rt) override;
    void OnShutdown(engine::Runtime& rt) override;

    // The toolkit widget that takes touches at a screen point (top-most collider), null when none.
    static engine::GameObject* HitTest(engine::Vector2 screen);

  private:
    void PointerDown(int id, engine::Vector2 pos);
    void PointerMove(int id, engine::Vector2 pos);
    // A release; `click` false for a cancelled or lost pointer (its press still ends).
    void PointerUp(int id, engine::Vector2 pos, bool click = true);
    void ReleaseLostPointers();

    struct PointerState;
    std::map<int, std::shared_ptr<PointerState>> pointers_;
    bool mouseWasDown_ = false;
    engine::Runtime* runtime_ = nullptr;
};

// Installs the UI system on the current runtime if there is one and it has none yet.
void EnsureInstalled();

// What the UI would draw this frame, bottom first: visible toolkit widgets by depth, then canvas graphics.
struct DrawItem {
    enum class Kind { Label, Sprite, Texture, Widget, CanvasImage, CanvasText };
    Kind kind;
    engine::Ref<engine::GameObject> object;
    int depth = 0;
    engine::Rect screenRect;  // axis-aligned bounds in pixels, origin lower left
    // The drawn rectangle's corners on screen, from its own lower left, upper left, upper right, lower right,
    // and its own width and height in pixels before its transforms turn or scale it; `turned` when they do
    // (rotated, mirrored or scaled): such an item is drawn in its own rectangle mapped onto the corners.
    bool turned = false;
    std::array<engine::Vector2, 4> corners{};
    engine::Vector2 size;
    engine::Color color;      // alpha with parents and groups applied
    std::string text;         // label and text contents (verbatim)
    std::string sprite;
};
std::vector<DrawItem> CollectDrawList();

}  // namespace ui
