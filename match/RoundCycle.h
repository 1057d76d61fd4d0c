#pragma once
// The round cycle every client runs from the room's round state: the clock each physics step, the end screen,
// and the master's writes that end a round, start the next and repair a missing reference time. Network time and
// the room's properties come in; the writes and the screen hand-overs go out through hooks.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/RoundClock.h"
#include "platform/realtime/Types.h"

class RoundCycle {
public:
    float roundDuration = 0;
    float referenceTime = 0;
    float currentRoundTime = 0;
    float minutes = 0, seconds = 0;
    std::string roundTimeString = "00:00";
    bool roundTimeSound = false;
    std::string currentGameMode;
    int currentGameStatus = 0;
    int previousGameStatus = 0;
    int currentKillLimit = 0;
    std::optional<int> winningPlayer;  // actor number
    int teamAScore = 0, teamBScore = 0;
    bool resetledi = false;

    struct Hooks {
        std::function<void(const rt::Properties&)> writeRoom;  // master's room-property writes
        std::function<void()> endScreenStep;                   // each end-screen step, before its clock
        std::function<void()> closeSpawnButtons;
        std::function<void()> handOver;                        // the end screen hands over to the result screen
        std::function<match::RoundEndInput()> endInput;        // what decides a round that ran out
        std::function<void(const std::string&)> log;
    };

    // Start-up: the master starts a round at `now`; another client takes the room's round state.
    void StartAsMaster(float now, const Hooks& hooks);
    void TakeRoundState(const rt::Properties& room);
    // Start-up: mode, duration, scores, kill limit and winner; the status taken is the one already acted on.
    void ReadMatchSettings(const rt::Properties& room);
    // Copies the team scores when present.
    void GetTeamScores(const rt::Properties& room);

    // The master's round-state write.
    void ResetGameStatus(int statusIndex, std::optional<int> wp, float now, const Hooks& hooks);

    enum class Change { None, EndScreenBegins, NextRoundBegins };
    struct RoomUpdate {
        bool stopRespawn = false;  // an end screen is showing
        Change change = Change::None;
    };
    // Room-property change (also for the master's own writes).
    RoomUpdate OnRoomProperties(const rt::Properties& room);

    // One physics step at network time `now`.
    void FixedStep(float now, bool isMaster, const Hooks& hooks);

    // The team to mark as best at the end of a round (none on a tie or while the round still runs).
    std::optional<int> MvpTeam(float now) const;

    // The master's free-for-all kill limit check after a player-property change; `leader` is the first of
    // the room's team-1 players by kills.
    void CheckKillLimit(float now, bool isMaster, std::optional<rt::PlayerInfo> leader, const Hooks& hooks);
};

// The room's players of one team, most "Kills" first (actor order among equals).
std::vector<rt::PlayerInfo> TeamPlayers(const std::vector<rt::PlayerInfo>& players, int team);
// An int player or room property read as a number; `fallback` when missing.
int PropertyInt(const rt::Properties& props, const std::string& key, int fallback = 0);
