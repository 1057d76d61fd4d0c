/*
 * Sends chat lines to the whole room and takes them in again, the sender's own included. A HUD
 * line goes through SendChat_Hud and SendChat to the network call, arrives in OnSendChatRemote,
 * and after the sender check passes through SendChatRemote to Receive. chatState, set by Chat or
 * TeamChat, decides whether a HUD line is marked as a team line.
 */
#include "match/MultiplayerChat.h"

#include "foundation/NetworkCallbacks.h"
#include "match/GameSettings.h"
#include "match/MatchProtocol.h"
#include "match/RoomController.h"
#include "match/RoundCycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

void MultiplayerChat::Describe(engine::TypeBuilder& t) {
    // The call name is bound to the checking handler, not to SendChatRemote, which does no check
    // of its own.
    rt::Remote(t, match::calls::SendChatRemote, &MultiplayerChat::OnSendChatRemote);
}

void MultiplayerChat::Start() {
    rc = GetComponent<RoomController>();
    chatState = ChatState::None;
    GameSettings::updateChatMessages = true;
}

void MultiplayerChat::Update() { Tick(engine::Time::Delta()); }

void MultiplayerChat::Chat() {
    chatState = ChatState::Public;
    chatLabel = "Say:";
    StartCoroutine("ClearChat", ClearChat());
}

void MultiplayerChat::TeamChat() {
    chatState = ChatState::Team;
    StartCoroutine("ClearChat", ClearChat());
}

engine::Routine MultiplayerChat::ClearChat() {
    GameSettings::updateChatMessages = true;
    co_await engine::EndOfFrame();
    // Runs after the end-of-frame wait, so text that lands in the input during the opening frame
    // is dropped as well.
    chatInput.clear();
}

// The side the local player's "Team" property holds now, which is what receivers check a line's sender against;
// a team change reaches rc->ourTeam only with the next player list or round.
int MultiplayerChat::LocalTeam() const {
    // Used when there is no room or local player, or when the player has no "Team" value; without
    // a controller the side comes from GameSettings.
    const int fallback = rc ? rc->ourTeam : GameSettings::ourTeam;
    auto* c = NetworkCallbacks::Client();
    const rt::PlayerInfo* me = c && c->InRoom() ? c->LocalPlayer() : nullptr;
    return me ? PropertyInt(me->customProperties, "Team", fallback) : fallback;
}

void MultiplayerChat::SendChat_Hud(const std::string& text) {
    auto* c = NetworkCallbacks::Client();
    // The nick and the team are taken from the same sources that AcceptChat compares on the other
    // clients; a line built from other values would be refused there.
    SendChat(c ? c->NickName() : std::string(), text, LocalTeam(), chatState == ChatState::Team);
}

void MultiplayerChat::SendChat(const std::string& senderName, const std::string& text, int senderTeam,
                               bool isTeamChat) {
    if (!Sendable(text)) return;
    auto* c = NetworkCallbacks::Client();
    if (!c || !c->InRoom()) return;
    // Without a view of its own the object calls through the client, addressed to the controller's
    // fixed view id with the same arguments in the same order.
    if (auto* v = View())
        v->RPC(match::calls::SendChatRemote, rt::RpcTarget::All, senderName, text, senderTeam, isTeamChat);
    else
        c->Rpc(match::kRoomControllerViewId, match::calls::SendChatRemote, rt::RpcTarget::All,
               {senderName, text, senderTeam, isTeamChat});
}

void MultiplayerChat::SendChatRemote(const std::string& senderName, const std::string& text, int senderTeam,
                                     bool isTeamChat) {
    // Team lines also travel to everyone, so Receive gets the local side as it is on arrival, next
    // to the sender's team and the team flag.
    Receive(senderName, text, senderTeam, isTeamChat, LocalTeam());
}

void MultiplayerChat::OnSendChatRemote(std::string senderName, std::string text, int senderTeam, bool isTeamChat,
                                       const rt::NetInfo& info) {
    auto* c = NetworkCallbacks::Client();
    // The client's own line skips the check, so changing team between sending and receiving
    // doesn't get it refused.
    if (c && info.sender != c->LocalActorNumber()) {
        match::Sender s{info.sender, c->MasterClientActor(), info.senderPlayer.nickName,
                        PropertyInt(info.senderPlayer.customProperties, "Team")};
        if (!match::AcceptChat(s, senderName, senderTeam)) {
            engine::LogWarning("\"SendChatRemote\" from actor " + std::to_string(info.sender) + " refused");
            return;
        }
    }
    SendChatRemote(senderName, text, senderTeam, isTeamChat);
}
