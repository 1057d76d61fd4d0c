// Per-frame cost on the master of a 16-player room: the local avatar, 15 remote avatars fed by state streams
// at the room's send rate, the match controller, the HUD and physics, on the "Dust Yard" map in a loopback
// room. The baseline is the same frame with every game component switched off (the engine, physics, the
// networked-object layer and the incoming streams keep running), measured in the same run. Target <= 1.5x.
//
//   bench_match [--frames N] [--rounds N] [--bots 1: the master fills the room with its eight bots, as quick play does]
//               [--only game|bare: run only that side's blocks, for a profile of one side; prints no ratio]
//
// Network time runs on a fake clock stepped with the frames, so the streams arrive at 20 per second of game
// time however fast the frames run. Only the master's frame is timed; the other players' clients run between
// frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "ai/AiTypes.h"
#include "ai/Enemy_Master.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/NetworkCallbacks.h"
#include "hud/HudControl.h"
#include "match/MatchTypes.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "menu/MatchRoomSetup.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Network.h"
#include "platform/realtime/RoomServer.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerNetwork.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayers = 16;
constexpr double kFrame = 1.0 / 60;
const char* kMap = "Dust Yard";

// Game components are the ones of the game's own types (the global namespace, and the enemy and bot AI's
// QuarnelAI); engine, toolkit, physics and network-view components live in namespaces of their own and stay on.
bool IsGameComponent(const engine::Component& c) {
    const char* mangled = typeid(c).name();
    return mangled[0] != 'N' || std::strncmp(mangled, "N9QuarnelAI", 11) == 0;
}

// Switches every game component of the scene off or back on; returns how many it touched.
int SetGameComponents(bool on, std::vector<engine::Ref<engine::Behaviour>>& switched) {
    if (on) {
        for (auto& b : switched)
            if (b) b->SetEnabled(true);
        int n = static_cast<int>(switched.size());
        switched.clear();
        return n;
    }
    for (engine::Behaviour* b : engine::FindObjectsOfType<engine::Behaviour>(true))
        if (b->Enabled() && IsGameComponent(*b)) {
            b->SetEnabled(false);
            switched.emplace_back(b);
        }
    return static_cast<int>(switched.size());
}

struct Writer {
    std::unique_ptr<rt::Client> client;
    int view = 0;
    float phase = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 3000, rounds = 3;
    bool bots = false;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(60, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--bots")) bots = std::atoi(argv[i + 1]) != 0;
        if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
    }
    engine::SetLogToStderr(false);
    RegisterFoundationTypes();
    RegisterEconomyTypes();
    RegisterAiTypes();
    RegisterMenuTypes();
    RegisterMatchTypes();

    // The room server keeps the room's time too: frames run far faster than real time, and its message-rate
    // limit, counted on a real clock, would refuse streams sent at 20 per second of the room's time.
    auto netClock = std::make_shared<engine::FakeClock>();
    rt::ServerConfig serverConfig;
    serverConfig.clock = netClock;
    rt::RoomServer server(serverConfig);
    std::string error;
    if (!server.Start(&error)) {
        std::printf("the room server did not start: %s\n", error.c_str());
        return 1;
    }
    rt::ClientSettings settings;
    settings.regions["eu"] = "127.0.0.1:" + std::to_string(server.Port());
    settings.clock = netClock;
    rt::Client master(settings, engine::MainThreadQueue::Default());
    engine::MainThreadQueue othersQueue;
    std::vector<Writer> writers(kPlayers - 1);
    for (auto& w : writers) w.client = std::make_unique<rt::Client>(settings, othersQueue);
    // The runtime goes first at the end, while the clients its network views write to are still here.
    engine::RuntimeOptions options;
    options.contentRoot = DROVASK_CONTENT_DIR;
    options.memoryPrefs = true;
    engine::Runtime runtime(options);
    ui::UISystem::Install(runtime);
    rt::NetObjects::Install(runtime, master);
    rt::Network::SetInstance(&master);
    NetworkCallbacks::SetClient(&master);

