// Number patterns, the slashed local date and the local tick count.
#include <gtest/gtest.h>

#include "foundation/Extension.h"
#include "platform/engine/Time.h"

namespace {

TEST(Formats, GroupedThousandsShowNothingForZero) {
    struct Case {
        long long v;
        const char* text;
    };
    for (auto c : {Case{0, ""}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                   Case{-45000, "-45,000"}})
        EXPECT_EQ(Extension::FormatGrouped(c.v), c.text) << c.v;
}

TEST(Formats, TwoDecimalsAndTheShortFloat) {
    EXPECT_EQ(Extension::FormatFixed2(2.345), "2.35");
    EXPECT_EQ(Extension::FormatFixed2(0.1f), "0.10");
    EXPECT_EQ(Extension::FormatFixed2(-0.001), "0.00");
    EXPECT_EQ(Extension::FormatFixed2(12), "12.00");
    EXPECT_EQ(Extension::FormatShort(0.1f), "0.1");
    EXPECT_EQ(Extension::FormatShort(10.7f), "10.7");
    EXPECT_EQ(Extension::FormatShort(1234567.0f), "1234567");
    EXPECT_EQ(Extension::FormatShort(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(Extension::FormatShort(1e8f), "1E+08");
}

TEST(Formats, TheSlashedLocalDateReadsBackAndRefusesImpossibleDates) {
    engine::WallClock::SetSource([] { return std::int64_t{1772539199000}; });  // 2026-03-03 11:59:59 UTC
    engine::WallClock::SetLocalOffsetMinutes(120);
    EXPECT_EQ(Extension::LocalNowSlashed(), "03/03/2026 13:59:59");
    auto t = Extension::ParseSlashed("03/03/2026 13:59:59");
    ASSERT_TRUE(t);
    EXPECT_EQ(Extension::ToSlashed(*t), "03/03/2026 13:59:59");
    for (const char* bad : {"", "3/3/2026 13:59:59", "31/02/2026 10:00:00", "01/13/2026 10:00:00",
                            "01/01/2026 24:00:00", "01.01.2026 10:00:00"})
        EXPECT_FALSE(Extension::ParseSlashed(bad)) << bad;
    // 100 ns ticks from year 1, local.
    EXPECT_EQ(Extension::LocalTicks(), Extension::kTicksAtUnixEpoch + (1772539199000ll + 120 * 60000ll) * 10000);
    engine::WallClock::SetSource(nullptr);
    engine::WallClock::UseSystemLocalOffset();
}

}  // namespace
