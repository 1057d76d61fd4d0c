/*
 * Runs an immediate-mode GUI in which each control call reports input and records a draw command.
 * BeginFrame takes the pointer state and tests a press against the last finished frame; the GUI
 * and GUILayout calls then add commands, and EndFrame turns them into the new last frame. Control
 * ids are counted per window, so input reaches its control only while the calls keep their order
 * from frame to frame. GUILayout works out rectangles on a stack of groups and passes them to the
 * same recording steps. The free functions share the one context from Context::Default().
 */
#include "platform/ui/ImGui.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/ui/TextMetrics.h"

namespace ui::imgui {
namespace {

// Rectangles that do not meet give an empty one, not a negative size: spans 0..10 and 20..30 give
// a start of 20 and a width of 0.
engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

// Sets only what differs from a default-constructed skin; the remaining fields keep the defaults
// of GUIStyle.
GUISkin MakeBuiltIn() {
    GUISkin s;
    engine::Color light{0.9f, 0.9f, 0.9f, 1};
    for (GUIStyle* st : {&s.box, &s.button, &s.label, &s.window}) st->normal.textColor = light;
    s.box.padding = {4, 4, 4, 4};
    s.box.alignment = TextAnchor::UpperCenter;
    s.box.normal.background = "box";
    s.button.padding = {6, 6, 3, 3};
    s.button.alignment = TextAnchor::MiddleCenter;
    s.button.normal.background = "button";
    s.button.hover.background = "button hover";
    s.button.active.background = "button active";
    s.label.padding = {2, 2, 3, 3};
    // The order is left, right, top, bottom, so layout content in a window starts 20 below its
    // upper edge.
    s.window.padding = {8, 8, 20, 8};
    s.window.alignment = TextAnchor::UpperCenter;
    s.window.normal.background = "window";
    s.horizontalSlider.fixedHeight = 12;
    s.horizontalSliderThumb.fixedWidth = 10;
    s.horizontalSliderThumb.fixedHeight = 12;
    s.horizontalScrollbar.fixedHeight = 15;
    s.verticalScrollbar.fixedWidth = 15;
    return s;
}

// The first option of a type wins when it is given twice.
float Opt(const Options& options, LayoutOption::Type type, float fallback) {
    for (const LayoutOption& o : options)
        if (o.type == type) return o.value;
    return fallback;
}
// A separate test is needed because 0 is a valid option value and so cannot stand for "not given".
bool HasOpt(const Options& options, LayoutOption::Type type) {
    for (const LayoutOption& o : options)
        if (o.type == type) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- styles

engine::Vector2 GUIStyle::CalcSize(std::string_view text) const {
    float fs = static_cast<float>(EffectiveFontSize());
    // A fixed size replaces the whole measure, padding included: a fixedWidth of 80 with padding 6
    // and 6 stays 80, not 92.
    float w = fixedWidth > 0 ? fixedWidth : TextWidth(text, fs) + static_cast<float>(padding.Horizontal());
    float h = fixedHeight > 0 ? fixedHeight
                              : LineHeight(fs) * static_cast<float>(LineCount(text)) +
                                    static_cast<float>(padding.Vertical());
    return {w, h};
}

// Follows the same height rule as CalcSize, so a change to one belongs in the other too.
float GUIStyle::CalcHeight(std::string_view text, float width) const {
    if (fixedHeight > 0) return fixedHeight;
    float fs = static_cast<float>(EffectiveFontSize());
    return LineHeight(fs) * static_cast<float>(LineCount(text)) + static_cast<float>(padding.Vertical());
}

// Built on the first call and shared from then on. Code that wants to alter it has to take a copy.
const GUISkin& GUISkin::BuiltIn() {
    static const GUISkin skin = MakeBuiltIn();
    return skin;
}

// Built-in styles are searched first, so they win over a custom style of the same name. The
// pointer leads into this skin and ends with it, or when the custom list grows.
const GUIStyle* GUISkin::FindStyle(std::string_view styleName) const {
    for (const GUIStyle* st : {&box, &button, &label, &window, &horizontalSlider, &horizontalSliderThumb,
                               &scrollView, &horizontalScrollbar, &verticalScrollbar})
        if (st->name == styleName) return st;
    for (const GUIStyle& st : custom)
        if (st.name == styleName) return &st;
    return nullptr;
}

// Decides which controls can take hold of a press. A scroll view is not among them, so a press on
// its empty area goes to whatever lies behind it.
bool DrawCommand::Interactive() const {
    return kind == ControlKind::Button || kind == ControlKind::HorizontalSlider ||
           kind == ControlKind::HorizontalScrollbar || kind == ControlKind::VerticalScrollbar;
}

// A window of -2 means anywhere, while -1 means only commands drawn outside windows. The first
// match in drawing order is returned, and the pointer lasts as long as the frame's command list.
const DrawCommand* Frame::Find(ControlKind kind, std::string_view text, int window) const {
    for (const DrawCommand& c : commands)
        if (c.kind == kind && c.text == text && (window == -2 || c.window == window)) return &c;
    return nullptr;
}

// The result is in drawing order, which is what the index of DragSlider and ScrollTo counts.
std::vector<const DrawCommand*> Frame::All(ControlKind kind) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : commands)
        if (c.kind == kind) out.push_back(&c);
    return out;
}

// ---------------------------------------------------------------- context

struct Context::Group {
    // The axis the children are laid along. The cursor grows on this axis, while the other one
    // keeps only the largest child.
    bool horizontal = false;
    engine::Rect rect;  // local; width/height valid when known
    bool widthKnown = false, heightKnown = false;
    RectOffset padding;
    // These measure the children alone; padding is left out and is added when the group closes.
    float cursor = 0, contentW = 0, contentH = 0;
    // An index and not a pointer, because the command list can move in memory while the children
    // are recorded. -1 means the group has no box.
    int boxCommand = -1;
    bool scroll = false;
    std::uint64_t scrollId = 0;
    engine::Rect scrollRect;
    // Tells groups of an outer window from those of the current one, so that controls in an inner
    // window are not placed in an outer group.
    std::size_t windowDepth = 0;  // windows.size() when made
    // Flexible spaces: where each began in the frame's commands, its id and the size it took.
    struct Flex {
        std::size_t command;
        std::uint64_t id;
        float size;
        // The clip in force at the space. Commands with a different clip were made inside a later
        // scroll view.
        engine::Rect clip;
    };
    std::vector<Flex> flexes;

