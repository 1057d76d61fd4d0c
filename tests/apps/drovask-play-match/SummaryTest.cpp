/*
 * Checks Summarize, which turns the reports and stored profiles of several game clients into one
 * verdict with a list of named checks. Agreeing builds a set of results that passes; each test
 * then spoils one detail of a fresh copy and expects the matching check to fail with a given text.
 * Failed flattens the failing checks into strings for that comparison. Leaver adds a client that
 * went away during the round, which is held to fewer checks than those who stayed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "apps/drovask-play-match/Summary.h"

namespace playmatch {
namespace {

// The one scoreboard both clients share. Its rows are in client order, so row i also supplies
// client i's own kills and deaths in Agreeing.
const ojson kBoard = ojson::parse(R"([{"name": "player1", "team": 1, "kills": 3, "deaths": 1},
                                      {"name": "player2", "team": 2, "kills": 1, "deaths": 3}])");

// Two clients that agree, the first the master, both stored what they showed.
std::vector<ClientResult> Agreeing() {
    // Actor numbers are i + 1 and both reports name actor 1 as master, which makes player1 the
    // master. Coins are 100 and 101, so a mix-up of the two profiles would show.
    std::vector<ClientResult> out;
    for (int i = 0; i < 2; ++i) {
        ClientResult c;
        c.name = "player" + std::to_string(i + 1);
        c.exitCode = 0;
        ojson players = ojson::array({{{"actor", 1}}, {{"actor", 2}}});
        c.report = {{"status", "done"},
                    {"error", ""},
                    {"room", {{"name", "play-5"}, {"actor", i + 1}, {"master", 1}, {"players", players}}},
                    {"values",
                     {{"scoreboard", kBoard.dump()},  // published as JSON text
                      {"kills", kBoard[i]["kills"]},
                      {"deaths", kBoard[i]["deaths"]},
                      {"storedProfile", ojson({{"coins", 100 + i}}).dump()}}}};
        // The store holds one key more than the client published. The baseline passes with it, so
        // the comparison goes by what the client showed and ignores extra stored keys.
        c.stored = {{"coins", 100 + i}, {"other", "x"}};
        out.push_back(c);
    }
    return out;
}

// Joins each failing check's name and detail as "check: detail", the form in which the cases write
// their expected failure. The summary must have a "checks" array, because indexing a const object
// needs the key to exist.
std::vector<std::string> Failed(const ojson& summary) {
    std::vector<std::string> out;
    for (const ojson& c : summary["checks"])
        if (!c["ok"].get<bool>()) out.push_back(c["check"].get<std::string>() + ": " + c["detail"].get<std::string>());
    return out;
}

// The untouched set has to pass first; otherwise a failure in the cases below would prove nothing
// about the detail they spoil.
TEST(PlayMatchSummary, PassesOnlyWhenClientsAgreeWithTheMasterAndTheStore) {
    const ojson settings = {{"players", 2}};
    EXPECT_TRUE(Summarize(settings, Agreeing())["ok"].get<bool>()) << Summarize(settings, Agreeing()).dump(2);

    // `spoil` changes one aspect of a passing set, and `failure` is the beginning of the message
    // it must cause.
    struct Case {
        const char* what;
        std::function<void(std::vector<ClientResult>&)> spoil;
        std::string failure;
    } cases[] = {
        {"a scoreboard differs",
         [](auto& c) { ojson b = kBoard;
             b[0]["kills"] = 4;
             c[1].report["values"]["scoreboard"] = b.dump(); },
         "every client agrees on the final scoreboard: player2's scoreboard differs"},
        {"own kills differ from the master's",
         [](auto& c) { c[1].report["values"]["kills"] = 2; },
         "the master's counts match every client's: player2 shows kills 2, the master 1"},
        {"the store lost a reward",
         [](auto& c) { c[0].stored["coins"] = 90; },
         "every stored profile holds the rewards that client showed: player1's stored \"coins\" is 90, it showed 100"},
        {"a client crashed",
         [](auto& c) { c[1].report = nullptr, c[1].exitCode = 137; },
         "every client played its script to the end: player2 wrote no report (exit 137)"},
        {"clients in different rooms",
         [](auto& c) { c[1].report["room"]["name"] = "other"; },
         "every client entered the room: player2 is in \"other\", not \"play-5\""},
        {"paid but never saved",
         [](auto& c) { c[0].report["values"].erase("storedProfile"), c[0].report["values"]["coinsEarned"] = 40.0; },
         "every stored profile holds the rewards that client showed: player1 published no stored profile"},
        {"nobody was master at the end",
         [](auto& c) { c[0].report["room"]["master"] = 2, c[1].report["room"]["master"] = 3; },
         "the master's counts match every client's: no client was the master at the end"},
    };
    // A round that paid nothing may have saved nothing.
    auto unpaid = Agreeing();
    // The reverse of the "paid but never saved" case: no stored profile with 0 coins earned
    // passes, while the same gap with 40 earned fails.
    unpaid[0].report["values"].erase("storedProfile");
    unpaid[0].report["values"]["coinsEarned"] = 0.0;
    EXPECT_TRUE(Summarize(settings, unpaid)["ok"].get<bool>());
    for (const Case& c : cases) {
        auto clients = Agreeing();
        c.spoil(clients);
        ojson s = Summarize(settings, clients);
        EXPECT_FALSE(s["ok"].get<bool>()) << c.what;
        auto failed = Failed(s);
        // One spoiled detail may trip several checks, so it is enough that one of the failures
        // begins with the expected text.
        EXPECT_TRUE(std::any_of(failed.begin(), failed.end(),
                                [&](const std::string& f) { return f.rfind(c.failure, 0) == 0; }))
            << c.what << ": " << s["checks"].dump();
        EXPECT_EQ(s["verdict"].get<std::string>().rfind("failed: ", 0), 0u) << c.what;
    }
}

// A team round that team 1 won: its player counts one more win towards the box prize, the other none.
TEST(PlayMatchSummary, ATeamRoundCountsABoxPrizeWinForTheWinnersOnly) {
    // The mode decides whether the box-prize check applies. These settings are a team round; the
    // free-for-all call further down passes its own.
    const ojson settings = {{"players", 2}, {"mode", "TDM"}};
    // Builds a round from its end state and the two prize counts after it. State 1 means that team
    // 1 won, 2 that team 2 won, 3 a draw. Player1 is in team 1 and enters with 4 wins, player2 is
    // in team 2 and enters with 0.
    auto decided = [](double state, double winnerAfter, double loserAfter) {
        auto c = Agreeing();
        for (int i = 0; i < 2; ++i) {
            c[i].report["values"]["roundState"] = state;
            c[i].report["values"]["team"] = i + 1.0;
            c[i].report["values"]["prizeAtEntry"] = i == 0 ? 4.0 : 0.0;
        }
        c[0].report["values"]["prize"] = winnerAfter;
        c[1].report["values"]["prize"] = loserAfter;
        return c;
    };
    // Team 1 won, so player1 must go from 4 to 5 and player2 stay at 0.
    EXPECT_TRUE(Summarize(settings, decided(1, 5, 0))["ok"].get<bool>()) << Summarize(settings, decided(1, 5, 0)).dump(2);
    EXPECT_TRUE(Summarize(settings, decided(3, 4, 0))["ok"].get<bool>());  // a draw counts for nobody
    // Free for all has no team result to hold it to.
    EXPECT_TRUE(Summarize({{"players", 2}, {"mode", "FFA"}}, decided(1, 4, 0))["ok"].get<bool>());
    // These failures are compared whole, not by their beginning, so the counts in the text matter:
    // they are doubles and print as 4.0, not 4.
    const std::string check = "each winner's box-prize count rose by one, nobody else's: ";
    struct Case {
        const char* what;
        std::vector<ClientResult> clients;
        std::string failure;
    } cases[] = {
        {"the winner's win not counted", decided(1, 4, 0), check + "player1 won and counts 4.0 wins, not 5.0"},
        {"the loser counted a win", decided(1, 5, 1), check + "player2 did not win and counts 1.0 wins, not 0.0"},
        {"team 2 won", decided(2, 5, 0), check + "player1 did not win and counts 5.0 wins, not 4.0"},
        {"a draw counted", decided(3, 5, 0), check + "player1 did not win and counts 5.0 wins, not 4.0"},
    };
    for (const Case& c : cases) {
        ojson s = Summarize(settings, c.clients);
        EXPECT_FALSE(s["ok"].get<bool>()) << c.what;
        auto failed = Failed(s);
        EXPECT_TRUE(std::find(failed.begin(), failed.end(), c.failure) != failed.end()) << c.what << ": " << s["checks"].dump();
    }
}

// A third client that left mid-round: its report (when it wrote one) is from when it left.
ClientResult Leaver(const std::string& left) {
    // Its scoreboard is an early one, with 1 kill for player1 where the final board has 3, and it
    // names itself, actor 3, as master. Both contradict the clients that stayed, so a run passes
    // only if a leaver's view of the room isn't compared with theirs.
    ClientResult c;
    c.name = "player3";
    c.left = left;
    c.exitCode = left == "killed" ? 137 : 0;
    ojson early = ojson::parse(R"([{"name": "player1", "team": 1, "kills": 1, "deaths": 0}])");
    // A killed client never got to write its end, so its last report still says "running" and its
    // exit code is 137. One that quit ends its script normally, with "done" and 0.
    c.report = {{"status", left == "killed" ? "running" : "done"},
                {"error", ""},
                {"room", {{"name", "play-5"}, {"actor", 3}, {"master", 3}, {"players", ojson::array()}}},
                {"values", {{"scoreboard", early.dump()}, {"kills", 0}, {"deaths", 0},
                            {"storedProfile", ojson({{"coins", 7}, {"level", 2}}).dump()}}}};
    c.stored = {{"coins", 7}, {"level", 2}};
    return c;
}

// A killed client may lack a report or a stored profile, but what it did publish must be in the
// store: without "level" the run fails. A client that quit must also have finished its script, so
// status "failed" with exit 3 counts against it.
TEST(PlayMatchSummary, ClientsThatLeftAreHeldOnlyToTheirOwnRunAndLastSave) {
    const ojson settings = {{"players", 3}};
    struct Case {
        const char* what;
        std::string left;
        std::function<void(ClientResult&)> spoil;
        std::string failure;  // "" when the run passes
    } cases[] = {
        {"killed, its last save stored whole", "killed", [](ClientResult&) {}, ""},
        {"killed before it wrote any report", "killed", [](ClientResult& c) { c.report = nullptr; }, ""},
        {"killed, part of its last save missing", "killed", [](ClientResult& c) { c.stored.erase("level"); },
         "every stored profile holds the rewards that client showed: player3's stored \"level\" is null, it showed 2"},
        {"quit, its script ran to the end", "quit", [](ClientResult&) {}, ""},
        {"quit, but its script failed", "quit",
         [](ClientResult& c) { c.report["status"] = "failed", c.exitCode = 3; },
         "every client played its script to the end: player3 ended failed (exit 3)"},
        {"killed and gone from the room without a save", "killed",
         [](ClientResult& c) { c.report["values"].erase("storedProfile"); }, ""},
        {"quit before its first save", "quit", [](ClientResult& c) { c.report["values"].erase("storedProfile"); }, ""},
    };
    for (const Case& c : cases) {
        auto clients = Agreeing();
        // Those who stayed saw the third player enter, so actor 3 is added to their player lists.
        // The leaver's own list stays empty.
        for (auto& stayer : clients) stayer.report["room"]["players"].push_back({{"actor", 3}});
        clients.push_back(Leaver(c.left));
        // Only the leaver, last in the list, is spoiled; the other two still agree.
        c.spoil(clients.back());
        ojson s = Summarize(settings, clients);
        auto failed = Failed(s);
        // An empty failure text marks a run that must pass as a whole, so there is no message left
        // to look for.
        if (c.failure.empty()) {
            EXPECT_TRUE(s["ok"].get<bool>()) << c.what << ": " << s["checks"].dump();
            continue;
        }
        EXPECT_FALSE(s["ok"].get<bool>()) << c.what;
        EXPECT_TRUE(std::any_of(failed.begin(), failed.end(),
                                [&](const std::string& f) { return f.rfind(c.failure, 0) == 0; }))
            << c.what << ": " << s["checks"].dump();
    }
    // The one who left is the only master named: the stayers' master must be among them.
    auto clients = Agreeing();
    // Both reports name actor 1 as master, and that is the client now marked as gone. With no
    // master among those who stayed there are no counts to hold the others to, so the run fails.
    clients[0].left = "quit";
    for (auto& c : clients) c.report["room"]["master"] = 1;
    ojson s = Summarize(settings, clients);
    EXPECT_FALSE(s["ok"].get<bool>());
    // The summary still lists the client that left and says how it went.
    EXPECT_EQ(s["clients"][0]["left"], "quit");
}

// When the clients fail because the map scene can't be loaded, the verdict opens with "the match
// is not there yet" instead of the usual "failed: ", followed by the first client's name and its
// error.
TEST(PlayMatchSummary, AMissingMapSaysTheMatchIsNotThereYet) {
    auto clients = Agreeing();
    for (auto& c : clients) {
        c.exitCode = 3;
        c.report["status"] = "failed";
        c.report["error"] = "step 1 (enterRoom ...): the map scene \"Arena\" could not be loaded (is it in the build list?)";
        // Nothing was published, as the script stopped at its first step. The room part of the
        // report stays, so the room's name can still be checked at the end.
        c.report["values"] = ojson::object();
    }
    ojson s = Summarize({{"players", 2}}, clients);
    EXPECT_FALSE(s["ok"].get<bool>());
    // Only the beginning is compared, up to "step 1", so the rest of the error text can change
    // without breaking the test.
    EXPECT_EQ(s["verdict"].get<std::string>().rfind("the match is not there yet (player1: step 1", 0), 0u) << s["verdict"];
    // What each client saw is listed even when nothing was published.
    EXPECT_TRUE(s["clients"][0]["saw"]["scoreboard"].is_null());
    EXPECT_EQ(s["clients"][0]["room"]["name"], "play-5");
}

}  // namespace
}  // namespace playmatch
