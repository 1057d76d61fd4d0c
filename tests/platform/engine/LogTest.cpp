// The log with outside text: escaped control characters, whole lines past a NUL, bounded line rates.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"

namespace {

TEST(Log, OutsideTextIsEscapedIntoOneLine) {
    struct Case {
        std::string in, out;
    };
    std::vector<Case> cases = {
        {"PlayerAvatar", "PlayerAvatar"},
        {"Kill\nwarning: forged", "Kill\\nwarning: forged"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("Nul\0Hidden", 10), "Nul\\0Hidden"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"\xc2\x9b" "2J", "\\u009b2J"},   // a C1 control written in UTF-8
        {"Ça ğüşiö", "Ça ğüşiö"},          // other UTF-8 stays
    };
    for (const auto& c : cases) EXPECT_EQ(engine::LogSafe(c.in), c.out) << c.out;
    // The second argument caps the text: 500 characters with a limit of 10 give the first ten and
    // then "...".
    EXPECT_EQ(engine::LogSafe(std::string(500, 'x'), 10), "xxxxxxxxxx...");
}

TEST(Log, ALineHoldingANulIsWrittenWhole) {
    engine::SetLogToStderr(false);
    engine::LogCapture capture;
    // The length 18 is passed because building the string from the literal alone would stop at the
    // NUL and lose everything from B on.
    engine::LogWarning(std::string("name \"A\0B\" dropped", 18));
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "name \"A\\0B\" dropped");
    engine::SetLogToStderr(true);
}

TEST(Log, ALimiterLetsABurstThenARateThroughAndCountsTheRest) {
    engine::SetLogToStderr(false);
    engine::LogCapture capture;
    double now = 100;
    // The arguments are lines per second, burst size and a clock. The clock is a lambda over
    // `now`, so the test moves time by changing a variable instead of sleeping.
    engine::LogLimiter limiter(2, 5, [&] { return now; });
    for (int i = 0; i < 50; ++i) limiter.Warn("dropped " + std::to_string(i));
    EXPECT_EQ(capture.Entries().size(), 5u);
    now += 1;  // two more a second
    for (int i = 0; i < 50; ++i) limiter.Warn("later " + std::to_string(i));
    ASSERT_EQ(capture.Entries().size(), 7u);
    // 50 calls less the burst of 5 leave 45 held back, and the next line let through carries that
    // count.
    EXPECT_EQ(capture.Entries()[5].message, "later 0 (45 similar lines held back)");
    engine::SetLogToStderr(true);
}

}  // namespace
