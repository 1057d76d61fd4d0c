// A forged wire-level peer in a room with a real client: what the server refuses on everyone's behalf
// (templates the rules do not allow, instantiation floods, a copied nick) and a master that keeps its role
// while its queue is held for a scene load.
#include "tests/platform/realtime/Harness.h"

#include "platform/ticket/RoomTicket.h"

using namespace rt;
using namespace rttest;

namespace {

wire::Instantiate Object(const std::string& name, std::vector<int> ids, bool roomOwned = false) {
    wire::Instantiate m;
    m.templateName = name;
    m.viewIds = std::move(ids);
    m.roomOwned = roomOwned;
    return m;
}

class PeerAttack : public RoomsTest {
protected:
    // A forged peer welcomed under `nick` and in room `room` (creating it when it is the first).
    std::unique_ptr<RawPeer> Forger(const std::string& nick, const std::string& room, std::string ticket = "") {
        auto p = std::make_unique<RawPeer>(server->Port());
        for (int i = 0; i < 400 && !p->connected; ++i) p->Service(5);
        wire::Hello h;
        h.protocol = wire::kProtocolVersion;
        h.appVersion = "1.45";
        h.region = "eu";
        h.nickName = nick;
        h.ticket = std::move(ticket);
        p->Send(h);
        for (int i = 0; i < 400 && !p->Has(wire::Op::Welcome); ++i) p->Service(5);
        wire::JoinOrCreateRoom j;
        j.name = room;
        p->Send(j);
        for (int i = 0; i < 400 && !p->Has(wire::Op::Joined); ++i) p->Service(5);
        EXPECT_TRUE(p->Has(wire::Op::Joined)) << nick << " never joined " << room;
        return p;
    }
    int ActorOf(const RawPeer& p) {
        for (const auto& d : p.received)
            if (auto* j = std::get_if<wire::Joined>(&d.message)) return j->actor;
        return 0;
    }
    // Pumps the real clients and services the forger until `done`.
    bool PumpWith(RawPeer& p, const std::function<bool()>& done, double seconds = 10) {
        return Pump([&] {
            p.Service(1);
            return done();
        }, seconds);
    }
    std::vector<std::string> Templates(const TestClient& c) {
        std::vector<std::string> out;
        for (const auto& o : c.rec.objects) out.push_back(o.templateName);
        return out;
    }
};

TEST_F(PeerAttack, OnlyTemplatesTheRulesNameAreInstantiatedAndOnlyByWhomTheyName) {
    auto& honest = InRoom("Aslan", "Arena");
    auto forger = Forger("Cem", "Arena");
    const int me = ActorOf(*forger);
    ASSERT_EQ(me, 2);
    ASSERT_TRUE(PumpWith(*forger, [&] { return honest->PlayerList().size() == 2; }));
    struct Attempt {
        const char* what;
        wire::Instantiate m;
    };
    std::vector<Attempt> refused = {
        {"the match controller", Object("_RoomController", {2001})},
        {"the HUD root", Object("HudRoot", {2002})},
        {"the dialog system", Object("DialogSystem", {2003})},
        {"a name with a line break", Object("PlayerAvatar\nwarning: forged", {2004})},
        {"a master's template", Object("Bot_A", {2005})},
        {"a room object", Object("PlayerAvatar", {500}, true)},
    };
    for (auto& a : refused) forger->Send(a.m);
    forger->Send(Object("PlayerAvatar", {2010}));
    forger->Send(Object("PlayerAvatar", {2011}));  // a second live avatar
    forger->Send(wire::Rpc{2010, "Marker", RpcTarget::Others, 0, {}, 0, 0});
    ASSERT_TRUE(PumpWith(*forger, [&] { return honest.rec.Has("rpc:Marker"); }));
    EXPECT_EQ(Templates(honest), std::vector<std::string>{"PlayerAvatar"});
    ASSERT_EQ(honest.rec.objects.size(), 1u);
    EXPECT_EQ(honest.rec.objects[0].viewIds, std::vector<int>{2010});
    // The metrics come out once a second.
    EXPECT_TRUE(PumpWith(*forger, [&] { return server->Metrics().droppedUnauthorised == refused.size() + 1; }))
        << server->Metrics().droppedUnauthorised;

    // The master's own template from the master; and once its avatar is gone, the forger may make another.
    EXPECT_FALSE(honest->InstantiateRoomObject("Bot_A", {}, {}).empty());
    forger->Send(wire::Destroy{2010, 0});
    forger->Send(Object("PlayerAvatar", {2012}));
    forger->Send(wire::Rpc{2012, "Marker2", RpcTarget::Others, 0, {}, 0, 0});
    ASSERT_TRUE(PumpWith(*forger, [&] { return honest.rec.Has("rpc:Marker2"); }));
    EXPECT_EQ(Templates(honest), (std::vector<std::string>{"PlayerAvatar", "Bot_A", "PlayerAvatar"}));
}

// A client of another protocol version (an older one streams in another layout) is refused at its Hello and
// never reaches a room, so nothing it sends is misread.
TEST_F(PeerAttack, APeerOfAnotherProtocolVersionIsRefusedAtItsHello) {
    for (std::uint32_t version : {1u, wire::kProtocolVersion - 1, wire::kProtocolVersion + 1}) {
        SCOPED_TRACE(version);
        RawPeer p(server->Port());
        for (int i = 0; i < 400 && !p.connected; ++i) p.Service(5);
        wire::Hello h;
        h.protocol = version;
        h.appVersion = "1.45";
        h.region = "eu";
        h.nickName = "Eski";
        p.Send(h);
        p.Send(wire::JoinOrCreateRoom{"Arena", {}, {}});
        for (int i = 0; i < 400 && !p.disconnected; ++i) p.Service(5);
        EXPECT_TRUE(p.disconnected);
        EXPECT_EQ(p.disconnectData, static_cast<enet_uint32>(DisconnectCause::DisconnectByServer));
        EXPECT_FALSE(p.Has(wire::Op::Welcome));
        EXPECT_FALSE(p.Has(wire::Op::Joined));
        std::string message;
        for (const auto& d : p.received)
            if (auto* r = std::get_if<wire::Refused>(&d.message)) message = r->message;
        EXPECT_EQ(message, "protocol version " + std::to_string(version) + " is not supported; this server speaks version " +
                               std::to_string(wire::kProtocolVersion));
    }
}

TEST_F(PeerAttack, AnInstantiationFloodIsCutAtThePlayersLimits) {
    struct Case {
        const char* what;
        int perSecond, perPlayer, refusalsBeforeDrop;
        std::size_t seen;  // objects the honest client gets
        bool dropped;
    };
    std::vector<Case> cases = {
        {"the rate", 10, 1000, 20, 10, true},
        {"the live objects per player", 100000, 5, 100000, 5, false},
    };
    for (const auto& c : cases) {
        clients.clear();
        ServerConfig cfg;
        cfg.maxInstantiationsPerSecond = c.perSecond;
        cfg.maxObjectsPerPlayer = c.perPlayer;
        cfg.maxRefusedInstantiations = c.refusalsBeforeDrop;
        cfg.maxMessagesPerSecond = 100000;
        cfg.maxBytesPerSecond = 64 << 20;
        server->Stop();
        StartServer(cfg);
        // The forger is the room's master, so the master's template is its to make.
        auto forger = Forger("Cem", "Arena");
        auto& honest = InRoom("Aslan", "Arena");
        for (int i = 1; i <= 800; ++i) forger->Send(Object("Bot_A", {1000 + i}));
        forger->Send(wire::SetProperties{1, {{"Marker", Value(1)}}, 0});
        if (c.dropped) {
            ASSERT_TRUE(PumpWith(*forger, [&] { return honest.rec.Has("left:1"); })) << c.what;
            EXPECT_TRUE(PumpWith(*forger, [&] { return forger->disconnected; })) << c.what;
            EXPECT_EQ(forger->disconnectData, static_cast<enet_uint32>(DisconnectCause::OperationLimitExceeded));
            EXPECT_TRUE(PumpWith(*forger, [&] { return server->Metrics().instantiationDrops == 1; })) << c.what;
            EXPECT_FALSE(honest.rec.Has("playerProp:1:Marker=1")) << c.what;
        } else {
            ASSERT_TRUE(PumpWith(*forger, [&] { return honest.rec.Has("playerProp:1:Marker=1"); })) << c.what;
            EXPECT_FALSE(honest.rec.Has("left:1")) << c.what;
        }
        EXPECT_EQ(honest.rec.objects.size(), c.seen) << c.what;
    }
}

TEST_F(PeerAttack, ANickAlreadyInTheRoomIsMadeUniqueWithoutTickets) {
    auto& honest = InRoom("Aslan", "Arena");
    auto forger = Forger("Aslan", "Arena");
    ASSERT_TRUE(PumpWith(*forger, [&] { return honest->PlayerList().size() == 2; }));
    const PlayerInfo* copy = honest->GetPlayer(ActorOf(*forger));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->nickName, "Aslan");
    EXPECT_EQ(honest->GetPlayer(1)->nickName, "Aslan");
    // A later joiner sees the same names.
    auto& late = InRoom("Bora", "Arena");
    ASSERT_TRUE(PumpWith(*forger, [&] { return late->PlayerList().size() == 3; }));
    EXPECT_EQ(late->GetPlayer(2)->nickName, copy->nickName);
}

