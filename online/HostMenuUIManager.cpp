/*
 * Registers the panel's widgets by name and handles the room's public or private state.
 * IsRoomPublic reads that state from the panel, while SetIsRoomPublic changes it in the
 * HostMenuManager singleton's roomInfo and then sends the result through this object's network
 * view.
 */
#include "online/HostMenuUIManager.h"

#include "online/HostMenuManager.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Network.h"

void HostMenuUIManager::Describe(engine::TypeBuilder& t) {
    DescribeSingleton<HostMenuUIManager>(t);
    t.Field("mapPreview", &HostMenuUIManager::mapPreview);
    t.Field("roomInfoText", &HostMenuUIManager::roomInfoText);
    t.Field("botsToggle", &HostMenuUIManager::botsToggle);
    t.Field("publicButton", &HostMenuUIManager::publicButton);
    t.Field("privateButton", &HostMenuUIManager::privateButton);
    t.Field("passwordInput", &HostMenuUIManager::passwordInput);
    t.Field("savePasswordButton", &HostMenuUIManager::savePasswordButton);
    t.Field("chatText", &HostMenuUIManager::chatText);
    t.Field("chatInput", &HostMenuUIManager::chatInput);
    t.Field("team1Area", &HostMenuUIManager::team1Area);
    t.Field("team2Area", &HostMenuUIManager::team2Area);
    t.Field("team1JoinButton", &HostMenuUIManager::team1JoinButton);
    t.Field("team2JoinButton", &HostMenuUIManager::team2JoinButton);
    t.Field("playerRowTemplate", &HostMenuUIManager::playerRowTemplate);
    t.Field("readyButton", &HostMenuUIManager::readyButton);
    t.Field("startButton", &HostMenuUIManager::startButton);
    t.Field("countdownText", &HostMenuUIManager::countdownText);
    t.Field("inviteFriendArea", &HostMenuUIManager::inviteFriendArea);
    t.Field("inviteRowTemplate", &HostMenuUIManager::inviteRowTemplate);
}

// A missing input counts as public. The test is on the whole hierarchy, so an input under an
// inactive parent reads as hidden too.
bool HostMenuUIManager::IsRoomPublic() const {
    return !passwordInput || !passwordInput->GetGameObject()->ActiveInHierarchy();
}

void HostMenuUIManager::SetIsRoomPublic(bool) {
    // Other clients leave before anything changes, so they cannot flip their own copy of the flag.
    if (!rt::Network::IsMasterClient()) return;
    HostMenuManager* host = HostMenuManager::Instance();
    if (!host) return;
    auto& info = host->roomInfo;
    info.isPublic = !info.isPublic;
    // The password is held in two places, the room data and this panel, and both are cleared
    // together. Going private clears nothing and sets no password.
    if (info.isPublic) {
        info.password.clear();
        roomPassword.clear();
    }
    // A room password never leaves the master client.
    if (auto* view = rt::NetworkView::Of(*GetGameObject())) view->RPC("SyncRoomInfo", rt::RpcTarget::All, info.ToSharedJson());
}
