/*
 * Converts text to and from numbers, dates, hashes and compressed Base64, and adds small maths and
 * file-search helpers. The functions keep no state between calls, so they can be called in any
 * order; GetRandomLetter advances the generator its caller passes in. Failure is reported in
 * different ways: ToInt logs and returns 0, IsValidJson logs a parse error and returns false,
 * while the float, bool, date and decompression readers throw. The file searches share one sorted
 * directory listing, and the timestamp conversions share one lookup of the local zone offset.
 */
#include "foundation/Extension.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>

#include <openssl/evp.h>
#include <zlib.h>

#include "foundation/Base64.h"
#include "platform/engine/Log.h"

namespace {

// The result is a view into the caller's text, so it must not outlive that text. The cast to
// unsigned char is needed because std::isspace is undefined for negative char values, which UTF-8
// bytes can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Succeeds only if the whole trimmed text is one decimal int: " +42 " gives 42, while "42x", an
// empty text and a value beyond the int range give nullopt.
std::optional<int> ParseInt(std::string_view text) {
    std::string_view s = Trim(text);
    // std::from_chars takes a minus sign but no plus, so the plus is removed by hand. The check
    // after it keeps "+-5" from being read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Pads a single digit only; longer numbers keep their full length, so 125 stays "125".
std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() == 1 ? "0" + s : s;
}

// Matches the whole name, not a part of it, and is case-sensitive. It remembers only the last '*'
// and backtracks to it, which avoids recursion.
bool GlobMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for no characters; mark is where the name resumes if that
            // guess has to be widened.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts behind
            // it. With "*.txt" and "a.b.txt", the first dot matches but 'b' is not 't', so the
            // star grows until it covers "a.b".
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left at the end may match nothing; any other leftover pattern character means the name
    // was too short.
    return p == pattern.size();
}

// Directory iteration has no defined order, so sorting by name makes the search results
// repeatable. A directory that cannot be opened gives an empty list.
std::vector<std::filesystem::directory_entry> SortedEntries(const std::filesystem::path& dir) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) entries.push_back(e);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// Seconds between the local civil reading of an instant and the instant itself.
long LocalOffsetAt(std::time_t t) {
    // tm_gmtoff includes daylight saving time, so the result depends on the instant: a zone one
    // hour east of UTC gives 3600 in winter and, if it observes summer time, 7200 in summer.
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

}  // namespace

// Lets the IsValidJson template in the header write to the log without the header including the
// engine's log header.
void Extension::LogText(std::string_view text) { engine::Log(text); }

// Folds only ASCII letters through CharToLower, so accented letters in different case count as
// different. ParseEnum relies on it to find value names.
bool Extension::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (CharToLower(a[i]) != CharToLower(b[i])) return false;
    }
    return true;
}

// A return of 0 can mean either the number zero or unreadable text; only the log tells them apart.
int Extension::ToInt(std::string_view text) {
    if (auto v = ParseInt(text)) return *v;
    engine::LogWarning("Can't parse this string: " + engine::LogSafe(text));
    return 0;
}

float Extension::ToFloat(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    // The sign is taken off here because std::from_chars rejects a plus; it is applied again at
    // the end.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s == "Infinity" || s == "\u221E") return negative ? -std::numeric_limits<float>::infinity()
                                                           : std::numeric_limits<float>::infinity();
    if (s == "NaN" && !negative) return std::numeric_limits<float>::quiet_NaN();
    // A second sign must be refused here, since std::from_chars would accept the minus in "+-5".
    if (s.empty() || s.front() == '+' || s.front() == '-')
        throw std::invalid_argument("Input string was not in a correct format.");
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (end != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        throw std::invalid_argument("Input string was not in a correct format.");
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero.
        double d = std::strtod(std::string(s).c_str(), nullptr);
        // On a range error std::from_chars leaves value untouched, so the text is read again as a
        // double just to see which side it fell off: 1e50 is above 1 and becomes infinity, 1e-60
        // becomes 0.
        value = std::fabs(d) > 1 ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return negative ? -value : value;
}

std::string Extension::SerializeObject(const nlohmann::json& value) {
    // Text that is not valid UTF-8 (a friend name from elsewhere) is written with U+FFFD, never thrown on.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

Extension::DateTime Extension::ConvertStringToDateTime(std::string_view text) {
    // dd.MM.yyyy HH:mm:ss
    static constexpr std::string_view shape = "00.00.0000 00:00:00";
    auto bad = [&] { return std::invalid_argument("String '" + std::string(text) + "' was not recognized as a valid DateTime."); };
    if (text.size() != shape.size()) throw bad();
    // In the shape a '0' stands for any digit and every other character must match exactly. Once
    // this loop passes, the fixed offsets used below are known to hold digits.
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) throw bad();
    }
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    int day = num(0, 2), month = num(3, 2), year = num(6, 4), hour = num(11, 2), minute = num(14, 2),
        second = num(17, 2);
    std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                    std::chrono::day(static_cast<unsigned>(day))};
    // ymd.ok() checks the day against the month and leap year, so 29.02.2024 passes and 29.02.2023
    // is rejected. Hour 24 and second 60 are rejected too.
    if (year < 1 || !ymd.ok() || hour > 23 || minute > 59 || second > 59) throw bad();
    return std::chrono::local_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

