/*
 * Holds the geometry and content rules of the toolkit's widgets: conversion between screen, layout
 * and world space, anchoring, inherited alpha, sprite atlases and slicing, collider tests and
 * named event calls. Positions pass through the nearest UIRoot above an object, whose layout space
 * has its origin at the screen centre and a height of ActiveHeight units. Without a root,
 * colliders treat world coordinates as pixels and anchors do nothing. Roots and colliders install
 * the UI system when they awake.
 */
#include "platform/ui/Widget.h"

#include <algorithm>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UISystem.h"

namespace ui {
namespace {

using engine::Vector2;
using engine::Vector3;

// These numbers must match the enums. Pivot values are also used in arithmetic, as three rows of
// three from the bottom; Anchor uses the same grid shifted by one, because None is 0.
const bool kEnumNames = [] {
    engine::RegisterEnumNames(typeid(Pivot), {{"BottomLeft", 0},
                                              {"Bottom", 1},
                                              {"BottomRight", 2},
                                              {"Left", 3},
                                              {"Center", 4},
                                              {"Right", 5},
                                              {"TopLeft", 6},
                                              {"Top", 7},
                                              {"TopRight", 8}});
    engine::RegisterEnumNames(typeid(UIWidget::Anchor), {{"None", 0},
                                                         {"BottomLeft", 1},
                                                         {"Bottom", 2},
                                                         {"BottomRight", 3},
                                                         {"Left", 4},
                                                         {"Center", 5},
                                                         {"Right", 6},
                                                         {"TopLeft", 7},
                                                         {"Top", 8},
                                                         {"TopRight", 9}});
    engine::RegisterEnumNames(typeid(TextAlignment),
                              {{"Left", 0}, {"Center", 1}, {"Right", 2}, {"Justified", 3}});
    engine::RegisterEnumNames(typeid(UISprite::Type), {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    return true;
}();

const bool kAtlasLoader = [] {
    engine::Assets::RegisterLoader<UIAtlas>(
        [](const std::string& name, const std::filesystem::path&) -> std::unique_ptr<engine::Asset> {
            auto text = engine::Assets::ReadContentFile("ui/atlases/" + name + ".json");
            // A missing file returns null without a log entry, while a file that cannot be parsed
            // is logged with its reason.
            if (!text) return nullptr;
            std::string error;
            auto atlas = UIAtlas::FromJson(*text, error);
            if (!atlas) engine::LogError("UIAtlas \"" + name + "\": " + error);
            return atlas;
        });
    return true;
}();

Vector2 ScreenSize() {
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

}  // namespace

// ---------------------------------------------------------------- root

int UIRoot::ActiveHeight() const {
    int h = manualHeight > 0 ? manualHeight : engine::Screen::Height();
    // Never less than 1, because scales and conversions divide by it.
    return h > 0 ? h : 1;
}

float UIRoot::PixelsPerUnit() const {
    // A screen 1080 high with manualHeight 720 gives 1.5.
    return static_cast<float>(engine::Screen::Height()) / static_cast<float>(ActiveHeight());
}

Vector2 UIRoot::ScreenToLayout(Vector2 p) const {
    Vector2 s = ScreenSize();
    float k = PixelsPerUnit();
    // On a 1920 by 1080 screen at 1.5 pixels per unit, the upper right corner becomes (640, 360).
    return {(p.x - s.x / 2) / k, (p.y - s.y / 2) / k};
}

Vector2 UIRoot::LayoutToScreen(Vector2 p) const {
    Vector2 s = ScreenSize();
    float k = PixelsPerUnit();
    return {p.x * k + s.x / 2, p.y * k + s.y / 2};
}

void UIRoot::UpdateScale() {
    // The full active height spans 2 units in the parent's space: at 720, the scale is 1/360 and
    // the top edge at y = 360 lands on 1. It depends on the screen height when manualHeight is not
    // set, so it must be called again after a change.
    float k = 2.0f / static_cast<float>(ActiveHeight());
    GetTransform()->SetLocalScale({k, k, k});
}

Vector3 UIRoot::ScreenToWorld(Vector2 screen) const {
    Vector2 l = ScreenToLayout(screen);
    return GetTransform()->TransformPoint({l.x, l.y, 0});
}

Vector2 UIRoot::WorldToScreen(Vector3 world) const {
    Vector3 l = GetTransform()->InverseTransformPoint(world);
    // Depth is dropped; only the position in the root's plane matters.
    return LayoutToScreen({l.x, l.y});
}

UIRoot* UIRoot::Of(const engine::Transform* t) {
    // The search includes the object itself, and a null transform simply gives null.
    for (; t; t = t->Parent())
        if (auto* r = t->GetGameObject()->GetComponent<UIRoot>()) return r;
    return nullptr;
}

void UIRoot::Awake() {
    UpdateScale();
    EnsureInstalled();
}

UIRoot* UIRoot::First() {
    return engine::FindObjectOfType<UIRoot>();
}

// ---------------------------------------------------------------- widget

Vector2 PivotOffset(Pivot p) {
    int i = static_cast<int>(p);
    // The remainder gives the column and the quotient the row, in steps of a half. TopRight is 8,
    // so column 2 and row 2 give (1, 1); Left is 3 and gives (0, 0.5).
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

float UIWidget::FinalAlpha() const {
    float a = color.a;
    // Goes up to the very top of the hierarchy, passing over objects without a widget. A widget at
    // 0.5 under another at 0.5 ends up at 0.25.
    for (engine::Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* w = t->GetGameObject()->GetComponent<UIWidget>()) a *= w->color.a;
    return a;
}

engine::Color UIWidget::FinalColor() const {
    engine::Color c = color;
    c.a = FinalAlpha();
    return c;
}

engine::Rect UIWidget::LocalRect() const {
    Vector2 o = PivotOffset(pivot);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // The pivot lies at the local origin: a centred widget of 100 by 40 runs from (-50, -20) to
    // (50, 20).
    return {-o.x * w, -o.y * h, w, h};
}

std::vector<Vector3> UIWidget::WorldCorners() const {
    engine::Rect r = LocalRect();
    const engine::Transform* t = GetTransform();
    // The order is lower left, upper left, upper right, lower right; the draw list relies on it to
    // measure edges and detect turning.
    return {t->TransformPoint({r.XMin(), r.YMin(), 0}), t->TransformPoint({r.XMin(), r.YMax(), 0}),
            t->TransformPoint({r.XMax(), r.YMax(), 0}), t->TransformPoint({r.XMax(), r.YMin(), 0})};
}

bool UIWidget::IsVisible() const {
    return IsActiveAndEnabled() && FinalAlpha() > 0.001f;
}

void UIWidget::ApplyAnchor() {
    if (anchor == Anchor::None) return;
    UIRoot* root = UIRoot::Of(GetTransform());
    if (!root) return;
    // Subtracting one skips None and gives the same grid as the pivots: TopRight, 9, becomes 8 and
    // so the full width and height of the screen.
    int i = static_cast<int>(anchor) - 1;
    Vector2 s = ScreenSize();
    Vector2 screen{static_cast<float>(i % 3) * 0.5f * s.x, static_cast<float>(i / 3) * 0.5f * s.y};
    Vector2 l = root->ScreenToLayout(screen);
    // The offset is added in layout units, before the root's transform, so it scales with the
    // layout and not with screen pixels.
    Vector3 world = root->GetTransform()->TransformPoint({l.x + anchorOffset.x, l.y + anchorOffset.y, 0});
    Vector3 pos = world;
    // Anchoring moves the widget in x and y only and keeps its world z.
    pos.z = GetTransform()->Position().z;
    GetTransform()->SetPosition(pos);
}

// ---------------------------------------------------------------- label

std::vector<TextRun> UILabel::Runs() const {
    engine::Color c = FinalColor();
    Rgba base{c.r, c.g, c.b, c.a};
    auto runs = ParseMarkup(text, base);
    // Tag colours keep the widget's transparency.
    for (TextRun& r : runs)
        if (r.color != base) r.color[3] *= c.a;
    return runs;
}

Vector2 UILabel::PrintedSize() const {
    float fs = static_cast<float>(fontSize);
    return {TextWidth(text, fs), LineHeight(fs) * static_cast<float>(LineCount(text))};
}

void UILabel::MakePixelPerfect() {
    Vector2 s = PrintedSize();
    // Rounded up so the whole text fits: 40.2 becomes 41.
    width = static_cast<int>(std::ceil(s.x));
    height = static_cast<int>(std::ceil(s.y));
}

// ---------------------------------------------------------------- atlas and sprite

std::vector<SlicePart> SliceSprite(const engine::Rect& dest, const UIAtlas::Sprite& sprite) {
    const UIAtlas::Border& b = sprite.border;
    const float w = sprite.rect.width, h = sprite.rect.height;
    // Borders that do not fit the destination shrink together, so opposite corners meet and never overlap.
    const float kx = b.left + b.right > dest.width ? dest.width / (b.left + b.right) : 1;
    // Borders of 30 and 30 in a height of 40 shrink by 40/60 to 20 each. Borders that fit keep
    // their size, with factor 1.
    const float ky = b.bottom + b.top > dest.height ? dest.height / (b.bottom + b.top) : 1;
    // Four cut lines per axis bound three columns and three rows. The destination lines use the
    // shrunken borders, while the source lines below use the full ones, measured from the sprite's
    // own corner and not the texture's.
    const float dx[4] = {dest.x, dest.x + b.left * kx, dest.x + dest.width - b.right * kx, dest.x + dest.width};
    const float dy[4] = {dest.y, dest.y + b.bottom * ky, dest.y + dest.height - b.top * ky, dest.y + dest.height};
    const float sx[4] = {0, b.left, w - b.right, w};
    const float sy[4] = {0, b.bottom, h - b.top, h};
    std::vector<SlicePart> parts;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const engine::Rect d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            const engine::Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            // Empty pieces are dropped, so a sprite without borders yields only the centre piece,
            // which covers the whole sprite.
            if (d.width <= 0 || d.height <= 0 || src.width <= 0 || src.height <= 0) continue;
            parts.push_back({d, src});
        }
    return parts;
}

const UIAtlas::Sprite* UIAtlas::Find(std::string_view spriteName) const {
    for (const Sprite& s : sprites)
        if (s.name == spriteName) return &s;
    return nullptr;
}

std::unique_ptr<UIAtlas> UIAtlas::FromJson(std::string_view json, std::string& error) {
    // The last argument turns exceptions off; bad input gives a discarded value, which is tested
    // next.
    auto j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto atlas = std::make_unique<UIAtlas>();
    // The texture is optional, but a value of the wrong type fails the whole atlas.
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) {
            error = "\"texture\" is not a string";
            return nullptr;
        }
        atlas->texture = j["texture"].get<std::string>();
    }
    if (!j.contains("sprites") || !j["sprites"].is_object()) {
        error = "\"sprites\" must be an object of name: [x, y, width, height]";
        return nullptr;
    }
    auto numbers = [](const nlohmann::json& v) {
        return v.is_array() && v.size() == 4 &&
               std::all_of(v.begin(), v.end(), [](const auto& x) { return x.is_number(); });
    };
    for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
        // [x, y, width, height] or {"rect": [x, y, width, height], "border": [left, bottom, right, top]}
        const auto& entry = it.value();
        const bool object = entry.is_object();
        // A null value used for absent fields. It fails the number check, so an object without a
        // rect gets the same error as a malformed one.
        const nlohmann::json none;
        const bool bordered = object && entry.contains("border");
        const auto& v = !object ? entry : entry.contains("rect") ? entry["rect"] : none;
        const auto& b = bordered ? entry["border"] : none;
        // An object may hold one key, or two when it has a border, so unknown keys are rejected.
        // One bad sprite fails the whole atlas.
        if (!numbers(v) || (bordered && !numbers(b)) || (object && entry.size() != 1u + bordered)) {
            error = "sprite \"" + it.key() +
                    "\" must be [x, y, width, height] or {\"rect\": [x, y, width, height], \"border\": [left, "
                    "bottom, right, top]}";
            return nullptr;
        }
        UIAtlas::Sprite sprite{
            it.key(), {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()}, {}};
        if (bordered) {
            sprite.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
            const UIAtlas::Border& d = sprite.border;
            // Guarantees that the source pieces in SliceSprite never have a negative size.
            if (std::min({d.left, d.bottom, d.right, d.top}) < 0 || d.left + d.right > sprite.rect.width ||
                d.bottom + d.top > sprite.rect.height) {
                error = "sprite \"" + it.key() + "\": the border must be >= 0 and fit inside the sprite";
                return nullptr;
            }
        }
        atlas->sprites.push_back(std::move(sprite));
    }
    return atlas;
}

void UISprite::SetFillAmount(float v) {
    fillAmount = std::clamp(v, 0.0f, 1.0f);
}

const UIAtlas::Sprite* UISprite::GetSprite() const {
    // Shared by all sprites, so each missing pair of atlas and sprite name is warned about once,
    // although visibility checks keep coming back here.
    static std::set<std::string> reported;
    UIAtlas* a = atlas.get();
    const UIAtlas::Sprite* s = a ? a->Find(spriteName) : nullptr;
    // An empty sprite name counts as nothing chosen and gives no warning.
    if (!s && !spriteName.empty()) {
        std::string atlasName = a ? engine::Assets::NameOf(a) : "(none)";
        if (reported.insert(atlasName + "/" + spriteName).second)
            engine::LogWarning("UISprite \"" + Name() + "\": no sprite \"" + spriteName + "\" in atlas " +
                               atlasName);
    }
    return s;
}

void UISprite::MakePixelPerfect() {
    // A sprite that cannot be found leaves the size as it was.
    if (const UIAtlas::Sprite* s = GetSprite()) {
        width = static_cast<int>(std::lround(s->rect.width));
        height = static_cast<int>(std::lround(s->rect.height));
    }
}

bool UISprite::IsVisible() const {
    if (!UIWidget::IsVisible()) return false;
    if (type == Type::Filled && fillAmount <= 0) return false;
    // Looked up last, so sprites hidden for other reasons cause no warning about a missing name.
    return GetSprite() != nullptr;
}

// ---------------------------------------------------------------- collider

engine::Rect UICollider::LocalBox() const {
    // With autoFit but no widget on the object, the box falls back to center and size.
    if (autoFit)
        if (auto* w = GetComponent<UIWidget>()) return w->LocalRect();
    return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

bool UICollider::ContainsScreenPoint(Vector2 screen) const {
    if (fullScreen) return true;
    UIRoot* root = UIRoot::Of(GetTransform());
    Vector3 world = root ? root->ScreenToWorld(screen) : Vector3{screen.x, screen.y, 0};
    // Testing in local space makes the box follow the object's rotation and scale. Points exactly
    // on an edge count as inside.
    Vector3 local = GetTransform()->InverseTransformPoint(world);
    engine::Rect box = LocalBox();
    return local.x >= box.XMin() && local.x <= box.XMax() && local.y >= box.YMin() && local.y <= box.YMax();
}

void UICollider::Awake() {
    // A collider may exist without any root, so it installs the system itself.
    EnsureInstalled();
}

int UICollider::Depth() const {
    // The object's own widget decides alone. Otherwise the highest depth among the children's
    // widgets counts, or 0 if there are none.
    if (auto* w = GetComponent<UIWidget>()) return w->depth;
    int best = 0;
    bool any = false;
    for (UIWidget* w : GetGameObject()->GetComponentsInChildren<UIWidget>()) {
        // The flag lets the first widget set the value, so depths -5 and -3 give -3 and not the
        // initial 0.
        best = any ? std::max(best, w->depth) : w->depth;
        any = true;
    }
    return best;
}

// ---------------------------------------------------------------- delegates

bool EventDelegate::Execute() const {
    engine::GameObject* go = target.get();
    if (!go || method.empty()) return false;
    // Checked beforehand because the message is sent without requiring a receiver, so a misspelt
    // method name would otherwise go unnoticed.
    bool found = false;
    for (auto& c : go->Components())
        if (c->IsAlive() && c->HasMethod(method)) found = true;
    if (!found) {
        engine::LogError("UI event: \"" + go->Name() + "\" has no method \"" + method + "\"");
        return false;
    }
    go->SendMessage(method, {}, engine::SendMessageOptions::DontRequireReceiver);
    return true;
}

void ExecuteAll(const std::vector<EventDelegate>& list) {
    // A called method may change the list or destroy its owner, so the loop runs over a copy.
    auto copy = list;
    for (const EventDelegate& d : copy) d.Execute();
}

}  // namespace ui
