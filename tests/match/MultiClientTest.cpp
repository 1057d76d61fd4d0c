// Whole rounds with several game clients, each in its own process (match_peer) on the real content, against an
// embedded room server: the automatic join and spawn, a kill seen by every client with the master's counts, own
// counts put back, the round's end on time everywhere, and the take-over when the master leaves.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <signal.h>

#include "platform/realtime/RoomServer.h"
#include "tests/platform/netobj/Peer.h"

namespace {

struct Counts {
    int kills = -1, deaths = -1;
    bool operator==(const Counts&) const = default;
};

class MatchClients : public ::testing::Test {
protected:
    void SetUp() override {
        rt::ServerConfig cfg;
        cfg.peerTimeoutSeconds = peerTimeout;
        server = std::make_unique<rt::RoomServer>(cfg);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void TearDown() override {
        if (HasFailure())
            for (auto& p : peers) std::cerr << p->All();
        peers.clear();
        server->Stop();
    }
    // A client that joins room "r" (created with these settings by the first) and waits for its first spawn.
    nettest::Peer& Join(const std::string& nick, const std::string& settings, const std::string& room = "r",
                        const std::string& first = "") {
        peers.push_back(std::make_unique<nettest::Peer>(MATCH_PEER, std::string(DROVASK_SOURCE_DIR) + "/content",
                                                        server->Port(), nick));
        nettest::Peer& p = *peers.back();
        if (!first.empty()) p.Send(first);
        p.Send("join " + room + " " + settings);
        return p;
    }
    static int Actor(const nettest::Peer& p) { return Number(p, "joined ", 7); }
    static int Team(const nettest::Peer& p) { return Last(p, "team "); }
    static int Last(const nettest::Peer& p, const std::string& prefix) {
        auto lines = p.Matching(prefix);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind(prefix, 0) == 0) return std::stoi(it->substr(prefix.size()));
        return -1;
    }
    static int Number(const nettest::Peer& p, const std::string& prefix, std::size_t at) {
        auto lines = p.Matching(prefix);
        return lines.empty() ? -1 : std::stoi(lines.front().substr(at));
    }
    // The latest counts this client shows for `actor`.
    static Counts CountsOf(const nettest::Peer& p, int actor) {
        auto lines = p.Matching("counts");
        if (lines.empty()) return {};
        std::istringstream in(lines.back().substr(6));
        std::string item;
        while (in >> item) {
            Counts c;
            int a = 0;
            if (std::sscanf(item.c_str(), "%d:%d/%d", &a, &c.kills, &c.deaths) == 3 && a == actor) return c;
        }
        return {};
    }
    // Reads every client until `done` holds for each of them.
    bool Until(const std::vector<nettest::Peer*>& who, const std::function<bool(nettest::Peer&)>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            bool all = true;
            for (auto* p : who) all = done(*p) && all;
            if (all) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            for (auto* p : who) p->Settle(0.02);
        }
    }

    double peerTimeout = 3;  // seconds before the server drops a silent client
    std::unique_ptr<rt::RoomServer> server;
    std::vector<std::unique_ptr<nettest::Peer>> peers;
};

// The server keeps a silent client long enough for the others to notice the missing heartbeat.
class PatientServer : public MatchClients {
protected:
    PatientServer() { peerTimeout = 30; }
};

