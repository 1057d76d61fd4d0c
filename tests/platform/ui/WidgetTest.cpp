/*
 * Runs the widgets the way a game would: tests build objects under the fixture's root, inject
 * touches or keys, step frames, and then read widget state or the events their callbacks recorded.
 * Callbacks learn who raised them through a static Current(), which is set only around the event.
 * Positions are given in layout units with the origin at the screen centre and converted by
 * Screen() before they are used as touches. The atlas parsing and sprite slicing tests work on
 * plain data and need no runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Tweeners.h"

namespace {

using namespace ui;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using uitest::UIWorld;

// A game component with a handler the content names.
struct ClickReceiver : engine::Behaviour {
    int clicks = 0;
    std::string sender;
    // Reads the sender while the event is still running; outside a button event Current() is null
    // and the name is left empty.
    void Clicked() {
        ++clicks;
        sender = UIButton::Current() ? UIButton::Current()->Name() : "";
    }
    // Registers the method under the string that an onClick entry uses to find it, so this name
    // and the one in the entry must match.
    static void Describe(engine::TypeBuilder& t) { t.Method("Clicked", &ClickReceiver::Clicked); }
};
ENGINE_COMPONENT(ClickReceiver)

class Widgets : public UIWorld {
  protected:
    // Builds a button that can be touched: the widget gives the size and depth, the collider makes
    // it a touch target. The 200 x 80 area is centred on pos, so at the origin it spans x from
    // -100 to 100.
    UIButton* MakeButton(const std::string& name, int depth, Vector3 pos = {}) {
        GameObject* go = Make(name, pos);
        auto* w = go->AddComponent<UISprite>();
        w->depth = depth;
        w->width = 200;
        w->height = 80;
        go->AddComponent<UICollider>();
        return go->AddComponent<UIButton>();
    }
};

TEST_F(Widgets, ClickReachesOnlyTheTopMostButtonWithItsSenderReadable) {
    UIButton* back = MakeButton("Back", 1);
    // Covers x from -50 to 150 and overlaps Back, which covers -100 to 100. So x = 60 lies in both
    // and x = -90 in Back alone.
    UIButton* front = MakeButton("Front", 5, {50, 0, 0});
    std::vector<std::string> seen;
    for (UIButton* b : {back, front})
        b->clickCallbacks.Add(
            [&] { seen.push_back(UIButton::Current()->Name() + "/" + UIEvents::CurrentObject()->Name()); });
    auto* receiver = Make("Handlers")->AddComponent<ClickReceiver>();
    // The second way to listen: an object and a method name, as content would give them, next to
    // the callback added in code. One click must reach both.
    front->onClick.push_back({receiver->GetGameObject(), "Clicked"});

    Tap(Screen(60, 0));  // inside both
    EXPECT_EQ(seen, (std::vector<std::string>{"Front/Front"}));
    EXPECT_EQ(receiver->clicks, 1);
    EXPECT_EQ(receiver->sender, "Front");
    EXPECT_EQ(UIButton::Current(), nullptr);  // only during the event

    Tap(Screen(-90, 0));  // only the back one is there
    EXPECT_EQ(seen.back(), "Back/Back");

    // Switched off for input but still shown and on top: it takes the touch and does nothing.
    front->SetIsEnabled(false);
    seen.clear();
    Tap(Screen(60, 0));
    EXPECT_TRUE(seen.empty());

    // Pressed on the button, released away from it: no click.
    front->SetIsEnabled(true);
    Touch(0, engine::TouchPhase::Began, Screen(60, 0));
    // The release is sent to a point outside both buttons, so the press has no matching release on
    // Front.
    Touch(0, engine::TouchPhase::Ended, Screen(400, 300));
    EXPECT_TRUE(seen.empty());
}

TEST_F(Widgets, APressAlwaysEndsInARelease) {
    UIButton* fire = MakeButton("Fire", 1);
    std::vector<std::string> events;
    fire->pressCallbacks.Add([&] { events.push_back("press"); });
    fire->releaseCallbacks.Add([&] { events.push_back("release"); });
    fire->clickCallbacks.Add([&] { events.push_back("click"); });
    // Each case is one way for a held touch to end. The loop below sends the press, end does the
    // rest, and the events are compared with the entry of expected at the same index.
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    // The third case needs only a Step: Touch clears the touch list after its own frame, so the
    // next frame sees the finger missing without an Ended or Canceled phase.
    const Case cases[] = {
        {"finger lifted", [&] { Touch(0, engine::TouchPhase::Ended, Screen(0, 0)); }},
        {"touch cancelled", [&] { Touch(0, engine::TouchPhase::Canceled, Screen(0, 0)); }},
        {"finger gone from the list", [&] { Step(); }},
        {"button hidden while held",
         [&] {
             // Hiding the button must release it without a click, even though the finger then
             // lifts at the same spot. It is shown again afterwards because the next case uses the
             // same button.
             fire->GetGameObject()->SetActive(false);
             Touch(0, engine::TouchPhase::Ended, Screen(0, 0));
             fire->GetGameObject()->SetActive(true);
         }},
        {"same finger pressed again",
         [&] {
             // A second Began with no end in between: the open press is released first, and only
             // then does the new one start. Lifting at (500, 300) is off the button, so the second
             // press gives no click either.
             Touch(0, engine::TouchPhase::Began, Screen(0, 0));
             Touch(0, engine::TouchPhase::Ended, Screen(500, 300));
         }},
    };
    // Entries must stay in the order of cases. Only a finger lifted over the button clicks, and
    // the click comes after the release.
    const std::vector<std::vector<std::string>> expected = {
        {"press", "release", "click"},
        {"press", "release"},
        {"press", "release"},
        {"press", "release"},
        {"press", "release", "press", "release"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        events.clear();
        Touch(0, engine::TouchPhase::Began, Screen(0, 0));
        cases[i].end();
        EXPECT_EQ(events, expected[i]) << cases[i].name;
    }
}

TEST_F(Widgets, FullScreenBlockerSwallowsTouches) {
    UIButton* button = MakeButton("Button", 1);
    int clicks = 0;
    button->clickCallbacks.Add([&] { ++clicks; });
    GameObject* blocker = Make("Blocker");
    // The blocker has no button or handler. Being the top-most collider is enough to keep the
    // touch from what lies below.
    blocker->AddComponent<UIWidget>()->depth = 1000;
    // fullScreen makes the collider cover the screen whatever the size of its widget, which is
    // left at its default here.
    blocker->AddComponent<UICollider>()->fullScreen = true;

    Tap(Screen(0, 0));
    EXPECT_EQ(clicks, 0);
    blocker->SetActive(false);
    Tap(Screen(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ToggleGroupKeepsExactlyOneOn) {
    std::vector<UIToggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // Buttons are 200 wide and stand 300 apart, so they do not overlap and a tap at x = 600
        // reaches T2 alone.
        UIButton* b = MakeButton("T" + std::to_string(i), 1, {static_cast<float>(i) * 300, 0, 0});
        auto* t = b->GetGameObject()->AddComponent<UIToggle>();
        t->group = 7;
        t->startsActive = i == 1;
        // t is captured by value because it changes with each pass of the loop; changes is shared
        // and outlives the callbacks' use here.
        t->changeCallbacks.Add([&changes, t] { changes.push_back(t->Name() + (t->Value() ? "+" : "-")); });
        toggles.push_back(t);
    }
    auto onCount = [&] {
        int n = 0;
        for (UIToggle* t : toggles) n += t->Value();
        return n;
    };
    Step();
    EXPECT_EQ(onCount(), 1);
    EXPECT_EQ(UIToggle::GetActiveToggle(7), toggles[1]);
    EXPECT_TRUE(changes.empty());  // the starting state is no change

    Tap(Screen(600, 0));
    EXPECT_EQ(onCount(), 1);
    EXPECT_EQ(UIToggle::GetActiveToggle(7), toggles[2]);
    // The toggle that goes off reports before the one that goes on. Code that listens to both may
    // depend on this order.
    EXPECT_EQ(changes, (std::vector<std::string>{"T1-", "T2+"}));

    Tap(Screen(600, 0));  // the active one stays on
    EXPECT_EQ(onCount(), 1);
    EXPECT_TRUE(toggles[2]->Value());

    // Setting a toggle from code follows the same group rule as a tap: T2 goes off without being
    // touched.
    toggles[0]->Set(true);
    EXPECT_EQ(onCount(), 1);
    EXPECT_EQ(UIToggle::GetActiveToggle(7), toggles[0]);

    // Outside a group a toggle flips.
    auto* lone = MakeButton("Lone", 1, {0, 300, 0})->GetGameObject()->AddComponent<UIToggle>();
    Step();
    // Three taps take it off to on, to off, to on. An odd number is needed to end on, and the
    // third tap also proves that the second one switched it off.
    Tap(Screen(0, 300));
    Tap(Screen(0, 300));
    Tap(Screen(0, 300));
    EXPECT_TRUE(lone->Value());
    EXPECT_EQ(onCount(), 1);
}

TEST_F(Widgets, LabelKeepsMarkupVerbatim) {
    auto* label = Make("Coins")->AddComponent<UILabel>();
    label->SetText("[7AE52CFF]+10[-] coins [b]");
    label->color = {1, 1, 1, 0.5f};
    EXPECT_EQ(label->Text(), "[7AE52CFF]+10[-] coins [b]");
    // Colour codes are removed from the plain text, but "[b]" is not a code the label knows and
    // stays as ordinary text.
    EXPECT_EQ(label->PlainText(), "+10 coins [b]");
    auto runs = label->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "+10");
    // The first two hex digits are red: 7A is 122, and 122 / 255 is about 0.478. The code's own
    // alpha, FF, is then multiplied by the widget's 0.5.
    EXPECT_NEAR(runs[0].color[0], 0x7A / 255.0f, 1e-6);
    EXPECT_NEAR(runs[0].color[3], 0.5f, 1e-6);  // the widget's alpha still applies
    Step();
    EXPECT_EQ(label->Text(), "[7AE52CFF]+10[-] coins [b]");  // nothing rewrites it
}

TEST_F(Widgets, LabelShowsAnEscapedNameAsItStandsInPlainTextDrawingAndSize) {
    auto* label = Make("Row")->AddComponent<UILabel>();
    const std::string name = "[FF0000]Ann[-]";
    // The name contains markup of its own. Escaped, its brackets are printed and not obeyed, so
    // the green set around it covers the whole name and only the last "[-]" ends it.
    label->SetText("[00FF00]" + ui::EscapeMarkup(name) + "[-]: hi");
    EXPECT_EQ(label->PlainText(), name + ": hi");
    auto runs = label->Runs();
    // Two runs, the name and the rest. If the codes inside the name were obeyed, "Ann" would be
    // red and the bracketed parts would be missing from the text.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, name);
    EXPECT_EQ(runs[0].color, (ui::Rgba{0, 1, 0, 1}));
    EXPECT_EQ(runs[1].text, ": hi");
    // Measured as printed: 18 characters, the escape's doubled bracket counted once.
    EXPECT_FLOAT_EQ(label->PrintedSize().x, 18 * ui::kCharWidthPerSize * static_cast<float>(label->fontSize));
}

TEST_F(Widgets, PasswordInputMasksAndPlaceholderShowsWhileEmpty) {
    GameObject* go = Make("Password");
    go->AddComponent<UIWidget>()->width = 300;
    go->AddComponent<UICollider>();
    auto* label = Make("Label", {}, go->GetTransform())->AddComponent<UILabel>();
    // The text the label holds at the start becomes the placeholder, so it has to be set before
    // the input first runs.
    label->text = "Press here to type";
    auto* input = go->AddComponent<UIInput>();
    input->label = label;
    input->inputType = UIInput::InputType::Password;
    input->characterLimit = 6;
    std::string submitted;
    input->submitCallbacks.Add([&] { submitted = UIInput::Current()->Value(); });
    Step();
    EXPECT_EQ(label->text, "Press here to type");

    input->Insert("x");  // not focused yet: ignored
    EXPECT_EQ(input->Value(), "");
    Tap(Screen(0, 0));
    EXPECT_TRUE(input->IsSelected());
    input->Insert("s3cr");
    input->Insert("ş");  // one character, two bytes
    EXPECT_EQ(input->Value(), "s3crş");
    // One star for each character, not for each byte: the value is five characters in six bytes.
    EXPECT_EQ(label->text, "*****");
    // Five of the six characters are used, so only the first letter of this text fits. The rest is
    // cut off and the insert is not refused as a whole.
    input->Insert("tooLong");
    EXPECT_EQ(input->Value(), "s3crşt");  // cut at six characters
    // Removes whole characters: first "t", then both bytes of "ş". Taking single bytes would leave
    // half a character behind.
    input->Backspace();
    input->Backspace();
    EXPECT_EQ(input->Value(), "s3cr");
    // The key is down for exactly one frame, which is enough to submit.
    engine::Input::SetKey(engine::KeyCode::Return, true);
    Step();
    engine::Input::SetKey(engine::KeyCode::Return, false);
    EXPECT_EQ(submitted, "s3cr");

    // Back to the standard type so that the label shows the value itself and not stars in the
    // checks that follow.
    input->inputType = UIInput::InputType::Standard;
    input->SetValue("");
    // With an empty value and no focus the placeholder returns.
    input->SetSelected(false);
    EXPECT_EQ(label->text, "Press here to type");
    input->SetValue("name");
    EXPECT_EQ(label->text, "name");
}

TEST_F(Widgets, TweenRestartsFromTheBeginningAndFinishesAtItsEndTime) {
    GameObject* go = Make("Banner");
    auto* tw = go->AddComponent<TweenPosition>();
    tw->from = {0, 0, 0};
    tw->to = {100, 0, 0};
    tw->duration = 1;
    int finished = 0;
    double finishedAt = -1;
    tw->finishedCallbacks.Add([&] {
        ++finished;
        finishedAt = engine::Time::UnscaledElapsed();
        EXPECT_EQ(UITweener::Current(), tw);
    });
    tw->ResetToBeginning();
    tw->PlayForward();
    double start = engine::Time::UnscaledElapsed();  // played between frames: time runs from here
    // Three steps of 0.25 s out of 1 s put x at 75; the fourth reaches the end and fires finished
    // in that same frame.
    for (int i = 0; i < 3; ++i) Step(0.25);
    EXPECT_NEAR(go->GetTransform()->LocalPosition().x, 75, 1e-3);
    EXPECT_EQ(finished, 0);
    Step(0.25);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(finishedAt - start, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().x, 100);
    EXPECT_FALSE(tw->Enabled());  // a finished once-tween switches off

    tw->ResetToBeginning();
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().x, 0);
    tw->PlayForward();
    Step(0.5);
    EXPECT_NEAR(go->GetTransform()->LocalPosition().x, 50, 1e-3);
    // Runs back from x = 50, so it needs only the 0.5 s already played and not a full second.
    // Reaching the start also counts as finishing, which is why finished becomes 2.
    tw->PlayReverse();  // from where it stands, back to the start
    Step(0.25);
    EXPECT_NEAR(go->GetTransform()->LocalPosition().x, 25, 1e-3);
    Step(0.25);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().x, 0);

    // Switching it off and on again plays on from the same place.
    tw->ResetToBeginning();
    tw->PlayForward();
    Step(0.25);
    Step(0.25);
    go->SetActive(false);
    // The 5 s pass while the object is inactive and must not count: 0.5 s before and 0.25 s after
    // give x = 75. Had they counted, the tween would have finished.
    Step(5);
    go->SetActive(true);
    Step(0.25);
    EXPECT_NEAR(go->GetTransform()->LocalPosition().x, 75, 1e-3);
    EXPECT_EQ(finished, 2);
}

TEST_F(Widgets, TweenStylesAndDelay) {
    struct Case {
        UITweener::Style style;
        float delay;
        std::vector<float> expected;  // alpha after each 0.5 s step
    };
    // Played time is 0.4, 0.8, 1.2 and 1.6 s on a one-second tween. At 1.2 s Loop starts over and
    // shows 0.2, while PingPong is on its way back and shows 0.8. Once takes off its 0.5 s delay,
    // giving less than 0 (held at 0), 0.3, 0.7 and 1.1 (held at 1).
    const Case cases[] = {
        {UITweener::Style::Loop, 0, {0.4f, 0.8f, 0.2f, 0.6f}},      // wraps to the start
        {UITweener::Style::PingPong, 0, {0.4f, 0.8f, 0.8f, 0.4f}},  // turns back at the end
        {UITweener::Style::Once, 0.5f, {0.0f, 0.3f, 0.7f, 1.0f}},   // waits out the delay first
    };
    for (const Case& c : cases) {
        GameObject* go = Make("Fade");
        auto* w = go->AddComponent<UIWidget>();
        auto* tw = go->AddComponent<TweenAlpha>();
        tw->from = 0;
        tw->to = 1;
        tw->style = c.style;
        tw->delay = c.delay;
        tw->ResetToBeginning();
        for (float e : c.expected) {
            Step(0.4);
            EXPECT_NEAR(w->Alpha(), e, 1e-4) << static_cast<int>(c.style);
        }
        // Stops this object's tween, so that the looping ones do not keep running beneath later
        // cases.
        go->SetActive(false);
    }
}

TEST_F(Widgets, ChildrenAlphaMultipliesAndSpritesByName) {
    std::string error;
    auto atlas = UIAtlas::FromJson(R"({"texture": "hud.png", "sprites": {"coin": [0, 0, 32, 24]}})", error);
    ASSERT_NE(atlas, nullptr);
    // Add takes over ownership of the atlas, so from here on it is used through the pointer Add
    // returns; the local unique_ptr has been moved from.
    auto* hud = static_cast<UIAtlas*>(engine::Assets::Add("HUD", std::move(atlas)));
    GameObject* panel = Make("Panel");
    panel->AddComponent<UIWidget>()->SetAlpha(0.5f);
    auto* sprite = Make("Coin", {}, panel->GetTransform())->AddComponent<UISprite>();
    sprite->atlas = hud;
    sprite->SetSpriteName("coin");
    sprite->SetAlpha(0.5f);
    // The sprite's own 0.5 times its parent panel's 0.5.
    EXPECT_FLOAT_EQ(sprite->FinalAlpha(), 0.25f);
    // Takes the size from the atlas entry, whose rectangle is 32 wide and 24 high.
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->width, 32);
    EXPECT_EQ(sprite->height, 24);
    EXPECT_TRUE(sprite->IsVisible());

    engine::LogCapture log;
    sprite->SetSpriteName("nothing");
    EXPECT_FALSE(sprite->IsVisible());
    // Asked a second time on purpose: a missing sprite is looked up again and again while it is
    // shown, and must not fill the log.
    EXPECT_FALSE(sprite->IsVisible());
    EXPECT_EQ(log.Count("nothing"), 1);  // logged once
    for (const DrawItem& d : CollectDrawList()) EXPECT_NE(d.sprite, "nothing");

    EXPECT_EQ(UIAtlas::FromJson(R"({"sprites": {"a": [1, 2]}})", error), nullptr);
    // The error names the sprite in quotes, so a content author can find the entry in a large
    // atlas.
    EXPECT_NE(error.find("\"a\""), std::string::npos);
}

TEST(SlicedSprites, AtlasBordersAreOptionalAndMustFitTheSprite) {
    std::string error;
    auto atlas = UIAtlas::FromJson(
        R"({"sprites": {"plain": [0, 0, 8, 8], "rectOnly": {"rect": [1, 2, 3, 4]},
                        "panel": {"rect": [8, 0, 20, 10], "border": [2, 3, 4, 5]}}})",
        error);
    ASSERT_NE(atlas, nullptr) << error;
    for (const char* name : {"plain", "rectOnly"}) {
        const UIAtlas::Border& b = atlas->Find(name)->border;
        // Negative borders are refused, so a sum of zero means that all four sides are zero.
        EXPECT_EQ(b.left + b.bottom + b.right + b.top, 0) << name;
    }
    EXPECT_EQ(atlas->Find("rectOnly")->rect.height, 4);
    const UIAtlas::Sprite* panel = atlas->Find("panel");
    EXPECT_EQ(panel->rect.width, 20);
    // The four numbers are read as left, bottom, right, top; four different values make any mix-up
    // show.
    EXPECT_EQ(panel->border.left, 2);
    EXPECT_EQ(panel->border.bottom, 3);
    EXPECT_EQ(panel->border.right, 4);
    EXPECT_EQ(panel->border.top, 5);

    // A border may not exceed the sprite along either axis. In the third entry 5 + 4 = 9 is more
    // than the width of 8, though each side alone would fit.
    for (const char* bad : {
             R"({"sprites": {"s": {"rect": [0, 0, 8, 8], "border": [1, 1, 1]}}})",        // three numbers
             R"({"sprites": {"s": {"rect": [0, 0, 8, 8], "border": [-1, 0, 0, 0]}}})",    // negative
             R"({"sprites": {"s": {"rect": [0, 0, 8, 8], "border": [5, 0, 4, 0]}}})",     // wider than the sprite
             R"({"sprites": {"s": {"rect": [0, 0, 8, 8], "border": [0, 4, 0, 5]}}})",     // taller
             R"({"sprites": {"s": {"border": [1, 1, 1, 1]}}})",                           // no rect
             R"({"sprites": {"s": {"rect": [0, 0, 8, 8], "borders": [1, 1, 1, 1]}}})",    // unknown key
         }) {
        // Cleared so that the check below cannot pass on the message of the entry before it.
        error.clear();
        EXPECT_EQ(UIAtlas::FromJson(bad, error), nullptr) << bad;
        EXPECT_NE(error.find("\"s\""), std::string::npos) << bad;
    }
}

TEST(SlicedSprites, NinePartsKeepCornersAndStretchEdgesAndCentre) {
    // 20 x 10 sprite, border left 2, bottom 3, right 4, top 5, drawn at 100 x 50 from (10, 20).
    UIAtlas::Sprite sprite{"panel", {8, 0, 20, 10}, {2, 3, 4, 5}};
    // The corners keep their size and the middle takes what is left: 100 - 2 - 4 = 94 wide from 14
    // source pixels, and 50 - 3 - 5 = 42 high from 2. Source rectangles are relative to the sprite
    // and start at 0, although it sits at x = 8 in the atlas.
    const std::vector<SlicePart> parts = SliceSprite({10, 20, 100, 50}, sprite);
    ASSERT_EQ(parts.size(), 9u);
    // Rows bottom to top, columns left to right: destination and source [x, y, width, height].
    const float want[9][2][4] = {
        {{10, 20, 2, 3}, {0, 0, 2, 3}},   {{12, 20, 94, 3}, {2, 0, 14, 3}},   {{106, 20, 4, 3}, {16, 0, 4, 3}},
        {{10, 23, 2, 42}, {0, 3, 2, 2}},  {{12, 23, 94, 42}, {2, 3, 14, 2}},  {{106, 23, 4, 42}, {16, 3, 4, 2}},
        {{10, 65, 2, 5}, {0, 5, 2, 5}},   {{12, 65, 94, 5}, {2, 5, 14, 5}},   {{106, 65, 4, 5}, {16, 5, 4, 5}},
    };
    for (int i = 0; i < 9; ++i) {
        // Index 0 is the destination and 1 the source, in the same order as the second dimension
        // of want.
        const engine::Rect* r[2] = {&parts[i].dest, &parts[i].source};
        for (int k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(r[k]->x, want[i][k][0]) << i << (k ? " source" : " dest");
            EXPECT_FLOAT_EQ(r[k]->y, want[i][k][1]) << i << (k ? " source" : " dest");
            EXPECT_FLOAT_EQ(r[k]->width, want[i][k][2]) << i << (k ? " source" : " dest");
            EXPECT_FLOAT_EQ(r[k]->height, want[i][k][3]) << i << (k ? " source" : " dest");
        }
    }

    // Narrower than its left and right borders: the corners shrink to meet, no centre column, no overlap.
    const std::vector<SlicePart> narrow = SliceSprite({0, 0, 3, 50}, sprite);
    // Two columns by three rows. The width of 3 is shared in the ratio of the borders, 2 to 4: the
    // left gets 3 * 2 / 6 = 1 and the right gets 2. So part 1 is now the bottom right corner, with
    // its source still at x = 16.
    ASSERT_EQ(narrow.size(), 6u);
    EXPECT_FLOAT_EQ(narrow[0].dest.width, 1);  // 2 of 6 border pixels
    EXPECT_FLOAT_EQ(narrow[1].dest.x, 1);
    EXPECT_FLOAT_EQ(narrow[1].dest.width, 2);
    EXPECT_FLOAT_EQ(narrow[1].source.x, 16);

    // No border: one part, the whole sprite over the whole rectangle (old atlases draw as before).
    sprite.border = {};
    const std::vector<SlicePart> whole = SliceSprite({10, 20, 100, 50}, sprite);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_FLOAT_EQ(whole[0].dest.width, 100);
    EXPECT_FLOAT_EQ(whole[0].source.width, 20);
    EXPECT_FLOAT_EQ(whole[0].source.height, 10);
}

TEST_F(Widgets, SliderFollowsThePointerAndProgressClamps) {
    GameObject* go = Make("Slider");
    auto* track = go->AddComponent<UIWidget>();
    track->width = 200;
    track->height = 20;
    go->AddComponent<UICollider>();
    auto* fill = Make("Fill", {}, go->GetTransform())->AddComponent<UISprite>();
    fill->type = UISprite::Type::Filled;
    auto* slider = go->AddComponent<UISlider>();
    slider->background = track;
    slider->foreground = fill;
    std::vector<float> values;
    slider->changeCallbacks.Add([&] { values.push_back(UIProgressBar::Current()->Value()); });

    // The track is 200 wide and centred, so it runs from -100 to 100, and -50 is 50 / 200 = 0.25
    // along. Pressing already sets the value, before any drag.
    Touch(0, engine::TouchPhase::Began, Screen(-50, 0));  // a quarter along
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4);
    // The finger is far outside the collider here. The slider that was pressed keeps following it,
    // and the value is held at 1.
    Touch(0, engine::TouchPhase::Moved, Screen(500, 0));  // dragged past the end
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    Touch(0, engine::TouchPhase::Ended, Screen(500, 0));
    // One event for the press and one for the drag. The release is at the same point, changes
    // nothing and adds none.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);

    // Held at 0, which is a change from 1 and raises the third event; setting 0 again raises none.
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    slider->SetValue(0);  // no change, no event
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(Widgets, GridRepositionsActiveChildrenInOrderAndScrollViewStaysInBounds) {
    GameObject* view = Make("View");
    auto* scroll = view->AddComponent<UIScrollView>();
    scroll->viewSize = {400, 300};
    GameObject* content = Make("Content", {}, view->GetTransform());
    auto* grid = content->AddComponent<UIGrid>();
    grid->arrangement = UIGrid::Arrangement::Horizontal;
    grid->cellWidth = 100;
    grid->cellHeight = 100;
    grid->maxPerLine = 2;
    std::vector<GameObject*> rows;
    for (int i = 0; i < 7; ++i) {
        GameObject* row = Make("Row" + std::to_string(i), {}, content->GetTransform());
        auto* w = row->AddComponent<UIWidget>();
        // With a top left pivot a row hangs down and to the right from its cell position, so the
        // content's top edge is at the first line's y.
        w->pivot = Pivot::TopLeft;
        rows.push_back(row);
    }
    // An inactive row takes no cell: Row2 moves into the second place of the first line. Six rows
    // at two per line make three lines.
    rows[1]->SetActive(false);
    grid->Reposition();
    struct Expect {
        int row;
        float x, y;
    };
    // Lines go downwards, so y falls by cellHeight: Row3 is the third active row and starts the
    // second line at (0, -100).
    for (Expect e :
         {Expect{0, 0, 0}, Expect{2, 100, 0}, Expect{3, 0, -100}, Expect{4, 100, -100}, Expect{5, 0, -200}}) {
        EXPECT_FLOAT_EQ(rows[e.row]->GetTransform()->LocalPosition().x, e.x) << e.row;
        EXPECT_FLOAT_EQ(rows[e.row]->GetTransform()->LocalPosition().y, e.y) << e.row;
    }

    // Content 300 high fits a 300 view: it sticks to the top and cannot be dragged away.
    scroll->ResetPosition();
    auto bounds = scroll->ContentBounds();
    ASSERT_TRUE(bounds.has_value());
    // The view is 300 high and centred on 0, so its top edge is at 150.
    EXPECT_FLOAT_EQ(bounds->YMax(), 150);
    scroll->Scroll({0, 80});
    EXPECT_FLOAT_EQ(scroll->ContentBounds()->YMax(), 150);

    rows[1]->SetActive(true);
    grid->Reposition();  // now four lines: 400 high, 100 can scroll
    scroll->ResetPosition();
    scroll->Scroll({0, 500});
    // The content is 400 high and starts with its bottom at -250. Of the 500 asked for only 100 is
    // allowed, which brings the bottom to the view's lower edge at -150.
    EXPECT_FLOAT_EQ(scroll->ContentBounds()->YMin(), -150);
    scroll->Scroll({0, -30});
    EXPECT_FLOAT_EQ(scroll->ContentBounds()->YMin(), -180);
}

TEST_F(Widgets, RootMapsScreenLayoutAndWorld) {
    // 720 pixels high: layout units are pixels; world runs from -1 at the bottom to 1 at the top.
    GameObject* top = Make("Top", {0, 360, 0});
    // World y is measured in half screen heights from the centre: 360 layout units are 360 pixels
    // here, and 360 / 360 = 1.
    EXPECT_NEAR(top->GetTransform()->Position().y, 1, 1e-6);
    Vector2 fire = root->WorldToScreen({1.140583f, -0.525f, 0});
    EXPECT_NEAR(fire.x, 640 + 1.140583f * 360, 1e-3);
    EXPECT_NEAR(fire.y, 360 - 0.525f * 360, 1e-3);
    root->manualHeight = 360;  // now two pixels per layout unit; world stays screen-relative
    Step();
    EXPECT_FLOAT_EQ(root->PixelsPerUnit(), 2);
    // The same 360 layout units are now 720 pixels, twice the half height, so the object lies
    // above the visible screen.
    EXPECT_NEAR(top->GetTransform()->Position().y, 2, 1e-6);
    // The top edge of the screen is still world y = 1: this mapping depends on the screen and not
    // on manualHeight.
    Vector3 w = root->ScreenToWorld({640, 720});
    EXPECT_NEAR(w.y, 1, 1e-6);
}

TEST_F(Widgets, DragMovesTheTargetInLayoutUnits) {
    root->manualHeight = 360;  // two pixels per layout unit
    Step();
    GameObject* handle = Make("Handle");
    handle->AddComponent<UIWidget>();
    handle->AddComponent<UICollider>();
    handle->AddComponent<UIDragObject>();
    Touch(0, engine::TouchPhase::Began, Screen(0, 0));
    // The finger moves 40 pixels right and 20 down; at two pixels per unit that is 20 and -10 in
    // layout units. Without the division the object would run ahead of the finger.
    Touch(0, engine::TouchPhase::Moved, Screen(0, 0) + Vector2{40, -20});
    Touch(0, engine::TouchPhase::Ended, Screen(0, 0) + Vector2{40, -20});
    EXPECT_FLOAT_EQ(handle->GetTransform()->LocalPosition().x, 20);
    EXPECT_FLOAT_EQ(handle->GetTransform()->LocalPosition().y, -10);
}

// A camera stand-in: the bar reads the lens through the declared field.
struct Lens : engine::Behaviour {
    float fieldOfView = 90;
    // Makes the field readable by name, so the bar can use it without knowing this type. The
    // string must be the name the bar looks up.
    static void Describe(engine::TypeBuilder& t) { t.Field("fieldOfView", &Lens::fieldOfView); }
};
ENGINE_COMPONENT(Lens)

TEST_F(Widgets, EnergyBarFollowsItsTargetThroughTheCamera) {
    GameObject* cam = GameObject::Create("Camera");
    GameObject* target = GameObject::Create("Enemy");
    target->GetTransform()->SetPosition({0, 0, 10});
    // Starts away from the centre so that the later check for (0, 0) shows that the bar was moved.
    GameObject* barGo = Make("Bar", {300, 300, 0});
    auto* fill = Make("Fill", {}, barGo->GetTransform())->AddComponent<UISprite>();
    fill->type = UISprite::Type::Filled;
    auto* progress = barGo->AddComponent<UIProgressBar>();
    progress->foreground = fill;
    auto* bar = barGo->AddComponent<UIEnergyBar>();
    bar->target = target->GetTransform();
    bar->worldCamera = cam->GetTransform();
    bar->maxValue = 200;
    bar->SetCurrentValue(50);
    // 50 / 200 = 0.25, and the fill is already up to date before any frame has run.
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    Step();
    EXPECT_TRUE(bar->OnScreen());
    EXPECT_NEAR(barGo->GetTransform()->LocalPosition().x, 0, 1e-3);  // straight ahead: screen centre
    EXPECT_NEAR(barGo->GetTransform()->LocalPosition().y, 0, 1e-3);

    // Off to the right: where it lands depends on the camera's field of view (60 degrees by default).
    target->GetTransform()->SetPosition({10, 0, 10});
    Step();
    // The target is as far right as it is ahead, a slope of 1. The half width of the view at
    // distance 1 is tan(30) * 1280 / 720, about 1.026, so the bar lands near 640 / 1.026 = 623.5.
    EXPECT_NEAR(barGo->GetTransform()->LocalPosition().x,
                640 / (std::tan(engine::Mathf::Deg2Rad * 30) * 1280.0f / 720), 1e-2);
    // Adding the component later is picked up on the next step. At 90 degrees tan(45) = 1, so the
    // bar moves to 640 / (1280 / 720) = 360.
    cam->AddComponent<Lens>();
    Step();
    EXPECT_NEAR(barGo->GetTransform()->LocalPosition().x, 360, 1e-2);

    // Behind the camera. Such a point could still project onto the screen, so the bar has to
    // report it as off screen.
    target->GetTransform()->SetPosition({0, 0, -10});
    Step();
    EXPECT_FALSE(bar->OnScreen());
    // A maximum of 0 must give a ratio of 0 and not a division by zero.
    bar->SetMaxValue(0);
    EXPECT_FLOAT_EQ(bar->Ratio(), 0);

    auto* tag = GameObject::Create("NameTag")->AddComponent<UIWorldLabel>();
    tag->worldCamera = cam->GetTransform();
    tag->GetTransform()->SetPosition({10, 0, 0});
    Step();
    Vector3 f = tag->GetTransform()->Forward();
    // The camera is at the origin and the tag at x = 10, so pointing from the camera to the tag is
    // +x.
    EXPECT_NEAR(f.x, 1, 1e-4);  // faces away from the camera, so it reads from there
}

TEST_F(Widgets, LocalizedLabelFollowsTheLanguage) {
    auto& loc = Localization::Default();
    // The tables and the current language are shared by the whole process, so they are cleared
    // here and again at the end.
    loc.Reset();
    ASSERT_TRUE(loc.LoadTable("English", R"({"Play": "Play"})"));
    ASSERT_TRUE(loc.LoadTable("Turkish", R"({"Play": "Oyna"})"));
    ASSERT_TRUE(loc.SetLanguage("English"));
    GameObject* go = Make("PlayLabel");
    auto* label = go->AddComponent<UILabel>();
    // The label is filled in as soon as the key is set; no frame has to run.
    go->AddComponent<UILocalize>()->SetKey("Play");
    EXPECT_EQ(label->text, "Play");
    ASSERT_TRUE(loc.SetLanguage("Turkish"));
    EXPECT_EQ(label->text, "Oyna");
    go->SetActive(false);
    // The label misses this change while its object is inactive. It must catch up when switched
    // on, or it would keep showing the old language.
    loc.SetLanguage("English");
    EXPECT_EQ(label->text, "Oyna");  // switched off: refreshed when it is on again
    go->SetActive(true);
    EXPECT_EQ(label->text, "Play");
    loc.Reset();
}

}  // namespace
