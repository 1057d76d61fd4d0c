/*
 * Fills one invite row and decides whether its button can be pressed.
 */
#include "online/InvitePlayerToRoomBehaviour.h"

#include "online/HostMenuManager.h"

void InvitePlayerToRoomBehaviour::Describe(engine::TypeBuilder& t) {
    t.Field("usernameText", &InvitePlayerToRoomBehaviour::usernameText);
    t.Field("inviteButton", &InvitePlayerToRoomBehaviour::inviteButton);
    t.Method("OnClickInviteButton", &InvitePlayerToRoomBehaviour::OnClickInviteButton);
}

void InvitePlayerToRoomBehaviour::Set(const std::string& username, bool alreadyInOurRoom) {
    friendUsername = username;
    if (usernameText) usernameText->SetText(username);
    HostMenuManager* host = HostMenuManager::Instance();
    // With maxPlayers at 10, nine waiting players leave a place and ten do not. Without a host
    // manager the room counts as full, so the button is disabled.
    bool room = host && static_cast<int>(host->waitingPlayers.size()) < host->roomInfo.maxPlayers;
    if (inviteButton) inviteButton->SetIsEnabled(!alreadyInOurRoom && room);
}
