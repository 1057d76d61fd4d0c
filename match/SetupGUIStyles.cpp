/*
 * Fills the shared window styles in GameSettings from one skin. The skin is settled first, since
 * fonts, backgrounds and whole styles are then read from it, while sizes, alignments and padding
 * are mostly fixed here. Running it again overwrites the same fields.
 */
#include "match/SetupGUIStyles.h"

#include "match/GameSettings.h"

using ui::imgui::GUIStyle;
using ui::imgui::RectOffset;
using ui::imgui::TextAnchor;

void SetupGUIStyles::Apply() {
    const engine::Color white = engine::Color::White();
    // Falls back to the built-in skin when the asset or its content is missing, so the reference
    // taken below always has an object behind it. GameSettings shares ownership and keeps it
    // alive.
    GameSettings::guiSkin = guiSkin && guiSkin->skin ? guiSkin->skin
                                                     : std::make_shared<const ui::imgui::GUISkin>(ui::imgui::GUISkin::BuiltIn());
    const ui::imgui::GUISkin& skin = *GameSettings::guiSkin;

    GUIStyle& header = GameSettings::headerStyle;
    header.font = skin.font;
    header.normal.textColor = white;
    header.alignment = TextAnchor::MiddleCenter;
    header.fontSize = 35;

    GameSettings::closeButtonStyle.normal.background = closeIcon;
    GameSettings::closeButtonStyle.hover.background = closeIconHover;

    GUIStyle& browser = GameSettings::roomBrowserHeadersStyle;
    browser.font = skin.font;
    browser.normal.textColor = white;
    browser.alignment = TextAnchor::MiddleLeft;
    // Follows the skin's label size, unlike the fixed sizes of the header, time and HUD styles.
    browser.fontSize = skin.label.fontSize;
    browser.normal.background = skin.scrollView.normal.background;
    browser.padding = RectOffset(7, 7, 7, 7);

    // Copies the whole label style, then changes one field; setting the alignment before the copy
    // would lose it.
    GameSettings::createRoomOptionsStyle = skin.label;
    GameSettings::createRoomOptionsStyle.alignment = TextAnchor::MiddleCenter;

    GUIStyle& time = GameSettings::timeStyle;
    time.font = skin.font;
    time.normal.textColor = white;
    time.fontSize = 22;
    time.alignment = TextAnchor::UpperCenter;

    GUIStyle& final = GameSettings::finalScreenStyle;
    final.normal.textColor = white;
    final.normal.background = skin.box.normal.background;
    final.fontSize = 15;
    final.alignment = TextAnchor::UpperCenter;
    final.padding = RectOffset(15, 15, 15, 15);

    GUIStyle& hud = GameSettings::hudInfoStyle;
    hud.font = skin.font;
    hud.normal.textColor = white;
    hud.fontSize = 22;
    hud.alignment = TextAnchor::LowerLeft;

    // Copies the HUD style as finished above, so this must stay after it. Only the corner differs:
    // lower right instead of lower left.
    GameSettings::weaponInfoStyle = hud;
    GameSettings::weaponInfoStyle.alignment = TextAnchor::LowerRight;

    GameSettings::keyPressStyle = skin.label;
    GameSettings::keyPressStyle.alignment = TextAnchor::MiddleCenter;

    GameSettings::buyMenuButtonStyle = skin.button;
    GameSettings::buyMenuButtonStyle.alignment = TextAnchor::MiddleLeft;
    GameSettings::buyMenuButtonStyle.padding = RectOffset(7, 7, 7, 7);

    GameSettings::actionReportStyle = skin.label;
    GameSettings::actionReportStyle.alignment = TextAnchor::UpperRight;
}
