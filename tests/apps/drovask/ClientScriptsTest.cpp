// The game client played by its input scripts (tests/apps/drovask/scripts): a first start finishes the tutorial
// by pressing its buttons, after which the menu no longer starts it; a player leaves a match by the settings
// panel's leave button and the menu takes over; on a first start a player accepts privacy and logs in through
// the start-up scene's login panel (as a guest, or with an account registered there and signed in again on another
// device) against the backend and room server programs, and reaches the menu; a wrong password keeps the panel,
// and the next start there signs in without asking for privacy again;
// a guest starts again under its name with no backend login; a log-out from the menu returns to the start-up
// scene, and each later login keeps its own file; friends asked, accepted, denied and removed by push between
// two or three clients; a backend that refuses or goes down at the login's write ends in the quitting popup.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "apps/drovask-play-match/Processes.h"
#include "platform/engine/render/Texture.h"
#include "tests/platform/window/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;
const fs::path kScripts = fs::path(DROVASK_SOURCE_DIR) / "tests/apps/drovask/scripts";

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "drovask-scripts-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct Outcome {
    int code = -1;
    json report;
    std::string log;
};

// Starts the client on a script with the data folder `data`, its log and report in `work`: headless, or in
// its window when `windowed` (on the display the test started).
std::optional<playmatch::Child> Launch(const fs::path& script, const fs::path& data, const fs::path& work,
                                       bool windowed = false, const std::vector<std::string>& extraArgs = {},
                                       std::map<std::string, std::string> env = {}) {
    std::string error;
    const fs::path log = work / (script.stem().string() + ".log");
    std::vector<std::string> argv = {(kBuild / "apps/drovask/drovask").string(), "--data-dir",
                                     data.string(), "--play", script.string(), "--play-report",
                                     (work / "report.json").string(), "--seed", "5"};
    if (!windowed) argv.insert(argv.begin() + 1, "--headless");
    if (windowed) argv.insert(argv.end(), {"--window", "640x480"});  // the test's display is that big
    // In a window the system's GL, X and D-Bus libraries leak what they keep, and SDL unloads some of them
    // before the leak check could name them: leaks are checked in the headless runs.
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    if (windowed) env.insert({{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}});
    auto child = playmatch::Child::Start(argv, env, log, nullptr, 0, error);
    EXPECT_TRUE(child) << error;
    return child;
}

// Waits for a launched client to end; what it reported and logged.
Outcome Finish(std::optional<playmatch::Child>& child, const fs::path& script, const fs::path& work) {
    Outcome out;
    if (!child) return out;
    for (int i = 0; i < 5000 && !child->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out.code = child->Stop();
    std::ifstream in(work / "report.json");
    out.report = in ? json::parse(in, nullptr, false) : json();
    std::ifstream l(work / (script.stem().string() + ".log"));
    out.log.assign(std::istreambuf_iterator<char>(l), std::istreambuf_iterator<char>());
    return out;
}

// Runs the client on a script to its end (with its own embedded servers unless `extraArgs` names others).
Outcome Play(const fs::path& script, const fs::path& data, const fs::path& work, bool windowed = false,
             const std::vector<std::string>& extraArgs = {}, std::map<std::string, std::string> env = {}) {
    auto child = Launch(script, data, work, windowed, extraArgs, std::move(env));
    return Finish(child, script, work);
}

// An integer preference as the client's store wrote it to its data folder.
std::optional<int> StoredInt(const fs::path& data, const std::string& key) {
    std::ifstream in(data / "prefs.json");
    json j = json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].contains(key)) return std::nullopt;
    const json& v = j["entries"][key];
    if (!v.contains("int")) return std::nullopt;
    return v["int"].get<int>();
}

// A text preference as the client's store wrote it to its data folder.
std::optional<std::string> StoredString(const fs::path& data, const std::string& key) {
    std::ifstream in(data / "prefs.json");
    json j = json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].contains(key)) return std::nullopt;
    const json& v = j["entries"][key];
    if (!v.contains("string")) return std::nullopt;
    return v["string"].get<std::string>();
}

// A data folder of a player who has done the tutorial and taken today's calendar reward, so the menu stays the
// menu with nothing open over it.
void TutorialDone(const fs::path& data) {
    fs::create_directories(data);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[32];
    std::strftime(today, sizeof today, "%d/%m/%Y %H:%M:%S", &local);
    std::ofstream(data / "prefs.json") << json{{"entries", {{"Tutor", {{"int", 1}}}, {"PlayDateOld", {{"string", today}}}}}}.dump();
}

