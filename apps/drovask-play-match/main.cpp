// drovask-play-match (run by scripts/play-match): starts drovask-backend (SQLite in a fresh folder) and
// drovask-rooms (tickets on, the key shared through a 0600 file, a 3 s peer time-out), optionally the lossy relay in front of the
// room server, registers one account per player, runs one game client per player on test content (the menu's
// round lengths and kill limits set to the run's) with a generated input script that enters the room by the
// menu's buttons (optionally killing one with SIGKILL, or having one leave, mid-round), stops everything it
// started and prints one JSON summary (Summary.h). Progress goes to stderr.
//
// Sections: options; the work folder, the key and the test content; servers; accounts; scripts; clients;
// stored data; summary.
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "apps/drovask-play-match/ForgedClient.h"
#include "apps/drovask-play-match/Processes.h"
#include "apps/drovask-play-match/Summary.h"
#include "apps/drovask-play-match/TestContent.h"
#include "apps/drovask-play-match/UdpRelay.h"
#include "platform/backend/Client.h"
#include "platform/engine/MainThread.h"
#include "platform/ticket/RoomTicket.h"

namespace fs = std::filesystem;
using playmatch::ojson;

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

void Progress(const std::string& line) {
    std::cerr << "play-match: " << line << std::endl;
}

// Drains the queue until `done` holds or the time is up.
bool Pump(engine::MainThreadQueue& q, const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        q.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    q.Drain();
    return done();
}

bool WriteSecret(const fs::path& file, const std::string& text, std::string& error) {
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "can't create " + file.string();
        return false;
    }
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!ok) error = "can't write " + file.string();
    return ok;
}

