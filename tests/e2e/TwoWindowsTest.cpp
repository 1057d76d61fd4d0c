// Two players, each a game client in its own window on its own virtual display, against the backend and room
// server programs: each makes an account on the login panel and enters one team room on "Arena"
// (tests/e2e/scripts/two-windows-*.json). Each sees the other's avatar stand where it looks and walk off (two
// pictures with one view differ there by an upright body); the watcher is hit by the mover's shots, shoots it
// down (the mover counts the death) and sees it where it fell until it comes back elsewhere (two pictures differ
// by its body).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/e2e/ClientServers.h"
#include "tests/e2e/ScreenCheck.h"
#include "tests/platform/window/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;
const fs::path kScripts = fs::path(DROVASK_SOURCE_DIR) / "tests/e2e/scripts";

// What differs between two pictures taken with the same view where the script turned the other's avatar to:
// 15 degrees left of the middle (clear of the HUD's middle sprite), which a 60-degree view on a 1280 x 720
// frame draws about 167 pixels left of the centre; how many pixels differ there, and the box round them.
struct Change {
    int pixels = 0;
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};
Change Between(const e2e::Shot& a, const e2e::Shot& b) {
    Change c;
    if (a.width != b.width || a.height != b.height) return c;
    const int cx = a.width / 2 - 167;
    for (int y = a.height / 2 - 100; y < a.height / 2 + 80; ++y)
        for (int x = cx - 45; x < cx + 45; ++x)
            if (e2e::Shot::Distance(a.At(x, y), b.At(x, y)) > 60) {
                ++c.pixels;
                c.x0 = std::min(c.x0, x), c.x1 = std::max(c.x1, x), c.y0 = std::min(c.y0, y), c.y1 = std::max(c.y1, y);
            }
    return c;
}

TEST(TwoWindows, EachPlayerSeesTheOthersAvatarMoveShootAndFall) {
    e2e::ServerPrograms servers;
    std::string error;
    ASSERT_TRUE(servers.Start(kBuild, error)) << error;
    wintest::VirtualDisplay first, second;
    ASSERT_TRUE(first.Start(&error, "1280x720x24")) << error;
    const std::string firstDisplay = std::getenv("DISPLAY");
    ASSERT_TRUE(second.Start(&error, "1280x720x24")) << error;
    const std::string secondDisplay = std::getenv("DISPLAY");
    ASSERT_NE(firstDisplay, secondDisplay);

    e2e::WorkDir work;
    e2e::WindowedClient watcher, mover;
    ASSERT_TRUE(watcher.Start(kBuild, kScripts / "two-windows-watcher.json", work.path, "watcher", servers.clientArgs,
                              {{"DISPLAY", firstDisplay}, {"DROVASK_PLAY_USER", "watcher"},
                               {"DROVASK_PLAY_PASSWORD", "watcher-pass-1"}},
                              error))
        << error;
    ASSERT_TRUE(mover.Start(kBuild, kScripts / "two-windows-mover.json", work.path, "mover", servers.clientArgs,
                            {{"DISPLAY", secondDisplay}, {"DROVASK_PLAY_USER", "mover"},
                             {"DROVASK_PLAY_PASSWORD", "mover-pass-2"}},
                            error))
        << error;
    const e2e::ClientRun w = watcher.Finish(300), m = mover.Finish(60);
    ASSERT_EQ(w.code, 0) << w.report.dump() << "\n" << w.log;
    ASSERT_EQ(m.code, 0) << m.report.dump() << "\n" << m.log;
    EXPECT_EQ(w.report["values"]["kills"], 1);
    EXPECT_EQ(m.report["values"]["deaths"], 1);
    EXPECT_NE(w.report["values"]["team"], m.report["values"]["team"]);

    const char* keep = std::getenv("DROVASK_SCREENSHOT_DIR");
    std::map<std::string, e2e::Shot> shots;
    for (const auto* run : {&w, &m})
        for (const json& name : run->report["screenshots"]) {
            const std::string shot = name;
            SCOPED_TRACE(shot);
            auto s = e2e::Shot::Load(run->data / shot, error);
            ASSERT_TRUE(s) << error;
            if (keep) fs::copy_file(run->data / shot, fs::path(keep) / shot, fs::copy_options::overwrite_existing);
            EXPECT_GT(s->Colours(), 20u) << "a blank frame";
            shots[shot] = *s;
        }
    ASSERT_EQ(shots.size(), 10u);
    // Each one's avatar stood where the other looked, then walked off: upright, taller than wide.
    Change walked;
    for (auto [before, after] : {std::pair{"mover-sees-watcher.png", "mover-sees-watcher-moved.png"},
                                 {"watcher-sees-mover.png", "watcher-sees-mover-moved.png"}}) {
        SCOPED_TRACE(before);
        walked = Between(shots[before], shots[after]);
        std::printf("%s: %d pixels changed, %d x %d\n", after, walked.pixels, walked.Width(), walked.Height());
        EXPECT_GT(walked.pixels, 150) << "no avatar where the other stood, or it did not move";
        EXPECT_GT(walked.Height(), walked.Width() * 3 / 2) << "not a standing body";
    }
    // Shot down, its body stays where it fell until it comes back elsewhere.
    const Change fell = Between(shots["watcher-sees-mover-fall.png"], shots["watcher-sees-mover-gone.png"]);
    std::printf("fell: %d pixels changed, %d x %d\n", fell.pixels, fell.Width(), fell.Height());
    EXPECT_GT(fell.pixels, 150) << "no body where the mover fell";
}

}  // namespace
