// The game client as a program with its own embedded servers and the simulated ad network: the first rewarded
// video is offered once it has loaded and its start cooldown has run out, a few seconds after start.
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

TEST(EconomyVideo, TheFirstVideoIsOfferedAfterTheStartCooldown) {
    TempDir dir;
    std::ofstream(dir.path / "script.json")
        << R"({"timeLimit": 60, "steps": [{"wait": {"value": "videoReady", "equals": 1}, "timeout": 40}]})";
    std::string error;
    auto child = playmatch::Child::Start(
        {(kBuild / "apps/drovask/drovask").string(), "--headless", "--data-dir", (dir.path / "data").string(),
         "--play", (dir.path / "script.json").string(), "--play-report", (dir.path / "report.json").string(),
         "--seed", "5"},
        {}, dir.path / "client.log", nullptr, 0, error);
    ASSERT_TRUE(child) << error;
    for (int i = 0; i < 1400 && !child->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(child->Stop(), 0);
    std::ifstream in(dir.path / "report.json");
    ASSERT_TRUE(in);
    const json report = json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["status"], "done") << report.dump();
    const json& values = report["values"];
    EXPECT_EQ(values["videoReady"], 1.0);
    // Not before the video's start cooldown (3 s of it loaded).
    ASSERT_TRUE(values["videoReadyAt"].is_number()) << values.dump();
    EXPECT_GE(values["videoReadyAt"].get<double>(), 3.0);
}

}  // namespace
