// Scene-wide render settings (fog, ambient light) and the screen-capture hook.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/render/Texture.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
// Flat: every surface gets the ambient colour. Gradient: surfaces facing up get the ambient (sky) colour,
// those facing down the ground colour, blended between by how far they face up.
enum class AmbientMode { Flat = 0, Gradient = 1 };

class RenderSettings {
  public:
    static bool Fog();
    static void SetFog(bool on);
    static Color FogColor();
    static void SetFogColor(Color c);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode m);
    static float FogDensity();
    static void SetFogDensity(float d);
    static float FogStartDistance();
    static void SetFogStartDistance(float d);
    static float FogEndDistance();
    static void SetFogEndDistance(float d);
    // The ambient colour; the sky's in gradient mode.
    static Color AmbientLight();
    static void SetAmbientLight(Color c);
    static Color AmbientGroundColor();
    static void SetAmbientGroundColor(Color c);
    static AmbientMode GetAmbientMode();
    static void SetAmbientMode(AmbientMode m);
    static float AmbientIntensity();
    static void SetAmbientIntensity(float i);
    static void Reset();
};

class ScreenCapture {
  public:
    // The window layer installs how to read the drawn frame; without one captures are blank.
    using Hook = std::function<std::unique_ptr<Texture2D>()>;
    static void SetHook(Hook hook);
    // The frame as a texture: the hook's image, or a blank (black, opaque) image of the screen's size.
    static std::unique_ptr<Texture2D> CaptureScreenshotAsTexture();
    // Writes the capture as a PNG under the data folder; `fileName` must be a plain name (no folders).
    static bool CaptureScreenshot(const std::string& fileName, std::string* error = nullptr);
};

}  // namespace engine