std::string Tail(const std::string& log) {
    return log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
}

// The backend and room server programs with tickets on (one key file shared), as a deployment runs them;
// the client arguments that point a client at them.
struct Servers {
    TempDir dir;
    std::optional<playmatch::Child> backend, rooms;
    std::vector<std::string> clientArgs;
    std::string backendUrl;

    bool Start(std::string& error) {
        const fs::path key = dir.path / "ticket.key";
        std::random_device rd;
        std::string hex;
        for (int i = 0; i < 32; ++i) hex += "0123456789abcdef"[rd() % 16], hex += "0123456789abcdef"[rd() % 16];
        std::ofstream(key) << hex << "\n";
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        if (!StartBackend({}, error)) return false;
        std::string line;
        rooms = playmatch::Child::Start({(kBuild / "apps/drovask-rooms/drovask-rooms").string(), "--listen",
                                         "127.0.0.1", "--port", "0", "--region", "eu", "--ticket-key-file",
                                         key.string(), "--log-level", "warning"},
                                        {}, dir.path / "rooms.log", &line, 30, error);
        const auto colon = line.rfind(':');
        if (!rooms || colon == std::string::npos) return error += " rooms: " + line, false;
        clientArgs = {"--backend", backendUrl, "--rooms",
                      "127.0.0.1:" + std::to_string(std::atoi(line.c_str() + colon + 1))};
        return true;
    }
    // The backend program on the data folder it had (its accounts kept), with these settings in its config file.
    bool StartBackend(const json& settings, std::string& error) {
        if (backend) backend->Stop();
        std::vector<std::string> argv = {(kBuild / "apps/drovask-backend/drovask-backend").string(), "--host",
                                         "127.0.0.1", "--port", "0", "--data", (dir.path / "backend").string(),
                                         "--ticket-key-file", (dir.path / "ticket.key").string(), "--store-version",
                                         "1.45", "--social-stand-in", "--social-app-id", "drovask-social-app",
                                         "--log-level", "warning"};
        if (!settings.empty()) {
            std::ofstream(dir.path / "backend.json") << settings.dump();
            argv.insert(argv.end(), {"--config", (dir.path / "backend.json").string()});
        }
        std::string line;
        backend = playmatch::Child::Start(argv, {}, dir.path / "backend.log", &line, 30, error);
        if (!backend || line.find("http") == std::string::npos) return error += " backend: " + line, false;
        const std::string url = line.substr(line.find("http"));
        backendUrl = url.substr(0, url.find_last_not_of(" \r\n") + 1);
        if (clientArgs.size() > 1) clientArgs[1] = backendUrl;
        return true;
    }
    // How many requests the backend has answered on endpoints whose path starts with `prefix`.
    long Requests(const std::string& prefix) const {
        httplib::Client c(backendUrl);
        auto res = c.Get("/metrics");
        if (!res || res->status != 200) return -1;
        long total = 0;
        std::istringstream lines(res->body);
        const std::string head = "drovask_requests_total{endpoint=\"" + prefix;
        for (std::string l; std::getline(lines, l);)
            if (l.rfind(head, 0) == 0) total += std::atol(l.c_str() + l.rfind(' ') + 1);
        return total;
    }
};

TEST(ClientScripts, AFirstStartLogsInThroughTheLoginPanelAndReachesTheMenu) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;

    {
        SCOPED_TRACE("as a guest");
        TempDir dir;
        Outcome run = Play(kScripts / "login-as-guest.json", dir.path / "data", dir.path, false, servers.clientArgs);
        ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << Tail(run.log);
        EXPECT_EQ(run.report["values"]["loginMethod"], "Guest");
        EXPECT_EQ(StoredInt(dir.path / "data", "Privacy"), std::optional<int>(1));
    }

    // An own account made on the sign-up area, then signed in on another device (a fresh data folder): the
    // second start finds the account and its profile on the backend.
    const std::map<std::string, std::string> account = {{"DROVASK_PLAY_USER", "pilot7"},
                                                        {"DROVASK_PLAY_PASSWORD", "secret-pass-7"}};
    json name;
    for (const std::string script : {"register-by-panel.json", "sign-in-by-panel.json"}) {
        SCOPED_TRACE(script);
        TempDir dir;
        Outcome run = Play(kScripts / script, dir.path / "data", dir.path, false, servers.clientArgs, account);
        ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << Tail(run.log);
        EXPECT_EQ(run.report["values"]["loginMethod"], "Quarnel");
        ASSERT_TRUE(run.report["values"]["playerName"].is_string()) << run.report.dump();
        if (name.is_null()) name = run.report["values"]["playerName"];
        EXPECT_EQ(run.report["values"]["playerName"], name);
    }

    // The right name with a wrong password: the backend refuses, the panel says so and stays.
    TempDir dir;
    auto wrong = account;
    wrong["DROVASK_PLAY_PASSWORD"] = "not-the-password";
    Outcome run = Play(kScripts / "sign-in-refused.json", dir.path / "data", dir.path, false, servers.clientArgs, wrong);
    ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << Tail(run.log);
    EXPECT_EQ(run.report["values"]["loginMethod"], "None");
    EXPECT_EQ(run.report["values"]["lastToast"], "InvalidUsernameOrPassword");

    // The next start on that device asks for privacy no more: the sign-in area shows at once and takes the
    // right password.
    Outcome later = Play(kScripts / "sign-in-later-start.json", dir.path / "data", dir.path, false, servers.clientArgs,
                         account);
    ASSERT_EQ(later.code, 0) << later.report.dump() << "\n" << Tail(later.log);
    EXPECT_EQ(later.report["values"]["loginMethod"], "Quarnel");
    EXPECT_EQ(later.report["values"]["playerName"], name);
}

