// The game client and scripts/play-match's runner as programs: a script that names something missing ends the
// client with its message, and play-match brings its clients into one room of the real servers with the
// match's room properties and reports what it checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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

// Runs the client on a script with its own embedded servers; the exit code and the report.
std::pair<int, json> Play(const std::string& script) {
    TempDir dir;
    std::ofstream(dir.path / "script.json") << script;
    std::string error;
    auto child = playmatch::Child::Start({(kBuild / "apps/drovask/drovask").string(), "--data-dir",
                                          (dir.path / "data").string(), "--play", (dir.path / "script.json").string(),
                                          "--play-report", (dir.path / "report.json").string(), "--seed", "3"},
                                         {}, dir.path / "client.log", nullptr, 0, error);
    EXPECT_TRUE(child) << error;
    if (!child) return {-1, nullptr};
    for (int i = 0; i < 1200 && !child->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int code = child->Stop();
    std::ifstream in(dir.path / "report.json");
    return {code, in ? json::parse(in, nullptr, false) : json()};
}

TEST(ClientPlay, AStepNamingWhatIsNotThereEndsTheClientWithItsMessage) {
    auto [code, report] = Play(R"([{"sleep": 0.2}, {"press": "NoSuchButton"}, {"quit": true}])");
    EXPECT_EQ(code, 3);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["status"], "failed");
    EXPECT_EQ(report["error"], "step 2 (press \"NoSuchButton\"): no button or target named \"NoSuchButton\" is on screen");
    EXPECT_EQ(report["stepsDone"], 1);

    auto [done, ok] = Play(R"([{"sleep": 0.2}])");
    EXPECT_EQ(done, 0);
    EXPECT_EQ(ok["status"], "done");

    auto [malformed, none] = Play(R"([{"hold": "Fire"}])");
    EXPECT_EQ(malformed, 2);  // refused before the first frame
    EXPECT_TRUE(none.is_null());
}

TEST(ClientPlay, PlayMatchBringsItsClientsIntoOneRoomWithTheMatchProperties) {
    struct Case {
        const char* args;
        int players;
        const char* mode;
        int killLimit;  // -1: none listed
    } cases[] = {
        {"--players 2 --mode TDM --round-seconds 20 --seed 41 --forged", 2, "TDM", -1},
        {"--players 1 --mode FFA --round-seconds 20 --kill-limit 7 --seed 42 --relay", 1, "FFA", 7},
    };
    for (const Case& c : cases) {
        TempDir tmp;  // the run's work folder, kept by a failing run, goes with it
        std::string cmd = "TMPDIR=" + tmp.path.string() + " " + (kBuild / "apps/drovask-play-match/drovask-play-match").string() + " --build-dir " +
                          kBuild.string() + " " + c.args + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        int status = pclose(p);
        json s = json::parse(out, nullptr, false);
        ASSERT_TRUE(s.is_object()) << c.args << ": " << out;
        // The exit code says what the summary says.
        EXPECT_EQ(WEXITSTATUS(status) == 0, s["ok"].get<bool>()) << c.args;
        EXPECT_FALSE(s["verdict"].get<std::string>().empty());
        ASSERT_EQ(s["clients"].size(), static_cast<std::size_t>(c.players));
        for (const json& client : s["clients"]) {
            const json& room = client["room"];
            ASSERT_TRUE(room.is_object()) << c.args << ": " << client.dump();
            EXPECT_EQ(room["name"], s["clients"][0]["room"]["name"]);
            const json& props = room["properties"];
            EXPECT_EQ(props["MapName"], "Arena");
            EXPECT_EQ(props["GameMode"], c.mode);
            // The round's length as asked; the master counts both down while the round runs.
            for (const char* k : {"RoundDuration", "RT"})
                EXPECT_TRUE(props[k].is_number() && props[k].get<double>() > 0 && props[k].get<double>() <= 20.0)
                    << k << " " << props[k];
            EXPECT_EQ(props.contains("KillLimit"), c.killLimit > 0);
            if (c.killLimit > 0) EXPECT_EQ(props["KillLimit"], c.killLimit);
            EXPECT_TRUE(client["stored"].is_object() && !client["stored"].contains("error")) << client["stored"];
        }
        // A forger, when asked for, had a valid ticket of its own and is reported.
        if (std::string(c.args).find("--forged") != std::string::npos) {
            ASSERT_TRUE(s["forger"].is_object()) << s.dump();
            EXPECT_TRUE(s["forger"]["joined"].is_boolean());
        }
        EXPECT_EQ(s["settings"]["relay"], std::string(c.args).find("--relay") != std::string::npos);
        // The first client created the room: it is actor 1 and its master.
        EXPECT_EQ(s["clients"][0]["room"]["actor"], 1);
        EXPECT_EQ(s["clients"][0]["room"]["master"], 1);
    }
}

}  // namespace
