/*
 * Finds a font file through fontconfig, rasterises its characters with FreeType and packs them
 * into an atlas in memory that is copied to one GL texture. Get() is the centre: LineWidth() goes
 * through it too, so measuring text can also add glyphs and mark the atlas dirty, and the next
 * Texture() call uploads it. The FreeType face holds one current size shared by all callers, so
 * the size is set before metrics, kerning or bitmaps are read. Texture() and ReleaseTexture() need
 * a current GL context; measuring and rasterising don't.
 */
#include "platform/window/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace window {
namespace {

constexpr int kAtlasSize = 1024;

// Rounds to the nearest whole pixel but not below 1: 14.5 gives 15, while 0.3 rounds to 0 and is
// raised to 1.
int PixelSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    std::map<std::pair<char32_t, int>, Glyph> glyphs;
    std::vector<std::uint8_t> atlas = std::vector<std::uint8_t>(kAtlasSize * kAtlasSize, 0);
    int penX = 1, penY = 1, rowHeight = 0;
    bool dirty = true;
    GLuint texture = 0;

    void SetSize(int px) {
        if (currentSize != px) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            currentSize = px;
        }
    }
};

std::unique_ptr<Font> Font::Open(const std::string& family, std::string* error) {
    std::string file;
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        FcPattern* pattern =
            FcNameParse(reinterpret_cast<const FcChar8*>(family.empty() ? "DejaVu Sans" : family.c_str()));
        // FcFontMatch expects both substitutions to have been applied. It picks the closest
        // installed font, so an unknown family usually yields a substitute rather than no match.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to `match`, so it is copied into `file` before that pattern is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
    }
    if (file.empty()) {
        if (error) *error = "no font found for \"" + family + "\"";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    font->file_ = file;
    if (FT_Init_FreeType(&font->impl_->library) != 0 ||
        FT_New_Face(font->impl_->library, file.c_str(), 0, &font->impl_->face) != 0) {
        if (error) *error = "FreeType can't open " + file;
        return nullptr;
    }
    return font;
}

Font::~Font() {
    if (!impl_) return;
    // The face goes first: FT_Done_FreeType also destroys the library's remaining faces, so a
    // later FT_Done_Face would use freed memory.
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

const Font::Glyph& Font::Get(char32_t c, int px) {
    Impl& m = *impl_;
    // The size is part of the key, so one letter at 14 and at 20 pixels takes two places in the
    // atlas.
    auto key = std::make_pair(c, px);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return it->second;
    m.SetSize(px);
    Glyph g;
    // When the load fails, the zeroed glyph is still cached: it has no bitmap and no advance, and
    // the load isn't repeated.
    if (FT_Load_Char(m.face, c, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = m.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // FreeType gives the advance in 1/64 pixel: 640 becomes 10.
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        // Glyphs fill rows from left to right with a one-pixel gap, which keeps linear filtering
        // from picking up a neighbour. At penX 1010 a glyph 14 wide would need 1025 columns, so it
        // starts a new row below the tallest glyph of this one.
        if (m.penX + g.width + 1 > kAtlasSize) {
            m.penX = 1;
            m.penY += m.rowHeight + 1;
            m.rowHeight = 0;
        }
        if (m.penY + g.height + 1 > kAtlasSize) {
            // Full: start over; glyphs already handed out keep drawing until the next frame.
            std::fill(m.atlas.begin(), m.atlas.end(), 0);
            m.glyphs.clear();
            m.penX = m.penY = 1;
            m.rowHeight = 0;
        }
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                m.atlas[static_cast<size_t>(m.penY + y) * kAtlasSize + static_cast<size_t>(m.penX + x)] =
                    bm.buffer[y * bm.pitch + x];
        g.u0 = static_cast<float>(m.penX) / kAtlasSize;
        g.v0 = static_cast<float>(m.penY) / kAtlasSize;
        g.u1 = static_cast<float>(m.penX + g.width) / kAtlasSize;
        g.v1 = static_cast<float>(m.penY + g.height) / kAtlasSize;
        m.penX += g.width + 1;
        m.rowHeight = std::max(m.rowHeight, g.height);
        m.dirty = true;
    }
    return m.glyphs[key] = g;
}

float Font::Ascender(int px) {
    impl_->SetSize(px);
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::Kerning(char32_t left, char32_t right, int px) {
    Impl& m = *impl_;
    // LineWidth() passes 0 as `left` for the first character, which has no pair to kern.
    if (!left || !FT_HAS_KERNING(m.face)) return 0;
    m.SetSize(px);
    FT_Vector k{};
    if (FT_Get_Kerning(m.face, FT_Get_Char_Index(m.face, left), FT_Get_Char_Index(m.face, right), FT_KERNING_DEFAULT,
                       &k) != 0)
        return 0;
    return static_cast<float>(k.x) / 64.0f;
}

float Font::LineWidth(std::string_view line, float fontSize) const {
    auto* self = const_cast<Font*>(this);
    const int px = PixelSize(fontSize);
    float w = 0;
    char32_t last = 0;
    for (std::size_t at = 0; at < line.size();) {
        const char32_t c = NextCodePoint(line, at);
        w += self->Kerning(last, c, px) + self->Get(c, px).advance;
        last = c;
    }
    return std::ceil(w);
}

float Font::LineHeight(float fontSize) const {
    impl_->SetSize(PixelSize(fontSize));
    return std::ceil(static_cast<float>(impl_->face->size->metrics.height) / 64.0f);
}

GLuint Font::Texture() {
    Impl& m = *impl_;
    if (!m.texture) {
        glGenTextures(1, &m.texture);
        glBindTexture(GL_TEXTURE_2D, m.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m.dirty = true;
    }
    if (m.dirty) {
        glBindTexture(GL_TEXTURE_2D, m.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, m.atlas.data());
        m.dirty = false;
    }
    return m.texture;
}

void Font::ReleaseTexture() {
    if (impl_->texture) glDeleteTextures(1, &impl_->texture);
    // With the id at 0 the next Texture() makes a new texture and uploads the atlas kept in
    // memory, so nothing is rasterised again.
    impl_->texture = 0;
}

char32_t Font::NextCodePoint(std::string_view s, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that can't
    // start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++at;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const unsigned char n = byte(at + static_cast<std::size_t>(i));
        // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
        // gives U+FFFD and then "A".
        if ((n & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        cp = (cp << 6) | (n & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace window
