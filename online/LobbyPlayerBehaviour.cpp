/*
 * Draws one waiting player's row from the data given to Set and keeps a copy of it.
 * OnClickKickButton later takes the actor number from that copy, so Set must have run before a
 * click can reach the right player.
 */
#include "online/LobbyPlayerBehaviour.h"

#include "foundation/SaveManager.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Network.h"

void LobbyPlayerBehaviour::Describe(engine::TypeBuilder& t) {
    t.Field("kickButton", &LobbyPlayerBehaviour::kickButton);
    t.Field("profileImage", &LobbyPlayerBehaviour::profileImage);
    t.Field("usernameText", &LobbyPlayerBehaviour::usernameText);
    t.Field("masterIcon", &LobbyPlayerBehaviour::masterIcon);
    t.Field("isReadyToggle", &LobbyPlayerBehaviour::isReadyToggle);
    t.Method("OnClickKickButton", &LobbyPlayerBehaviour::OnClickKickButton);
}

void LobbyPlayerBehaviour::Set(const HostMenuManager::WaitingPlayer& waiting) {
    player = waiting;
    const rt::Room* room = rt::Network::CurrentRoom();
    // Outside a room nobody is marked as master.
    bool isMaster = room && room->masterClient == waiting.player.actorNumber;
    SaveManager* sm = SM::sm();
    // The row is matched to the local player by username; without a loaded profile no row is
    // local.
    bool isLocal = sm && sm->profile && sm->profile->username() == waiting.username;
    if (masterIcon) masterIcon->SetActive(isMaster);
    // The master client gets no kick button on its own row.
    if (kickButton) kickButton->SetActive(rt::Network::IsMasterClient() && !isLocal);
    if (isReadyToggle) {
        isReadyToggle->GetGameObject()->SetActive(!isMaster);
        isReadyToggle->Set(waiting.isReady, false);
    }
    if (usernameText) {
        usernameText->SetText(waiting.username);
        usernameText->color = isLocal ? kLocalColour : engine::Color{1, 1, 1, 1};
    }
}

void LobbyPlayerBehaviour::OnClickKickButton() {
    // Checked again at the click, since the master role can pass to another client after the row
    // was drawn.
    if (!rt::Network::IsMasterClient()) return;
    HostMenuManager* host = HostMenuManager::Instance();
    if (!host) return;
    // The message goes through the host manager's network view, not one on this row, and to the
    // one actor.
    if (auto* view = rt::NetworkView::Of(*host->GetGameObject()))
        view->RPCToPlayer("PlayerKicked", player.player.actorNumber);
}
