// Two game clients, each in its own process, against a room server on loopback: the second client's copy of
// a bot the master created from the shipped template.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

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
        cfg.instantiableTemplates = {{"Bot1", rt::InstantiationRule::Master}, {"Bot2", rt::InstantiationRule::Master}};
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

TEST_F(BotCopies, TwoShootersEmptyingABotTogetherKillItOnceOnEveryClient) {
    nettest::Peer& master = Join("ann");
    nettest::Peer& other = Join("bob");
    const std::string made = master.Ask("bot Bot2", "bot ");
    ASSERT_NE(made, "");
    const std::string view = made.substr(4);
    Shown copy = ShowUntil(other, std::stoi(view), [](const Shown& s) { return s.id >= 0; });
    ASSERT_TRUE(copy.found);
    for (nettest::Peer* p : {&master, &other}) {
        ASSERT_NE(p->Ask("team 1", "team "), "");
        ASSERT_NE(p->Ask("watch " + view, "watching"), "");
    }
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
}

}  // namespace
