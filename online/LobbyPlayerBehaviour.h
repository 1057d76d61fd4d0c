#pragma once
// A row of a player waiting in the hosted room: name (yellow for the local player), master icon, ready
// toggle and, for the master client, a kick button.
#include "online/HostMenuManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class LobbyPlayerBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> kickButton;
    engine::Ref<ui::UISprite> profileImage;
    engine::Ref<ui::UILabel> usernameText;
    engine::Ref<engine::GameObject> masterIcon;
    engine::Ref<ui::UIToggle> isReadyToggle;
    HostMenuManager::WaitingPlayer player;

    static constexpr engine::Color kLocalColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};

    void Set(const HostMenuManager::WaitingPlayer& waiting);
    // On the master client: tells that player it was kicked.
    void OnClickKickButton();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(LobbyPlayerBehaviour)