TEST(ClientScripts, AGuestStartsAgainUnderTheSameNameWithoutTheBackend) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir dir;
    const fs::path data = dir.path / "data";
    TutorialDone(data);
    json name;
    for (const std::string script : {"login-as-guest.json", "guest-returns.json"}) {
        SCOPED_TRACE(script);
        Outcome run = Play(kScripts / script, data, dir.path, false, servers.clientArgs);
        ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << Tail(run.log);
        EXPECT_EQ(run.report["values"]["loginMethod"], "Guest");
        ASSERT_TRUE(run.report["values"]["playerName"].is_string()) << run.report.dump();
        if (name.is_null()) name = run.report["values"]["playerName"];
        EXPECT_EQ(run.report["values"]["playerName"], name);
    }
    const std::string guest = name.get<std::string>();
    EXPECT_EQ(guest.rfind("Player", 0), 0u) << guest;
    EXPECT_EQ(StoredString(data, "GuestName"), std::optional<std::string>(guest));
    // Neither start logged in to the backend or read or wrote player data there.
    EXPECT_EQ(servers.Requests("/account/"), 0);
    EXPECT_EQ(servers.Requests("/data/"), 0);
    EXPECT_GT(servers.Requests("/"), 0) << "the metrics count requests";
}

// Guest A logs out from the menu's social screen and B makes an account on the same device; the next start
// logs B in, B logs out, and the device's guest plays again: A's name and file, untouched by B.
TEST(ClientScripts, LogOutReturnsToTheStartUpSceneAndTheNextLoginKeepsItsOwnFile) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir dir;
    const fs::path data = dir.path / "data";
    TutorialDone(data);
    const std::map<std::string, std::string> account = {{"DROVASK_PLAY_USER", "pilot9"},
                                                        {"DROVASK_PLAY_PASSWORD", "secret-pass-9"}};
    Outcome first = Play(kScripts / "guest-logs-out-then-signs-up.json", data, dir.path, false, servers.clientArgs,
                         account);
    ASSERT_EQ(first.code, 0) << first.report.dump() << "\n" << Tail(first.log);
    EXPECT_EQ(first.report["values"]["loginMethod"], "Quarnel");
    const std::optional<std::string> guest = StoredString(data, "GuestName");
    ASSERT_TRUE(guest);
    ASSERT_TRUE(first.report["values"]["playerName"].is_string());
    const std::string b = first.report["values"]["playerName"];
    EXPECT_NE(b, *guest);

    Outcome second = Play(kScripts / "account-logs-out-then-plays-as-guest.json", data, dir.path, false,
                          servers.clientArgs, account);
    ASSERT_EQ(second.code, 0) << second.report.dump() << "\n" << Tail(second.log);
    EXPECT_EQ(second.report["values"]["loginMethod"], "Guest");
    EXPECT_EQ(second.report["values"]["playerName"], *guest);
}

