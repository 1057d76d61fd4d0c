#pragma once
// The match controller: one on every client of a room, created by the menu when the map has loaded. It keeps the
// round state the master publishes, runs the clock, places the local player, keeps the kill feed, the players'
// and bots' counts and the in-match cash, and hands over to another client when the master falls silent.
//
// Sections: fields (start-up and round, windows and input, camera, spawning, feed and lists, bots, cash);
// start-up and frames; round and room; teams and spawning; feed and kill counts; bot records; cash.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "foundation/WeaponStats.h"
#include "match/KillFeed.h"
#include "match/MatchCash.h"
#include "match/MasterCounts.h"
#include "match/MatchProtocol.h"
#include "match/RoundClock.h"
#include "match/RoundCycle.h"
#include "platform/engine/Fields.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Client.h"

namespace engine {
class AudioSource;
class Camera;
}
class Networked_Spawner;
class MultiplayerChat;
class PlayerNetwork;
class PlayerNetworkInfo;

class RoomController : public rt::NetBehaviour,
                       public rt::ClientCallbacks,
                       public RoundCycle,
                       public KillFeed,
                       public MatchCash,
                       public match::MasterWatch {
public:
    using ActionReport = ::ActionReport;
    static inline engine::Ref<RoomController> Static;

    // ---- start-up and round ----
    bool doneSetup = false;
    bool singleMode = false;
    bool nationFight = false;
    std::vector<engine::Ref<WeaponStats>> weapons;

    // ---- windows and input ----
    bool showScoreBoard = false, showBuyMenu = false, showOptions = false;
    bool eneteredBuySpot = false;
    bool leavingRoom = false;
    int currentHP = 0, currentArmor = 0;
    float updateInterval = 1, timeleft = 0, accum = 0;
    int frames = 0;
    float distance = 0;  // crosshair spread
    float redScreenFade = 0, hitTopFade = 0, hitBottomFade = 0, hitLeftFade = 0, hitRightFade = 0;
    bool doingHitDetector = false;

    // ---- overview camera and found components ----
    engine::Ref<engine::GameObject> welcomeCamera;
    engine::Ref<engine::Transform> welcomeCameraTransform;
    engine::Vector3 defaultCamPos;
    engine::Quaternion defaultCamRot;
    engine::Ref<Networked_Spawner> networkedSpawner;
    engine::Ref<MultiplayerChat> mc;
    engine::Ref<engine::Behaviour> os, sb, bm;  // options, scoreboard and buy windows
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Ref<engine::GameObject>> otherPlayers;

    // ---- spawning ----
    std::vector<engine::Ref<engine::Transform>> teamASpawnPoints, teamBSpawnPoints;
    engine::Ref<engine::GameObject> playerObject;  // the local avatar's object
    engine::Ref<PlayerNetwork> ourPlayer;          // its avatar component
    int waitBeforeRespawn = 3;
    int currentRespawnTime = -1;
    int timeToPurchase = 0;
    int ourTeam = 0;

    // ---- feed and player lists ----
    std::vector<engine::Ref<engine::GameObject>> playersAI;
    std::vector<engine::Ref<engine::GameObject>> newPlayerList;  // what AddPlayersToList last built
    std::vector<engine::Ref<engine::GameObject>> teamAPlayersAll, teamBPlayersAll;
    std::string spectatorNames;
    std::vector<rt::PlayerInfo> teamAPlayers, teamBPlayers;
    std::array<std::string, 4> dostIsimler;
    match::MasterCounts masterCounts;  // "Kills" and "Deaths" as the master keeps them

    // ---- bot getters' last values ----
    std::string aiName;
    int aiCountryID = 0, aiKillCount = 0, aiDeathCount = 0, aiWeaponIndex = 0, aiCharType = 0;

    // ---- cash sounds ----
    engine::Ref<engine::AudioClip> buySound, cashRegisterSound;  // refill and purchase

    // ---- start-up and frames ----
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void GetWeaponStats();
    static void ResetAmmoPrefs();
    void LockCursor(bool) {}
    void DoHitDetector(int direction);

    // ---- round and room ----
    rt::Client* Net() const;
    float NetTime() const;
    bool IsMaster() const;
    void GetTeamScores();
    void ResetGameStatus(int statusIndex, std::optional<int> wp);
    void MVP_Control();
    void ShowScoreboard();
    void ShowScoreboardEndGame();
    void SendMasterState();
    void OnRoomPropertiesUpdate(const rt::Properties& changed) override;
    void OnPlayerPropertiesUpdate(const rt::PlayerInfo& player, const rt::Properties& changed) override;
    void OnPlayerEnteredRoom(const rt::PlayerInfo& player) override;
    void OnPlayerLeftRoom(const rt::PlayerInfo& player) override;
    void OnLeftRoom() override;
    void OnMasterClientSwitched(const rt::PlayerInfo& newMaster) override;

    // ---- teams and spawning ----
    void PrepareRespawn(int team, bool wasSwitched);
    void SpawnPlayer(int team);
    void JoinedTeam(int team);
    void OpenBuyMenu();

    // ---- feed and kill counts ----
    void PostActivityRemote(std::string leftText, int middleText, std::string rightText, int leftColorRef,
                            int rightColorRef, int strike);
    void PostActivityRemote_Nation(int killerID, int middleText, int killedID, int leftColorRef, int rightColorRef);
    void ReportKill(const std::string& killedName, int weaponID, int killedTeam, int strikeCount);
    void ReportKill_Nation(int killedID, int weaponID, int killedTeam);
    void GhostReportKill(const std::string& killerName, const std::string& killedNameGhost, int weaponIDGhost,
                         int killedTeamGhost, int ourTeamGhost, int strike);
    void JoinedTeamAI(int team, const std::string& killerName);
    void RefreshPlayerList_AI();
    // Empties newPlayerList, appends `objects` in order and returns the list.
    std::vector<engine::Ref<engine::GameObject>>& AddPlayersToList(const std::vector<engine::GameObject*>& objects);
    // Order by "Kills", most first: b's count minus a's.
    static int SortPlayers(const rt::PlayerInfo& a, const rt::PlayerInfo& b);
    // Writes the local player's "Ping" with the present round-trip time.
    void RefreshPing();
    void ResetKillDeathsFromScript();
    void AddTeamScoreAI(int teamID);
    void AddKillForPlayer(int playerID, int killCount);
    void AddDeathForPlayer(int playerID, int deathCount);
    void UpdateStrikeForPlayer(int playerID, int strikeCount);
    // Handlers: every list entry with that id takes the value.
    void AddAIKillToPlayerInfo(int playerID, int killCount);
    void AddAIDeathPlayerInfo(int playerID, int deathCount);
    void UpdateStrikeToPlayerInfo(int playerID, int strikeCount);
    void AddAIStrikeToPlayerInfo(int playerID, int strikeCount);

    // ---- calls arriving over the network (sender checked, then the handlers above) ----
    void OnPostActivityRemote(std::string leftText, int middleText, std::string rightText, int leftColorRef,
                              int rightColorRef, int strike, const rt::NetInfo& info);
    void OnPostActivityRemote_Nation(int killerID, int middleText, int killedID, int leftColorRef, int rightColorRef,
                                     const rt::NetInfo& info);
    void OnAddAIKillToPlayerInfo(int playerID, int killCount, const rt::NetInfo& info);
    void OnAddAIDeathPlayerInfo(int playerID, int deathCount, const rt::NetInfo& info);
    void OnUpdateStrikeToPlayerInfo(int playerID, int strikeCount, const rt::NetInfo& info);
    void OnAddAIStrikeToPlayerInfo(int playerID, int strikeCount, const rt::NetInfo& info);
    void OnSendMasterState(const rt::NetInfo& info);
    // Whether the call came from this client; otherwise `out` describes its sender.
    bool Local(const rt::NetInfo& info, match::Sender& out) const;

    // ---- bot records (master) ----
    void AddBotsInfoToRoom(int playerID, const std::string& playerName, int countryID, int teamID, int weaponIndex,
                           int charType);
    void AIRespawn();
    bool IsRespanwable() const;
    std::optional<std::string> GetAIName(int playerID);
    int GetAICountryID(int playerID);
    int GetAIKillCount(int playerID);
    int GetAIDeathCount(int playerID);
    int GetAIWeaponIndex(int playerID);
    int GetAICharType(int playerID);
    void AddAIKill(int playerID, int killCount);
    void AddAIDeath(int playerID, int deathCount);
    void UpdateStrikeForAI(int playerID, int strikeCount);
    void BotStop();
    void BotPlay();

    // ---- monster waves ----
    int CurrentWave() const { return -1; }
    void SetCurrentWave(int) {}
    void UpdateGameLogicMob();
    // Takes wave min(waveNum, count - 1) of the wave table and makes three monsters.
    void SetNewWave(int waveNum);
    // A room-owned "Skeleton" at team A's first spawn point.
    void CreateMod();

    // ---- cash ----
    void AddKillCash(int bodyPart);
    void SubstractCash(int type);

    static void Describe(engine::TypeBuilder& t);

private:
    RoundCycle::Hooks Hooks();
    void SendAll(const char* method, std::vector<rt::Value> args);
    void ApplyRoomUpdate(const RoundCycle::RoomUpdate& u);
    void ShowOverview();
    void FollowFromOverview(engine::Transform* target);
    engine::GameObject* CreateAvatar(const engine::Transform& at);
    void SetCount(int playerID, int value, int PlayerNetworkInfo::*field);
    int BotNumber(const char* key, int playerID, int& last);
    void StartCashColors();
    std::string LocalName() const;
    void SetDostDusmanIsim();

    engine::Routine StartUp();
    engine::Routine Heartbeat();
    engine::Routine MasterCheck();
    engine::Routine RemainingTime();
    engine::Routine PrepareRespawnRoutine();
    engine::Routine PurchaseTimer();
    engine::Routine ApplyWeaponsLater();
    engine::Routine AddCashDelayed();
    engine::Routine AddKillCashRoutine();
    engine::Routine ResetKillsDeaths();
    engine::Routine RefreshLater(int times);
    engine::Routine ReturnToMenu();
    engine::Routine DoHitDetectorRoutine();

    bool callbacksAttached_ = false;
};
ENGINE_COMPONENT(RoomController)
