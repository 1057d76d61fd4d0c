#pragma once
// Immediate-mode windows: controls are laid out and recorded while they are called, every frame anew.
// Nothing is drawn to a screen here; each frame's record is kept, so a test or the client program can read it
// and press a button by its text or drag a slider for the next frame.
//
// GUI coordinates have their origin at the top left of the screen, y growing downwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"

namespace ui::imgui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    RectOffset() = default;
    RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// Look of one style state: background texture name and text colour.
struct GUIStyleState {
    std::string background;
    engine::Color textColor{0, 0, 0, 1};
};

class GUIStyle {
  public:
    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}

    std::string name;
    std::string font;
    int fontSize = 0;  // 0: the default size
    TextAnchor alignment = TextAnchor::UpperLeft;
    GUIStyleState normal, hover, active;
    RectOffset padding, margin;
    float fixedWidth = 0, fixedHeight = 0;  // 0: not fixed

    static constexpr int kDefaultFontSize = 13;
    int EffectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // Size the text needs with this style, padding included.
    engine::Vector2 CalcSize(std::string_view text) const;
    float CalcHeight(std::string_view text, float width) const;
};

class GUISkin {
  public:
    std::string name = "Default";
    std::string font;
    GUIStyle box{"box"}, button{"button"}, label{"label"}, window{"window"},
        horizontalSlider{"horizontalslider"}, horizontalSliderThumb{"horizontalsliderthumb"},
        scrollView{"scrollview"}, horizontalScrollbar{"horizontalscrollbar"},
        verticalScrollbar{"verticalscrollbar"};
    std::vector<GUIStyle> custom;  // further named styles

    // The built-in look used while no skin is set.
    static const GUISkin& BuiltIn();
    // A style of this skin by name ("box", "button", "label", ..., or a custom one); null when unknown.
    const GUIStyle* FindStyle(std::string_view styleName) const;
};

enum class ControlKind {
    Window,
    Label,
    Button,
    Box,
    HorizontalSlider,
    ScrollView,
    HorizontalScrollbar,
    VerticalScrollbar,
    Space
};

// One recorded control, in screen coordinates.
struct DrawCommand {
    ControlKind kind;
    std::uint64_t id = 0;
    int window = -1;  // id of the window it stands in, -1 outside windows
    int depth = 0;    // lower depth lies on top
    engine::Rect rect;
    engine::Rect clip;  // visible part of the screen for it
    std::string text;
    std::string style;
    bool enabled = true;
    engine::Color color{1, 1, 1, 1};      // the GUI colour when it was drawn
    engine::Color textColor{0, 0, 0, 1};  // its style's normal text colour
    // Its style's background texture: the active state's while it is held (when the style has one), else the
    // normal state's; empty for the built-in look.
    std::string background;
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;
    float value = 0, min = 0, max = 0;  // sliders and scroll bars
    bool Interactive() const;
};

struct Frame {
    engine::Vector2 screen;
    std::vector<DrawCommand> commands;
    // The first command of the kind with the text, in the window with that id (-2: in any window or none).
    const DrawCommand* Find(ControlKind kind, std::string_view text, int window = -2) const;
    std::vector<const DrawCommand*> All(ControlKind kind) const;
};

// The pointer as the frame sees it.
struct PointerState {
    engine::Vector2 position;  // GUI coordinates
    bool down = false;         // held
    bool pressed = false;      // went down this frame
    bool released = false;     // went up this frame
};

// Size options for layout controls.
struct LayoutOption {
    enum class Type { Width, Height } type;
    float value;
};
inline LayoutOption Width(float w) {
    return {LayoutOption::Type::Width, w};
}
inline LayoutOption Height(float h) {
    return {LayoutOption::Type::Height, h};
}
using Options = std::vector<LayoutOption>;

class Context {
  public:
    static Context& Default();

    void BeginFrame(engine::Vector2 screenSize, const PointerState& pointer = {});
    void EndFrame();
    bool InFrame() const { return inFrame_; }
    const Frame& LastFrame() const { return last_; }
    const Frame& CurrentFrame() const { return current_; }

    // Driving the windows without a pointer, for tests and the client program. Each queues an action on a
    // control of the last finished frame, applied when that control is drawn in the next frame; false when
    // the last frame had no such control (or it was disabled).
    bool PressButton(std::string_view text, int occurrence = 0);
    bool PressButtonAt(engine::Vector2 guiPoint);
    bool DragSlider(int index, float value);
    bool ScrollTo(int index, engine::Vector2 scroll);

