/*
 * Feeds synthetic SDL events into the queue and checks what the engine makes of them: mouse and
 * touch state, UI clicks, key axes, typed text, application callbacks, and window and cursor
 * state. The tests share one rhythm: push events, call the fixture's Step() so that they are taken
 * in, then read the result, because pushing alone changes nothing in the engine. Small behaviours
 * placed in the scene record what reached them or draw an immediate mode button. Two of the tests
 * also capture the screen and judge the button by its pixels.
 */
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImGui.h"
#include "tests/platform/window/WindowFixture.h"

using wintest::WindowWorld;

namespace {

// A left-button press or release through SDL's event queue, at a screen point (origin lower left).
void PushMouse(bool down, engine::Vector2 screen, int height) {
    // SDL counts mouse rows down from the top, so y is flipped here: with a height of 240, a point
    // at y 60 is sent as row 180. A failed ASSERT returns from this helper only, and the calling
    // test carries on.
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = static_cast<int>(screen.x);
    ev.button.y = height - static_cast<int>(screen.y);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

TEST_F(WindowWorld, MouseAndTouchThroughTheEventQueuePressToolkitAndCanvasButtons) {
    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* bgo = engine::GameObject::Create("Play");
    bgo->GetTransform()->SetParent(root->GetTransform(), false);
    bgo->GetTransform()->SetLocalPosition({-80, 0, 0});
    auto* sprite = bgo->AddComponent<ui::UISprite>();
    sprite->width = 60;
    sprite->height = 40;
    bgo->AddComponent<ui::UICollider>();
    auto* toolkit = bgo->AddComponent<ui::UIButton>();
    int toolkitClicks = 0;
    toolkit->clickCallbacks.Add([&] { ++toolkitClicks; });

    engine::GameObject* cgo = engine::GameObject::Create("Canvas");
    cgo->AddComponent<ui::canvas::RectTransform>();
    cgo->AddComponent<ui::canvas::Canvas>();
    engine::GameObject* igo = engine::GameObject::Create("Ok");
    igo->GetTransform()->SetParent(cgo->GetTransform(), false);
    auto* irt = igo->AddComponent<ui::canvas::RectTransform>();
    // Both anchors sit on the parent's lower left corner, so the position is an offset from there.
    // That is why the loop below can click the same numbers, 250 and 60, as a screen point.
    irt->anchorMin = irt->anchorMax = {0, 0};
    irt->anchoredPosition = {250, 60};
    irt->sizeDelta = {50, 30};
    igo->AddComponent<ui::canvas::Image>();
    auto* canvasButton = igo->AddComponent<ui::canvas::Button>();
    int canvasClicks = 0;
    canvasButton->onClick.AddListener([&] { ++canvasClicks; });
    Step();

    const engine::Vector2 onToolkit = root->LayoutToScreen({-80, 0});
    // One full click per button. The totals of one each after the loop also show that neither
    // click reached the other button.
    for (engine::Vector2 p : {onToolkit, engine::Vector2{250, 60}}) {
        PushMouse(true, p, kHeight);
        Step();
        EXPECT_TRUE(engine::Input::GetMouseButton(0));
        ASSERT_EQ(engine::Input::TouchCount(), 1);  // the mouse is touch 0 while held
        EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
        PushMouse(false, p, kHeight);
        Step();
        // A released touch is still listed for one step with the phase Ended, as the finger part
        // below checks, so the count is read a step later.
        Step();
        EXPECT_EQ(engine::Input::TouchCount(), 0);
    }
    EXPECT_EQ(toolkitClicks, 1);
    EXPECT_EQ(canvasClicks, 1);

    // A finger on the touch screen (SDL coordinates 0..1 from the top left) takes the next free finger id.
    const engine::Vector2 onButton = onToolkit;
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event ev{};
        ev.type = type;
        // SDL's own id is arbitrary. The engine is expected to report 1 instead, as 0 belongs to
        // the mouse.
        ev.tfinger.fingerId = 77;
        ev.tfinger.x = onButton.x / kWidth;
        // Scaled to 0..1 and flipped: a point a quarter of the way up the window becomes 0.75.
        ev.tfinger.y = 1 - onButton.y / kHeight;
        SDL_PushEvent(&ev);
        Step();
        ASSERT_EQ(engine::Input::TouchCount(), 1);
        EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 1);
        EXPECT_EQ(engine::Input::GetTouch(0).phase,
                  type == SDL_FINGERDOWN ? engine::TouchPhase::Began : engine::TouchPhase::Ended);
    }
    Step();
    EXPECT_EQ(engine::Input::TouchCount(), 0);
    // The finger's tap adds one to the mouse's earlier click, so touch drives the same button
    // callback.
    EXPECT_EQ(toolkitClicks, 2);