    engine::Vector2 Next() const {
        return horizontal ? engine::Vector2{rect.x + padding.left + cursor, rect.y + padding.top}
                          : engine::Vector2{rect.x + padding.left, rect.y + padding.top + cursor};
    }
    // In a row this is what is left after the cursor, in a column the full inside width. With
    // width 200, padding 8 and 8 and the cursor at 50, a row gives 134 and a column 184.
    std::optional<float> InnerWidth() const {
        if (!widthKnown) return std::nullopt;
        float w = rect.width - static_cast<float>(padding.Horizontal());
        return horizontal ? std::max(0.0f, w - cursor) : std::max(0.0f, w);
    }
    // Children of 50 by 20 and 30 by 40 in a row give a content size of 80 by 40; in a column they
    // give 50 by 60.
    void Advance(float w, float h) {
        if (horizontal) {
            cursor += w;
            contentW = cursor;
            contentH = std::max(contentH, h);
        } else {
            cursor += h;
            contentH = cursor;
            contentW = std::max(contentW, w);
        }
    }
};

namespace {
// Declared early because EndFrame needs it before the layout helpers are defined.
void ResolveFlexibleSpaces(Context::Group& g);
}  // namespace

Context& Context::Default() {
    static Context context;
    return context;
}

// Also forgets what BeginFrame deliberately carries over: the last frame, the skin, the active
// control and the remembered scroll and flexible space sizes.
void Context::Reset() {
    current_ = {};
    last_ = {};
    pointer_ = {};
    inFrame_ = false;
    activeId_ = 0;
    ordinals_.clear();
    now_ = {};
    queued_ = {};
    scrollContent.clear();
    flexSizes.clear();
    windows.clear();
    offsets.clear();
    groups.clear();
    skin.reset();
    depth = 0;
    enabled = true;
    color = {1, 1, 1, 1};
}

void Context::BeginFrame(engine::Vector2 screenSize, const PointerState& pointer) {
    // A frame left open is finished first, so that its commands become the last frame the press
    // below is tested against.
    if (inFrame_) EndFrame();
    inFrame_ = true;
    current_ = {};
    current_.screen = screenSize;
    pointer_ = pointer;
    depth = 0;
    enabled = true;
    color = {1, 1, 1, 1};
    // Counting starts again each frame, which gives the nth control of a window the same id as in
    // the frame before.
    ordinals_.clear();
    windows.clear();
    offsets.clear();
    groups.clear();
    // Actions queued from now on, while this frame is being drawn, wait for the next one.
    now_ = std::move(queued_);
    queued_ = {};
    if (pointer_.pressed) {
        // Nothing has been drawn yet in this frame, so the press is tested against what the last
        // one showed.
        const DrawCommand* hit = TopMostAt(pointer_.position);
        // When a window body or a disabled control is on top, the press is swallowed: no control
        // becomes active, including those underneath.
        activeId_ = hit && hit->Interactive() && hit->enabled ? hit->id : 0;
    }
}

void Context::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    // Cleared only now, because Clicked and SliderInput still need the active id during the frame
    // of the release.
    if (pointer_.released) activeId_ = 0;
    // The screen's own root group has no closing call, so its spaces are shared out here. This
    // edits the current frame and must come before the commands are moved to last_.
    if (!groups.empty() && groups.front()->windowDepth == 0) ResolveFlexibleSpaces(*groups.front());
    last_ = std::move(current_);
    current_ = {};
    // Queued actions apply to the one frame after they were queued.
    now_ = {};
    windows.clear();
    offsets.clear();
    groups.clear();
}

