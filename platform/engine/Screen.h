#pragma once
// Screen size and quality settings. Headless by default; a window layer sets the real size.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    bool operator==(const Resolution&) const = default;
};

class Screen {
  public:
    static int Width();
    static int Height();
    static float Dpi();
    static Resolution CurrentResolution();
    static bool FullScreen();
    // Applies at once headless; a window layer listens through OnResolutionChanged.
    static void SetResolution(int width, int height, bool fullScreen);
    static void OnResolutionChanged(std::function<void(int width, int height, bool fullScreen)> fn);
    static void SetDpi(float dpi);
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
    // Restores the defaults (1280 x 720, windowed).
    static void Reset();
};

class QualitySettings {
  public:
    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& Names();
};

}  // namespace engine
