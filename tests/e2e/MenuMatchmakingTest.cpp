// The menu's matchmaking as players meet it: game client processes pressing the menu's buttons against the
// backend and room server programs (tickets on), on test content whose menu rounds last 160 s (so quick team
// play may join them). Quick team play of two clients ends in one room where both play the round; a private
// room is found by its name and never by another player's quick play; the menu's failure texts; rooms a raw
// client makes with a map the game can't load, which joiners leave cleanly; a region chosen on the menu is the
// one the next refresh connects to.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/drovask-play-match/ForgedClient.h"
#include "apps/drovask-play-match/Processes.h"
#include "apps/drovask-play-match/TestContent.h"
#include "platform/backend/Client.h"
#include "platform/backend/Server.h"
#include "platform/engine/MainThread.h"
#include "platform/realtime/RoomServer.h"
#include "platform/ticket/RoomTicket.h"
#include "tests/e2e/ClientServers.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;
const fs::path kContent = DROVASK_CONTENT_DIR;
constexpr const char* kTryAgain = "Unable to Connect to Server, Please Try Again...";
constexpr const char* kDecline = "WeaponShop/FreeUpgradeOffer/DeclineFreeUpgrade";

// ---- scripts ----

void Press(json& steps, const std::string& name, double timeout = 30) {
    steps.push_back({{"wait", {{"target", name}}}, {"timeout", timeout}});
    steps.push_back({{"press", name}});
}
void WaitFor(json& steps, json condition, double timeout) {
    steps.push_back({{"wait", std::move(condition)}, {"timeout", timeout}});
}

// A returning player's first start on this device, as a guest or with an account (its name and password in
// DROVASK_PLAY_USER and DROVASK_PLAY_PASSWORD), up to the menu's main screen.
json LoggedIn(bool guest = true) {
    json steps = json::array({{{"returningPlayer", true}}});
    Press(steps, "UI Root/PrivacyPanel/AcceptButton", 90);
    if (guest) {
        Press(steps, "UI Root/LoginPanel/GuestButton");
        WaitFor(steps, {{"value", "loginMethod"}, {"equals", "Guest"}}, 30);
    } else {
        const std::string area = "UI Root/LoginPanel/AccountPanel/SignInArea/";
        WaitFor(steps, {{"target", area + "SignInButton"}}, 15);
        steps.push_back({{"type", {{"into", area + "UsernameInput"}, {"env", "DROVASK_PLAY_USER"}}}});
        steps.push_back({{"type", {{"into", area + "PasswordInput"}, {"env", "DROVASK_PLAY_PASSWORD"}}}});
        steps.push_back({{"press", area + "SignInButton"}});
        WaitFor(steps, {{"value", "loginMethod"}, {"equals", "Quarnel"}}, 30);
    }
    WaitFor(steps, {{"target", "GameSelectEkraniAcButton"}}, 90);
    return steps;
}
// From the main screen to the game-select screen's team panel.
void ToGameSelect(json& steps) {
    Press(steps, "GameSelectEkraniAcButton");
    Press(steps, "QuickTeamFightTab");
}
// Quick team play on the build's first map (team map toggle 1): once the map-selection poller has taken the
// toggle, the team start button is the one shown.
void QuickTeamPlay(json& steps) {
    Press(steps, "TeamMap1");
    WaitFor(steps, {{"value", "menuMap"}, {"equals", 1}}, 10);
    Press(steps, "QuickBattleTDM");
    steps.push_back({{"press", kDecline}, {"while", {{"target", kDecline}}}});
}
// Into the custom lobby, its first refresh over.
void ToLobby(json& steps) {
    Press(steps, "CustomButton");
    WaitFor(steps, {{"target", "RefreshButton"}}, 90);
}
void JoinFirstRow(json& steps) {
    Press(steps, "RoomRow(Clone)", 60);
    WaitFor(steps, {{"value", "menuJoinEnabled"}, {"equals", 1}}, 10);
    steps.push_back({{"press", "JoinButton"}});
}
void HandedOff(json& steps) { WaitFor(steps, {{"value", "handOff"}}, 120); }
json Script(json steps) {
    steps.push_back({{"quit", true}});
    return {{"timeLimit", 400}, {"steps", steps}};
}

// ---- processes ----

struct ClientRun {
    int code = -1;
    json report;
    std::string log;  // its tail
};

// One headless game client playing a script on the test content.
struct Client {
    std::optional<playmatch::Child> child;
    fs::path dir;

