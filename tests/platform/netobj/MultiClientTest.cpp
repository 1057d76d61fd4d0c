// Two and three game clients, each in its own process, against a room server on loopback.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Log.h"
#include "platform/realtime/RoomServer.h"
#include "tests/platform/netobj/NetTestSupport.h"
#include "tests/platform/netobj/Peer.h"
#include "tests/platform/realtime/Harness.h"

using nettest::Peer;

namespace {

// Gives each test its own server and content folder, and starts clients on demand. Actors are
// numbered in the order they join, and the tests expect view ids of actor times 1000 plus a
// running number: the second object of actor 1 is 1002, the first of actor 2 is 2001. Changing the
// order of the joins therefore changes the expected ids.
class MultiClient : public ::testing::Test {
protected:
    MultiClient() {
        engine::SetLogToStderr(false);
        StartServer({});
    }
    // Can be called again to replace the running server, but before any client joins, since
    // clients are given the port of the server that is current when they start.
    void StartServer(rt::ServerConfig cfg) {
        if (server) server->Stop();
        // Port 0 lets the system pick a free port, so tests can run side by side; Join() asks the
        // server for the real one.
        cfg.port = 0;
        // The test templates are filled in only where the caller left the default list, so a test
        // that sets its own rules keeps them.
        if (cfg.instantiableTemplates == rt::ServerConfig::DefaultInstantiableTemplates())
            cfg.instantiableTemplates = {{"Avatar", rt::InstantiationRule::Owner},
                                         {"Pair", rt::InstantiationRule::Owner},
                                         {"Crate", rt::InstantiationRule::Master}};
        server = std::make_unique<rt::RoomServer>(cfg);
        std::string error;
        // Kept in a field because a fatal assertion can't be used in a constructor; the tests
        // assert it in their first lines.
        started = server->Start(&error);
    }
    ~MultiClient() override {
        // The clients go first, while their server still runs, and the content folder they were
        // given goes last.
        peers.clear();
        server->Stop();
        std::filesystem::remove_all(content);
    }
    void TearDown() override {
        // TearDown runs before the destructor, so the clients and their output are still there to
        // print.
        if (HasFailure())
            for (auto& p : peers) std::cerr << p->All();
    }
    // A client in the room "r"; `answer` is its "joined" line.
    Peer& Join(const std::string& nick, const std::string& how = "join") {
        // Each Peer sits behind a unique_ptr, so the returned reference stays valid when later
        // joins make the vector grow.
        peers.push_back(std::make_unique<Peer>(NETOBJ_PEER, content.string(), server->Port(), nick));
        Peer& p = *peers.back();
        EXPECT_NE(p.Ask(how + " r", "joined"), "") << nick << " never joined";
        return p;
    }
    // Waits until every peer has seen `text` (each from line 0).
    void AllSee(const std::vector<Peer*>& who, const std::string& text) {
        // Waiting uses up no lines: a text that appeared earlier matches at once. Tests need a
        // fresh text for each point they wait for.
        for (Peer* p : who) EXPECT_NE(p->WaitFor(text), "") << "never saw: " << text;
    }

    std::filesystem::path content = nettest::MakeContent();
    std::unique_ptr<rt::RoomServer> server;
    bool started = false;
    std::vector<std::unique_ptr<Peer>> peers;
};

TEST_F(MultiClient, InstantiationAndBufferedCallsReachPresentAndLateClientsInOrder) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    Peer& b = Join("bob");
    // Bob has to be in the room before the object is made, so that he gets it live and not as
    // replay.
    ASSERT_NE(a.WaitFor("entered 2"), "");
    ASSERT_EQ(a.Ask("inst Avatar 7", "inst"), "inst 1001");
    AllSee({&a, &b}, "view 1001 instantiated by 1 data 7");
    a.Ask("rpc 1001 AllBuffered one", "sent");
    // Sent between two buffered calls: a client joining later must receive both neighbours but not
    // this one.
    a.Ask("rpc 1001 Others notbuffered", "sent");
    a.Ask("rpc 1001 AllBuffered two", "sent");
    AllSee({&b}, "Tag two");

