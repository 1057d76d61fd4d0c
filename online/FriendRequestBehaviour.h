#pragma once
// One received friend request on the friends panel, with its accept and deny buttons.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

class FriendRequestBehaviour : public engine::Behaviour {
public:
    engine::Ref<ui::UILabel> usernameText;
    std::string username;

    void Set(const std::string& name);
    void OnClickAcceptRequest();
    void OnClickDenyRequest();

    static void Describe(engine::TypeBuilder& t) {
        t.Field("usernameText", &FriendRequestBehaviour::usernameText);
        t.Method("OnClickAcceptRequest", &FriendRequestBehaviour::OnClickAcceptRequest);
        t.Method("OnClickDenyRequest", &FriendRequestBehaviour::OnClickDenyRequest);
    }
};
ENGINE_COMPONENT(FriendRequestBehaviour)
