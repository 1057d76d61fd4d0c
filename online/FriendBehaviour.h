#pragma once
// One row of the friends panel: the friend's name, online state and the join and remove buttons.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/realtime/Types.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

// A friend as the panel lists it: the name stored in the profile and its presence (none until an answer).
struct FriendRow {
    std::string username;
    std::optional<rt::FriendInfo> onlineFriend;
};

class FriendBehaviour : public engine::Behaviour {
public:
    engine::Ref<ui::UILabel> usernameText, statusText;
    engine::Ref<ui::UIButton> joinRoomButton, removeFriendButton;
    engine::Ref<ui::UISprite> statusLineImage;
    FriendRow friend_;

    void Set(const FriendRow& row);
    void OnClickJoinRoomButton();
    void OnClickRemoveFriendButton();

    static void Describe(engine::TypeBuilder& t) {
        t.Field("usernameText", &FriendBehaviour::usernameText);
        t.Field("statusText", &FriendBehaviour::statusText);
        t.Field("joinRoomButton", &FriendBehaviour::joinRoomButton);
        t.Field("removeFriendButton", &FriendBehaviour::removeFriendButton);
        t.Field("statusLineImage", &FriendBehaviour::statusLineImage);
        t.Method("OnClickJoinRoomButton", &FriendBehaviour::OnClickJoinRoomButton);
        t.Method("OnClickRemoveFriendButton", &FriendBehaviour::OnClickRemoveFriendButton);
    }
};
ENGINE_COMPONENT(FriendBehaviour)
