// Whole matches over the real servers: scripts/play-match's runner with separate client processes that enter
// their room by the menu's buttons (test content giving the menu 20 s rounds), the room server's 3 s peer
// time-out, one arena. Each case passes only when play-match's summary does:
// every client still in the room agrees on the final scoreboard, the master's counts match every client's and
// every stored profile holds what its client showed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "drovask-e2e-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct MatchRun {
    int exitCode = -1;
    json summary;
    std::string log;  // play-match's progress
};

MatchRun PlayMatch(const std::string& args, int roundSeconds = 20) {
    TempDir tmp;  // the run's work folder, kept by a failing run, goes with it
    std::string cmd = "TMPDIR=" + tmp.path.string() + " " +
                      (kBuild / "apps/drovask-play-match/drovask-play-match").string() + " --build-dir " +
                      kBuild.string() + " --map Arena --round-seconds " + std::to_string(roundSeconds) + " --timeout 150 " + args +
                      " 2>" +
                      (tmp.path / "progress.log").string();
    MatchRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.summary = json::parse(out, nullptr, false);
    std::FILE* log = std::fopen((tmp.path / "progress.log").c_str(), "r");
    if (log) {
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, log)) > 0;) r.log.append(buf, n);
        std::fclose(log);
    }
    return r;
}

// The run passed, and every client still there saw the round end.
void ExpectAgreedRound(const MatchRun& r, const std::string& what) {
    ASSERT_TRUE(r.summary.is_object()) << what << ": no summary\n" << r.log;
    EXPECT_EQ(r.exitCode, 0) << what << ": " << r.summary["verdict"] << "\n" << r.summary["checks"].dump(2);
    EXPECT_TRUE(r.summary["ok"].get<bool>()) << what;
    for (const json& c : r.summary["clients"]) {
        if (!c["left"].get<std::string>().empty()) continue;
        EXPECT_EQ(c["status"], "done") << what << ": " << c["name"] << " " << c["error"];
    }
}

const json* Client(const MatchRun& r, const std::string& name) {
    for (const json& c : r.summary["clients"])
        if (c["name"] == name) return &c;
    return nullptr;
}

int TotalKills(const json& board) {
    int n = 0;
    for (const json& row : board) n += row.value("kills", 0);
    return n;
}

// The kills each player's name shows on a kill feed.
std::map<std::string, int> FeedKills(const json& feed, const char* side) {
    std::map<std::string, int> n;
    for (const json& line : feed) ++n[line.value(side, "")];
    return n;
}

// Every client that stayed saw the same kills: on the board, in its own counts (checked by play-match) and
// in its kill feed, one line per kill naming the killer and the victim; and each killer's stored coins
// grew by at least the 10 a kill pays at once, besides the round's pay.
void ExpectKillsShownAndPaid(const MatchRun& r) {
    const json& board = r.summary["clients"][0]["saw"]["scoreboard"];
    ASSERT_GE(TotalKills(board), 1) << "no kill in the round: " << board;
    for (const json& c : r.summary["clients"]) {
        if (!c["left"].get<std::string>().empty()) continue;
        const json& feed = c["saw"]["killFeed"];
        ASSERT_TRUE(feed.is_array()) << c["name"];
        auto killers = FeedKills(feed, "killer"), victims = FeedKills(feed, "victim");
        for (const json& row : board) {
            const std::string name = row["name"];
            EXPECT_EQ(killers[name], row["kills"].get<int>()) << c["name"] << "'s feed for " << name << ": " << feed;
            EXPECT_EQ(victims[name], row["deaths"].get<int>()) << c["name"] << "'s feed for " << name << ": " << feed;
        }
        const int kills = c["saw"]["kills"].get<int>();
        if (kills == 0) continue;
        const int stored = std::stoi(c["stored"].value("TotalCoin", "-1"));
        const int gained = stored - c["saw"]["coinsAtEntry"].get<int>() - c["saw"]["coinsEarned"].get<int>();
        EXPECT_GE(gained, 10 * kills) << c["name"] << ": " << kills << " kills, stored " << stored << ", " << c["saw"];
        EXPECT_LE(gained, 15 * kills) << c["name"] << ": " << kills << " kills, stored " << stored << ", " << c["saw"];
    }
}

// Team rounds end on the clock only, and the menu makes team rooms without a kill limit. The two players,
// joining a moment apart, are on opposite sides.
TEST(Match, TwoPlayersPlayATeamDeathmatchRoundWithKillsToItsTimeLimit) {
    MatchRun r = PlayMatch("--players 2 --mode TDM --seed 11");
    ExpectAgreedRound(r, "TDM");
    ExpectKillsShownAndPaid(r);
    for (const json& c : r.summary["clients"]) {
        EXPECT_FALSE(c["room"]["properties"].contains("KillLimit")) << c["name"];
        const json& board = c["saw"]["scoreboard"];
        ASSERT_EQ(board.size(), 2u) << c["name"];
        EXPECT_NE(board[0]["team"], board[1]["team"]) << c["name"] << ": " << board;
        EXPECT_GT(c["saw"]["roundTime"].get<double>(), 19) << c["name"];
    }
}

// A free-for-all round ends once someone reaches the kill limit (checked after the round's first 10 s),
// well before its clock, with that player on exactly the limit.
TEST(Match, ThreePlayersPlayFreeForAllToItsKillLimit) {
    MatchRun r = PlayMatch("--players 3 --mode FFA --kill-limit 1 --seed 17");
    ExpectAgreedRound(r, "FFA kill limit");
    ExpectKillsShownAndPaid(r);
    int leader = 0;
    for (const json& row : r.summary["clients"][0]["saw"]["scoreboard"]) leader = std::max(leader, row["kills"].get<int>());
    EXPECT_EQ(leader, 1);
    for (const json& c : r.summary["clients"]) EXPECT_LT(c["saw"]["roundTime"].get<double>(), 19) << c["name"];
}