TEST_F(MatchClients, AKillReachesEveryClientWithTheMastersCountsAndTheRoundEndsOnTimeEverywhere) {
    nettest::Peer& ann = Join("Ann", "TDM 24 0");
    ASSERT_NE(ann.WaitFor("spawned", 20), "") << "a client that presses nothing is joined and spawned";
    nettest::Peer& bob = Join("Bob", "TDM 24 0");
    nettest::Peer& cid = Join("Cid", "TDM 24 0");
    std::vector<nettest::Peer*> all{&ann, &bob, &cid};
    ASSERT_TRUE(Until(all, [](nettest::Peer& p) { return p.Count("spawned") > 0; }, 20));
    const int a = Actor(ann);
    // Bob and Cid enter together, so either may take the side opposite Ann: the join rule guarantees two
    // against one, with Ann never alone with both.
    int sideA = 0;
    for (auto* p : all) {
        EXPECT_TRUE(Team(*p) == 1 || Team(*p) == 2);
        sideA += Team(*p) == 1;
    }
    EXPECT_TRUE(sideA == 1 || sideA == 2) << "the later players join the smaller side";
    ASSERT_TRUE(Team(bob) != Team(ann) || Team(cid) != Team(ann));
    nettest::Peer& killer = Team(bob) != Team(ann) ? bob : cid;
    nettest::Peer& third = &killer == &bob ? cid : bob;
    const int k = Actor(killer), t = Actor(third);
    const std::string annAvatar = ann.WaitFor("spawned");

    killer.Send("kill " + std::to_string(a));
    ASSERT_NE(ann.WaitFor("dead", 10), "");
    const std::string line = std::string("feed ") + (&killer == &bob ? "Bob" : "Cid") + "|Ann";
    EXPECT_TRUE(Until(all, [&](nettest::Peer& p) {
        return CountsOf(p, k) == Counts{1, 0} && CountsOf(p, a) == Counts{0, 1} && p.Count(line) == 1;
    }, 10)) << "every client shows the kill line and the master's counts";
    EXPECT_NE(killer.WaitFor("cash 100", 5), "") << "the killer earns 100";

    // Counts a player writes for itself are put back by the master.
    third.Send("write Kills 50");
    third.Settle(1);
    EXPECT_TRUE(Until(all, [&](nettest::Peer& p) { return CountsOf(p, t) == Counts{0, 0}; }, 5));

    // The dead player comes back on the same avatar.
    const std::size_t died = ann.Index("dead");
    EXPECT_NE(ann.WaitFor(annAvatar, 15, died + 1), "");

    // The clock runs out: the killer's team wins on every client, and the next round starts with counts at 0.
    const std::string won = "status " + std::to_string(Team(killer));
    EXPECT_TRUE(Until(all, [&](nettest::Peer& p) { return p.Count(won) == 1; }, 30));
    EXPECT_TRUE(Until(all, [&](nettest::Peer& p) {
        return p.WaitFor("status 0", 0, p.Index(won)) != "" && CountsOf(p, k) == Counts{0, 0};
    }, 12));
    for (auto* p : all) EXPECT_EQ(p->Count("refused"), 0) << p->All();
}

// A player who changes sides chats on the new side at once: the public line reaches everyone, the team line
// reaches the new team mates and not the old side.
TEST_F(MatchClients, ChatAfterATeamSwitchArrives) {
    nettest::Peer& ann = Join("Ann", "TDM 60 0");
    ASSERT_NE(ann.WaitFor("spawned", 20), "");
    nettest::Peer& bob = Join("Bob", "TDM 60 0");
    ASSERT_NE(bob.WaitFor("spawned", 20), "");
    nettest::Peer& cid = Join("Cid", "TDM 60 0");
    std::vector<nettest::Peer*> all{&ann, &bob, &cid};
    ASSERT_TRUE(Until(all, [](nettest::Peer& p) { return p.Count("spawned") > 0; }, 20));
    ASSERT_NE(Team(ann), Team(bob));
    // Of Ann and Bob, the one on Cid's side moves over to the other.
    nettest::Peer& mover = Team(ann) == Team(cid) ? ann : bob;
    nettest::Peer& mate = &mover == &ann ? bob : ann;
    const int to = Team(mate);
    mover.Send("write Team " + std::to_string(to));
    ASSERT_NE(mover.WaitFor("team " + std::to_string(to), 5), "");

    mover.Send("chat public hello-everyone");
    mover.Send("chat team hello-mates");
    const std::string name = &mover == &ann ? "Ann" : "Bob";
    const std::string pub = "chat " + name + "|hello-everyone";
    const std::string team = "chat " + name + "|hello-mates[T]";
    EXPECT_TRUE(Until(all, [&](nettest::Peer& p) { return p.Count(pub) == 1; }, 10));
    EXPECT_TRUE(Until({&mover, &mate}, [&](nettest::Peer& p) { return p.Count(team) == 1; }, 10));
    cid.Settle(1);
    EXPECT_EQ(cid.Count(team), 0) << "the old side does not see the team line";
    for (auto* p : all) EXPECT_EQ(p->Count("refused"), 0) << p->All();
}

