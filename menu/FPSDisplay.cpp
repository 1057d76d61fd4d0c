#include "menu/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Time.h"

std::string FPSDisplay::Text(float dt) {
    char buf[64];
    // Whole frames per second rounded half away from zero, as the pattern's "0." does.
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.0f, dt > 0 ? std::round(1.0f / dt) : 0.0f);
    return buf;
}

void FPSDisplay::Update() {
    deltaTime += (engine::Time::UnscaledDelta() - deltaTime) * 0.1f;
    if (fpsLabel) fpsLabel->SetText(Text(deltaTime));
}
