#pragma once
// The widget toolkit's base: the root that maps the screen into layout space, widgets (rectangles with
// depth, colour, size, pivot and anchor), labels, sprites with their atlases, textures and the collider box
// that makes a widget take touches. Widgets are components: SetActive shows and hides them.
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Markup.h"

namespace ui {

// The top of a widget hierarchy. Its children are laid out in layout units: the screen is ActiveHeight()
// units high (manualHeight, or the screen's height in pixels when that is 0), origin at the screen's centre,
// y up. The root keeps its own transform scaled by 2 / ActiveHeight(), so world coordinates of the layout run
// from -1 at the bottom of the screen to 1 at the top (and +-aspect across).
class UIRoot : public engine::Behaviour {
  public:
    int manualHeight = 0;

    int ActiveHeight() const;
    // Screen pixels per layout unit.
    float PixelsPerUnit() const;
    // Screen pixels (origin lower left) to layout space and back.
    engine::Vector2 ScreenToLayout(engine::Vector2 screen) const;
    engine::Vector2 LayoutToScreen(engine::Vector2 layout) const;
    // Screen point to a world point on the root's plane, and back.
    engine::Vector3 ScreenToWorld(engine::Vector2 screen) const;
    engine::Vector2 WorldToScreen(engine::Vector3 world) const;
    // Sets the root's scale for the current screen.
    void UpdateScale();
    // The root above a transform (null when none).
    static UIRoot* Of(const engine::Transform* t);
    static UIRoot* First();
    void Awake() override;
    void LateUpdate() override { UpdateScale(); }

    static void Describe(engine::TypeBuilder& t) { t.Field("manualHeight", &UIRoot::manualHeight); }
};

enum class Pivot { BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight };
// Point of a rectangle for a pivot, 0..1 on each axis.
engine::Vector2 PivotOffset(Pivot p);

class UIWidget : public engine::Behaviour {
  public:
    int depth = 0;
    engine::Color color{1, 1, 1, 1};
    int width = 100, height = 100;
    Pivot pivot = Pivot::Center;
    // Anchoring to the screen: when not None, the widget's position is kept at that point of the screen plus
    // anchorOffset (layout units) every frame.
    enum class Anchor { None, BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight };
    Anchor anchor = Anchor::None;
    engine::Vector2 anchorOffset;

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // Own alpha times every widget's alpha above it.
    float FinalAlpha() const;
    engine::Color FinalColor() const;
    // Local rectangle (own transform space) from size and pivot.
    engine::Rect LocalRect() const;
    // Corners in world space: lower left, upper left, upper right, lower right.
    std::vector<engine::Vector3> WorldCorners() const;
    // Visible: active and enabled, not fully transparent.
    virtual bool IsVisible() const;
    void ApplyAnchor();
    void LateUpdate() override { ApplyAnchor(); }

    static void Describe(engine::TypeBuilder& t) {
        t.Field("depth", &UIWidget::depth);
        t.Field("color", &UIWidget::color);
        t.Field("width", &UIWidget::width);
        t.Field("height", &UIWidget::height);
        t.Field("pivot", &UIWidget::pivot);
        t.Field("anchor", &UIWidget::anchor);
        t.Field("anchorOffset", &UIWidget::anchorOffset);
    }
};

enum class TextAlignment { Left, Center, Right, Justified };

class UILabel : public UIWidget {
  public:
    // Kept exactly as set, colour markup included.
    std::string text;
    int fontSize = 20;
    TextAlignment alignment = TextAlignment::Left;
    std::string font;

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // The text without colour markup.
    std::string PlainText() const { return StripMarkup(text); }
    // The coloured runs that drawing uses (widget colour outside tags).
    std::vector<TextRun> Runs() const;
    engine::Vector2 PrintedSize() const;
    // Fits width and height to the printed text.
    void MakePixelPerfect();

