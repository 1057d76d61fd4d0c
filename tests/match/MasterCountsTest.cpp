// "Kills" and "Deaths" kept by the master: the rules on their own, then the match controller on a real room
// server answering a player who writes its own counts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "foundation/NetworkCallbacks.h"
#include "match/MasterCounts.h"
#include "match/RoomController.h"
#include "match/RoundCycle.h"
#include "platform/realtime/RoomServer.h"
#include "tests/foundation/World.h"

namespace {

constexpr int kMaster = 1, kOther = 2, kServer = 0;

TEST(MasterCounts, OnlyTheMastersWritesAndAnEnteringZeroStand) {
    match::MasterCounts counts;
    // The steps run in order on one table, so each one builds on what the steps before it left
    // kept.
    struct Step {
        const char* what;
        int actor, writer;
        // First what the writer sets, then what has to be written back in answer. An empty answer
        // lets the change stand.
        rt::Properties changed, back;
        int kills;  // kept afterwards
    } steps[] = {
        {"owner's 0 on entering", kOther, kOther, {{"Kills", 0}, {"Deaths", 0}}, {}, 0},
        {"master credits a kill", kOther, kMaster, {{"Kills", 3}}, {}, 3},
        {"owner raises itself", kOther, kOther, {{"Kills", 40}}, {{"Kills", 3}}, 3},
        {"owner's 0 once kept", kOther, kOther, {{"Kills", 0}}, {{"Kills", 3}}, 3},
        {"someone else", kOther, 3, {{"Deaths", 7}}, {{"Deaths", 0}}, 3},
        {"not a number", kOther, kMaster, {{"Kills", "x"}}, {{"Kills", 3}}, 3},
        {"server put-back", kOther, kServer, {{"Kills", 2}}, {}, 2},
        {"other keys pass", kOther, kOther, {{"Strike", 9}}, {}, 2},
    };
    // The owner's 0 passes in the first step, when nothing is kept yet. Once the master has
    // credited 3, the owner's 40 and its 0 are both answered with 3. Even the master's own write
    // is refused when it is not a number. The server's 2 is taken over as the kept value, so the
    // last step, with an unrelated key, still finds 2.
    for (const Step& s : steps) {
        EXPECT_EQ(counts.OnChange(s.actor, s.writer, kMaster, s.changed), s.back) << s.what;
        EXPECT_EQ(counts.Kept(s.actor, "Kills"), s.kills) << s.what;
    }
    // Unknown to the master and not an entering 0: put back to 0.
    EXPECT_EQ(counts.OnChange(5, 5, kMaster, {{"Kills", 4}}), (rt::Properties{{"Kills", 0}}));
    counts.Forget(kOther);
    // Forgotten is not the same as 0: a first 0 is accepted because nothing is kept yet, so the
    // two states must stay apart.
    EXPECT_EQ(counts.Kept(kOther, "Kills"), std::nullopt);
}

TEST(MasterCounts, SeedTakesTheRoomsPresentValues) {
    match::MasterCounts counts;
    // Gives the table a player whom the seed below does not list, to show that seeding replaces
    // the table and does not merge into it.
    counts.OnChange(9, kMaster, kMaster, {{"Kills", 5}});
    counts.Seed({{kMaster, "Ann", "", {{"Kills", 4}, {"Deaths", 1}}}, {kOther, "Bob", "", {{"Kills", "x"}}}});
    EXPECT_EQ(counts.Kept(kMaster, "Kills"), 4);
    EXPECT_EQ(counts.Kept(kMaster, "Deaths"), 1);
    // Bob's value is not a number, so he is seeded with 0.
    EXPECT_EQ(counts.Kept(kOther, "Kills"), 0);
    EXPECT_EQ(counts.Kept(9, "Kills"), std::nullopt);  // the old table goes
    // Equal to what is kept, so there is nothing to put back. On the next line Bob writes to Ann's
    // count and her 4 is restored.
    EXPECT_EQ(counts.OnChange(kOther, kOther, kMaster, {{"Kills", 0}}), rt::Properties{});
    EXPECT_EQ(counts.OnChange(kMaster, kOther, kMaster, {{"Kills", 0}}), (rt::Properties{{"Kills", 4}}));
}

// The master's controller in a map scene and a second client, both in room "r" on a loopback room server.
class MasterKeepsCounts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        server = std::make_unique<rt::RoomServer>(rt::ServerConfig{});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        world = std::make_unique<testworld::World>("match");
        // The port is asked for after Start, when the server is listening.
        settings.regions["eu"] = "127.0.0.1:" + std::to_string(server->Port());
        master = std::make_unique<rt::Client>(settings);
        rt::NetObjects::Install(*world->rt, *master);
        NetworkCallbacks::SetClient(master.get());
        master->SetNickName("Ann");
        rt::RoomOptions o;
        o.customRoomProperties = {{"GameMode", "TDM"}, {"RoundDuration", 300.0f}, {"RT", 300.0f}};
        // The first client in creates the room and becomes its master, so the room's properties
        // are given here. Bob joins the existing room and passes empty options.
        ASSERT_TRUE(Join(*master, o));
        engine::SceneManager::CreateScene("Ice Town");
        auto* go = engine::GameObject::Create("_RoomController(Clone)");
        // Inactive until the view has its id and the controller is attached, so the controller
        // wakes with its view complete.
        go->SetActive(false);
        go->AddComponent<rt::NetworkView>()->viewID = 100;
        rc = go->AddComponent<RoomController>();
        go->SetActive(true);
        other = std::make_unique<rt::Client>(settings);
        other->SetNickName("Bob");
        ASSERT_TRUE(Join(*other, {}));
        ASSERT_TRUE(Pump([&] { return master->PlayerList().size() == 2; }));
        // A condition that is never true turns Pump into a plain wait; 0.3 s lets traffic from the
        // join settle before a test begins.
        Pump([] { return false; }, 0.3);
    }
    void TearDown() override {
        other.reset();
        // The callbacks and the net objects let go of the master before it is destroyed, while the
        // world they were installed on still exists. The server stops last, after both clients
        // have gone.
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        master.reset();
        world.reset();
        server->Stop();
    }
    // The && chain keeps the order: the lobby must be reached before a room is asked for, and the
    // first step that fails or times out ends the join.
    bool Join(rt::Client& c, const rt::RoomOptions& o) {
        return c.ConnectToRegion("eu") && Pump([&] { return c.InLobby(); }) && c.JoinOrCreateRoom("r", o) &&
               Pump([&] { return c.InRoom(); });
    }
    // Steps the world and the second client on this thread until the condition holds or the time
    // is up. The pause of 1 ms leaves time for the server to answer.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->Step(0.02);
            // Still null while the master joins during SetUp.
            if (other) other->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more after the deadline, so a condition met by the last step still counts.
        return done();
    }
    // The second player's count as the given client sees it. An unknown player, a missing key or a
    // value that is no number gives -1, which keeps "not there yet" apart from a real 0.
    int Seen(rt::Client& by, const char* key) {
        const rt::PlayerInfo* p = by.GetPlayer(other->LocalActorNumber());
        auto it = p ? p->customProperties.find(key) : rt::Properties::const_iterator{};
        return p && it != p->customProperties.end() ? static_cast<int>(it->second.AsInt(-1)) : -1;
    }

    std::unique_ptr<rt::RoomServer> server;
    std::unique_ptr<testworld::World> world;
    rt::ClientSettings settings;
    std::unique_ptr<rt::Client> master, other;
    RoomController* rc = nullptr;
};