class TicketedAttack : public PeerAttack {
protected:
    void SetUp() override {
        key = ticket::RandomKey();
        ServerConfig cfg;
        cfg.ticketKey = key;
        cfg.nowUnix = [] { return std::int64_t{1'000'000}; };
        StartServer(cfg);
    }
    std::string Ticket(const std::string& id, const std::string& name) {
        return ticket::Sign({id, name, "eu", 1'000'100}, key);
    }
    ticket::Key key;
};

TEST_F(TicketedAttack, TheNickIsTheTicketsDisplayNameWhateverTheHelloSays) {
    auto& honest = NewClient("Aslan");
    honest->SetAuthTicket(Ticket("player-1", "Aslan"));
    ASSERT_TRUE(honest->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return honest->InLobby(); }));
    ASSERT_TRUE(honest->JoinOrCreateRoom("Arena", {}));
    ASSERT_TRUE(Pump([&] { return honest->InRoom(); }));
    // Its own valid ticket, the victim's nick in its Hello, and a rename attempt before the join.
    auto forger = std::make_unique<RawPeer>(server->Port());
    for (int i = 0; i < 400 && !forger->connected; ++i) forger->Service(5);
    wire::Hello h;
    h.protocol = wire::kProtocolVersion;
    h.appVersion = "1.45";
    h.region = "eu";
    h.nickName = "Aslan";
    h.ticket = Ticket("player-2", "Cem");
    forger->Send(h);
    forger->Send(wire::SetNickName{"Aslan"});
    wire::JoinRoom j;
    j.name = "Arena";
    forger->Send(j);
    ASSERT_TRUE(PumpWith(*forger, [&] { return honest->PlayerList().size() == 2; }));
    EXPECT_EQ(honest->GetPlayer(2)->nickName, "Cem");
    EXPECT_EQ(honest->GetPlayer(1)->nickName, "Aslan");
    for (const auto& d : forger->received)
        if (auto* w = std::get_if<wire::Welcome>(&d.message)) EXPECT_EQ(w->nickName, "Cem");
    // An honest client that asked for another nick is told the ticket's.
    auto& renamed = NewClient("NotMyName");
    renamed->SetAuthTicket(Ticket("player-3", "Deniz"));
    ASSERT_TRUE(renamed->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return renamed->InLobby(); }));
    EXPECT_EQ(renamed->NickName(), "Deniz");
}

TEST_F(PeerAttack, AMasterHoldingItsQueueForASceneLoadKeepsItsRole) {
    ServerConfig cfg;
    cfg.masterTakeoverSeconds = 1;
    server->Stop();
    StartServer(cfg);
    auto& master = InRoom("Aslan", "Arena");
    auto forger = Forger("Cem", "Arena");
    ASSERT_TRUE(PumpWith(*forger, [&] { return master->PlayerList().size() == 2; }));
    // The master loads its map: its queue is held, nothing is sent from the game, for longer than the take-over.
    master->SetMessageQueueRunning(false);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1800);
    while (std::chrono::steady_clock::now() < until) forger->Service(10);
    forger->Send(wire::SetMaster{2});
    forger->Send(wire::SetProperties{2, {{"Marker", Value(1)}}, 0});
    master->SetMessageQueueRunning(true);
    ASSERT_TRUE(PumpWith(*forger, [&] { return master.rec.Has("playerProp:2:Marker=1"); }));
    EXPECT_EQ(master->MasterClientActor(), 1);
    EXPECT_FALSE(master.rec.Has("master:2"));
}

}  // namespace