// Whether a running client's log shows `line` within a minute and a half.
bool WaitForLine(playmatch::Child& child, const fs::path& log, const std::string& line) {
    for (int i = 0; i < 900 && !child.Poll(); ++i) {
        std::ifstream l(log);
        std::string text((std::istreambuf_iterator<char>(l)), std::istreambuf_iterator<char>());
        if (text.find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Two players, a client each: A asks for B by name on the friends panel; B's open panel shows the request
// when A's push message arrives, B accepts, and B's push message puts B on A's panel, online; B removes A,
// and B's push message takes B off A's panel.
TEST(ClientScripts, AFriendRequestByNameArrivesByPushItsAcceptShowsBothOnlineAndARemoveReachesTheOther) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir a, b;
    TutorialDone(a.path / "data");
    TutorialDone(b.path / "data");
    auto bChild = Launch(kScripts / "friend-request-accepted.json", b.path / "data", b.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "bora7"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-b"}});
    ASSERT_TRUE(bChild);
    // A sends once B's account stands.
    ASSERT_TRUE(WaitForLine(*bChild, b.path / "friend-request-accepted.log", "Successful login : bora7"))
        << Tail(Finish(bChild, kScripts / "friend-request-accepted.json", b.path).log);
    auto aChild = Launch(kScripts / "friend-request-sent.json", a.path / "data", a.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "ayla7"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-a"},
                          {"DROVASK_PLAY_FRIEND", "bora7"}});
    Outcome aRun = Finish(aChild, kScripts / "friend-request-sent.json", a.path);
    Outcome bRun = Finish(bChild, kScripts / "friend-request-accepted.json", b.path);
    EXPECT_EQ(aRun.code, 0) << aRun.report.dump() << "\n" << Tail(aRun.log);
    ASSERT_EQ(bRun.code, 0) << bRun.report.dump() << "\n" << Tail(bRun.log);
    ASSERT_EQ(aRun.code, 0);
    // The scripts waited for each row; the lists end empty on both sides.
    for (const Outcome* run : {&aRun, &bRun}) {
        EXPECT_EQ(run->report["values"]["friendRows"], "[]");
        EXPECT_EQ(run->report["values"]["friendRequestRows"], "[]");
    }
    EXPECT_EQ(bRun.report["values"]["lastToast"], "Friend removed");
}

// A player's friend lists as the backend keeps them ({"friendList", "friendRequestsList"}, each a JSON text),
// read as another player may: through an account of the test's own.
json BackendFriendLists(const Servers& servers, const std::string& displayName) {
    httplib::Client c(servers.backendUrl);
    auto post = [&](const std::string& path, const json& body, const std::string& token) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("X-Entity-Token", token);
        auto r = c.Post(path, h, body.dump(), "application/json");
        EXPECT_TRUE(r && r->status == 200) << path << ": " << (r ? r->body : "no answer");
        const json answer = r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
        return answer.is_object() && answer["data"].is_object() ? answer["data"] : json::object();
    };
    json login = post("/account/register", {{"username", "observer" + displayName}, {"password", "observer-pass"},
                                            {"requireEmail", false}}, "");
    const std::string token = login.value("entityToken", "");
    const json info = post("/account/info", {{"displayName", displayName}}, token);
    const std::string id = info.contains("accountInfo") ? info["accountInfo"].value("playerId", "") : "";
    json data = post("/data/get", {{"keys", {"friendList", "friendRequestsList"}}, {"playerId", id}}, token);
    json out = json::object();
    if (data["data"].is_object())
        for (const auto& [key, entry] : data["data"].items()) out[key] = entry.value("value", "");
    return out;
}

// Three players: A and B become friends, then A quits, so B's panel shows A offline; C's request to B, denied
// on B's panel, is gone, and B keeps A as a friend (the row, and the backend's list).
TEST(ClientScripts, ARequestDeniedWhileAFriendIsOfflineKeepsTheFriend) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir a, b, c;
    for (const TempDir* d : {&a, &b, &c}) TutorialDone(d->path / "data");
    const fs::path bScript = kScripts / "friend-denies-beside-offline-friend.json";
    auto bChild = Launch(bScript, b.path / "data", b.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "bora6"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-b"}});
    ASSERT_TRUE(bChild);
    ASSERT_TRUE(WaitForLine(*bChild, b.path / (bScript.stem().string() + ".log"), "Successful login : bora6"))
        << Tail(Finish(bChild, bScript, b.path).log);
    // A asks, sees B accept, and quits.
    auto aChild = Launch(kScripts / "friend-request-then-quit.json", a.path / "data", a.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "ayla6"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-a"},
                          {"DROVASK_PLAY_FRIEND", "bora6"}});
    Outcome aRun = Finish(aChild, kScripts / "friend-request-then-quit.json", a.path);
    EXPECT_EQ(aRun.code, 0) << aRun.report.dump() << "\n" << Tail(aRun.log);
    // Then C asks.
    auto cChild = Launch(kScripts / "friend-request-denied.json", c.path / "data", c.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "cem6"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-c"},
                          {"DROVASK_PLAY_FRIEND", "bora6"}});
    Outcome cRun = Finish(cChild, kScripts / "friend-request-denied.json", c.path);
    EXPECT_EQ(cRun.code, 0) << cRun.report.dump() << "\n" << Tail(cRun.log);
    Outcome bRun = Finish(bChild, bScript, b.path);
    ASSERT_EQ(bRun.code, 0) << bRun.report.dump() << "\n" << Tail(bRun.log);
    EXPECT_EQ(bRun.report["values"]["friendRows"], R"([{"name":"ayla6","status":"OFFLINE"}])");
    EXPECT_EQ(bRun.report["values"]["friendRequestRows"], "[]");
    const json lists = BackendFriendLists(servers, "bora6");
    EXPECT_EQ(json::parse(lists.value("friendList", std::string("null")), nullptr, false), json({"ayla6"}))
        << lists.dump();
    EXPECT_EQ(json::parse(lists.value("friendRequestsList", std::string("null")), nullptr, false), json::array())
        << lists.dump();
}

