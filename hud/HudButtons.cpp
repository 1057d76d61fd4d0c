// HudControl: the saved button layout, the settings panel and the crosshair colours.
#include "hud/ButtonLayout.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/audio/Audio.h"

using engine::PlayerPrefs;
using hudw::Show;

void HudControl::KontrolLoad() {
    autoFire = PlayerPrefs::GetInt("FireOption", 0) == 0;
    Show(fireButtonGO, !autoFire);
    const std::pair<const R<ui::UISprite>*, const layout::ButtonKey*> buttons[] = {
        {&fireButton, &layout::kFire},   {&aimButton, &layout::kAim},       {&reloadButton, &layout::kReload},
        {&jumpButton, &layout::kJump}, {&healthButton, &layout::kHealth},
    };
    for (auto [sprite, key] : buttons)
        if (*sprite) (*sprite)->GetTransform()->SetPosition(layout::Stored(*key));
}

void HudControl::SettingLoad() {
    music_value = PlayerPrefs::GetFloat("music_value", 0.15f);
    if (musicSource) musicSource->SetVolume(music_value);
    hudw::Value(musicSlader, music_value);
    sensitivity_value = PlayerPrefs::GetFloat("sensitivity_value", 1.5f);
    ApplySensitivity();
    hudw::Value(sensitivitySlader, sensitivity_value / 3);
    CrossColodLoad();
}

void HudControl::SettingSave() {
    hudw::Sound(&SoundController::PlayClickSound);
    music_value = musicSlader ? musicSlader->Value() : music_value;
    sensitivity_value = (sensitivitySlader ? sensitivitySlader->Value() : sensitivity_value / 3) * 3;
    if (sensitivity_value < 0.1f) sensitivity_value = 0.3f;
    PlayerPrefs::SetFloat("music_value", music_value);
    PlayerPrefs::SetFloat("sensitivity_value", sensitivity_value);
    if (musicSource) musicSource->SetVolume(music_value);
    ApplySensitivity();
    CrossColorSave();
}

void HudControl::CrossColorSave() { PlayerPrefs::SetInt("crossColor", crossColor); }

void HudControl::CrossColodLoad() {
    int index = PlayerPrefs::GetInt("crossColor", 0);
    engine::Color c;
    if (CrosshairColor(index, c)) SetCrosshairColor(index);
}

bool HudControl::CrosshairColor(int index, engine::Color& out) {
    static const engine::Color kColors[6] = {
        {1, 1, 1, 1}, {1, 0.92156863f, 0.015686275f, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
    };
    if (index < 0 || index > 5) return false;
    out = kColors[index];
    return true;
}

void HudControl::SetCrosshairColor(int index) {
    engine::Color c;
    if (!CrosshairColor(index, c)) return;
    hudw::Sound(&SoundController::PlayClickSound);
    crossColor = index;
    for (auto& img : crosshairs)
        if (img) img->color = c;
}

void HudControl::ApplySensitivity() {}
