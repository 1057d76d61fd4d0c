#include "platform/backend/ServerUtil.h"

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <ctime>

#include "platform/backend/HttpClient.h"

namespace backend::util {

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    randombytes_buf(buf.data(), buf.size());
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : buf) {
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

std::string RandomToken() {
    unsigned char buf[32];
    randombytes_buf(buf, sizeof buf);
    return Base64Url(std::string_view(reinterpret_cast<const char*>(buf), sizeof buf));
}

std::string HashHex(std::string_view text) {
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
}

std::string Base64Url(std::string_view bytes) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

bool FromBase64Url(std::string_view text, std::string& out) {
    out.assign(text.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return false;
    out.resize(len);
    return true;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

bool DecodeUtf8(std::string_view s, std::size_t& count, bool controls) {
    count = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (!controls && (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))) return false;
        i += static_cast<std::size_t>(extra) + 1;
        ++count;
    }
    return true;
}

}  // namespace

bool CleanUtf8(std::string_view s, std::size_t& count) { return DecodeUtf8(s, count, false); }

bool ValidUtf8(std::string_view s) {
    std::size_t count = 0;
    return DecodeUtf8(s, count, true);
}

namespace {

// Per byte: 0 written as it is, 1 a short escape, 2 left to the library (control), 3 part of a multi-byte character.
constexpr std::array<unsigned char, 256> kJsonByteClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = 2;
    for (unsigned char c : {'"', '\\', '\n', '\r', '\t', '\b', '\f'}) t[c] = 1;
    for (int c = 0x80; c < 0x100; ++c) t[c] = 3;
    return t;
}();

}  // namespace

bool AppendJsonString(std::string& out, std::string_view s) {
    // One pass to check and count the escapes, then the whole string written into place.
    std::size_t escapes = 0;
    bool high = false;
    for (char ch : s) {
        switch (kJsonByteClass[static_cast<unsigned char>(ch)]) {
            case 0: break;
            case 1: ++escapes; break;
            case 3: high = true; break;
            default: return false;
        }
    }
    if (high && !ValidUtf8(s)) return false;
    const std::size_t start = out.size();
    out.resize(start + s.size() + escapes + 2);
    char* p = out.data() + start;
    *p++ = '"';
    if (escapes == 0) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    } else {
        for (char ch : s) {
            if (kJsonByteClass[static_cast<unsigned char>(ch)] != 1) {
                *p++ = ch;
                continue;
            }
            *p++ = '\\';
            *p++ = ch == '\n' ? 'n' : ch == '\r' ? 'r' : ch == '\t' ? 't' : ch == '\b' ? 'b' : ch == '\f' ? 'f' : ch;
        }
    }
    *p = '"';
    return true;
}

std::string FormatUtc(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
    return buf;
}

namespace {

void Chunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&](std::uint32_t v) {
        out.push_back(static_cast<char>(v >> 24));
        out.push_back(static_cast<char>(v >> 16));
        out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string SolidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            bool inner = x >= width / 4 && x < width - width / 4 && y >= height / 4 && y < height - height / 4;
            raw.push_back(static_cast<char>(inner ? r / 2 : r));
            raw.push_back(static_cast<char>(inner ? g / 2 : g));
            raw.push_back(static_cast<char>(inner ? b / 2 : b));
        }
    }
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::string z(len, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    z.resize(len);
    std::string ihdr;
    auto be32 = [&](std::uint32_t v) {
        ihdr.push_back(static_cast<char>(v >> 24));
        ihdr.push_back(static_cast<char>(v >> 16));
        ihdr.push_back(static_cast<char>(v >> 8));
        ihdr.push_back(static_cast<char>(v));
    };
    be32(static_cast<std::uint32_t>(width));
    be32(static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", "");
    return out;
}

bool ParseRelayData(std::string_view data, std::vector<std::pair<std::string, std::string>>& entries) {
    static constexpr std::string_view sep = "\xE2\x88\x80", end = "\xCE\xA3";
    entries.clear();
    std::string key, value;
    bool inValue = false;
    std::size_t i = 0;
    while (i < data.size()) {
        std::string_view rest = data.substr(i);
        std::string& into = inValue ? value : key;
        if (rest[0] == '\\') {
            std::string_view after = rest.substr(1);
            std::size_t n = after.starts_with(sep) ? sep.size() : after.starts_with(end) ? end.size()
                                                              : after.starts_with('\\') ? 1
                                                                                         : 0;
            // A "\\" before any other character is kept as it stands.
            into.append(n ? after.substr(0, n) : rest.substr(0, 1));
            i += 1 + n;
        } else if (rest.starts_with(sep) && !inValue) {
            if (key.empty()) return false;
            inValue = true;
            i += sep.size();
        } else if (rest.starts_with(end)) {
            if (!inValue) return false;
            entries.emplace_back(std::move(key), std::move(value));
            key.clear();
            value.clear();
            inValue = false;
            i += end.size();
        } else {
            into.push_back(rest[0]);
            ++i;
        }
    }
    return key.empty() && !inValue;
}

std::vector<std::pair<std::string, std::string>> ParseForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t pos = 0;
    while (pos <= body.size() && !body.empty()) {
        auto amp = body.find('&', pos);
        auto part = body.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        if (!part.empty()) {
            auto eq = part.find('=');
            if (eq == std::string_view::npos)
                out.emplace_back(UrlDecode(part), "");
            else
                out.emplace_back(UrlDecode(part.substr(0, eq)), UrlDecode(part.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        pos = amp + 1;
    }
    return out;
}

}  // namespace backend::util