    static void Describe(engine::TypeBuilder& t) {
        UIWidget::Describe(t);
        t.Field("text", &UILabel::text);
        t.Field("fontSize", &UILabel::fontSize);
        t.Field("alignment", &UILabel::alignment);
        t.Field("font", &UILabel::font);
    }
};

// A texture cut into named sprites; content/ui/atlases/<name>.json.
class UIAtlas : public engine::Asset {
  public:
    // Pixels from each edge that a sliced sprite keeps unscaled.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    };
    struct Sprite {
        std::string name;
        engine::Rect rect;  // pixels in the texture
        Border border;
    };
    std::string texture;
    std::vector<Sprite> sprites;
    const Sprite* Find(std::string_view spriteName) const;
    // Parses the atlas file; null with `error` set on bad input.
    static std::unique_ptr<UIAtlas> FromJson(std::string_view json, std::string& error);
};

class UISprite : public UIWidget {
  public:
    enum class Type { Simple, Sliced, Filled };
    // How a filled sprite is cut: across from the left, up from the bottom, or clockwise round from the top
    // (a cool-down); `invert` starts from the right, from the top, or turns the other way.
    enum class FillDirection { Horizontal, Vertical, Radial360 };
    engine::Ref<UIAtlas> atlas;
    std::string spriteName;
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    float fillAmount = 1;  // 0..1, for filled sprites
    bool invert = false;

    void SetSpriteName(std::string name) { spriteName = std::move(name); }
    void SetFillAmount(float v);
    // The atlas entry; null when the atlas or the name is unknown (logged once per name).
    const UIAtlas::Sprite* GetSprite() const;
    // Width and height become the sprite's own pixel size.
    void MakePixelPerfect();
    bool IsVisible() const override;

    static void Describe(engine::TypeBuilder& t) {
        UIWidget::Describe(t);
        t.Field("atlas", &UISprite::atlas);
        t.Field("spriteName", &UISprite::spriteName);
        t.Field("type", &UISprite::type);
        t.Field("fillDirection", &UISprite::fillDirection);
        t.Field("fillAmount", &UISprite::fillAmount);
        t.Field("invert", &UISprite::invert);
    }
};

// One of the nine parts of a sliced sprite: where it goes and which pixels of the sprite it shows
// (counted from the sprite's bottom left).
struct SlicePart {
    engine::Rect dest;
    engine::Rect source;
};
// Cuts `dest` by the sprite's border: corners unscaled, edges stretched along one axis, the centre both ways.
// Borders wider than `dest` shrink in proportion; empty parts are left out.
std::vector<SlicePart> SliceSprite(const engine::Rect& dest, const UIAtlas::Sprite& sprite);

class UITexture : public UIWidget {
  public:
    std::string texture;
    engine::Rect uvRect{0, 0, 1, 1};
    bool IsVisible() const override { return !texture.empty() && UIWidget::IsVisible(); }

    static void Describe(engine::TypeBuilder& t) {
        UIWidget::Describe(t);
        t.Field("texture", &UITexture::texture);
        t.Field("uvRect", &UITexture::uvRect);
    }
};

// The box that makes its object take touches. With autoFit it matches the widget on the same object;
// fullScreen covers the whole screen (an input blocker).
class UICollider : public engine::Behaviour {
  public:
    engine::Vector2 center;
    engine::Vector2 size{100, 100};
    bool autoFit = true;
    bool fullScreen = false;

    // The box in the object's own space.
    engine::Rect LocalBox() const;
    bool ContainsScreenPoint(engine::Vector2 screen) const;
    // The depth the toolkit sorts by: the widget on the object, else the deepest widget below it.
    int Depth() const;
    void Awake() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("center", &UICollider::center);
        t.Field("size", &UICollider::size);
        t.Field("autoFit", &UICollider::autoFit);
        t.Field("fullScreen", &UICollider::fullScreen);
    }
};

// A handler name on a target object, set in content: the method is called by name on the target.
struct EventDelegate {
    engine::Ref<engine::GameObject> target;
    std::string method;
    // Calls it; false when the target is gone or nothing there has the method (logged).
    bool Execute() const;
    static void Describe(engine::TypeBuilder& t) {
        t.Field("target", &EventDelegate::target);
        t.Field("method", &EventDelegate::method);
    }
};
void ExecuteAll(const std::vector<EventDelegate>& list);

ENGINE_COMPONENT(UIRoot)
ENGINE_COMPONENT(UIWidget)
ENGINE_COMPONENT(UILabel)
ENGINE_COMPONENT(UISprite)
ENGINE_COMPONENT(UITexture)
ENGINE_COMPONENT(UICollider)
ENGINE_ASSET(UIAtlas)

}  // namespace ui