// Sets text and integer preferences in a client's data folder (`null` deletes one), keeping the others.
void SetPrefs(const fs::path& data, const json& entries) {
    json j;
    {
        std::ifstream in(data / "prefs.json");
        j = json::parse(in, nullptr, false);
    }
    if (!j.is_object()) j = {{"entries", json::object()}};
    for (const auto& [key, value] : entries.items()) {
        if (value.is_null()) j["entries"].erase(key);
        else j["entries"][key] = value.is_string() ? json{{"string", value}} : json{{"int", value}};
    }
    std::ofstream(data / "prefs.json") << j.dump();
}

// Two friends: B enters a room of its own from the menu; A's friends panel shows B in it and its join button
// takes A there, where both players' avatars meet.
TEST(ClientScripts, AFriendsJoinButtonTakesThePlayerIntoTheFriendsRoom) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir a, b;
    TutorialDone(a.path / "data");
    TutorialDone(b.path / "data");
    auto bChild = Launch(kScripts / "friend-hosts-room.json", b.path / "data", b.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "bora7"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-b"}});
    ASSERT_TRUE(bChild);
    ASSERT_TRUE(WaitForLine(*bChild, b.path / "friend-hosts-room.log", "Successful login : bora7"))
        << Tail(Finish(bChild, kScripts / "friend-hosts-room.json", b.path).log);
    auto aChild = Launch(kScripts / "friend-joins-room.json", a.path / "data", a.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "ayla7"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-a"},
                          {"DROVASK_PLAY_FRIEND", "bora7"}});
    Outcome aRun = Finish(aChild, kScripts / "friend-joins-room.json", a.path);
    Outcome bRun = Finish(bChild, kScripts / "friend-hosts-room.json", b.path);
    EXPECT_EQ(aRun.code, 0) << aRun.report.dump() << "\n" << Tail(aRun.log);
    EXPECT_EQ(bRun.code, 0) << bRun.report.dump() << "\n" << Tail(bRun.log);
}

// A player who logs in through the social network under a name with a "Σ" (the relay's pair separator)
// asks B for friendship: B's open panel shows the request by push, and after the accept B's row holds the
// name whole.
TEST(ClientScripts, ASocialLoginsNameWithTheRelaysSeparatorArrivesWhole) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir a, b;
    TutorialDone(a.path / "data");
    TutorialDone(b.path / "data");
    std::ofstream(a.path / "data" / "sdk.json")
        << R"({"social": {"loginUser": "Σigma Pilot", "loginSecret": "sigma-secret-1"}})";
    auto bChild = Launch(kScripts / "friend-request-shown.json", b.path / "data", b.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_USER", "bora8"}, {"DROVASK_PLAY_PASSWORD", "secret-pass-b"}});
    ASSERT_TRUE(bChild);
    ASSERT_TRUE(WaitForLine(*bChild, b.path / "friend-request-shown.log", "Successful login : bora8"))
        << Tail(Finish(bChild, kScripts / "friend-request-shown.json", b.path).log);
    auto aChild = Launch(kScripts / "friend-request-social.json", a.path / "data", a.path, false, servers.clientArgs,
                         {{"DROVASK_PLAY_FRIEND", "bora8"}});
    Outcome aRun = Finish(aChild, kScripts / "friend-request-social.json", a.path);
    Outcome bRun = Finish(bChild, kScripts / "friend-request-shown.json", b.path);
    EXPECT_EQ(aRun.code, 0) << aRun.report.dump() << "\n" << Tail(aRun.log);
    ASSERT_EQ(bRun.code, 0) << bRun.report.dump() << "\n" << Tail(bRun.log);
    ASSERT_EQ(aRun.code, 0);
    EXPECT_EQ(aRun.report["values"]["loginMethod"], "Facebook");
    EXPECT_EQ(aRun.report["values"]["playerName"], "ΣigmaPilot");
    const json bRows = json::parse(bRun.report["values"].value("friendRows", std::string("null")));
    ASSERT_EQ(bRows.size(), 1u) << bRows.dump();
    EXPECT_EQ(bRows[0]["name"], "ΣigmaPilot");
}

