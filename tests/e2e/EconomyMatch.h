#pragma once
// What the economy's match cases share: a room server and a backend on loopback with tickets on, registered
// accounts, a device whose menu opens on its main screen, the sign-in through the login panel, and game clients
// (one process each) played by scripts, with their reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/drovask-play-match/Processes.h"
#include "hud/ButtonLayout.h"
#include "platform/backend/Client.h"
#include "platform/backend/Server.h"
#include "platform/engine/MainThread.h"
#include "platform/realtime/RoomServer.h"
#include "platform/ticket/RoomTicket.h"

namespace economy_e2e {

namespace fs = std::filesystem;
using json = nlohmann::json;
inline const fs::path kBuild = DROVASK_BUILD_DIR;
inline const std::string kPassword = "pass-economy-1234";

// Now on the local clock as the calendar stores it ("dd/MM/yyyy HH:mm:ss").
inline std::string LocalNowSlashed() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

struct Servers {
    fs::path dir;
    ticket::Key key = ticket::RandomKey();
    rt::RoomServer rooms{RoomConfig(key)};
    std::unique_ptr<backend::Server> backendServer;
    std::map<std::string, playmatch::Child> clients;

    static rt::ServerConfig RoomConfig(const ticket::Key& key) {
        rt::ServerConfig r;
        r.listenAddress = "127.0.0.1";
        r.regions = {"eu"};
        r.ticketKey = key;
        r.logLevel = rt::LogLevel::Warning;
        return r;
    }
    // Both servers started in a fresh work folder named after `name`.
    bool Start(const std::string& name, std::string& error) {
        dir = fs::temp_directory_path() / ("drovask-e2e-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!rooms.Start(&error)) return false;
        backend::ServerConfig b;
        b.storageUrl = (dir / "backend.db").string();
        b.ticketKey = key;
        b.roomServers = {{"eu", "127.0.0.1:" + std::to_string(rooms.Port())}};
        backendServer = std::make_unique<backend::Server>(b);
        return backendServer->Start(&error);
    }
    ~Servers() {
        if (backendServer) backendServer->Stop();
        rooms.Stop();
    }
    bool Register(const std::string& user) {
        engine::MainThreadQueue queue;
        backend::Client account(backendServer->BaseUrl(), queue);
        std::optional<bool> registered;
        account.RegisterUser(user, kPassword, [&](bool ok, const backend::Error&, const json&) { registered = ok; });
        for (int i = 0; i < 2000 && !registered; ++i) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return registered.value_or(false);
    }
    // The device of `user`: coins an earlier version kept (its first sign-in moves them into the profile), the
    // tutorial, the control layout (saved as the layout editor saves its defaults) and today's calendar reward
    // behind it, so the menu opens on its main screen; `sdk` is merged into the device's service settings.
    // `prefs` adds preference entries of the stored form ({"key": {"int": 3}}).
    void SettledDevice(const std::string& user, int coins, const json& sdk = json::object(),
                       const json& prefs = json::object()) {
        fs::create_directories(dir / user);
        json entries = {{"PlayerName", {{"string", user}}}, {"TotalCoin", {{"int", coins}}}, {"Tutor", {{"int", 1}}},
                        {layout::kSavedKey, {{"int", 1}}}, {"PlayDateOld", {{"string", LocalNowSlashed()}}}};
        for (const layout::ButtonKey* k : {&layout::kFire, &layout::kAim, &layout::kReload, &layout::kWeapon,
                                           &layout::kJump}) {
            const engine::Vector3 at = k->def.value_or(engine::Vector3{0, 0, 0});
            for (auto [axis, v] : {std::pair{'X', at.x}, {'Y', at.y}, {'Z', at.z}})
                entries[std::string(k->prefix) + axis] = {{"float", v}};
        }
        entries.update(prefs);
        std::ofstream(dir / user / "prefs.json") << json{{"entries", entries}}.dump();
        if (!sdk.empty()) std::ofstream(dir / user / "sdk.json") << sdk.dump();
    }
    // The steps that sign `user` in through the login panel, as a player does.
    static json SignIn() {
        const std::string area = "UI Root/LoginPanel/AccountPanel/SignInArea/";
        return json::array({
            {{"wait", {{"target", "UI Root/PrivacyPanel/AcceptButton"}}}, {"timeout", 40}},
            {{"press", "UI Root/PrivacyPanel/AcceptButton"}},
            {{"wait", {{"target", area + "SignInButton"}}}, {"timeout", 10}},
            {{"type", {{"into", area + "UsernameInput"}, {"env", "DROVASK_PLAY_USER"}}}},
            {{"type", {{"into", area + "PasswordInput"}, {"env", "DROVASK_PLAY_PASSWORD"}}}},
            {{"press", area + "SignInButton"}},
            {{"wait", {{"value", "loginMethod"}, {"equals", "Quarnel"}}}, {"timeout", 30}},
        });
    }
    bool StartClient(const std::string& user, const json& steps, int seed, std::string& error) {
        std::ofstream(dir / (user + ".json")) << json{{"timeLimit", 280}, {"steps", steps}}.dump();
        auto child = playmatch::Child::Start(
            {(kBuild / "apps/drovask/drovask").string(), "--headless", "--data-dir", (dir / user).string(),
             "--backend", backendServer->BaseUrl(), "--play", (dir / (user + ".json")).string(), "--play-report",
             (dir / (user + "-report.json")).string(), "--seed", std::to_string(seed)},
            {{"DROVASK_PLAY_USER", user}, {"DROVASK_PLAY_PASSWORD", kPassword}}, dir / (user + ".log"), nullptr, 0,
            error);
        if (!child) return false;
        clients.emplace(user, std::move(*child));
        return true;
    }
    // Waits for every client to end; each should end with exit 0.
    void Finish() {
        for (int i = 0; i < 5600; ++i) {
            bool all = true;
            for (auto& [user, child] : clients) all = child.Poll() && all;
            if (all) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (auto& [user, child] : clients) EXPECT_EQ(child.Stop(), 0) << "see " << (dir / (user + ".log"));
    }
    json Report(const std::string& user) const {
        std::ifstream in(dir / (user + "-report.json"));
        return in ? json::parse(in, nullptr, false) : json();
    }
};

}  // namespace economy_e2e