// Players who enter at the same moment choose before any of them sees the others' side; with the same random
// draws every tie would go the same way. The sides still come out even, and free-for-all keeps everyone on team 1.
TEST_F(MatchClients, PlayersJoiningAtTheSameMomentEndUpSplit) {
    struct Case {
        const char* mode;
        int players;
    };
    const Case cases[] = {{"TDM", 3}, {"TDM", 4}, {"FFA", 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.mode) + " with " + std::to_string(k.players));
        const std::string room = std::string("same-") + k.mode + std::to_string(k.players);
        std::vector<nettest::Peer*> all;
        for (int i = 0; i < k.players; ++i)
            all.push_back(&Join("P" + std::to_string(i), std::string(k.mode) + " 60 0", room, "seed 7"));
        ASSERT_TRUE(Until(all, [](nettest::Peer& p) { return p.Count("spawned") > 0; }, 30));
        for (auto* p : all) p->Settle(0.5);
        int a = 0, b = 0;
        for (auto* p : all) {
            const int team = Team(*p);
            if (std::string(k.mode) == "FFA") EXPECT_EQ(team, 1) << p->All();
            a += team == 1;
            b += team == 2;
        }
        EXPECT_EQ(a + b, k.players);
        if (std::string(k.mode) == "TDM") EXPECT_LE(std::abs(a - b), 1) << "team 1: " << a << ", team 2: " << b;
        peers.clear();
    }
}

TEST_F(MatchClients, WhenTheMasterLeavesTheNextKeepsTheCountsAndEndsTheRoundOnTime) {
    nettest::Peer& ann = Join("Ann", "TDM 22 0");
    ASSERT_NE(ann.WaitFor("spawned", 20), "");
    nettest::Peer& bob = Join("Bob", "TDM 22 0");
    nettest::Peer& cid = Join("Cid", "TDM 22 0");
    std::vector<nettest::Peer*> rest{&bob, &cid};
    ASSERT_TRUE(Until(rest, [](nettest::Peer& p) { return p.Count("spawned") > 0; }, 20));
    const int a = Actor(ann), b = Actor(bob), c = Actor(cid);
    // The later joiner (the next master is the earlier one) kills the master, if they are on opposite sides.
    nettest::Peer& killer = Team(cid) != Team(ann) ? cid : bob;
    const int k = &killer == &cid ? c : b;
    killer.Send("kill " + std::to_string(a));
    ASSERT_TRUE(Until(rest, [&](nettest::Peer& p) { return CountsOf(p, k) == Counts{1, 0}; }, 10));

    ann.Send("leave");
    ASSERT_TRUE(Until(rest, [&](nettest::Peer& p) { return Last(p, "master ") != -1; }, 10));
    const int master = Last(bob, "master ");
    EXPECT_EQ(Last(cid, "master "), master);
    ASSERT_TRUE(master == b || master == c);
    nettest::Peer& other = master == b ? cid : bob;
    const int otherActor = master == b ? c : b;
    const Counts before = CountsOf(other, otherActor);

    if (otherActor == k) EXPECT_EQ(before, (Counts{1, 0}));
    other.Send("write Kills 40");
    other.Settle(1);
    EXPECT_TRUE(Until(rest, [&](nettest::Peer& p) {
        return CountsOf(p, otherActor) == before && CountsOf(p, k) == Counts{1, 0};
    }, 5)) << "the new master seeded the counts from the room and keeps them";
    const std::string won = "status " + std::to_string(Team(killer));
    EXPECT_TRUE(Until(rest, [&](nettest::Peer& p) { return p.Count(won) == 1; }, 30))
        << "the round ends on time under the new master";
}

