// The slashed local date and the local tick count.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/Extension.h"
#include "platform/engine/Time.h"

// Rounding down to the day, not towards zero, keeps the time of day non-negative before 1970: one
// second before the epoch becomes 31/12/1969 23:59:59.
std::string Extension::ToSlashed(DateTime value) {
    auto days = std::chrono::floor<std::chrono::days>(value);
    std::chrono::year_month_day ymd{days};
    std::chrono::hh_mm_ss hms{value - days};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

// The offset in minutes is turned into milliseconds and added to UTC: +180 minutes adds 10,800,000
// ms. Fractions of a second are then cut off by rounding down.
std::string Extension::LocalNowSlashed() {
    std::int64_t localMs = engine::WallClock::UnixMilliseconds() +
                           static_cast<std::int64_t>(engine::WallClock::LocalOffsetMinutes()) * 60'000;
    auto secs = std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds(localMs));
    return ToSlashed(DateTime(secs));
}

// Accepts just the layout that ToSlashed writes for four-digit years, with leading zeros:
// "05/03/2024 07:08:09" reads as 5 March 2024. Any other length, separator or trailing text gives
// nullopt.
std::optional<Extension::DateTime> Extension::ParseSlashed(std::string_view text) {
    static constexpr std::string_view shape = "00/00/0000 00:00:00";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // A '0' in the shape stands for any digit; other characters must match exactly. The cast
        // is needed because isdigit is undefined for negative char values.
        bool ok = shape[i] == '0' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == shape[i];
        if (!ok) return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    std::chrono::year_month_day ymd{std::chrono::year(num(6, 4)), std::chrono::month(static_cast<unsigned>(num(3, 2))),
                                    std::chrono::day(static_cast<unsigned>(num(0, 2)))};
    int h = num(11, 2), m = num(14, 2), s = num(17, 2);
    // The digits alone would let 31/02 or 24:00:00 through; ok() checks the day against month and
    // leap year. Lower bounds need no test, as digits cannot form a negative number.
    if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
    return std::chrono::local_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(m) + std::chrono::seconds(s);
}

// A tick is 100 ns, so one millisecond is 10,000 ticks; 1,500 ms after the epoch adds 15,000,000.
std::int64_t Extension::LocalTicks() {
    std::int64_t localMs = engine::WallClock::UnixMilliseconds() +
                           static_cast<std::int64_t>(engine::WallClock::LocalOffsetMinutes()) * 60'000;
    return kTicksAtUnixEpoch + localMs * 10'000;
}