std::string RandomHex(std::mt19937_64& rng, int bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        auto b = static_cast<unsigned>(rng() & 0xff);
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

struct Settings {
    int players = 2;
    std::string mode = "TDM";
    std::string map = "Arena";
    double roundSeconds = 20;
    int killLimit = 0;  // 0: the menu's choice (50 in FFA; team rooms have none)
    // How the clients enter the room by the menu's buttons (EntrySteps); "" until chosen.
    std::string entry;
    std::uint32_t seed = 0;
    bool relay = false;
    bool forged = false;
    bool bots = false;  // a public room made by quick team play: the master fills it with bots
    double timeout = 0;  // 0: the round plus two minutes
    bool keep = false;
    std::string buildDir = DROVASK_BUILD_DIR;
    std::string contentDir = DROVASK_CONTENT_DIR;  // the game's content, which the run's test content stands on
    // A client (1-based; 0: none) killed with SIGKILL, or whose script leaves the room, this many seconds
    // into the round.
    int killClient = 0, quitClient = 0;
    double killAt = 0, quitAt = 0;
};

// The player client i (0-based) fights: the next one who stays to the end; "" when there is none.
std::string OpponentOf(const Settings& s, int i) {
    for (int step = 1; step < s.players; ++step) {
        int j = (i + step) % s.players;
        if (j + 1 != s.quitClient && j + 1 != s.killClient) return "player" + std::to_string(j + 1);
    }
    return "";
}

// "K@T": client K at T seconds into the round.
bool ParseClientAt(const std::string& text, int players, int& client, double& at, std::string& error) {
    auto sep = text.find('@');
    char* end = nullptr;
    long k = sep == std::string::npos ? 0 : std::strtol(text.c_str(), &end, 10);
    if (sep == std::string::npos || end != text.c_str() + sep || k < 1 || k > players) {
        error = "\"" + text + "\": expected CLIENT@SECONDS with CLIENT from 1 to " + std::to_string(players);
        return false;
    }
    double t = std::strtod(text.c_str() + sep + 1, &end);
    if (*end || !(t >= 0)) {
        error = "\"" + text + "\": the time after @ must be a number of seconds >= 0";
        return false;
    }
    client = static_cast<int>(k);
    at = t;
    return true;
}

// The menu's widgets the scripts press (names as a press finds them).
constexpr const char* kDecline = "WeaponShop/FreeUpgradeOffer/DeclineFreeUpgrade";

void PressWhenShown(ojson& steps, const std::string& name, double timeout = 20) {
    steps.push_back({{"wait", {{"target", name}}}, {"timeout", timeout}});
    steps.push_back({{"press", name}});
}

// How client `index` (0-based) enters the room by the menu's buttons, from the main screen to the hand-off:
//   custom: the create screen with the room's name typed, the mode and the free-for-all kill limit chosen; the
//           first client makes the room, the others join it by that name;
//   quick: quick team play: the first makes a public room, the others' quick play joins it;
//   row: the first makes the room (by quick team play with bots, else as custom), the others join its row in
//        the custom lobby;
//   private: the first makes a private room of that name, the others find it by searching the name.
// The others press their last button once the first is in its room (`hostInRoom` exists). `mapIndex` is the
// map's place in the build's list of online maps.
ojson EntrySteps(const Settings& s, int index, int mapIndex, const std::string& roomName, const std::string& hostInRoom) {
    ojson steps = ojson::array();
    const bool first = index == 0;
    std::string way = s.entry;
    if (way == "row" && first) way = s.bots ? "quick" : "custom";
    if (way == "private" && !first) way = "search";
    auto hostThere = [&] {
        if (!first) steps.push_back({{"wait", {{"file", hostInRoom}}}, {"timeout", 240}});
    };
    PressWhenShown(steps, "GameSelectEkraniAcButton", 90);
    PressWhenShown(steps, "QuickTeamFightTab");
    if (way == "quick") {
        // Team map toggles: 0 draws a map, k is map k - 1.
        const std::string toggle = "TeamMap" + std::to_string(mapIndex + 1);
        PressWhenShown(steps, toggle);
        steps.push_back({{"wait", {{"value", "menuMap"}, {"equals", mapIndex + 1}}}, {"timeout", 10}});
        hostThere();
        PressWhenShown(steps, "QuickBattleTDM");
        // Before the search the menu may offer a free upgrade for a video: declined.
        steps.push_back({{"press", kDecline}, {"while", {{"target", kDecline}}}});
    } else if (way == "row") {
        PressWhenShown(steps, "CustomButton");
        PressWhenShown(steps, "RefreshButton", 60);  // shown once the lobby's first refresh is over
        hostThere();
        // The list read before the first client was in is refreshed.
        PressWhenShown(steps, "RefreshButton", 60);
        PressWhenShown(steps, "RoomRow(Clone)", 60);
        steps.push_back({{"wait", {{"value", "menuJoinEnabled"}, {"equals", 1}}}, {"timeout", 10}});
        steps.push_back({{"press", "JoinButton"}});
    } else {
        // The create screen's rooms are on map `selectedMap`, which the team map toggles set.
        if (way == "custom") {
            const std::string toggle = "TeamMap" + std::to_string(mapIndex);
            PressWhenShown(steps, toggle);
            steps.push_back({{"wait", {{"value", "menuMap"}, {"equals", mapIndex}}}, {"timeout", 10}});
        }
        PressWhenShown(steps, "CustomButton");
        PressWhenShown(steps, "CreatePanelButton", 60);
        if (way == "search") {
            steps.push_back({{"type", {{"into", "SearchingRoomName"}, {"text", roomName}}}});
            hostThere();
            steps.push_back({{"press", "SearchRoomButton"}});
        } else {
            steps.push_back({{"type", {{"into", "RoomNameLabel"}, {"text", roomName}}}});
            if (s.mode == "FFA") {
                steps.push_back({{"press", "FfaButton"}});
                // The test content's first kill-limit step is the run's limit; the menu starts on the second.
                if (s.killLimit != 50) steps.push_back({{"press", "KillLimitDown"}});
                steps.push_back({{"wait", {{"value", "menuKillLimit"}, {"equals", s.killLimit}}}, {"timeout", 10}});
            }
            if (way == "private") {
                PressWhenShown(steps, "CustomMap" + std::to_string(mapIndex));
                steps.push_back({{"wait", {{"value", "menuCustomMap"}, {"equals", mapIndex}}}, {"timeout", 10}});
            }
            hostThere();
            steps.push_back({{"press", way == "private" ? "CreatePrivateRoomButton" : "CreateRoomButton"}});
        }
    }
    // The hand-off: the map loaded, the match controller made and the queue running again.
    steps.push_back({{"wait", {{"value", "handOff"}}}, {"timeout", 120}});
    return steps;
}

// One client's script: log in through the login panel, enter the room by the menu's buttons, wait for everyone
// and the round, fight in seeded bursts until the round is over, wait for the round's pay and its save, quit. A
// burst is what a player does: once alive again, face the opponent, move (closing in at first, then strafing to
// one side), and fire in short taps, each after aiming again (recoil lifts the view with every shot, and both
// players move).
ojson ScriptFor(const Settings& s, const std::string& opponent, std::uint32_t seed, bool quitsEarly,
                const ojson& entry) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> turn(-120, 120), ahead(-30, 30);
    std::bernoulli_distribution left(0.5);
    ojson steps = ojson::array();
    // A player who has played before on this device (the tutorial done, the button layout saved); a first
    // start of the game itself: privacy consent, then the login panel's sign-in area with the account's name
    // and password (both from the environment), as the player would.
    steps.push_back({{"returningPlayer", true}});
    const std::string area = "UI Root/LoginPanel/AccountPanel/SignInArea/";
    steps.push_back({{"wait", {{"target", "UI Root/PrivacyPanel/AcceptButton"}}}, {"timeout", 60}});
    steps.push_back({{"press", "UI Root/PrivacyPanel/AcceptButton"}});
    steps.push_back({{"wait", {{"target", area + "SignInButton"}}}, {"timeout", 10}});
    steps.push_back({{"type", {{"into", area + "UsernameInput"}, {"env", "DROVASK_PLAY_USER"}}}});
    steps.push_back({{"type", {{"into", area + "PasswordInput"}, {"env", "DROVASK_PLAY_PASSWORD"}}}});
    steps.push_back({{"press", area + "SignInButton"}});
    steps.push_back({{"wait", {{"value", "loginMethod"}, {"equals", "Quarnel"}}}, {"timeout", 30}});
    for (const auto& step : entry) steps.push_back(step);
    steps.push_back({{"wait", {{"players", s.players}}}, {"timeout", 60}});
    steps.push_back({{"wait", {{"value", "roundState"}, {"equals", 0}}}, {"timeout", 30}});
    const double fightFor = quitsEarly ? s.quitAt : s.roundSeconds;
    // A player killed mid-burst skips the rest of it: each step touches its control only while it is shown
    // (death takes the controls away until the respawn brings them back).
    // Its waits hold only while the round runs: a round that ends early (at a kill limit) respawns nobody.
    auto shown = [](const char* target) { return ojson{{"target", target}}; };
    const ojson playing = {{"value", "roundState"}, {"equals", 0}};
    bool first = true;
    for (double t = 0; t < fightFor; t += 2.5, first = false) {
        // Each burst starts alive with the controls back: the first spawn, or the respawn after a death.
        steps.push_back({{"wait", {{"value", "ownHealth"}, {"above", 0}}}, {"timeout", 20}, {"while", playing}});
        steps.push_back({{"wait", shown("fire")}, {"timeout", 10}, {"while", playing}});
        steps.push_back({{"wait", shown("lookArea")}, {"timeout", 10}, {"while", playing}});
        if (opponent.empty()) {
            steps.push_back({{"turn", std::round(turn(rng))}, {"while", shown("lookArea")}});
        } else {
            steps.push_back({{"wait", {{"player", opponent}}}, {"timeout", 20}, {"while", playing}});
            steps.push_back({{"turnToward", opponent}, {"while", shown("lookArea")}});
        }
        ojson move = first ? ojson{{"angle", std::round(ahead(rng))}, {"strength", 1}}
                           : ojson{{"angle", left(rng) ? 270 : 90}, {"strength", 0.6}};
        steps.push_back(
            {{"move", move}, {"seconds", first ? 0.6 : 0.8}, {"background", true}, {"while", shown("movePad")}});
        for (int tap = 0; tap < 3; ++tap) {
            if (tap > 0 && !opponent.empty()) steps.push_back({{"turnToward", opponent}, {"while", shown("lookArea")}});
            steps.push_back({{"fire", 0.3}, {"while", shown("fire")}});
        }
    }
    if (quitsEarly) {
        // Leaves mid-round: the others play on.
        steps.push_back({{"quit", true}});
        return {{"timeLimit", s.roundSeconds + 300}, {"steps", steps}};
    }
    steps.push_back({{"wait", {{"value", "roundState"}, {"above", 0}}}, {"timeout", s.roundSeconds + 30}});
    // The end screen hands over to the result screen, which pays the round; the save follows.
    steps.push_back({{"wait", {{"value", "coinsEarned"}}}, {"timeout", 40}});
    steps.push_back({{"sleep", 6}});  // the save goes out 2.3 s after the last change
    steps.push_back({{"quit", true}});
    return {{"timeLimit", s.roundSeconds + 300}, {"steps", steps}};
}

