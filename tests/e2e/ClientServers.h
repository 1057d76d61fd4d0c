#pragma once
// What the windowed client cases share: a work folder, the backend and room server programs with tickets on
// (one key file shared) as a deployment runs them, and a game client played by a script in its window.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/drovask-play-match/Processes.h"

namespace e2e {

namespace fs = std::filesystem;

struct WorkDir {
    fs::path path;
    WorkDir() {
        std::string t = (fs::temp_directory_path() / "drovask-window-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct ServerPrograms {
    WorkDir dir;
    std::optional<playmatch::Child> backend, rooms;
    std::vector<std::string> clientArgs;  // what points a client at them
    std::string url;

    bool Start(const fs::path& build, std::string& error) {
        const fs::path key = dir.path / "ticket.key";
        std::random_device rd;
        std::string hex;
        for (int i = 0; i < 64; ++i) hex += "0123456789abcdef"[rd() % 16];
        std::ofstream(key) << hex << "\n";
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        std::string line;
        backend = playmatch::Child::Start({(build / "apps/drovask-backend/drovask-backend").string(), "--host",
                                           "127.0.0.1", "--port", "0", "--data", (dir.path / "backend").string(),
                                           "--ticket-key-file", key.string(), "--store-version", "1.45",
                                           "--log-level", "warning"},
                                          {}, dir.path / "backend.log", &line, 30, error);
        if (!backend || line.find("http") == std::string::npos) return error += " backend: " + line, false;
        url = line.substr(line.find("http"));
        rooms = playmatch::Child::Start({(build / "apps/drovask-rooms/drovask-rooms").string(), "--listen",
                                         "127.0.0.1", "--port", "0", "--region", "eu", "--ticket-key-file",
                                         key.string(), "--log-level", "warning"},
                                        {}, dir.path / "rooms.log", &line, 30, error);
        const auto colon = line.rfind(':');
        if (!rooms || colon == std::string::npos) return error += " rooms: " + line, false;
        clientArgs = {"--backend", url, "--rooms", "127.0.0.1:" + std::to_string(std::atoi(line.c_str() + colon + 1))};
        return true;
    }
};

struct ClientRun {
    int code = -1;
    nlohmann::json report;
    std::string log;
    fs::path data;  // its data folder: the screenshots are there
};

// Starts the client in a 1280 x 720 window on the current display, playing `script` with the data folder
// `data`; `Finish` waits for it.
struct WindowedClient {
    std::optional<playmatch::Child> child;
    fs::path work, data;
    std::string name;

    bool Start(const fs::path& build, const fs::path& script, const fs::path& workDir, const std::string& who,
               const std::vector<std::string>& extraArgs, std::map<std::string, std::string> env, std::string& error) {
        work = workDir, data = workDir / (who + "-data"), name = who;
        std::vector<std::string> argv = {(build / "apps/drovask/drovask").string(), "--data-dir", data.string(),
                                         "--play", script.string(), "--play-report",
                                         (work / (who + "-report.json")).string(), "--seed", "5", "--window", "1280x720"};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        // In a window the system's GL, X and D-Bus libraries leak what they keep: leaks are checked headless.
        env.insert({{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}});
        child = playmatch::Child::Start(argv, env, work / (who + ".log"), nullptr, 0, error);
        return child.has_value();
    }
    ClientRun Finish(double seconds) {
        ClientRun out;
        out.data = data;
        if (!child) return out;
        for (int i = 0; i < seconds * 20 && !child->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        out.code = child->Stop();
        std::ifstream in(work / (name + "-report.json"));
        out.report = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
        std::ifstream l(work / (name + ".log"));
        out.log.assign(std::istreambuf_iterator<char>(l), std::istreambuf_iterator<char>());
        if (out.log.size() > 4000) out.log = out.log.substr(out.log.size() - 4000);
        return out;
    }
};

}  // namespace e2e