    Peer& c = Join("cy");
    ASSERT_NE(c.WaitFor("Tag two"), "");
    // The wait gives a call that should not be replayed time to turn up before the exact list is
    // compared.
    c.Settle(0.3);
    std::vector<std::string> seen = c.Matching("view 1001");
    std::vector<std::string> want = {"view 1001 instantiated by 1 data 7", "view 1001 Tag one from 1 ann",
                                     "view 1001 Tag two from 1 ann"};
    EXPECT_EQ(seen, want);
    // An entry in the views list reads id, owner, then mine or theirs.
    EXPECT_NE(c.Ask("views", "views").find("1001:1:theirs"), std::string::npos);
}

TEST_F(MultiClient, ALateJoinersFirstFrameInTheRoomHasTheWholeReplay) {
    // Enough cached data (1.2 MB) that the replay takes many transport round trips.
    rt::ServerConfig cfg;
    // The limits are raised so that the server lets the whole flood through: 100 objects, each
    // with a call of 12,000 bytes.
    cfg.maxBytesPerSecond = 8 << 20;
    cfg.maxMessagesPerSecond = 100000;  // each transport fragment counts
    cfg.maxInstantiationsPerSecond = 100000;
    cfg.maxObjectsPerPlayer = 1000;
    StartServer(cfg);
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    ASSERT_NE(a.Ask("flood 100 12000", "flooded"), "");
    // The flood makes views 1001 to 1100 with tags 0 to 99, so this is its last call.
    ASSERT_NE(a.WaitFor("view 1100 Tag 99"), "");
    Peer& b = Join("bob");
    // All 100 objects and all 100 calls are there in the first frame; a replay spread over several
    // frames would show smaller counts.
    EXPECT_EQ(b.WaitFor("firstframe"), "firstframe views 100 tags 100");
    // The join comes first, and the objects and calls follow in their order.
    ASSERT_NE(b.WaitFor("view 1100 Tag 99"), "");
    std::size_t joined = b.Index("joined"), first = b.Index("view 1001 instantiated"), call = b.Index("view 1001 Tag 0");
    EXPECT_LT(joined, first);
    EXPECT_LT(first, call);
}

TEST_F(MultiClient, EachTargetReachesExactlyItsClientsWithTheStampedSender) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    Peer& b = Join("bob");
    Peer& c = Join("cy");
    ASSERT_NE(a.WaitFor("entered 3"), "");
    ASSERT_NE(b.WaitFor("entered 3"), "");
    // Bob sends although ann is the master, so "the sender", "the master" and "the others" are
    // three different sets of clients.
    ASSERT_EQ(b.Ask("inst Avatar 0", "inst"), "inst 2001");
    AllSee({&a, &c}, "view 2001 instantiated by 2");
    b.Ask("rpc 2001 All all", "sent");
    b.Ask("rpc 2001 Others others", "sent");
    b.Ask("rpc 2001 MasterClient master", "sent");
    b.Ask("rpcto 2001 3 cy-only", "sent");
    b.Ask("rpc 2001 OthersBuffered ob", "sent");
    // Goes to everyone and is sent last. Calls arrive in order, so once it is seen, whatever was
    // due before it has arrived, and the lists can be compared without waiting.
    b.Ask("rpc 2001 All end", "sent");
    AllSee({&a, &b, &c}, "Tag end");
    struct Row {
        Peer* peer;
        std::vector<std::string> tags;
    };
    std::vector<Row> rows = {
        {&a, {"all", "others", "master", "ob", "end"}},
        {&b, {"all", "end"}},
        {&c, {"all", "others", "cy-only", "ob", "end"}},
    };
    for (auto& r : rows) {
        std::vector<std::string> got;
        for (auto& l : r.peer->Matching(" Tag ")) {
            EXPECT_NE(l.find("from 2 bob"), std::string::npos) << l;
            // The tag runs from behind " Tag " to the next space: "view 2001 Tag ob from 2 bob"
            // gives "ob".
            auto at = l.find(" Tag ") + 5;
            got.push_back(l.substr(at, l.find(' ', at) - at));
        }
        EXPECT_EQ(got, r.tags);
    }
}