    // A press away from both buttons clicks neither.
    PushMouse(true, {10, 200}, kHeight);
    Step();
    PushMouse(false, {10, 200}, kHeight);
    Step();
    // Still two toolkit clicks plus one canvas click.
    EXPECT_EQ(toolkitClicks + canvasClicks, 3);
}

// Button() both draws and reports the click through its return value, so the count grows only in
// an OnGUI call where it returns true. A final count of 1 therefore also rules out one click being
// reported twice.
struct GuiPanel : engine::Behaviour {
    int clicks = 0;
    void OnGUI() override {
        if (ui::imgui::GUI::Button(engine::Rect(20, 30, 120, 40), "Başla")) ++clicks;
    }
};

TEST_F(WindowWorld, ImmediateModeButtonDrawsOverTheViewAndTakesAMouseClick) {
    MakeCamera({0, 0, -5});
    auto* panel = engine::GameObject::Create("Panel")->AddComponent<GuiPanel>();
    Step();
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    // GUI coordinates run down from the top left: the button covers rows 30..70 from the top.
    const engine::Vector2 centre{80, static_cast<float>(kHeight) - 50};
    // Samples 37 rows by 116 columns, 4292 pixels, kept just inside the 120 by 40 button so that
    // its edges don't count. The two red ranges don't overlap, and blended glyph edges between 140
    // and 200 may count for neither.
    int textPixels = 0, background = 0;
    for (int y = static_cast<int>(centre.y) - 18; y <= static_cast<int>(centre.y) + 18; ++y)
        for (int x = 22; x < 138; ++x) {
            const engine::Color32 p = frame->GetPixel(x, y);
            textPixels += p.r > 200 && p.g > 200 && p.b > 200;
            background += p.r > 60 && p.r < 140;
        }
    EXPECT_GT(textPixels, 30);    // the label's glyphs
    EXPECT_GT(background, 2000);  // the button's face
    EXPECT_LT(wintest::Mean(*frame, 200, 100).r, 5);  // the view's clear colour elsewhere

    PushMouse(true, centre, kHeight);
    Step();
    PushMouse(false, centre, kHeight);
    Step();
    EXPECT_EQ(panel->clicks, 1);
}

TEST_F(WindowWorld, KeysReachKeyStateAxesAndTheFocusedInput) {
    auto push = [](Uint32 type, SDL_Keycode key) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = key;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&ev);
    };
    // Both keys go in before one step, so the two axes must respond together.
    push(SDL_KEYDOWN, SDLK_d);
    push(SDL_KEYDOWN, SDLK_UP);
    Step();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::D));
    EXPECT_GT(engine::Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_GT(engine::Input::GetAxisRaw("Vertical"), 0.5f);
    push(SDL_KEYUP, SDLK_d);
    push(SDL_KEYUP, SDLK_UP);
    Step();
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::D));
    // The raw axis has to be back at exactly zero in the step of the release, with no easing.
    EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0);

    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* go = engine::GameObject::Create("Name");
    go->GetTransform()->SetParent(root->GetTransform(), false);
    go->AddComponent<ui::UIWidget>();
    go->AddComponent<ui::UICollider>();
    auto* input = go->AddComponent<ui::UIInput>();
    // No click is sent here, so the field is selected directly to receive the text.
    input->SetSelected(true);
    // SDL delivers typed text as its own event, apart from key presses, so no key event is pushed.
    // The non-ASCII letters take several bytes each in UTF-8 and must arrive whole.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Işık");
    SDL_PushEvent(&text);
    Step();
    EXPECT_EQ(input->Value(), "Işık");
}

// Focus and pause go into one list, so their order relative to each other can be compared, which
// separate counters would lose.
struct AppEvents : engine::Behaviour {
    std::vector<std::string> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
};

