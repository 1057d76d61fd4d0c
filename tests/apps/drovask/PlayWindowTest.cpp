// Input scripts in a window: the runner's fingers, keys and text go through the window's event queue (the
// path a player's input takes), and a screenshot step writes the drawn frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "apps/drovask/PlayScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayProbes.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Window.h"
#include "tests/apps/drovask/PlayFixture.h"
#include "tests/platform/window/WindowFixture.h"

namespace {

namespace fs = std::filesystem;
using playtest::PressLog;

// Gives null both when the file can't be opened and when its bytes don't decode as an image, so
// one check on the pointer covers a missing and a broken screenshot.
std::unique_ptr<engine::Texture2D> ReadPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = std::make_unique<engine::Texture2D>();
    std::string error;
    if (!t->LoadImage(bytes, &error)) return nullptr;
    return t;
}

// Each test gets its own display, runtime and window, but input, screen, render settings and
// probes are static engine state. That is why resets stand in both SetUp and TearDown: a finger or
// target left by one test would otherwise show up in the next.
class PlayInWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(display.Start(&error)) << error;
        wintest::KeepSystemLibrariesLoaded();
        // The process id keeps test processes running at the same time out of each other's folder.
        data = fs::temp_directory_path() / ("drovask-playwin-" + std::to_string(getpid()));
        fs::create_directories(data);
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::RuntimeOptions options;
        options.contentRoot = DROVASK_SOURCE_DIR "/tests/apps/drovask/content";
        options.dataPath = data;
        options.memoryPrefs = true;
        rt = std::make_unique<engine::Runtime>(options);
        ui::UISystem::Install(*rt);
        engine::RenderSettings::Reset();
        window::WindowOptions wo;
        wo.width = 1280;
        wo.height = 720;
        wo.audio = false;
        win = window::Window::Open(*rt, wo, &error);
        ASSERT_TRUE(win) << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene("PlayTest"));
        Frame();
        log = engine::GameObject::Find("Log")->GetComponent<PressLog>();
    }
    void TearDown() override {
        // The window was opened on the runtime, so it goes first. The runner's routes still hold
        // the raw window pointer afterwards, so no frame may run past this point.
        win.reset();
        rt.reset();
        engine::Input::Reset();
        engine::PlayProbes::Clear();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    // One frame as the client runs it: the script, then the window's events, then the engine.
    void Frame() {
        // Skipped without a runner or once the script has ended, so Frame also serves SetUp and
        // the extra frames a test asks for. Input posted here is pumped and stepped within the
        // same frame.
        if (runner && runner->GetStatus() == play::Status::Running) runner->BeforeFrame();
        win->PumpEvents();
        rt->Step(0.1);
    }
    // Plays the script until it leaves Running or the frames run out; in the latter case Running
    // itself is returned, which a test expecting Done reports as a failure. At 0.1 seconds a step,
    // the default 500 frames give 50 seconds of engine time.
    play::Status Run(const std::string& text, int frames = 500) {
        std::string error;
        auto script = play::ParseScript(text, error);
        EXPECT_TRUE(script) << error;
        if (!script) return play::Status::Failed;
        runner = std::make_unique<play::Runner>(std::move(*script));
        window::Window* w = win.get();
        runner->SetInputRoute({[w](const std::vector<engine::Touch>& t) { w->PostTouches(t); },
                               [w](engine::KeyCode k, bool down) { w->PostKey(k, down); },
                               [w](const std::string& s) { w->PostText(s); },
                               [](const std::string& name, std::string& why) {
                                   // Screenshots bypass the event queue and go straight to the
                                   // engine, which fills in the reason on failure.
                                   return engine::ScreenCapture::CaptureScreenshot(name, &why);
                               }});
        for (int i = 0; i < frames && runner->GetStatus() == play::Status::Running; ++i) Frame();
        return runner->GetStatus();
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (auto& [what, at] : log->calls) out.push_back(what);
        return out;
    }

    wintest::VirtualDisplay display;
    fs::path data;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<window::Window> win;
    std::unique_ptr<play::Runner> runner;
    PressLog* log = nullptr;
};

TEST_F(PlayInWindow, ScriptTouchesKeysAndTextReachTheGameThroughTheWindowsEvents) {
    int id = engine::PlayProbes::AddTarget("chat", [] {
        auto* go = engine::GameObject::Find("UI Root/ChatField");
        // Computed inside the callback, so the position is the field's at the time of asking, not
        // at registration.
        return engine::ProbeTarget{ui::UIRoot::First()->WorldToScreen(go->GetTransform()->Position()), 0};
    });
    // A text longer than one text event holds, with a two-byte letter across the cut.
    const std::string text = "iyi oyun, görüşürüz! 0123456789 [takım]";
    // The text is pasted into the JSON unescaped, so it must not contain a quote or a backslash.
    EXPECT_EQ(Run(R"([{"press": "Jump"}, {"hold": "Fire", "seconds": 0.3}, {"chat": ")" + text + R"("}])"),
              play::Status::Done)
        << runner->Error();
    // The whole list is compared, so a repeated, missing or reordered call fails, such as a hold
    // that fires twice.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "release", "click:Jump", "fire", "submit:" + text}));
    Frame();
    EXPECT_TRUE(engine::Input::Touches().empty());  // every finger lifted through the queue too
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Return));
    engine::PlayProbes::Remove(id);
}

TEST_F(PlayInWindow, AScreenshotStepWritesTheDrawnFrameAndIsListed) {
    ASSERT_EQ(Run(R"([{"sleep": 0.2}, {"screenshot": "first.png"}, {"press": "Jump"}, {"screenshot": "after.png"}])"),
              play::Status::Done)
        << runner->Error();
    EXPECT_EQ(runner->Screenshots(), (std::vector<std::string>{"first.png", "after.png"}));
    for (const char* name : {"first.png", "after.png"}) {
        auto image = ReadPng(data / name);
        ASSERT_TRUE(image) << name;
        // Must match the window size set in SetUp.
        EXPECT_EQ(image->Width(), 1280);
        EXPECT_EQ(image->Height(), 720);
    }
    // The canvas image "Fire" is drawn where it stands; the rest shows the clear colour.
    auto image = ReadPng(data / "first.png");
    auto* rect = engine::GameObject::Find("Canvas/Fire")->GetComponent<ui::canvas::RectTransform>();
    const engine::Vector2 c = rect->PixelRect().Center();
    const engine::Color on = wintest::Mean(*image, static_cast<int>(c.x), static_cast<int>(c.y));
    // A spot near the image's left edge, which the scene's UI must leave uncovered for the
    // comparison to mean anything.
    const engine::Color off = wintest::Mean(*image, 20, 700);
    // The three channel differences are summed: 30, 20 and 15 give 65 and pass, while 20 each give
    // exactly 60 and fail.
    EXPECT_GT(std::abs(on.r - off.r) + std::abs(on.g - off.g) + std::abs(on.b - off.b), 60.0f);

    // A name with a folder is refused before the first frame.
    std::string error;
    EXPECT_FALSE(play::ParseScript(R"([{"screenshot": "../x.png"}])", error));
    EXPECT_EQ(error, "step 1 (screenshot \"../x.png\"): needs a plain file name (it is written in the data folder)");
}

}  // namespace