TEST_F(MasterKeepsCounts, APlayersOwnCountsArePutBackToTheMastersValues) {
    ASSERT_TRUE(master->IsMasterClient());
    other->SetLocalPlayerProperties({{"Kills", 0}, {"Deaths", 0}});  // entering
    // The entering 0 has to arrive at the master before the credit goes out, so the two writes
    // cannot cross.
    ASSERT_TRUE(Pump([&] { return Seen(*master, "Kills") == 0; }));
    master->SetPlayerProperties(other->LocalActorNumber(), {{"Kills", 2}});
    ASSERT_TRUE(Pump([&] { return Seen(*other, "Kills") == 2; }));

    other->SetLocalPlayerProperties({{"Kills", 50}, {"Deaths", 3}});
    // A fixed wait, because Kills was already 2 before this write: waiting for 2 could succeed at
    // once, before the forged 50 had even travelled.
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(Seen(*other, "Kills"), 2);
    EXPECT_EQ(Seen(*other, "Deaths"), 0);
    EXPECT_EQ(Seen(*master, "Kills"), 2);
}

TEST_F(MasterKeepsCounts, ANewMasterSeedsFromTheRoom) {
    master->SetLocalPlayerProperties({{"Kills", 6}});
    Pump([] { return false; }, 0.3);
    // Empties the table to imitate a client that has kept nothing so far. The callback is then
    // called directly, with no real change of master.
    rc->masterCounts = {};
    rt::PlayerInfo me;
    me.actorNumber = master->LocalActorNumber();
    rc->OnMasterClientSwitched(me);
    EXPECT_EQ(rc->masterCounts.Kept(me.actorNumber, "Kills"), 6);
    // Bob has written no counts in this test, and the seed gives him 0 rather than leaving him
    // unknown.
    EXPECT_EQ(rc->masterCounts.Kept(other->LocalActorNumber(), "Kills"), 0);
}

