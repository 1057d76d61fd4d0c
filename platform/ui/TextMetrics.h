#pragma once
// Text measurement shared by the widget toolkit, the canvas and the immediate-mode windows. Headless, every
// font measures the same way: each character is 0.55 of the font size wide, a line is 1.2 font sizes high
// (rounded up). A window layer installs its real font's measurement so layout and drawing agree.
#include <string_view>

namespace ui {

inline constexpr float kCharWidthPerSize = 0.55f;
inline constexpr float kLineHeightPerSize = 1.2f;

// Characters (UTF-8 code points) of a text, colour markup not counted.
int CharacterCount(std::string_view text);
// Width of the widest line; lines are split at '\n'.
float TextWidth(std::string_view text, float fontSize);
float LineHeight(float fontSize);
int LineCount(std::string_view text);

// A real font's measurement of plain text (markup already stripped, one line).
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual float LineWidth(std::string_view plainLine, float fontSize) const = 0;
    virtual float LineHeight(float fontSize) const = 0;
};
// Installs a measurer (kept by the caller until it is replaced); null brings back the fixed metrics.
void SetTextMeasurer(const TextMeasurer* measurer);
const TextMeasurer* GetTextMeasurer();

}  // namespace ui
