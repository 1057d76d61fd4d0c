// The Drovask game client: creates the engine runtime, loads the start-up scene (build index 0) and
// runs frames at a fixed rate until a signal, Application::Quit or --frames N: in a window when a display
// is present (unless --headless), headless otherwise.
#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <iostream>
#include <random>
#include <thread>

#include "apps/drovask/GameHost.h"
#include "apps/drovask/GameProbes.h"
#include "menu/KeyTable.h"
#include "apps/drovask/PlaySession.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/window/DesktopControls.h"
#include "platform/window/Window.h"

namespace {
// The handler only sets this flag, since little else is allowed inside a signal handler; the frame
// loop looks at it once per turn, so the shutdown steps after the loop still run in order.
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}
}  // namespace

// Exit codes: 1 when the services, the start-up scene or the final screenshot fail, 2 when a
// folder or the play script is unusable, otherwise 0 or the play session's own result.
// Command-line errors leave through CLI11_PARSE with that library's code.
int main(int argc, char** argv) {
    CLI::App app{"Drovask game client"};
    std::string dataDir = engine::Application::DefaultDataPath().string();
    std::string contentDir = DROVASK_CONTENT_DIR;
    std::int64_t frames = -1;
    std::uint32_t seed = 0;
    // Kept apart from the value so that --seed 0 is honoured instead of being replaced by a random
    // seed.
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
    bool headless = false;
    std::string windowSize;
    app.add_flag("--headless", headless, "Run without a window even when a display is present");
    app.add_option("--window", windowSize, "Window size as WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // Exactly three conversions must succeed: "1280x720" gives 3, "1280x" gives 2, and
            // "1280x720p" gives 4 because the trailing character lands in rest.
            return std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w > 0 &&
                           h > 0
                       ? std::string()
                       : std::string("expected WIDTHxHEIGHT, e.g. 1280x720");
        });
    std::string sceneName, screenshot;
    app.add_option("--scene", sceneName, "Start with this scene instead of build index 0");
    app.add_option("--screenshot", screenshot,
                   "After the last frame, write the frame as this PNG file (a plain name) in the data folder");
    std::string playScript, playReport;
    app.add_option("--play", playScript,
                   "Play this input script (JSON, docs/play-script.md), then quit; in the window when one opens");
    app.add_option("--play-report", playReport, "Write what the script's run saw to this JSON file");
    CLI11_PARSE(app, argc, argv);

    if (!seedGiven) seed = std::random_device{}();
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        std::cerr << "drovask: content folder " << contentDir << " not found\n";
        return 2;
    }
    // An existing folder makes this return false without an error, so ec is tested and not the
    // result.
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
        // Declaration order matters from here on: locals are destroyed in reverse, so on an early
        // return the session and the probes go before the window and host they refer to, and the
        // runtime goes last.
        engine::Runtime rt(options);
        GameHost host({contentDir, dataDir, backendUrl, roomsAddress});
        std::string error;
        if (!host.Start(error)) {
            std::cerr << "drovask: " << error << "\n";
            return 1;
        }
        host.Attach(rt);
        std::unique_ptr<window::Window> win;
        if (!headless && window::Window::DisplayPresent()) {
            window::WindowOptions wo;
            // The option's check has already accepted the text, so this only splits it; %*c skips
            // the x. Without --window the defaults of WindowOptions stand.
            if (!windowSize.empty()) std::sscanf(windowSize.c_str(), "%d%*c%d", &wo.width, &wo.height);
            std::string why;
            win = window::Window::Open(rt, wo, &why);
            if (!win) engine::LogWarning("drovask: no window (" + why + "); running headless");
        }
        if (win) {  // the settings screen lists the desktop keys
            std::vector<KeyTable::Row> keys;
            for (const window::DesktopBinding& b : window::DesktopBindings()) keys.push_back({b.input, b.action});
            KeyTable::SetRows(std::move(keys));
        }
        std::unique_ptr<PlaySession> play;
        if (!playScript.empty()) {
            // Loaded before the scene, so an unusable script ends the run early, and the step
            // kinds are in place for the first frame.
            play = PlaySession::Load(playScript, playReport, host, error);
            if (!play) {
                std::cerr << "drovask: " << error << "\n";
                return 2;
            }
            // In a window the script's input takes the player's path: the window's event queue.
            if (win) {
                // The route keeps this raw pointer, so the window has to outlive the last
                // BeforeFrame call.
                window::Window* w = win.get();
                play->SetInputRoute({[w](const std::vector<engine::Touch>& t) { w->PostTouches(t); },
                                     [w](engine::KeyCode k, bool down) { w->PostKey(k, down); },
                                     [w](const std::string& text) { w->PostText(text); }, nullptr});
            }
        }
        // A person at the window: its desktop controls find the touch controls where the game publishes them.
        std::unique_ptr<GameProbes> controls;
        // A play session updates GameProbes of its own in BeforeFrame, so this set exists only
        // when no script runs.
        if (win && !play) controls = std::make_unique<GameProbes>(*host.Rooms(), host.SavedData());
        if (!(sceneName.empty() ? engine::SceneManager::LoadScene(0) : engine::SceneManager::LoadScene(sceneName))) {
            std::cerr << "drovask: the start-up scene (" << (sceneName.empty() ? "build index 0" : sceneName)
                      << ") couldn't be loaded\n";
            return 1;
        }
        engine::Log("Drovask " + engine::Application::Version() + " started (seed " + std::to_string(seed) +
                    ")");
        using clock = std::chrono::steady_clock;
        auto next = clock::now();
        for (std::int64_t n = 0; frames < 0 || n < frames; ++n) {
            if (g_stop || rt.QuitRequested()) break;
            // BeforeFrame can finish the script, which is why Running is asked again right after
            // it: the loop then ends without stepping another frame.
            if (play && play->Running()) play->BeforeFrame();
            if (play && !play->Running()) break;  // the script ended or failed
            // Read on every turn, so a changed target rate applies from the next frame.
            int fps = engine::Application::TargetFrameRate();
            if (fps <= 0) fps = 60;
            double dt = 1.0 / fps;
            host.Update();
            if (controls) controls->Update();
            // Input that a script posted in BeforeFrame is already queued when the events are
            // pumped, and pumping comes before Step so that this frame can react to it.
            if (win) win->PumpEvents();
            rt.Step(dt);
            // The deadline advances by a fixed step, so small sleep errors do not add up. At 60
            // fps a frame that took 5 ms sleeps about 11.7 ms; one that took 40 ms is about 23 ms
            // late, and the next frame again gets its full 16.7 ms.
            next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(dt));
            auto now = clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;  // running late: don't try to catch up
        }
        std::string shotError;
        if (!screenshot.empty() && !engine::ScreenCapture::CaptureScreenshot(screenshot, &shotError)) {
            std::cerr << "drovask: " << shotError << "\n";
            return 1;
        }
        controls.reset();
        rt.SendApplicationQuit();
        // The report reads the room and the probes' values, so it is written before the runtime
        // shuts down.
        int code = play ? play->Finish() : 0;
        rt.Shutdown();
        win.reset();
        engine::Log(g_stop ? "Drovask stopped by a signal" : "Drovask finished");
        return code;
    }
}