TEST_F(MultiClient, WrongCallsAreDroppedAndLoggedWhileTheNextGoodOneArrives) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    Peer& b = Join("bob");
    ASSERT_EQ(a.Ask("inst Avatar 0", "inst"), "inst 1001");
    ASSERT_NE(b.WaitFor("instantiated"), "");
    b.Send("bad 1001");
    // The same wrong call twice must leave a single log line, as the count of 1 below requires.
    b.Send("bad 1001");
    b.Send("badarity 1001");
    // The good call follows the wrong ones on the same connection, so its arrival shows that they
    // have been dealt with.
    b.Ask("rpc 1001 Others good", "sent");
    ASSERT_NE(a.WaitFor("Tag good from 2"), "");
    EXPECT_EQ(a.Count("\"Tag\" dropped: argument 1 is int 5 where string is declared"), 1);
    EXPECT_EQ(a.Count("\"Damage\" dropped: 1 arguments where 3 are declared"), 1);
    // With spaces around it the name matches only a delivered call; the drop's log line has it in
    // quotes.
    EXPECT_EQ(a.Count(" Damage "), 0);
}

TEST_F(MultiClient, StreamsCarryTheOwnersFieldsAndACopyWithoutStateSaysSo) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    Peer& b = Join("bob");
    ASSERT_EQ(a.Ask("inst Avatar 0", "inst"), "inst 1001");
    ASSERT_EQ(a.Ask("inst Pair 0", "inst"), "inst 1002");  // observes nothing: never sends a state
    ASSERT_NE(b.WaitFor("view 1002 instantiated"), "");
    for (int hp = 1; hp <= 5; ++hp) {
        a.Send("hp 1001 " + std::to_string(hp));
        // The pause leaves time for states to be sent between changes. Single values may still be
        // skipped or repeated, so only the last value and a rising order are checked.
        a.Settle(0.08);
    }
    ASSERT_NE(b.WaitFor("view 1001 state hp=5 from 1 timed"), "");
    std::vector<int> order;
    for (auto& l : b.Matching("view 1001 state hp=")) order.push_back(std::stoi(l.substr(l.find("hp=") + 3)));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    std::string views = b.Ask("views", "views");
    // The colon before "state" matters: it keeps "nostate" from matching.
    EXPECT_NE(views.find("1001:1:theirs:state"), std::string::npos) << views;
    EXPECT_NE(views.find("1002:1:theirs:nostate"), std::string::npos) << views;
    // The owner's copy counts as having state even though this object never sends one; only a
    // remote copy can be without.
    EXPECT_NE(a.Ask("views", "views").find("1002:1:mine:state"), std::string::npos);
}

TEST_F(MultiClient, AMasterLeavingPassesRoomObjectsOnAndItsOwnObjectsGoEverywhere) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    Peer& b = Join("bob");
    Peer& c = Join("cy");
    ASSERT_NE(a.WaitFor("entered 3"), "");
    // A room object gets an id below 1000, outside the ranges of the actors.
    ASSERT_EQ(a.Ask("roominst Crate", "inst"), "inst 500");
    ASSERT_EQ(a.Ask("inst Avatar 0", "inst"), "inst 1001");
    AllSee({&b, &c}, "view 1001 instantiated");
    EXPECT_EQ(b.Ask("destroy 500", "destroy"), "destroy refused");  // neither owner nor master
    a.Send("quit");
    AllSee({&b, &c}, "master 2");
    // Both clients must have handled the leave before their views are listed, or ann's object
    // could still be there.
    for (Peer* p : {&b, &c}) p->WaitFor("left 1");
    // The two objects part ways here: the room object 500 now belongs to bob, the new master,
    // while ann's own 1001 is gone from both clients.
    std::string bv = b.Ask("views", "views"), cv = c.Ask("views", "views");
    EXPECT_NE(bv.find("500:2:mine"), std::string::npos) << bv;
    EXPECT_NE(cv.find("500:2:theirs"), std::string::npos) << cv;
    EXPECT_EQ(bv.find("1001:"), std::string::npos) << bv;
    EXPECT_EQ(cv.find("1001:"), std::string::npos) << cv;
    // The new master may destroy the room object, everywhere.
    EXPECT_EQ(b.Ask("destroy 500", "destroy"), "destroy ok");
    // The removal reaches cy some time after bob's answer, so she is asked repeatedly, up to 50
    // times; the line below gives the verdict.
    for (int i = 0; i < 50 && c.Ask("views", "views").find("500:") != std::string::npos; ++i) c.Settle(0.05);
    EXPECT_EQ(c.Ask("views", "views").find("500:"), std::string::npos);
}

