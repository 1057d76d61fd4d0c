#pragma once
// What the clients of a match room exchange: call names, room and player property keys, ids, and the
// sender rules receivers apply to calls that arrive over the network.
//
// Calls on the match controller's view (id 100), all sent to All:
//   "PostActivityRemote"        (string left, int icon, string right, int leftColorRef, int rightColorRef, int strike)
//   "PostActivityRemote_Nation" (int killerID, int icon, int killedID, int leftColorRef, int rightColorRef)
//   "AddAIKillToPlayerInfo", "AddAIDeathPlayerInfo", "UpdateStrikeToPlayerInfo", "AddAIStrikeToPlayerInfo"
//                               (int playerID, int count)
//   "SendMasterState"           ()
//   "SendChatRemote"            (string senderName, string text, int senderTeam, bool isTeamChat)
// Room properties: "MapName", "GameMode", "AIName"+n string; "RoundDuration", "ReferenceTime" float; "RT" float at
// creation, then int; "KillLimit" int, only when > 0; "WinningPlayer" player (none deletes it); "iPk" bool,
// "rS" string; every other key int. Player properties ("Kills" ... "Team_"): int.
// Streams: avatar (Vector3 position, Vector3 aim, int weapon, bool firing, int move, int health, int armour);
// bot (Quaternion chest rotation).
//
// Sections: ids and views; call names; room keys; player keys; sender rules.
#include <string>
#include <vector>

namespace match {

// ---- ids and views ----
constexpr int kRoomControllerViewId = 100;
constexpr int kBotIdBase = 500000;  // bot id = base + slot; slots 0-3 team 1, 4-7 team 2
constexpr int kBotSlots = 8;
constexpr int kNobodyId = 99;       // a ghost-mode or trap attacker
constexpr int kTeamNone = 0, kTeamA = 1, kTeamB = 2;
constexpr int kRoomListRoundTime = 270;  // "RT" written at each round start

inline bool IsBotId(int playerID) { return playerID >= kBotIdBase && playerID < kBotIdBase + kBotSlots; }
inline int BotSlot(int playerID) { return playerID - kBotIdBase; }

// ---- call names ----
namespace calls {
inline constexpr const char* PostActivityRemote = "PostActivityRemote";
inline constexpr const char* PostActivityRemote_Nation = "PostActivityRemote_Nation";
inline constexpr const char* AddAIKillToPlayerInfo = "AddAIKillToPlayerInfo";
inline constexpr const char* AddAIDeathPlayerInfo = "AddAIDeathPlayerInfo";
inline constexpr const char* UpdateStrikeToPlayerInfo = "UpdateStrikeToPlayerInfo";
inline constexpr const char* AddAIStrikeToPlayerInfo = "AddAIStrikeToPlayerInfo";
inline constexpr const char* SendMasterState = "SendMasterState";
inline constexpr const char* SendChatRemote = "SendChatRemote";
}  // namespace calls

// ---- room keys ----
// Set by the menu when it creates the room.
struct MatchRoomProperties {
    static constexpr const char* MapName = "MapName";
    static constexpr const char* GameMode = "GameMode";
    static constexpr const char* RoundDuration = "RoundDuration";
    static constexpr const char* KillLimit = "KillLimit";
    static constexpr const char* iPk = "iPk";
    static constexpr const char* rS = "rS";
};
// Written by the master during the match.
struct RoundStateProperties {
    static constexpr const char* ReferenceTime = "ReferenceTime";
    static constexpr const char* RT = "RT";
    static constexpr const char* GameStatus = "GameStatus";
    static constexpr const char* TeamAScore = "TeamAScore";
    static constexpr const char* TeamBScore = "TeamBScore";
    static constexpr const char* WinningPlayer = "WinningPlayer";
    static constexpr const char* AIspawn = "AIspawn";
};
// Per bot slot n: key + decimal n.
struct BotRoomProperties {
    static constexpr const char* AIName = "AIName";
    static constexpr const char* AICountry = "AICountry";
    static constexpr const char* AIWeapon = "AIWeapon";
    static constexpr const char* CharType = "CharType";
    static constexpr const char* AIKillCount = "AIKillCount";
    static constexpr const char* AIDeathCount = "AIDeathCount";
    static constexpr const char* AIStrikeCount = "AIStrikeCount";
    static std::string Key(const char* prefix, int slot) { return prefix + std::to_string(slot); }
};
// Game modes.
inline constexpr const char* kModeTDM = "TDM";
inline constexpr const char* kModeFFA = "FFA";
inline constexpr const char* kModeOffline = "Offline";

// The keys listed with the room in the lobby.
std::vector<std::string> LobbyKeys(bool hasKillLimit);

// ---- player keys ----
struct MatchPlayerProperties {
    static constexpr const char* Kills = "Kills";
    static constexpr const char* Deaths = "Deaths";
    static constexpr const char* Ping = "Ping";
    static constexpr const char* Team = "Team";
    static constexpr const char* PlayerHP = "PlayerHP";
    static constexpr const char* PlayerArmor = "PlayerArmor";
    static constexpr const char* Strike = "Strike";
    static constexpr const char* UlkeInt = "UlkeInt";
    static constexpr const char* RakipUlkeInt = "RakipUlkeInt";
    static constexpr const char* ArmorLv = "ArmorLv";
    static constexpr const char* GunID = "GunID";
    static constexpr const char* GunLv = "GunLv";
    static constexpr const char* GunDmg = "GunDmg";
    static constexpr const char* Team_ = "Team_";
};

// ---- sender rules ----
// Applied by receivers to calls from another client (local runs are trusted). `sender` is the actor the server
// stamped, `master` the present master client.
struct Sender {
    int actor = 0;
    int master = 0;
    std::string nick;   // the sender's nick name in the room
    int team = 0;       // the sender's "Team" property
    bool IsMaster() const { return actor != 0 && actor == master; }
};

// Calls only the master may send: what the room server drops from anyone else (the embedded one takes this list).
const std::vector<std::string>& MasterOnlyCalls();
// "UpdateStrikeToPlayerInfo": from the master, or from the player whose id it carries.
bool AcceptStrikeUpdate(const Sender& s, int playerID);
// "PostActivityRemote_Nation": the killer is the sender.
bool AcceptNationLine(const Sender& s, int killerID);
// "PostActivityRemote": the master may post any line; another client only lines that name it as the killer
// (kill and fall lines), as the joining player (right text = nick + " joined"), or in ghost mode as the victim.
bool AcceptActivityLine(const Sender& s, const std::string& leftText, const std::string& rightText, bool ghostMode);
// "SendChatRemote": name and team are the sender's.
bool AcceptChat(const Sender& s, const std::string& senderName, int senderTeam);

}  // namespace match