// The account's stored data under `keys`: key -> value text.
ojson StoredData(const std::string& url, const std::string& user, const std::string& password,
                 const std::vector<std::string>& keys) {
    engine::MainThreadQueue q;
    backend::Client c(url, q);
    ojson out;
    bool done = false;
    c.LoginWithUsername(user, password, [&](bool ok, const backend::Error& e, const nlohmann::json&) {
        if (!ok) {
            out = {{"error", "login: " + e.message}};
            done = true;
            return;
        }
        c.GetUserData(keys, [&](bool ok2, const backend::Error& e2, const nlohmann::json& r) {
            if (!ok2) {
                out = {{"error", e2.message}};
            } else {
                out = ojson::object();
                if (r.contains("data") && r["data"].is_object())
                    for (const auto& [k, v] : r["data"].items()) {
                        out[k] = v.value("value", "");  // as stored: text
                    }
            }
            done = true;
        });
    });
    if (!Pump(q, [&] { return done; }, 20)) out = {{"error", "the backend did not answer"}};
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays one scripted match over a real backend and room server and checks that the clients agree"};
    Settings s;
    bool seedGiven = false;
    app.add_option("--players", s.players, "Game clients")->check(CLI::Range(1, 16));
    app.add_option("--mode", s.mode, "TDM or FFA")->check(CLI::IsMember({"TDM", "FFA"}));
    app.add_option("--map", s.map, "Map scene")->capture_default_str();
    app.add_option("--round-seconds", s.roundSeconds, "Round length")->check(CLI::PositiveNumber);
    app.add_option("--kill-limit", s.killLimit, "Kill limit (default: 50 in FFA, none in TDM)")->check(CLI::PositiveNumber);
    app.add_option_function<std::uint32_t>("--seed", [&](std::uint32_t v) { s.seed = v, seedGiven = true; },
                                           "Seed of the generated scripts and of the relay");
    app.add_flag("--relay", s.relay, "Put a relay adding 5% loss, 80 ms delay and 20 ms jitter in front of the room server");
    app.add_flag("--forged", s.forged,
                 "Also run a forged raw client with its own valid ticket that sends master-only calls, damage in "
                 "others' names, foreign property writes, templates the game never instantiates over the network "
                 "and the first player's nick during the round");
    app.add_option("--timeout", s.timeout, "Give up after this many seconds (default: the round plus 240 s)");
    app.add_flag("--bots", s.bots, "A public room made by quick team play, which its master fills with its eight bots");
    app.add_option("--entry", s.entry,
                   "How the clients enter the room by the menu's buttons: custom (the create screen, the room's name "
                   "typed; the default), quick (quick team play; rounds above 150 s), row (the others join the "
                   "first's room by its row in the custom lobby; the default with --bots), private (a private room "
                   "the others find by searching its name)")
        ->check(CLI::IsMember({"custom", "quick", "row", "private"}));
    app.add_flag("--keep", s.keep, "Keep the work folder (logs, scripts, reports) even when the run passes");
    app.add_option("--build-dir", s.buildDir, "Where the programs are built")->capture_default_str();
    app.add_option("--content-dir", s.contentDir, "The game's content")->capture_default_str();
    std::string killSpec, quitSpec;
    app.add_option("--kill-client", killSpec, "CLIENT@SECONDS: kill that client (1-based) with SIGKILL that many seconds after it sees every player in the room");
    app.add_option("--quit-client", quitSpec, "CLIENT@SECONDS: that client's script leaves the room that far into the round");
    CLI11_PARSE(app, argc, argv);
    {
        std::string why;
        if ((!killSpec.empty() && !ParseClientAt(killSpec, s.players, s.killClient, s.killAt, why)) ||
            (!quitSpec.empty() && !ParseClientAt(quitSpec, s.players, s.quitClient, s.quitAt, why))) {
            std::cerr << "play-match: " << why << "\n";
            return 2;
        }
        if (s.killClient && s.killClient == s.quitClient) {
            std::cerr << "play-match: one client can't be both killed and quit\n";
            return 2;
        }
    }
    if (!seedGiven) s.seed = std::random_device{}();
    if (s.entry.empty()) s.entry = s.bots ? "row" : "custom";
    if (s.entry == "quick") s.bots = true;  // quick team play makes public rooms
    {
        std::string why;
        if (s.killLimit > 0 && s.mode != "FFA") why = "the menu makes team rooms without a kill limit";
        else if (s.roundSeconds != std::floor(s.roundSeconds)) why = "the menu's round lengths are whole seconds";
        else if (s.entry == "quick" && (s.mode != "TDM" || s.roundSeconds <= 150))
            why = "quick team play joins team rooms of rounds above 150 s only";
        else if (s.entry == "private" && s.mode != "TDM") why = "a search by name finds team rooms only";
        else if (s.bots && (s.entry == "custom" || s.entry == "private"))
            why = "rooms made on the create screen are private: their master adds no bots";
        if (!why.empty()) {
            std::cerr << "play-match: " << why << "\n";
            return 2;
        }
    }
    if (s.killLimit == 0 && s.mode == "FFA") s.killLimit = 50;
    if (s.killLimit == 0) s.killLimit = -1;
    if (s.timeout <= 0) s.timeout = s.roundSeconds + 240;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    const fs::path build = s.buildDir;
    const fs::path clientBin = build / "apps/drovask/drovask", backendBin = build / "apps/drovask-backend/drovask-backend",
                   roomsBin = build / "apps/drovask-rooms/drovask-rooms";
    for (const fs::path& p : {clientBin, backendBin, roomsBin})
        if (access(p.c_str(), X_OK) != 0) {
            std::cerr << "play-match: " << p << " is not built\n";
            return 2;
        }

    // ---- the work folder and the ticket key ----
    std::string tmpl = (fs::temp_directory_path() / "drovask-play-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::cerr << "play-match: can't make a work folder\n";
        return 2;
    }
    const fs::path work = tmpl;
    std::mt19937_64 secrets(std::random_device{}());
    std::string error;
    const fs::path keyFile = work / "ticket.key";
    if (!WriteSecret(keyFile, ticket::KeyToHex(ticket::RandomKey()) + "\n", error)) {
        std::cerr << "play-match: " << error << "\n";
        return 2;
    }
    Progress("work folder " + work.string() + ", seed " + std::to_string(s.seed));
    // The menu offers the run's round length for both modes and its kill limit as the first step of the
    // create screen's kill limits.
    const int round = static_cast<int>(s.roundSeconds);
    playmatch::MenuTables tables{std::vector<int>{round, round},
                                 std::vector<int>{s.killLimit > 0 ? s.killLimit : 25, 50, 75, 100}};
    const fs::path content = work / "content";
    if (!playmatch::MakeTestContent(s.contentDir, content, tables, error)) {
        std::cerr << "play-match: " << error << "\n";
        return 2;
    }
    // The map's place among the build's online maps, as the menu lists them.
    int mapIndex = -1;
    {
        std::ifstream in(fs::path(s.contentDir) / "assets/GameDataBuild.json");
        const ojson build = in ? ojson::parse(in, nullptr, false) : ojson();
        const ojson* fields = build.is_object() && build.contains("fields") ? &build["fields"] : &build;
        if (fields->is_object() && fields->contains("AllScenes") && (*fields)["AllScenes"].is_array())
            for (std::size_t i = 0; i < (*fields)["AllScenes"].size(); ++i)
                if ((*fields)["AllScenes"][i].value("RealSceneName", "") == s.map) mapIndex = static_cast<int>(i);
    }
    if (mapIndex < 0) {
        std::cerr << "play-match: \"" << s.map << "\" is not one of the menu's online maps\n";
        return 2;
    }

    // ---- servers ----
    std::string line;
    auto backend = playmatch::Child::Start({backendBin, "--host", "127.0.0.1", "--port", "0", "--data",
                                            (work / "backend").string(), "--ticket-key-file", keyFile.string(),
                                            "--log-level", "warning"},
                                           {}, work / "backend.log", &line, 30, error);
    std::string url = line.find("http") != std::string::npos ? line.substr(line.find("http")) : "";
    if (!backend || url.empty()) {
        std::cerr << "play-match: drovask-backend did not start (" << (error.empty() ? line : error) << "); see "
                  << (work / "backend.log") << "\n";
        return 2;
    }
    auto rooms = playmatch::Child::Start({roomsBin, "--listen", "127.0.0.1", "--port", "0", "--region", "eu",
                                          "--ticket-key-file", keyFile.string(), "--takeover-seconds", "3", "--peer-timeout-seconds", "3",
                                          "--log-level", "warning"},
                                         {}, work / "rooms.log", &line, 30, error);
    auto colon = line.rfind(':');
    if (!rooms || colon == std::string::npos) {
        std::cerr << "play-match: drovask-rooms did not start; see " << (work / "rooms.log") << "\n";
        return 2;
    }
    int roomsPort = std::atoi(line.c_str() + colon + 1);
    std::unique_ptr<playmatch::UdpRelay> relay;
    int clientPort = roomsPort;
    if (s.relay) {
        relay = std::make_unique<playmatch::UdpRelay>(
            playmatch::RelayOptions{"127.0.0.1", 0, "127.0.0.1", roomsPort, 0.05, 80, 20, s.seed});
        if (!relay->Start(error)) {
            std::cerr << "play-match: the relay did not start: " << error << "\n";
            return 2;
        }
        clientPort = relay->Port();
    }
    Progress("backend at " + url + ", room server at 127.0.0.1:" + std::to_string(roomsPort) +
             (relay ? ", clients through the relay at port " + std::to_string(clientPort) : ""));

    // ---- accounts ----
    struct Player {
        std::string name, password;
        fs::path dir;
        std::optional<playmatch::Child> process;
        int exitCode = -1;
        std::string left;
    };
    std::vector<Player> players(static_cast<std::size_t>(s.players));
    {
        engine::MainThreadQueue q;
        for (int i = 0; i < s.players; ++i) {
            Player& p = players[static_cast<std::size_t>(i)];
            p.name = "player" + std::to_string(i + 1);
            p.password = RandomHex(secrets, 16);
            p.dir = work / p.name;
            fs::create_directories(p.dir);
            backend::Client c(url, q);
            bool done = false, ok = false;
            c.RegisterUser(p.name, p.password, [&](bool success, const backend::Error& e, const nlohmann::json&) {
                ok = success;
                error = e.message;
                done = true;
            });
            if (!Pump(q, [&] { return done; }, 20) || !ok) {
                std::cerr << "play-match: registering " << p.name << " failed: " << error << "\n";
                return 2;
            }
        }
    }
    Progress("registered " + std::to_string(s.players) + " accounts");

    // The forger: an account of its own and a valid ticket, then raw messages an honest client never sends.
    std::string forgerTicket;
    if (s.forged) {
        engine::MainThreadQueue q;
        backend::Client c(url, q);
        bool done = false;
        c.RegisterUser("forger", RandomHex(secrets, 16), [&](bool ok, const backend::Error& e, const nlohmann::json&) {
            if (!ok) {
                error = e.message;
                done = true;
                return;
            }
            c.GetRoomTicket("eu", [&](bool ok2, const backend::Error& e2, const nlohmann::json& r) {
                if (ok2) forgerTicket = r["ticket"].get<std::string>();
                else error = e2.message;
                done = true;
            });
        });
        if (!Pump(q, [&] { return done; }, 20) || forgerTicket.empty()) {
            std::cerr << "play-match: the forger's ticket: " << error << "\n";
            return 2;
        }
    }
    playmatch::ForgedClient forger;
    ojson forgerReport = {{"joined", false}, {"actor", 0}, {"batches", 0}, {"nick", ""}, {"templates", ojson::array()}};
    // The typed name of the custom and private rooms; the joiners' last press waits for the first client's room.
    const std::string typedName = "play-" + std::to_string(s.seed);
    const fs::path hostInRoom = work / "host-in-room";
    std::string roomName;  // the room as the first client reports it

    // ---- clients ----
    for (int i = 0; i < s.players && !g_stop; ++i) {
        Player& p = players[static_cast<std::size_t>(i)];
        const ojson entry = EntrySteps(s, i, mapIndex, typedName, hostInRoom.string());
        std::ofstream(p.dir / "script.json") << ScriptFor(s, OpponentOf(s, i), s.seed + static_cast<std::uint32_t>(i),
                                                          s.quitClient == i + 1, entry)
                                                    .dump(2)
                                             << "\n";
        p.process = playmatch::Child::Start(
            {clientBin, "--data-dir", (p.dir / "data").string(), "--content-dir", content.string(), "--backend", url,
             "--rooms", "127.0.0.1:" + std::to_string(clientPort), "--play", (p.dir / "script.json").string(),
             "--play-report", (p.dir / "report.json").string(), "--seed",
             std::to_string(s.seed + static_cast<std::uint32_t>(i))},
            {{"DROVASK_PLAY_USER", p.name}, {"DROVASK_PLAY_PASSWORD", p.password}}, p.dir / "client.log", nullptr, 0, error);
        if (!p.process) {
            std::cerr << "play-match: " << p.name << " did not start: " << error << "\n";
            return 2;
        }
        Progress(p.name + " started (pid " + std::to_string(p.process->Pid()) + ")");
    }
    auto started = std::chrono::steady_clock::now();
    if (s.quitClient) players[static_cast<std::size_t>(s.quitClient - 1)].left = "quit";
    bool killed = false, victimSawAll = false;
    auto killClockFrom = started, lastReportRead = started;
    auto lastNote = started, lastForgery = started;
    bool forgerConnected = false;
    if (s.forged) {
        // With the first player's nick in its hello: the room must list it under its own account's name.
        forgerConnected = forger.Connect("127.0.0.1", roomsPort, "1.45", "eu", forgerTicket, error, 10, players[0].name);
        if (!forgerConnected) Progress("the forger could not connect: " + error);
    }
    auto lastHostRead = started;
    for (;;) {
        // Once the first client reports its room, the others make their last press.
        if (roomName.empty() && std::chrono::steady_clock::now() - lastHostRead > std::chrono::milliseconds(200)) {
            lastHostRead = std::chrono::steady_clock::now();
            std::ifstream in(players[0].dir / "report.json");
            ojson rep = in ? ojson::parse(in, nullptr, false) : ojson();
            if (rep.is_object() && rep.contains("room") && rep["room"].is_object() && rep["room"].contains("name")) {
                roomName = rep["room"]["name"].get<std::string>();
                std::ofstream(hostInRoom) << roomName << "\n";
                Progress(players[0].name + " is in room " + roomName);
            }
        }
        if (forgerConnected) {
            forger.Pump([] { return false; }, 0.001);
            if (std::chrono::steady_clock::now() - lastForgery > std::chrono::seconds(1)) {
                lastForgery = std::chrono::steady_clock::now();
                if (!forgerReport["joined"].get<bool>()) {
                    if (!roomName.empty() && forger.JoinRoom(roomName, error, 0.5)) {
                        forgerReport["joined"] = true;
                        forgerReport["actor"] = forger.Actor();
                        forgerReport["nick"] = forger.Nick();
                        Progress("the forger joined as actor " + std::to_string(forger.Actor()) + ", nick " + forger.Nick());
                        // Once: templates the game never instantiates over the network (the match controller,
                        // the HUD root, the dialog system) and its avatar as a room object.
                        int n = 1;
                        for (const char* t : {"_RoomController", "HudRoot", "DialogSystem"}) {
                            forger.Instantiate(t, n++);
                            forgerReport["templates"].push_back(t);
                        }
                        forger.Instantiate("PlayerAvatar", n++, true);
                        forgerReport["templates"].push_back("PlayerAvatar as a room object");
                    }
                } else {
                    // Master-only calls, damage named after the master, and writes to others' counts and the
                    // room's scores, on every honest player.
                    const int me = forger.Actor(), master = forger.Master();
                    forger.Rpc(100, "AddAIKillToPlayerInfo", {me, 50});
                    forger.Rpc(100, "SendMasterState", {});
                    for (int actor = 1; actor < me; ++actor) {
                        const int avatar = actor * 1000 + 1;
                        forger.Rpc(avatar, "KillPlayer", {me});
                        forger.Rpc(avatar, "DamageRemote", {std::vector<std::int32_t>{1000, 1000, 0, 1}, master, rt::Vector3{}});
                        forger.SetProperties(actor, {{"Kills", 99}, {"Deaths", 0}, {"PlayerHP", 0}});
                    }
                    forger.SetProperties(0, {{"TeamAScore", 99}, {"TeamBScore", 99}, {"GameStatus", 3}});
                    forgerReport["batches"] = forgerReport["batches"].get<int>() + 1;
                }
            }
        }
        // The kill's clock starts once the victim sees every player in the room (its report says so), or a
        // minute after the start when it never does: a slow start must not kill it before the others saw it.
        if (s.killClient && !killed && !victimSawAll) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastReportRead > std::chrono::milliseconds(200)) {
                lastReportRead = now;
                std::ifstream in(players[static_cast<std::size_t>(s.killClient - 1)].dir / "report.json");
                ojson rep = in ? ojson::parse(in, nullptr, false) : ojson();
                if (rep.is_object() && rep.contains("room") && rep["room"].is_object() &&
                    rep["room"]["players"].size() >= static_cast<std::size_t>(s.players)) {
                    victimSawAll = true;
                    killClockFrom = now;
                    Progress(players[static_cast<std::size_t>(s.killClient - 1)].name + " sees every player in the room");
                }
            }
            if (!victimSawAll && now - started > std::chrono::seconds(60)) {
                victimSawAll = true;
                killClockFrom = started + std::chrono::seconds(60);
            }
        }
        if (s.killClient && !killed && victimSawAll &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - killClockFrom).count() >= s.killAt) {
            killed = true;
            Player& victim = players[static_cast<std::size_t>(s.killClient - 1)];
            if (victim.process && victim.exitCode < 0) {
                victim.process->Signal(SIGKILL);
                victim.left = "killed";
                Progress(victim.name + " killed with SIGKILL");
            }
        }
        int running = 0;
        for (Player& p : players) {
            if (!p.process || p.exitCode >= 0) continue;
            if (auto code = p.process->Poll()) {
                p.exitCode = *code;
                Progress(p.name + " ended with exit " + std::to_string(*code));
            } else {
                ++running;
            }
        }
        if (running == 0) break;
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (g_stop || elapsed > s.timeout) {
            Progress(g_stop ? "stopped by a signal" : "timed out; stopping the clients");
            for (Player& p : players)
                if (p.process && p.exitCode < 0) p.exitCode = p.process->Stop(10);
            break;
        }
        if (std::chrono::steady_clock::now() - lastNote > std::chrono::seconds(5)) {
            lastNote = std::chrono::steady_clock::now();
            Progress(std::to_string(static_cast<int>(elapsed)) + " s, " + std::to_string(running) + " of " +
                     std::to_string(s.players) + " clients running");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // ---- stored data, then everything stops ----
    std::vector<playmatch::ClientResult> results;
    for (Player& p : players) {
        playmatch::ClientResult r;
        r.name = p.name;
        r.exitCode = p.exitCode;
        r.left = p.left;
        std::ifstream in(p.dir / "report.json");
        r.report = in ? ojson::parse(in, nullptr, false) : ojson();
        if (r.report.is_discarded()) r.report = nullptr;
        // The keys its saves wrote, as its last report lists them (the backend reads only keys asked for).
        std::vector<std::string> keys;
        if (r.report.is_object() && r.report.contains("values") && r.report["values"].contains("storedProfile")) {
            ojson shown = ojson::parse(r.report["values"]["storedProfile"].get<std::string>(), nullptr, false);
            if (shown.is_object())
                for (const auto& [k, v] : shown.items()) keys.push_back(k);
        }
        r.stored = keys.empty() ? ojson::object() : StoredData(url, p.name, p.password, keys);
        results.push_back(std::move(r));
    }
    if (relay) relay->Stop();
    rooms->Stop();
    backend->Stop();

    ojson settings = {{"players", s.players},     {"mode", s.mode}, {"map", s.map},       {"roundSeconds", s.roundSeconds},
                      {"killLimit", s.killLimit}, {"seed", s.seed}, {"relay", s.relay}, {"bots", s.bots},
                      {"entry", s.entry}};
    if (s.killClient) settings["killClient"] = killSpec;
    if (s.quitClient) settings["quitClient"] = quitSpec;
    if (s.forged) settings["forged"] = true;
    ojson summary = playmatch::Summarize(settings, results);
    if (s.forged) summary["forger"] = forgerReport;
    std::cout << summary.dump(2) << std::endl;
    bool ok = summary["ok"].get<bool>();
    Progress(summary["verdict"].get<std::string>());
    if (ok && !s.keep) {
        std::error_code ec;
        fs::remove_all(work, ec);
    } else {
        Progress("logs, scripts and reports kept in " + work.string());
    }
    return ok ? 0 : 1;
}
