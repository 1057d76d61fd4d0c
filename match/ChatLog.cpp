/*
 * Filters, stores and ages chat lines. Receive and Tick both raise
 * GameSettings::updateChatMessages when the visible lines change.
 */
#include "match/ChatLog.h"

#include <algorithm>

#include "match/GameSettings.h"

bool ChatLog::Sendable(const std::string& text) {
    // Only the space character is ignored: a tab alone makes a text sendable, while an empty text
    // is not.
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; });
}

std::string ChatLog::StripTags(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            // "a<b>c" becomes "ac"; a "<" with no ">" after it is kept as ordinary text, so "1 <
            // 2" is unchanged.
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool ChatLog::Receive(const std::string& senderName, const std::string& text, int senderTeam, bool isTeamChat,
                      int ourTeam) {
    if (isTeamChat && senderTeam != ourTeam) return false;
    messages.insert(messages.begin(),
                    ChatMessage{senderName, senderTeam, StripTags(text), isTeamChat ? "[T]" : "", kLineSeconds});
    if (static_cast<int>(messages.size()) > std::max(0, GameSettings::chatMessagesLimit)) messages.pop_back();
    GameSettings::updateChatMessages = true;
    return true;
}

void ChatLog::Tick(float dt) {
    for (auto& m : messages) {
        if (m.timer > 0) {
            m.timer -= dt;
        } else if (m.timer != -1) {
            // A line running out is marked on the following call: 0.01 left and a step of 0.02
            // give -0.01, and the next Tick sets -1.
            m.timer = -1;
            GameSettings::updateChatMessages = true;
        }
    }
}
