#pragma once
// The match chat on the match-controller object: public and team lines sent to every client of the room.
#include <string>

#include "match/ChatLog.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/netobj/NetObjects.h"

class RoomController;

class MultiplayerChat : public rt::NetBehaviour, public ChatLog {
public:
    enum class ChatState { None = 0, Public = 1, Team = 2 };
    using Message = ChatMessage;

    ChatState chatState = ChatState::None;
    engine::Ref<RoomController> rc;
    std::string chatLabel = "Say:";
    std::string chatInput;

    void Start() override;
    void Update() override;

    void Chat();
    void TeamChat();
    void SendChat_Hud(const std::string& text);
    void SendChat(const std::string& senderName, const std::string& text, int senderTeam, bool isTeamChat);
    // Receives one line (the sender's own line comes back the same way).
    void SendChatRemote(const std::string& senderName, const std::string& text, int senderTeam, bool isTeamChat);

    // The call as it arrives: a line from another client must carry that client's name and team.
    void OnSendChatRemote(std::string senderName, std::string text, int senderTeam, bool isTeamChat,
                          const rt::NetInfo& info);

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine ClearChat();
    int LocalTeam() const;
};
ENGINE_COMPONENT(MultiplayerChat)