// A social-network user for the backend's stand-in: made by its login dialog, with a game account linked when
// `plays`; its access token.
std::string SocialUser(const Servers& servers, const std::string& name, const std::string& secret, bool plays,
                       const std::string& scope = "public_profile") {
    httplib::Client c(servers.backendUrl);
    auto login = c.Post("/social/dialog/oauth",
                        httplib::Params{{"name", name}, {"secret", secret}, {"client_id", "drovask-social-app"},
                                        {"scope", scope}});
    EXPECT_TRUE(login && login->status == 200) << name << (login ? login->body : "");
    if (!login || login->status != 200) return "";
    const std::string token = json::parse(login->body, nullptr, false).value("access_token", "");
    if (plays) {
        auto linked = c.Post("/account/login-social", json{{"accessToken", token}, {"createAccount", true}}.dump(),
                             "application/json");
        EXPECT_TRUE(linked && linked->status == 200) << name << (linked ? linked->body : "");
    }
    return token;
}

// Makes the token's user and `other` friends at the social network.
void SocialFriends(const Servers& servers, const std::string& token, const std::string& other) {
    httplib::Client c(servers.backendUrl);
    c.set_bearer_token_auth(token);
    auto r = c.Post("/social/graph/me/friends", httplib::Params{{"name", other}});
    EXPECT_TRUE(r && r->status == 200) << other << (r ? r->body : "");
}

// The menu's social screen, logged in to the social network there by a guest with 8 (or 6) friends who play,
// towards a goal of 8: its id and score; at 8 of 8 it offers the reward, whose press sets the next goal; at 6
// of 8 it offers the invite.
TEST(ClientScripts, TheSocialScreenShowsTheProfileAndPaysTheReferralGoalOnce) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    for (int friends : {8, 6}) {
        SCOPED_TRACE(friends);
        const std::string me = "Referrer" + std::to_string(friends), secret = "referrer-secret";
        const std::string token = SocialUser(servers, me, secret, false, "public_profile,publish_actions");
        {
            httplib::Client c(servers.backendUrl);
            c.set_bearer_token_auth(token);
            auto posted = c.Post("/social/graph/me/scores", httplib::Params{{"score", "120"}});
            ASSERT_TRUE(posted && posted->status == 200) << (posted ? posted->body : "");
        }
        for (int i = 0; i < friends; ++i) {
            const std::string name = me + "Friend" + std::to_string(i);
            SocialUser(servers, name, "friend-secret", true);
            SocialFriends(servers, token, name);
        }
        SocialUser(servers, me + "Stranger", "friend-secret", true);  // plays, but no friend
        TempDir dir;
        const fs::path data = dir.path / "data";
        TutorialDone(data);
        SetPrefs(data, {{"HedefFriendCount", 8}, {"FriendSystemRun", 1}});
        std::ofstream(data / "sdk.json") << json{{"social", {{"loginUser", me}, {"loginSecret", secret}}}}.dump();

        Outcome first = Play(kScripts / "social-referral-check.json", data, dir.path, false, servers.clientArgs);
        ASSERT_EQ(first.code, 0) << first.report.dump() << "\n" << Tail(first.log);
        const json& shown = first.report["values"];
        EXPECT_EQ(shown["loginMethod"], "Guest");
        EXPECT_EQ(shown["socialScore"], "120");
        EXPECT_EQ(shown["socialId"].get<std::string>().rfind("ID:", 0), 0u) << shown.dump();
        EXPECT_GT(shown["socialId"].get<std::string>().size(), 3u);
        EXPECT_EQ(shown["referral"], std::to_string(friends) + "/8");
        EXPECT_EQ(shown["referralOffer"], friends >= 8 ? "reward" : "invite");
        if (friends < 8) continue;

        Outcome paid = Play(kScripts / "social-referral-paid.json", data, dir.path, false, servers.clientArgs);
        ASSERT_EQ(paid.code, 0) << paid.report.dump() << "\n" << Tail(paid.log);
        // The next goal is three friends on, set as the reward was taken: the same friends pay nothing more.
        EXPECT_EQ(paid.report["values"]["referral"], "8/11");
        EXPECT_EQ(paid.report["values"]["referralOffer"], "invite");
    }
}

