// Armour a device bought before purchases were kept per account, then a match on real servers: the account
// playing on that device spawns with it, and the other client sees its armour level and armour.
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

bool Register(const std::string& base, const std::string& user, const std::string& password) {
    engine::MainThreadQueue queue;
    backend::Client account(base, queue);
    std::optional<bool> registered;
    account.RegisterUser(user, password, [&](bool ok, const backend::Error&, const json&) { registered = ok; });
    for (int i = 0; i < 2000 && !registered; ++i) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return registered.value_or(false);
}

TEST(EconomyArmour, ArmourKeptOnTheDeviceIsWornAtSpawnAndSeenByTheOtherClient) {
    fs::path dir = fs::temp_directory_path() / ("drovask-e2e-armour-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ticket::Key key = ticket::RandomKey();
    std::string error;
    rt::ServerConfig r;
    r.listenAddress = "127.0.0.1";
    r.regions = {"eu"};
    r.ticketKey = key;
    r.logLevel = rt::LogLevel::Warning;
    rt::RoomServer rooms(r);
    ASSERT_TRUE(rooms.Start(&error)) << error;
    backend::ServerConfig b;
    b.storageUrl = (dir / "backend.db").string();
    b.ticketKey = key;
    b.roomServers = {{"eu", "127.0.0.1:" + std::to_string(rooms.Port())}};
    backend::Server backendServer(b);
    ASSERT_TRUE(backendServer.Start(&error)) << error;
    const std::string password = "pass-armour-1234";
    ASSERT_TRUE(Register(backendServer.BaseUrl(), "buyer", password));
    ASSERT_TRUE(Register(backendServer.BaseUrl(), "rival", password));

    // The buyer's device holds armour level 3 (value 180) under the plain keys an earlier version wrote.
    fs::create_directories(dir / "buyer");
    std::ofstream(dir / "buyer" / "prefs.json")
        << json{{"entries", {{"ArmorSeviye", {{"int", 3}}}, {"ArmorValue", {{"int", 180}}}}}}.dump();
    // Each signs in through the login panel as a player does, then enters the room.
    auto script = [](const std::string& other) {
        const std::string area = "UI Root/LoginPanel/AccountPanel/SignInArea/";
        const json room = {{"room", "armour-room"}, {"map", "Arena"}, {"mode", "TDM"}, {"roundSeconds", 90},
                           {"maxPlayers", 2}};
        return json{{"timeLimit", 240},
                    {"steps", json::array({
                                  {{"wait", {{"target", "UI Root/PrivacyPanel/AcceptButton"}}}, {"timeout", 40}},
                                  {{"press", "UI Root/PrivacyPanel/AcceptButton"}},
                                  {{"wait", {{"target", area + "SignInButton"}}}, {"timeout", 10}},
                                  {{"type", {{"into", area + "UsernameInput"}, {"env", "DROVASK_PLAY_USER"}}}},
                                  {{"type", {{"into", area + "PasswordInput"}, {"env", "DROVASK_PLAY_PASSWORD"}}}},
                                  {{"press", area + "SignInButton"}},
                                  {{"wait", {{"value", "loginMethod"}, {"equals", "Quarnel"}}}, {"timeout", 30}},
                                  {{"enterRoom", room}, {"timeout", 90}},
                                  {{"wait", {{"player", other}}}, {"timeout", 120}},
                                  {{"wait", {{"value", "ownArmour"}}}, {"timeout", 30}},
                                  {{"sleep", 4}},
                              })}};
    };
    std::ofstream(dir / "buyer.json") << script("rival").dump();
    std::ofstream(dir / "rival.json") << script("buyer").dump();
    auto start = [&](const std::string& who) {
        return playmatch::Child::Start(
            {(kBuild / "apps/drovask/drovask").string(), "--headless", "--data-dir", (dir / who).string(),
             "--backend", backendServer.BaseUrl(), "--play", (dir / (who + ".json")).string(), "--play-report",
             (dir / (who + "-report.json")).string(), "--seed", who == "buyer" ? "11" : "12"},
            {{"DROVASK_PLAY_USER", who}, {"DROVASK_PLAY_PASSWORD", password}}, dir / (who + ".log"), nullptr, 0,
            error);
    };
    auto buyerChild = start("buyer");
    ASSERT_TRUE(buyerChild) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the buyer creates the room
    auto rivalChild = start("rival");
    ASSERT_TRUE(rivalChild) << error;
    for (int i = 0; i < 4800 && !(buyerChild->Poll() && rivalChild->Poll()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(buyerChild->Stop(), 0) << "see " << (dir / "buyer.log");
    EXPECT_EQ(rivalChild->Stop(), 0) << "see " << (dir / "rival.log");
    auto report = [&](const std::string& who) {
        std::ifstream in(dir / (who + "-report.json"));
        return in ? json::parse(in, nullptr, false) : json();
    };
    const json bought = report("buyer"), seen = report("rival");
    ASSERT_TRUE(bought.is_object() && seen.is_object());
    EXPECT_EQ(bought["status"], "done") << bought.dump();
    EXPECT_EQ(seen["status"], "done") << seen.dump();
    EXPECT_EQ(bought["values"].value("armourLevel", json()), 3.0);
    EXPECT_EQ(bought["values"].value("ownArmour", json()), 180.0);
    EXPECT_EQ(seen["values"].value("ownArmour", json()), 150.0);
    const json others = json::parse(seen["values"].value("othersArmour", std::string("{}")), nullptr, false);
    ASSERT_TRUE(others.is_object() && others.contains("buyer")) << seen["values"].dump();
    EXPECT_EQ(others["buyer"].value("ArmorLv", json()), 3.0);
    EXPECT_EQ(others["buyer"].value("PlayerArmor", json()), 180.0);
    backendServer.Stop();
    rooms.Stop();
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
