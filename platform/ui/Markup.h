#pragma once
// Colour markup inside widget texts: "[RRGGBBAA]" and "[RRGGBB]" start a colour, "[-]" returns to the
// previous one, "[[" is a literal "[". Texts keep the markup verbatim; it is read only to draw and for
// the plain-text view.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

using Rgba = std::array<float, 4>;

struct TextRun {
    std::string text;
    Rgba color;
};

// Reads "RRGGBB" or "RRGGBBAA" hexadecimal digits; false on anything else.
bool ParseHexColor(std::string_view hex, Rgba& out);
// "RRGGBBAA" in upper case, channels rounded from 0..1.
std::string HexColor(const Rgba& c);

// Splits a text into runs of one colour; `base` is the colour outside any tag. A "[RRGGBB]" tag keeps the
// alpha of the colour it replaces. Brackets that are no colour tag stay in the text.
std::vector<TextRun> ParseMarkup(std::string_view text, const Rgba& base);
// The text without its colour tags.
std::string StripMarkup(std::string_view text);
// User text (names, chat) made safe to put into a marked-up text: every "[" doubled, so it prints as
// it stands. StripMarkup(EscapeMarkup(s)) == s.
std::string EscapeMarkup(std::string_view text);

}  // namespace ui
