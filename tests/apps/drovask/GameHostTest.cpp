// The game client's default set-up: an embedded backend and room server with room tickets on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "apps/drovask/GameHost.h"
#include "platform/backend/Client.h"
#include "platform/engine/Log.h"
#include "platform/realtime/Client.h"

namespace {

struct Heard : rt::ClientCallbacks {
    bool joined = false, authFailed = false;
    rt::DisconnectCause failed = rt::DisconnectCause::None;
    void OnJoinedRoom() override { joined = true; }
    void OnCustomAuthenticationFailed(const std::string&) override { authFailed = true; }
    void OnFailedToConnect(rt::DisconnectCause cause) override { failed = cause; }
};

// A data folder of its own, removed after everything that uses it.
struct DataDir {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("gamehost_" + std::to_string(::getpid()));
    ~DataDir() { std::filesystem::remove_all(path); }
};

class GameHostTickets : public ::testing::Test {
protected:
    GameHostTickets() {
        engine::SetLogToStderr(false);
        sink = engine::AddLogSink([this](const engine::LogEntry& e) { logs.push_back(e.message); });
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        host.Attach(runtime);
        rooms = host.Rooms();
        rooms->AddCallbackTarget(&heard);
    }
    ~GameHostTickets() override {
        if (rooms) rooms->RemoveCallbackTarget(&heard);
        engine::RemoveLogSink(sink);
    }
    static engine::RuntimeOptions Options(const std::filesystem::path& data) {
        engine::RuntimeOptions o;
        o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
        o.dataPath = data;
        o.memoryPrefs = true;
        return o;
    }
    // Runs frames as the game's loop does until `done` holds; false after the time limit.
    bool Pump(const std::function<bool()>& done, double seconds = 15) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            host.Update();
            runtime.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    DataDir data;
    engine::Runtime runtime{Options(data.path)};
    GameHost host{{std::string(DROVASK_SOURCE_DIR) + "/content", data.path, "", ""}};
    rt::Client* rooms = nullptr;
    Heard heard;
    std::vector<std::string> logs;
    int sink = 0;
};

TEST_F(GameHostTickets, ALoggedInPlayerGetsATicketForTheRegionItConnectsToAndJoins) {
    bool registered = false;
    host.Backend()->RegisterUser("Tess_1", "hunter22",
                                       [&](bool ok, const backend::Error&, const nlohmann::json&) { registered = ok; });
    ASSERT_TRUE(Pump([&] { return registered; }));
    // Not the preferred region: a ticket for any other is refused by the room server.
    ASSERT_TRUE(rooms->ConnectToRegion("asia"));
    ASSERT_TRUE(Pump([&] { return rooms->InLobby() || heard.failed != rt::DisconnectCause::None; }));
    EXPECT_EQ(rooms->CloudRegion(), "asia");
    ASSERT_TRUE(rooms->JoinOrCreateRoom("duel", {}));
    EXPECT_TRUE(Pump([&] { return heard.joined; }));
    EXPECT_FALSE(heard.authFailed);
}

// A player who is not logged in (a guest) connects with a guest's ticket and plays in rooms.
TEST_F(GameHostTickets, APlayerNotLoggedInConnectsWithAGuestTicket) {
    ASSERT_FALSE(host.Backend()->IsLoggedIn());
    ASSERT_TRUE(rooms->ConnectUsingSettings());
    ASSERT_TRUE(Pump([&] { return rooms->InLobby() || heard.failed != rt::DisconnectCause::None; }));
    EXPECT_EQ(heard.failed, rt::DisconnectCause::None);
    EXPECT_FALSE(heard.authFailed);
    ASSERT_TRUE(rooms->JoinOrCreateRoom("guests", {}));
    EXPECT_TRUE(Pump([&] { return heard.joined; }));
    ASSERT_NE(rooms->LocalPlayer(), nullptr);
    EXPECT_EQ(rooms->LocalPlayer()->userId.rfind("guest-", 0), 0u);
}

}  // namespace
