#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Markup.h"

namespace ui {
namespace {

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
    std::size_t start = 0;
    while (true) {
        std::size_t end = plain.find('\n', start);
        std::string_view line(plain.data() + start, (end == std::string::npos ? plain.size() : end) - start);
        widest = std::max(widest, CodePoints(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return static_cast<float>(widest) * fontSize * kCharWidthPerSize;
}

float LineHeight(float fontSize) {
    return std::ceil(fontSize * kLineHeightPerSize);
}

int LineCount(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace ui