const DrawCommand* Context::TopMostAt(engine::Vector2 p) const {
    const DrawCommand* best = nullptr;
    for (const DrawCommand& c : last_.commands) {
        // Windows take part although they are not interactive, so that they shield the controls
        // behind them.
        if (!(c.Interactive() || c.kind == ControlKind::Window)) continue;
        // Testing the clip as well keeps the scrolled-away part of a control from being hit.
        if (!c.rect.Contains(p) || !c.clip.Contains(p)) continue;
        // Lower depth lies on top; at equal depth the later drawn one does.
        if (!best || c.depth <= best->depth) best = &c;
    }
    return best;
}

namespace {
template <class Pred>
std::vector<const DrawCommand*> TopMostFirst(const Frame& f, Pred pred) {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : f.commands)
        if (pred(c)) out.push_back(&c);
    // Reversing before a stable sort puts the later drawn command first among equal depths, as in
    // TopMostAt. A and B at depth 0 and C at depth -1, drawn in that order, come out as C, B, A.
    std::reverse(out.begin(), out.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawCommand* a, const DrawCommand* b) { return a->depth < b->depth; });
    return out;
}
}  // namespace

// Occurrence 0 is the topmost enabled button with that text in the last frame. The click is only
// queued; the button's call returns true in the next frame, provided it gets the same id and is
// still enabled.
bool Context::PressButton(std::string_view text, int occurrence) {
    auto matches = TopMostFirst(last_, [&](const DrawCommand& c) {
        return c.kind == ControlKind::Button && c.enabled && c.text == text;
    });
    if (occurrence < 0 || occurrence >= static_cast<int>(matches.size())) return false;
    queued_.clicks.push_back(matches[occurrence]->id);
    return true;
}

bool Context::PressButtonAt(engine::Vector2 guiPoint) {
    // Uses the same hit test as a real press, so a button covered by a window cannot be pressed
    // this way.
    const DrawCommand* hit = TopMostAt(guiPoint);
    if (!hit || hit->kind != ControlKind::Button || !hit->enabled) return false;
    queued_.clicks.push_back(hit->id);
    return true;
}

bool Context::DragSlider(int index, float value) {
    auto sliders = last_.All(ControlKind::HorizontalSlider);
    if (index < 0 || index >= static_cast<int>(sliders.size()) || !sliders[index]->enabled) return false;
    // A second value for the same slider replaces the first one. The range is applied later, by
    // DoSlider.
    queued_.values[sliders[index]->id] = value;
    return true;
}

bool Context::ScrollTo(int index, engine::Vector2 scroll) {
    auto views = last_.All(ControlKind::ScrollView);
    if (index < 0 || index >= static_cast<int>(views.size())) return false;
    // Stored as given; DoBeginScroll limits it to the content when the view is next drawn.
    queued_.scrolls[views[index]->id] = scroll;
    return true;
}

std::uint64_t Context::NextId(ControlKind) {
    int window = windows.empty() ? -1 : windows.back().id;
    // One counter serves every kind of control, so an extra label shifts the ids of the controls
    // after it in that window. Starting at 1 keeps id 0 free to mean "none".
    int ordinal = ++ordinals_[window];
    // The window goes in the high half and the count in the low half: the second control of window
    // 3 is (4 << 32) | 2, and outside windows the high half is 0.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(window + 1)) << 32) |
           static_cast<std::uint32_t>(ordinal);
}

engine::Rect Context::ToScreen(engine::Rect local) const {
    // Only the innermost offset is applied, because DoBeginScroll has already worked the outer
    // ones into it.
    engine::Vector2 o{0, 0};
    if (!offsets.empty())
        o = offsets.back().origin;
    else if (!windows.empty())
        o = windows.back().origin;
    return {local.x + o.x, local.y + o.y, local.width, local.height};
}

DrawCommand& Context::Record(ControlKind kind, std::uint64_t id, engine::Rect local, std::string_view text,
                             const GUIStyle& style) {
    // The returned reference holds only until the next Record call, which may move the list;
    // callers fill in the extra fields straight away.
    DrawCommand c;
    c.kind = kind;
    c.id = id;
    c.window = windows.empty() ? -1 : windows.back().id;
    // Inside a window the depth it was opened with counts, so SetDepth in the window function does
    // not split its controls over several depths.
    c.depth = windows.empty() ? depth : windows.back().depth;
    c.rect = ToScreen(local);
    engine::Rect screen{0, 0, current_.screen.x, current_.screen.y};
    // The innermost clip is enough, since a scroll view's clip was cut with the outer one when it
    // was made.
    c.clip = !offsets.empty() ? offsets.back().clip : !windows.empty() ? windows.back().clip : screen;
    c.text = std::string(text);
    c.style = style.name;
    c.enabled = enabled;
    c.color = color;
    c.textColor = style.normal.textColor;
    // BeginFrame sets the active id before any drawing, so the pressed look appears in the same
    // frame as the press.
    const bool held = id != 0 && activeId_ == id && pointer_.down;
    c.background = held && !style.active.background.empty() ? style.active.background : style.normal.background;
    c.alignment = style.alignment;
    c.fontSize = style.EffectiveFontSize();
    current_.commands.push_back(std::move(c));
    return current_.commands.back();
}

