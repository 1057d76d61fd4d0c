// Immediate-mode skins loaded from content and used by a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/GUISkinAsset.h"

namespace {

namespace fs = std::filesystem;
using namespace ui::imgui;
using engine::Color;
using engine::Rect;

// Gives each test its own content directory and a Runtime that reads from it. Context::Default()
// outlives a single test, so it is reset before and after; otherwise a skin or a recorded frame
// would carry over into the next test.
class SkinContent : public ::testing::Test {
  protected:
    // mkdtemp replaces the X's in place, so the template has to be a writable array. The result
    // points into that array and is turned into a path before the array goes out of scope.
    static fs::path MakeRoot() {
        char tmpl[] = "/tmp/ui-skins-XXXXXX";
        return mkdtemp(tmpl);
    }
    SkinContent() { Context::Default().Reset(); }
    ~SkinContent() override {
        Context::Default().Reset();
        // The error_code overload is used because an exception must not leave a destructor. The
        // members, rt among them, are still alive here and are destroyed after this body.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        // An ofstream does not create directories, so the parent must exist first. The stream
        // below is a temporary and closes at the end of its statement, so the text is in the file
        // before a test loads it.
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    fs::path root = MakeRoot();
    // Must stay declared after root: members are initialised in declaration order, and this lambda
    // runs at once and reads root.
    engine::Runtime rt{[this] {
        engine::RuntimeOptions o;
        o.contentRoot = root;
        o.memoryPrefs = true;
        return o;
    }()};
};

TEST_F(SkinContent, ASkinFileSetsItsStylesKeepsTheRestBuiltInAndDerivesCustomStyles) {
    Write("ui/skins/Legacy.json", R"({
        "font": "Main",
        "styles": {
            "button": {"fontSize": 18, "alignment": "MiddleLeft", "padding": [7, 7, 7, 7],
                       "normal": {"background": "btn", "textColor": "#FFCC00"}, "hover": {"background": "btn_hover"}},
            "label": {"normal": {"textColor": [1, 1, 1, 0.5]}}
        },
        "custom": [
            {"name": "buyMenuButton", "base": "button", "alignment": "MiddleCenter"},
            {"name": "closeButton", "normal": {"background": "close"}, "hover": {"background": "close_hover"},
             "fixedWidth": 30, "fixedHeight": 30}
        ]})");
    // The bare name is enough: it resolves to ui/skins/Legacy.json under the content root.
    auto* asset = engine::Assets::Load<GUISkinAsset>("Legacy");
    ASSERT_NE(asset, nullptr);
    const GUISkin& skin = *asset->skin;
    EXPECT_EQ(skin.font, "Main");
    EXPECT_EQ(skin.button.fontSize, 18);
    EXPECT_EQ(skin.button.alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(skin.button.padding.left, 7);
    EXPECT_EQ(skin.button.normal.background, "btn");
    EXPECT_EQ(skin.button.hover.background, "btn_hover");
    EXPECT_EQ(skin.button.active.background, GUISkin::BuiltIn().button.active.background);  // not given
    EXPECT_EQ(skin.label.normal.textColor, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(skin.label.padding.top, GUISkin::BuiltIn().label.padding.top);
    EXPECT_EQ(skin.window.padding.top, GUISkin::BuiltIn().window.padding.top);  // a style left out

    const GUIStyle* buy = skin.FindStyle("buyMenuButton");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->fontSize, 18);  // from its base
    EXPECT_EQ(buy->normal.background, "btn");
    EXPECT_EQ(buy->alignment, TextAnchor::MiddleCenter);
    const GUIStyle* close = skin.FindStyle("closeButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->normal.background, "close");
    EXPECT_EQ(close->fontSize, 0);  // no base: an empty style

    // A window drawn with the skin records the skin's looks.
    GUI::SetSkin(asset->skin);
    // Controls are recorded between BeginFrame and EndFrame, and LastFrame is read only after the
    // frame has ended. "Buy" passes no style and so takes the skin's button; "Rifle" passes the
    // custom one.
    Context::Default().BeginFrame({1280, 720});
    GUI::Window(0, Rect(0, 0, 300, 200), [&](int) {
        GUI::Button(Rect(10, 10, 100, 30), "Buy");
        GUI::Button(Rect(10, 50, 100, 30), "Rifle", buy);
    }, "");
    Context::Default().EndFrame();
    const DrawCommand* b = Context::Default().LastFrame().Find(ControlKind::Button, "Buy");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->fontSize, 18);
    // #FFCC00 with no alpha digits: CC is 204, and 204 / 255 = 0.8; alpha becomes 1.
    EXPECT_EQ(b->textColor, Color(1, 0.8f, 0, 1));
    EXPECT_EQ(Context::Default().LastFrame().Find(ControlKind::Button, "Rifle")->style, "buyMenuButton");
}

TEST_F(SkinContent, MalformedSkinsAreRefusedNamingTheFileAndTheKey) {
    // message is matched as the text right after the file path and a colon. Some entries stop at
    // the key, such as "styles.box.padding", which leaves the wording of the reason free to
    // change.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"[1, 2", "not a JSON object"},
        {R"({"styles": {"button": {"fontsize": 3}}})", "styles.button.fontsize: unknown key"},
        {R"({"styles": {"buton": {}}})", "styles.buton: no such built-in style"},
        {R"({"styles": {"label": {"alignment": "Middle"}}})", "styles.label.alignment"},
        {R"({"styles": {"label": {"normal": {"textColor": "#GG0000"}}}})", "styles.label.normal.textColor"},
        {R"({"styles": {"box": {"padding": [1, 2, 3]}}})", "styles.box.padding"},
        {R"({"custom": [{"alignment": "UpperLeft"}]})", "custom[0]: a custom style needs a \"name\""},
        {R"({"custom": [{"name": "a", "base": "b"}, {"name": "b"}]})", "custom[0].base: no earlier style"},
        {R"({"custom": [{"name": "label"}]})", "custom[0]: the name \"label\" is taken"},
        {R"({"custom": [{"name": "x", "margin": [1, 2, 3, "4"]}]})", "custom[0].margin"},
    };
    // A new number for each case gives it a file and asset name of its own, so no case can be
    // answered by what an earlier one loaded.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string name = "Bad" + std::to_string(n++);
        Write("ui/skins/" + name + ".json", c.json);
        engine::LogCapture log;
        EXPECT_EQ(engine::Assets::Load<GUISkinAsset>(name), nullptr);
        EXPECT_TRUE(log.Contains("ui/skins/" + name + ".json: " + c.message)) << log.Entries().at(0).message;
    }
}

}  // namespace
