// Dialogs, toasts, the loading overlay, the input blocker and the screen fader, on the fake clock.
#include <gtest/gtest.h>

#include "foundation/DialogSystem.h"
#include "foundation/RaycastBlocker.h"
#include "foundation/ScreenFader.h"
#include "platform/ui/UISystem.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;

// Opens dialogs, toasts, the loading overlay and the fader through their static calls and checks
// the views while the test moves the clock. SetUp installs the UI system on a world that reads the
// real content folder. DialogSystem and ScreenFader keep views between calls, so the tests look at
// which view a call returns, and at isUseable, which is true once a view is free again.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("dialogs", std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        ui::UISystem::Install(*world->rt);
        engine::SceneManager::CreateScene("Screens");
    }
    void TearDown() override { world.reset(); }
    // The object stays inactive until fadeImage is set, so that what runs on activation finds its
    // image. The fade test relies on this: it expects alpha 0 right after this call, with no frame
    // in between.
    ScreenFader* MakeFader() {
        auto* go = engine::GameObject::Create("Fader");
        go->SetActive(false);
        go->AddComponent<ui::canvas::RectTransform>();
        image = go->AddComponent<ui::canvas::Image>();
        auto* f = go->AddComponent<ScreenFader>();
        f->fadeImage = image;
        go->SetActive(true);
        return f;
    }
    std::unique_ptr<World> world;
    ui::canvas::Image* image = nullptr;
};

float Y(::Notify* n) { return n->rectTransform->AnchoredY(); }

TEST_F(DialogsTest, ToastsSlideInStayAndSlideOutEachOnItsOwnView) {
    ::Notify* first = DialogSystem::Notify("Saved");
    ASSERT_TRUE(first);
    // A toast starts at 357 with alpha 0, then rises 81 units to 438 while it fades in.
    EXPECT_FLOAT_EQ(Y(first), 357);
    EXPECT_FLOAT_EQ(first->canvasGroup->alpha, 0);
    // The view is as wide as its text needs, plus 50 units.
    EXPECT_NEAR(first->rectTransform->SizeDelta().x, first->Content->PreferredWidth() + 50, 0.01);
    world->Run(0.5, 0.05);
    EXPECT_NEAR(Y(first), 438, 0.01);
    EXPECT_NEAR(first->canvasGroup->alpha, 1, 0.01);
    ::Notify* second = DialogSystem::Notify("Second");
    EXPECT_NE(first, second);  // the first is still in use
    EXPECT_EQ(DialogSystem::Instance()->NotifyList.size(), 2u);
    EXPECT_FLOAT_EQ(Y(second), 357);
    world->Run(2.1, 0.05);  // 2.6 s after the first
    EXPECT_GT(Y(first), 438);
    EXPECT_FALSE(first->isUseable);
    world->Run(0.1, 0.05);  // past 2.68 s
    EXPECT_TRUE(first->isUseable);
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(second->isUseable);
    // The second toast began at 0.5 s, so its 2.68 s end at 3.18 s. The clock now stands at 3.3 s.
    world->Run(0.6, 0.05);
    EXPECT_TRUE(second->isUseable);
    // A free view is reused rather than copied.
    EXPECT_EQ(DialogSystem::Notify("Again"), first);
    EXPECT_EQ(DialogSystem::Instance()->NotifyList.size(), 2u);
}

