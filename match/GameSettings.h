#pragma once
// Process-wide match state shared by the match, player and HUD components: touch input, look, team names and
// colour tags, feed and chat limits, key bindings, the live match controller and the legacy window styles.
// Initialised on first use and never reset; each owner writes what it owns when its match starts.
//
// Sections: input; camera and look; teams and colours; match identity; feed and chat; key bindings; styles;
// colour helpers.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/ImGui.h"

class RoomController;

class GameSettings {
public:
    // ---- input (touch controls write, player components read) ----
    static inline engine::Vector2 moveDirection{0, 0};
    static inline engine::Vector2 lookDirection{0, 0};
    static inline bool mobileFiring = false;
    static inline bool mobileReloading = false;
    static inline bool mobileAiming = false;
    static inline bool mobileJumping = false;
    static inline int switchWeaponIndex = 1;
    static inline bool refillingAmmo = true;

    // ---- camera and look ----
    static inline float defaultFOV = 60;
    static inline float currentFOV = 60;
    static inline std::string currentScopeTexture;  // sprite name; "" none
    static inline float mouseSensitivity = 1.5f;

    // ---- teams, colours and texts ----
    static inline std::string teamAName = "Team A";
    static inline std::string teamBName = "Team B";
    static inline std::string teamAColor = "[57BEF6FF]";
    static inline std::string teamBColor = "[FFCF00FF]";
    static inline std::string HUDColor = "[FFFFFFFF]";
    static inline engine::Color customRedColor{0.858f, 0.352f, 0.388f, 1};
    static inline engine::Color otherPlayerGUIBoxColor{1, 1, 1, 0.5f};
    static inline engine::Color drawColor{0.254f, 1, 0.395f, 1};
    static inline engine::Color textShadowColor{0, 0, 0, 0.85f};
    static inline std::string errorText;

    // ---- match identity and flags ----
    static inline engine::Ref<RoomController> rc;
    static inline int ourTeam = 0;
    static inline std::optional<std::string> currentGameMode;  // none before the first match
    static inline bool menuOpened = false;
    static inline int cnst = 0;
    static inline float currentFPS = 100;

    // ---- kill feed and chat ----
    static inline int actionReportsLimit = 3;
    static inline int chatMessagesLimit = 9;
    static inline bool updateActionReports = false;
    static inline bool updateChatMessages = false;

    // ---- key bindings (index 13 is "Buy Menu") ----
    static constexpr int kKeyCount = 17;
    static inline std::array<engine::KeyCode, kKeyCount> playerKeys{
        engine::KeyCode::Mouse0, engine::KeyCode::Mouse1, engine::KeyCode::Alpha3, engine::KeyCode::Alpha2,
        engine::KeyCode::Alpha1, engine::KeyCode::R,      engine::KeyCode::W,      engine::KeyCode::S,
        engine::KeyCode::A,      engine::KeyCode::D,      engine::KeyCode::C,      engine::KeyCode::LeftShift,
        engine::KeyCode::Space,  engine::KeyCode::B,      engine::KeyCode::F,      engine::KeyCode::T,
        engine::KeyCode::Y};
    static inline std::array<std::string, kKeyCount> playerKeysNames{
        "Fire",       "Aim",          "Primary Weapon", "Secondary Weapon", "Special Weapon",   "Reload",
        "Move Front", "Move Backward", "Move Left",     "Move Right",       "Crouch",           "Sprint/Slow Walk",
        "Jump",       "Buy Menu",     "Use",            "Chat",             "Team Chat"};
    static inline std::vector<engine::KeyCode> defaultPlayerKeys;  // declared, never filled

    // ---- legacy immediate-mode styles (filled by SetupGUIStyles) ----
    static inline std::shared_ptr<const ui::imgui::GUISkin> guiSkin;  // none until SetupGUIStyles runs
    static inline ui::imgui::GUIStyle headerStyle, closeButtonStyle, roomBrowserHeadersStyle, createRoomOptionsStyle,
        timeStyle, finalScreenStyle, hudInfoStyle, weaponInfoStyle, keyPressStyle, buyMenuButtonStyle,
        actionReportStyle;

    // ---- colour helpers ----
    // "RRGGBB" in upper-case hexadecimal; alpha ignored.
    static std::string ColorToHex(engine::Color32 color);
    // Characters 0-1, 2-3, 4-5 as hexadecimal bytes; alpha 1. Fewer than six hexadecimal digits: none.
    static std::optional<engine::Color> HexToColor(const std::string& hex);
};