TEST_F(MultiClient, ARoomThatKeepsObjectsKeepsALeaversObjects) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann", "joinkeep");
    Peer& b = Join("bob", "joinkeep");
    ASSERT_EQ(b.Ask("inst Avatar 0", "inst"), "inst 2001");
    ASSERT_NE(a.WaitFor("view 2001 instantiated"), "");
    b.Send("quit");
    ASSERT_NE(a.WaitFor("left 2"), "");
    // In an ordinary room a leaver's objects are removed, but here ann still has bob's.
    EXPECT_NE(a.Ask("views", "views").find("2001:"), std::string::npos);
}

TEST_F(MultiClient, AFixedSceneViewReceivesCallsOnlyOnceItsSceneHasLoaded) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    Peer& b = Join("bob");
    // View 100 belongs to the Match scene, so bob has to load it before he can call on it.
    ASSERT_NE(b.Ask("load Match", "loaded Match"), "");
    // Ann holds her queue while she moves from the lobby scene to the match.
    ASSERT_NE(a.Ask("pause", "paused"), "");
    b.Ask("rpc 100 Others early", "sent");
    // This call is aimed at a view of the lobby, which ann leaves before her queue runs again.
    b.Send("badarity 7");
    a.Settle(0.3);
    EXPECT_EQ(a.Count("Tag early"), 0);
    ASSERT_NE(a.Ask("load Match", "loaded Match"), "");
    // Resumed only after the scene has loaded. The other way round, the held call would meet no
    // view 100.
    a.Send("resume");
    ASSERT_NE(a.WaitFor("view 100 Tag early from 2 bob"), "");
    // The lobby's view 7 went with its scene: its call is dropped, not delivered to anything.
    EXPECT_NE(a.WaitFor("no view 7"), "");
    b.Ask("rpc 100 Others later", "sent");
    EXPECT_NE(a.WaitFor("view 100 Tag later from 2 bob"), "");
}

TEST_F(MultiClient, OfflineModeRunsTheSameCallsLocally) {
    ASSERT_TRUE(started);
    // Not made through Join(), because "offline" has to be sent before the client enters a room.
    peers.push_back(std::make_unique<Peer>(NETOBJ_PEER, content.string(), server->Port(), "solo"));
    Peer& p = *peers.back();
    p.Send("offline");
    ASSERT_NE(p.Ask("join r", "joined"), "");
    ASSERT_EQ(p.Ask("inst Avatar 3", "inst"), "inst 1001");
    p.Ask("rpc 1001 AllBuffered one", "sent");
    // Alone in the room, the only client is also the master: a call to the others reaches nobody,
    // and one to the master comes back to it.
    p.Ask("rpc 1001 Others nobody", "sent");
    p.Ask("rpc 1001 MasterClient two", "sent");
    std::vector<std::string> want = {"view 1001 instantiated by 1 data 3", "view 1001 Tag one from 1 solo",
                                     "view 1001 Tag two from 1 solo"};
    EXPECT_EQ(p.Matching("view 1001"), want);
    EXPECT_EQ(p.Ask("destroy 1001", "destroy"), "destroy ok");
    // What is left after the destroy is the scene's own view 7, which belongs to the only player.
    EXPECT_EQ(p.Ask("views", "views"), "views 7:1:mine:state");
}

