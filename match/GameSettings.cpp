/*
 * Converts colours to and from six-digit hexadecimal text.
 */
#include "match/GameSettings.h"

#include <cstdio>

std::string GameSettings::ColorToHex(engine::Color32 color) {
    // Six digits and the terminating null.
    char out[7];
    std::snprintf(out, sizeof out, "%02X%02X%02X", color.r, color.g, color.b);
    return out;
}

std::optional<engine::Color> GameSettings::HexToColor(const std::string& hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Characters after the sixth are ignored, but a leading "#" or "[" fails the digit test.
    // "FF8000" gives 1, 128 / 255 (about 0.502) and 0.
    if (hex.size() < 6) return std::nullopt;
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return engine::Color{channel[0], channel[1], channel[2], 1};
}
