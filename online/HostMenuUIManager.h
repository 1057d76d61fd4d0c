#pragma once
// The hosted-room panel: its widgets, and the public/private switch that only the master client flips and
// shares with every client ("SyncRoomInfo", the password left out).
#include <string>

#include "foundation/NetworkCallbacks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class HostMenuUIManager : public NetworkSingletonComponent<HostMenuUIManager> {
public:
    engine::Ref<ui::UITexture> mapPreview;
    engine::Ref<ui::UILabel> roomInfoText;
    engine::Ref<ui::UIToggle> botsToggle;
    engine::Ref<ui::UIButton> publicButton, privateButton;
    engine::Ref<ui::UIInput> passwordInput;
    engine::Ref<ui::UIButton> savePasswordButton;
    engine::Ref<ui::UILabel> chatText;
    engine::Ref<ui::UIInput> chatInput;
    engine::Ref<engine::GameObject> team1Area, team2Area;
    engine::Ref<ui::UIButton> team1JoinButton, team2JoinButton;
    engine::Ref<engine::GameObject> playerRowTemplate;
    engine::Ref<ui::UIButton> readyButton, startButton;
    engine::Ref<ui::UILabel> countdownText;
    engine::Ref<engine::GameObject> inviteFriendArea, inviteRowTemplate;
    std::string roomPassword;

    // True while the password input is hidden.
    bool IsRoomPublic() const;
    // On the master client only: flips the room's public flag (a public room drops its password) and shares
    // the room's description with every client. The value given is not used.
    void SetIsRoomPublic(bool value);

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(HostMenuUIManager)
