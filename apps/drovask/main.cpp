// The Drovask game client: creates the engine runtime, loads the start-up scene (build index 0) and
// runs frames headless at a fixed rate until a signal, Application::Quit or --frames N.
#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <random>
#include <thread>

#include "apps/drovask/GameHost.h"
#include "apps/drovask/PlaySession.h"
#include "platform/engine/Engine.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Drovask game client"};
    std::string dataDir = engine::Application::DefaultDataPath().string();
    std::string contentDir = DROVASK_CONTENT_DIR;
    std::int64_t frames = -1;
    std::uint32_t seed = 0;
    bool seedGiven = false;
    app.add_option("--data-dir", dataDir, "Folder for preferences and saved files")->capture_default_str();
    app.add_option("--content-dir", contentDir, "Content folder (scenes, templates, assets)")
        ->capture_default_str();
    std::string backendUrl, roomsAddress;
    app.add_option("--backend", backendUrl, "Backend address (default: $DROVASK_BACKEND_URL, else one embedded on loopback)");
    app.add_option("--rooms", roomsAddress, "Room server as host:port (default: one embedded on loopback)");
    app.add_option("--frames", frames, "Run this many frames, then quit (default: until a signal)")
        ->check(CLI::NonNegativeNumber);
    app.add_option_function<std::uint32_t>(
        "--seed", [&](std::uint32_t s) { seed = s, seedGiven = true; },
        "Seed of the engine's random numbers");
    std::string playScript, playReport;
    app.add_option("--play", playScript, "Play this input script (JSON, docs/play-script.md), then quit");
    app.add_option("--play-report", playReport, "Write what the script's run saw to this JSON file");
    CLI11_PARSE(app, argc, argv);

    if (!seedGiven) seed = std::random_device{}();
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        std::cerr << "drovask: content folder " << contentDir << " not found\n";
        return 2;
    }
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "drovask: can't create data folder " << dataDir << ": " << ec.message() << "\n";
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    {
        engine::RuntimeOptions options;
        options.contentRoot = contentDir;
        options.dataPath = dataDir;
        options.seed = seed;
        engine::Runtime rt(options);
        GameHost host({contentDir, dataDir, backendUrl, roomsAddress});
        std::string error;
        if (!host.Start(error)) {
            std::cerr << "drovask: " << error << "\n";
            return 1;
        }
        host.Attach(rt);
        std::unique_ptr<PlaySession> play;
        if (!playScript.empty()) {
            play = PlaySession::Load(playScript, playReport, host, error);
            if (!play) {
                std::cerr << "drovask: " << error << "\n";
                return 2;
            }
        }
        if (!engine::SceneManager::LoadScene(0)) {
            std::cerr << "drovask: the start-up scene (build index 0) couldn't be loaded\n";
            return 1;
        }
        engine::Log("Drovask " + engine::Application::Version() + " started (seed " + std::to_string(seed) +
                    ")");
        using clock = std::chrono::steady_clock;
        auto next = clock::now();
        for (std::int64_t n = 0; frames < 0 || n < frames; ++n) {
            if (g_stop || rt.QuitRequested()) break;
            if (play && play->Running()) play->BeforeFrame();
            if (play && !play->Running()) break;  // the script ended or failed
            int fps = engine::Application::TargetFrameRate();
            if (fps <= 0) fps = 60;
            double dt = 1.0 / fps;
            host.Update();
            rt.Step(dt);
            next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(dt));
            auto now = clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;  // running late: don't try to catch up
        }
        rt.SendApplicationQuit();
        int code = play ? play->Finish() : 0;
        rt.Shutdown();
        engine::Log(g_stop ? "Drovask stopped by a signal" : "Drovask finished");
        return code;
    }
}
