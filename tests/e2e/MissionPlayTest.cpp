// The game client as a program, offline: a player opens the mission screen from the main menu by its button and
// plays the first mission through by touches: its waves, doors, a checkpoint saved, a death that brings the
// player back there (its stretch's waves come again), and the end point, up to the mission's end screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/drovask-play-match/Processes.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;
const fs::path kScripts = fs::path(DROVASK_SOURCE_DIR) / "tests/e2e/scripts";

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "drovask-e2e-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string Tail(const fs::path& log) {
    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
}

// Off until its script survives a death at any moment: a turn step can find the look area hidden (seen once in a full run).
TEST(MissionPlay, DISABLED_TheFirstMissionPlaysFromTheMissionMenuThroughCheckpointAndDeathToItsEnd) {
    TempDir dir;
    std::string error;
    auto child = playmatch::Child::Start(
        {(kBuild / "apps/drovask/drovask").string(), "--headless", "--data-dir", (dir.path / "data").string(),
         "--play", (kScripts / "mission-single0.json").string(), "--play-report",
         (dir.path / "report.json").string(), "--seed", "5"},
        {}, dir.path / "client.log", nullptr, 0, error);
    ASSERT_TRUE(child) << error;
    // The script's own time limit ends the client first; this only guards against a hung process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    while (!child->Poll() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(child->Stop(), 0) << Tail(dir.path / "client.log");
    std::ifstream in(dir.path / "report.json");
    ASSERT_TRUE(in) << Tail(dir.path / "client.log");
    const json report = json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    ASSERT_EQ(report["status"], "done") << report["error"] << "\n" << Tail(dir.path / "client.log");
    const json& v = report["values"];
    // The next mission up, the end point's id saved, and the mission's experience and coins (its pickups and
    // drops) in the profile.
    EXPECT_EQ(v["scene"], "Single0");
    EXPECT_EQ(v["singleMapLast"], 1.0);
    EXPECT_EQ(v["missionCheckpoint"], 3.0);
    ASSERT_TRUE(v["playerXp"].is_number()) << v.dump();
    EXPECT_GT(v["playerXp"].get<double>(), 0.0);
    ASSERT_TRUE(v["coins"].is_number()) << v.dump();
    EXPECT_GT(v["coins"].get<double>(), v["coinsAtEntry"].get<double>()) << v.dump();
}

}  // namespace
