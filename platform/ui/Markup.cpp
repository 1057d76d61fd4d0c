/*
 * Turns text with inline colour tags into coloured runs and plain text, and converts between
 * hexadecimal digits and colour channels. The work is one scan in ParseMarkup: ReadTag classifies
 * what stands at a position, and a stack of colours decides what the collected characters are
 * drawn in. StripMarkup goes through the same scan, so the plain view and the drawn view agree on
 * what counts as a tag.
 */
#include "platform/ui/Markup.h"

#include <cmath>
#include <cstdio>

namespace ui {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Tag { None, Color, Pop, Bracket };

// Reads a tag at text[i] ('['); sets len to the whole tag's length.
Tag ReadTag(std::string_view text, std::size_t i, std::size_t& len, Rgba& color, bool& hasAlpha) {
    if (i >= text.size() || text[i] != '[') return Tag::None;
    if (text.substr(i, 2) == "[[") {
        len = 2;
        return Tag::Bracket;
    }
    if (text.substr(i, 3) == "[-]") {
        len = 3;
        return Tag::Pop;
    }
    // The closing bracket must sit right after 8 or 6 digits: "[FF0000]" gives a length of 8,
    // while "[red]" falls through and its bracket stays literal.
    for (std::size_t digits : {8u, 6u}) {
        if (i + 1 + digits < text.size() && text[i + 1 + digits] == ']') {
            if (ParseHexColor(text.substr(i + 1, digits), color)) {
                len = digits + 2;
                hasAlpha = digits == 8;
                return Tag::Color;
            }
        }
    }
    return Tag::None;
}

}  // namespace

bool ParseHexColor(std::string_view hex, Rgba& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 255 so that six digits give an opaque colour. "FF8000" becomes 255, 128, 0,
    // 255. The result is written only after all the digits are checked, so a failed parse leaves
    // `out` untouched.
    int v[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k < hex.size() / 2; ++k) {
        int hi = HexDigit(hex[2 * k]);
        int lo = HexDigit(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = hi * 16 + lo;
    }
    for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(v[k]) / 255.0f;
    return true;
}

std::string HexColor(const Rgba& c) {
    char buf[9];
    auto ch = [](float f) {
        // 0.5 gives 127.5, rounded to 128 and printed as "80". The clamp keeps each channel to two
        // digits, which the nine-byte buffer relies on.
        long v = std::lround(f * 255.0f);
        return static_cast<unsigned>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", ch(c[0]), ch(c[1]), ch(c[2]), ch(c[3]));
    return buf;
}

std::vector<TextRun> ParseMarkup(std::string_view text, const Rgba& base) {
    std::vector<TextRun> runs;
    std::vector<Rgba> stack{base};
    std::string current;
    // The run takes the colour on top of the stack, so this must run before a push or a pop.
    auto flush = [&] {
        if (!current.empty()) runs.push_back({std::move(current), stack.back()});
        current.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 0;
        Rgba color{};
        bool hasAlpha = false;
        Tag tag = ReadTag(text, i, len, color, hasAlpha);
        if (tag == Tag::Color) {
            flush();
            if (!hasAlpha) color[3] = stack.back()[3];
            stack.push_back(color);
            i += len;
        } else if (tag == Tag::Bracket) {
            current.push_back('[');
            i += len;
        } else if (tag == Tag::Pop) {
            flush();
            // The base colour stays at the bottom, so a surplus "[-]" is swallowed without effect
            // and stack.back() remains valid.
            if (stack.size() > 1) stack.pop_back();
            i += len;
        } else {
            current.push_back(text[i]);
            ++i;
        }
    }
    flush();
    return runs;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseMarkup(text, Rgba{1, 1, 1, 1})) out += run.text;
    return out;
}

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        if (c == '[') out.push_back('[');
    }
    return out;
}

}  // namespace ui
