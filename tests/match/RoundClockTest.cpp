// The round clock, the master's round result, the free-for-all kill limit and the master take-over time-out.
#include <gtest/gtest.h>

#include "match/RoundClock.h"

namespace {

using namespace match;

// Elapsed time is rounded to whole tenths, ties to the even tenth, before it is taken from the
// duration: 12.34 becomes 12.3 and leaves 287.7, while 12.25 becomes 12.2 and leaves 287.8. The
// text rounds to seconds, so 287.7 reads as 288 s, 04:48, and a full hour wraps to 00:00.
TEST(RoundClock, TimeLeftRoundsElapsedTenthsToEven) {
    struct Case {
        float duration, elapsed, left;
        const char* text;
    };
    for (const Case& c : {Case{300, 12.34f, 287.7f, "04:48"}, Case{300, 12.25f, 287.8f, "04:48"},
                          Case{300, 299.95f, 0.0f, "00:00"}, Case{300, 0, 300, "05:00"},
                          Case{65, 4.0f, 61, "01:01"}, Case{3600, 0, 3600, "00:00"}}) {
        const float left = RoundTimeLeft(c.duration, c.elapsed, 0);
        EXPECT_NEAR(left, c.left, 1e-3) << c.elapsed;
        EXPECT_EQ(ClockText(left), c.text) << c.elapsed;
    }
}

TEST(RoundClock, EndScreenLastsSevenSeconds) {
    EXPECT_FLOAT_EQ(EndScreenTimeLeft(100, 100), 7);
    // 6.96 s elapsed counts as 7.0, so nothing is left; without the rounding 0.04 s would remain
    // and miss the tolerance.
    EXPECT_NEAR(EndScreenTimeLeft(106.96f, 100), 0.0f, 1e-4);
    EXPECT_LT(EndScreenTimeLeft(107.0f, 100), 0.1f);
}

// Minutes and seconds both carry the sign, as -61 splits into -1 minute and -1 second.
TEST(RoundClock, NegativeTimeLeftKeepsItsSign) { EXPECT_EQ(ClockText(-61.0f), "-01:-01"); }

// Status 1 means team A won, 2 team B, and 3 covers a draw as well as FFA and Offline rounds. The
// last Offline row has the same leader 4 as the first FFA row and still names no winner.
TEST(RoundEnd, ResultFollowsModeScoresAndGhostSide) {
    struct Case {
        RoundEndInput in;
        int status;
        std::optional<int> winner;
    };
    RoundEndInput tdm;
    tdm.gameMode = "TDM";
    auto with = [](RoundEndInput in, auto f) { f(in); return in; };
    for (const Case& c : {
             // The first ghost row sets team scores of 0 to 9 and still expects 1, so ghost kills
             // and deaths replace the team scores.
             Case{with(tdm, [](auto& i) { i.teamAScore = 5; i.teamBScore = 3; }), 1, {}},
             Case{with(tdm, [](auto& i) { i.teamAScore = 3; i.teamBScore = 5; }), 2, {}},
             Case{with(tdm, [](auto& i) { i.teamAScore = 4; i.teamBScore = 4; }), 3, {}},
             // Ghost mode: ghost side A (team id 0) wins with more kills; with id 1 the ghost side is B.
             Case{with(tdm, [](auto& i) { i.ghostMode = true; i.ghostKill = 3; i.ghostDeath = 1; i.teamAScore = 0; i.teamBScore = 9; }), 1, {}},
             Case{with(tdm, [](auto& i) { i.ghostMode = true; i.ghostTeamID = 1; i.ghostKill = 3; i.ghostDeath = 1; }), 2, {}},
             Case{with(tdm, [](auto& i) { i.ghostMode = true; i.ghostTeamID = 1; i.ghostKill = 1; i.ghostDeath = 3; }), 1, {}},
             Case{with(tdm, [](auto& i) { i.ghostMode = true; i.ghostKill = 2; i.ghostDeath = 2; }), 3, {}},
             Case{RoundEndInput{"FFA", false, 0, 0, 0, 9, 0, 4}, 3, 4},
             Case{RoundEndInput{"FFA", false, 0, 0, 0, 0, 0, {}}, 3, {}},
             Case{RoundEndInput{"Offline", false, 0, 0, 0, 9, 0, 4}, 3, {}},
         }) {
        const RoundResult r = DecideRoundEnd(c.in);
        EXPECT_EQ(r.status, c.status) << c.in.gameMode;
        EXPECT_EQ(r.winner, c.winner) << c.in.gameMode;
    }
}

// Kills at or above the limit end the round, but the limit must be above 0; otherwise 0 kills
// would already meet a limit of 0 or -1.
TEST(RoundEnd, KillLimitEndsOnlyRunningFreeForAllRoundsAfterTheGrace) {
    struct Case {
        const char* mode;
        int status;
        std::optional<int> kills;
        int limit;
        float elapsed;
        bool ends;
    };
    for (const Case& c : {
             Case{"FFA", 0, 10, 10, 10.5f, true},
             Case{"FFA", 0, 11, 10, 60, true},
             Case{"FFA", 0, 9, 10, 60, false},
             Case{"FFA", 0, 10, 10, 10.0f, false},   // inside the first 10 s
             Case{"FFA", 0, 0, -1, 60, false},       // no limit in the room
             Case{"FFA", 0, 0, 0, 60, false},
             Case{"FFA", 0, {}, 10, 60, false},      // nobody listed
             Case{"FFA", 3, 10, 10, 60, false},      // end screen
             Case{"TDM", 0, 50, 10, 60, false},
         })
        EXPECT_EQ(FfaKillLimitReached(c.mode, c.status, c.kills, c.limit, c.elapsed), c.ends)
            << c.mode << " " << c.limit << " " << c.elapsed;
}

// Each check by a non-master takes 1 from the time-out and a heartbeat sets it back to 3, so four
// silent checks give 2, 1, 0, -1, and the take-over comes on dropping below 0.
TEST(MasterTakeOver, NextPlayerTakesOverOnTheFourthSilentCheck) {
    MasterWatch w;
    // Heartbeats every 2 s (one per two checks) keep the time-out at or above 0.
    for (int i = 0; i < 10; ++i) {
        if (i % 2 == 0) w.Heartbeat();
        EXPECT_FALSE(w.Check(false, 3, true));
        EXPECT_GE(w.masterAFKtimeout, 0);
    }
    // The loop leaves the time-out at 1; without this heartbeat the second check below would
    // already reach -1.
    w.Heartbeat();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.Check(false, 3, true));
    EXPECT_TRUE(w.Check(false, 3, true));
    EXPECT_FLOAT_EQ(w.masterAFKtimeout, -1);
}

// Eight checks take the time-out from 3 to -5 without a take-over for a player who is not next.
// The single player of a room does not take over either, even as next.
TEST(MasterTakeOver, OthersKeepCountingAndAMasterNeverCounts) {
    MasterWatch notNext, alone, master;
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(notNext.Check(false, 3, false));
        EXPECT_FALSE(alone.Check(false, 1, true));
        EXPECT_FALSE(master.Check(true, 3, true));
    }
    EXPECT_FLOAT_EQ(notNext.masterAFKtimeout, -5);
    EXPECT_FLOAT_EQ(master.masterAFKtimeout, 3);
    notNext.Heartbeat();
    EXPECT_FLOAT_EQ(notNext.masterAFKtimeout, 3);
}

}  // namespace
