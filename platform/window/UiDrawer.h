#pragma once
// Draws the 2D layers above the 3D view, bottom first: the widget toolkit's and the canvas's draw list
// (sprites from atlases, filled sprites, textures, labels with colour markup, canvas images and texts),
// then the immediate-mode windows of the last recorded frame (lower depth on top).
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/window/AtlasPages.h"
#include "platform/window/Font.h"
#include "platform/window/Gl.h"

namespace window {

class UiDrawer {
  public:
    bool Init(Font* font, std::string* error);
    ~UiDrawer();
    void Draw(int width, int height);

    // Quads in pixels from the lower left; uv in the bound texture. Kept until Flush.
    void Quad(engine::Rect r, engine::Rect uv, engine::Color c, GLuint texture, bool glyphs);
    // A triangle (pixels, uv per corner); kept until Flush like quads.
    void Triangle(const engine::Vector2 p[3], const engine::Vector2 uv[3], engine::Color c, GLuint texture);
    // Text with its top-left corner at (x, top); returns the width drawn.
    float Text(std::string_view plain, float x, float top, int pixelSize, engine::Color c);

  private:
    void Flush();
    // An image cut by `amount`: `direction` 0 across, 1 up, 2 round from the top (as the sprites' fill
    // directions; `invert` from the other side or anticlockwise), -1 whole.
    void Filled(engine::Rect r, engine::Rect uv, int direction, float amount, bool invert, engine::Color c,
                GLuint texture);
    // A sprite cut round from the top by `fill` of a turn.
    void RadialFill(engine::Rect r, engine::Rect uv, float fill, bool anticlockwise, engine::Color c, GLuint texture);
    void DrawDrawList();
    void DrawImmediate(int height);
    // The pixels of an atlas's page; null when it can't be read (logged once).
    engine::Texture2D* AtlasPage(const std::string& atlas, const std::string& file);

    // Every quad's corners go through this map (x along `ex`, y along `ey` from `origin`): the identity, or
    // the frame of a turned item drawn in its own upright rectangle at (0, 0).
    struct Frame {
        engine::Vector2 origin{0, 0}, ex{1, 0}, ey{0, 1};
        engine::Vector2 Map(float x, float y) const {
            return {origin.x + x * ex.x + y * ey.x, origin.y + x * ex.y + y * ey.y};
        }
    } frame_;

    Font* font_ = nullptr;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uScreen_ = -1, uGlyphs_ = -1;
    std::vector<float> vertices_;
    GLuint batchTexture_ = 0;
    bool batchGlyphs_ = false;
    int width_ = 0, height_ = 0;
    TextureCache textures_{false};
    AtlasPages pages_;
};

}  // namespace window
