/*
 * Builds the lobby key list and the list of master-only calls, and decides whether a received call
 * fits its sender. The Accept functions compare the call's arguments with the Sender record alone
 * and change nothing, so the caller must fill that record first and drop the call on false.
 */
#include "match/MatchProtocol.h"


namespace match {

std::vector<std::string> LobbyKeys(bool hasKillLimit) {
    std::vector<std::string> keys{MatchRoomProperties::MapName, MatchRoomProperties::GameMode,
                                  MatchRoomProperties::RoundDuration, RoundStateProperties::RT};
    if (hasKillLimit) keys.emplace_back(MatchRoomProperties::KillLimit);
    return keys;
}

const std::vector<std::string>& MasterOnlyCalls() {
    // "UpdateStrikeToPlayerInfo" is absent because a player may send it for its own id;
    // AcceptStrikeUpdate covers that case.
    static const std::vector<std::string> kMasterOnly{
        "AddAIKillToPlayerInfo", "AddAIDeathPlayerInfo", "AddAIStrikeToPlayerInfo", "SendMasterState",
        "KillPlayer",            "KillPlayerYeni",       "AddKillAI_Remote",        "Remote_SendInfoToOthers",
        "RemoteAttackGraphics",  "Kill_RPC",             "RemoteSetColliderTags",   "SyncRoomInfo",
        "PlayerKicked",          "OnEnemyAttackRemote",  "RemoteEnemyReset"};
    return kMasterOnly;
}

// Actor 0 is refused even when playerID is 0 too, so an unset sender matches nobody.
bool AcceptStrikeUpdate(const Sender& s, int playerID) { return s.IsMaster() || (s.actor != 0 && s.actor == playerID); }

bool AcceptNationLine(const Sender& s, int killerID) { return s.actor != 0 && killerID == s.actor; }

bool AcceptActivityLine(const Sender& s, const std::string& leftText, const std::string& rightText, bool ghostMode) {
    if (s.IsMaster()) return true;
    // Without the empty-nick test, a nameless sender would match every line whose left text is
    // empty.
    if (s.actor == 0 || s.nick.empty()) return false;
    if (leftText == s.nick) return true;
    if (leftText.empty() && rightText == s.nick + " joined") return true;
    return ghostMode && rightText == s.nick;
}

bool AcceptChat(const Sender& s, const std::string& senderName, int senderTeam) {
    return s.actor != 0 && senderName == s.nick && senderTeam == s.team;
}


}  // namespace match
