// Armour bought through the menu's weapon screen, then a match on real servers: the buyer spawns with it, and
// the other client sees its armour level and armour.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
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

// Now on the local clock as the calendar stores it ("dd/MM/yyyy HH:mm:ss").
std::string LocalNowSlashed() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

TEST(EconomyArmour, ArmourBoughtInTheMenuIsWornAtSpawnAndSeenByTheOtherClient) {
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

    // The buyer's device: coins an earlier version kept (its first sign-in moves them into the profile), the
    // tutorial, the control layout and today's calendar reward behind it, so the menu opens on its main screen.
    fs::create_directories(dir / "buyer");
    std::ofstream(dir / "buyer" / "prefs.json")
        << json{{"entries",
                 {{"PlayerName", {{"string", "buyer"}}}, {"TotalCoin", {{"int", 3000}}}, {"Tutor", {{"int", 1}}},
                  {"Kayitli", {{"int", 1}}}, {"PlayDateOld", {{"string", LocalNowSlashed()}}}}}}
               .dump();
    // The armour's three steps on the weapon screen (a failed roll is tried again): WEAPONS, the armour tab, the
    // upgrade button, the result's OK.
    const std::string shop = "WeaponShop/SilahEkrani/";
    json buy = json::array({
        {{"wait", {{"target", "SilahSecimEkraninaGitButton"}}}, {"timeout", 60}},
        {{"sleep", 1}},
        {{"press", "SilahSecimEkraninaGitButton"}},
        {{"wait", {{"target", shop + "SelectionControls/TabArmor"}}}, {"timeout", 10}},
        {{"sleep", 0.5}},
        {{"press", shop + "SelectionControls/TabArmor"}},
        {{"wait", {{"target", shop + "ArmorStatButtons/ArmorUpgradeButton"}}}, {"timeout", 10}},
    });
    for (int i = 0; i < 6; ++i) {
        const json below = {{"value", "armourLevel"}, {"below", 3}};
        buy.push_back({{"press", shop + "ArmorStatButtons/ArmorUpgradeButton"}, {"while", below}});
        buy.push_back({{"sleep", 1}});
        buy.push_back({{"press", "WeaponShop/UpgradeSuccessEkrani/SuccessOK"},
                       {"while", {{"target", "WeaponShop/UpgradeSuccessEkrani/SuccessOK"}}}});
        buy.push_back({{"press", "WeaponShop/UpgradeFailedEkrani/FailedOK"},
                       {"while", {{"target", "WeaponShop/UpgradeFailedEkrani/FailedOK"}}}});
        buy.push_back({{"sleep", 0.5}});
    }
    buy.push_back({{"wait", {{"value", "armourLevel"}, {"equals", 3}}}, {"timeout", 5}});
    buy.push_back({{"press", shop + "BackGunSelectionButton"}});
    buy.push_back({{"wait", {{"target", "SilahSecimEkraninaGitButton"}}}, {"timeout", 10}});
    // Each signs in through the login panel as a player does, then enters the room.
    auto script = [&](const std::string& other, bool buys) {
        const std::string area = "UI Root/LoginPanel/AccountPanel/SignInArea/";
        const json room = {{"room", "armour-room"}, {"map", "Arena"}, {"mode", "TDM"}, {"roundSeconds", 90},
                           {"maxPlayers", 2}};
        json steps = json::array({
            {{"wait", {{"target", "UI Root/PrivacyPanel/AcceptButton"}}}, {"timeout", 40}},
            {{"press", "UI Root/PrivacyPanel/AcceptButton"}},
            {{"wait", {{"target", area + "SignInButton"}}}, {"timeout", 10}},
            {{"type", {{"into", area + "UsernameInput"}, {"env", "DROVASK_PLAY_USER"}}}},
            {{"type", {{"into", area + "PasswordInput"}, {"env", "DROVASK_PLAY_PASSWORD"}}}},
            {{"press", area + "SignInButton"}},
            {{"wait", {{"value", "loginMethod"}, {"equals", "Quarnel"}}}, {"timeout", 30}},
        });
        if (buys) steps.insert(steps.end(), buy.begin(), buy.end());
        for (const json& s : json::array({
                 {{"enterRoom", room}, {"timeout", 90}},
                 {{"wait", {{"player", other}}}, {"timeout", 120}},
                 {{"wait", {{"value", "ownArmour"}, {"above", 0}}}, {"timeout", 30}},
                 // the buyer joins last: it stays until the other client has seen it
                 {{"sleep", buys ? 10 : 4}},
             }))
            steps.push_back(s);
        return json{{"timeLimit", 280}, {"steps", steps}};
    };
    std::ofstream(dir / "buyer.json") << script("rival", true).dump();
    std::ofstream(dir / "rival.json") << script("buyer", false).dump();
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
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto rivalChild = start("rival");
    ASSERT_TRUE(rivalChild) << error;
    for (int i = 0; i < 5600 && !(buyerChild->Poll() && rivalChild->Poll()); ++i)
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
