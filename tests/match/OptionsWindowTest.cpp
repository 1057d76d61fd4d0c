// The legacy options window: choosers, the live sensitivity slider, save and close.
#include <gtest/gtest.h>

#include "match/GameSettings.h"
#include "match/OptionsSettings.h"
#include "match/RoomController.h"
#include "platform/ui/ImGui.h"
#include "platform/ui/UISystem.h"
#include "tests/foundation/World.h"

namespace {

using ui::imgui::ControlKind;

// Drives the window through the immediate-mode UI: a test presses a button by its text or drags a
// slider by its index, steps a frame so that the window handles it, then reads the settings or the
// controls recorded in the last frame. Each test gets a new world with one object that holds both
// the controller and the window.
class OptionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::Screen::Reset();  // 1280 x 720
        world = std::make_unique<testworld::World>("match");
        ui::UISystem::Install(*world->rt);
        engine::SceneManager::CreateScene("Map");
        auto* go = engine::GameObject::Create("_RoomController(Clone)");
        rc = go->AddComponent<RoomController>();
        options = go->AddComponent<OptionsSettings>();
        options->rc = rc;
        options->availableQualities = {"Low", "High"};
        world->Step(0.02);  // start switches the window off
        Open();
    }
    void TearDown() override { world.reset(); }
    // Needs both the controller's flag and the enabled component; the step then draws a frame, so
    // that Last() has controls to find.
    void Open() {
        rc->showOptions = true;
        options->SetEnabled(true);
        world->Step(0.02);
    }
    const ui::imgui::Frame& Last() { return ui::imgui::Context::Default().LastFrame(); }
    std::unique_ptr<testworld::World> world;
    RoomController* rc = nullptr;
    OptionsSettings* options = nullptr;
};

TEST_F(OptionsWindowTest, WithoutResolutionsTheScreenSizeShowsAndItsButtonsAreOff) {
    ASSERT_NE(Last().Find(ControlKind::Label, "1280 x 720"), nullptr);
    auto buttons = Last().All(ControlKind::Button);
    int enabledArrows = 0;
    for (const auto* b : buttons)
        if ((b->text == "<" || b->text == ">") && b->enabled) ++enabledArrows;
    EXPECT_EQ(enabledArrows, 1);  // only the quality's ">"
    ASSERT_TRUE(ui::imgui::Context::Default().PressButton(">"));
    // One frame takes the press, the next draws the label with the new choice.
    world->Step(0.02);
    world->Step(0.02);
    EXPECT_EQ(options->selectedQuality, 1);
    EXPECT_NE(Last().Find(ControlKind::Label, "High"), nullptr);
}

TEST_F(OptionsWindowTest, SliderMovesTheSensitivityAtOnceAndSaveWritesBoth) {
    ASSERT_TRUE(ui::imgui::Context::Default().DragSlider(0, 3.25f));
    world->Step(0.02);
    EXPECT_FLOAT_EQ(GameSettings::mouseSensitivity, 3.25f);
    // Dragging changes only the live value; the stored preference waits for Save.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MouseSensitivity"));
    world->Step(0.02);
    ASSERT_TRUE(ui::imgui::Context::Default().PressButton("Save"));
    world->Step(0.02);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("MouseSensitivity"), 3.25f);
    // Written although nobody touched it; a missing key would read as the default -1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Quality", -1), 0);
    EXPECT_FALSE(rc->showOptions);
}

TEST_F(OptionsWindowTest, CloseWritesNothingAndReopeningTakesThePresentSensitivity) {
    ASSERT_TRUE(ui::imgui::Context::Default().PressButton(""));
    world->Step(0.02);
    EXPECT_FALSE(rc->showOptions);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Quality"));
    // Switched off first, so that Open() enables the window afresh and it takes the sensitivity
    // again instead of keeping its earlier value.
    options->SetEnabled(false);
    GameSettings::mouseSensitivity = 4.5f;  // changed by the match settings panel meanwhile
    Open();
    EXPECT_FLOAT_EQ(options->mouseSensitivity, 4.5f);
    EXPECT_FLOAT_EQ(GameSettings::mouseSensitivity, 4.5f);
}

}  // namespace
