// The room server's limits against clients that do not play by the rules.
#include "tests/platform/realtime/Harness.h"

#include "platform/realtime/ConnectionLimits.h"
#include "platform/ticket/RoomTicket.h"

using namespace rt;
using namespace rttest;

namespace {

// A raw peer that has connected (and, with `hello`, been welcomed).
std::unique_ptr<RawPeer> Peer(std::uint16_t port, const char* from = nullptr, const wire::Hello* hello = nullptr) {
    // Stops after 400 rounds at the latest, or as soon as the server turns the connection away.
    // The peer is returned in either case, so a caller has to look at `connected`, `disconnected`
    // or Has(Welcome) itself.
    auto p = std::make_unique<RawPeer>(port, from);
    for (int i = 0; i < 400 && !p->connected && !p->disconnected; ++i) p->Service(5);
    // A refused Hello ends this wait through `disconnected`, so a missing Welcome is how callers
    // recognise a refusal.
    if (hello && p->connected) {
        p->Send(*hello);
        for (int i = 0; i < 400 && !p->Has(wire::Op::Welcome) && !p->disconnected; ++i) p->Service(5);
    }
    return p;
}

// The defaults put a raw peer where the harness's own clients play; the property test relies on
// this to find the room "Held" by name. The fields not set here keep the defaults of wire::Hello.
wire::Hello HelloFrom(const std::string& nick, const std::string& appVersion = "1.45", const std::string& region = "eu") {
    wire::Hello h;
    h.appVersion = appVersion;
    h.region = region;
    h.nickName = nick;
    return h;
}

}  // namespace

// Connect takes a waiting slot, Introduce turns it into a client slot, and Disconnect gives back
// the kind its flag names: true for an introduced connection, false for a waiting one. Refused
// calls take nothing, so they have no matching Disconnect, and the counts still end at zero.
TEST(ConnectionLimits, EachLimitHoldsAndFreedSlotsAreReused) {
    ConnectionLimits l({/*maxClients*/ 2, /*maxPerAddress*/ 3, /*maxPending*/ 3, /*maxPendingPerAddress*/ 2});
    using V = ConnectionLimits::Verdict;
    constexpr std::uint32_t a = 1, b = 2, c = 3, d = 4;
    EXPECT_EQ(l.Connect(a), V::Admit);
    EXPECT_EQ(l.Connect(a), V::Admit);
    EXPECT_EQ(l.Connect(a), V::PendingFull);  // a's waiting connections
    EXPECT_EQ(l.Connect(b), V::Admit);
    EXPECT_EQ(l.Connect(c), V::PendingFull);  // everyone's waiting connections
    // Moves one of a's connections from waiting to client: waiting falls from 3 to 2 and a's own
    // from 2 to 1, which makes room for the next Connect.
    EXPECT_EQ(l.Introduce(a), V::Admit);
    EXPECT_EQ(l.Connect(a), V::Admit);
    // Here a also has 2 waiting and the total waiting is 3, so both pending limits are reached
    // too. The expected verdict fixes that the address total is reported ahead of them.
    EXPECT_EQ(l.Connect(a), V::AddressFull);  // three from a in all
    EXPECT_EQ(l.Introduce(b), V::Admit);
    EXPECT_EQ(l.Introduce(a), V::ServerFull);  // stays waiting
    EXPECT_EQ(l.Clients(), 2);
    EXPECT_EQ(l.Pending(), 2);
    // Frees one of the two client slots, so the connection that was just told ServerFull can be
    // introduced on a second try.
    l.Disconnect(b, true);
    EXPECT_EQ(l.Introduce(a), V::Admit);
    // a now holds two clients and one waiting connection, hence one false and two true.
    l.Disconnect(a, false);
    l.Disconnect(a, true);
    l.Disconnect(a, true);
    EXPECT_EQ(l.Clients(), 0);
    EXPECT_EQ(l.Pending(), 0);
    EXPECT_EQ(l.Connect(d), V::Admit);
    EXPECT_EQ(l.Connect(a), V::Admit);
}