// An own account on a device that still holds an old version's profile in its preferences: the next start
// migrates it with one forced write of the whole profile (5 pages of 10 keys). When the backend refuses that
// write, the popup says so and its "OK" quits the game.
TEST(ClientScripts, TheOldProfileIsWrittenOnceAndARefusedWriteEndsInThePopupWhoseOkQuits) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir dir;
    const fs::path data = dir.path / "data";
    TutorialDone(data);
    const std::map<std::string, std::string> account = {{"DROVASK_PLAY_USER", "pilot5"},
                                                        {"DROVASK_PLAY_PASSWORD", "secret-pass-5"}};
    Outcome first = Play(kScripts / "register-by-panel.json", data, dir.path, false, servers.clientArgs, account);
    ASSERT_EQ(first.code, 0) << first.report.dump() << "\n" << Tail(first.log);
    EXPECT_EQ(StoredInt(data, "RestoreOldProfile"), std::optional<int>(1));
    const json oldProfile = {{"PlayerName", "OldPilot"}, {"TotalCoin", 4321}, {"RestoreOldProfile", nullptr}};

    // The same login with and without the old profile: the migration adds one write of the whole profile.
    std::vector<long> writes;
    for (bool old : {false, true}) {
        SCOPED_TRACE(old);
        if (old) SetPrefs(data, oldProfile);
        const long before = servers.Requests("/data/update");
        Outcome run = Play(kScripts / "auto-login-to-the-loading-bar.json", data, dir.path, false, servers.clientArgs,
                           account);
        ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << Tail(run.log);
        writes.push_back(servers.Requests("/data/update") - before);
        EXPECT_EQ(run.log.find("RESTORING") != std::string::npos, old);
        EXPECT_EQ(StoredInt(data, "RestoreOldProfile"), std::optional<int>(1));
        if (old) {
            const json stored = json::parse(run.report["values"].value("storedProfile", std::string("{}")));
            EXPECT_EQ(stored.value("TotalCoin", ""), "4321") << stored.dump();
        }
    }
    EXPECT_EQ(writes[1] - writes[0], 5) << writes[0] << " pages without the old profile";

    // Again, on a backend that takes no value of more than a few bytes: the login's forced write (the new
    // push token's, or the migration's) is refused.
    SetPrefs(data, oldProfile);
    ASSERT_TRUE(servers.StartBackend({{"maxValueBytes", 4}}, error)) << error;
    Outcome refused = Play(kScripts / "unsynced-popup.json", data, dir.path, false, servers.clientArgs, account);
    EXPECT_EQ(refused.code, 3) << refused.report.dump() << "\n" << Tail(refused.log);
    EXPECT_EQ(refused.report["status"], "stopped") << "the game quit before the script's last step";
    EXPECT_LE(refused.report["stepsDone"].get<int>(), 2);
}

// The backend's address as a gateway in front of it: requests pass through until the first player-data write
// arrives, which takes the backend program down; from then on the gateway answers 502, as one whose backend
// is gone.
struct GoesDownAtFirstWrite {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> down{false};
    int port = 0;
    GoesDownAtFirstWrite(const std::string& backendUrl, std::function<void()> takeDown) {
        auto pass = [this, backendUrl, takeDown](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/data/update" && !down.exchange(true)) takeDown();
            if (down) return void(res.status = 502);
            httplib::Client c(backendUrl);
            c.set_read_timeout(60);
            httplib::Headers headers;
            for (const auto& [k, v] : req.headers)
                if (k == "X-Entity-Token" || k == "Authorization") headers.emplace(k, v);
            auto r = req.method == "GET"
                         ? c.Get(req.target.c_str(), headers)
                         : c.Post(req.target.c_str(), headers, req.body, req.get_header_value("Content-Type").c_str());
            if (!r) return void(res.status = 502);
            res.status = r->status;
            res.set_content(r->body, r->get_header_value("Content-Type").c_str());
        };
        server.Get(".*", pass);
        server.Post(".*", pass);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~GoesDownAtFirstWrite() {
        server.stop();
        thread.join();
    }
};

// An own account on a device with an old version's profile, whose backend goes down between the login and the
// login's forced write: the popup says the data is not synced and its "OK" quits the game.
TEST(ClientScripts, TheBackendDownAtTheLoginsWriteEndsInThePopupWhoseOkQuits) {
    Servers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(error)) << error;
    TempDir dir;
    const fs::path data = dir.path / "data";
    TutorialDone(data);
    const std::map<std::string, std::string> account = {{"DROVASK_PLAY_USER", "pilot4"},
                                                        {"DROVASK_PLAY_PASSWORD", "secret-pass-4"}};
    Outcome first = Play(kScripts / "register-by-panel.json", data, dir.path, false, servers.clientArgs, account);
    ASSERT_EQ(first.code, 0) << first.report.dump() << "\n" << Tail(first.log);
    SetPrefs(data, {{"PlayerName", "OldPilot"}, {"TotalCoin", 4321}, {"RestoreOldProfile", nullptr}});

