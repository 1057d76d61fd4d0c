/*
 * Draws small immediate-mode windows frame by frame and checks both what was recorded and what the
 * controls answered. Frame() wraps each drawing function between BeginFrame and EndFrame on the
 * shared default context, and Last() reads the record of the frame just ended. Input is given
 * either as a pointer state for a frame or by calls such as PressButton, whose effect shows when
 * the next frame is drawn. The tests therefore draw once to have controls to act on, act, and draw
 * again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/ui/ImGui.h"

namespace {

using namespace ui::imgui;
using engine::Rect;
using engine::Vector2;

constexpr Vector2 kScreen{1280, 720};

// A small settings window: a chooser with "<" and ">", a slider and "Save".
struct OptionsWindow {
    int selected = 0;
    int count = 3;
    float sensitivity = 1.5f;
    int saves = 0;
    bool open = true;

    // Runs once per frame, and the window's state lives in this struct, not in the toolkit. A
    // button returns true in the frame that delivers its press, so the changes happen in the
    // middle of drawing.
    void Draw() {
        if (!open) return;
        GUI::SetDepth(150);
        GUI::Window(
            0, Rect(465, 225, 350, 270),
            [this](int) {
                GUI::Label(Rect(15, 0, 300, 35), "Options");
                // SetEnabled holds for the controls after it until it is called again. Together
                // the two conditions keep selected within 0 to count - 1: with count 3, "<" is off
                // at 0 and ">" is off at 2.
                GUI::SetEnabled(selected > 0);
                if (GUI::Button(Rect(15, 70, 25, 25), "<")) --selected;
                GUI::SetEnabled(selected < count - 1);
                if (GUI::Button(Rect(225, 70, 25, 25), ">")) ++selected;
                // Without this the label, slider and "Save" would inherit the state of ">" and go
                // dead at the last choice.
                GUI::SetEnabled(true);
                GUI::Label(Rect(45, 70, 175, 25), std::to_string(selected));
                sensitivity = GUI::HorizontalSlider(Rect(15, 195, 175, 25), sensitivity, 0.1f, 7);
                if (GUI::Button(Rect(210, 230, 125, 25), "Save")) {
                    ++saves;
                    open = false;
                }
            },
            "");
    }
};

class ImmediateMode : public ::testing::Test {
  protected:
    // The context is shared by all tests in the process, so it is cleared on both sides to keep
    // input and records from crossing over.
    void SetUp() override { Context::Default().Reset(); }
    void TearDown() override { Context::Default().Reset(); }
    template <class F>
    void Frame(F draw, PointerState pointer = {}) {
        Context::Default().BeginFrame(kScreen, pointer);
        draw();
        Context::Default().EndFrame();
    }
    // The qualified name is needed because the member template Frame hides the type of the same
    // name here.
    const ui::imgui::Frame& Last() { return Context::Default().LastFrame(); }
};

TEST_F(ImmediateMode, WindowIsDrivenByButtonTextAndSlider) {
    OptionsWindow w;
    auto draw = [&] { w.Draw(); };
    Frame(draw);
    const DrawCommand* save = Last().Find(ControlKind::Button, "Save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->rect, Rect(465 + 210, 225 + 230, 125, 25));  // window-relative rect placed on the screen
    EXPECT_EQ(save->depth, 150);
    EXPECT_FALSE(Last().Find(ControlKind::Button, "<")->enabled);

    EXPECT_FALSE(Context::Default().PressButton("<"));  // disabled
    EXPECT_FALSE(Context::Default().PressButton("Nope"));
    // The call only queues the press; selected goes from 0 to 1 inside the next Frame.
    ASSERT_TRUE(Context::Default().PressButton(">"));
    Frame(draw);
    EXPECT_EQ(w.selected, 1);
    Frame(draw);  // a press counts once
    EXPECT_EQ(w.selected, 1);

    ASSERT_TRUE(Context::Default().DragSlider(0, 9));
    Frame(draw);
    EXPECT_FLOAT_EQ(w.sensitivity, 7);  // clamped to the slider's range
    // The label is drawn after ++selected, so its text is already "1". Rects given to GUI are
    // offset by the window's corner alone, without padding: 465 + 45 = 510.
    EXPECT_EQ(Last().Find(ControlKind::Label, "1")->rect.x, 465 + 45);

    ASSERT_TRUE(Context::Default().PressButton("Save"));
    Frame(draw);
    EXPECT_EQ(w.saves, 1);
    // The frame that took the press still drew the window, since open turned false inside it; only
    // this one returns early from Draw.
    Frame(draw);
    EXPECT_EQ(Last().Find(ControlKind::Window, ""), nullptr);
}

// Both windows cover the same area and hold the same button, which spans x 110 to 210 and y 110 to
// 140 on the screen. The point (120, 120) lies in both buttons, so depth alone decides which one
// counts.
TEST_F(ImmediateMode, PointerClickReachesOnlyTheTopMostWindow) {
    int back = 0, front = 0;
    auto draw = [&] {
        GUI::SetDepth(10);
        GUI::Window(
            1, Rect(100, 100, 200, 200),
            [&](int) {
                if (GUI::Button(Rect(10, 10, 100, 30), "Go")) ++back;
            },
            "");
        GUI::SetDepth(0);  // lower depth lies on top, though drawn later here
        GUI::Window(
            2, Rect(100, 100, 200, 200),
            [&](int) {
                if (GUI::Button(Rect(10, 10, 100, 30), "Go")) ++front;
            },
            "");
    };
    Frame(draw);
    Vector2 at{120, 120};
    // A click takes two frames, the press in this one and the release in the next, both on the
    // same button.
    Frame(draw, {at, true, true, false});
    Frame(draw, {at, false, false, true});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);

    // Pressed on the button, released elsewhere: no click.
    Frame(draw, {at, true, true, false});
    Frame(draw, {{500, 500}, false, false, true});
    EXPECT_EQ(front, 1);

    // A press on a window background reaches nothing behind it.
    Frame([&] {
        GUI::SetDepth(5);
        if (GUI::Button(Rect(0, 0, 100, 100), "Under")) ++back;
        GUI::SetDepth(0);
        GUI::Window(
            3, Rect(0, 0, 200, 200), [](int) {}, "");
    });
    Frame([] {}, {{50, 50}, true, true, true});
    EXPECT_FALSE(Context::Default().PressButtonAt({50, 50}));
    EXPECT_EQ(back, 0);
}

TEST_F(ImmediateMode, LayoutRowsOfBoxesInAScrollViewWithBothBars) {
    Vector2 scroll{0, 0};
    int bought = -1;
    auto draw = [&] {
        GUI::Window(
            0, Rect(215, 185, 850, 350),
            [&](int) {
                GUILayout::Space(75);
                // The caller keeps the scroll position: it goes in, and the value that comes back
                // must be stored for the next frame. The two true flags ask for both bars even
                // when the content fits.
                scroll = GUILayout::BeginScrollView(scroll, true, true, {Height(255)});
                GUILayout::BeginHorizontal();
                for (int i = 0; i < 6; ++i) {
                    GUILayout::BeginVertical(&GUISkin::BuiltIn().box, {Width(200), Height(230)});
                    GUILayout::Label("Weapon " + std::to_string(i));
                    GUILayout::Space(10);
                    if (GUILayout::Button(i == 0 ? "Equipped" : "Buy", nullptr, {Height(25)})) bought = i;
                    GUILayout::EndVertical();
                }
                GUILayout::EndHorizontal();
                GUILayout::EndScrollView();
            },
            "");
    };
    Frame(draw);
    Frame(draw);  // the bars know the content size from the frame before
    // Each BeginVertical with the box style records one Box, so six are expected, set side by side
    // without gaps.
    auto boxes = Last().All(ControlKind::Box);
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_FLOAT_EQ(boxes[1]->rect.x - boxes[0]->rect.x, 200);
    EXPECT_FLOAT_EQ(boxes[0]->rect.width, 200);
    EXPECT_FLOAT_EQ(boxes[0]->rect.height, 230);
    const DrawCommand* view = Last().All(ControlKind::ScrollView).at(0);
    EXPECT_FLOAT_EQ(view->rect.height, 255);
    EXPECT_FLOAT_EQ(view->rect.y, 185 + GUISkin::BuiltIn().window.padding.top + 75);
    auto hbar = Last().All(ControlKind::HorizontalScrollbar);
    auto vbar = Last().All(ControlKind::VerticalScrollbar);
    ASSERT_EQ(hbar.size(), 1u);
    ASSERT_EQ(vbar.size(), 1u);  // shown though nothing scrolls vertically
    float viewportWidth = view->rect.width - vbar[0]->rect.width;
    // The furthest scroll is the content width less the visible width, 1200 minus the view without
    // its vertical bar.
    EXPECT_FLOAT_EQ(hbar[0]->max, 6 * 200 - viewportWidth);

    ASSERT_TRUE(Context::Default().ScrollTo(0, {10000, 50}));
    Frame(draw);
    EXPECT_FLOAT_EQ(scroll.x, 6 * 200 - viewportWidth);  // clamped to the content
    // The columns are 230 high in a view of 255, so the 50 asked for is cut to 0.
    EXPECT_FLOAT_EQ(scroll.y, 0);
    // Content moved left by the scroll; its buttons still answer by text.
    ASSERT_TRUE(Context::Default().PressButton("Buy", 4));
    Frame(draw);
    // Five buttons read "Buy", those with i from 1 to 5. A result of -1 would mean no press
    // arrived, and 0 that "Equipped" took it.
    EXPECT_GE(bought, 1);
}

// The room inside the window is 400 - 16 = 384 wide. In the second row three items of 50 leave
// 234, so each of the two spaces gets 117: B starts 50 + 117 = 167 after A, and C starts at 334.
// In the first row the single space takes all that is left and pushes "Close" to the right edge.
TEST_F(ImmediateMode, FlexibleSpacesShareTheRoomLeftAndControlsAnswerWhereTheyAreDrawn) {
    int closed = 0;
    auto draw = [&] {
        GUI::Window(
            0, Rect(100, 50, 400, 200),  // built-in window padding: 8 left and right, 20 top, 8 bottom
            [&](int) {
                GUILayout::BeginHorizontal();
                GUILayout::Label("Cash", nullptr, {Width(60)});
                GUILayout::FlexibleSpace();
                if (GUILayout::Button("Close", nullptr, {Width(50)})) ++closed;
                GUILayout::EndHorizontal();
                GUILayout::BeginHorizontal();
                GUILayout::Label("A", nullptr, {Width(50)});
                GUILayout::FlexibleSpace();
                GUILayout::Label("B", nullptr, {Width(50)});
                GUILayout::FlexibleSpace();
                GUILayout::BeginVertical(nullptr, {Width(50)});  // no height given: its space takes nothing
                GUILayout::Label("C", nullptr, {Width(50)});
                GUILayout::FlexibleSpace();
                GUILayout::Label("D", nullptr, {Width(50)});
                GUILayout::EndVertical();
                GUILayout::EndHorizontal();
                // This space belongs to the window's own column, whose height is known, so it
                // pushes "Bottom" down to 250 - 8 = 242.
                GUILayout::FlexibleSpace();
                GUILayout::Button("Bottom", nullptr, {Height(25)});
            },
            "");
    };
    for (int frame = 0; frame < 2; ++frame) {  // right from the first frame, and the same after
        Frame(draw);
        const DrawCommand* close = Last().Find(ControlKind::Button, "Close");
        EXPECT_FLOAT_EQ(close->rect.x + close->rect.width, 100 + 400 - 8);
        float a = Last().Find(ControlKind::Label, "A")->rect.x;
        EXPECT_FLOAT_EQ(Last().Find(ControlKind::Label, "B")->rect.x - a, 50 + (384 - 150) / 2.0f);
        EXPECT_FLOAT_EQ(Last().Find(ControlKind::Label, "C")->rect.x - a, 384 - 50);
        const DrawCommand* c = Last().Find(ControlKind::Label, "C");
        const DrawCommand* d = Last().Find(ControlKind::Label, "D");
        EXPECT_FLOAT_EQ(d->rect.y, c->rect.y + c->rect.height);
        const DrawCommand* bottom = Last().Find(ControlKind::Button, "Bottom");
        EXPECT_FLOAT_EQ(bottom->rect.y + bottom->rect.height, 50 + 200 - 8);
    }
    // A real press and release where the button is drawn clicks it.
    const DrawCommand* close = Last().Find(ControlKind::Button, "Close");
    Vector2 at{close->rect.x + 5, close->rect.y + 5};
    Frame(draw, {at, true, true, false});
    Frame(draw, {at, false, false, true});
    EXPECT_EQ(closed, 1);
}

TEST_F(ImmediateMode, UnbalancedLayoutCallsAreReportedAndDoNoHarm) {
    engine::LogCapture log;
    Frame([] {
        GUILayout::EndVertical();
        GUI::Window(
            4, Rect(0, 0, 100, 100),
            [](int) {
                // The callback returns with this row still open, so the window has to close it and
                // report it under its own number.
                GUILayout::BeginHorizontal();
                GUILayout::Label("left open");
            },
            "");
        GUILayout::EndScrollView();
        GUILayout::Label("after");
    });
    EXPECT_EQ(log.Count("EndVertical"), 1);
    EXPECT_EQ(log.Count("left open in window 4"), 1);
    EXPECT_EQ(log.Count("EndScrollView"), 1);
    // A y of 0 shows that neither the stray End calls nor the row left open in the window shifted
    // the outer layout.
    EXPECT_EQ(Last().Find(ControlKind::Label, "after")->rect.y, 0);  // outside the window, from the top
}

TEST(GUIStyle, CopiesAreIndependentAndMeasureWithTheirFontSize) {
    // Taken by value, so the changes to big below must reach neither label nor the shared skin.
    GUIStyle label = GUISkin::BuiltIn().label;
    GUIStyle big = label;
    big.fontSize = 22;
    big.alignment = TextAnchor::LowerLeft;
    EXPECT_EQ(label.alignment, TextAnchor::UpperLeft);
    Vector2 small = label.CalcSize("Head damage: 50");
    Vector2 large = big.CalcSize("Head damage: 50");
    EXPECT_GT(large.x, small.x);
    EXPECT_GT(large.y, small.y);
    // FindStyle hands back the skin's own member, not a copy, and null for a name it does not
    // know.
    EXPECT_EQ(GUISkin::BuiltIn().FindStyle("box"), &GUISkin::BuiltIn().box);
    EXPECT_EQ(GUISkin::BuiltIn().FindStyle("nothing"), nullptr);
}

}  // namespace