std::string Extension::ConvertDateTimeToString(DateTime value) {
    // Flooring, not truncating, keeps the time of day non-negative before 1970: one second before
    // the epoch becomes day -1 plus 86399 seconds, printed as 31.12.1969 23:59:59.
    auto days = std::chrono::floor<std::chrono::days>(value);
    std::chrono::year_month_day ymd{days};
    std::chrono::hh_mm_ss hms{value - days};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

std::string Extension::GetRandomLetter(std::mt19937& random) {
    // Both bounds of the distribution are inclusive, hence the size minus one.
    std::uniform_int_distribution<std::size_t> pick(0, kRandomLetters.size() - 1);
    return std::string(1, kRandomLetters[pick(random)]);
}

// Only an object or an array counts as valid; bare values such as 12 or "text" are refused before
// parsing. The cheap bracket check also keeps such texts out of the log, as only a parser error is
// logged.
bool Extension::IsValidJson(const std::optional<std::string>& text) {
    if (!text || text->size() < 2) return false;
    std::string_view s = Trim(*text);
    if (s.empty()) return false;
    bool object = s.front() == '{' && s.back() == '}';
    bool array = s.front() == '[' && s.back() == ']';
    if (!object && !array) return false;
    try {
        auto parsed = nlohmann::json::parse(s);
        (void)parsed;
        return true;
    } catch (const std::exception& e) {
        LogText(e.what());
        return false;
    }
}

std::string Extension::MoneyFormat(long long value) {
    if (value == 0) return "";
    const bool negative = value < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest long long,
    // whose positive counterpart does not fit the signed type.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one with 6 and one with 3 left, giving "1,234,567". The test on i prevents a leading
        // comma in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string Extension::FixedTwoFormat(float value) {
    // Rounding before printing settles ties away from zero: 0.125 becomes 12.5, then 13, and
    // prints as "0.13", whereas printf alone would usually give "0.12".
    const double scaled = std::round(static_cast<double>(value) * 100.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", scaled / 100.0);
    std::string s(buf);
    // Small negatives such as -0.001 round to negative zero, whose sign must not be shown.
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string Extension::ShortNumber(float value) {
    char buf[64];
    // Seven digits hide the error of widening a float to double, so 0.1f prints as "0.1". Values
    // that need more than seven integer digits switch to exponent form: 12345678 gives
    // "1.234568e+07".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string s(buf);
    if (s == "-0") s = "0";
    return s;
}

// Cuts the shortest exact text after two decimals instead of rounding: 2.999 gives "2.99", where
// FixedTwoFormat gives "3.00". Missing decimals are filled with zeros, so 5 gives "5.00".
std::string Extension::FloatToDecimalString(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, end);
    for (char& c : s) {
        if (c == ',') c = '.';
        if (c == 'e') c = 'E';
    }
    std::size_t dot = s.find('.');
    if (dot == std::string::npos) {
        s += '.';
        dot = s.size() - 1;
    }
    while (s.size() < dot + 3) s += '0';
    return s.substr(0, dot + 3);
}

// Minutes are not carried into hours: 3725 seconds gives "62:05".
std::string Extension::SecondsToMinuteFormat(int seconds) {
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

// Searches for the word anywhere in the text, ignoring ASCII case. Absent text is false, and a
// text holding both words is true because "true" is tested first.
bool Extension::ParseBool(const std::optional<std::string>& text) {
    if (!text) return false;
    std::string lower = *text;
    for (char& c : lower) c = CharToLower(c);
    if (lower.find("true") != std::string::npos) return true;
    if (lower.find("false") != std::string::npos) return false;
    throw std::invalid_argument("Not converting to bool!");
}

// An empty list gives false; an empty string in the list is found in every text and gives true.
bool Extension::ContainsAny(std::string_view text, const std::vector<std::string>& parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const std::string& p) { return text.find(p) != std::string_view::npos; });
}

// Independent of the locale and leaves bytes outside A to Z alone, so UTF-8 sequences stay intact.
char Extension::CharToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits on newline and delimiter only: quotes have no special meaning and a carriage return stays
// in the last field. Empty pieces are kept, so an empty text gives one row with one empty field,
// and a final newline adds such a row at the end.
std::vector<std::vector<std::string>> Extension::ParseCSVFile(std::string_view text, char delimiter) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::vector<std::string> fields;
        std::size_t f = 0;
        while (true) {
            std::size_t d = line.find(delimiter, f);
            fields.emplace_back(line.substr(f, d == std::string_view::npos ? std::string_view::npos : d - f));
            if (d == std::string_view::npos) break;
            f = d + 1;
        }
        rows.push_back(std::move(fields));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return rows;
}

