// A game client given only a backend address learns each region's room server from the backend and enters a
// room on the server of the region it asked for; the answer is kept in its data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/drovask-play-match/Processes.h"
#include "platform/backend/Client.h"
#include "platform/backend/Server.h"
#include "platform/engine/MainThread.h"
#include "platform/realtime/RoomServer.h"
#include "platform/ticket/RoomTicket.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;

TEST(Regions, AClientGivenOnlyABackendJoinsARoomOnTheServerOfItsRegion) {
    fs::path dir = fs::temp_directory_path() / ("drovask-e2e-regions-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ticket::Key key = ticket::RandomKey();
    std::string error;

    // Two room servers, each serving one region, both checking tickets signed with the backend's key.
    std::map<std::string, std::unique_ptr<rt::RoomServer>> rooms;
    std::map<std::string, std::string> named;
    for (const char* region : {"north", "south"}) {
        rt::ServerConfig r;
        r.listenAddress = "127.0.0.1";
        r.regions = {region};
        r.ticketKey = key;
        r.logLevel = rt::LogLevel::Warning;
        auto server = std::make_unique<rt::RoomServer>(r);
        ASSERT_TRUE(server->Start(&error)) << error;
        named[region] = "127.0.0.1:" + std::to_string(server->Port());
        rooms[region] = std::move(server);
    }
    backend::ServerConfig b;
    b.storageUrl = (dir / "backend.db").string();
    b.ticketKey = key;
    b.roomServers = named;
    backend::Server backendServer(b);
    ASSERT_TRUE(backendServer.Start(&error)) << error;

    engine::MainThreadQueue queue;
    backend::Client account(backendServer.BaseUrl(), queue);
    std::optional<bool> registered;
    account.RegisterUser("wanderer", "pass-wanderer-1234",
                         [&](bool ok, const backend::Error&, const json&) { registered = ok; });
    for (int i = 0; i < 2000 && !registered; ++i) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(registered.value_or(false));

    json script = json::array({
        {{"enterRoom", {{"user", "wanderer"}, {"map", "Arena"}, {"region", "south"}, {"room", "far-south"}}},
         {"timeout", 60}},
        {{"sleep", 5}},
    });
    std::ofstream(dir / "script.json") << script.dump();
    auto child = playmatch::Child::Start(
        {(kBuild / "apps/drovask/drovask").string(), "--data-dir", (dir / "data").string(), "--backend",
         backendServer.BaseUrl(), "--play", (dir / "script.json").string(), "--play-report",
         (dir / "report.json").string()},
        {{"DROVASK_PLAY_PASSWORD", "pass-wanderer-1234"}}, dir / "client.log", nullptr, 0, error);
    ASSERT_TRUE(child) << error;

    // The room is made on the south server and nowhere else (what the client does after joining is not this
    // test's business, so the figures are read while it is in the room).
    rt::ServerMetrics south, north;
    for (int i = 0; i < 1200 && south.playersInRooms == 0 && !child->Poll(); ++i) {
        south = rooms["south"]->Metrics();
        north = rooms["north"]->Metrics();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(south.playersInRooms, 1) << "see " << (dir / "client.log");
    EXPECT_EQ(south.rooms, 1);
    EXPECT_EQ(north.rooms, 0);
    EXPECT_EQ(north.clients, 0);

    // The backend's answer is kept for a start without network.
    std::ifstream kept(dir / "data" / "room-regions.json");
    json keptJson = kept ? json::parse(kept, nullptr, false) : json();
    EXPECT_EQ(keptJson["backend"], backendServer.BaseUrl());
    EXPECT_EQ(keptJson["regions"], json(named));

    for (int i = 0; i < 600 && !child->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(child->Stop(), 0) << "see " << (dir / "client.log");
    std::ifstream in(dir / "report.json");
    json report = in ? json::parse(in, nullptr, false) : json();
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["status"], "done") << report.dump();
    EXPECT_EQ(report["room"]["name"], "far-south");
    backendServer.Stop();
    for (auto& [region, server] : rooms) server->Stop();
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
