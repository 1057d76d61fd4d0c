// The game client as a program, offline: a returning guest (coins saved on the device) opens the mission screen
// from the main menu by its button and plays a mission through by touches, dying and coming back wherever a death
// comes. The first mission: its waves, doors, a checkpoint bought, a death that brings the player back there
// (its stretch's waves come again), the end point, and the end screen's way back to the menu. The campaign's last
// mission: its end, then the gift the menu offers for it, taken.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/drovask-play-match/Processes.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;
const fs::path kScripts = fs::path(DROVASK_SOURCE_DIR) / "tests/e2e/scripts";
constexpr int kSavedCoins = 2500;  // two checkpoints' worth (1000 each) and some
const char* const kGuest = "Player424242";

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

// A device a guest has played on before: its guest name and campaign preferences, and the guest's profile as the
// game saves it, holding `coins`.
void SeedReturningGuest(const fs::path& data, int coins, const json& prefs) {
    fs::create_directories(data);
    json entries = {{"GuestName", {{"string", kGuest}}}};
    for (const auto& [key, value] : prefs.items()) entries[key] = {{"int", value.get<int>()}};
    std::ofstream(data / "prefs.json") << json{{"entries", entries}}.dump(1);
    Profile profile(kGuest);
    profile.SetTotalCoin(coins);
    std::ofstream(data / SaveManager::ProfileFileName(kGuest)) << profile.ToFileText();
}

// Runs the client on a script; its report's values, after checking that the script played to its end.
json Play(const TempDir& dir, const std::string& script) {
    std::string error;
    auto child = playmatch::Child::Start(
        {(kBuild / "apps/drovask/drovask").string(), "--headless", "--data-dir", (dir.path / "data").string(),
         "--play", (kScripts / script).string(), "--play-report", (dir.path / "report.json").string(), "--seed", "5"},
        {}, dir.path / "client.log", nullptr, 0, error);
    EXPECT_TRUE(child) << error;
    if (!child) return {};
    // The script's own time limit ends the client first; this only guards against a hung process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(25);
    while (!child->Poll() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(child->Stop(), 0) << Tail(dir.path / "client.log");
    std::ifstream in(dir.path / "report.json");
    EXPECT_TRUE(in) << Tail(dir.path / "client.log");
    const json report = json::parse(in, nullptr, false);
    EXPECT_TRUE(report.is_object());
    if (!report.is_object()) return {};
    EXPECT_EQ(report["status"], "done") << report["error"] << "\n" << Tail(dir.path / "client.log");
    return report["values"];
}

TEST(MissionPlay, TheFirstMissionPlaysFromTheMissionMenuThroughABoughtCheckpointAndDeathToItsEnd) {
    TempDir dir;
    SeedReturningGuest(dir.path / "data", kSavedCoins, json::object());
    const json v = Play(dir, "mission-single0.json");
    ASSERT_TRUE(v.is_object());
    // Back in the menu: the next mission up, the end point's id saved, the mission's experience in the profile,
    // and its coins (pickups and drops) beyond the checkpoints paid for.
    EXPECT_EQ(v["scene"], "Menu");
    EXPECT_EQ(v["singleMapLast"], 1.0);
    EXPECT_EQ(v["missionCheckpoint"], 3.0);
    ASSERT_TRUE(v["playerXp"].is_number()) << v.dump();
    EXPECT_GT(v["playerXp"].get<double>(), 0.0);
    ASSERT_TRUE(v["coins"].is_number()) << v.dump();
    EXPECT_GT(v["coins"].get<double>(), kSavedCoins - 2000) << v.dump();
}

TEST(MissionPlay, TheCampaignsLastMissionEndsTheCampaignAndItsGiftIsOwned) {
    TempDir dir;
    SeedReturningGuest(dir.path / "data", kSavedCoins, {{"SingleMapLast", 9}});
    const json v = Play(dir, "mission-single9.json");
    ASSERT_TRUE(v.is_object());
    // The gift of the first difficulty (weapon 9) kept and owned in the profile; the campaign starts over a
    // difficulty up.
    EXPECT_EQ(v["scene"], "Menu");
    ASSERT_TRUE(v["campaignGifts"].is_string()) << v.dump();
    EXPECT_EQ(json::parse(v["campaignGifts"].get<std::string>()), json::parse(R"({"9": {"kept": 1, "owned": 1}})"));
    EXPECT_EQ(v["zorlukLevel"], 1.0);
    EXPECT_EQ(v["singleMapLast"], 0.0);
    EXPECT_EQ(v["campaignOver"], 0.0);
}

}  // namespace
