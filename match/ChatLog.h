#pragma once
// The match chat's lines: newest first, markup tags stripped, team lines kept to their team, timed out after 25 s.
#include <string>
#include <vector>

struct ChatMessage {
    std::string senderName;
    int senderTeamID = 0;
    std::string text;
    std::string isTeamChat;  // "[T]" for a team line
    float timer = 25;        // -1 once expired
};

class ChatLog {
public:
    static constexpr float kLineSeconds = 25;
    std::vector<ChatMessage> messages;  // newest first

    // Whether a text may be sent: not empty once its space characters are removed.
    static bool Sendable(const std::string& text);
    // Removes every "<...>" tag (shortest match); square-bracket colour codes stay.
    static std::string StripTags(const std::string& text);
    // One arriving line; false when it is another team's team line and is dropped.
    bool Receive(const std::string& senderName, const std::string& text, int senderTeam, bool isTeamChat, int ourTeam);
    // One frame of the line timers.
    void Tick(float dt);
};