TEST_F(MultiClient, ALateJoinerTakesTheMastersObjectsMadeBeforeTheRolePassedOn) {
    ASSERT_TRUE(started);
    Peer& a = Join("ann");
    Peer& b = Join("bob");
    ASSERT_NE(a.WaitFor("entered 2"), "");
    ASSERT_EQ(a.Ask("inst Crate 4", "inst"), "inst 1001");  // the master's own, not a room object
    AllSee({&b}, "view 1001 instantiated by 1");
    a.Send("master 2");
    AllSee({&a, &b}, "master 2");
    // ann, no longer the master, may not make another; a client joining now still gets the first.
    EXPECT_EQ(a.Ask("inst Crate 5", "inst"), "inst 0");
    Peer& c = Join("cy");
    EXPECT_NE(c.WaitFor("view 1001 instantiated by 1 data 4"), "");
}

// A forged wire-level peer as the room's master, behind a server whose rules pass what it sends: the receiver
// itself refuses what the templates' marking forbids, and logs what the peer sent escaped and bounded.
class ForgedPeer : public MultiClient {
protected:
    // The base constructor has already started a server with the usual rules; this one replaces it
    // before anyone has joined. The forger is the master, so the rules here let its templates
    // pass, and a refusal has to come from the receiving client.
    ForgedPeer() {
        rt::ServerConfig cfg;
        cfg.instantiableTemplates = {{"Fixture", rt::InstantiationRule::Master},
                                     {"Avatar", rt::InstantiationRule::Master},
                                     {"Pair", rt::InstantiationRule::Master}};
        cfg.maxInstantiationsPerSecond = 100000;
        cfg.maxMessagesPerSecond = 100000;
        cfg.maxBytesPerSecond = 64 << 20;
        cfg.maxRefusedInstantiations = 100000;
        StartServer(cfg);
    }
    // The forger, first in room "r": actor 1 and its master.
    std::unique_ptr<rttest::RawPeer> Forger() {
        // Nothing moves on a raw connection unless it is serviced, so both the connecting and the
        // joining are polled, each for at most 400 rounds. Call this before any Join(), or the
        // forger is neither actor 1 nor master.
        auto p = std::make_unique<rttest::RawPeer>(server->Port());
        for (int i = 0; i < 400 && !p->connected; ++i) p->Service(5);
        rt::wire::Hello h;
        h.protocol = rt::wire::kProtocolVersion;
        h.appVersion = "1";  // the peers' partition
        h.region = "eu";
        h.nickName = "cem";
        p->Send(h);
        rt::wire::JoinOrCreateRoom j;
        j.name = "r";
        p->Send(j);
        for (int i = 0; i < 400 && !p->Has(rt::wire::Op::Joined); ++i) p->Service(5);
        EXPECT_TRUE(p->Has(rt::wire::Op::Joined));
        return p;
    }
    static rt::wire::Instantiate Object(const std::string& name, int id, bool roomOwned = false) {
        rt::wire::Instantiate m;
        m.templateName = name;
        m.viewIds = {id};
        m.roomOwned = roomOwned;
        return m;
    }
    // Aimed at the others, so the call goes to the real client and not back to the forger.
    static rt::wire::Rpc Call(int view, const std::string& method, std::vector<rt::Value> args = {}) {
        return rt::wire::Rpc{view, method, rt::RpcTarget::Others, 0, std::move(args), 0, 0};
    }
    // Keeps the forger's connection serviced while waiting for `text` on `p`.
    std::string WaitServiced(Peer& p, rttest::RawPeer& forger, const std::string& text) {
        // A plain WaitFor would leave the forger's messages unsent, since nothing else services
        // its connection. The short waits alternate with servicing, and after 1000 rounds without
        // the text the result is empty.
        for (int i = 0; i < 1000; ++i) {
            forger.Service(2);
            std::string line = p.WaitFor(text, 0.003);
            if (!line.empty()) return line;
        }
        return "";
    }
};

