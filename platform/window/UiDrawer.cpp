/*
 * Draws the 2D layers over whatever the framebuffer holds: first the retained draw list, then the
 * recorded immediate-mode controls on top. Shapes and text end up as triangles in one vertex
 * queue, which goes to the GPU when the texture or the glyph mode changes, or when a caller
 * flushes it. Positions are pixels with y growing upward, and pass through the current frame as
 * they are queued, so a turned item needs no shader state of its own. Init has to succeed before
 * Draw, which sets the GL state that the flushes rely on.
 */
#include "platform/window/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGui.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace window {
namespace {

// Pixels become clip coordinates with no flip of y: on a screen 800 wide, x 0 gives -1, 400 gives
// 0 and 800 gives 1, and y 0 is the bottom edge.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In glyph mode the texture's red channel is coverage that scales only the alpha, so letters take
// the vertex colour. Otherwise the texel and the vertex colour are multiplied, which is why a
// white texture yields a plain coloured quad.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uGlyphs;
out vec4 outColor;
void main() {
    vec4 t = texture(uTex, vUv);
    outColor = uGlyphs == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Removes everything from a '<' to the next '>' without checking that it is a known tag: "a<b>c"
// becomes "ac".
std::string StripTags(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            std::size_t end = s.find('>', i);
            // A '<' that is never closed is ordinary text, so "a < b" comes through whole.
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

// Keeps the font pointer without taking ownership, so the font has to outlive the drawing. On a
// failed shader build it returns before any buffer or vertex array is made.
bool UiDrawer::Init(Font* font, std::string* error) {
    font_ = font;
    program_ = BuildProgram(kVertex, kFragment, error);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uGlyphs_ = glGetUniformLocation(program_, "uGlyphs");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // The buffer must be bound before the attribute pointers are set, because each
    // glVertexAttribPointer call records the array buffer bound at that moment in the vertex
    // array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Eight floats per vertex: position 2, uv 2, colour 4. Quad and Triangle append in this order
    // and Flush divides by the same 8, so a change of layout has to reach all of them.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// Needs the GL context that made these objects to be current. The font is left alone, since it is
// only borrowed.
UiDrawer::~UiDrawer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// Queues two triangles and leaves the drawing to Flush. Neighbouring quads with the same texture
// and mode share one draw call: ten of them make 60 vertices. Order is kept, so later quads still
// cover earlier ones.
void UiDrawer::Quad(engine::Rect r, engine::Rect uv, engine::Color c, GLuint texture, bool glyphs) {
    if (glyphs) texture = 0;  // the font's atlas, bound at the flush
    if (texture != batchTexture_ || glyphs != batchGlyphs_) {
        // What is queued belongs to the old texture and mode, which Flush reads from the batch
        // fields; it has to run before they are overwritten.
        Flush();
        batchTexture_ = texture;
        batchGlyphs_ = glyphs;
    }
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                 {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& k : corners) {
        // The frame is applied now, not at the flush, so the caller may change frame_ between
        // quads that end up in the same batch.
        const engine::Vector2 p = frame_.Map(k[0], k[1]);
        vertices_.insert(vertices_.end(), {p.x, p.y, k[2], k[3], c.r, c.g, c.b, c.a});
    }
}

// Queues one triangle into the same batch as Quad, always in texture mode, so pending glyphs are
// flushed first even if the texture number matches.
void UiDrawer::Triangle(const engine::Vector2 p[3], const engine::Vector2 uv[3], engine::Color c, GLuint texture) {
    if (texture != batchTexture_ || batchGlyphs_) {
        Flush();
        batchTexture_ = texture;
        batchGlyphs_ = false;
    }
    for (int i = 0; i < 3; ++i) {
        const engine::Vector2 q = frame_.Map(p[i].x, p[i].y);
        vertices_.insert(vertices_.end(), {q.x, q.y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
    }
}

// Uploads and draws the queue, then empties it. The program, vertex array and texture unit 0 must
// already be selected, as Draw does. An empty queue returns without touching GL, which makes extra
// calls harmless.
void UiDrawer::Flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchGlyphs_ ? font_->Texture() : batchTexture_);
    glUniform1i(uGlyphs_, batchGlyphs_ ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    // One quad is 48 floats, which gives 6 vertices here.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 8));
    vertices_.clear();
}

// Queues one line of text whose upper edge is at `top`, and returns the distance the pen moved so
// that a caller can place the next run after it. Splitting at line breaks is left to the callers.
float UiDrawer::Text(std::string_view plain, float x, float top, int px, engine::Color c) {
    if (!font_) return 0;
    const float baseline = top - font_->Ascender(px);
    float pen = x;
    char32_t last = 0;
    for (std::size_t at = 0; at < plain.size();) {
        // NextCodePoint moves `at` past the bytes it read; the loop has no other step.
        const char32_t cp = Font::NextCodePoint(plain, at);
        pen += font_->Kerning(last, cp, px);
        last = cp;
        const Font::Glyph g = font_->Get(cp, px);
        // Glyphs without pixels, such as a space, queue nothing but still advance the pen below.
        if (g.width > 0 && g.height > 0) {
            // The atlas is uploaded with its first row at v 0: the glyph's top row is v0.
            engine::Rect r(pen + static_cast<float>(g.left), baseline + static_cast<float>(g.top - g.height),
                           static_cast<float>(g.width), static_cast<float>(g.height));
            // The uv rectangle starts at v1 with a negative height, so the quad's lower edge
            // samples the glyph's bottom row. With v0 0.1 and v1 0.3 it starts at 0.3 with height
            // -0.2, and the upper edge gets 0.1.
            Quad(r, engine::Rect(g.u0, g.v1, g.u1 - g.u0, g.v0 - g.v1), c, 0, true);
        }
        pen += g.advance;
    }
    return pen - x;
}

// Draws the filled share of an image: direction 0 is horizontal, 1 vertical, 2 radial, and any
// other value draws it whole. The uv rectangle is cut by the same share as the destination, so the
// picture is uncovered rather than squeezed. At width 200 and amount 0.25, the piece is 50 wide at
// the left, or starts 150 further right when inverted.
void UiDrawer::Filled(engine::Rect r, engine::Rect uv, int direction, float amount, bool invert, engine::Color c,
                      GLuint texture) {
    const float f = std::clamp(amount, 0.0f, 1.0f);
    if (direction == 2) {
        RadialFill(r, uv, f, invert, c, texture);
        return;
    }
    engine::Rect dest = r;
    if (direction == 1) {
        // The shift needs the full uv height, so it comes before the scaling below; the horizontal
        // case keeps the same order.
        if (invert) {
            dest.y += r.height * (1 - f);
            uv.y += uv.height * (1 - f);
        }
        dest.height *= f;
        uv.height *= f;
    } else if (direction == 0) {
        if (invert) {
            dest.x += r.width * (1 - f);
            uv.x += uv.width * (1 - f);
        }
        dest.width *= f;
        uv.width *= f;
    }
    Quad(dest, uv, c, texture, false);
}

void UiDrawer::RadialFill(engine::Rect r, engine::Rect uv, float fill, bool anticlockwise, engine::Color c,
                          GLuint texture) {
    // A fan from the centre: clockwise from the top (anticlockwise when inverted) through `fill` of a turn,
    // its outer points on the rectangle's edge, each corner it passes a point of its own.
    if (fill <= 0) return;
    const engine::Vector2 centre = r.Center();
    const float hw = r.width / 2, hh = r.height / 2;
    const float side = anticlockwise ? -1.0f : 1.0f;
    // Sends a ray from the centre and stops at the nearer of the side and the top or bottom edge.
    // For a 100 by 60 rectangle, turn 0.25 points sideways: dy is almost 0, its limit becomes
    // 1e30, and the ray stops after 50 on the side's middle.
    auto edgeAt = [&](float turn) {
        const float a = turn * 6.2831853f;
        const float dx = std::sin(a) * side, dy = std::cos(a);
        const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        return engine::Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    // Maps a point by its place in the whole rectangle, so the image stays still while the fill
    // grows.
    auto uvOf = [&](engine::Vector2 p) {
        return engine::Vector2{uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
    };
    // The corners' places in the turn, from the top going round.
    const float corner = std::atan2(hw, hh) / 6.2831853f;
    std::vector<float> turns = {0};
    // Ascending order keeps the fan's triangles adjacent. A square filled to 0.5 gets the turns 0,
    // 0.125, 0.375, 0.5 and so three triangles; without the corner points a straight chord would
    // cut the corners off. The strict comparison avoids an empty triangle when the fill ends
    // exactly on a corner.
    for (float k : {corner, 0.5f - corner, 0.5f + corner, 1 - corner})
        if (k < fill) turns.push_back(k);
    turns.push_back(fill);
    for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
        const engine::Vector2 p[3] = {centre, edgeAt(turns[i]), edgeAt(turns[i + 1])};
        const engine::Vector2 t[3] = {uvOf(p[0]), uvOf(p[1]), uvOf(p[2])};
        Triangle(p, t, c, texture);
    }
}

engine::Texture2D* UiDrawer::AtlasPage(const std::string& atlas, const std::string& file) {
    return pages_.Page(atlas, file);
}

// Queues the collected items in list order, so later ones cover earlier ones. An item whose
// object, component or image can't be found is skipped. The last batch is still queued on return,
// and Draw flushes it.
void UiDrawer::DrawDrawList() {
    for (const ui::DrawItem& item : ui::CollectDrawList()) {
        engine::GameObject* go = item.object.get();
        if (!go) continue;
        // A turned item draws in its own upright rectangle, mapped onto its corners.
        engine::Rect r = item.screenRect;
        // Reset for each item, or an upright item would inherit the turn of the one before it.
        frame_ = Frame{};
        // The sizes are divisors below, so an item with an empty side keeps its screen rectangle
        // instead.
        if (item.turned && item.size.x > 0 && item.size.y > 0) {
            r = engine::Rect(0, 0, item.size.x, item.size.y);
            frame_.origin = item.corners[0];
            // ex and ey are the screen steps for one local unit. With size 100 by 20 and corner 3
            // lying (0, 100) from corner 0, ex is (0, 1): the item's x axis runs up the screen.
            frame_.ex = (item.corners[3] - item.corners[0]) * (1 / item.size.x);
            frame_.ey = (item.corners[1] - item.corners[0]) * (1 / item.size.y);
        }
        switch (item.kind) {
            case ui::DrawItem::Kind::Label: {
                auto* label = go->GetComponent<ui::UILabel>();
                if (!label) break;
                // Run alpha is multiplied by item alpha over label alpha, which swaps the label's
                // own alpha for the item's: run 0.5, label 0.5 and item 0.25 give 0.25. The floor
                // prevents a division by zero for a fully transparent label.
                const float wa = std::max(label->color.a, 1e-3f);
                const int px = std::max(1, label->fontSize);
                std::vector<ui::TextRun> runs = label->Runs();
                // Lines top to bottom; each line's runs left to right, placed by the label's alignment.
                std::vector<std::vector<ui::TextRun>> lines(1);
                for (const ui::TextRun& run : runs) {
                    std::size_t start = 0;
                    while (true) {
                        std::size_t nl = run.text.find('\n', start);
                        // A run continues the line that the previous run left open. "a\nb" adds
                        // "a" to that line and "b" to a new one, both in the run's colour.
                        lines.back().push_back({run.text.substr(start, nl == std::string::npos ? nl : nl - start), run.color});
                        if (nl == std::string::npos) break;
                        lines.emplace_back();
                        start = nl + 1;
                    }
                }
                float top = r.y + r.height;
                const float lh = font_->LineHeight(static_cast<float>(px));
                for (const auto& line : lines) {
                    float w = 0;
                    // The whole line has to be measured before its first run is drawn, since
                    // alignment moves all its runs together.
                    for (const auto& run : line) w += font_->LineWidth(run.text, static_cast<float>(px));
                    float x = r.x;
                    // In a rectangle 200 wide, a line of 80 starts 60 in; a line of 240 starts 20
                    // before the left edge, so it overhangs both sides equally.
                    if (label->alignment == ui::TextAlignment::Center) x = r.x + (r.width - w) / 2;
                    if (label->alignment == ui::TextAlignment::Right) x = r.x + r.width - w;
                    for (const auto& run : line) {
                        engine::Color c(run.color[0], run.color[1], run.color[2],
                                        std::min(1.0f, run.color[3] * item.color.a / wa));
                        x += Text(run.text, x, top, px, c);
                    }
                    top -= lh;
                }
                break;
            }
            case ui::DrawItem::Kind::Sprite: {
                auto* sprite = go->GetComponent<ui::UISprite>();
                const ui::UIAtlas::Sprite* s = sprite ? sprite->GetSprite() : nullptr;
                if (!s || !sprite->atlas) break;
                engine::Texture2D* page = AtlasPage(engine::Assets::NameOf(sprite->atlas.get()), sprite->atlas->texture);
                if (!page) break;
                // Atlas rectangles count rows from the page's top.
                const float pw = static_cast<float>(page->Width()), ph = static_cast<float>(page->Height());
                // The row count from the top is turned into v from the bottom. On a page 256 high,
                // a sprite at y 16 with height 32 starts at v 1 - 48/256 = 0.8125 and ends at
                // 0.9375.
                engine::Rect uv(s->rect.x / pw, 1 - (s->rect.y + s->rect.height) / ph, s->rect.width / pw,
                                s->rect.height / ph);
                if (sprite->type == ui::UISprite::Type::Sliced) {
                    // Part rows count from the sprite's bottom, page rows from the page's top.
                    const GLuint tex = textures_.Get(*page);
                    // A part's source rectangle is an offset inside the sprite. For a sprite at y
                    // 16 with height 32 on a page 256 high, a part 8 rows up starts at v 1 -
                    // 40/256 = 0.84375.
                    for (const ui::SlicePart& part : ui::SliceSprite(r, *s)) {
                        const engine::Rect puv((s->rect.x + part.source.x) / pw,
                                               1 - (s->rect.y + s->rect.height - part.source.y) / ph,
                                               part.source.width / pw, part.source.height / ph);
                        Quad(part.dest, puv, item.color, tex, false);
                    }
                    break;
                }
                const bool filled = sprite->type == ui::UISprite::Type::Filled;
                // -1 matches no fill direction, so Filled draws an unfilled sprite whole whatever
                // its fill amount is.
                Filled(r, uv, filled ? static_cast<int>(sprite->fillDirection) : -1, sprite->fillAmount, sprite->invert,
                       item.color, textures_.Get(*page));
                break;
            }
            case ui::DrawItem::Kind::Texture: {
                auto* t = go->GetComponent<ui::UITexture>();
                engine::Texture2D* image = t ? engine::Assets::Load<engine::Texture2D>(t->texture) : nullptr;
                if (!image) break;
                Quad(r, t->uvRect, item.color, textures_.Get(*image), false);
                break;
            }
            case ui::DrawItem::Kind::CanvasImage: {
                // An image without a sprite name keeps this white texture and shows as a rectangle
                // in the item's colour.
                GLuint tex = textures_.White();
                engine::Rect uv(0, 0, 1, 1);
                if (!item.sprite.empty()) {
                    // Only the first slash separates atlas from sprite: "menu/icon/ok" looks for
                    // "icon/ok" in the atlas "menu". A name without a slash is loaded as a texture
                    // of its own.
                    const std::size_t slash = item.sprite.find('/');
                    if (slash != std::string::npos) {
                        auto* atlas = engine::Assets::Load<ui::UIAtlas>(item.sprite.substr(0, slash));
                        const ui::UIAtlas::Sprite* s = atlas ? atlas->Find(item.sprite.substr(slash + 1)) : nullptr;
                        engine::Texture2D* page = s ? AtlasPage(item.sprite.substr(0, slash), atlas->texture) : nullptr;
                        // Leaves the switch, so a named sprite that can't be found draws nothing
                        // rather than a white block.
                        if (!page) break;
                        const float pw = static_cast<float>(page->Width()), ph = static_cast<float>(page->Height());
                        uv = engine::Rect(s->rect.x / pw, 1 - (s->rect.y + s->rect.height) / ph, s->rect.width / pw,
                                          s->rect.height / ph);
                        tex = textures_.Get(*page);
                    } else if (auto* image = engine::Assets::Load<engine::Texture2D>(item.sprite)) {
                        tex = textures_.Get(*image);
                    } else {
                        break;
                    }
                }
                auto* image = go->GetComponent<ui::canvas::Image>();
                if (image && image->type == ui::canvas::Image::Type::Filled) {
                    const bool radial = image->fillMethod == ui::canvas::Image::FillMethod::Radial360;
                    // The fill method's number is passed on as Filled's direction. The invert flag
                    // means anticlockwise for a radial fill, and for the others a start from the
                    // far end, right or top, when the origin is 1.
                    Filled(r, uv, static_cast<int>(image->fillMethod), image->fillAmount,
                           radial ? !image->fillClockwise : image->fillOrigin == 1, item.color, tex);
                    break;
                }
                Quad(r, uv, item.color, tex, false);
                break;
            }
            case ui::DrawItem::Kind::CanvasText: {
                auto* t = go->GetComponent<ui::canvas::Text>();
                if (!t) break;
                // Needs to be a named string, because the pieces handed to Text are views into it.
                // The tags are dropped without effect: all the text takes the item's colour.
                const std::string shown = t->richText ? StripTags(t->text) : t->text;
                const int px = std::max(1, t->fontSize);
                float top = r.y + r.height;
                std::size_t start = 0;
                while (true) {
                    std::size_t nl = shown.find('\n', start);
                    Text(std::string_view(shown).substr(start, nl == std::string::npos ? nl : nl - start), r.x, top,
                         px, item.color);
                    if (nl == std::string::npos) break;
                    start = nl + 1;
                    // Empty lines take a step as well, so in "a\n\nb" the b sits two line heights
                    // below the a.
                    top -= font_->LineHeight(static_cast<float>(px));
                }
                break;
            }
            case ui::DrawItem::Kind::Widget:
                break;
        }
    }
    // The immediate controls are queued in plain screen pixels and must not inherit the last
    // item's turn.
    frame_ = Frame{};
}

// Draws the commands of the last recorded immediate-mode frame, each clipped to its own rectangle.
// The commands are sorted through pointers, which leaves the recorded frame untouched.
void UiDrawer::DrawImmediate(int height) {
    const ui::imgui::Frame& frame = ui::imgui::Context::Default().LastFrame();
    std::vector<const ui::imgui::DrawCommand*> commands;
    for (const auto& c : frame.commands) commands.push_back(&c);
    // Lower depth lies on top: draw higher depths first; within a depth, in recorded order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto* a, const auto* b) { return a->depth > b->depth; });
    const float h = static_cast<float>(height);
    // Recorded rectangles count y down from the top. At height 600, one at y 10 that is 40 high
    // gets its lower edge at 550.
    auto toScreen = [h](engine::Rect g) { return engine::Rect(g.x, h - g.y - g.height, g.width, g.height); };
    glEnable(GL_SCISSOR_TEST);
    for (const auto* c : commands) {
        // The scissor box applies when GL draws, not when a quad is queued, so the previous
        // command's quads have to go out before the box changes.
        Flush();
        const engine::Rect clip = toScreen(c->clip);
        // glScissor rejects negative sizes with an error and would leave the old box in force,
        // hence the clamp to 0.
        glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(clip.y), static_cast<GLsizei>(std::max(0.0f, clip.width)),
                  static_cast<GLsizei>(std::max(0.0f, clip.height)));
        const engine::Rect r = toScreen(c->rect);
        engine::Color tint = c->color;
        if (!c->enabled) tint.a *= 0.5f;
        const GLuint white = textures_.White();
        // A skin's background image takes the place of the built-in face.
        engine::Texture2D* background =
            c->background.empty() ? nullptr : engine::Assets::Load<engine::Texture2D>(c->background);
        if (background) Quad(r, {0, 0, 1, 1}, tint, textures_.Get(*background), false);
        switch (c->kind) {
            case ui::imgui::ControlKind::Window:
            case ui::imgui::ControlKind::Box:
                if (!background)
                    Quad(r, {0, 0, 1, 1}, {0.2f * tint.r, 0.2f * tint.g, 0.2f * tint.b, 0.85f * tint.a}, white, false);
                break;
            case ui::imgui::ControlKind::Button:
                if (!background)
                    Quad(r, {0, 0, 1, 1}, {0.4f * tint.r, 0.4f * tint.g, 0.45f * tint.b, 0.95f * tint.a}, white, false);
                break;
            case ui::imgui::ControlKind::HorizontalSlider:
            case ui::imgui::ControlKind::HorizontalScrollbar:
            case ui::imgui::ControlKind::VerticalScrollbar: {
                if (!background) Quad(r, {0, 0, 1, 1}, {0.3f, 0.3f, 0.3f, 0.9f * tint.a}, white, false);
                const float span = c->max - c->min;
                // An empty range puts the thumb at the start instead of dividing by zero. A
                // reversed range works too: min 10, max 0 and value 2.5 give 0.75.
                const float f = span != 0 ? std::clamp((c->value - c->min) / span, 0.0f, 1.0f) : 0.0f;
                engine::Rect thumb = r;
                if (c->kind == ui::imgui::ControlKind::VerticalScrollbar) {
                    thumb.height = std::min(r.height, 12.0f);
                    // The least value sits at the top, and y grows upward, hence 1 - f.
                    thumb.y = r.y + (r.height - thumb.height) * (1 - f);
                } else {
                    thumb.width = std::min(r.width, 12.0f);
                    // The thumb's own width is taken off the travel so that it stays inside the
                    // track: 112 wide with f 0.25 moves it 25 of the 100 free pixels.
                    thumb.x = r.x + (r.width - thumb.width) * f;
                }
                Quad(thumb, {0, 0, 1, 1}, {0.8f, 0.8f, 0.8f, tint.a}, white, false);
                break;
            }
            default:
                break;
        }
        if (!c->text.empty() && c->kind != ui::imgui::ControlKind::HorizontalSlider) {
            const int px = c->fontSize > 0 ? c->fontSize : 14;
            const std::string plain = ui::StripMarkup(c->text);
            const float w = font_->LineWidth(plain, static_cast<float>(px));
            const float lh = font_->LineHeight(static_cast<float>(px));
            float x = r.x + 4, top = r.y + r.height - 2;
            if (c->kind == ui::imgui::ControlKind::Button) {
                x = r.x + (r.width - w) / 2;
                // Centres the line vertically: height 30 and line height 20 put its top at 25,
                // with 5 left above and below.
                top = r.y + (r.height + lh) / 2;
            }
            // Text on a skin's image takes the skin's colour; on the built-in faces it is white.
            engine::Color tc =
                c->kind == ui::imgui::ControlKind::Label || background ? c->textColor : engine::Color::White();
            // Labels in a nearly black colour turn white: (0.03, 0.03, 0.03) sums to 0.09 and is
            // replaced, while (0, 0, 0.2) is kept.
            if (c->kind == ui::imgui::ControlKind::Label && tc.r + tc.g + tc.b < 0.1f) tc = engine::Color::White();
            tc.a *= tint.a;
            Text(plain, x, top, px, tc);
        }
    }
    // The last command's quads still need its scissor box, so they go out before the test is
    // turned off.
    Flush();
    glDisable(GL_SCISSOR_TEST);
}

// Sets up the GL state and draws both layers into the bound framebuffer. Depth testing is off, so
// draw order alone decides what is on top. Blending, the disabled depth test and the program stay
// set afterwards, so whoever draws next has to set its own.
void UiDrawer::Draw(int width, int height) {
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Must come before the glUniform calls, which write to the program in use.
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    DrawDrawList();
    // Sends the draw list's last batch before DrawImmediate turns on the scissor test; otherwise a
    // stale box could clip it.
    Flush();
    DrawImmediate(height);
    glBindVertexArray(0);
}

}  // namespace window