    // State the GUI functions use.
    std::shared_ptr<const GUISkin> skin;
    int depth = 0;
    bool enabled = true;
    engine::Color color{1, 1, 1, 1};

    void Reset();

    // --- used by the GUI functions ---
    struct Group;
    const GUISkin& Skin() const { return skin ? *skin : GUISkin::BuiltIn(); }
    std::uint64_t NextId(ControlKind kind);
    DrawCommand& Record(ControlKind kind, std::uint64_t id, engine::Rect local, std::string_view text,
                        const GUIStyle& style);
    engine::Rect ToScreen(engine::Rect local) const;
    bool Clicked(std::uint64_t id, const engine::Rect& screenRect);
    std::optional<float> SliderInput(std::uint64_t id, const engine::Rect& screenRect, float min, float max,
                                     bool vertical = false);
    engine::Vector2 ScrollInput(std::uint64_t id, engine::Vector2 scroll);
    const PointerState& Pointer() const { return pointer_; }

    struct WindowScope {
        int id;
        engine::Vector2 origin;
        engine::Rect clip;
        int depth;
        RectOffset padding;
    };
    std::vector<WindowScope> windows;
    struct Offset {
        engine::Vector2 origin;
        engine::Rect clip;
    };
    std::vector<Offset> offsets;  // scroll views
    std::vector<std::unique_ptr<Group>> groups;
    std::unordered_map<std::uint64_t, engine::Vector2>
        scrollContent;  // content size of each scroll view, last frame
    std::unordered_map<std::uint64_t, float> flexSizes;  // size of each flexible space, last frame

  private:
    const DrawCommand* TopMostAt(engine::Vector2 p) const;

    Frame current_, last_;
    PointerState pointer_;
    bool inFrame_ = false;
    std::uint64_t activeId_ = 0;  // control holding the pointer
    std::unordered_map<int, int> ordinals_;
    // Actions for the frame being drawn, and those queued for the next one.
    struct Actions {
        std::vector<std::uint64_t> clicks;
        std::unordered_map<std::uint64_t, float> values;
        std::unordered_map<std::uint64_t, engine::Vector2> scrolls;
    };
    Actions now_, queued_;
};

// Fixed-position controls (the legacy GUI functions). Rects are relative to the window or scroll view they
// are drawn in. A style of nullptr means the skin's style for the control.
namespace GUI {
engine::Rect Window(int id, engine::Rect rect, const std::function<void(int)>& fn, std::string_view title,
                    const GUIStyle* style = nullptr);
void Label(engine::Rect rect, std::string_view text, const GUIStyle* style = nullptr);
bool Button(engine::Rect rect, std::string_view text, const GUIStyle* style = nullptr);
void Box(engine::Rect rect, std::string_view text, const GUIStyle* style = nullptr);
float HorizontalSlider(engine::Rect rect, float value, float leftValue, float rightValue);
engine::Vector2 BeginScrollView(engine::Rect position, engine::Vector2 scroll, engine::Rect viewRect,
                                bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
void EndScrollView();

void SetSkin(std::shared_ptr<const GUISkin> skin);
// The skin set, or null while none is.
std::shared_ptr<const GUISkin> GetSkin();
// The skin in use: the one set, else the built-in one (also outside a frame, e.g. to measure text).
const GUISkin& CurrentSkin();
void SetDepth(int depth);
int Depth();
void SetEnabled(bool enabled);
bool Enabled();
void SetColor(engine::Color color);
engine::Color Color();
}  // namespace GUI

// Automatic layout: controls placed one after another in vertical (the default) and horizontal groups.
namespace GUILayout {
void Label(std::string_view text, const GUIStyle* style = nullptr, const Options& options = {});
bool Button(std::string_view text, const GUIStyle* style = nullptr, const Options& options = {});
void Box(std::string_view text, const GUIStyle* style = nullptr, const Options& options = {});
float HorizontalSlider(float value, float leftValue, float rightValue, const Options& options = {});
void Space(float pixels);
// Takes an equal share of the room its group has left along the group's axis (nothing in a group that
// sizes to its content), pushing what follows to the far side.
void FlexibleSpace();
void BeginVertical(const GUIStyle* style = nullptr, const Options& options = {});
void EndVertical();
void BeginHorizontal(const GUIStyle* style = nullptr, const Options& options = {});
void EndHorizontal();
engine::Vector2 BeginScrollView(engine::Vector2 scroll, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                const Options& options = {});
void EndScrollView();
}  // namespace GUILayout

}  // namespace ui::imgui