TEST_F(WindowWorld, WindowEventsReachFocusPauseQuitAndScreenSize) {
    auto* events = engine::GameObject::Create("Listener")->AddComponent<AppEvents>();
    Step();  // the display's own events of the new window (it gains the focus)
    events->seen.clear();
    for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                    SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = e;
        SDL_PushEvent(&ev);
    }
    // The four events are handled in a single step, so each must cause its own callback, in order,
    // and not be merged into the final state.
    Step();
    EXPECT_EQ(events->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    // The game asks for a size: the window takes it and the screen reports what the window has.
    engine::Screen::SetResolution(200, 150, false);
    // A window system may apply a new size late. The loop ends once the width matches, or after 20
    // steps, so a size that never comes fails the checks below instead of hanging.
    for (int i = 0; i < 20 && win->Width() != 200; ++i) Step();
    EXPECT_EQ(win->Width(), 200);
    EXPECT_EQ(win->Height(), 150);
    EXPECT_EQ(engine::Screen::Width(), 200);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Step();
    EXPECT_TRUE(rt->QuitRequested());
}

// SDL_QUERY reads the cursor state without changing it, and the lock shows up as SDL's relative
// mouse mode. Both settings are turned back at the end, which checks the way back and leaves SDL's
// global cursor state as a visible, free pointer.
TEST_F(WindowWorld, CursorVisibilityAndLockReachTheWindow) {
    engine::Cursor::SetVisible(false);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    Step();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
    engine::Cursor::SetVisible(true);
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    Step();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

}  // namespace

struct SkinnedPanel : engine::Behaviour {
    std::shared_ptr<const ui::imgui::GUISkin> skin;
    void OnGUI() override {
        ui::imgui::GUI::SetSkin(skin);
        ui::imgui::GUI::Button(engine::Rect(20, 30, 120, 40), "Tamam");
    }
};

TEST_F(WindowWorld, SkinBackgroundImagesDrawAsTheButtonsFaceAndChangeWhileHeld) {
    // Two textures as content: the face at rest (blue) and pressed (green).
    std::filesystem::create_directories(content / "render/textures");
    // The two names differ in length, but std::pair turns each into a const char*, so the list has
    // one element type.
    for (auto [name, colour] : {std::pair("ButtonUp", engine::Color32(0, 0, 255, 255)),
                                std::pair("ButtonDown", engine::Color32(0, 255, 0, 255))}) {
        engine::Texture2D t(4, 4, colour);
        auto png = t.EncodeToPNG();
        // Binary mode keeps the PNG bytes from newline translation. The stream is a temporary, so
        // the file is flushed and closed at the end of this statement, before anything draws with
        // it.
        std::ofstream(content / "render/textures" / (std::string(name) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Starts from a copy of the built-in skin and changes only two backgrounds, named like the
    // files above without ".png".
    auto skin = std::make_shared<ui::imgui::GUISkin>(ui::imgui::GUISkin::BuiltIn());
    skin->button.normal.background = "ButtonUp";
    skin->button.active.background = "ButtonDown";
    MakeCamera({0, 0, -5});
    engine::GameObject::Create("Panel")->AddComponent<SkinnedPanel>()->skin = skin;
    const engine::Vector2 centre{80, static_cast<float>(kHeight) - 50};
    // The button spans x 20..140 and rows 30..70 from the top, so this point is 10 in from the
    // left and 6 below the top edge.
    const engine::Vector2 face{30, static_cast<float>(kHeight) - 36};  // inside the button, clear of the text
    auto faceColour = [&] {
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        return wintest::Mean(*frame, static_cast<int>(face.x), static_cast<int>(face.y), 1);
    };
    Step();
    engine::Color c = faceColour();
    EXPECT_GT(c.b, 220);
    // The channels should be almost pure, so the button's colour must come from the image and not
    // from a tint over another face.
    EXPECT_LT(c.r + c.g, 30);
    PushMouse(true, centre, kHeight);
    Step();
    Step();
    c = faceColour();
    EXPECT_GT(c.g, 220) << "held";
    EXPECT_LT(c.r + c.b, 30) << "held";
    PushMouse(false, centre, kHeight);
    Step();
    Step();
    EXPECT_GT(faceColour().b, 220) << "released";
    // The skin was set through a static call and not on the panel, so it is taken out here and not
    // left set for what runs next.
    ui::imgui::GUI::SetSkin(nullptr);
}
