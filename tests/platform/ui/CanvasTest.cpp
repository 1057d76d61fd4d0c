/*
 * Exercises the canvas side of the UI: layout, touches, text size, tweens, the immediate-mode pass
 * and camera references. Tests build elements under one canvas, act through taps, input or stepped
 * frames, and then read back rectangles, alphas or counters. Two units are in play: screen pixels,
 * and canvas units, which are pixels divided by scaleFactor. The time scale and input are set
 * through static calls, so a test that stops time has to start it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImGui.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TweenShortcuts.h"

namespace {

using namespace ui;
using namespace ui::canvas;
using engine::GameObject;
using engine::Vector2;
using uitest::UIWorld;

// Adds a canvas to the base world for each test. The override has to call UIWorld::SetUp itself,
// and does so before it creates the first object.
class CanvasWorld : public UIWorld {
  protected:
    void SetUp() override {
        UIWorld::SetUp();
        GameObject* go = GameObject::Create("Canvas");
        canvasRect = go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
    }
    // A child element with an image, centred at `pos` (canvas units from the lower left), w x h.
    Image* MakeImage(const std::string& name, Vector2 pos, Vector2 size,
                     engine::Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent ? parent : canvas->GetTransform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        // With both anchors on the parent's lower left corner, the position counts from that
        // corner and sizeDelta is the full size, because the anchors span nothing.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go->AddComponent<Image>();
    }
    Canvas* canvas = nullptr;
    RectTransform* canvasRect = nullptr;
};

TEST_F(CanvasWorld, ListenersClearedInsideTheirOwnClick) {
    Image* img = MakeImage("Ok", {200, 100}, {160, 60});
    auto* button = img->GetGameObject()->AddComponent<Button>();
    std::vector<std::string> calls;
    // Changes the listener list while it is being called: the first listener removes all of them,
    // itself included, and adds a new one.
    button->onClick.AddListener([&] {
        calls.push_back("first");
        EXPECT_EQ(Button::Current(), button);
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&] { calls.push_back("replacement"); });
    });
    button->onClick.AddListener([&] { calls.push_back("second"); });

    Tap({200, 100});
    // The click in progress still reaches every listener it started with.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // Both original listeners are gone and only the replacement is left, though it did not run in
    // the click that added it.
    EXPECT_EQ(button->onClick.ListenerCount(), 1);
    Tap({200, 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "replacement"}));
    // Current() names the button only while its click is being handled.
    EXPECT_EQ(Button::Current(), nullptr);

    button->interactable = false;
    Tap({200, 100});
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(CanvasWorld, RectLayoutAnchorsPivotAndRotation) {
    canvas->scaleFactor = 2;  // 1280 x 720 pixels are 640 x 360 canvas units
    GameObject* go = GameObject::Create("Bar");
    go->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        engine::Rect expected;
    };
    // The expected size is the anchor span plus sizeDelta, placed by the pivot. For the third row
    // the parent is 640 x 360: the width is 640 - 20 = 620 and the pivot sits at x 320, so the
    // left edge is 320 - 310 = 10. The top is 360 - 10 = 350, and with a height of 40 the lower
    // edge is 310.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {270, 155, 100, 50}},  // centred
        {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {80, 80}, {5, 5, 80, 80}},            // lower left corner
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 40}, {10, 310, 620, 40}},  // stretched along the top
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {1, 7}, {319.5f, 180, 1, 7}},  // bottom-centre pivot
    };
    for (const Case& c : cases) {
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        EXPECT_EQ(rt->WorldRect(), c.expected);
    }
    // The last bar grows up from its pivot; turned by -90 degrees it points right.
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 370}));
    // In canvas units this is (325, 180.5), right of the bar, which covers x 319.5 to 320.5 and y
    // 180 to 187.
    EXPECT_FALSE(rt->ContainsScreenPoint({650, 361}));
    rt->SetRotationZ(-90);
    // A negative angle is read back as its positive equivalent, so compare against 270 and not
    // -90.
    EXPECT_NEAR(rt->RotationZ(), 270, 1e-3);
    EXPECT_FALSE(rt->ContainsScreenPoint({640, 370}));
    // Turned about its pivot at (320, 180), the bar covers x 320 to 327 and y 179.5 to 180.5. This
    // point is (325, 180) in units, now inside, while the earlier one at (320, 185) has fallen
    // outside.
    EXPECT_TRUE(rt->ContainsScreenPoint({650, 360}));
}

TEST_F(CanvasWorld, PixelPlacementAgreesWithTheAnchoredLayoutUnderAnyAnchors) {
    canvas->scaleFactor = 2;  // 1280 x 720 pixels
    Image* panel = MakeImage("Panel", {0, 0}, {200, 100});
    // Moves the panel's lower left corner onto the canvas origin, so the pixel positions below
    // start from zero.
    panel->Rect()->pivot = {0, 0};
    Image* knob = MakeImage("Knob", {0, 0}, {40, 30}, panel->GetTransform());
    RectTransform* rt = knob->Rect();
    struct Case {
        Vector2 anchorMin, anchorMax, pivot;
    };
    // The last row also changes the size: the anchors span the parent's 200 units, so the knob is
    // 200 + 40 = 240 units or 480 pixels wide. With its pivot at the right edge, its left edge
    // lies at 645 - 480 = 165.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}},           // lower left, as the move pad's knob
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}},  // centre anchor, bottom-centre pivot
        {{0, 1}, {1, 1}, {1, 1}},           // stretched along the parent's top
    };
    for (const Case& c : cases) {
        // Gives each row its own number in a failure message: 0, 5.5 and 110.
        SCOPED_TRACE(c.anchorMin.x + 10 * c.anchorMax.y + 100 * c.pivot.y);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        // Places the pivot, not a corner, at this pixel. The checks below find it again as the
        // rectangle's origin plus the pivot's share of its size.
        rt->SetPixelPosition({645, 365});
        EXPECT_EQ(rt->PixelPosition(), Vector2(645, 365));
        engine::Rect px = rt->PixelRect();
        EXPECT_FLOAT_EQ(px.x + c.pivot.x * px.width, 645);
        EXPECT_FLOAT_EQ(px.y + c.pivot.y * px.height, 365);
        engine::Rect w = rt->WorldRect();  // the anchored layout says the same, in canvas units
        EXPECT_FLOAT_EQ(w.x * 2, px.x);
        EXPECT_FLOAT_EQ(w.width * 2, px.width);
        // Touches and drawing see it where it was put.
        EXPECT_TRUE(rt->ContainsScreenPoint({px.x + 1, px.y + 1}));
        // Stays false when the knob is not in the draw list at all, and also when it is drawn at
        // another rectangle.
        bool drawn = false;
        for (const DrawItem& d : CollectDrawList())
            if (d.object.get() == knob->GetGameObject()) drawn = d.screenRect == px;
        EXPECT_TRUE(drawn);
    }
    // Moving the parent moves the child with it; its pixel place is read back through the parent.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->SetPixelPosition({10, 10});
    // The parent's corner is still at the origin, so 10 pixels at scale 2 are 5 units.
    EXPECT_EQ(rt->anchoredPosition, Vector2(5, 5));
    panel->Rect()->SetPixelPosition({100, 0});
    // The knob's own offset of 10 pixels is kept and the panel's 100 is added in x.
    EXPECT_EQ(rt->PixelPosition(), Vector2(110, 10));
}

TEST_F(CanvasWorld, GroupsFadeAndPassTouchesAndTheCanvasLiesAboveWidgets) {
    // A toolkit button under the canvas image.
    GameObject* widget = Make("WidgetButton");
    widget->AddComponent<UIWidget>()->width = 400;
    widget->AddComponent<UICollider>();
    int widgetClicks = 0;
    widget->AddComponent<UIButton>()->clickCallbacks.Add([&] { ++widgetClicks; });

    GameObject* panel = GameObject::Create("Panel");
    panel->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* panelRt = panel->AddComponent<RectTransform>();
    panelRt->anchorMin = {0, 0};
    panelRt->anchorMax = {1, 1};
    // The anchors lie on opposite corners, so a zero sizeDelta makes the panel exactly as large as
    // the canvas.
    panelRt->sizeDelta = {0, 0};
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* fader = MakeImage("Fader", {640, 360}, {1280, 720}, panel->GetTransform());
    fader->SetAlpha(0.5f);
    // The group's alpha multiplies the image's own: 0.5 x 0.5.
    EXPECT_FLOAT_EQ(fader->EffectiveAlpha(), 0.25f);

    Tap({640, 360});
    EXPECT_EQ(widgetClicks, 0);  // the image takes the touch

    fader->raycastTarget = false;  // lets touches pass
    Tap({640, 360});
    EXPECT_EQ(widgetClicks, 1);

    // Switched back on, so that the group's flag alone lets the next tap through.
    fader->raycastTarget = true;
    group->blocksRaycasts = false;
    Tap({640, 360});
    EXPECT_EQ(widgetClicks, 2);
    // RaycastTop reports canvas elements only: it gives null here although the widget at this
    // point just took the tap.
    EXPECT_EQ(RaycastTop({640, 360}), nullptr);
}

TEST_F(CanvasWorld, TextPreferredWidthAndImmediateLayout) {
    GameObject* go = GameObject::Create("Toast");
    go->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("Your password must be at least <b>6</b> characters");
    auto* fitter = go->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = true;
    // Measured from the same sentence without its tags, at the same font size.
    float plain = ui::TextWidth("Your password must be at least 6 characters", 20);
    EXPECT_FLOAT_EQ(text->PreferredWidth(), plain);  // rich-text tags are not printed
    text->SetText("Hi");
    // No frame is stepped between the text change and the check. The rebuild is asked for on the
    // canvas and reaches the fitter on its child.
    LayoutRebuilder::ForceRebuildLayoutImmediate(canvasRect);
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, ui::TextWidth("Hi", 20));
}

TEST_F(CanvasWorld, ShortcutTweensKillWithoutCompletingAndStopWhenTheTargetGoes) {
    Image* img = MakeImage("Fade", {10, 10}, {10, 10});
    img->SetAlpha(0);
    int done = 0;
    // Linear easing makes the alpha equal to the elapsed share of one second, so two steps of 0.25
    // s give 0.5.
    tween::Fade(img, 1, 1)->SetEase(tween::Ease::Linear).OnComplete([&] { ++done; });
    Step(0.25);
    Step(0.25);
    EXPECT_NEAR(img->Alpha(), 0.5f, 1e-4);
    // Returns how many tweens were killed. The long step that follows would have finished the
    // fade, so an unchanged alpha and an uncalled OnComplete show that killing does not complete
    // it.
    EXPECT_EQ(tween::KillTweensOf(img), 1);
    Step(1);
    EXPECT_NEAR(img->Alpha(), 0.5f, 1e-4);
    EXPECT_EQ(done, 0);

    auto* rt = img->Rect();
    auto move = tween::AnchorPosY(rt, 438, 0.35f);
    engine::Destroy(img->GetGameObject());
    Step(0.1);  // destroyed at the end of that frame
    // The target is gone only after the previous frame, so this is the first frame in which the
    // tween can find it missing.
    Step(0.1);
    EXPECT_FALSE(move->IsActive());

    float volume = 1;
    // The start value comes from the getter, so this runs from 1 down to 0 in one second and
    // stands at 0.5 after half a second.
    auto v = tween::Volume([&] { return volume; }, [&](float x) { volume = x; }, 0, 1);
    v->SetEase(tween::Ease::Linear);
    engine::Time::SetScale(0);  // volume fades run on real time
    Step(0.25);
    Step(0.25);
    engine::Time::SetScale(1);
    EXPECT_NEAR(volume, 0.5f, 1e-4);
}

TEST_F(CanvasWorld, ToastSequenceRunsOnTheEngineClock) {
    Image* toast = MakeImage("Toast", {640, 357}, {300, 60});
    auto* group = toast->GetGameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    auto* rt = toast->Rect();
    rt->SetAnchoredY(357);
    bool closed = false;
    // Joined tweens start together and the longer one sets the stage's length. The first pair ends
    // at 0.45 s, the pause at 2.45 s and the last pair at 2.45 + 0.23 = 2.68 s.
    auto seq = tween::NewSequence();
    seq->Append(tween::AnchorPosY(rt, 438, 0.35f)).Join(tween::Fade(group, 1, 0.45f));
    seq->AppendInterval(2);
    seq->Append(tween::AnchorPosY(rt, 551, 0.23f)).Join(tween::Fade(group, 0, 0.13f));
    seq->OnComplete([&] { closed = true; });
    for (int i = 0; i < 10; ++i) Step(0.25);  // 2.5 s
    EXPECT_FALSE(closed);
    // At 2.5 s the last move has run for 0.05 s, so the toast has left 438 but is not yet at 551.
    EXPECT_GT(rt->AnchoredY(), 438);
    engine::Time::SetScale(0);  // scaled time stands still, and so does the toast
    Step(0.25);
    EXPECT_FALSE(closed);
    engine::Time::SetScale(1);
    Step(0.25);  // 2.75 s
    // 2.75 s is past the end at 2.68 s. The frame stepped at scale 0 added nothing.
    EXPECT_TRUE(closed);
    EXPECT_FLOAT_EQ(rt->AnchoredY(), 551);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

// A component drawing a window in the immediate-mode pass.
struct LegacyWindow : engine::Behaviour {
    int pressed = 0;
    void OnGUI() override {
        imgui::GUI::Window(
            0, {100, 100, 300, 200},
            [this](int) {
                // The rectangle is relative to the window: from (100, 100) the button covers x 110
                // to 210 and y 110 to 135, counted from the top of the screen.
                if (imgui::GUI::Button({10, 10, 100, 25}, "Save")) ++pressed;
            },
            "");
    }
};

TEST_F(CanvasWorld, ImmediateModePassRunsOnGUIEveryFrame) {
    auto* w = GameObject::Create("Options")->AddComponent<LegacyWindow>();
    // The button must have been drawn in a frame before PressButton can find it by its label. The
    // press itself is reported by the next pass, hence the second step.
    Step();
    auto& ctx = imgui::Context::Default();
    ASSERT_TRUE(ctx.PressButton("Save"));
    Step();
    EXPECT_EQ(w->pressed, 1);
    // A real click with the mouse (GUI y counts from the top of the screen).
    engine::Input::SetMousePosition({150, 720 - 120, 0});
    // The pointer is at (150, 120) from the top, inside the button. Press and release fall in
    // separate frames, and together they count as one click.
    engine::Input::SetMouseButton(0, true);
    Step();
    engine::Input::SetMouseButton(0, false);
    Step();
    EXPECT_EQ(w->pressed, 2);
    w->SetEnabled(false);
    // This frame runs without the disabled component's OnGUI, so the label is no longer known
    // afterwards.
    Step();
    EXPECT_FALSE(ctx.PressButton("Save"));
}

}  // namespace

TEST_F(CanvasWorld, WorldCameraIsAWeakReferenceThatCopiesKeep) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    canvas->SetWorldCamera(cam);
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    // A copy of the canvas is drawn for the same camera (it is outside the copied hierarchy).
    GameObject* copy = engine::Instantiate(canvas->GetGameObject());
    EXPECT_EQ(copy->GetComponent<Canvas>()->WorldCamera(), cam);
    // Takes effect without a frame, so both references can be checked at once. They turn null by
    // themselves, but the raw `cam` pointer must not be used from here on.
    engine::DestroyImmediate(camGo);
    EXPECT_EQ(canvas->WorldCamera(), nullptr);
    EXPECT_EQ(copy->GetComponent<Canvas>()->WorldCamera(), nullptr);
}

TEST_F(CanvasWorld, AnchoredPosition3DPlacesLikeTheFlatOneAndKeepsTheDepth) {
    GameObject* go = GameObject::Create("Panel");
    go->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {40, 20};
    rt->SetAnchoredPosition({114.6f, -189.1f});
    const engine::Rect flat = rt->WorldRect();
    // Moves the panel away first, so the equal rectangle below cannot be left over from the flat
    // call.
    rt->SetAnchoredPosition({0, 0});
    rt->SetAnchoredPosition3D({114.6f, -189.1f, 7});
    EXPECT_EQ(rt->WorldRect(), flat);
    // The depth is kept as the transform's local z and has no part in the flat rectangle.
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().z, 7);
    const engine::Vector3 p = rt->AnchoredPosition3D();
    EXPECT_FLOAT_EQ(p.x, 114.6f);
    EXPECT_FLOAT_EQ(p.y, -189.1f);
    EXPECT_FLOAT_EQ(p.z, 7);
}