    auto pumpOthers = [&] {
        othersQueue.Drain();
        for (auto& w : writers) w.client->Update();
    };
    // Frames of the whole room: the master's frame, then the others'.
    auto frame = [&] {
        netClock->Advance(kFrame);
        master.Update();
        runtime.Step(kFrame);
        pumpOthers();
    };
    auto waitFor = [&](const std::function<bool()>& done, int limitFrames) {
        for (int i = 0; i < limitFrames && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };

    // The persistent managers, as the start-up scene makes them.
    if (!engine::SceneManager::LoadScene("Splash")) {
        std::printf("the start-up scene did not load\n");
        return 1;
    }
    runtime.StepFrames(3, kFrame);

    MatchRoomSetup setup;
    setup.roomName = "bench";
    setup.mapName = kMap;
    setup.maxPlayers = kPlayers;
    setup.roundDuration = 100000;  // the round outlasts the run
    master.SetNickName("master");
    master.ConnectUsingSettings();
    for (std::size_t i = 0; i < writers.size(); ++i) {
        writers[i].client->SetNickName("player" + std::to_string(i + 2));
        writers[i].client->ConnectUsingSettings();
    }
    auto allInLobby = [&] {
        if (!master.IsConnectedAndReady()) return false;
        for (auto& w : writers)
            if (!w.client->IsConnectedAndReady()) return false;
        return true;
    };
    if (!waitFor(allInLobby, 5000) || !master.JoinOrCreateRoom(setup.roomName, MatchRoomOptions(setup)) ||
        !waitFor([&] { return master.InRoom(); }, 5000)) {
        std::printf("could not set up the room\n");
        return 1;
    }
    // Players only unless asked: the master fills a room that is not private with bots.
    engine::PlayerPrefs::SetInt("PrivateRoom", bots ? 0 : 1);
    // The menu's hand-off: the map loads, then the match controller joins it at the overview camera.
    master.SetLocalPlayerProperties(MatchJoinPlayerProperties(0));
    master.SetMessageQueueRunning(false);
    if (!engine::SceneManager::LoadScene(kMap)) {
        std::printf("the map \"%s\" did not load\n", kMap);
        return 1;
    }
    runtime.StepFrames(2, kFrame);
    if (!ConnectMenu::HandOff()) {
        std::printf("the map has no spawn manager\n");
        return 1;
    }
    auto localAvatar = [&] { return RoomController::Static && RoomController::Static->ourPlayer; };
    if (!waitFor(localAvatar, 60 * 20)) {
        std::printf("the local avatar was not spawned\n");
        return 1;
    }

    // The other 15 players join, each with an avatar that streams its state at the room's rate.
    for (std::size_t i = 0; i < writers.size(); ++i) {
        Writer& w = writers[i];
        w.client->JoinRoom(setup.roomName);
        w.phase = static_cast<float>(i) * 0.4f;
    }
    // Each joiner too must know it is in: the master can see a join before the joiner's own answer is handled.
    auto allJoined = [&] {
        if (master.PlayerList().size() != kPlayers) return false;
        for (auto& w : writers)
            if (!w.client->InRoom()) return false;
        return true;
    };
    if (!waitFor(allJoined, 5000)) {
        std::printf("the other players did not all join\n");
        return 1;
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
        Writer& w = writers[i];
        int team = i % 2 ? 1 : 2;
        w.client->SetLocalPlayerProperties({{"Team", team}, {"Kills", 0}, {"Deaths", 0}, {"PlayerHP", 1000}});
        auto ids = w.client->Instantiate("PlayerAvatar", {static_cast<float>(i), 0.1f, 5}, {0, 0, 0, 1});
        if (ids.empty()) {
            std::printf("a remote avatar could not be created\n");
            return 1;
        }
        w.view = ids.front();
        w.client->SetStreamWriter(w.view, [&w, netClock](std::vector<rt::Value>& out) {
            float t = static_cast<float>(netClock->Now()) + w.phase;
            rt::Vector3 pos{6 * std::sin(t * 0.5f), 0.1f, 6 * std::cos(t * 0.5f)};
            out = {rt::Value(pos), rt::Value(rt::Vector3{0, 1.5f, 0}), rt::Value(5), rt::Value(false), rt::Value(1),
                   rt::Value(1000), rt::Value(150)};
            return true;
        });
    }
    auto remoteCopies = [&] {
        int n = 0;
        for (PlayerNetwork* p : engine::FindObjectsOfType<PlayerNetwork>(true))
            if (!p->IsMine()) ++n;
        return n;
    };
    if (!waitFor([&] { return remoteCopies() == kPlayers - 1; }, 5000)) {
        std::printf("the master has %d remote avatars, not %d\n", remoteCopies(), kPlayers - 1);
        return 1;
    }
    for (int i = 0; i < 120; ++i) frame();  // the streams settle and the hit zones come on

    // Timed frames: only the master's frame counts. Game-on and game-off blocks alternate; best of the rounds.
    auto timed = [&](int n) {
        double total = 0;
        for (int i = 0; i < n; ++i) {
            netClock->Advance(kFrame);
            auto start = Clock::now();
            master.Update();
            runtime.Step(kFrame);
            total += std::chrono::duration<double>(Clock::now() - start).count();
            pumpOthers();
        }
        return total / n;
    };
    std::vector<engine::Ref<engine::Behaviour>> switched;
    double bestGame = 1e9, bestBare = 1e9;
    int gameComponents = 0;
    for (int r = 0; r < rounds; ++r) {
        if (only != "bare") bestGame = std::min(bestGame, timed(frames));
        if (only == "game") continue;
        gameComponents = SetGameComponents(false, switched);
        bestBare = std::min(bestBare, timed(frames));
        SetGameComponents(true, switched);
    }
    int streamsSeen = 0;
    for (PlayerNetwork* p : engine::FindObjectsOfType<PlayerNetwork>(true))
        if (!p->IsMine() && p->m_BufferedState.Count() > 0) ++streamsSeen;

    std::printf("%d players on \"%s\" (1 local avatar, %d remote copies streaming at %d/s), %d frames per block, "
                "best of %d rounds\n",
                kPlayers, kMap, remoteCopies(), settings.sendRate, frames, rounds);
    std::printf("  local avatar on team %d; game components switched off in the baseline: %d; remote copies that "
                "took streams: %d; bots on the master: %d\n",
                RoomController::Static ? RoomController::Static->ourTeam : -1, gameComponents, streamsSeen,
                static_cast<int>(engine::FindObjectsOfType<QuarnelAI::Enemy_Master>(true).size()));
    if (!only.empty()) {
        std::printf("  master frame %s: %.1f us\n", only == "game" ? "with the game" : "without the game",
                    (only == "game" ? bestGame : bestBare) * 1e6);
        std::fflush(stdout);
        std::_Exit(0);
    }
    double ratio = bestGame / bestBare;
    std::printf("  master frame with the game: %.1f us; without: %.1f us; ratio %.2fx (target <= 1.5x) %s\n",
                bestGame * 1e6, bestBare * 1e6, ratio, ratio <= 1.5 ? "PASS" : "FAIL");

    std::fflush(stdout);
    for (auto& w : writers) w.client->Disconnect();
    master.Disconnect();
    NetworkCallbacks::SetClient(nullptr);
    rt::Network::SetInstance(nullptr);
    rt::NetObjects::Uninstall();
    server.Stop();
    return 0;
}