std::string Extension::CalculateMD5Hash(std::string_view text) {
    // ASCII bytes: every character outside ASCII becomes '?' (one per UTF-16 unit).
    std::string ascii;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte tells how long the UTF-8 sequence is, so the whole character is skipped at
        // once. Four-byte characters take two UTF-16 units and therefore give two question marks;
        // a stray continuation byte counts as one character.
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        ascii += len == 4 ? "??" : "?";
        i += static_cast<std::size_t>(len);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(ascii.data(), ascii.size(), digest, &size, EVP_md5(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string Extension::CompressString(std::string_view text) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer; DecompressString
    // must use the same setting.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip initialisation failed");
    // deflate is called only once, so the buffer must hold the entire worst-case output; otherwise
    // it would not reach Z_STREAM_END.
    std::string gz(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(gz.data());
    z.avail_out = static_cast<uInt>(gz.size());
    int rc = deflate(&z, Z_FINISH);
    gz.resize(z.total_out);
    deflateEnd(&z);
    // Checked only after deflateEnd, so that zlib's memory is released before the throw.
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip compression failed");
    std::uint32_t n = static_cast<std::uint32_t>(text.size());
    std::string framed;
    // The uncompressed length goes in front as four bytes, lowest first: 300 is stored as 2C 01 00
    // 00. DecompressString sizes its output from it.
    for (int i = 0; i < 4; ++i) framed += static_cast<char>((n >> (8 * i)) & 0xFF);
    framed += gz;
    return base64::Encode(framed);
}

std::string Extension::DecompressString(std::string_view compressed) {
    auto bytes = base64::Decode(compressed);
    if (!bytes || bytes->size() < 4) throw std::invalid_argument("not a compressed string");
    std::uint32_t n = 0;
    // The step through unsigned char prevents sign extension: a byte of 0x80 would otherwise set
    // all the higher bits of the length.
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
    // The length comes from the input itself, so it is limited to 256 MiB before memory is
    // allocated for it.
    if (n > (256u << 20)) throw std::invalid_argument("compressed string too large");
    std::string out(n, '\0');
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::runtime_error("gzip initialisation failed");
    z.next_in = reinterpret_cast<Bytef*>(bytes->data() + 4);
    z.avail_in = static_cast<uInt>(bytes->size() - 4);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = n;
    int rc = inflate(&z, Z_FINISH);
    std::size_t got = z.total_out;
    inflateEnd(&z);
    // The stored length must match what the stream holds: a short or long stream is damaged.
    if (rc != Z_STREAM_END || got != n) throw std::invalid_argument("damaged compressed string");
    return out;
}

// Counts from the local reading of 1970-01-01 00:00 UTC. Where the clock then stood one hour ahead
// of UTC, that is 01:00, so 02.01.1970 01:00:00 gives 86400.
int Extension::ConvertDateTimeToTimestamp(DateTime value) {
    auto epochLocal = std::chrono::local_seconds(std::chrono::seconds(LocalOffsetAt(0)));
    return static_cast<int>((value - epochLocal).count());
}

Extension::DateTime Extension::ConvertTimestampToDateTime(float seconds) {
    // Floors so that fractions before the epoch also go to the earlier second: -0.5 becomes -1.
    // The zone offset is then looked up for that very instant, which takes daylight saving time
    // into account.
    auto whole = static_cast<std::time_t>(std::floor(static_cast<double>(seconds)));
    return std::chrono::local_seconds(std::chrono::seconds(whole + LocalOffsetAt(whole)));
}

void Extension::PrintList(const std::vector<std::string>& list) {
    std::string s;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) s += ", ";
        s += list[i];
    }
    engine::Log(s);
}

// Linear and not clamped: 5 from 0..10 to 100..200 gives 150, and 20 gives 300. min1 and max1 must
// differ, as their difference is the divisor.
float Extension::Remap(float value, float min1, float max1, float min2, float max2) {
    return (value - min1) / (max1 - min1) * (max2 - min2) + min2;
}

// The types cover all 24 orders of the four bounds. f3 is the plain Remap, f5 reverses the target
// range, and f11 swaps source and target, which undoes f3.
float Extension::Remap(RemapType type, float v, float min1, float max1, float min2, float max2) {
    switch (type) {
        case RemapType::f1: return Remap(v, min1, min2, max1, max2);
        case RemapType::f2: return Remap(v, min1, min2, max2, max1);
        case RemapType::f3: return Remap(v, min1, max1, min2, max2);
        case RemapType::f4: return Remap(v, min1, max2, min2, max1);
        case RemapType::f5: return Remap(v, min1, max1, max2, min2);
        case RemapType::f6: return Remap(v, min1, max2, max1, min2);
        case RemapType::f7: return Remap(v, min2, min1, max1, max2);
        case RemapType::f8: return Remap(v, min2, min1, max2, max1);
        case RemapType::f9: return Remap(v, min2, max1, min1, max2);
        case RemapType::f10: return Remap(v, min2, max1, max2, min1);
        case RemapType::f11: return Remap(v, min2, max2, min1, max1);
        case RemapType::f12: return Remap(v, min2, max2, max1, min1);
        case RemapType::f13: return Remap(v, max1, min1, min2, max2);
        case RemapType::f14: return Remap(v, max1, min1, max2, min2);
        case RemapType::f15: return Remap(v, max1, min2, min1, max2);
        case RemapType::f16: return Remap(v, max1, min2, max2, min1);
        case RemapType::f17: return Remap(v, max1, max2, min1, min2);
        case RemapType::f18: return Remap(v, max1, max2, min2, min1);
        case RemapType::f19: return Remap(v, max2, min1, min2, max1);
        case RemapType::f20: return Remap(v, max2, min1, max1, min2);
        case RemapType::f21: return Remap(v, max2, min2, min1, max1);
        case RemapType::f22: return Remap(v, max2, min2, max1, min1);
        case RemapType::f23: return Remap(v, max2, max1, min1, min2);
        case RemapType::f24: return Remap(v, max2, max1, min2, min1);
    }
    // Reached only when a number that names no enumerator was cast to RemapType.
    return -1e11f;
}

// Tries divisors downwards from the smaller argument, so the first common one is the greatest: 12
// and 18 stop at 6. If the smaller argument is below 2 the loop does not run and the result is 1.
int Extension::GCD(int a, int b) {
    for (int d = std::min(a, b); d >= 2; --d) {
        if (a % d == 0 && b % d == 0) return d;
    }
    return 1;
}

// Turns counterclockwise when y points up: {1, 0} by 90 degrees gives about {0, 1}. The angle is
// converted first because std::cos and std::sin take radians.
std::array<float, 2> Extension::Rotate(std::array<float, 2> v, float degrees) {
    float a = degrees * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    return {v[0] * c - v[1] * s, v[0] * s + v[1] * c};
}

// Files directly in the directory win over those deeper down; after that each subdirectory is
// searched to its full depth in name order. Only the last extension is ignored, so "a.tar.gz" is
// found as "a.tar".
std::optional<std::filesystem::path> Extension::FindFile(std::string_view name, const std::filesystem::path& directory) {
    auto entries = SortedEntries(directory);
    for (const auto& e : entries) {
        if (e.is_regular_file() && e.path().stem() == name) return e.path();
    }
    for (const auto& e : entries) {
        if (e.is_directory()) {
            if (auto found = FindFile(name, e.path())) return found;
        }
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> Extension::GetFilesRecursively(const std::filesystem::path& path,
                                                                  std::string_view searchPattern) {
    std::vector<std::filesystem::path> result;
    std::error_code ec;
    // A path that is missing or is not a directory gives an empty list, not an error.
    if (!std::filesystem::is_directory(path, ec)) return result;
    std::deque<std::filesystem::path> queue{path};
    while (!queue.empty()) {
        auto dir = queue.front();
        queue.pop_front();
        auto entries = SortedEntries(dir);
        for (const auto& e : entries) {
            if (e.is_regular_file() && GlobMatch(searchPattern, e.path().filename().string())) result.push_back(e.path());
        }
        // Subdirectories join the back of the queue, so all directories of one level are listed
        // before the next level begins.
        for (const auto& e : entries) {
            if (e.is_directory()) queue.push_back(e.path());
        }
    }
    return result;
}
