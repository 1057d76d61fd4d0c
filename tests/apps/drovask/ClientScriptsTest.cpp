// The game client played by its input scripts (tests/apps/drovask/scripts): a first start finishes the tutorial
// by pressing its buttons, after which the menu no longer starts it; a player leaves a match by the settings
// panel's leave button and the menu takes over.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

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

// Runs the client on a script with its own embedded servers and the data folder `data`: headless, or in
// its window when `windowed` (on the display the test started).
Outcome Play(const fs::path& script, const fs::path& data, const fs::path& work, bool windowed = false) {
    std::string error;
    const fs::path log = work / (script.stem().string() + ".log");
    std::vector<std::string> argv = {(kBuild / "apps/drovask/drovask").string(), "--data-dir",
                                     data.string(), "--play", script.string(), "--play-report",
                                     (work / "report.json").string(), "--seed", "5"};
    if (!windowed) argv.insert(argv.begin() + 1, "--headless");
    if (windowed) argv.insert(argv.end(), {"--window", "640x480"});  // the test's display is that big
    // In a window the system's GL, X and D-Bus libraries leak what they keep, and SDL unloads some of them
    // before the leak check could name them: leaks are checked in the headless runs.
    std::map<std::string, std::string> env;
    if (windowed) env = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
    auto child = playmatch::Child::Start(argv, env, log, nullptr, 0, error);
    Outcome out;
    EXPECT_TRUE(child) << error;
    if (!child) return out;
    for (int i = 0; i < 5000 && !child->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out.code = child->Stop();
    std::ifstream in(work / "report.json");
    out.report = in ? json::parse(in, nullptr, false) : json();
    std::ifstream l(log);
    out.log.assign(std::istreambuf_iterator<char>(l), std::istreambuf_iterator<char>());
    return out;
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