// A message dropped for its size must still be charged to the sender, or a peer could send such
// messages without end and never be cut off.
TEST_F(RoomsTest, OversizedMessagesCountAgainstTheByteRate) {
    server->Stop();
    ServerConfig cfg;
    // The messages below are 1000 bytes, so each is over this limit, and five of them already
    // exceed the 4096 bytes allowed in a second.
    cfg.maxMessageBytes = 512;
    cfg.maxBytesPerSecond = 4096;
    cfg.throttleGraceSeconds = 1;
    StartServer(cfg);
    auto hello = HelloFrom("flood");
    auto p = Peer(server->Port(), nullptr, &hello);
    ASSERT_TRUE(p->Has(wire::Op::Welcome));
    // About 20 KB a second, every message over the size limit.
    for (int round = 0; round < 300 && !p->disconnected; ++round) {
        p->SendBytes(std::string(1000, '\x91'));
        p->Service(50);
    }
    EXPECT_TRUE(p->disconnected);
    EXPECT_EQ(p->disconnectData, static_cast<enet_uint32>(DisconnectCause::OperationLimitExceeded));
    auto m = server->Metrics();
    // Both counters must move: the size check refused messages, and the rate limit dropped some
    // before the connection was closed.
    EXPECT_GT(m.droppedOversized, 0u);
    EXPECT_GT(m.droppedThrottled, 0u);
}

TEST_F(RoomsTest, SilentConnectionsFromOneAddressLeaveRoomForOthers) {
    server->Stop();
    ServerConfig cfg;
    cfg.maxClients = 3;
    // Lower than the 5 connections allowed per address, so the waiting limit is the one that stops
    // the fifth silent peer.
    cfg.maxPendingPerAddress = 4;
    cfg.maxConnectionsPerAddress = 5;
    StartServer(cfg);
    // Ten connections from one address that never introduce themselves: four wait, the rest are turned away at once.
    std::vector<std::unique_ptr<RawPeer>> silent;
    // The peers are kept in the vector so that all ten overlap; the four that wait must still be
    // there when the named clients arrive.
    for (int i = 0; i < 10; ++i) silent.push_back(Peer(server->Port(), "127.0.0.2"));
    // Peer returns as soon as a connection is up, so this gives a refusal that comes just after it
    // time to arrive before the count.
    for (auto& p : silent) p->Service(20);
    int waiting = 0;
    for (auto& p : silent) {
        if (!p->disconnected) ++waiting;
        else EXPECT_EQ(p->disconnectData, static_cast<enet_uint32>(DisconnectCause::MaxCcuReached));
    }
    EXPECT_EQ(waiting, 4);
    // An honest newcomer elsewhere still gets in, up to the client limit.
    for (const char* nick : {"ayla", "bora", "cem"}) Lobby(nick);
    // The three named clients fill maxClients. The four silent connections do not count towards
    // it, or the third name would not have got in.
    auto& late = NewClient("late");
    ASSERT_TRUE(late->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return late.rec.Has("failedToConnect"); }));
    EXPECT_EQ(late.rec.cause, DisconnectCause::MaxCcuReached);
}

TEST_F(RoomsTest, PartitionsAreFreedAndTheirNamesBounded) {
    server->Stop();
    ServerConfig cfg;
    cfg.maxAppVersions = 2;
    StartServer(cfg);
    // These two use up both allowed versions, and v1 and v2 stay connected through the table so
    // that neither partition is freed early.
    auto h1 = HelloFrom("a", "v1"), h2 = HelloFrom("b", "v2");
    auto v1 = Peer(server->Port(), nullptr, &h1);
    auto v2 = Peer(server->Port(), nullptr, &h2);
    ASSERT_TRUE(v1->Has(wire::Op::Welcome) && v2->Has(wire::Op::Welcome));
    struct Case {
        const char* what;
        wire::Hello hello;
        bool welcomed;
    } cases[] = {
        {"third version while two are in use", HelloFrom("c", "v3"), false},
        {"a version in use", HelloFrom("d", "v2"), true},
        {"version of 4 KB", HelloFrom("e", std::string(4096, 'x')), false},
        {"region of 4 KB", HelloFrom("f", "v2", std::string(4096, 'x')), false},
    };
    for (auto& c : cases) {
        auto p = Peer(server->Port(), nullptr, &c.hello);
        for (int i = 0; i < 100 && !p->Has(wire::Op::Welcome) && !p->disconnected; ++i) p->Service(5);
        // For the refused rows this checks only that no Welcome came, not which cause was given.
        EXPECT_EQ(p->Has(wire::Op::Welcome), c.welcomed) << c.what;
    }
    // Once v1's last client leaves, its partition is gone and a new version fits.
    v1->Disconnect();
    ASSERT_TRUE(v1->disconnected);
    auto hello = HelloFrom("g", "v3");
    // v2 is still connected, so v3 fits only because v1's place was given back. In the table above
    // the same version was refused.
    EXPECT_TRUE(Peer(server->Port(), nullptr, &hello)->Has(wire::Op::Welcome));
}

