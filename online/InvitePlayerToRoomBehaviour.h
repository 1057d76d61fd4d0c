#pragma once
// A row of the host-room panel's invite list: a friend's name and an invite button.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class InvitePlayerToRoomBehaviour : public engine::Behaviour {
public:
    engine::Ref<ui::UILabel> usernameText;
    engine::Ref<ui::UIButton> inviteButton;
    std::string friendUsername;

    // The button can invite while the friend is elsewhere and the room has a free place.
    void Set(const std::string& username, bool alreadyInOurRoom);
    void OnClickInviteButton() {}

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(InvitePlayerToRoomBehaviour)
