#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;

namespace {

TEST(InputTest, HeldChangesBecomeDownAndUpForOneFrame) {
    Runtime rt{TestOptions()};
    struct Frame {
        bool set;  // the device state fed before the frame
        bool held, down, up;
    };
    std::vector<Frame> frames = {{true, true, true, false},
                                 {true, true, false, false},
                                 {false, false, false, true},
                                 {false, false, false, false}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Input::SetKey(KeyCode::Space, frames[i].set);
        Input::SetMouseButton(0, frames[i].set);
        rt.Step(0.02);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), frames[i].held) << "frame " << i;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), frames[i].down) << "frame " << i;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), frames[i].up) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[i].down) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[i].up) << "frame " << i;
    }
    EXPECT_FALSE(Input::GetMouseButton(7));  // no such button
}

TEST(InputTest, AxesComeFromKeysUnlessSet) {
    Runtime rt{TestOptions()};
    Input::SetKey(KeyCode::D, true);
    Input::SetKey(KeyCode::W, true);
    Input::SetKey(KeyCode::S, true);
    rt.Step(0.02);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);  // both ways at once cancel
    Input::SetAxis("Horizontal", -3.0f);          // clamped
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    Input::ClearAxis("Horizontal");
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.Count("not set up"), 1);  // reported once
}

TEST(InputTest, TouchesAreTheFedList) {
    Runtime rt{TestOptions()};
    Input::SetTouches({{3, TouchPhase::Began, {10, 20}, {0, 0}}, {5, TouchPhase::Moved, {100, 5}, {2, -1}}});
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(2, -1));
    EXPECT_EQ(Input::GetTouch(9).fingerId, 0);  // out of range: a default touch
    Input::SetTouches({});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(ScreenAndApplication, SettingsAndHooks) {
    Runtime rt{TestOptions()};
    int calls = 0;
    Screen::OnResolutionChanged([&](int w, int h, bool) { calls += w == 800 && h == 600; });
    Screen::SetResolution(800, 600, true);
    EXPECT_EQ(Screen::CurrentResolution(), (Resolution{800, 600, 60}));
    EXPECT_TRUE(Screen::FullScreen());
    LogCapture log;
    Screen::SetResolution(0, 600, false);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_TRUE(log.Contains("is not a size"));
    EXPECT_EQ(calls, 1);
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(QualitySettings::Names().size()) - 1);

    std::string opened;
    Application::SetOpenURLHook([&](const std::string& url) { opened = url; });
    Application::OpenURL("https://example.org/store");
    EXPECT_EQ(opened, "https://example.org/store");
    EXPECT_EQ(Application::Version(), "1.45");
    EXPECT_TRUE(Application::IsPlaying());
}

TEST(InputTest, CursorStateIsKeptUntilANewRuntime) {
    {
        Runtime rt{TestOptions()};
        EXPECT_TRUE(Cursor::Visible());
        Cursor::SetVisible(false);
        Cursor::SetLockState(CursorLockMode::Locked);
        rt.Step(0.02);
        EXPECT_FALSE(Cursor::Visible());
        EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    }
    Runtime next{TestOptions()};
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
}

}  // namespace
