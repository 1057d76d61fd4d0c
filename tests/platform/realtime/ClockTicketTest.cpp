// The injectable clock, the writer of property changes and the ticket source.
#include "tests/platform/realtime/Harness.h"

#include "platform/ticket/RoomTicket.h"

using namespace rt;
using namespace rttest;

namespace {

class InjectedClock : public RoomsTest {
protected:
    void SetUp() override {}
    // A client on the test's clock, connected and in room "r".
    TestClient& Joined(const std::string& nick) {
        auto& c = NewClient(nick);
        c->Settings().clock = clock;
        EXPECT_TRUE(c->ConnectToRegion("eu"));
        EXPECT_TRUE(Pump([&] { return c->InLobby(); }));
        EXPECT_TRUE(c->JoinOrCreateRoom("r"));
        EXPECT_TRUE(Pump([&] { return c->InRoom(); }));
        return c;
    }
    std::shared_ptr<engine::FakeClock> clock = std::make_shared<engine::FakeClock>();
};

TEST_F(InjectedClock, OneFakeClockDrivesNetworkTimeAndMasterTakeOver) {
    clock->Set(100);
    ServerConfig cfg;
    cfg.clock = clock;
    cfg.masterTakeoverSeconds = 3;
    StartServer(cfg);
    auto& a = Joined("a");
    auto& b = Joined("b");
    EXPECT_NEAR(a->Time(), server->Time(), 1e-6);
    double t0 = b->Time();
    clock->Advance(2.5);
    EXPECT_NEAR(b->Time() - t0, 2.5, 1e-6);
    EXPECT_NEAR(b->Time(), server->Time(), 1e-6);

    // Real seconds pass, but the master has been silent for 2.5 clock seconds only: refused.
    ASSERT_TRUE(b->SetMasterClient(b->LocalActorNumber()));
    Settle(0.3);
    EXPECT_FALSE(b->IsMasterClient());
    clock->Advance(1);
    ASSERT_TRUE(b->SetMasterClient(b->LocalActorNumber()));
    ASSERT_TRUE(Pump([&] { return b->IsMasterClient() && a->MasterClientActor() == b->LocalActorNumber(); }));
}

// The game reads network time as a float. On a server that has run for three months a float of its clock moves in
// steps of half a second; a room's clock counts from the room's creation, so the room's members read frame steps.
TEST_F(InjectedClock, ARoomsNetworkTimeStaysPreciseAsAFloatOnAServerRunningForMonths) {
    clock->Set(100);
    ServerConfig cfg;
    cfg.clock = clock;
    StartServer(cfg);
    clock->Advance(90 * 86400.0);
    auto& a = Joined("a");
    auto& b = Joined("b");
    EXPECT_NEAR(a->Time(), b->Time(), 1e-6) << "the room's members share its clock";
    EXPECT_GT(b->Time(), 1.0);
    for (int i = 0; i < 5; ++i) {
        const float before = static_cast<float>(b->Time());
        clock->Advance(0.02);
        EXPECT_NEAR(static_cast<float>(b->Time()) - before, 0.02f, 1e-4f);
    }
    // What the server stamps reads on the same clock.
    ASSERT_TRUE(a->Rpc(1, "Tick", RpcTarget::Others));
    ASSERT_TRUE(Pump([&] { return !b.rec.calls.empty(); }));
    EXPECT_NEAR(b.rec.calls.back().info.timestamp, b->Time(), 1e-6);

    // Another room made later has a clock of its own, which its members take on entering.
    ASSERT_TRUE(b->LeaveRoom());
    ASSERT_TRUE(Pump([&] { return b->InLobby(); }));
    clock->Advance(30);
    ASSERT_TRUE(b->JoinOrCreateRoom("later"));
    ASSERT_TRUE(Pump([&] { return b->InRoom(); }));
    EXPECT_NEAR(b->Time(), 2.0, 1e-6);
    EXPECT_NEAR(a->Time() - b->Time(), 30.0 + 0.1, 1e-6);
}

// Notes who wrote each property change, as the callbacks see it.
struct WriterProbe : ClientCallbacks {
    Client* client = nullptr;
    std::vector<std::string> seen;
    void OnRoomPropertiesUpdate(const Properties&) override {
        seen.push_back("room by " + std::to_string(client->PropertiesWriter()));
    }
    void OnPlayerPropertiesUpdate(const PlayerInfo& p, const Properties&) override {
        seen.push_back("player " + std::to_string(p.actorNumber) + " by " + std::to_string(client->PropertiesWriter()));
    }
};

TEST_F(InjectedClock, PropertyCallbacksTellWhoWroteTheChange) {
    StartServer();
    auto& a = Joined("a");  // the master, actor 1
    auto& b = Joined("b");
    ASSERT_TRUE(Pump([&] { return a->GetPlayer(b->LocalActorNumber()) != nullptr; }));
    WriterProbe pa, pb;
    pa.client = a.client.get();
    pb.client = b.client.get();
    a->AddCallbackTarget(&pa);
    b->AddCallbackTarget(&pb);
    ASSERT_TRUE(a->SetRoomProperties({{"round", Value(1)}}));
    ASSERT_TRUE(b->SetLocalPlayerProperties({{"team", Value(2)}}));
    ASSERT_TRUE(a->SetPlayerProperties(2, {{"kills", Value(3)}}));
    ASSERT_TRUE(Pump([&] { return pa.seen.size() == 3 && pb.seen.size() == 3; }));
    // Local writes are reported inside the call, so Ann hears her own second write before Bob's.
    EXPECT_EQ(pa.seen, (std::vector<std::string>{"room by 1", "player 2 by 1", "player 2 by 2"}));
    EXPECT_EQ(pb.seen, (std::vector<std::string>{"player 2 by 2", "room by 1", "player 2 by 1"}));
    EXPECT_EQ(a->PropertiesWriter(), 0);  // outside the callbacks
    a->RemoveCallbackTarget(&pa);
    b->RemoveCallbackTarget(&pb);
}

class TicketSource : public RoomsTest {
protected:
    void SetUp() override {
        key = ticket::RandomKey();
        ServerConfig cfg;
        cfg.ticketKey = key;
        cfg.nowUnix = [this] { return now; };
        StartServer(cfg);
    }
    ticket::Key key;
    std::int64_t now = 1'000'000;
};

TEST_F(TicketSource, EveryConnectAsksForAFreshTicket) {
    auto& c = NewClient("");
    int asked = 0;
    std::function<void(const std::string&)> later;
    std::string askedRegion;
    c->SetTicketSource([&](const std::string& region, std::function<void(const std::string&)> done) {
        ++asked;
        askedRegion = region;
        later = std::move(done);  // answered on a later frame, as the backend does
    });
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(c->ConnectToRegion("eu"));
        EXPECT_EQ(asked, round);
        EXPECT_EQ(askedRegion, "eu");
        Settle(0.1);
        EXPECT_EQ(c->State(), ClientState::Initialising);  // nothing opened without the ticket
        later(ticket::Sign({"p-" + std::to_string(round), "Ayla" + std::to_string(round), "eu", now + 300}, key));
        ASSERT_TRUE(Pump([&] { return c->InLobby(); }));
        EXPECT_EQ(c->UserId(), "Ayla" + std::to_string(round));
        c->Disconnect();
        ASSERT_TRUE(Pump([&] { return c->State() == ClientState::Disconnected; }));
        now += 400;  // the first ticket has expired by now
    }
}

TEST_F(TicketSource, NoTicketIsRefusedAndAConnectCanBeCancelledWhileWaiting) {
    auto& c = NewClient("");
    c->SetTicketSource([](const std::string&, std::function<void(const std::string&)> done) { done(""); });
    ASSERT_TRUE(c->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return c.rec.Has("failedToConnect"); }));
    EXPECT_EQ(c.rec.cause, DisconnectCause::InvalidAuthentication);
    EXPECT_TRUE(c.rec.Has("authFailed"));

    std::function<void(const std::string&)> later;
    c->SetTicketSource([&](const std::string&, std::function<void(const std::string&)> done) { later = std::move(done); });
    ASSERT_TRUE(c->ConnectToRegion("eu"));
    c->Disconnect();
    EXPECT_EQ(c->State(), ClientState::Disconnected);
    EXPECT_TRUE(c.rec.Has("disconnected"));
    later(ticket::Sign({"p", "Ayla", "eu", now + 300}, key));  // too late: no connection starts
    Settle(0.2);
    EXPECT_EQ(c->State(), ClientState::Disconnected);
}

}  // namespace
