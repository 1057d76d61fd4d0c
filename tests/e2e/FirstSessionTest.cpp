// A new player's first session in the game's window, through its buttons only, against the backend and room
// server programs: the start-up scene's privacy consent and login as a guest, the tutorial's match to its end,
// and the menu it hands back to (tests/e2e/scripts/first-session.json). Every screen's picture is looked at: not
// blank, each named widget drawn inside its rectangle, text where the labels are, and in the match the 3D view
// showing the map rather than its clear colour. With DROVASK_SCREENSHOT_DIR set the pictures are kept there.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/ClientServers.h"
#include "tests/e2e/ScreenCheck.h"
#include "tests/platform/window/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;
const fs::path kScripts = fs::path(DROVASK_SOURCE_DIR) / "tests/e2e/scripts";

struct Screen {
    const char* shot;
    bool world;  // the 3D view fills the frame behind the widgets
};
// In the order the script takes them; the session's later screens append here as the script grows.
const Screen kScreens[] = {
    {"01-privacy.png", false},      {"02-login.png", false},        {"03-tutorial.png", true},
    {"04-tutorial-fire.png", true}, {"05-tutorial-end.png", true}, {"06-menu.png", false},
};

// The tutorial map's sky: what the camera clears to where no geometry is drawn.
constexpr engine::Color32 kTutorSky{0xA3, 0xC4, 0xDC, 255};

TEST(FirstSession, ANewPlayerReachesTheMenuThroughStartUpAndTheTutorialWithEveryScreenDrawn) {
    e2e::ServerPrograms servers;
    std::string error;
    ASSERT_TRUE(servers.Start(kBuild, error)) << error;
    wintest::VirtualDisplay display;
    ASSERT_TRUE(display.Start(&error, "1280x720x24")) << error;
    e2e::WorkDir work;
    e2e::WindowedClient client;
    ASSERT_TRUE(client.Start(kBuild, kScripts / "first-session.json", work.path, "newcomer", servers.clientArgs, {},
                             error))
        << error;
    const e2e::ClientRun run = client.Finish(300);
    ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << run.log;
    EXPECT_EQ(run.report["values"]["loginMethod"], "Guest");

    std::vector<std::string> expected;
    for (const Screen& s : kScreens) expected.push_back(s.shot);
    ASSERT_EQ(run.report["screenshots"], json(expected));
    const json& widgets = run.report["screenshotWidgets"];
    const char* keep = std::getenv("DROVASK_SCREENSHOT_DIR");
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.shot);
        auto shot = e2e::Shot::Load(run.data / screen.shot, error);
        ASSERT_TRUE(shot) << error;
        if (keep) fs::copy_file(run.data / screen.shot, fs::path(keep) / screen.shot, fs::copy_options::overwrite_existing);
        EXPECT_EQ(shot->width, 1280);
        EXPECT_EQ(shot->height, 720);
        EXPECT_GT(shot->Colours(), 20u) << "a blank frame";
        ASSERT_TRUE(widgets.contains(screen.shot) && !widgets[screen.shot].empty()) << "the script names its widgets";
        for (const auto& [name, at] : widgets[screen.shot].items()) {
            const json& r = at["rect"];
            EXPECT_EQ(e2e::DrawnWidget(*shot, r[0], r[1], r[2], r[3], at["text"]), "") << name << " at " << r;
        }
        if (screen.world) {
            // The map fills the middle of the view: most of it is not the sky.
            const double map = shot->ShareAwayFrom(kTutorSky, shot->width / 4, shot->height / 4, shot->width * 3 / 4,
                                                   shot->height / 2, 30);
            EXPECT_GT(map, 0.5) << "the 3D view shows its clear colour";
            EXPECT_GT(shot->ShareAwayFrom(engine::Color32{0, 0, 0, 255}, 0, 0, shot->width, shot->height, 30), 0.9)
                << "the view is not drawn over the whole frame";
        }
    }
}

}  // namespace