// The first makes a free-for-all room on the create screen with the menu's kill limit of 50; the others find
// its row in the custom lobby listing five keys, the limit among them.
TEST(Match, ThreePlayersPlayFreeForAllToTheTimeLimit) {
    MatchRun r = PlayMatch("--players 3 --mode FFA --entry row --seed 12");
    ExpectAgreedRound(r, "FFA");
    ASSERT_EQ(r.summary["clients"].size(), 3u);
    EXPECT_EQ(r.summary["clients"][0]["saw"]["scoreboard"].size(), 3u);
    for (const char* name : {"player2", "player3"}) {
        const json* c = Client(r, name);
        ASSERT_NE(c, nullptr);
        const json& listed = c->at("saw")["listedRoom"];
        ASSERT_TRUE(listed.is_object()) << name << ": " << c->at("saw");
        EXPECT_EQ(listed["properties"].size(), 5u) << listed;
        EXPECT_EQ(listed["properties"]["KillLimit"], json({{"int", 50}})) << listed;
        EXPECT_EQ(listed["properties"]["GameMode"], json({{"string", "FFA"}})) << listed;
    }
}

TEST(Match, MasterQuittingMidRoundHandsOverAndTheRoundEndsOnTime) {
    MatchRun r = PlayMatch("--players 3 --mode TDM --quit-client 1@6 --seed 13");
    ExpectAgreedRound(r, "master quits");
    // The one who stays as master is one of the others, and the room's list no longer holds the quitter.
    for (const char* name : {"player2", "player3"}) {
        const json* c = Client(r, name);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->at("room")["master"], 1) << name;
        EXPECT_EQ(c->at("saw")["scoreboard"].size(), 2u) << name;
    }
}

TEST(Match, AClientKilledMidRoundLeavesTheOthersAgreeingAndItsLastSaveWhole) {
    MatchRun r = PlayMatch("--players 3 --mode FFA --kill-client 3@10 --seed 14");
    ExpectAgreedRound(r, "SIGKILL");
    const json* killed = Client(r, "player3");
    ASSERT_NE(killed, nullptr);
    EXPECT_EQ(killed->at("left"), "killed");
    // The board as the round ended no longer holds the killed client (the room dropped it after 3 s).
    for (const char* name : {"player1", "player2"})
        EXPECT_EQ(Client(r, name)->at("saw")["scoreboard"].size(), 2u) << name;
}

TEST(Match, AForgedClientChangesNoHonestCount) {
    MatchRun r = PlayMatch("--players 2 --mode TDM --forged --seed 15");
    ExpectAgreedRound(r, "forged");
    ASSERT_TRUE(r.summary["forger"]["joined"].get<bool>()) << r.summary["forger"];
    EXPECT_GT(r.summary["forger"]["batches"].get<int>(), 0);
    // The forger wrote 99 kills for everyone; no honest scoreboard shows them.
    for (const json& c : r.summary["clients"]) EXPECT_LT(TotalKills(c["saw"]["scoreboard"]), 99) << c["name"];
    // It said hello with the first player's nick and is not listed under it; it tried the match
    // controller, the HUD root and the dialog system, and the round above still agreed.
    EXPECT_NE(r.summary["forger"]["nick"], "player1");
    EXPECT_NE(r.summary["forger"]["nick"], "");
    EXPECT_EQ(r.summary["forger"]["templates"].size(), 4u);
}

TEST(Match, ALossyRelayStillEndsTheRoundWithEveryoneAgreeing) {
    MatchRun r = PlayMatch("--players 2 --mode TDM --relay --seed 16");
    ExpectAgreedRound(r, "relay");
    EXPECT_TRUE(r.summary["settings"]["relay"].get<bool>());
}

// A quick-play room (the first player's quick team play; the second joins its row in the custom lobby): its
// master fills it with eight bots, four a side, that both players see with the same ids, names and sides, and
// see moving.
TEST(Match, TwoPlayersInAQuickPlayRoomSeeTheSameEightBotsMove) {
    MatchRun r = PlayMatch("--players 2 --mode TDM --bots --seed 18", 40);
    ASSERT_TRUE(r.summary.is_object()) << "no summary\n" << r.log;
    json first;
    for (const json& c : r.summary["clients"]) {
        const json& bots = c["saw"]["bots"];
        ASSERT_TRUE(bots.is_array()) << c["name"] << ": " << bots;
        ASSERT_EQ(bots.size(), 8u) << c["name"] << ": " << bots;
        std::map<int, int> perTeam;
        json shown = json::array();
        for (std::size_t i = 0; i < bots.size(); ++i) {
            const json& b = bots[i];
            EXPECT_EQ(b["id"], 500000 + static_cast<int>(i)) << c["name"];
            EXPECT_EQ(b["team"], i < 4 ? 1 : 2) << c["name"];
            EXPECT_FALSE(b["name"].get<std::string>().empty()) << c["name"];
            EXPECT_GT(b["moved"].get<double>(), 1.0) << c["name"] << " saw bot " << b["id"] << " stand still";
            shown.push_back({b["id"], b["name"], b["team"]});
        }
        if (first.is_null())
            first = shown;
        else
            EXPECT_EQ(shown, first) << "both players see the same bots";
    }
}

}  // namespace