TEST_F(MatchClients, FreeForAllEndsAtTheKillLimitWithTheWinnerPaidAndALateJoinerSeesTheEndScreen) {
    nettest::Peer& ann = Join("Ann", "FFA 90 1");
    ASSERT_NE(ann.WaitFor("spawned", 20), "");
    const auto roundStart = std::chrono::steady_clock::now();
    nettest::Peer& bob = Join("Bob", "FFA 90 1");
    ASSERT_NE(bob.WaitFor("spawned", 20), "");
    EXPECT_EQ(Team(ann), 1);
    EXPECT_EQ(Team(bob), 1) << "free-for-all players all stand on team 1";
    const int a = Actor(ann), b = Actor(bob);
    // The limit counts only 10 s into the round.
    std::this_thread::sleep_until(roundStart + std::chrono::milliseconds(10500));
    bob.Send("kill " + std::to_string(a));
    const std::string won = "status 3 winner " + std::to_string(b);
    std::vector<nettest::Peer*> both{&ann, &bob};
    EXPECT_TRUE(Until(both, [&](nettest::Peer& p) { return p.Count(won) == 1; }, 10));
    EXPECT_NE(bob.WaitFor("cash 600", 3), "") << "100 for the kill and 500 for the round";
    EXPECT_EQ(ann.Count("cash "), 0);

    // A player entering during the end screen shows it, earns nothing, and plays the next round.
    nettest::Peer& cid = Join("Cid", "FFA 90 1");
    ASSERT_NE(cid.WaitFor("ready", 10), "");
    EXPECT_NE(cid.WaitFor("status 3", 2), "");
    std::vector<nettest::Peer*> all{&ann, &bob, &cid};
    EXPECT_TRUE(Until(all, [&](nettest::Peer& p) { return p.WaitFor("status 0", 0, p.Index("status 3")) != ""; }, 12));
    EXPECT_EQ(cid.Count("cash "), 0);
}

TEST_F(MatchClients, ForgedCallsFromAnotherClientChangeNothing) {
    nettest::Peer& ann = Join("Ann", "TDM 60 0");
    ASSERT_NE(ann.WaitFor("spawned", 20), "");
    nettest::Peer& bob = Join("Bob", "TDM 60 0");
    nettest::Peer& cid = Join("Cid", "TDM 60 0");
    std::vector<nettest::Peer*> all{&ann, &bob, &cid};
    ASSERT_TRUE(Until(all, [](nettest::Peer& p) { return p.Count("spawned") > 0; }, 20));
    const int a = Actor(ann), c = Actor(cid);
    const std::size_t before = ann.lines.size();

    cid.Send("forge " + std::to_string(a) + " Ann");
    ASSERT_NE(cid.WaitFor("forged", 5), "");
    std::vector<nettest::Peer*> others{&ann, &bob};
    // Nine calls: the server drops the three master-only ones; every client refuses the four room calls that
    // name someone else, the damage with the wrong arguments and the damage in another's name (checked before
    // any of its feedback shows).
    EXPECT_TRUE(Until(others, [&](nettest::Peer& p) { return p.Count("refused") == 6; }, 5));
    for (auto* p : all) p->Settle(0.5);
    for (auto* p : others) {
        EXPECT_EQ(p->Count("feed Ann|Zed"), 0);
        EXPECT_EQ(CountsOf(*p, a), (Counts{0, 0}));
        EXPECT_EQ(CountsOf(*p, c), (Counts{0, 0}));
    }
    EXPECT_EQ(ann.WaitFor("dead", 0, before), "");
}

TEST_F(PatientServer, WhenTheMasterFallsSilentTheNextTakesOverAndEndsTheRoundOnTime) {
    nettest::Peer& ann = Join("Ann", "TDM 20 0");
    ASSERT_NE(ann.WaitFor("spawned", 20), "");
    nettest::Peer& bob = Join("Bob", "TDM 20 0");
    ASSERT_NE(bob.WaitFor("spawned", 20), "");
    const int b = Actor(bob);
    const pid_t annPid = Number(ann, "pid ", 4);
    ASSERT_GT(annPid, 0);
    bob.Settle(0.5);
    ASSERT_EQ(Last(bob, "master "), -1);
    ::kill(annPid, SIGSTOP);  // no more heartbeats, still in the room
    EXPECT_NE(bob.WaitFor("master " + std::to_string(b), 15, 0, true), "");
    EXPECT_NE(bob.WaitFor("status 3", 25), "") << "the round ends on time under the new master";
    ::kill(annPid, SIGKILL);
}

}  // namespace