bool Context::Clicked(std::uint64_t id, const engine::Rect& screenRect) {
    if (!enabled) return false;
    auto it = std::find(now_.clicks.begin(), now_.clicks.end(), id);
    if (it != now_.clicks.end()) {
        // Each queued click answers one call. EndFrame drops those that no control asked for.
        now_.clicks.erase(it);
        return true;
    }
    // The press must have begun on this control and the release must fall on it, so dragging off
    // before letting go cancels the click.
    return pointer_.released && activeId_ == id && screenRect.Contains(pointer_.position);
}

std::optional<float> Context::SliderInput(std::uint64_t id, const engine::Rect& r, float min, float max,
                                          bool vertical) {
    if (!enabled) return std::nullopt;
    auto it = now_.values.find(id);
    if (it != now_.values.end()) {
        // A queued value goes out without a range check; the callers clamp it.
        float v = it->second;
        now_.values.erase(it);
        return v;
    }
    // Once active, the control follows the pointer even outside its rectangle, and the release
    // frame still counts so the final position is kept.
    if (activeId_ == id && (pointer_.down || pointer_.released)) {
        float extent = vertical ? r.height : r.width;
        // Guards the division below when the control has no length.
        if (extent <= 0) return std::nullopt;
        float along = vertical ? pointer_.position.y - r.y : pointer_.position.x - r.x;
        // Works for reversed ranges too. On a slider 200 wide running from 100 to 0, a pointer 50
        // in gives 100 + (0 - 100) * 0.25 = 75.
        return min + (max - min) * std::clamp(along / extent, 0.0f, 1.0f);
    }
    return std::nullopt;
}

engine::Vector2 Context::ScrollInput(std::uint64_t id, engine::Vector2 scroll) {
    // Without a queued scroll the caller's own value comes back unchanged. The enabled flag is not
    // consulted here.
    auto it = now_.scrolls.find(id);
    if (it != now_.scrolls.end()) {
        scroll = it->second;
        now_.scrolls.erase(it);
    }
    return scroll;
}

// ---------------------------------------------------------------- shared pieces

