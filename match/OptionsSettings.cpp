/*
 * Draws the options window and carries its choices to the settings. OnGUI places the window and
 * DrawWindow redraws the controls on each pass, editing the selected indices and the sensitivity
 * in place. Save stores quality and sensitivity in PlayerPrefs and then closes; Close hands
 * control back to the menu or the match.
 */
#include "match/OptionsSettings.h"

#include <cstdio>

#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/ImGui.h"

namespace GUI = ui::imgui::GUI;

// Picks up the value in force, since DrawWindow writes this field back to GameSettings on every
// pass and a stale one would overwrite it.
void OptionsSettings::OnEnable() { mouseSensitivity = GameSettings::mouseSensitivity; }

void OptionsSettings::OnGUI() {
    GUI::SetSkin(GameSettings::guiSkin);
    GUI::SetDepth(150);
    // Half of the 350 by 270 window is taken off the screen's centre: 1920 by 1080 gives x 785 and
    // y 405.
    const float x = static_cast<float>(engine::Screen::Width() / 2 - 175);
    const float y = static_cast<float>(engine::Screen::Height() / 2 - 135);
    GUI::Window(0, {x, y, 350, 270}, [this](int) { DrawWindow(); }, "");
}

void OptionsSettings::DrawWindow() {
    GUI::Label({15, 0, 300, 35}, "Options");
    if (GUI::Button({320, 5, 25, 25}, "", &GameSettings::closeButtonStyle)) {
        Close();
        // Leaves at once so that no other control is handled in the pass that closed the window.
        return;
    }
    // Steps an index through 0 to count - 1 by disabling the button at either end; with count 0
    // and index 0 both are disabled. The text is built before the click is handled, so a new
    // choice shows on the next pass.
    auto chooser = [](float y, int& index, int count, const std::string& text) {
        GUI::SetEnabled(index > 0);
        if (GUI::Button({15, y, 25, 25}, "<")) --index;
        GUI::SetEnabled(true);
        GUI::Label({45, y, 175, 25}, text);
        GUI::SetEnabled(index < count - 1);
        if (GUI::Button({225, y, 25, 25}, ">")) ++index;
        // The enabled state is shared by all controls, so it is put back or the ones drawn next
        // would be disabled too.
        GUI::SetEnabled(true);
    };
    GUI::Label({15, 40, 300, 30}, "Screen Resolution");
    const int resolutions = static_cast<int>(screenReolsutions.size());
    // An empty list or an index outside it shows the current screen resolution instead of reading
    // past the vector.
    const engine::Resolution r = resolutions > 0 && selectedResolution >= 0 && selectedResolution < resolutions
                                     ? screenReolsutions[static_cast<std::size_t>(selectedResolution)]
                                     : engine::Screen::CurrentResolution();
    chooser(70, selectedResolution, resolutions, std::to_string(r.width) + " x " + std::to_string(r.height));

    GUI::Label({15, 100, 300, 30}, "Quality");
    const int qualities = static_cast<int>(availableQualities.size());
    const std::string quality = selectedQuality >= 0 && selectedQuality < qualities
                                    ? availableQualities[static_cast<std::size_t>(selectedQuality)]
                                    : std::string();
    chooser(130, selectedQuality, qualities, quality);

    GUI::Label({15, 160, 300, 30}, "Mouse Sensitivity");
    mouseSensitivity = GUI::HorizontalSlider({15, 195, 175, 25}, mouseSensitivity, 0.1f, 7);
    // Takes effect while the slider moves; closing without Save keeps it in GameSettings but
    // leaves PlayerPrefs as they were.
    GameSettings::mouseSensitivity = mouseSensitivity;
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", mouseSensitivity);
    GUI::Label({210, 187, 300, 25}, value);
    if (GUI::Button({210, 230, 125, 25}, "Save")) Save();
}

void OptionsSettings::Close() {
    // The window can be opened from the menu or from a match, so each reference is tested and only
    // the owners that are set are told.
    if (cm) ConnectMenu::currentWindow = ConnectMenu::CurrentWindow::Main;
    if (rc) rc->showOptions = false;
}

void OptionsSettings::Save() {
    engine::PlayerPrefs::SetInt(qualityPrefsName, selectedQuality);
    engine::PlayerPrefs::SetFloat(mouseSensitivityPrefsName, mouseSensitivity);
    Close();
}
