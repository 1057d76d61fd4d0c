// A new player's first session in the game's window, through its buttons only, against the backend and room
// server programs (tests/e2e/scripts/first-session.json): the start-up scene's privacy consent and login as a
// guest, the tutorial's match to its end, the menu's layout editor and country choice, manual fire chosen in the
// menu's settings, quick team play (its free-upgrade offer declined) into a public room on an online map where
// the player spawns, fires by the fire button and plays the round to its end and its rewards; back in the menu
// by the match's settings panel, the shop's first rifle bought and equipped, a second round where the player
// takes that rifle by the change-weapon buttons and fires it, out again and the log-out back to the login panel.
// Every screen's picture is looked at: not blank, each named widget drawn inside its rectangle, text where the
// labels are, and in a match the 3D view showing the map rather than its clear colour. With
// DROVASK_SCREENSHOT_DIR set the pictures are kept there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "apps/drovask-play-match/TestContent.h"
#include "tests/e2e/ClientServers.h"
#include "tests/e2e/ScreenCheck.h"
#include "tests/platform/window/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const fs::path kBuild = DROVASK_BUILD_DIR;
const fs::path kScripts = fs::path(DROVASK_SOURCE_DIR) / "tests/e2e/scripts";

// What the camera clears to where no geometry is drawn, as the scene file sets it.
engine::Color32 SkyOf(const std::string& scene) {
    std::ifstream in(fs::path(DROVASK_SOURCE_DIR) / "content/scenes" / (scene + ".json"));
    const json j = json::parse(in, nullptr, false);
    std::string hex;
    std::function<void(const json&)> find = [&](const json& o) {
        if (!hex.empty()) return;
        if (o.is_object()) {
            if (o.contains("type") && o["type"] == "Camera" && o.contains("fields") &&
                o["fields"].contains("backgroundColor"))
                hex = o["fields"]["backgroundColor"].get<std::string>();
            for (const auto& [k, v] : o.items()) find(v);
        } else if (o.is_array()) {
            for (const json& v : o) find(v);
        }
    };
    find(j);
    if (hex.size() != 7) return {0, 0, 0, 255};
    const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
}

struct Screen {
    const char* shot;
    std::vector<std::string> maps;  // the 3D view fills the frame behind the widgets, showing one of these maps
};
// The maps quick play may pick.
const std::vector<std::string> kOnline = {"Arena", "Dust Yard"};
// In the order the script takes them.
const Screen kScreens[] = {
    {"01-privacy.png", {}},          {"02-login.png", {}},          {"03-tutorial.png", {"Tutor"}},
    {"04-tutorial-fire.png", {"Tutor"}}, {"05-tutorial-end.png", {"Tutor"}}, {"06-menu.png", {}},
    {"07-country.png", {}},          {"08-menu-main.png", {}},      {"09-quick-play.png", {}},
    {"10-free-upgrade.png", {}},     {"11-match.png", kOnline},     {"12-round-end.png", {}},
    {"13-rewards.png", {}},          {"14-menu-after-match.png", {}}, {"15-shop.png", {}},
    {"16-shop-confirm.png", {}},     {"17-shop-equipped.png", {}},  {"18-change-weapon.png", kOnline},
    {"19-second-match.png", kOnline}, {"20-menu-social.png", {}},   {"21-logged-out.png", {}},
};
// Quick play joins or makes rooms whose rounds last above 150 s; the menu's table here offers 160 s (the shipped
// 210 s would only make the case longer).
const std::vector<int> kRoundSeconds = {160, 160};

TEST(FirstSession, ANewPlayerPlaysAFirstSessionThroughTheButtonsWithEveryScreenDrawn) {
    e2e::ServerPrograms servers;
    std::string error;
    ASSERT_TRUE(servers.Start(kBuild, error)) << error;
    wintest::VirtualDisplay display;
    ASSERT_TRUE(display.Start(&error, "1280x720x24")) << error;
    e2e::WorkDir work;
    const fs::path content = work.path / "content";
    ASSERT_TRUE(playmatch::MakeTestContent(fs::path(DROVASK_SOURCE_DIR) / "content", content, {kRoundSeconds, std::nullopt},
                                           error))
        << error;
    std::vector<std::string> args = servers.clientArgs;
    args.insert(args.end(), {"--content-dir", content.string()});
    e2e::WindowedClient client;
    ASSERT_TRUE(client.Start(kBuild, kScripts / "first-session.json", work.path, "newcomer", args, {}, error)) << error;
    const e2e::ClientRun run = client.Finish(620);
    ASSERT_EQ(run.code, 0) << run.report.dump() << "\n" << run.log;
    const json& values = run.report["values"];
    EXPECT_EQ(values["loginMethod"], "None") << "logged out at the end";
    EXPECT_GT(values.value("roundTime", 0.0), 150) << "the first round played to its end on the clock";
    EXPECT_TRUE(values.contains("coinsEarned") && values.contains("xpEarned")) << "the round's rewards paid";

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
        for (const std::string& map : screen.maps) {
            // The map fills the middle of the view: most of it is not the sky.
            const double drawn = shot->ShareAwayFrom(SkyOf(map), shot->width / 4, shot->height / 4,
                                                     shot->width * 3 / 4, shot->height / 2, 30);
            EXPECT_GT(drawn, 0.5) << "the 3D view shows " << map << "'s clear colour";
        }
        if (!screen.maps.empty()) {
            EXPECT_GT(shot->ShareAwayFrom(engine::Color32{0, 0, 0, 255}, 0, 0, shot->width, shot->height, 30), 0.9)
                << "the view is not drawn over the whole frame";
        }
    }
}

}  // namespace