namespace {

Context& Ctx() {
    return Context::Default();
}

const GUIStyle& Or(const GUIStyle* style, const GUIStyle& fallback) {
    return style ? *style : fallback;
}

float DoSlider(engine::Rect local, float value, float left, float right) {
    Context& c = Ctx();
    std::uint64_t id = c.NextId(ControlKind::HorizontalSlider);
    engine::Rect screen = c.ToScreen(local);
    // The left value may be the larger one, and std::clamp needs its limits in order.
    float lo = std::min(left, right), hi = std::max(left, right);
    // Passes the ends unsorted, so that the pointer's direction matches the way the slider is
    // drawn.
    if (auto v = c.SliderInput(id, screen, left, right)) value = *v;
    value = std::clamp(value, lo, hi);
    DrawCommand& cmd = c.Record(ControlKind::HorizontalSlider, id, local, "", c.Skin().horizontalSlider);
    cmd.value = value;
    cmd.min = left;
    cmd.max = right;
    return value;
}

// A scroll view at `rect` (local) with content of `contentSize`; returns the clamped scroll and pushes the
// offset its content is drawn under.
engine::Vector2 DoBeginScroll(engine::Rect rect, engine::Vector2 scroll, engine::Vector2 contentSize,
                              engine::Vector2 contentOrigin, bool alwaysH, bool alwaysV, std::uint64_t id,
                              engine::Rect& viewportOut) {
    Context& c = Ctx();
    const GUISkin& skin = c.Skin();
    // A skin that gives no bar thickness gets 15, so a bar that is shown has an area to draw and
    // hit.
    float barH = skin.horizontalScrollbar.fixedHeight > 0 ? skin.horizontalScrollbar.fixedHeight : 15;
    float barV = skin.verticalScrollbar.fixedWidth > 0 ? skin.verticalScrollbar.fixedWidth : 15;
    bool showV = alwaysV || contentSize.y > rect.height;
    bool showH = alwaysH || contentSize.x > rect.width - (showV ? barV : 0);
    // A horizontal bar takes height and can make a vertical one necessary. A 100 by 100 view with
    // content 110 by 90 needs the horizontal bar, which leaves 85 of height, so the vertical one
    // appears too.
    if (!showV && showH && contentSize.y > rect.height - barH) showV = true;
    engine::Rect viewport{rect.x, rect.y, rect.width - (showV ? barV : 0), rect.height - (showH ? barH : 0)};
    viewportOut = viewport;
    float maxX = std::max(0.0f, contentSize.x - viewport.width);
    float maxY = std::max(0.0f, contentSize.y - viewport.height);

    // Queued scrolling is applied before the bars read their input, so a bar being dragged has the
    // last word.
    scroll = c.ScrollInput(id, scroll);
    // The view and its bars are recorded before the offset is pushed, which keeps them in place
    // while the content scrolls.
    DrawCommand& view = c.Record(ControlKind::ScrollView, id, rect, "", skin.scrollView);
    (void)view;
    if (showH) {
        std::uint64_t hid = c.NextId(ControlKind::HorizontalScrollbar);
        // The bar spans the viewport, not the whole view, so the corner stays free when both bars
        // are shown.
        engine::Rect bar{rect.x, rect.y + rect.height - barH, viewport.width, barH};
        if (auto v = c.SliderInput(hid, c.ToScreen(bar), 0, maxX)) scroll.x = *v;
        scroll.x = std::clamp(scroll.x, 0.0f, maxX);
        DrawCommand& cmd = c.Record(ControlKind::HorizontalScrollbar, hid, bar, "", skin.horizontalScrollbar);
        cmd.value = scroll.x;
        cmd.max = maxX;
    }
    if (showV) {
        std::uint64_t vid = c.NextId(ControlKind::VerticalScrollbar);
        engine::Rect bar{rect.x + rect.width - barV, rect.y, barV, viewport.height};
        if (auto v = c.SliderInput(vid, c.ToScreen(bar), 0, maxY, true)) scroll.y = *v;
        scroll.y = std::clamp(scroll.y, 0.0f, maxY);
        DrawCommand& cmd = c.Record(ControlKind::VerticalScrollbar, vid, bar, "", skin.verticalScrollbar);
        cmd.value = scroll.y;
        cmd.max = maxY;
    }
    // An axis without a bar needs the limit as well, for instance when the content has shrunk
    // since the caller's scroll was set.
    scroll.x = std::clamp(scroll.x, 0.0f, maxX);
    scroll.y = std::clamp(scroll.y, 0.0f, maxY);

    engine::Rect screenViewport = c.ToScreen(viewport);
    engine::Rect clip = !c.offsets.empty() ? c.offsets.back().clip
                        : !c.windows.empty()
                            ? c.windows.back().clip
                            : engine::Rect{0, 0, c.CurrentFrame().screen.x, c.CurrentFrame().screen.y};
    // Places the content point at contentOrigin + scroll on the viewport's upper left corner. With
    // the viewport at y = 100, a scroll of 30 and an origin of 0, content y 30 lands at 70 + 30 =
    // 100. The matching end call pops this entry.
    c.offsets.push_back(
        {{screenViewport.x - scroll.x - contentOrigin.x, screenViewport.y - scroll.y - contentOrigin.y},
         Intersect(clip, screenViewport)});
    return scroll;
}

Context::Group& CurrentGroup() {
    Context& c = Ctx();
    // When no group is open at this window level, a root group covering the window or the screen
    // is made on demand. Its size is fully known, so flexible spaces work in it.
    if (c.groups.empty() || c.groups.back()->windowDepth != c.windows.size()) {
        auto g = std::make_unique<Context::Group>();
        g->windowDepth = c.windows.size();
        if (!c.windows.empty()) {
            const engine::Rect& w = c.windows.back().clip;
            g->rect = {0, 0, w.width, w.height};
            g->padding = c.windows.back().padding;
        } else {
            g->rect = {0, 0, c.CurrentFrame().screen.x, c.CurrentFrame().screen.y};
        }
        g->widthKnown = g->heightKnown = true;
        c.groups.push_back(std::move(g));
    }
    return *c.groups.back();
}

// Places a layout control of natural size `natural`; stretches across a vertical group's width.
engine::Rect LayoutRect(engine::Vector2 natural, const Options& options, const GUIStyle& style) {
    Context::Group& g = CurrentGroup();
    // The position is read before Advance moves the cursor past this control.
    engine::Vector2 p = g.Next();
    p.x += static_cast<float>(style.margin.left);
    p.y += static_cast<float>(style.margin.top);
    float w = natural.x, h = natural.y;
    // An explicit width comes first, then filling a column unless the style has a fixed width,
    // then the natural size. With 184 inside and margins of 4 and 4, the control becomes 176 wide.
    if (HasOpt(options, LayoutOption::Type::Width))
        w = Opt(options, LayoutOption::Type::Width, w);
    else if (!g.horizontal && style.fixedWidth <= 0)
        if (auto inner = g.InnerWidth())
            w = std::max(0.0f, *inner - static_cast<float>(style.margin.Horizontal()));
    if (HasOpt(options, LayoutOption::Type::Height)) h = Opt(options, LayoutOption::Type::Height, h);
    // Margins of neighbours add up and do not overlap: 4 below one control and 4 above the next
    // leave 8 between them.
    g.Advance(w + static_cast<float>(style.margin.Horizontal()),
              h + static_cast<float>(style.margin.Vertical()));
    return {p.x, p.y, w, h};
}

// Shares the room a group has left along its axis among its flexible spaces, moving what follows each
// space. The sizes are kept for the next frame, whose controls (and so its input) are placed with them.
void ResolveFlexibleSpaces(Context::Group& g) {
    if (g.flexes.empty()) return;
    Context& c = Ctx();
    // Room can be shared out only when the group's length is known; otherwise the spaces shrink to
    // 0.
    bool known = g.horizontal ? g.widthKnown : g.heightKnown;
    float extent = g.horizontal ? g.rect.width - static_cast<float>(g.padding.Horizontal())
                                : g.rect.height - static_cast<float>(g.padding.Vertical());
    float used = 0;
    for (const auto& f : g.flexes) used += f.size;
    // The cursor still includes the sizes taken from the last frame. With a length of 300, a
    // cursor of 120 and two spaces of 10, the fixed part is 100 and each space gets 100.
    float fixed = g.cursor - used;
    float share = known ? std::max(0.0f, extent - fixed) / static_cast<float>(g.flexes.size()) : 0;
    auto& cmds = const_cast<Frame&>(c.CurrentFrame()).commands;
    float shift = 0;
    for (std::size_t k = 0; k < g.flexes.size(); ++k) {
        // The shift adds up, because a command moves by the change of every space before it. In
        // that example the first space moves what follows by 90, the second by 180.
        shift += share - g.flexes[k].size;
        // Stored before the early continue below, so an unchanged size is remembered too.
        c.flexSizes[g.flexes[k].id] = share;
        std::size_t end = k + 1 < g.flexes.size() ? g.flexes[k + 1].command : cmds.size();
        if (shift == 0) continue;
        for (std::size_t i = g.flexes[k].command; i < end; ++i) {
            DrawCommand& cmd = cmds[i];
            (g.horizontal ? cmd.rect.x : cmd.rect.y) += shift;
            // Clips made after the space (scroll views) move too, within the clip the space stood in.
            if (!(cmd.clip == g.flexes[k].clip)) {
                (g.horizontal ? cmd.clip.x : cmd.clip.y) += shift;
                cmd.clip = Intersect(cmd.clip, g.flexes[k].clip);
            }
        }
    }
    // The group's content size must include the new spaces, because EndGroup measures the group
    // from it.
    g.cursor += shift;
    if (g.horizontal)
        g.contentW = g.cursor;
    else
        g.contentH = g.cursor;
}

void BeginGroup(bool horizontal, const GUIStyle* style, const Options& options) {
    Context& c = Ctx();
    Context::Group& parent = CurrentGroup();
    auto g = std::make_unique<Context::Group>();
    g->horizontal = horizontal;
    g->windowDepth = c.windows.size();
    // The group starts at the parent's cursor, but the parent advances only in EndGroup, when the
    // size is known.
    engine::Vector2 p = parent.Next();
    g->rect.x = p.x;
    g->rect.y = p.y;
    if (HasOpt(options, LayoutOption::Type::Width)) {
        g->rect.width = Opt(options, LayoutOption::Type::Width, 0);
        g->widthKnown = true;
    } else if (auto inner = parent.InnerWidth()) {
        g->rect.width = *inner;
        g->widthKnown = true;
    }
    // Unlike the width, the height is not taken from the parent. Flexible spaces in a nested
    // column therefore have room to share only when a Height option is given.
    if (HasOpt(options, LayoutOption::Type::Height)) {
        g->rect.height = Opt(options, LayoutOption::Type::Height, 0);
        g->heightKnown = true;
    }
    if (style) {
        g->padding = style->padding;
        // The box is recorded before the children so that they are drawn over it. Its size is
        // provisional and EndGroup fills in the final one.
        c.Record(ControlKind::Box, c.NextId(ControlKind::Box), g->rect, "", *style);
        g->boxCommand = static_cast<int>(c.CurrentFrame().commands.size()) - 1;
    }
    c.groups.push_back(std::move(g));
}

void EndGroup(bool horizontal) {
    Context& c = Ctx();
    // A mismatched call is logged and leaves the stack as it was, so the group that is really open
    // can still be closed. Scroll groups are refused because they also own an offset.
    if (c.groups.empty() || c.groups.back()->windowDepth != c.windows.size() || c.groups.back()->scroll ||
        c.groups.back()->horizontal != horizontal) {
        engine::LogError(horizontal ? "GUILayout.EndHorizontal without a matching BeginHorizontal"
                                    : "GUILayout.EndVertical without a matching BeginVertical");
        return;
    }
    std::unique_ptr<Context::Group> g = std::move(c.groups.back());
    c.groups.pop_back();
    // Has to come before the size is taken, since it changes the content measure.
    ResolveFlexibleSpaces(*g);
    // A known width is a minimum, while a known height is final. Width 200 with content 230 and
    // padding 4 and 4 becomes 238, but a height of 50 stays 50 however tall the content is.
    float w = std::max(g->widthKnown ? g->rect.width : 0.0f,
                       g->contentW + static_cast<float>(g->padding.Horizontal()));
    float h = g->heightKnown ? g->rect.height : g->contentH + static_cast<float>(g->padding.Vertical());
    if (g->boxCommand >= 0) {
        auto& cmds = const_cast<Frame&>(c.CurrentFrame()).commands;
        cmds[g->boxCommand].rect.width = w;
        cmds[g->boxCommand].rect.height = h;
    }
    // With the group popped, this is the parent, which now moves past the finished child.
    CurrentGroup().Advance(w, h);
}

}  // namespace

