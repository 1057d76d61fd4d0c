// Game clients each in its own process (match_peer) on the real content and map, against an embedded room
// server: what one player's client shows of another player's avatar when that player dies and comes back.
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>

#include <memory>
#include <sstream>

#include "platform/realtime/RoomServer.h"
#include "tests/platform/netobj/Peer.h"

namespace {

// One "copy" line: what a client shows of another's avatar.
struct CopyView {
    bool found = false, killed = false, body = false, drawn = false;
    float head = -1;  // the head's height over the avatar's place
};

class PeerCopies : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<rt::RoomServer>(rt::ServerConfig{});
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
        peers.push_back(std::make_unique<nettest::Peer>(MATCH_PEER, std::string(DROVASK_SOURCE_DIR) + "/content",
                                                        server->Port(), nick));
        peers.back()->Send("join r TDM 90 0");
        return *peers.back();
    }
    static int Actor(const nettest::Peer& p) {
        auto lines = p.Matching("joined ");
        return lines.empty() ? -1 : std::stoi(lines.front().substr(7));
    }
    // Asks `viewer` what it shows of `actor`'s avatar now.
    static CopyView Look(nettest::Peer& viewer, int actor) {
        const std::size_t from = viewer.lines.size();
        viewer.Send("copy " + std::to_string(actor));
        const std::string line = viewer.WaitFor("copy " + std::to_string(actor) + " ", 10, from, true);
        CopyView v;
        if (line.empty()) return v;
        std::istringstream in(line);
        std::string word;
        int ignored = 0;
        in >> word >> ignored >> word >> v.killed >> word >> v.body >> word >> v.drawn >> word >> v.head;
        v.found = true;
        return v;
    }

    // Looks again every half second until `done` holds or `seconds` pass (a loaded machine delays the copy).
    template <class Done>
    static CopyView LookUntil(nettest::Peer& viewer, int actor, double seconds, Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        CopyView v = Look(viewer, actor);
        while (!done(v) && std::chrono::steady_clock::now() < until) {
            viewer.Settle(0.5);
            v = Look(viewer, actor);
        }
        return v;
    }

    std::unique_ptr<rt::RoomServer> server;
    std::vector<std::unique_ptr<nettest::Peer>> peers;
};

TEST_F(PeerCopies, AKilledPlayersBodyStaysAndFallsOnTheKillersClientAndStandsAgainAtRespawn) {
    nettest::Peer& ann = Join("Ann");
    ASSERT_NE(ann.WaitFor("spawned", 20), "");
    nettest::Peer& bob = Join("Bob");
    ASSERT_NE(bob.WaitFor("spawned", 20), "");
    const int a = Actor(ann);
    bob.Settle(3);  // past Ann's copy's first states and both spawn shields
    const CopyView standing = Look(bob, a);
    ASSERT_TRUE(standing.found);
    EXPECT_TRUE(standing.body && standing.drawn && !standing.killed);

    bob.Send("kill " + std::to_string(a));
    ASSERT_NE(ann.WaitFor("dead", 15), "");
    const CopyView dead = LookUntil(bob, a, 10, [&](const CopyView& v) {
        return v.killed && v.body && v.drawn && v.head < standing.head - 0.5f;
    });
    EXPECT_TRUE(dead.killed);
    EXPECT_TRUE(dead.body && dead.drawn) << "the dead body stays on the killer's screen";
    EXPECT_LT(dead.head, standing.head - 0.5f) << "and lies on the ground: head from " << standing.head;

    // The match respawns Ann on the same avatar: her body stands again on Bob's client.
    const std::size_t died = ann.Index("dead");
    ASSERT_NE(ann.WaitFor("spawned", 20, died + 1), "");
    const CopyView back = LookUntil(bob, a, 10, [&](const CopyView& v) {
        return !v.killed && v.body && v.drawn && std::abs(v.head - standing.head) < 0.05f;
    });
    EXPECT_FALSE(back.killed);
    EXPECT_TRUE(back.body && back.drawn);
    EXPECT_NEAR(back.head, standing.head, 0.05f);
}

}  // namespace
