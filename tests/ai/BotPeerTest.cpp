// Game clients, each in its own process, against a room server on loopback: the second client's copy of a bot
// the master created from the shipped template; the master's leaving, after which the next master drives the
// bots and completes them, and a later joiner that learns their ids and tags them by its own side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/realtime/RoomServer.h"
#include "tests/platform/netobj/Peer.h"

namespace {

struct Shown {
    bool found = false;
    float x = 0, yaw = 0, chest = 0;
    int pursuing = 0, attacks = 0, health = 0, id = 0;
};

Shown Parse(const std::string& line) {
    Shown s;
    std::istringstream in(line);
    std::string word, view;
    in >> word >> view >> word;
    if (word != "x") return s;
    s.found = true;
    in >> s.x >> word >> s.yaw >> word >> s.chest >> word >> s.pursuing >> word >> s.attacks >> word >> s.health >>
        word >> s.id;
    return s;
}

class BotCopies : public ::testing::Test {
protected:
    void SetUp() override {
        rt::ServerConfig cfg;
        cfg.instantiableTemplates = {{"Bot1", rt::InstantiationRule::Master}, {"Bot2", rt::InstantiationRule::Master},
                                     {"PlayerAvatar", rt::InstantiationRule::Owner}};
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
    nettest::Peer& Join(const std::string& nick) {
        peers.push_back(std::make_unique<nettest::Peer>(BOT_PEER, std::string(DROVASK_SOURCE_DIR) + "/content",
                                                        server->Port(), nick));
        EXPECT_NE(peers.back()->Ask("join r", "joined"), "") << nick;
        return *peers.back();
    }
    // Asks until the copy shows what `done` wants, or gives up after many tries.
    template <class F>
    Shown ShowUntil(nettest::Peer& p, int view, F done) {
        Shown s;
        for (int i = 0; i < 200; ++i) {
            s = Parse(p.Ask("show " + std::to_string(view), "show " + std::to_string(view)));
            if (s.found && done(s)) break;
            p.Settle(0.05);
        }
        return s;
    }
    std::unique_ptr<rt::RoomServer> server;
    std::vector<std::unique_ptr<nettest::Peer>> peers;
};

TEST_F(BotCopies, TheOtherClientsCopyMovesTurnsAimsAndAnimatesAsTheMastersBot) {
    nettest::Peer& master = Join("ann");
    nettest::Peer& other = Join("bob");
    const std::string made = master.Ask("bot Bot2", "bot ");
    ASSERT_NE(made, "");
    const int view = std::stoi(made.substr(4));
    ASSERT_GT(view, 0);
    Shown first = ShowUntil(other, view, [](const Shown&) { return true; });
    ASSERT_TRUE(first.found) << "the copy exists on the other client";

    master.Send("pose " + std::to_string(view) + " 6 90 40");
    Shown s = ShowUntil(other, view, [](const Shown& s) { return s.x > 5.99f && s.attacks > 0; });
    EXPECT_NEAR(s.x, 6, 0.01f) << "moved";
    EXPECT_NEAR(s.yaw, 90, 0.5f) << "turned";
    EXPECT_NEAR(s.chest, 40, 0.5f) << "aims with the master's chest";
    // The master's own AI reports the bot standing (its agent does not move): the copy shows the same.
    EXPECT_EQ(s.pursuing, Parse(master.Ask("show " + std::to_string(view), "show ")).pursuing);
    EXPECT_EQ(s.attacks, 1) << "the attack trigger once";

    // The other client forges the master's bot calls: the master's bot stays where it is, alive, with its id.
    const Shown before = Parse(master.Ask("show " + std::to_string(view), "show "));
    ASSERT_NE(other.Ask("forge " + std::to_string(view), "forged"), "");
    other.Settle(0.5);
    master.Settle(0.3);
    const Shown after = Parse(master.Ask("show " + std::to_string(view), "show "));
    EXPECT_NEAR(after.x, 6, 0.01f);
    EXPECT_EQ(after.health, before.health);
    EXPECT_EQ(after.id, before.id);
}

TEST_F(BotCopies, TwoShootersEmptyingABotTogetherKillItOnceCreditingTheLastHitWithOneHeadshotLineAndOneReturnOnEveryClient) {
    nettest::Peer& master = Join("ann");
    nettest::Peer& other = Join("bob");
    const std::string made = master.Ask("bot Bot2", "bot ");
    ASSERT_NE(made, "");
    const std::string view = made.substr(4);
    Shown copy = ShowUntil(other, std::stoi(view), [](const Shown& s) { return s.id >= 0; });
    ASSERT_TRUE(copy.found);
    for (nettest::Peer* p : {&master, &other}) {
        ASSERT_NE(p->Ask("match", "match"), "");
        ASSERT_NE(p->Ask("team 1", "team "), "");
        ASSERT_NE(p->Ask("watch " + view, "watching"), "");
    }
    // Both play with their avatars, which the master's match controller lists.
    for (nettest::Peer* p : {&master, &other}) ASSERT_EQ(p->Ask("avatar", "avatar "), "avatar made");
    std::string listed;
    for (int i = 0; i < 100 && listed != "players 2"; ++i) {
        listed = master.Ask("players", "players ");
        if (listed != "players 2") master.Settle(0.05);
    }
    ASSERT_EQ(listed, "players 2");
    // Each shot alone leaves it alive; together they go past its health.
    other.Send("hit " + view + " 700");
    master.Send("hit " + view + " 700");
    auto deaths = [&](nettest::Peer& p) {
        std::string line;
        for (int i = 0; i < 100; ++i) {
            line = p.Ask("deaths " + view, "deaths ");
            if (line.find("deaths " + view + " 1") == 0) break;
            p.Settle(0.05);
        }
        return line;
    };
    EXPECT_EQ(deaths(master), "deaths " + view + " 1 kills 1");
    EXPECT_EQ(deaths(other), "deaths " + view + " 1 kills 1");
    master.Settle(0.5);
    other.Settle(0.5);
    EXPECT_EQ(master.Ask("deaths " + view, "deaths "), "deaths " + view + " 1 kills 1") << "no second death";
    EXPECT_EQ(other.Ask("deaths " + view, "deaths "), "deaths " + view + " 1 kills 1");

    // One kill line, with the headshot icon, on both; it names the shooter whose hit emptied the bot, and that
    // player alone is credited the kill.
    for (nettest::Peer* p : {&master, &other}) {
        const std::string feed = p->Ask("feed", "feed");
        EXPECT_EQ(std::count(feed.begin(), feed.end(), '|'), 2) << feed;
        EXPECT_NE(feed.find("|58|"), std::string::npos) << feed;
        const std::string killer = feed.size() > 5 ? feed.substr(5, feed.find('|') - 5) : "";
        ASSERT_TRUE(killer == "ann" || killer == "bob") << feed;
        const std::string credited = killer == "ann" ? "ann=1 bob=0" : "ann=0 bob=1";
        std::string kills;
        for (int i = 0; i < 100; ++i) {
            kills = p->Ask("kills", "kills");
            if (kills.find("=1") != std::string::npos) break;
            p->Settle(0.05);
        }
        EXPECT_EQ(kills, "kills " + credited);
    }
    // 5 s after the death the master draws one return point, and the other's copy stands there too.
    auto returns = [&](nettest::Peer& p) {
        std::string line;
        for (int i = 0; i < 100; ++i) {
            line = p.Ask("returns " + view, "returns ");
            if (line.find("returns " + view + " 1 ") == 0) break;
            p.Settle(0.1);
        }
        return line;
    };
    auto at = [](const std::string& line) {
        std::istringstream in(line);
        std::string word;
        int n = 0;
        float x = 0, z = 0;
        in >> word >> word >> n >> word >> x >> word >> z;
        return std::array<float, 2>{x, z};
    };
    const std::string there = returns(master);
    ASSERT_EQ(there.find("returns " + view + " 1 "), 0u) << there;
    EXPECT_NEAR(at(there)[0], 15, 0.6f) << "a point of the bot's team: " << there;
    std::string mirrored;
    for (int i = 0; i < 50; ++i) {
        mirrored = returns(other);
        if (std::abs(at(mirrored)[0] - at(there)[0]) < 0.05f && std::abs(at(mirrored)[1] - at(there)[1]) < 0.05f)
            break;
        other.Settle(0.1);
    }
    EXPECT_EQ(mirrored.find("returns " + view + " 1 "), 0u) << "one return: " << mirrored;
    EXPECT_NEAR(at(mirrored)[0], at(there)[0], 0.05f) << "at the master's point";
    EXPECT_NEAR(at(mirrored)[1], at(there)[1], 0.05f);
}

// What "bots" prints: the count, the ids in order, how many run their AI, the head box tag by slot.
struct Roster {
    int count = -1, running = -1;
    std::vector<int> ids;
    std::vector<std::string> tags;
};

Roster ParseRoster(const std::string& line) {
    Roster r;
    std::istringstream in(line);
    std::string word;
    in >> word >> r.count >> word;
    if (word != "ids") return r;
    while (in >> word && word != "ai") r.ids.push_back(std::stoi(word));
    in >> r.running >> word;
    while (in >> word) r.tags.push_back(word);
    return r;
}

TEST_F(BotCopies, TheNextMasterDrivesAndCompletesTheBotsAndALaterJoinerLearnsTheirIdsAndTags) {
    nettest::Peer& ann = Join("ann");
    nettest::Peer& bob = Join("bob");
    for (nettest::Peer* p : {&ann, &bob}) ASSERT_NE(p->Ask("match", "match"), "");
    ASSERT_NE(ann.Ask("team 1", "team "), "");
    ASSERT_NE(bob.Ask("team 2", "team "), "");
    // The master had made two of the eight when it left.
    ASSERT_NE(ann.Ask("make 4 0", "made"), "");
    auto roster = [](nettest::Peer& p, const std::function<bool(const Roster&)>& done, int tries = 200) {
        Roster r;
        for (int i = 0; i < tries; ++i) {
            r = ParseRoster(p.Ask("bots", "bots "));
            if (done(r)) break;
            p.Settle(0.1);
        }
        return r;
    };
    Roster seen = roster(bob, [](const Roster& r) { return r.ids == std::vector<int>{500000, 500004}; });
    ASSERT_EQ(seen.ids, (std::vector<int>{500000, 500004})) << "bob's copies have their ids";
    EXPECT_EQ(seen.running, 0) << "only the master runs the AI";

    ASSERT_NE(ann.Ask("leave", "left"), "");
    // Bob is master now: it runs the AI of the two and creates the six never made, each once.
    const std::vector<int> all = {500000, 500001, 500002, 500003, 500004, 500005, 500006, 500007};
    seen = roster(bob, [&](const Roster& r) { return r.ids == all && r.running == 8; }, 250);
    EXPECT_EQ(seen.ids, all);
    EXPECT_EQ(seen.running, 8);

    // Carl joins on team 1 after the hand-over: the ids come from bob's calls (ann's left with her), and
    // 2 s later carl tags the team-1 bots as his side.
    nettest::Peer& carl = Join("carl");
    ASSERT_NE(carl.Ask("team 1", "team "), "");
    seen = roster(carl, [&](const Roster& r) { return r.ids == all && r.tags.size() == 8 && r.tags[0] == "Dost"; });
    EXPECT_EQ(seen.ids, all);
    EXPECT_EQ(seen.running, 0);
    ASSERT_EQ(seen.tags.size(), 8u);
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(seen.tags[static_cast<std::size_t>(slot)], slot < 4 ? "Dost" : "HitBox") << "slot " << slot;
}

}  // namespace
