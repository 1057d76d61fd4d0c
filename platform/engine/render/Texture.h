// Textures: size and pixels in memory, PNG encoding and decoding, loaded by name from content.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

namespace engine {

class Texture2D : public Asset {
  public:
    Texture2D() = default;
    Texture2D(int width, int height, Color32 fill = Color32(0, 0, 0, 255));

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rows bottom to top, each left to right.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    bool SetPixels32(std::vector<Color32> pixels);  // false when the count does not match the size
    Color32 GetPixel(int x, int y) const;           // clamped to the edges
    void SetPixel(int x, int y, Color32 c);         // ignored outside
    void Resize(int width, int height, Color32 fill = Color32(0, 0, 0, 255));
    // Uploads the pixels to the window layer once there is one; headless it only counts.
    void Apply() { ++version_; }
    int Version() const { return version_; }

    std::vector<std::uint8_t> EncodeToPNG() const;
    // Reads an 8-bit greyscale, grey-alpha, RGB or RGBA PNG (not interlaced); false with a reason otherwise.
    bool LoadImage(const std::string& png, std::string* error);

    // Registers the content loader: texture "Name" is content/render/textures/Name.png, or
    // content/render/textures/Name.json ({"width": w, "height": h, "color": "#RRGGBBAA"}).
    static void RegisterLoader();

  private:
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    int version_ = 0;
};

ENGINE_ASSET(Texture2D)

// Content files of this type load by name from the start.
inline const bool engine_texture_loader = (Texture2D::RegisterLoader(), true);

}  // namespace engine
