// HudControl: the saved button layout, the settings panel and the crosshair colours.
#include "hud/ButtonLayout.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "match/GameSettings.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "menu/GraphicManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/audio/Audio.h"

using engine::PlayerPrefs;
using hudw::Show;

// Start calls this only once the tutorial is done; during the tutorial Start sets autoFire itself.
// A stored FireOption of 0, also the default, means automatic fire, so the manual fire button is
// hidden.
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

// The stored sensitivity is three times the slider value, so the default 1.5 puts the slider at
// 0.5. SettingSave multiplies by 3 to get back.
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
    // Without a slider the current value is divided and multiplied by 3, so it stays practically
    // as it was. Results below 0.1 jump to 0.3: a slider at 0.02 gives 0.06, and 0.3 is stored and
    // applied.
    sensitivity_value = (sensitivitySlader ? sensitivitySlader->Value() : sensitivity_value / 3) * 3;
    if (sensitivity_value < 0.1f) sensitivity_value = 0.3f;
    PlayerPrefs::SetFloat("music_value", music_value);
    PlayerPrefs::SetFloat("sensitivity_value", sensitivity_value);
    if (musicSource) musicSource->SetVolume(music_value);
    ApplySensitivity();
    CrossColorSave();
}

// A picked colour shows at once through SetCrosshairColor but reaches the preferences only here,
// when SettingSave runs.
void HudControl::CrossColorSave() { PlayerPrefs::SetInt("crossColor", crossColor); }

void HudControl::CrossColodLoad() {
    int index = PlayerPrefs::GetInt("crossColor", 0);
    engine::Color c;
    // The colour in c only tests the index. A stored index outside 0 to 5 leaves crossColor and
    // the crosshair images as they are.
    if (CrosshairColor(index, c)) SetCrosshairColor(index);
}

