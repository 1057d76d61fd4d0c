/*
 * Holds an image in memory as RGBA pixels and converts it to and from PNG, leaving compression and
 * checksums to zlib. Encoding and decoding both turn the rows over, since pixels_ starts with the
 * bottom row and PNG with the top one. Pixels are indexed as y * width_ + x, so pixels_ must hold
 * exactly width_ * height_ entries, and code that changes the size replaces the pixels with it.
 * The registered loader builds a texture from a PNG or, when there is none, from a size and colour
 * in JSON.
 */
#include "platform/engine/render/Texture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Log.h"

namespace engine {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The largest square that passes is 8192 by 8192, which is 67,108,864 pixels.
constexpr long long kMaxPixels = 64ll * 1024 * 1024;

// Writes the highest byte first, as PNG requires: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<std::uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The checksum covers the type and the data but not the length, so `start` is taken after the
// length is written. A chunk without data still takes 12 bytes.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

// The caller must make sure four bytes exist at `at`. Each passes through unsigned char because
// plain char may be signed, and a byte of 128 or more would then set the higher bits too.
uint32_t Get32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<unsigned char>(b[at + 3]);
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a=10, b=20, c=15 the
// estimate is 15, the distances are 5, 5 and 0, and c is returned.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

Texture2D::Texture2D(int width, int height, Color32 fill) {
    Resize(width, height, fill);
}

// Negative sizes become 0, and the old pixels are dropped, not rescaled.
void Texture2D::Resize(int width, int height, Color32 fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    // A refused call leaves the current pixels as they were.
    if (pixels.size() != static_cast<size_t>(width_) * height_) return false;
    pixels_ = std::move(pixels);
    return true;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    // An empty texture has no edge to clamp to, so it answers with a default colour.
    if (pixels_.empty()) return {};
    x = std::max(0, std::min(x, width_ - 1));
    y = std::max(0, std::min(y, height_ - 1));
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out(kSignature, kSignature + 8);
    std::vector<std::uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width_));
    Put32(ihdr, static_cast<uint32_t>(height_));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    Chunk(out, "IHDR", ihdr);
    // PNG rows run top to bottom; ours run bottom to top.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<size_t>(height_) * (1 + 4 * width_));
    for (int y = height_ - 1; y >= 0; --y) {
        // Each row starts with its filter type; 0 means the bytes follow unchanged. A row 2 pixels
        // wide takes 1 + 8 = 9 bytes.
        raw.push_back(0);
        for (int x = 0; x < width_; ++x) {
            const Color32& c = pixels_[static_cast<size_t>(y) * width_ + x];
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // `size` goes in as the worst-case room and comes back as the bytes really written, to which
    // the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(size);
    compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
    z.resize(size);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

// The result is built in locals and moved into the members at the very end, so a failed load
// leaves the texture unchanged.
bool Texture2D::LoadImage(const std::string& b, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = std::string("PNG: ") + why;
        return false;
    };
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return fail("not a PNG file");
    uint32_t w = 0, h = 0;
    int depth = 0, type = -1, interlace = 0;
    std::string idat;
    bool end = false;
    for (size_t at = 8; at + 12 <= b.size() && !end;) {
        const uint32_t len = Get32(b, at);
        // The loop condition guarantees at + 12 <= b.size(), so this subtraction cannot wrap below
        // zero.
        if (len > b.size() - at - 12) return fail("a chunk runs past the end of the file");
        const std::string kind = b.substr(at + 4, 4);
        const size_t body = at + 8;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(b.data() + at + 4), len + 4);
        if (crc != Get32(b, body + len)) return fail("a chunk checksum does not match");
        if (kind == "IHDR") {
            if (len < 13) return fail("header chunk is too short");
            w = Get32(b, body);
            h = Get32(b, body + 4);
            depth = static_cast<unsigned char>(b[body + 8]);
            type = static_cast<unsigned char>(b[body + 9]);
            interlace = static_cast<unsigned char>(b[body + 12]);
        } else if (kind == "IDAT") {
            // The compressed data is one stream that may be split over several chunks, so the
            // pieces are joined before unpacking.
            idat.append(b, body, len);
        } else if (kind == "IEND") {
            end = true;
        }
        at = body + len + 4;
    }
    if (type < 0) return fail("no header chunk");
    if (depth != 8 || interlace != 0) return fail("only 8-bit, non-interlaced images are read");
    int channels = type == 0 ? 1 : type == 4 ? 2 : type == 2 ? 3 : type == 6 ? 4 : 0;
    if (!channels) return fail("palette images are not read");
    if (w == 0 || h == 0 || static_cast<long long>(w) * h > kMaxPixels)
        return fail("image size out of range");
    const size_t stride = static_cast<size_t>(w) * channels;
    // Every row carries one filter byte: 2 by 3 pixels in RGB give (6 + 1) * 3 = 21 bytes.
    uLongf rawSize = static_cast<uLongf>((stride + 1) * h);
    std::vector<std::uint8_t> raw(rawSize);
    // Data that unpacks to fewer bytes than expected can still return Z_OK, hence the extra size
    // check.
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        rawSize != raw.size())
        return fail("image data is damaged");
    // The row above the first one counts as all zeros.
    std::vector<std::uint8_t> prev(stride, 0), cur(stride);
    std::vector<Color32> pixels(static_cast<size_t>(w) * h);
    for (uint32_t row = 0; row < h; ++row) {
        const std::uint8_t filter = raw[row * (stride + 1)];
        const std::uint8_t* in = &raw[row * (stride + 1) + 1];
        for (size_t i = 0; i < stride; ++i) {
            // `a` is the same channel of the pixel to the left, `channels` bytes back, and 0 for
            // the first pixel.
            const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
            const int up = prev[i];
            const int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
            int v = in[i];
            switch (filter) {
                case 0:
                    break;
                case 1:
                    v += a;
                    break;
                case 2:
                    v += up;
                    break;
                case 3:
                    v += (a + up) / 2;
                    break;
                case 4:
                    v += Paeth(a, up, c);
                    break;
                default:
                    return fail("unknown row filter");
            }
            // Filter sums wrap at 256: 250 + 10 is stored as 4. Later bytes of the row read this
            // restored value, not the filtered one.
            cur[i] = static_cast<std::uint8_t>(v);
        }
        const uint32_t y = h - 1 - row;  // ours run bottom to top
        for (uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* p = &cur[x * channels];
            Color32 c;
            if (channels <= 2)
                c = Color32(p[0], p[0], p[0], channels == 2 ? p[1] : 255);
            else
                c = Color32(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
            pixels[static_cast<size_t>(y) * w + x] = c;
        }
        // The finished row becomes the reference for the next; the other buffer is overwritten in
        // full.
        std::swap(prev, cur);
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    pixels_ = std::move(pixels);
    ++version_;
    return true;
}

void Texture2D::RegisterLoader() {
    Assets::RegisterLoader<Texture2D>([](const std::string& name,
                                         const std::filesystem::path&) -> std::unique_ptr<Asset> {
        auto tex = std::make_unique<Texture2D>();
        tex->SetName(name);
        std::string error;
        // A PNG that exists but cannot be read ends the load; the JSON file is tried only when
        // there is no PNG.
        if (auto png = Assets::ReadContentFile("render/textures/" + name + ".png")) {
            if (!tex->LoadImage(*png, &error)) {
                LogError("texture " + name + ": " + error);
                return nullptr;
            }
            return tex;
        }
        auto text = Assets::ReadContentFile("render/textures/" + name + ".json");
        if (!text) return nullptr;
        // With exceptions turned off, broken JSON gives a discarded value, which the check below
        // catches.
        Json j = Json::parse(*text, nullptr, false);
        Color color = Color::White();
        // The object test must come before the value() calls, which throw on other JSON types.
        // TryParseHex also fills `color`, which stays white when the key is absent.
        if (j.is_discarded() || !j.is_object() || !j.value("width", 0) || !j.value("height", 0) ||
            j.value("width", 0) < 0 || j.value("height", 0) < 0 ||
            static_cast<long long>(j.value("width", 0)) * j.value("height", 0) > kMaxPixels ||
            (j.contains("color") &&
             (!j["color"].is_string() || !Color::TryParseHex(j["color"].get<std::string>(), color)))) {
            LogError("texture " + name +
                     ": needs a positive \"width\" and \"height\" and an optional \"color\" as #RRGGBBAA");
            return nullptr;
        }
        tex->Resize(j["width"], j["height"], Color32(color));
        return tex;
    });
}

}  // namespace engine
