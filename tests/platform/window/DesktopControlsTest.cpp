// Keys and mouse standing in for the fingers, through SDL's event queue: W/A/S/D lean a finger on the move
// pad, a click no widget takes locks the pointer, then motion drags across the look area and the left button
// holds fire; keys press the HUD's buttons; clicks on widgets stay touches.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/engine/Cursor.h"
#include "platform/engine/PlayProbes.h"
#include "platform/ui/Controls.h"
#include "platform/window/DesktopControls.h"
#include "tests/platform/window/WindowFixture.h"

using engine::TouchPhase;
using engine::Vector2;

namespace {

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

void PushButton(Uint8 button, bool down, Vector2 screen, int height) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = static_cast<int>(screen.x);
    ev.button.y = height - static_cast<int>(screen.y);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

void PushMotion(int dx, int dy) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.xrel = dx;
    ev.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

// The touches by where they are, for comparing a frame's fingers.
struct Seen {
    Vector2 at;
    TouchPhase phase;
};
std::vector<Seen> Fingers() {
    std::vector<Seen> out;
    for (const engine::Touch& t : engine::Input::Touches()) out.push_back({t.position, t.phase});
    return out;
}

class DesktopPlay : public wintest::WindowWorld {
  protected:
    static constexpr Vector2 kPad{60, 60}, kLook{250, 170}, kFire{280, 40};
    void SetUp() override {
        WindowWorld::SetUp();
        if (HasFatalFailure()) return;
        using engine::PlayProbes;
        probes.emplace_back(PlayProbes::AddTarget("movePad", [] { return engine::ProbeTarget{kPad, 40}; }));
        probes.emplace_back(PlayProbes::AddTarget("lookArea", [this] {
            return lookShown ? std::optional(engine::ProbeTarget{kLook, 0}) : std::nullopt;
        }));
        probes.emplace_back(PlayProbes::AddTarget("fire", [] { return engine::ProbeTarget{kFire, 0}; }));
        // A HUD button as the HUD names it, and a menu-like button beside it.
        root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
        for (const char* name : {"reloadButton", "Play"}) {
            engine::GameObject* go = engine::GameObject::Create(name);
            go->GetTransform()->SetParent(root->GetTransform(), false);
            go->GetTransform()->SetLocalPosition({name[0] == 'r' ? -100.0f : 0.0f, 80, 0});
            auto* w = go->AddComponent<ui::UIWidget>();
            w->width = 50;
            w->height = 30;
            go->AddComponent<ui::UICollider>();
            auto* b = go->AddComponent<ui::UIButton>();
            b->clickCallbacks.Add([this, name] { clicks.push_back(name); });
        }
        Step();
    }
    void TearDown() override {
        probes.clear();
        engine::PlayProbes::Clear();
        engine::Cursor::Reset();
        WindowWorld::TearDown();
    }
    std::vector<engine::ProbeHandle> probes;
    ui::UIRoot* root = nullptr;
    bool lookShown = true;
    std::vector<std::string> clicks;
};

TEST_F(DesktopPlay, MoveKeysLeanAFingerOnThePadTowardsTheirDirection) {
    struct Case {
        std::vector<SDL_Keycode> keys;
        Vector2 lean;  // from the pad's centre, at its reach of 40
    } cases[] = {
        {{SDLK_w}, {0, 40}},
        {{SDLK_s}, {0, -40}},
        {{SDLK_a}, {-40, 0}},
        {{SDLK_w, SDLK_d}, {28.28f, 28.28f}},
        {{SDLK_w, SDLK_s}, {0, 0}},  // opposite keys cancel: no finger
    };
    for (const Case& c : cases) {
        for (SDL_Keycode k : c.keys) PushKey(k, true);
        Step();
        if (c.lean == Vector2{}) {
            EXPECT_TRUE(Fingers().empty());
        } else {
            ASSERT_EQ(Fingers().size(), 1u);
            EXPECT_EQ(Fingers()[0].phase, TouchPhase::Began);
            EXPECT_EQ(Fingers()[0].at, kPad);  // lands on the centre, then leans
            Step();
            ASSERT_EQ(Fingers().size(), 1u);
            EXPECT_EQ(Fingers()[0].phase, TouchPhase::Moved);
            EXPECT_NEAR(Fingers()[0].at.x, kPad.x + c.lean.x, 0.05f);
            EXPECT_NEAR(Fingers()[0].at.y, kPad.y + c.lean.y, 0.05f);
        }
        for (SDL_Keycode k : c.keys) PushKey(k, false);
        Step();
        if (c.lean != Vector2{}) {
            ASSERT_EQ(Fingers().size(), 1u);
            EXPECT_EQ(Fingers()[0].phase, TouchPhase::Ended);
        }
        Step();
        EXPECT_TRUE(Fingers().empty());
    }
    EXPECT_EQ(engine::Input::GetAxis("Vertical"), 0.0f);  // the keys' own state is back too
}

TEST_F(DesktopPlay, AClickOffTheWidgetsLocksThePointerForLookAndFire) {
    // A click on a widget stays a touch: the button is clicked and the pointer stays free.
    const Vector2 onPlay = root->LayoutToScreen({0, 80});
    PushButton(SDL_BUTTON_LEFT, true, onPlay, kHeight);
    Step();
    ASSERT_EQ(Fingers().size(), 1u);
    PushButton(SDL_BUTTON_LEFT, false, onPlay, kHeight);
    Step();
    Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::None);