TEST_F(ForgedPeer, AReceiverInstantiatesOnlyWhatTheTemplatesMarkingAllows) {
    ASSERT_TRUE(started);
    auto forger = Forger();
    Peer& a = Join("ann");
    forger->Send(Object("Fixture", 1001));    // not network-instantiable
    forger->Send(Object("Pair", 501, true));  // a player's template as a room object
    forger->Send(Object("Avatar", 1003));     // its own avatar
    forger->Send(Object("Avatar", 1004));     // and a second one
    // A call on the one object that should be accepted, sent last: once it arrives, the earlier
    // messages have all been judged.
    forger->Send(Call(1003, "Tag", {rt::Value("end")}));
    ASSERT_NE(WaitServiced(a, *forger, "view 1003 Tag end"), "");
    EXPECT_NE(a.Index("view 1003 instantiated by 1"), std::string::npos);
    // None of the three refused objects may leave any view line at all.
    for (const char* view : {"view 1001", "view 501", "view 1004"}) EXPECT_EQ(a.Count(view), 0) << view;
    EXPECT_EQ(a.Count("\"Fixture\" by actor 1 refused: the template is not instantiable"), 1);
    EXPECT_EQ(a.Count("\"Pair\" by actor 1 refused: it is a player's template, not a room object"), 1);
    EXPECT_EQ(a.Count("\"Avatar\" by actor 1 refused: its creator already has one"), 1);
    std::string views = a.Ask("views", "views");
    EXPECT_EQ(views.find("1001:"), std::string::npos) << views;
}

TEST_F(ForgedPeer, NamesFromAPeerAreLoggedEscapedAndBounded) {
    ASSERT_TRUE(started);
    auto forger = Forger();
    Peer& a = Join("ann");
    forger->Send(Object("Avatar", 1001));
    // Names that would forge log lines: a line break, a carriage return, an escape sequence, a NUL.
    const std::vector<std::string> forged = {"Kill\nFORGED line", "Cr\rFORGED cr", "Esc\x1b[2JFORGED",
                                             std::string("Nul\0FORGED hidden", 17)};
    // None of these is a known method, so each is dropped and its name logged. The last name is
    // given its length of 17, since a plain literal would end at the NUL.
    for (const auto& name : forged) forger->Send(Call(1001, name));
    forger->Send(Call(1001, "Tag", {rt::Value("escaped")}));
    ASSERT_NE(WaitServiced(a, *forger, "Tag escaped"), "");
    // The log has to hold the visible characters backslash and n, not a line break; the doubled
    // backslash in the text says just that.
    EXPECT_EQ(a.Count("\"Kill\\nFORGED line\" dropped"), 1);
    EXPECT_EQ(a.Count("\"Cr\\rFORGED cr\" dropped"), 1);
    EXPECT_EQ(a.Count("\"Esc\\x1b[2JFORGED\" dropped"), 1);
    EXPECT_EQ(a.Count("\"Nul\\0FORGED hidden\" dropped"), 1);
    // No line of its own: each forged text sits inside the drop's line.
    for (const auto& line : a.Matching("FORGED")) EXPECT_EQ(line.rfind("log [netobj] remote call", 0), 0u) << line;
    // One line per forged name: a break that got through would have split a line.
    EXPECT_EQ(a.Matching("FORGED").size(), forged.size());
    // Looks through the whole output, not just the drop lines, for a raw control character.
    EXPECT_EQ(a.All().find('\x1b'), std::string::npos);
    EXPECT_EQ(a.All().find('\r'), std::string::npos);

    // 1,500 distinct 1 KB names: a bounded number of lines.
    for (int i = 0; i < 1500; ++i) {
        std::string name = "Unknown" + std::to_string(i);
        // The number stands in front of the padding, so every name stays distinct and no repeat
        // can explain a low line count.
        name.resize(1000, 'x');
        forger->Send(Call(1001, name));
        // Servicing now and then sends part of the flood on its way while the rest is still being
        // queued.
        if (i % 100 == 0) forger->Service(1);
    }
    forger->Send(Call(1001, "Tag", {rt::Value("flooded")}));
    ASSERT_NE(WaitServiced(a, *forger, "Tag flooded"), "");
    int lines = a.Count("remote call \"Unknown");
    EXPECT_GT(lines, 0);
    // Some drops must be logged, but far fewer than the 1,500 that were sent.
    EXPECT_LT(lines, 100);
}

}  // namespace