// ---------------------------------------------------------------- GUI

namespace GUI {

engine::Rect Window(int id, engine::Rect rect, const std::function<void(int)>& fn, std::string_view title,
                    const GUIStyle* style) {
    Context& c = Ctx();
    const GUIStyle& st = Or(style, c.Skin().window);
    // Taken before the window is pushed, so the id is counted among the surrounding controls and
    // not among the window's own.
    std::uint64_t wid = c.NextId(ControlKind::Window);
    // Set aside so that a scroll view open around this call neither moves nor clips the window.
    std::vector<Context::Offset> savedOffsets(c.offsets.begin(), c.offsets.end());
    c.offsets.clear();
    DrawCommand& cmd = c.Record(ControlKind::Window, wid, rect, title, st);
    cmd.window = id;
    cmd.depth = c.depth;
    // Pushed after its own command is recorded. From here on, ids, positions, clips and depth come
    // from this window.
    c.windows.push_back({id, {rect.x, rect.y}, rect, c.depth, st.padding});
    if (fn) fn(id);
    // The root group stays; anything else left open is an unbalanced Begin.
    std::size_t open = 0;
    while (!c.groups.empty() && c.groups.back()->windowDepth == c.windows.size()) {
        // The lowest group at this window level is the root made by CurrentGroup. Only it is
        // resolved, as the ones above it were left without their end call.
        bool root = !(c.groups.size() > 1 && c.groups[c.groups.size() - 2]->windowDepth == c.windows.size());
        open += !root;
        if (root) ResolveFlexibleSpaces(*c.groups.back());
        c.groups.pop_back();
    }
    if (open > 0)
        engine::LogError("GUILayout: a group or scroll view was left open in window " + std::to_string(id));
    // Replaces the list as a whole, which also discards offsets of scroll views left open inside
    // the window.
    c.offsets = std::move(savedOffsets);
    // Must follow the group loop, which compares against the number of open windows.
    c.windows.pop_back();
    return rect;
}

void Label(engine::Rect rect, std::string_view text, const GUIStyle* style) {
    Context& c = Ctx();
    c.Record(ControlKind::Label, c.NextId(ControlKind::Label), rect, text, Or(style, c.Skin().label));
}

bool Button(engine::Rect rect, std::string_view text, const GUIStyle* style) {
    Context& c = Ctx();
    std::uint64_t id = c.NextId(ControlKind::Button);
    // Input is tested in screen coordinates, the space the pointer is given in, and with the id
    // the command is recorded under.
    bool clicked = c.Clicked(id, c.ToScreen(rect));
    c.Record(ControlKind::Button, id, rect, text, Or(style, c.Skin().button));
    return clicked;
}

void Box(engine::Rect rect, std::string_view text, const GUIStyle* style) {
    Context& c = Ctx();
    c.Record(ControlKind::Box, c.NextId(ControlKind::Box), rect, text, Or(style, c.Skin().box));
}

float HorizontalSlider(engine::Rect rect, float value, float leftValue, float rightValue) {
    return DoSlider(rect, value, leftValue, rightValue);
}

engine::Vector2 BeginScrollView(engine::Rect position, engine::Vector2 scroll, engine::Rect viewRect,
                                bool alwaysShowHorizontal, bool alwaysShowVertical) {
    engine::Rect viewport;
    std::uint64_t id = Ctx().NextId(ControlKind::ScrollView);
    // The corner of viewRect becomes the content origin, so controls inside keep the coordinates
    // of viewRect at any scroll.
    return DoBeginScroll(position, scroll, {viewRect.width, viewRect.height}, {viewRect.x, viewRect.y},
                         alwaysShowHorizontal, alwaysShowVertical, id, viewport);
}

void EndScrollView() {
    Context& c = Ctx();
    if (!c.offsets.empty()) c.offsets.pop_back();
}

void SetSkin(std::shared_ptr<const GUISkin> skin) {
    // The skin stays in force over later frames until it is replaced or Reset drops it.
    Ctx().skin = std::move(skin);
}
std::shared_ptr<const GUISkin> GetSkin() {
    return Ctx().skin;
}
const GUISkin& CurrentSkin() {
    return Ctx().Skin();
}
void SetDepth(int depth) {
    // Applies to windows opened and loose controls drawn from now on; BeginFrame sets it back to
    // 0.
    Ctx().depth = depth;
}
int Depth() {
    return Ctx().depth;
}
void SetEnabled(bool enabled) {
    // Controls drawn while this is false ignore clicks and drags and are recorded as disabled, so
    // the next press on them is ignored as well. BeginFrame turns it on again.
    Ctx().enabled = enabled;
}
bool Enabled() {
    return Ctx().enabled;
}
void SetColor(engine::Color color) {
    // Copied into each command recorded afterwards; earlier commands keep their colour. BeginFrame
    // returns it to white.
    Ctx().color = color;
}
engine::Color Color() {
    return Ctx().color;
}

}  // namespace GUI