TEST_F(RoomsTest, PropertyKeyLimitHoldsOnEveryPathThatStoresProperties) {
    server->Stop();
    ServerConfig cfg;
    cfg.maxPropertiesPerSet = 4;
    StartServer(cfg);
    // This client stays in "Held" throughout, so the join rows have a room to enter and fail on
    // their keys alone.
    InRoom("ayla", "Held");
    // Makes n distinct keys, k0 to k(n-1): keys(5) is one over the limit of 4 and keys(4) is
    // exactly at it.
    auto keys = [](int n) {
        Properties p;
        for (int i = 0; i < n; ++i) p["k" + std::to_string(i)] = Value(i);
        return p;
    };
    auto withRoomKeys = [&](int n) {
        RoomOptions o;
        o.customRoomProperties = keys(n);
        return o;
    };
    // Room and player properties are counted separately: "create at the limit" carries 4 of each,
    // 8 in all, and is still accepted.
    struct Case {
        const char* what;
        wire::Message op;
        bool joined;
    } cases[] = {
        {"create, room keys", wire::CreateRoom{"", withRoomKeys(5), {}}, false},
        {"create, player keys", wire::CreateRoom{"", {}, keys(5)}, false},
        {"join, player keys", wire::JoinRoom{"Held", keys(5)}, false},
        {"join-or-create joining, player keys", wire::JoinOrCreateRoom{"Held", {}, keys(5)}, false},
        {"join-or-create creating, room keys", wire::JoinOrCreateRoom{"New", withRoomKeys(5), {}}, false},
        {"join random, player keys", wire::JoinRandomRoom{{}, 0, keys(5)}, false},
        {"create at the limit", wire::CreateRoom{"", withRoomKeys(4), keys(4)}, true},
        {"join at the limit", wire::JoinRoom{"Held", keys(4)}, true},
    };
    // Each row gets a new peer, so a Joined or OpFailed from an earlier row cannot be taken for
    // its answer.
    for (auto& c : cases) {
        auto hello = HelloFrom("raw");
        auto p = Peer(server->Port(), nullptr, &hello);
        ASSERT_TRUE(p->Has(wire::Op::Welcome)) << c.what;
        p->Send(c.op);
        for (int i = 0; i < 200 && !p->Has(wire::Op::Joined) && !p->Has(wire::Op::OpFailed); ++i) p->Service(5);
        EXPECT_EQ(p->Has(wire::Op::Joined), c.joined) << c.what;
        if (!c.joined) {
            // Must stay an ASSERT: the search below dereferences its result, which would be the
            // end iterator if no OpFailed had come.
            ASSERT_TRUE(p->Has(wire::Op::OpFailed)) << c.what;
            auto it = std::find_if(p->received.begin(), p->received.end(), [](auto& d) { return d.op == wire::Op::OpFailed; });
            EXPECT_EQ(std::get<wire::OpFailed>(it->message).code, ErrorCode::InvalidArguments) << c.what;
        }
    }
}

// Messages far past the size limit never reach the server as messages (the transport discards their fragments),
// yet their bytes still count.
TEST_F(RoomsTest, BytesTheTransportDiscardsStillCountAgainstTheRate) {
    server->Stop();
    ServerConfig cfg;
    cfg.maxMessageBytes = 512;
    cfg.maxBytesPerSecond = 4096;
    cfg.throttleGraceSeconds = 1;
    StartServer(cfg);
    auto hello = HelloFrom("flood");
    auto p = Peer(server->Port(), nullptr, &hello);
    ASSERT_TRUE(p->Has(wire::Op::Welcome));
    // 8000 bytes every 50 ms is about 160 KB a second, and a single message is already above the
    // 4096 allowed.
    for (int round = 0; round < 300 && !p->disconnected; ++round) {
        p->SendBytes(std::string(8000, '\x91'), false);
        p->Service(50);
    }
    EXPECT_TRUE(p->disconnected);
    EXPECT_EQ(p->disconnectData, static_cast<enet_uint32>(DisconnectCause::OperationLimitExceeded));
    // Zero shows that the size check never saw these messages, so the disconnect came from
    // counting the raw bytes. The 1000-byte messages of the earlier flood test do reach that
    // check.
    EXPECT_EQ(server->Metrics().droppedOversized, 0u);
}
