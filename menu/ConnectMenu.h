#pragma once
// The menu scene's controller, so far its gate (without a save manager the start-up scene loads again), what it
// opens with (tutorial, layout editor or entry panel) and the way into a match: on joining a room it writes the player's match properties, pauses the message queue and loads
// the room's map; once the map has loaded it hands over to the match controller.
#include <string>

#include "foundation/NetworkCallbacks.h"
#include "menu/MatchRoomSetup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

class ConnectMenu : public NetworkCallbacks {
public:
    enum class CurrentWindow { Main };
    static inline CurrentWindow currentWindow = CurrentWindow::Main;

    // Whether the gate sent the player back to the start-up scene.
    bool returnedToStart = false;

    void Awake() override;
    // Opens the tutorial until it is done, then the button layout editor until a layout is saved, then the
    // entry panel as the scene has it.
    void Start() override;
    void OnDestroy() override;
    void OnJoinedRoom() override;

    // Joins the match room the setup names, creating it with the match's properties when nobody has; false
    // when the client is not ready to ask (not connected, or already in or entering a room).
    bool JoinOrCreateMatch(const MatchRoomSetup& setup);

    // Creates the match controller from its template at the map's overview camera and copies the map's spawn
    // points into it; null when the map has no spawn manager.
    static engine::GameObject* HandOff();

    static void Describe(engine::TypeBuilder& t) {}

private:
    // The tutorial's room, created offline; joining it loads "Tutor".
    engine::Routine Tutor_Baslat();

    int sceneLoaded_ = 0;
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
