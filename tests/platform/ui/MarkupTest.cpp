#include <gtest/gtest.h>

#include "platform/ui/Markup.h"
#include "platform/ui/TextMetrics.h"

namespace {

using ui::Rgba;

TEST(Markup, PlainTextDropsOnlyColourTags) {
    struct Case {
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"[7AE52CFF]+10[-] coins", "+10 coins"}, {"[FF0000]red[-][00FF00]green", "redgreen"},
        {"[b]bold[/b]", "[b]bold[/b]"},    // not a colour tag
        {"[FF00]short", "[FF00]short"},    // too few digits
        {"[GG0000]bad", "[GG0000]bad"},    // not hexadecimal
        {"open [FF0000", "open [FF0000"},  // never closed
        {"[-]stray pop", "stray pop"},           {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::StripMarkup(c.text), c.plain) << c.text;
}

TEST(Markup, RunsCarryTheirColourAndPopReturnsToThePreviousOne) {
    Rgba base{1, 1, 1, 0.5f};
    auto runs = ui::ParseMarkup("a[FF0000FF]b[00FF00]c[-]d[-]e", base);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[0].color, base);
    EXPECT_EQ(runs[1].color, (Rgba{1, 0, 0, 1}));
    // Six digits keep the alpha of the colour they replace.
    EXPECT_EQ(runs[2].color, (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(runs[3].color, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(runs[4].color, base);
}

TEST(Markup, EscapedUserTextPrintsLiterallyInsideMarkup) {
    const char* names[] = {"[FF0000]Bob[-]", "[-][-]", "[[FF0000]", "a[", "[00FF00FF]x", "plain", ""};
    Rgba base{1, 1, 1, 1}, gold{1, 0.8f, 0, 1};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ui::StripMarkup(ui::EscapeMarkup(name)), name);
        // Put between a colour tag and its pop, the name neither opens nor closes a colour.
        auto runs = ui::ParseMarkup("[FFCC00]" + ui::EscapeMarkup(name) + "[-] joined", base);
        std::string drawn;
        for (auto& r : runs) drawn += r.text;
        EXPECT_EQ(drawn, std::string(name) + " joined");
        ASSERT_FALSE(runs.empty());
        if (*name) {
            EXPECT_EQ(runs[0].text, name);
            EXPECT_EQ(runs[0].color, gold);
        }
        EXPECT_EQ(runs.back().text, " joined");
        EXPECT_EQ(runs.back().color, base);
        EXPECT_EQ(ui::CharacterCount(ui::EscapeMarkup(name)), static_cast<int>(std::string(name).size()));
    }
    // A doubled bracket is a literal one in authored markup too.
    EXPECT_EQ(ui::StripMarkup("[[-][FF0000]x[-]"), "[-]x");
}

TEST(Markup, HexRoundTrip) {
    Rgba c{};
    ASSERT_TRUE(ui::ParseHexColor("7AE52CFF", c));
    EXPECT_EQ(ui::HexColor(c), "7AE52CFF");
    EXPECT_FALSE(ui::ParseHexColor("7AE52", c));
}

TEST(TextMetrics, MeasuresCharactersNotBytesOrMarkup) {
    // "Ş" is two bytes in UTF-8 and one character.
    EXPECT_EQ(ui::CharacterCount("[FF0000]Şu[-]"), 2);
    EXPECT_FLOAT_EQ(ui::TextWidth("ab\nabcd", 10), 4 * 10 * ui::kCharWidthPerSize);
    EXPECT_EQ(ui::LineCount("a\nb\nc"), 3);
}

}  // namespace
