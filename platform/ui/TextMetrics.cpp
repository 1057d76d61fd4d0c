/*
 * Measures text for layout, either with fixed per-character metrics or through an installed
 * measurer held in one global pointer. Character counts and widths are taken after the colour
 * markup is stripped, whereas LineCount looks at the raw text.
 */
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Markup.h"

namespace ui {
namespace {

const TextMeasurer* g_measurer = nullptr;

int CodePoints(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

int CharacterCount(std::string_view text) {
    return CodePoints(StripMarkup(text));
}

float TextWidth(std::string_view text, float fontSize) {
    std::string plain = StripMarkup(text);
    int widest = 0;
    float widestReal = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = plain.find('\n', start);
        std::string_view line(plain.data() + start, (end == std::string::npos ? plain.size() : end) - start);
        if (g_measurer)
            widestReal = std::max(widestReal, g_measurer->LineWidth(line, fontSize));
        else
            widest = std::max(widest, CodePoints(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (g_measurer) return widestReal;
    // "abc\nde" at size 20 gives 3 * 20 * 0.55 = 33.
    return static_cast<float>(widest) * fontSize * kCharWidthPerSize;
}

float LineHeight(float fontSize) {
    if (g_measurer) return g_measurer->LineHeight(fontSize);
    return std::ceil(fontSize * kLineHeightPerSize);
}

int LineCount(std::string_view text) {
    // Empty text counts as one line, and a trailing newline adds another.
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void SetTextMeasurer(const TextMeasurer* measurer) {
    g_measurer = measurer;
}

const TextMeasurer* GetTextMeasurer() {
    return g_measurer;
}

}  // namespace ui
