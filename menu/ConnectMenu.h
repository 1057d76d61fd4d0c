#pragma once
// The menu scene's controller, so far its gate: without a save manager the start-up scene loads again.
#include <string>

#include "platform/engine/GameObject.h"

class ConnectMenu : public engine::Behaviour {
public:
    enum class CurrentWindow { Main };
    static inline CurrentWindow currentWindow = CurrentWindow::Main;

    // Whether the gate sent the player back to the start-up scene.
    bool returnedToStart = false;

    void Awake() override;
    static void Describe(engine::TypeBuilder& t) {}
};
ENGINE_COMPONENT(ConnectMenu)

// The integer preferences the menu writes before a match and the match reads (0 when missing unless noted).
struct MatchModePrefs {
    static int SingleMode();
    static int NationMatch();
    static int ghostMode();
    static int QuickPlayMode();  // 1 when missing
    static int Ranked();
    static int RandomMode();
    static int PrivateRoom();
    static int GelenUlke();
    static constexpr const char* kPrivateRoomPrefix = "QuaP_";
};
