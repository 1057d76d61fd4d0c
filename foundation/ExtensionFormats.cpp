// Number patterns, the slashed local date and the local tick count.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/Extension.h"
#include "platform/engine/Time.h"

std::string Extension::FormatGrouped(long long value) {
    if (value == 0) return "";
    bool negative = value < 0;
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string Extension::FormatFixed2(double value) {
    // Round half away from zero on the decimal value, not on its binary neighbour.
    char probe[64];
    std::snprintf(probe, sizeof probe, "%.15g", value);
    double exact = std::strtod(probe, nullptr);
    double scaled = std::round(exact * 100.0);
    if (scaled == 0) scaled = 0;  // no "-0.00"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", scaled / 100.0);
    return buf;
}

std::string Extension::FormatShort(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    int precision = 1;
    for (; precision < 7; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        char seven[64], mine[64];
        std::snprintf(seven, sizeof seven, "%.7g", static_cast<double>(value));
        std::snprintf(mine, sizeof mine, "%.7g", std::strtod(buf, nullptr));
        if (std::string(seven) == mine) break;
    }
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    std::string s = buf;
    // Exponents as E+08 / E-05.
    if (auto e = s.find('e'); e != std::string::npos) {
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        char sign = exp[0] == '-' ? '-' : '+';
        if (exp[0] == '-' || exp[0] == '+') exp = exp.substr(1);
        while (exp.size() < 2) exp = "0" + exp;
        s = mant + "E" + sign + exp;
    }
    return s;
}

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

std::string Extension::LocalNowSlashed() {
    std::int64_t localMs = engine::WallClock::UnixMilliseconds() +
                           static_cast<std::int64_t>(engine::WallClock::LocalOffsetMinutes()) * 60'000;
    auto secs = std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds(localMs));
    return ToSlashed(DateTime(secs));
}

std::optional<Extension::DateTime> Extension::ParseSlashed(std::string_view text) {
    static constexpr std::string_view shape = "00/00/0000 00:00:00";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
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
    if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
    return std::chrono::local_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(m) + std::chrono::seconds(s);
}

std::int64_t Extension::LocalTicks() {
    std::int64_t localMs = engine::WallClock::UnixMilliseconds() +
                           static_cast<std::int64_t>(engine::WallClock::LocalOffsetMinutes()) * 60'000;
    return kTicksAtUnixEpoch + localMs * 10'000;
}