    bool Start(const fs::path& work, const std::string& name, const json& script, const fs::path& content,
               const std::vector<std::string>& serverArgs, std::map<std::string, std::string> env, std::string& error) {
        dir = work / name;
        fs::create_directories(dir);
        std::ofstream(dir / "script.json") << script.dump(2);
        std::vector<std::string> argv = {(kBuild / "apps/drovask/drovask").string(), "--headless", "--data-dir",
                                         (dir / "data").string(), "--content-dir", content.string(), "--play",
                                         (dir / "script.json").string(), "--play-report", (dir / "report.json").string(),
                                         "--seed", "7"};
        argv.insert(argv.end(), serverArgs.begin(), serverArgs.end());
        child = playmatch::Child::Start(argv, env, dir / "client.log", nullptr, 0, error);
        return child.has_value();
    }
    json Report() const {
        std::ifstream in(dir / "report.json");
        json r = in ? json::parse(in, nullptr, false) : json();
        return r.is_discarded() ? json() : r;
    }
    // Its room's name once its report shows one; "" before.
    std::string RoomName() const {
        json r = Report();
        return r.is_object() && r["room"].is_object() ? r["room"]["name"].get<std::string>() : "";
    }
    ClientRun Finish(double seconds) {
        ClientRun out;
        if (!child) return out;
        for (int i = 0; i < seconds * 20 && !child->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        out.code = child->Stop();
        out.report = Report();
        std::ifstream l(dir / "client.log");
        out.log.assign(std::istreambuf_iterator<char>(l), std::istreambuf_iterator<char>());
        if (out.log.size() > 3000) out.log = out.log.substr(out.log.size() - 3000);
        return out;
    }
};

bool WaitUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

json Value(const ClientRun& r, const char* name) {
    if (!r.report.is_object() || !r.report["values"].is_object() || !r.report["values"].contains(name)) return nullptr;
    return r.report["values"][name];
}

// The backend and room server programs, a work folder and the test content.
class MenuMatchmaking : public ::testing::Test {
protected:
    e2e::ServerPrograms servers;
    e2e::WorkDir work;
    fs::path content;
    int roomsPort = 0;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(servers.Start(kBuild, error)) << error;
        roomsPort = std::atoi(servers.clientArgs[3].substr(servers.clientArgs[3].rfind(':') + 1).c_str());
        content = work.path / "content";
        ASSERT_TRUE(playmatch::MakeTestContent(kContent, content, {std::vector<int>{160, 160}, std::nullopt}, error))
            << error;
    }
    bool Start(Client& c, const std::string& name, const json& script, std::map<std::string, std::string> env = {},
               std::vector<std::string> serverArgs = {}) {
        std::string error;
        const bool ok = c.Start(work.path, name, script, content, serverArgs.empty() ? servers.clientArgs : serverArgs,
                                std::move(env), error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // A fresh account on the backend and its room ticket ("" when either failed).
    std::string Account(const std::string& user, const std::string& password) {
        engine::MainThreadQueue q;
        backend::Client c(servers.url, q);
        std::string ticket;
        bool done = false;
        // Its display name is its user name, as another player sees it.
        c.RegisterUser(user, password, [&](bool ok, const backend::Error&, const nlohmann::json&) {
            if (!ok) {
                done = true;
                return;
            }
            c.UpdateDisplayName(user, [&](bool named, const backend::Error&, const nlohmann::json&) {
                if (!named) {
                    done = true;
                    return;
                }
                c.GetRoomTicket("eu", [&](bool ok2, const backend::Error&, const nlohmann::json& r) {
                    if (ok2) ticket = r.value("ticket", "");
                    done = true;
                });
            });
        });
        for (int i = 0; i < 4000 && !done; ++i) {
            q.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ticket;
    }
    // A raw client in the lobby of region "eu" with its own account's ticket.
    bool RawClient(playmatch::ForgedClient& raw, const std::string& user) {
        const std::string ticket = Account(user, "pass-" + user + "-1234");
        std::string error;
        EXPECT_FALSE(ticket.empty()) << "no ticket for " << user;
        const bool ok = !ticket.empty() && raw.Connect("127.0.0.1", roomsPort, "1.45", "eu", ticket, error);
        EXPECT_TRUE(ok) << error;
        if (ok) raw.Send(rt::wire::JoinLobby{});
        return ok;
    }
};

// A room as the menu lists it: the four keys every menu room lists, with their types.
rt::RoomOptions ListedRoom(rt::Value map, int maxPlayers) {
    rt::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customRoomProperties = {{"MapName", std::move(map)}, {"GameMode", rt::Value("TDM")},
                              {"RoundDuration", rt::Value(160.0f)}, {"RT", rt::Value(160.0f)}};
    o.customRoomPropertiesForLobby = {"MapName", "GameMode", "RoundDuration", "RT"};
    return o;
}

// ---- cases ----

// scripts/play-match with quick team play: the first client's quick play makes the room, the second's joins
// it (its round is above 150 s); both hand off to the match and play the round to its end on the clock.
TEST(MenuQuickPlay, TwoClientsQuickTeamPlayMeetInOneRoomAndPlayItsRound) {
    e2e::WorkDir tmp;
    const std::string cmd = "TMPDIR=" + tmp.path.string() + " " +
                            (kBuild / "apps/drovask-play-match/drovask-play-match").string() + " --build-dir " +
                            kBuild.string() + " --players 2 --entry quick --map Arena --round-seconds 160 --seed 21" +
                            " --timeout 380 2>" + (tmp.path / "progress.log").string();
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    const json s = json::parse(out, nullptr, false);
    std::ifstream progress(tmp.path / "progress.log");
    const std::string log((std::istreambuf_iterator<char>(progress)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(s.is_object()) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << s["verdict"] << "\n" << s["checks"].dump(2) << "\n" << log;
    ASSERT_EQ(s["clients"].size(), 2u);
    const json& a = s["clients"][0];
    const json& b = s["clients"][1];
    EXPECT_EQ(a["room"]["name"], b["room"]["name"]);
    EXPECT_EQ(a["room"]["name"].get<std::string>().rfind("Room ", 0), 0u) << a["room"]["name"];
    EXPECT_EQ(a["room"]["master"], a["room"]["actor"]) << "the first made the room";
    // The second found it listed with the menu's four lobby keys, each of its type.
    const json listed = json::parse(b["saw"]["listedRoom"].dump(), nullptr, false);
    ASSERT_TRUE(listed.is_object()) << b["saw"];
    const json& props = listed["properties"];
    EXPECT_EQ(props.size(), 4u) << props;
    EXPECT_EQ(props["MapName"], json({{"string", "Arena"}}));
    EXPECT_EQ(props["GameMode"], json({{"string", "TDM"}}));
    EXPECT_EQ(props["RoundDuration"], json({{"float", 160.0}}));
    ASSERT_TRUE(props.contains("RT")) << props;
    EXPECT_GT(props["RT"].begin().value().get<double>(), 150) << props;
    for (const json* c : {&a, &b}) {
        const json& hand = (*c)["saw"]["handOff"];
        ASSERT_TRUE(hand.is_object()) << (*c)["saw"];
        EXPECT_EQ(hand["controller"], "_RoomController(Clone)");
        EXPECT_TRUE(hand["atWelcomeCamera"].get<bool>());
        EXPECT_GT(hand["spawnPointsA"][1].get<int>(), 0);
        EXPECT_EQ(hand["spawnPointsA"][0], hand["spawnPointsA"][1]);
        EXPECT_EQ(hand["spawnPointsB"][0], hand["spawnPointsB"][1]);
        EXPECT_TRUE(hand["queueRunning"].get<bool>());
        // The other's join properties, as this client sees them.
        const std::string other = c == &a ? "player2" : "player1";
        ASSERT_TRUE(hand["others"].contains(other)) << hand;
        for (const char* k : {"UlkeInt", "RakipUlkeInt", "ArmorLv"})
            EXPECT_TRUE(hand["others"][other].contains(k)) << other << " " << k << ": " << hand;
        EXPECT_GT((*c)["saw"]["roundTime"].get<double>(), 150) << (*c)["name"];
    }
}

// A private room is made on the create screen and found by searching its name; a third player's quick team
// play makes a room of its own even though the private one would fit its other rules.
TEST_F(MenuMatchmaking, APrivateRoomIsFoundBySearchNeverByAnotherPlayersQuickPlay) {
    const fs::path done = work.path / "done";
    json a = LoggedIn();
    ToGameSelect(a);
    ToLobby(a);
    Press(a, "CreatePanelButton");
    a.push_back({{"type", {{"into", "RoomNameLabel"}, {"text", "hideout"}}}});
    a.push_back({{"press", "CreatePrivateRoomButton"}});
    HandedOff(a);
    WaitFor(a, {{"file", done.string()}}, 300);
    Client host;
    ASSERT_TRUE(Start(host, "host", Script(a)));
    ASSERT_TRUE(WaitUntil([&] { return !host.RoomName().empty() || host.child->Poll(); }, 180))
        << host.Finish(1).log;
    EXPECT_EQ(host.RoomName(), "QuaP_hideout");

    json c = LoggedIn();
    ToGameSelect(c);
    QuickTeamPlay(c);
    HandedOff(c);
    json b = LoggedIn();
    ToGameSelect(b);
    ToLobby(b);
    Press(b, "CreatePanelButton");
    b.push_back({{"type", {{"into", "SearchingRoomName"}, {"text", "hideout"}}}});
    b.push_back({{"press", "SearchRoomButton"}});
    HandedOff(b);
    Client quick, searcher;
    ASSERT_TRUE(Start(quick, "quick", Script(c)));
    ASSERT_TRUE(Start(searcher, "searcher", Script(b)));
    const ClientRun ran = searcher.Finish(240);
    const ClientRun q = quick.Finish(240);
    std::ofstream(done) << "\n";
    const ClientRun h = host.Finish(60);
    EXPECT_EQ(ran.code, 0) << ran.report.dump() << ran.log;
    EXPECT_EQ(q.code, 0) << q.report.dump() << q.log;
    EXPECT_EQ(h.code, 0) << h.report.dump() << h.log;
    ASSERT_TRUE(ran.report["room"].is_object());
    EXPECT_EQ(ran.report["room"]["name"], "QuaP_hideout");
    ASSERT_TRUE(q.report["room"].is_object());
    EXPECT_EQ(q.report["room"]["name"].get<std::string>().rfind("Room ", 0), 0u) << q.report["room"]["name"];
}

// The menu's failure texts: quick play with the room server stopped, joining the row of a full room, and an
// account taking a name another account has.
TEST_F(MenuMatchmaking, FailuresShowTheMenusTexts) {
    {
        SCOPED_TRACE("room full");
        playmatch::ForgedClient raw;
        ASSERT_TRUE(RawClient(raw, "filler"));
        std::string error;
        ASSERT_TRUE(raw.CreateRoom("Full house", ListedRoom(rt::Value("Arena"), 1), error)) << error;
        json s = LoggedIn();
        ToGameSelect(s);
        ToLobby(s);
        JoinFirstRow(s);
        WaitFor(s, {{"value", "menuGameSelectInfo"}, {"equals", kTryAgain}}, 60);
        Client c;
        ASSERT_TRUE(Start(c, "latecomer", Script(s)));
        std::atomic<bool> over{false};
        std::thread pump([&] { raw.Pump([&] { return over.load(); }, 300); });
        const ClientRun r = c.Finish(240);
        over = true;
        pump.join();
        EXPECT_EQ(r.code, 0) << r.report.dump() << r.log;
        EXPECT_EQ(Value(r, "menuCreateStatus"), kTryAgain);
        EXPECT_TRUE(r.report["room"].is_null());
    }
    {
        SCOPED_TRACE("names taken");
        ASSERT_FALSE(Account("takenname", "pass-takenname-1234").empty());
        ASSERT_FALSE(Account("renamer", "pass-renamer-1234").empty());
        json s = LoggedIn(false);
        Press(s, "ProfileEkraniAcButton");
        Press(s, "IsilGirEkraniAcButton");
        s.push_back({{"type", {{"into", "InputLabel"}, {"text", "takenname"}}}});
        Press(s, "EnterNameButton");
        WaitFor(s, {{"value", "lastToast"}}, 30);
        Client c;
        ASSERT_TRUE(Start(c, "renamer", Script(s), {{"DROVASK_PLAY_USER", "renamer"}, {"DROVASK_PLAY_PASSWORD", "pass-renamer-1234"}}));
        const ClientRun r = c.Finish(240);
        EXPECT_EQ(r.code, 0) << r.report.dump() << r.log;
        ASSERT_TRUE(Value(r, "lastToast").is_string()) << r.report.dump();
        EXPECT_FALSE(Value(r, "lastToast").get<std::string>().empty());
        EXPECT_EQ(Value(r, "playerName"), "renamer") << "the old name stays";
    }
    {
        SCOPED_TRACE("server stopped");
        servers.rooms->Stop();
        json s = LoggedIn();
        ToGameSelect(s);
        QuickTeamPlay(s);
        WaitFor(s, {{"value", "menuCreateStatus"}, {"equals", "Connection problem, pelase try again..."}}, 120);
        Client c;
        ASSERT_TRUE(Start(c, "stranded", Script(s)));
        const ClientRun r = c.Finish(240);
        EXPECT_EQ(r.code, 0) << r.report.dump() << r.log;
        EXPECT_EQ(Value(r, "menuGameSelectInfo"), kTryAgain);
        EXPECT_TRUE(r.report["room"].is_null());
    }
}

// Rooms a raw client makes naming the menu scene, a map the build does not hold, or a map name that is no text:
// a player joining such a row leaves the room again and stays on the menu, the game-select screen back.
TEST_F(MenuMatchmaking, JoinersOfRoomsWithoutAPlayableMapLeaveThemCleanly) {
    const struct {
        const char* what;
        rt::Value map;
    } cases[] = {{"the menu", rt::Value("Menu")}, {"an unknown map", rt::Value("Nowhere")}, {"a number", rt::Value(7)}};
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        playmatch::ForgedClient raw;
        ASSERT_TRUE(RawClient(raw, "maker" + std::to_string(n)));
        std::string error;
        ASSERT_TRUE(raw.CreateRoom("Odd room " + std::to_string(n), ListedRoom(k.map, 10), error)) << error;
        json s = LoggedIn();
        ToGameSelect(s);
        ToLobby(s);
        JoinFirstRow(s);
        WaitFor(s, {{"value", "menuGameSelectInfo"}, {"equals", kTryAgain}}, 90);
        WaitFor(s, {{"target", "QuickBattleTDM"}}, 30);
        // Out of the room again: past joined, then past leaving.
        WaitFor(s, {{"value", "roomConnection"}, {"notEquals", "Joined"}}, 30);
        WaitFor(s, {{"value", "roomConnection"}, {"notEquals", "Leaving"}}, 30);
        Client c;
        ASSERT_TRUE(Start(c, "joiner" + std::to_string(n++), Script(s)));
        std::atomic<bool> over{false};
        std::thread pump([&] { raw.Pump([&] { return over.load(); }, 300); });
        const ClientRun r = c.Finish(240);
        over = true;
        pump.join();
        EXPECT_EQ(r.code, 0) << r.report.dump() << r.log;
        EXPECT_TRUE(r.report["room"].is_null()) << r.report["room"];
        EXPECT_EQ(Value(r, "scene"), "Menu");
    }
}

// Choosing "us" on the region screen, then refreshing the custom lobby, connects to the us room server.
TEST(MenuRegion, ChoosingUsThenRefreshingReachesTheUsServer) {
    e2e::WorkDir work;
    ticket::Key key = ticket::RandomKey();
    std::string error;
    std::map<std::string, std::unique_ptr<rt::RoomServer>> rooms;
    std::map<std::string, std::string> named;
    for (const char* region : {"eu", "us"}) {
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
    b.storageUrl = (work.path / "backend.db").string();
    b.ticketKey = key;
    b.roomServers = named;
    backend::Server backendServer(b);
    ASSERT_TRUE(backendServer.Start(&error)) << error;
    const fs::path content = work.path / "content";
    ASSERT_TRUE(playmatch::MakeTestContent(kContent, content, {}, error)) << error;

    json s = LoggedIn();
    Press(s, "ServerButton");
    Press(s, "UsButton");
    ToGameSelect(s);
    ToLobby(s);
    WaitFor(s, {{"value", "menuServer"}, {"equals", "us"}}, 60);
    WaitFor(s, {{"value", "roomConnection"}, {"equals", "JoinedLobby"}}, 60);
    Client c;
    ASSERT_TRUE(c.Start(work.path, "traveller", Script(s), content, {"--backend", backendServer.BaseUrl()}, {}, error))
        << error;
    int usClients = 0;
    WaitUntil([&] {
        usClients = std::max(usClients, rooms["us"]->Metrics().clients);
        return c.child->Poll().has_value();
    }, 240);
    const ClientRun r = c.Finish(5);
    EXPECT_EQ(r.code, 0) << r.report.dump() << r.log;
    EXPECT_EQ(usClients, 1) << "the us server never saw the client";
    backendServer.Stop();
    for (auto& [region, server] : rooms) server->Stop();
}

}  // namespace
