// Before a rewarded video the master role passes to the next player, on a loopback room server with two clients.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "economy/AdPlacements.h"
#include "hud/HudControl.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Client.h"
#include "platform/realtime/RoomServer.h"
#include "tests/foundation/World.h"

namespace {

// Runs a room server in the process, joins one or two clients to the same room and presses the
// HUD's two video buttons to see which client ends up as master. SetUp joins the first client and
// installs it in the world; the test adds the second one later. Pump moves world and clients along
// until a condition holds, and each press is followed by such a wait because the switch has to
// travel through the server.
class MasterHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        server = std::make_unique<rt::RoomServer>(rt::ServerConfig{});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        world = std::make_unique<testworld::World>("hud");
        // The port is read from the running server, so this comes after Start and before any
        // client is built from the settings.
        settings.regions["eu"] = "127.0.0.1:" + std::to_string(server->Port());
        master = std::make_unique<rt::Client>(settings);
        rt::NetObjects::Install(*world->rt, *master);
        ASSERT_TRUE(Join(*master));
        engine::SceneManager::CreateScene("Ice Town");
        hud = engine::GameObject::Create("UI Root")->AddComponent<HudControl>();
        hud->SetEnabled(false);
        hud->rentOfferGo = engine::GameObject::Create("rent");
    }
    // NetObjects was given the first client by reference, so it is uninstalled before that client
    // is destroyed. The server stops last, after both clients are gone.
    void TearDown() override {
        other.reset();
        rt::NetObjects::Uninstall();
        master.reset();
        world.reset();
        server->Stop();
    }
    bool Join(rt::Client& c) {
        return c.ConnectToRegion("eu") && Pump([&] { return c.InLobby(); }) && c.JoinOrCreateRoom("r", {}) &&
               Pump([&] { return c.InRoom(); });
    }
    // The limit is wall-clock time, while each pass steps the world by 0.02 s. The second client
    // is updated through the member, so it must be stored in other before Join is called on it.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->Step(0.02);
            if (other) other->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::unique_ptr<rt::RoomServer> server;
    std::unique_ptr<testworld::World> world;
    rt::ClientSettings settings;
    std::unique_ptr<rt::Client> master, other;
    HudControl* hud = nullptr;
};

TEST_F(MasterHandOver, VideoButtonsPassTheMasterRoleOnlyWhenSomeoneIsThere) {
    hud->GetDoubleVideo();  // alone in the room: stays master
    // The condition never holds, so this spends the full 0.2 s and gives a wrong switch time to
    // arrive before the check.
    Pump([] { return false; }, 0.2);
    EXPECT_TRUE(master->IsMasterClient());

    other = std::make_unique<rt::Client>(settings);
    ASSERT_TRUE(Join(*other));
    // The first client must have heard of the newcomer before a button is pressed, or it could
    // still count itself alone.
    ASSERT_TRUE(Pump([&] { return master->PlayerList().size() == 2; }));
    struct Case {
        const char* button;
        void (HudControl::*press)();
    };
    const Case cases[] = {{"double reward", &HudControl::GetDoubleVideo}, {"rent", &HudControl::RentWeapon}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(master->IsMasterClient());
        HudControl* h = hud;
        (h->*c.press)();
        // Each client hears of the switch in its own time: both must come to agree.
        EXPECT_TRUE(Pump([&] { return other->IsMasterClient() && !master->IsMasterClient(); }));
        // Back to the first client for the next button.
        ASSERT_TRUE(other->SetMasterClient(master->LocalActorNumber()));
        ASSERT_TRUE(Pump([&] { return master->IsMasterClient() && !other->IsMasterClient(); }));
    }
}

}  // namespace