TEST_F(DialogsTest, DialogButtonsActionsAndAutoClose) {
    int pressed = 0;
    // The leading false turns AutoClose off: a press runs the action but the dialog stays open.
    // With one button text given, the second button is hidden and its old text cleared.
    Dialog* keep = DialogSystem::ShowDialog(false, "Title", "Body", "OK", [&] { ++pressed; });
    ASSERT_TRUE(keep);
    EXPECT_EQ(keep->Title->GetText(), "Title");
    EXPECT_TRUE(keep->Button1->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(keep->Button2->GetGameObject()->ActiveSelf());
    EXPECT_EQ(keep->Button2Text->GetText(), "");
    keep->Button1->Press();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(keep->isUseable);  // stays open
    EXPECT_TRUE(DialogSystem::Instance()->IsAnyActiveDialog());

    std::vector<int> order;
    Dialog* two = DialogSystem::ShowDialog(true, "T", "B", "Yes", "No", [&] { order.push_back(1); },
                                           [&] { order.push_back(2); });
    // The first dialog is still open, so this one needs another view.
    EXPECT_NE(two, keep);
    EXPECT_EQ(two->Button2Text->GetText(), "No");
    // Only the pressed button's action runs, and with AutoClose on the view is free straight
    // afterwards.
    two->Button2->Press();
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_TRUE(two->isUseable);

    // A reused dialog keeps no listener of its earlier use.
    Dialog* again = DialogSystem::ShowDialog(true, "T", "B", "A", "B", "C", nullptr, nullptr, [&] { order.push_back(3); });
    EXPECT_EQ(again, two);
    // This button was given no action. Pressing it must add nothing, neither the 2 from the
    // earlier use nor the 3 of the third button.
    again->Button2->Press();
    EXPECT_EQ(order, (std::vector<int>{2}));
    // This also closes the first dialog, which has been open since the start of the test.
    DialogSystem::CloseAllDialogs();
    EXPECT_FALSE(DialogSystem::Instance()->IsAnyActiveDialog());

    // The buttonless dialog ignores AutoClose and waits for the caller.
    Dialog* plain = DialogSystem::ShowDialog(true, "Wait", "…");
    EXPECT_FALSE(plain->Button1->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(plain->isUseable);
}

TEST_F(DialogsTest, LoadingOverlayShowsTheBlockerWhenThereIsOne) {
    DialogSystem::ShowLoading("Loading…");
    DialogSystem* ds = DialogSystem::Instance();
    EXPECT_TRUE(ds->LoadingArea->ActiveSelf());
    EXPECT_EQ(ds->LoadingCommentText->GetText(), "Loading…");
    DialogSystem::HideLoading();

    auto* go = engine::GameObject::Create("Blocker");
    // As in MakeFader, the object is activated only once its field is set.
    go->SetActive(false);
    auto* cover = engine::GameObject::Create("Cover");
    auto* blocker = go->AddComponent<RaycastBlocker>();
    blocker->blocker = cover;
    go->SetActive(true);
    // Activation alone leaves the cover off. From here on ShowLoading and HideLoading switch it
    // together with the overlay.
    EXPECT_FALSE(blocker->Active());
    DialogSystem::ShowLoading("Again");
    EXPECT_TRUE(blocker->Active());
    DialogSystem::HideLoading();
    EXPECT_FALSE(blocker->Active());
    EXPECT_FALSE(ds->LoadingArea->ActiveSelf());
}

TEST_F(DialogsTest, LoadingIconSpinsOnUnscaledTime) {
    DialogSystem::ShowLoading("x");
    auto* rotator = DialogSystem::Instance()->GetGameObject()->GetComponentInChildren<DialogSystemLoadingRotator>();
    ASSERT_TRUE(rotator);
    world->Step(0.1);
    // With the scale at 0 scaled time stands still, so any turn must come from unscaled time. The
    // 20 degrees in 0.1 s mean 200 degrees a second.
    engine::Time::SetScale(0);
    auto before = rotator->GetTransform()->LocalRotation();
    world->Step(0.1);
    float turned = engine::Quaternion::Angle(before, rotator->GetTransform()->LocalRotation());
    EXPECT_NEAR(turned, 20, 0.05);
    engine::Time::SetScale(1);
}

TEST_F(DialogsTest, FaderStopsTheEarlierFadeAndRunsTheNewOneInFull) {
    ScreenFader* fader = MakeFader();
    EXPECT_FLOAT_EQ(image->Alpha(), 0);
    EXPECT_FALSE(image->raycastTarget);
    int black = 0;
    ScreenFader::FadeToBlack([&] { ++black; });
    // The image catches input from the very start of a fade to black, not only once it is opaque.
    EXPECT_TRUE(image->raycastTarget);
    world->Run(0.5, 0.05);
    EXPECT_EQ(black, 1);
    EXPECT_FLOAT_EQ(image->Alpha(), 1);

    int transparent = 0;
    ScreenFader::FadeToTransparent([&] { ++transparent; });
    // Half of the 0.4 s fade has passed, so alpha is near 0.5 when the next fade cuts in.
    world->Run(0.2, 0.05);
    float half = image->Alpha();
    EXPECT_NEAR(half, 0.5, 0.05);
    int again = 0;
    ScreenFader::FadeToBlack([&] { ++again; });
    world->Run(0.35, 0.05);
    EXPECT_EQ(again, 0);  // the full 0.4 s from the current alpha
    EXPECT_LT(image->Alpha(), 1);
    // The new fade has now had 0.45 s. Its 0.4 s are not shortened although it had only half the
    // way to go, which is why it was still unfinished at 0.35 s.
    world->Run(0.1, 0.05);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(transparent, 0);  // never called
    // One more second shows that the callback of the interrupted fade is dropped, not just late.
    world->Run(1, 0.05);
    EXPECT_EQ(transparent, 0);

    // Already black / already transparent: at once.
    int now = 0;
    ScreenFader::FadeToBlack([&] { ++now; });
    EXPECT_EQ(now, 1);
    // Set by hand, so the next fade finds nothing to do. It must still call back inside the call
    // and stop the image from catching input.
    image->SetAlpha(0);
    ScreenFader::FadeToTransparent([&] { ++now; });
    EXPECT_EQ(now, 2);
    EXPECT_FALSE(image->raycastTarget);

    // A duration of 0 takes the default.
    ScreenFader::Fade(0.0f, true, nullptr);
    EXPECT_FLOAT_EQ(fader->duration, 0.4f);
    ScreenFader::Fade(1.5f, false, nullptr);
    EXPECT_FLOAT_EQ(fader->duration, 1.5f);
}

}  // namespace
