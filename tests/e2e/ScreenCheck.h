#pragma once
// Checks on a client's screenshots the way a person looks at them: the frame is not blank, a widget's rectangle
// holds something drawn (its pixels stand out from the band round it), a label's rectangle holds glyph strokes
// (a share of its pixels far from its most common colour), and a 3D view shows more than its clear colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/render/Texture.h"

namespace e2e {

struct Shot {
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;  // rows bottom to top, as screen rectangles count them

    static std::optional<Shot> Load(const std::filesystem::path& file, std::string& error) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "no file " + file.string();
            return std::nullopt;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Texture2D image;
        if (!image.LoadImage(bytes, &error)) return std::nullopt;
        return Shot{image.Width(), image.Height(), image.GetPixels32()};
    }
    const engine::Color32& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    std::size_t Colours() const {
        std::set<std::uint32_t> seen;
        for (const engine::Color32& p : pixels) seen.insert(Key(p));
        return seen.size();
    }
    // The share of the rectangle's pixels (clamped to the frame) that lie further than `apart` (sum of the
    // channels' differences) from `c`.
    double ShareAwayFrom(engine::Color32 c, int x0, int y0, int x1, int y1, int apart) const {
        Clamp(x0, y0, x1, y1);
        long n = 0, away = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) away += Distance(At(x, y), c) > apart;
        return n ? static_cast<double>(away) / n : 0;
    }
    // The most common colour of a rectangle, or of the band `width` wide round it when `band`.
    engine::Color32 Commonest(int x0, int y0, int x1, int y1, bool band = false, int bandWidth = 4) const {
        std::map<std::uint32_t, int> count;
        int ix0 = x0, iy0 = y0, ix1 = x1, iy1 = y1;
        if (band) x0 -= bandWidth, y0 -= bandWidth, x1 += bandWidth, y1 += bandWidth;
        Clamp(x0, y0, x1, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!band || x < ix0 || x >= ix1 || y < iy0 || y >= iy1) ++count[Key(At(x, y))];
        std::uint32_t best = 0;
        int most = -1;
        for (const auto& [k, n] : count)
            if (n > most) best = k, most = n;
        return {static_cast<std::uint8_t>(best >> 16), static_cast<std::uint8_t>(best >> 8),
                static_cast<std::uint8_t>(best), 255};
    }
    static int Distance(engine::Color32 a, engine::Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

  private:
    static std::uint32_t Key(engine::Color32 p) { return p.r << 16 | p.g << 8 | p.b; }
    void Clamp(int& x0, int& y0, int& x1, int& y1) const {
        x0 = std::clamp(x0, 0, width), x1 = std::clamp(x1, 0, width);
        y0 = std::clamp(y0, 0, height), y1 = std::clamp(y1, 0, height);
    }
};

// Empty when the widget drawn at [x, y, w, h] stands out from what lies round it; else why not. A label
// must also hold strokes: between 2% and 95% of its pixels far from its commonest colour.
inline std::string DrawnWidget(const Shot& s, double x, double y, double w, double h, bool text) {
    const int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
    const int x1 = static_cast<int>(std::lround(x + w)), y1 = static_cast<int>(std::lround(y + h));
    if (x1 <= 0 || y1 <= 0 || x0 >= s.width || y0 >= s.height || w < 2 || h < 2) return "off the frame or empty";
    if (text) {
        const double strokes = s.ShareAwayFrom(s.Commonest(x0, y0, x1, y1), x0, y0, x1, y1, 90);
        if (strokes < 0.02 || strokes > 0.95) return "no text drawn (" + std::to_string(strokes) + " strokes)";
        return "";
    }
    const engine::Color32 round = s.Commonest(x0, y0, x1, y1, true);
    const double apart = s.ShareAwayFrom(round, x0, y0, x1, y1, 40);
    if (apart < 0.25) return "looks like what lies round it (" + std::to_string(apart) + " differs)";
    return "";
}

}  // namespace e2e
