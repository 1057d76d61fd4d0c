// The round cycle on a fake network time: rounds ending by time and by kill limit, the end screen, the next
// round, late joiners and the master's repair of a missing reference time.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "match/RoundCycle.h"

namespace rt {
// GoogleTest finds this by argument-dependent lookup, so it must sit in the namespace of Value;
// failed comparisons then print the value's text.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.ToString(); }
}  // namespace rt

namespace {

// A room whose writes reach the writer's own copy at once and raise its change handling inside the write.
struct Room {
    rt::Properties props;
    RoundCycle cycle;
    bool master = true;
    std::vector<RoundCycle::Change> changes;
    std::vector<std::string> logs;
    int writes = 0, handOvers = 0, endSteps = 0;
    match::RoundEndInput endInput;
    RoundCycle::Hooks hooks;

    // The hooks capture this, so a Room must stay where it was built and not be copied or moved.
    Room() {
        hooks.writeRoom = [this](const rt::Properties& w) {
            ++writes;
            // Merging comes first so that the cycle reads its own write. OnRoomProperties then
            // runs nested inside the cycle call that wrote, before that call returns.
            rt::MergeProperties(props, w);
            auto u = cycle.OnRoomProperties(props);
            if (u.change != RoundCycle::Change::None) changes.push_back(u.change);
        };
        hooks.handOver = [this] { ++handOvers; };
        hooks.endScreenStep = [this] { ++endSteps; };
        hooks.endInput = [this] { return endInput; };
        hooks.log = [this](const std::string& s) { logs.push_back(s); };
    }
    void Start(float now) {
        if (master)
            cycle.StartAsMaster(now, hooks);
        else
            cycle.TakeRoundState(props);
        cycle.ReadMatchSettings(props);
    }
    // Physics steps of 0.02 s from `from` until `to`.
    float Run(float from, float to) {
        // Time is computed from the step index, since adding 0.02 repeatedly would pile up float
        // error. The first step falls on from itself and the last on or just past to.
        float t = from;
        for (int i = 0; t < to; ++i) {
            t = from + 0.02f * static_cast<float>(i);
            cycle.FixedStep(t, master, hooks);
        }
        return t;
    }
};

TEST(RoundCycle, TeamRoundEndsByTimeThenTheNextStartsAfterSevenSeconds) {
    Room r;
    r.props = {{"GameMode", "TDM"}, {"RoundDuration", 30.0f}, {"RT", 30.0f}};
    r.Start(10);
    EXPECT_EQ(r.props["RT"], rt::Value(270));  // an int from now on
    EXPECT_EQ(r.props["ReferenceTime"], rt::Value(10.0f));
    r.Run(10, 20);
    EXPECT_EQ(r.cycle.roundTimeString, "00:20");
    EXPECT_TRUE(r.cycle.roundTimeSound);
    // These scores bypass writeRoom, as a write from another client would, so the cycle must be
    // told by hand. endInput keeps its defaults, so the later status 2 comes from the 1 to 2 set
    // here.
    rt::MergeProperties(r.props, {{"TeamAScore", 1}, {"TeamBScore", 2}});
    r.cycle.OnRoomProperties(r.props);
    r.Run(20, 39.9f);
    EXPECT_EQ(r.props["GameStatus"], rt::Value(0));
    r.Run(39.9f, 40.1f);
    EXPECT_EQ(r.props["GameStatus"], rt::Value(2));
    EXPECT_EQ(r.changes, std::vector<RoundCycle::Change>{RoundCycle::Change::EndScreenBegins});
    EXPECT_FALSE(r.props.count("WinningPlayer"));
    EXPECT_EQ(r.cycle.MvpTeam(40.1f), std::nullopt);  // the clock shows the end screen now

    // The end screen counts from its own reference time, set when the round ended, so the times
    // below are relative to it.
    const float end = r.cycle.referenceTime;
    r.Run(40.1f, end + 6.5f);
    EXPECT_EQ(r.cycle.roundTimeString, "00:00");
    EXPECT_FALSE(r.cycle.roundTimeSound);
    EXPECT_EQ(r.handOvers, 0);
    r.Run(end + 6.5f, end + 7.1f);
    EXPECT_EQ(r.handOvers, 1);
    EXPECT_EQ(r.props["GameStatus"], rt::Value(0));
    EXPECT_EQ(r.props["TeamBScore"], rt::Value(0));
    // The reset also writes bot slots for which this room held no value.
    EXPECT_EQ(r.props["AIKillCount7"], rt::Value(0));
    EXPECT_EQ(r.changes.back(), RoundCycle::Change::NextRoundBegins);
    // Rounding to tenths can end the 7 s slightly early, hence the bound of 6.8.
    EXPECT_GT(r.cycle.referenceTime, end + 6.8f);
    EXPECT_GT(r.endSteps, 300);
}

TEST(RoundCycle, TiedTeamsAndOfflineRoomsEndWithoutAWinner) {
    for (const char* mode : {"TDM", "Offline"}) {
        Room r;
        r.props = {{"GameMode", mode}, {"RoundDuration", 5.0f}};
        r.Start(3);
        // Stops 0.1 s after the round's 5 s are over, while the end screen still holds the status;
        // 7 s later it would be back at 0.
        r.Run(3, 8.1f);
        EXPECT_EQ(r.props["GameStatus"], rt::Value(3)) << mode;
    }
}

TEST(RoundCycle, FreeForAllEndsAtTheKillLimitOnlyAfterTenSeconds) {
    Room r;
    r.props = {{"GameMode", "FFA"}, {"RoundDuration", 300.0f}, {"KillLimit", 3}};
    r.Start(100);
    // Three kills meet the limit of 3, so time and master role decide the calls below: 9.9 s
    // elapsed is too early, 11 s is enough.
    rt::PlayerInfo leader{4, "Ann", "", {{"Team", 1}, {"Kills", 3}}};
    r.cycle.CheckKillLimit(109.9f, true, leader, r.hooks);
    EXPECT_EQ(r.props["GameStatus"], rt::Value(0));
    r.cycle.CheckKillLimit(111, false, leader, r.hooks);  // only the master decides
    EXPECT_EQ(r.props["GameStatus"], rt::Value(0));
    r.cycle.CheckKillLimit(111, true, leader, r.hooks);
    EXPECT_EQ(r.props["GameStatus"], rt::Value(3));
    // endInput.ffaLeader is not set here, so the winner is the leader handed to CheckKillLimit.
    EXPECT_EQ(r.props["WinningPlayer"], rt::Value(rt::PlayerRef{4}));
    EXPECT_EQ(r.cycle.winningPlayer, 4);
}

TEST(RoundCycle, FreeForAllWithoutALimitEndsByTimeWithTheLeaderAsWinner) {
    Room r;
    r.props = {{"GameMode", "FFA"}, {"RoundDuration", 20.0f}};
    r.Start(50);
    // A room without KillLimit reads as -1, which turns the check off even for 40 kills 15 s into
    // the round.
    EXPECT_EQ(r.cycle.currentKillLimit, -1);
    rt::PlayerInfo leader{2, "Bob", "", {{"Team", 1}, {"Kills", 40}}};
    r.cycle.CheckKillLimit(65, true, leader, r.hooks);
    EXPECT_EQ(r.props["GameStatus"], rt::Value(0));
    // The hook reads endInput when it is called, so setting the leader after Start still counts at
    // the end of the round.
    r.endInput.ffaLeader = 2;
    r.Run(50, 70.1f);
    EXPECT_EQ(r.props["GameStatus"], rt::Value(3));
    EXPECT_EQ(r.props["WinningPlayer"], rt::Value(rt::PlayerRef{2}));
}

TEST(RoundCycle, LateJoinerInAnEndScreenShowsItWithoutEndOfRoundActions) {
    Room r;
    r.master = false;
    r.props = {{"GameMode", "TDM"}, {"RoundDuration", 60.0f}, {"ReferenceTime", 200.0f}, {"GameStatus", 1}};
    r.Start(203);
    // Taking the room's status as the previous one keeps the next update from looking like a round
    // that has just ended.
    EXPECT_EQ(r.cycle.previousGameStatus, 1);
    r.cycle.FixedStep(203, false, r.hooks);
    EXPECT_NEAR(r.cycle.currentRoundTime, 4, 1e-4);
    EXPECT_EQ(r.cycle.OnRoomProperties(r.props).change, RoundCycle::Change::None);
    EXPECT_TRUE(r.cycle.OnRoomProperties(r.props).stopRespawn);
    r.Run(203, 208);
    EXPECT_EQ(r.writes, 0);  // never the writer
    // The end screen runs out at 207, and the further steps up to 208 must not hand over again. A
    // client that is not master hands over too, but without writing.
    EXPECT_EQ(r.handOvers, 1);
    rt::MergeProperties(r.props, {{"GameStatus", 0}, {"ReferenceTime", 207.0f}});
    EXPECT_EQ(r.cycle.OnRoomProperties(r.props).change, RoundCycle::Change::NextRoundBegins);
}

TEST(RoundCycle, MasterRepairsAMissingReferenceTimeOnce) {
    Room r;
    r.master = false;
    r.props = {{"GameMode", "TDM"}, {"RoundDuration", 60.0f}, {"GameStatus", 0}};
    r.Start(30);
    // Starting as a plain client left ReferenceTime unwritten. The first step as master, at 30,
    // sets it, and later steps find it there, so the log holds one line.
    r.master = true;  // took over
    r.Run(30, 30.5f);
    EXPECT_EQ(r.logs, std::vector<std::string>{"Reference time missing, setting it again"});
    EXPECT_EQ(r.props["ReferenceTime"], rt::Value(30.0f));
    EXPECT_EQ(r.props["RT"], rt::Value(270));
    EXPECT_EQ(r.cycle.roundTimeString, "01:00");
}

// Casting NaN or a double outside the range of int to int is undefined behaviour in C++, so such
// values must be clamped before the cast.
TEST(RoundCycle, NumbersOutOfRangeFromTheRoomReadAsTheNearestInt) {
    // A peer's writes of numbers no int holds into the round's settings, clock and scores.
    for (double v : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        Room r;
        r.master = false;
        r.props = {{"GameMode", "FFA"}, {"RoundDuration", v}, {"ReferenceTime", v}, {"GameStatus", 0},
                   {"KillLimit", v}, {"TeamAScore", v}, {"TeamBScore", v}};
        r.Start(30);
        r.Run(30, 30.1f);
        EXPECT_FALSE(r.cycle.roundTimeString.empty()) << v;  // and the sanitizer saw no cast out of range
    }
    EXPECT_EQ(PropertyInt({{"Kills", 1e300}}, "Kills"), INT_MAX);
    EXPECT_EQ(PropertyInt({{"Kills", -1e300}}, "Kills"), INT_MIN);
    // NaN has no nearest int and reads as 0.
    EXPECT_EQ(PropertyInt({{"Kills", std::numeric_limits<double>::quiet_NaN()}}, "Kills"), 0);
}

// Players come sorted by kills, highest first. Player d has no Kills and lands last; e has no Team
// and belongs to no team, not even 0.
TEST(RoundCycle, TeamPlayersAreTheRoomsPlayersOfATeamByKills) {
    std::vector<rt::PlayerInfo> players{{1, "a", "", {{"Team", 1}, {"Kills", 2}}},
                                        {2, "b", "", {{"Team", 2}, {"Kills", 9}}},
                                        {3, "c", "", {{"Team", 1}, {"Kills", 5}}},
                                        {4, "d", "", {{"Team", 1}}},
                                        {5, "e", "", {}}};
    auto a = TeamPlayers(players, 1);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].actorNumber, 3);
    EXPECT_EQ(a[1].actorNumber, 1);
    EXPECT_EQ(a[2].actorNumber, 4);
    EXPECT_EQ(TeamPlayers(players, 2).size(), 1u);
    EXPECT_EQ(TeamPlayers(players, 0).size(), 0u);
}

}  // namespace