// A client entering a room whose round ends while its controller is still starting up: the master (a plain
// client here) ends the round while the entering client's queue is paused, as the menu pauses it for the map.
class EnteringAsTheRoundEnds : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        server = std::make_unique<rt::RoomServer>(rt::ServerConfig{});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        world = std::make_unique<testworld::World>("match");
        settings.regions["eu"] = "127.0.0.1:" + std::to_string(server->Port());
        master = std::make_unique<rt::Client>(settings);
        master->SetNickName("Max");
        rt::RoomOptions o;
        o.customRoomProperties = {{"GameMode", "FFA"}, {"RoundDuration", 300.0f}, {"RT", 300.0f}, {"GameStatus", 0}};
        ASSERT_TRUE(Join(*master, o));
        ann = std::make_unique<rt::Client>(settings);
        // The roles are the other way round from the fixture above: the entering client is tied to
        // the world and the callbacks, and the master only writes room properties.
        rt::NetObjects::Install(*world->rt, *ann);
        NetworkCallbacks::SetClient(ann.get());
        ann->SetNickName("Ann");
        ASSERT_TRUE(Join(*ann, {}));
        // Ann joined second. Were she the master, her controller would be the one running the
        // round and the test would show something else.
        ASSERT_FALSE(ann->IsMasterClient());
    }
    void TearDown() override {
        // Ann is released by the callbacks and net objects before she is destroyed, and the server
        // stops after both clients are gone.
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        ann.reset();
        master.reset();
        world.reset();
        server->Stop();
    }
    bool Join(rt::Client& c, const rt::RoomOptions& o) {
        return c.ConnectToRegion("eu") && Pump([&] { return c.InLobby(); }) && c.JoinOrCreateRoom("r", o) &&
               Pump([&] { return c.InRoom(); });
    }
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->Step(0.02);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::unique_ptr<rt::RoomServer> server;
    std::unique_ptr<testworld::World> world;
    rt::ClientSettings settings;
    std::unique_ptr<rt::Client> master, ann;
};

TEST_F(EnteringAsTheRoundEnds, TheEnteringWinnerSeesTheEndScreenAndIsPaid) {
    // Paused before the master writes, so the end of the round waits in Ann's queue instead of
    // being handled before her controller exists. Nothing in the test resumes the queue, so that
    // is left to the code under test.
    ann->SetMessageQueueRunning(false);
    master->SetRoomProperties({{"GameStatus", 3}, {"WinningPlayer", rt::Value(rt::PlayerRef{ann->LocalActorNumber()})},
                               {"ReferenceTime", static_cast<float>(master->Time())}});
    // This proves only that the master sees its own change; the short sleep after it covers the
    // way to Ann.
    ASSERT_TRUE(Pump([&] { return PropertyInt(master->CurrentRoom()->options.customRoomProperties, "GameStatus") == 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the change reaches Ann's paused queue

    engine::SceneManager::CreateScene("Ice Town");
    auto* overview = engine::GameObject::Create("WelcomeCamera");
    // Starts hidden, so finding it active later shows that the controller switched to the end
    // screen.
    overview->SetActive(false);
    auto* go = engine::GameObject::Create("_RoomController(Clone)");
    go->SetActive(false);
    go->AddComponent<rt::NetworkView>()->viewID = 100;
    auto* rc = go->AddComponent<RoomController>();
    rc->welcomeCamera = overview;
    go->SetActive(true);
    // The end status is checked only once setup is done, because the case under test is a round
    // that ended before that point.
    ASSERT_TRUE(Pump([&] { return rc->doneSetup; }));
    EXPECT_EQ(rc->currentGameStatus, 3);
    EXPECT_TRUE(overview->ActiveSelf()) << "the end screen's overview";
    // The payment may come a little after setup, so up to 2 s are allowed for the cash to reach
    // exactly 500.
    ASSERT_TRUE(Pump([&] { return rc->GetCash() == 500; }, 2)) << "the round's win is paid";
}

}  // namespace
