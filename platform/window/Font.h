#pragma once
// One font for every text the window draws, found through fontconfig and rasterised with FreeType into a
// glyph atlas (one 8-bit GL texture). It also measures text for the UI layers while installed.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TextMetrics.h"

namespace window {

class Font : public ui::TextMeasurer {
  public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
        int width = 0, height = 0;             // bitmap pixels
        int left = 0, top = 0;                 // bitmap offset from the pen, y up
        float advance = 0;
    };

    // The first font fontconfig matches for `family` ("DejaVu Sans" when empty); null with a reason.
    static std::unique_ptr<Font> Open(const std::string& family, std::string* error);
    ~Font() override;

    const std::string& File() const { return file_; }
    // A glyph at this pixel size, rasterised on first use (an unknown character draws the font's box).
    const Glyph& Get(char32_t c, int pixelSize);
    float Ascender(int pixelSize);
    // How much closer (negative) or further apart the pen moves from `left` to `right` at this size; 0 for a
    // font without kerning.
    float Kerning(char32_t left, char32_t right, int pixelSize);
    float LineWidth(std::string_view plainLine, float fontSize) const override;
    float LineHeight(float fontSize) const override;

    // The atlas as a GL texture (uploaded again after new glyphs); needs a current context.
    GLuint Texture();
    void ReleaseTexture();

    // The next code point of UTF-8 text at `at` (advanced past it); U+FFFD for a bad sequence.
    static char32_t NextCodePoint(std::string_view s, std::size_t& at);

  private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string file_;
};

}  // namespace window
