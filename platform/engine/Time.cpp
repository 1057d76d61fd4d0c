/*
 * Turns Unix milliseconds into calendar fields and supplies the current time from the system clock
 * or an injected source. Local time is made by shifting the instant by the offset and splitting
 * the result as if it were UTC.
 */
#include "platform/engine/Time.h"

#include <chrono>
#include <climits>
#include <ctime>

namespace engine {

namespace {
std::function<std::int64_t()> g_source;
// INT_MIN means the system's zone, since 0 is a real offset.
int g_offset = INT_MIN;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Counts from 1 March of year 0, so a leap day ends its year; 146097 days make a 400-year era.
    // Day 0 gives era 4, yoe 369, doy 306 and mp 10, hence 1 January, and the year moves on to
    // 1970.
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool Leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
}  // namespace

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms) {
    DateTime t;
    t.unixMilliseconds = ms;
    // Rounds toward the earlier day: -1 ms is day -1 with remainder 86399999, the last millisecond
    // of 1969.
    std::int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    std::int64_t rem = ms - days * 86400000;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600000);
    t.minute = static_cast<int>(rem / 60000 % 60);
    t.second = static_cast<int>(rem / 1000 % 60);
    t.millisecond = static_cast<int>(rem % 1000);
    // Adding 11 keeps the sum positive for days before 1970: day -1 gives 10 % 7 = 3, a Wednesday.
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    t.dayOfYear = before[t.month - 1] + t.day + (t.month > 2 && Leap(t.year) ? 1 : 0);
    return t;
}

std::int64_t WallClock::UnixMilliseconds() {
    if (g_source) return g_source();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime WallClock::UtcNow() {
    return DateTime::FromUnixMilliseconds(UnixMilliseconds());
}

DateTime WallClock::LocalNow() {
    std::int64_t ms = UnixMilliseconds();
    DateTime t = DateTime::FromUnixMilliseconds(ms + static_cast<std::int64_t>(LocalOffsetMinutes()) * 60000);
    // Equality compares this field alone, so local and UTC values of one instant are equal.
    t.unixMilliseconds = ms;  // the same instant
    return t;
}

void WallClock::SetSource(std::function<std::int64_t()> fn) {
    g_source = std::move(fn);
}
void WallClock::SetLocalOffsetMinutes(int minutes) {
    g_offset = minutes;
}
void WallClock::UseSystemLocalOffset() {
    g_offset = INT_MIN;
}

int WallClock::LocalOffsetMinutes() {
    if (g_offset != INT_MIN) return g_offset;
    std::time_t now = static_cast<std::time_t>(UnixMilliseconds() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace engine