    GoesDownAtFirstWrite gateway(servers.backendUrl, [&] { servers.backend->Stop(); });
    auto args = servers.clientArgs;
    args[1] = "http://127.0.0.1:" + std::to_string(gateway.port);
    Outcome run = Play(kScripts / "unsynced-popup.json", data, dir.path, false, args, account);
    EXPECT_TRUE(gateway.down) << "the login reached its write";
    EXPECT_EQ(run.code, 3) << run.report.dump() << "\n" << Tail(run.log);
    EXPECT_EQ(run.report["status"], "stopped") << "the game quit before the script's last step";
    // The popup's step was done; the game quit as its button was pressed.
    EXPECT_GE(run.report["stepsDone"].get<int>(), 1);
    EXPECT_LE(run.report["stepsDone"].get<int>(), 2);
}

TEST(ClientScripts, TheTutorialFinishedByItsButtonsIsNotStartedAgain) {
    TempDir dir;
    Outcome first = Play(kScripts / "tutorial-by-buttons.json", dir.path / "data", dir.path);
    ASSERT_EQ(first.code, 0) << first.report.dump() << "\n" << first.log.substr(first.log.size() > 4000 ? first.log.size() - 4000 : 0);
    EXPECT_EQ(first.report["status"], "done");
    EXPECT_EQ(StoredInt(dir.path / "data", "Tutor"), std::optional<int>(1));

    // The next start opens the menu's layout editor, not the tutorial's room.
    TempDir again;
    std::ofstream(again.path / "menu.json") << R"({"steps": [{"openMenu": true},
                                                     {"wait": {"target": "KontrolSettings"}, "timeout": 60},
                                                     {"sleep": 3}]})";
    Outcome second = Play(again.path / "menu.json", dir.path / "data", again.path);
    ASSERT_EQ(second.code, 0) << second.report.dump();
    EXPECT_TRUE(second.report["room"].is_null()) << second.report["room"].dump();
}

TEST(ClientScripts, LeaveButtonLeavesTheMatchForTheMenu) {
    TempDir dir;
    Outcome run = Play(kScripts / "leave-by-button.json", dir.path / "data", dir.path);
    ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    EXPECT_EQ(run.report["status"], "done");
}

TEST(ClientScripts, AScriptInTheWindowPlaysTheTutorialAndKeepsItsScreenshots) {
    wintest::VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(&error)) << error;
    TempDir dir;
    std::ofstream(dir.path / "shots.json") << R"({"timeLimit": 200, "steps": [
        {"openMenu": true},
        {"wait": {"target": "rotateButton"}, "timeout": 90},
        {"screenshot": "look-hint.png"},
        {"press": "rotateButton"},
        {"wait": {"target": "moveButton"}, "timeout": 10},
        {"press": "moveButton"},
        {"wait": {"target": "movePad"}, "timeout": 20},
        {"move": {"angle": 0, "strength": 1}, "seconds": 1},
        {"screenshot": "walking.png"}]})";
    Outcome run = Play(dir.path / "shots.json", dir.path / "data", dir.path, true);
    ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    EXPECT_EQ(run.report["screenshots"], json({"look-hint.png", "walking.png"}));
    // The touches went through the window: the buttons the hints wait on were pressed, and each picture shows
    // the drawn frame at the window's size, not a blank one.
    for (const std::string name : {"look-hint.png", "walking.png"}) {
        std::ifstream in(dir.path / "data" / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Texture2D image;
        ASSERT_TRUE(image.LoadImage(bytes, &error)) << error;
        EXPECT_EQ(image.Width(), 640);
        EXPECT_EQ(image.Height(), 480);
        std::set<std::uint32_t> colours;
        for (const engine::Color32& p : image.GetPixels32()) colours.insert(p.r << 16 | p.g << 8 | p.b);
        EXPECT_GT(colours.size(), 20u) << name;
    }
}

}  // namespace
