/*
 * Keeps the screen and quality settings in one static record that both classes read and write.
 * Most setters only store a value; SetResolution also calls the registered listeners, in the order
 * they were added. Nothing here takes a lock, so calls from several threads need ordering by the
 * caller.
 */
#include "platform/engine/Screen.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace engine {

namespace {
struct State {
    int width = 1280, height = 720;
    bool fullScreen = false;
    float dpi = 160;
    int sleepTimeout = -2;  // the system's setting
    int quality = 2;
    std::vector<std::function<void(int, int, bool)>> listeners;
};
State g;
const std::vector<std::string> kQualityNames = {"Low", "Medium", "High"};
}  // namespace

int Screen::Width() {
    return g.width;
}
int Screen::Height() {
    return g.height;
}
float Screen::Dpi() {
    return g.dpi;
}
Resolution Screen::CurrentResolution() {
    return {g.width, g.height, 60};
}
bool Screen::FullScreen() {
    return g.fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        LogError("Screen::SetResolution: " + std::to_string(width) + " x " + std::to_string(height) +
                 " is not a size");
        return;
    }
    g.width = width;
    g.height = height;
    g.fullScreen = fullScreen;
    // Runs over a copy, so a listener may register another one without invalidating the loop.
    auto listeners = g.listeners;
    for (auto& fn : listeners) fn(width, height, fullScreen);
}

void Screen::OnResolutionChanged(std::function<void(int, int, bool)> fn) {
    g.listeners.push_back(std::move(fn));
}
void Screen::SetDpi(float dpi) {
    g.dpi = dpi;
}
int Screen::SleepTimeout() {
    return g.sleepTimeout;
}
void Screen::SetSleepTimeout(int v) {
    g.sleepTimeout = v;
}
void Screen::Reset() {
    // The listeners and the quality level live in the same record, so they are cleared too.
    g = State();
}

int QualitySettings::GetQualityLevel() {
    return g.quality;
}
void QualitySettings::SetQualityLevel(int level, bool) {
    // Keeps the level a valid index into the names: 7 is stored as 2, and -1 as 0.
    g.quality = std::clamp(level, 0, static_cast<int>(kQualityNames.size()) - 1);
}
const std::vector<std::string>& QualitySettings::Names() {
    return kQualityNames;
}

}  // namespace engine
