#pragma once
// Small OpenGL helpers: shader programs, textures made from engine images, a cache of textures by image.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/engine/render/Texture.h"

namespace window {

// Compiles and links a program; 0 with the compiler's log in `error`.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

// An RGBA texture of the image (rows bottom to top, as GL expects), linear filtering, clamped.
GLuint MakeTexture(const engine::Texture2D& image, bool repeat = false);

// GL textures of engine images, uploaded again when the image's Apply count changes.
class TextureCache {
  public:
    // Repeating textures wrap (materials with offset and scale); others clamp (atlas pages, UI textures).
    explicit TextureCache(bool repeat) : repeat_(repeat) {}
    ~TextureCache();
    GLuint Get(const engine::Texture2D& image);
    // A 1x1 white texture for untextured drawing.
    GLuint White();
    void Clear();

  private:
    struct Entry {
        GLuint id = 0;
        int version = -1, width = 0, height = 0;
    };
    std::unordered_map<const engine::Texture2D*, Entry> entries_;
    GLuint white_ = 0;
    bool repeat_;
};

}  // namespace window
