// The slashed local date and the local tick count.
#include <gtest/gtest.h>

#include "foundation/Extension.h"
#include "platform/engine/Time.h"

namespace {

// Pins the wall clock to one instant and the local offset to 120 minutes, so 11:59:59 UTC has to
// read 13:59:59, then checks the text both ways, the refused dates and the tick count.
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
    // Source and offset are static, so both go back to the system's for later tests.
    engine::WallClock::SetSource(nullptr);
    engine::WallClock::UseSystemLocalOffset();
}

}  // namespace
