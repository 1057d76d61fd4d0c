#pragma once
// The round clock and the master's end-of-round decisions, as pure functions of network time and the round state.
// Times are single-precision seconds; elapsed time is rounded to tenths with ties to even.
#include <optional>
#include <string>

namespace match {

constexpr float kEndScreenSeconds = 7;
constexpr float kFfaGraceSeconds = 10;  // the kill limit is not checked in a round's first seconds

// Seconds left in a running round.
float RoundTimeLeft(float roundDuration, float now, float referenceTime);
// Seconds left in an end screen.
float EndScreenTimeLeft(float now, float referenceTime);
// "mm:ss" of the time left, rounded up to whole seconds.
std::string ClockText(float timeLeft);

// What the master needs to decide a round that ran out of time.
struct RoundEndInput {
    std::string gameMode;
    bool ghostMode = false;
    int ghostTeamID = 0;
    int ghostKill = 0;
    int ghostDeath = 0;
    int teamAScore = 0;
    int teamBScore = 0;
    std::optional<int> ffaLeader;  // actor number of the room's top scorer, when known
};
struct RoundResult {
    int status = 3;                 // 1 team A won, 2 team B won, 3 draw or no team winner
    std::optional<int> winner;      // the free-for-all winner
};
RoundResult DecideRoundEnd(const RoundEndInput& in);

// Whether a free-for-all round ends at the kill limit: status 0, a leader with `leaderKills` >= the limit, more
// than the grace seconds elapsed. A limit of 0 or less (or none) never ends a round.
bool FfaKillLimitReached(const std::string& gameMode, int status, std::optional<int> leaderKills, int killLimit,
                         float elapsed);

// The heartbeat time-out of a client that is not the master, checked once a second.
class MasterWatch {
public:
    static constexpr float kTimeout = 3;
    float masterAFKtimeout = kTimeout;
    void Heartbeat() { masterAFKtimeout = kTimeout; }
    // One check: lowers the time-out; true when this client should make itself master.
    bool Check(bool isMaster, int playersInRoom, bool isNextAfterMaster);
};

}  // namespace match