    // A click where no widget is locks the pointer and is no touch.
    PushButton(SDL_BUTTON_LEFT, true, {200, 120}, kHeight);
    Step();
    EXPECT_TRUE(Fingers().empty());
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(engine::Cursor::Visible());
    PushButton(SDL_BUTTON_LEFT, false, {200, 120}, kHeight);
    Step();

    // Motion lays a finger on the look area, then drags it as the mouse goes (up on screen for up).
    PushMotion(10, 0);
    Step();
    ASSERT_EQ(Fingers().size(), 1u);
    EXPECT_EQ(Fingers()[0].at, kLook);
    PushMotion(25, -8);
    Step();
    ASSERT_EQ(Fingers().size(), 1u);
    EXPECT_EQ(Fingers()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Fingers()[0].at, (Vector2{kLook.x + 35, kLook.y + 8}));

    // The left button holds the fire button while the look finger stays.
    PushButton(SDL_BUTTON_LEFT, true, {0, 0}, kHeight);
    Step();
    ASSERT_EQ(Fingers().size(), 2u);
    EXPECT_EQ(Fingers()[1].at, kFire);
    EXPECT_EQ(Fingers()[1].phase, TouchPhase::Began);
    Step();
    EXPECT_EQ(Fingers()[1].phase, TouchPhase::Stationary);
    PushButton(SDL_BUTTON_LEFT, false, {0, 0}, kHeight);
    Step();
    EXPECT_EQ(Fingers()[1].phase, TouchPhase::Ended);

    // Escape frees the pointer and lifts the look finger; the next click is a touch again.
    PushKey(SDLK_ESCAPE, true);
    Step();
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::None);
    ASSERT_EQ(Fingers().size(), 1u);
    EXPECT_EQ(Fingers()[0].phase, TouchPhase::Ended);
    PushKey(SDLK_ESCAPE, false);
    Step();
    EXPECT_TRUE(Fingers().empty());

    // The look area going away (the player died, a panel opened) frees a locked pointer too.
    PushButton(SDL_BUTTON_LEFT, true, {200, 120}, kHeight);
    PushButton(SDL_BUTTON_LEFT, false, {200, 120}, kHeight);
    Step();
    ASSERT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
    lookShown = false;
    Step();
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::None);
}

TEST_F(DesktopPlay, KeysPressTheHudsButtonsUnlessTextIsBeingTyped) {
    PushKey(SDLK_r, true);
    Step();
    PushKey(SDLK_r, false);
    Step();
    Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"reloadButton"});

    // While a text field has the focus the letter is typing, not a reload.
    engine::GameObject* go = engine::GameObject::Create("ChatField");
    go->GetTransform()->SetParent(root->GetTransform(), false);
    go->AddComponent<ui::UIWidget>();
    go->AddComponent<ui::UICollider>();
    go->AddComponent<ui::UIInput>()->SetSelected(true);
    PushKey(SDLK_r, true);
    Step();
    PushKey(SDLK_r, false);
    Step();
    Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"reloadButton"});
}

}  // namespace