// ---------------------------------------------------------------- GUILayout

namespace GUILayout {

void Label(std::string_view text, const GUIStyle* style, const Options& options) {
    Context& c = Ctx();
    const GUIStyle& st = Or(style, c.Skin().label);
    // Placing the control moves the group's cursor, so this must run once per control and in
    // drawing order.
    engine::Rect r = LayoutRect(st.CalcSize(text), options, st);
    c.Record(ControlKind::Label, c.NextId(ControlKind::Label), r, text, st);
}

bool Button(std::string_view text, const GUIStyle* style, const Options& options) {
    Context& c = Ctx();
    const GUIStyle& st = Or(style, c.Skin().button);
    engine::Rect r = LayoutRect(st.CalcSize(text), options, st);
    std::uint64_t id = c.NextId(ControlKind::Button);
    bool clicked = c.Clicked(id, c.ToScreen(r));
    c.Record(ControlKind::Button, id, r, text, st);
    return clicked;
}

void Box(std::string_view text, const GUIStyle* style, const Options& options) {
    Context& c = Ctx();
    const GUIStyle& st = Or(style, c.Skin().box);
    engine::Rect r = LayoutRect(st.CalcSize(text), options, st);
    c.Record(ControlKind::Box, c.NextId(ControlKind::Box), r, text, st);
}

float HorizontalSlider(float value, float leftValue, float rightValue, const Options& options) {
    Context& c = Ctx();
    const GUIStyle& st = c.Skin().horizontalSlider;
    // The width of 100 matters mainly in a row; a column stretches the slider unless an option or
    // the style fixes its width.
    engine::Vector2 natural{100, st.fixedHeight > 0 ? st.fixedHeight : 12};
    engine::Rect r = LayoutRect(natural, options, st);
    return DoSlider(r, value, leftValue, rightValue);
}

void Space(float pixels) {
    Context::Group& g = CurrentGroup();
    g.horizontal ? g.Advance(pixels, 0) : g.Advance(0, pixels);
}

void FlexibleSpace() {
    Context& c = Ctx();
    Context::Group& g = CurrentGroup();
    std::uint64_t id = c.NextId(ControlKind::Space);
    // The size found in the last frame is used as a first guess, and 0 when the space is new.
    // ResolveFlexibleSpaces corrects it when the group closes.
    auto known = c.flexSizes.find(id);
    float size = known == c.flexSizes.end() ? 0 : known->second;
    engine::Rect screen{0, 0, c.CurrentFrame().screen.x, c.CurrentFrame().screen.y};
    engine::Rect clip = !c.offsets.empty() ? c.offsets.back().clip : !c.windows.empty() ? c.windows.back().clip : screen;
    // The command count is the index of the next command, which is the first one that has to move
    // when this space changes size.
    g.flexes.push_back({c.CurrentFrame().commands.size(), id, size, clip});
    g.horizontal ? g.Advance(size, 0) : g.Advance(0, size);
}

void BeginVertical(const GUIStyle* style, const Options& options) {
    BeginGroup(false, style, options);
}
void EndVertical() {
    EndGroup(false);
}
void BeginHorizontal(const GUIStyle* style, const Options& options) {
    BeginGroup(true, style, options);
}
void EndHorizontal() {
    EndGroup(true);
}

engine::Vector2 BeginScrollView(engine::Vector2 scroll, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                const Options& options) {
    Context& c = Ctx();
    Context::Group& parent = CurrentGroup();
    engine::Vector2 p = parent.Next();
    // Without an option the view takes the remaining width of the group, or 100 when that is
    // unknown. The height is 100 unless given.
    float w = Opt(options, LayoutOption::Type::Width, parent.InnerWidth().value_or(100));
    float h = Opt(options, LayoutOption::Type::Height, 100);
    engine::Rect rect{p.x, p.y, w, h};
    // The content size is known only at the end; the last frame's serves for the bars.
    std::uint64_t id = c.NextId(ControlKind::ScrollView);
    engine::Vector2 content{0, 0};
    engine::Rect viewport;
    auto known = c.scrollContent.find(id);
    // A view seen for the first time counts as empty, so its scroll comes back as 0 and bars show
    // only when asked for.
    if (known != c.scrollContent.end()) content = known->second;
    scroll =
        DoBeginScroll(rect, scroll, content, {0, 0}, alwaysShowHorizontal, alwaysShowVertical, id, viewport);
    auto g = std::make_unique<Context::Group>();
    g->windowDepth = c.windows.size();
    g->scroll = true;
    g->scrollId = id;
    g->scrollRect = rect;
    // The content is laid out from 0, 0 because the pushed offset supplies the position. The
    // height stays unknown, since the content may grow past the viewport.
    g->rect = {0, 0, viewport.width, 0};
    g->widthKnown = true;
    c.groups.push_back(std::move(g));
    return scroll;
}

void EndScrollView() {
    Context& c = Ctx();
    if (c.groups.empty() || !c.groups.back()->scroll || c.groups.back()->windowDepth != c.windows.size()) {
        engine::LogError("GUILayout.EndScrollView without a matching BeginScrollView");
        return;
    }
    std::unique_ptr<Context::Group> g = std::move(c.groups.back());
    c.groups.pop_back();
    // Remembered under the view's id for the next frame, where it decides the bars and the scroll
    // limits.
    c.scrollContent[g->scrollId] = {g->contentW, g->contentH};
    if (!c.offsets.empty()) c.offsets.pop_back();
    // The parent moves by the size of the view itself, however large the content was.
    CurrentGroup().Advance(g->scrollRect.width, g->scrollRect.height);
}

}  // namespace GUILayout

}  // namespace ui::imgui
