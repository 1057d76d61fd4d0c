/*
 * Turns a quality level into toggle states, fog, the post effect switch and object visibility, and
 * sets the ambient light and the resolution. On start the level is read from the preferences,
 * marked and applied. The quality buttons go through Store, which writes the preference and then
 * applies the level the same way. The resolution methods stand apart: they share no state with the
 * level and store nothing.
 */
#include "menu/GraphicManager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/RenderSettings.h"

void GraphicManager::Describe(engine::TypeBuilder& t) {
    t.Field("qualityLevel", &GraphicManager::qualityLevel);
    t.Field("toggles", &GraphicManager::toggles);
    t.Field("graphicObjects", &GraphicManager::graphicObjects);
    t.Field("postEffectSettings", &GraphicManager::postEffectSettings);
    t.Method("Low", &GraphicManager::Low);
    t.Method("Mid", &GraphicManager::Mid);
    t.Method("High", &GraphicManager::High);
    t.Method("ToogleUpdate", &GraphicManager::ToogleUpdate);
    t.Method("Set_960", &GraphicManager::Set_960);
    t.Method("Set_1280", &GraphicManager::Set_1280);
    t.Method("Set_1440", &GraphicManager::Set_1440);
    t.Method("Set_1520", &GraphicManager::Set_1520);
    t.Method("Set_1920", &GraphicManager::Set_1920);
    t.Method("Set_2340", &GraphicManager::Set_2340);
}

void GraphicManager::Start() {
    qualityLevel = engine::PlayerPrefs::GetInt("qualityLevel", 0);
    ToogleUpdate();
    // The stored level applies at each scene start.
    QualitySet(qualityLevel);
    SetUpCameraEffects();
}

void GraphicManager::SetUpCameraEffects() {
    if (!postEffectSettings) return;
    const engine::Color t = postEffectSettings->colorizeTint;
    // Rounds to the nearest 1/255: 0.2 is 51 steps exactly, and 1.7 is first clamped to 1, so 255
    // steps.
    auto channel = [](float v) { return static_cast<float>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; };
    engine::RenderSettings::SetAmbientLight(engine::Color(channel(t.r), channel(t.g), channel(t.b), 51.0f / 255.0f));
}

void GraphicManager::OnDestroy() {
    // Another instance may have put itself here in its Awake before this one goes; its reference
    // must survive.
    if (Instance.get() == this) Instance = nullptr;
}

void GraphicManager::Store(int level) {
    engine::PlayerPrefs::SetInt("qualityLevel", level);
    QualitySet(level);
}

namespace {
void Mark(const std::vector<engine::Ref<ui::UIToggle>>& toggles, int level) {
    // The list runs low, medium, high, so the level is shifted by one: -1 marks index 0, 1 marks
    // index 2.
    for (int i = 0; i < static_cast<int>(toggles.size()) && i < 3; ++i)
        if (toggles[i]) toggles[i]->Set(i == level + 1, false);
}
}  // namespace

void GraphicManager::QualitySet(int level) {
    // Returns before anything changes, so fog, post effect and toggles stay as they were.
    if (level < -1 || level > 1) return;
    qualityLevel = level;
    engine::Log(level == 1 ? "High" : level == 0 ? "Mid" : "Low");
    Mark(toggles, level);
    engine::RenderSettings::SetFog(level == 1);
    engine::PostEffect::SetSwitchedOn(level == 1);
    // The empty test comes first because the second one reads element 0.
    if (graphicObjects.empty() || (level != 1 && !graphicObjects[0])) return;
    for (auto& g : graphicObjects)
        if (g) g->SetActive(level == 1);
}

void GraphicManager::ToogleUpdate() {
    const int level = engine::PlayerPrefs::GetInt("qualityLevel", 0);
    if (level < -1 || level > 1) return;
    Mark(toggles, level);
}

void GraphicManager::SetScreenSize(int n) {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    if (w == h) {
        engine::Screen::SetResolution(n, n, true);
    } else if (w > h) {
        // The casts keep the ratio fractional; integer h / w would be 0 here. A 2340 x 1080 screen
        // with n = 1280 gives 0.4615 * 1280 = 590.8, cut to 590.
        engine::Screen::SetResolution(n, static_cast<int>(static_cast<float>(h) / static_cast<float>(w) * n), true);
    } else {
        engine::Screen::SetResolution(static_cast<int>(static_cast<float>(w) / static_cast<float>(h) * n), n, true);
    }
}