bool HudControl::CrosshairColor(int index, engine::Color& out) {
    // The position in this table is what the preferences store and what the colour buttons pass,
    // so reordering it would change the colour players have saved. Index 3, used by
    // Blue_Crosshair, is cyan.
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

void HudControl::ApplySensitivity() { GameSettings::mouseSensitivity = sensitivity_value; }

// ---- action buttons ----

void HudControl::AteseBasla() {
    // The request stays raised until AtesiDurdur clears it, so firing lasts as long as the button
    // is held.
    GameSettings::mobileFiring = true;
    // The fire step is ended by a flag alone, while the aim, reload and weapon-change steps each
    // call their own closing method.
    if (tutorActive && !fireTutorEnded) fireTutorEnded = true;
}

void HudControl::AtesiDurdur() { GameSettings::mobileFiring = false; }

void HudControl::Jump() { GameSettings::mobileJumping = true; }

void HudControl::Aim() {
    if (tutorActive && !aimTutorEnded) AimTutorBitir();
    GameSettings::mobileAiming = true;
}

void HudControl::AimKapat() {
    // With the scope hidden nothing is requested, so this can be called without first asking
    // whether the player is aiming. With it showing, Aim runs in full, its tutorial check
    // included.
    if (hudw::Showing(sniperScope)) Aim();
}

void HudControl::Reload() {
    if (tutorActive && !reloadTutorEnded) ReloadTutorBitir();
    GameSettings::mobileReloading = true;
}

void HudControl::ChangeWeapon() {
    if (tutorActive && !changeTutorEnded) ChangeTutorBitir();
    isChangeButtonAktive = !isChangeButtonAktive;
    Show(changeWeaponWeaponButtons, isChangeButtonAktive);
}

void HudControl::SelectClass(int index, bool refreshPerks) {
    GameSettings::switchWeaponIndex = index;
    // Both the flag and the popup are reset, because ChangeWeapon flips the flag: left true, the
    // next press would hide an already hidden popup instead of opening it.
    isChangeButtonAktive = false;
    Show(changeWeaponWeaponButtons, false);
    if (refreshPerks) PerkRefresh(index);
}


// ---- chat, scoreboard and options ----

void HudControl::Chat() {
    hudw::Sound(&SoundController::PlayClickSound);
    if (multiplayerChatScript) multiplayerChatScript->Chat();
    Show(chatInputGO, true);
}

void HudControl::TeamChat() {
    // The button works as a toggle, closing an open input field and opening a closed one.
    if (hudw::Showing(chatInputGO)) {
        Show(chatInputGO, false);
    } else {
        Show(chatInputGO, true);
        if (uiInputChat) uiInputChat->SetSelected(false);
    }
    hudw::Sound(&SoundController::PlayClickSound);
    // Visibility is read again after the toggle, so team chat starts only on the press that opened
    // the field.
    if (hudw::Showing(chatInputGO) && multiplayerChatScript) multiplayerChatScript->TeamChat();
    StartCoroutine("ClearChat", ClearChat());
}

void HudControl::SendChat() {
    Show(chatInputGO, false);
    hudw::Sound(&SoundController::PlayClickSound);
    // The typed value goes out (empty included) and is cleared; the label then shows the placeholder.
    std::string text = uiInputChat ? uiInputChat->Value() : (inputTextChat ? inputTextChat->text : "");
    if (multiplayerChatScript) multiplayerChatScript->SendChat_Hud(text);
    if (uiInputChat)
        uiInputChat->SetValue("");
    else
        hudw::Text(inputTextChat, "");
    StartCoroutine("ClearChat", ClearChat());
}

engine::Routine HudControl::ClearChat() {
    // No message is erased here. The routine raises the shared flag that asks for the chat rows to
    // be updated, then ends with the frame.
    GameSettings::updateChatMessages = true;
    co_await engine::EndOfFrame();
}

void HudControl::ScoreboardShow() {
    hudw::Sound(&SoundController::PlayClickSound);
    Show(inGamePanel, false);
    Show(particleCamera, true);
    if (rc) {
        // The player list is refreshed before the scoreboard is shown, so the rows are not drawn
        // from the previous list.
        rc->RefreshPlayerList_AI();
        rc->ShowScoreboard();
    }
    Show(canvasObje, false);
    Show(PanelTDMscoreboard, true);
    Show(scoreboardBack_Ingame, true);
    Show(PanelTDM, true);
}

void HudControl::ScoreboardClose() {
    hudw::Sound(&SoundController::PlayClickSound);
    Show(inGamePanel, true);
    Show(particleCamera, false);
    // Without a room controller only the widgets change; the flag belongs to the controller.
    if (rc) rc->showScoreBoard = false;
    Show(PanelTDM, false);
    Show(scoreboardPanelFFA, false);
    Show(canvasObje, true);
    Show(scoreboardBack_Ingame, false);
}

void HudControl::Options() {
    hudw::Sound(&SoundController::PlayClickSound);
    if (rc) {
        // The three flags are set together so that options replaces the scoreboard and the buy
        // menu instead of joining them.
        rc->showScoreBoard = false;
        rc->showBuyMenu = false;
        rc->showOptions = true;
    }
    Show(inGamePanel, true);
    Show(particleCamera, false);
}

// ---- settings panel ----

void HudControl::Setting_Open() {
    Show(singleplayerParent, false);
    Show(PanelTDM, true);
    // PanelTDM is switched on for the settings screen, so its result and scoreboard parts are
    // switched off to keep them from appearing too.
    Show(PanelTDMresualt, false);
    Show(PanelTDMscoreboard, false);
    Show(settingsEkrani, true);
    Show(inGamePanel, false);
    Show(particleCamera, true);
    hudw::Sound(&SoundController::PlayClickSound);
    Show(canvasObje, false);
    if (auto* g = GraphicManager::Instance.get()) g->ToogleUpdate();
}

void HudControl::Setting_Close() {
    // Undoes the hiding done by Setting_Open. ScoreboardClose never touches this object, so its
    // own switch must be on again for later use.
    Show(PanelTDMscoreboard, true);
    Show(PanelTDM, false);
    Show(canvasObje, true);
    Show(inGamePanel, true);
    Show(particleCamera, false);
    Show(settingsEkrani, false);
    hudw::Sound(&SoundController::PlayClickSound);
}
