#pragma once
// The engine's own screen-space UI: canvases, rectangles laid out by anchors, images, texts, buttons with
// click listeners and canvas groups. Separate from the widget toolkit; drawn above it and served first
// by touches.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Camera.h"
#include "platform/ui/Widget.h"

namespace ui::canvas {

class Canvas : public engine::Behaviour {
  public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;
    bool pixelPerfect = false;
    int sortingOrder = 0;
    // The camera a camera-space canvas is drawn for (a weak reference: null once that camera is gone).
    engine::Ref<engine::Camera> worldCamera;

    engine::Camera* WorldCamera() const { return worldCamera.get(); }
    void SetWorldCamera(engine::Camera* camera) { worldCamera = camera; }

    // The screen in pixels (origin lower left).
    engine::Rect PixelRect() const;
    // The canvas's own rectangle in canvas units (pixels / scale factor).
    engine::Rect CanvasRect() const;
    static Canvas* Of(const engine::Transform* t);

    void Awake() override;
    static void Describe(engine::TypeBuilder& t) {
        t.Field("renderMode", &Canvas::renderMode);
        t.Field("scaleFactor", &Canvas::scaleFactor);
        t.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
        t.Field("pixelPerfect", &Canvas::pixelPerfect);
        t.Field("sortingOrder", &Canvas::sortingOrder);
        t.Field("worldCamera", &Canvas::worldCamera);
    }
};

// Layout of one element inside its parent's rectangle (the canvas for top elements). Positions are canvas
// units with the origin at the lower left.
class RectTransform : public engine::Component {
  public:
    engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    engine::Vector2 anchoredPosition;
    engine::Vector2 sizeDelta{100, 100};
    engine::Vector2 pivot{0.5f, 0.5f};

    engine::Vector2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(engine::Vector2 p) { anchoredPosition = p; }
    float AnchoredY() const { return anchoredPosition.y; }
    // The anchored position with the depth: x and y as AnchoredPosition, z the transform's local z.
    engine::Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(engine::Vector3 p);
    void SetAnchoredY(float y) { anchoredPosition.y = y; }
    engine::Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(engine::Vector2 s) { sizeDelta = s; }
    // Rotation about the screen axis (degrees), kept in the object's transform.
    float RotationZ() const;
    void SetRotationZ(float degrees);

    // The element's rectangle in canvas space.
    engine::Rect WorldRect() const;
    // Placement by screen pixels (origin lower left), whatever the anchors: the pivot's place on the
    // screen. Setting it rewrites anchoredPosition so the anchored layout agrees.
    engine::Vector2 PixelPosition() const;
    void SetPixelPosition(engine::Vector2 pixels);
    // The element's rectangle in screen pixels.
    engine::Rect PixelRect() const;
    // Its rectangle relative to its pivot (what the engine calls the local rect).
    engine::Rect LocalRect() const;
    // Whether a screen point (pixels, origin lower left) lies inside, rotation about the pivot included.
    bool ContainsScreenPoint(engine::Vector2 screen) const;
    RectTransform* ParentRect() const;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("anchorMin", &RectTransform::anchorMin);
        t.Field("anchorMax", &RectTransform::anchorMax);
        t.Field("anchoredPosition", &RectTransform::anchoredPosition);
        t.Field("sizeDelta", &RectTransform::sizeDelta);
        t.Field("pivot", &RectTransform::pivot);
    }

  private:
    void AnchorFrame(engine::Rect& parent, engine::Vector2& ref) const;
};

// Fades and blocks a whole subtree.
class CanvasGroup : public engine::Behaviour {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of the enabled groups on `t` and above it (until one ignores its parents).
    static float AlphaAt(const engine::Transform* t);
    // Whether touches can reach `t` (no enabled group above blocks them) and whether it may react.
    static bool RaycastsReach(const engine::Transform* t);
    static bool InteractableAt(const engine::Transform* t);

    static void Describe(engine::TypeBuilder& t) {
        t.Field("alpha", &CanvasGroup::alpha);
        t.Field("interactable", &CanvasGroup::interactable);
        t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

// What draws and takes touches on a canvas.
class Graphic : public engine::Behaviour {
  public:
    engine::Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // false: touches pass through

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // Alpha with the canvas groups above applied.
    float EffectiveAlpha() const { return color.a * CanvasGroup::AlphaAt(GetTransform()); }
    RectTransform* Rect() const { return GetComponent<RectTransform>(); }

    static void Describe(engine::TypeBuilder& t) {
        t.Field("color", &Graphic::color);
        t.Field("raycastTarget", &Graphic::raycastTarget);
    }
};

class Image : public Graphic {
  public:
    // A filled image shows `fillAmount` of itself: across from the left (`fillOrigin` 1: from the right), up
    // from the bottom (1: down from the top), or round from the top, clockwise unless `fillClockwise` is off.
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // "atlas/sprite" or a texture name
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    bool fillClockwise = true;
    int fillOrigin = 0;
    static void Describe(engine::TypeBuilder& t) {
        Graphic::Describe(t);
        t.Field("sprite", &Image::sprite);
        t.Field("type", &Image::type);
        t.Field("fillMethod", &Image::fillMethod);
        t.Field("fillAmount", &Image::fillAmount);
        t.Field("fillClockwise", &Image::fillClockwise);
        t.Field("fillOrigin", &Image::fillOrigin);
    }
};

class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
    bool richText = true;  // "<b>"-style tags are not printed

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
    // Width the text needs on one line (per line, the widest), computed now.
    float PreferredWidth() const;
    float PreferredHeight() const;

    static void Describe(engine::TypeBuilder& t) {
        Graphic::Describe(t);
        t.Field("text", &Text::text);
        t.Field("fontSize", &Text::fontSize);
        t.Field("richText", &Text::richText);
    }
};

// Sizes its rectangle to the text on the same object when the layout is rebuilt.
class ContentSizeFitter : public engine::Behaviour {
  public:
    bool horizontalFit = true;
    bool verticalFit = false;
    void SetLayout();
    void OnEnable() override { SetLayout(); }
    static void Describe(engine::TypeBuilder& t) {
        t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
        t.Field("verticalFit", &ContentSizeFitter::verticalFit);
    }
};

class LayoutRebuilder {
  public:
    // Applies every size fitter in the subtree now, deepest first.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

// Listeners of a click. Listeners may be added or removed, all of them too, while a click is delivered:
// that click still reaches the listeners it started with.
class ClickEvent {
  public:
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke() const;

  private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_ = 1;
};

class Button : public engine::Behaviour {
  public:
    bool interactable = true;
    engine::Ref<Graphic> targetGraphic;
    ClickEvent onClick;
    // Click handlers set in content (object + method name); RemoveAllListeners leaves them.
    std::vector<EventDelegate> onClickHandlers;

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    // The button whose click is being delivered.
    static Button* Current();
    // Delivers a click (as a tap on it would).
    void Press();

    static void Describe(engine::TypeBuilder& t) {
        t.Field("interactable", &Button::interactable);
        t.Field("targetGraphic", &Button::targetGraphic);
        t.Field("onClick", &Button::onClickHandlers);
    }
};

// The graphic on top at a screen point that takes touches; null when none.
Graphic* RaycastTop(engine::Vector2 screen);

ENGINE_COMPONENT(Canvas)
ENGINE_COMPONENT(RectTransform)
ENGINE_COMPONENT(CanvasGroup)
ENGINE_COMPONENT(Image)
ENGINE_COMPONENT(Text)
ENGINE_COMPONENT(ContentSizeFitter)
ENGINE_COMPONENT(Button)

}  // namespace ui::canvas
