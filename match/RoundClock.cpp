/*
 * Turns network time and round state into time left, clock text and an end-of-round result. The
 * functions keep nothing between calls, so the caller passes in the reference time it holds. The
 * one state here is the time-out that MasterWatch counts down until a heartbeat refills it.
 */
#include "match/RoundClock.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine/Math.h"

namespace match {

namespace {
float ElapsedTenths(float now, float referenceTime) {
    return engine::Mathf::Round(10.0f * (now - referenceTime)) / 10.0f;
}
std::string TwoDigits(int v) {
    char out[16];
    std::snprintf(out, sizeof out, v < 0 ? "-%02d" : "%02d", std::abs(v));
    return out;
}
}  // namespace

float RoundTimeLeft(float roundDuration, float now, float referenceTime) {
    return roundDuration - ElapsedTenths(now, referenceTime);
}

float EndScreenTimeLeft(float now, float referenceTime) { return kEndScreenSeconds - ElapsedTenths(now, referenceTime); }

// A time left of 89.2 rounds up to 90 and gives "01:30"; minutes wrap at 60, so a full hour reads
// "00:00".
std::string ClockText(float timeLeft) {
    const int c = engine::Mathf::CeilToInt(timeLeft);
    const int seconds = c % 60;
    const int minutes = (c / 60) % 60;
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

RoundResult DecideRoundEnd(const RoundEndInput& in) {
    RoundResult r;
    auto compare = [](int a, int b, int aWins, int bWins) { return a > b ? aWins : a < b ? bWins : 3; };
    if (in.gameMode == "TDM") {
        // With a ghostTeamID other than 0 the winners swap: 5 kills to 3 deaths then gives 2, not
        // 1.
        if (in.ghostMode)
            r.status = in.ghostTeamID == 0 ? compare(in.ghostKill, in.ghostDeath, 1, 2)
                                           : compare(in.ghostKill, in.ghostDeath, 2, 1);
        else
            r.status = compare(in.teamAScore, in.teamBScore, 1, 2);
    } else if (in.gameMode == "FFA") {
        r.winner = in.ffaLeader;
    }
    return r;
}

bool FfaKillLimitReached(const std::string& gameMode, int status, std::optional<int> leaderKills, int killLimit,
                         float elapsed) {
    return gameMode == "FFA" && status == 0 && leaderKills && killLimit > 0 && elapsed > kFfaGraceSeconds &&
           *leaderKills >= killLimit;
}

bool MasterWatch::Check(bool isMaster, int playersInRoom, bool isNextAfterMaster) {
    if (isMaster) return false;
    // Lowered before the test, so from 3 it takes four calls without a heartbeat to fall below 0.
    masterAFKtimeout -= 1;
    return masterAFKtimeout < 0 && playersInRoom >= 2 && isNextAfterMaster;
}

}  // namespace match
