// The shipped menu's information panel and the shop's weapon scene under the turntable's camera, driven by the
// clock and by touches through the engine's input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "economy/SilahSecim.h"
#include "menu/ConnectMenu.h"
#include "menu/InfoPanel.h"
#include "menu/MenuTypes.h"
#include "menu/RotateWithFinger.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PointerColliders.h"
#include "platform/engine/render/Camera.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UISystem.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;

// Fixture that loads the shipped menu without opening a window. Time moves only when a test steps
// the runtime, and touches are put straight into the engine's input.
class MenuExtras : public ::testing::Test {
protected:
    // Preferences and the save object come before the menu scene is loaded, because the menu
    // decides from them what it opens on. The last step lets its start code run before a test
    // looks at it.
    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::Input::Reset();
        engine::Screen::Reset();
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        dir = std::filesystem::temp_directory_path() / ("drovask_menu_extras_" + std::to_string(::getpid()));
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        ui::UISystem::Install(*runtime);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        // Inactive until both components are filled in, so neither goes live with its fields
        // unset.
        go->SetActive(false);
        go->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        // Today's calendar reward taken: the calendar would otherwise open in place of the main screen.
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        runtime->Step(0.02);
    }
    // The runtime needs no null check here: it is made before the one assertion that can end SetUp
    // early.
    void TearDown() override {
        ConnectMenu::ResetStatics();
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        engine::Input::Reset();
        std::filesystem::remove_all(dir);
    }
    // Each call is one frame of 0.02 s with a single touch, cleared again afterwards. A finger
    // that stays down must therefore be sent again for every frame, as Stationary; a plain step
    // runs with no touch at all.
    void Finger(TouchPhase phase, Vector2 at) {
        engine::Touch t;
        t.phase = phase;
        t.position = at;
        engine::Input::SetTouches({t});
        runtime->Step(0.02);
        engine::Input::SetTouches({});
    }
    // Where the turntable's camera shows a world point.
    Vector2 OnScreen(engine::Vector3 world) {
        auto* cam = engine::GameObject::Find("TurntableCamera")->GetComponent<engine::Camera>();
        engine::Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // What the menu's WEAPONS button does: the shop's weapon screen and its scene shown.
    void OpenShop() {
        auto* menu = engine::FindObjectOfType<ConnectMenu>();
        ASSERT_NE(menu, nullptr);
        menu->SilahSecimEkraninaGit();
        runtime->Step(0.02);
        engine::Physics::SyncTransforms();
    }
    // The shop's weapon scene, shown or not.
    static engine::GameObject* WeaponScene() {
        auto* shop = engine::FindObjectOfType<SilahSecim>(true);
        return shop ? shop->silahSahnesi.get() : nullptr;
    }
    // Folds the angle into the range above -180 up to 180, so a left turn reads as negative: 260
    // becomes -100, while 180 stays 180.
    float Yaw(engine::Transform* t) {
        float y = t->Rotation().EulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(MenuExtras, InfoPanelScrollsDownThenUpInTwoHalvesAndStartsAgain) {
    InfoPanel* panel = engine::FindObjectOfType<InfoPanel>();
    ASSERT_NE(panel, nullptr);
    ui::UIScrollBar* bar = panel->scrollBar.get();
    ASSERT_NE(bar, nullptr);
    ui::UIScrollView* view = bar->scrollView.get();
    ASSERT_NE(view, nullptr);
    // Must hold before the second callback below, which dereferences the amount without checking
    // it.
    ASSERT_TRUE(view->ScrollAmount().has_value()) << "the panel's lines overflow its view";
    struct Change {
        // Seconds since the panel was switched on, not since the runtime started.
        double at;
        float value;
    };
    std::vector<Change> changes;
    // Switched on now: the cycle starts from its first rest.
    panel->GetGameObject()->SetActive(false);
    panel->GetGameObject()->SetActive(true);
    const double start = engine::Time::Elapsed();
    bar->changeCallbacks.Add([&] { changes.push_back({engine::Time::Elapsed() - start, bar->Value()}); });
    std::vector<float> amounts;
    // Both callbacks run on every change, so entry i of one list belongs to entry i of the other;
    // the last loop relies on that to show that the view follows the bar.
    bar->changeCallbacks.Add([&] { amounts.push_back(*view->ScrollAmount()); });
    for (int i = 0; i < 2600; ++i) runtime->Step(0.005);  // 13 s

    // 20 steps down, 10 up to the half, 10 up to the end, then the next round begins after 2 s of rest.
    ASSERT_GE(changes.size(), 41u);
    EXPECT_NEAR(changes[0].at, 2.0, 0.011);
    EXPECT_NEAR(changes[0].value, 0.95f, 1e-4f);
    EXPECT_NEAR(changes[19].value, 0.0f, 1e-4f);
    EXPECT_NEAR(changes[19].at - changes[0].at, 19 * 0.025, 0.02);
    // A rest of 2 s plus the 0.025 s step delay. The tolerance of 0.011 allows for about two
    // frames of 0.005 s.
    EXPECT_NEAR(changes[20].at - changes[19].at, 2.025, 0.011);
    EXPECT_NEAR(changes[29].value, 0.5f, 1e-4f);
    EXPECT_NEAR(changes[29].at - changes[20].at, 9 * 0.05, 0.02);
    EXPECT_NEAR(changes[30].at - changes[29].at, 2.05, 0.011);
    EXPECT_NEAR(changes[39].value, 1.0f, 1e-4f);
    // Two waits follow each other here: the one after the upward move, 2.05 s, and the rest that
    // opens a new round, 2 s.
    EXPECT_NEAR(changes[40].at - changes[39].at, 2.05 + 2.0, 0.02);
    EXPECT_NEAR(changes[40].value, 0.95f, 1e-4f);
    for (size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(amounts[i], changes[i].value, 1e-3f) << i;
}

// Switching the panel off must drop the running cycle, not pause it: once on again it has to rest
// its full 2 s and begin from the top.
TEST_F(MenuExtras, InfoPanelSwitchedOffStopsAndSwitchedOnWaitsAgain) {
    InfoPanel* panel = engine::FindObjectOfType<InfoPanel>();
    ASSERT_NE(panel, nullptr);
    int changes = 0;
    panel->scrollBar->changeCallbacks.Add([&] { ++changes; });
    // 2.2 s, and the first change is due at 2.0 s, so the bar is a few steps down when the panel
    // goes off.
    for (int i = 0; i < 220; ++i) runtime->Step(0.01);  // into the first move down
    const int before = changes;
    EXPECT_GT(before, 0);
    panel->GetGameObject()->SetActive(false);
    // 3 s is longer than any single rest in the first moves, so a cycle still running would show
    // itself here.
    for (int i = 0; i < 300; ++i) runtime->Step(0.01);
    EXPECT_EQ(changes, before);
    panel->GetGameObject()->SetActive(true);
    // 1.9 s is just short of the rest; the 20 frames after it carry the clock to 2.1 s.
    for (int i = 0; i < 190; ++i) runtime->Step(0.01);  // still in the first rest
    EXPECT_EQ(changes, before);
    for (int i = 0; i < 20; ++i) runtime->Step(0.01);
    EXPECT_GT(changes, before);
    // The first change after switching on gives 0.95 and each further one takes off 0.05: four
    // changes give 0.80. Had the bar gone on from where it stopped, the value would be lower.
    EXPECT_NEAR(panel->scrollBar->Value(), 0.95f - 0.05f * (changes - before - 1), 1e-4f);
}

// With the shop open, a finger on its weapon scene turns the weapon.
TEST_F(MenuExtras, WeaponModelTurnsWithTheFingerAndEasesBack) {
    engine::GameObject* model = WeaponScene();
    ASSERT_NE(model, nullptr);
    auto* turn = model->GetComponent<RotateWithFinger>();
    ASSERT_NE(turn, nullptr);
    OpenShop();
    const Vector2 at = OnScreen(model->GetTransform()->Position());
    // The finger must land on the model's collider with no widget above it; otherwise the turn
    // checked below would say nothing about the touch.
    ASSERT_EQ(engine::PointerColliders::HitTest(at), model);
    ASSERT_EQ(ui::UISystem::HitTest(at), nullptr) << "a menu widget covers the model";

    Finger(TouchPhase::Began, at);
    EXPECT_TRUE(turn->_isRotating);
    // The 30 pixels upwards add nothing to the yaw.
    Finger(TouchPhase::Moved, {at.x + 60, at.y + 30});  // sideways 60: a turn of -60 degrees
    Finger(TouchPhase::Moved, {at.x + 100, at.y});
    Finger(TouchPhase::Ended, {at.x + 100, at.y});
    EXPECT_FALSE(turn->_isRotating);
    // The drag ends 100 pixels to the right of its start, which gives -100 degrees in all. The
    // release frame itself does not ease back yet.
    EXPECT_NEAR(Yaw(model->GetTransform()), -100, 0.05f);
    // Back at 10 degrees a frame, exactly to the rest pose.
    for (int i = 0; i < 5; ++i) runtime->Step(0.02);
    EXPECT_NEAR(Yaw(model->GetTransform()), -50, 0.2f);
    // Five of these frames cover the remaining 50 degrees; the sixth shows that the model stops at
    // the rest pose and does not swing past it.
    for (int i = 0; i < 6; ++i) runtime->Step(0.02);
    EXPECT_TRUE(model->GetTransform()->Rotation() == engine::Quaternion::Euler(turn->_originRotation));
}

// The shop's selection controls shrink away from the start of their animation on the press and grow back on the
// release.
TEST_F(MenuExtras, PressAndReleaseHideAndShowTheShopsSelectionControls) {
    engine::GameObject* model = WeaponScene();
    ASSERT_NE(model, nullptr);
    auto* turn = model->GetComponent<RotateWithFinger>();
    ASSERT_NE(turn, nullptr);
    ui::TweenScale* close = turn->closeTween.get();
    ui::TweenScale* open = turn->openTween.get();
    ASSERT_TRUE(close && open);
    engine::GameObject* controls = close->GetGameObject();
    EXPECT_EQ(controls->Name(), "SelectionControls");
    EXPECT_EQ(open->GetGameObject(), controls);
    for (const char* name : {"TabSMG", "TabArmor", "SMGTable"})
        EXPECT_NE(controls->GetTransform()->Find(name), nullptr) << name;
    EXPECT_FALSE(close->Enabled());
    EXPECT_FALSE(open->Enabled());
    EXPECT_TRUE(controls->GetTransform()->LocalScale() == engine::Vector3(1, 1, 1));

    OpenShop();
    const Vector2 at = OnScreen(model->GetTransform()->Position());
    Finger(TouchPhase::Began, at);
    EXPECT_TRUE(close->Enabled());
    // A factor below one half after one frame means the tween began at its start and not at its
    // end.
    EXPECT_LT(close->TweenFactor(), 0.5f);
    EXPECT_FALSE(open->Enabled());
    // 20 frames make 0.4 s. They go through Finger, since a plain step would run without the touch
    // and the press would not be held.
    for (int i = 0; i < 20; ++i) Finger(TouchPhase::Stationary, at);  // the close animation runs out
    EXPECT_FALSE(close->Enabled());
    EXPECT_TRUE(controls->GetTransform()->LocalScale() == engine::Vector3(0, 0, 0));
    Finger(TouchPhase::Ended, at);
    EXPECT_TRUE(open->Enabled());
    EXPECT_LT(open->TweenFactor(), 0.5f);
    EXPECT_FALSE(close->Enabled());
    for (int i = 0; i < 20; ++i) runtime->Step(0.02);
    EXPECT_TRUE(controls->GetTransform()->LocalScale() == engine::Vector3(1, 1, 1));
}

// The turntable's camera shows the shop's weapon scene, nothing stands in for it, and with the shop open no
// widget of the weapon screen covers it.
TEST_F(MenuExtras, TheTurntableShowsTheShopsWeaponSceneClearOfTheShopsWidgets) {
    // A separate object of this name would mean that something other than the shop's own scene is
    // on the turntable.
    EXPECT_EQ(engine::GameObject::Find("WeaponModel"), nullptr);
    engine::GameObject* model = WeaponScene();
    ASSERT_NE(model, nullptr);
    OpenShop();
    auto* box = model->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Sample points are taken at 0 and 80 percent of the half size to either side, nine in all.
    // This covers most of the box's face while staying clear of its edges, where rounding could
    // miss the collider.
    const engine::Vector3 half = box->Size() * 0.5f;
    for (float sx : {-0.8f, 0.0f, 0.8f})
        for (float sy : {-0.8f, 0.0f, 0.8f}) {
            // The offsets are in the model's own space, so its position, rotation and scale all
            // count towards the world point.
            const engine::Vector3 p = model->GetTransform()->TransformPoint({half.x * sx, half.y * sy, 0});
            const Vector2 at = OnScreen(p);
            EXPECT_GT(at.x, 0);
            EXPECT_LT(at.x, engine::Screen::Width());
            EXPECT_EQ(engine::PointerColliders::HitTest(at), model) << sx << ", " << sy;
            engine::GameObject* cover = ui::UISystem::HitTest(at);
            // The message is built only when the check fails, and then cover is not null, so
            // calling Name on it is sound.
            EXPECT_EQ(cover, nullptr) << sx << ", " << sy << " covered by " << cover->Name();
        }
}

TEST_F(MenuExtras, FingerBesideTheModelTurnsNothing) {
    engine::GameObject* model = WeaponScene();
    ASSERT_NE(model, nullptr);
    OpenShop();
    // Half a unit above the model's position. The two assertions that follow make sure this point
    // hits neither the collider nor a widget, so the drag really starts on nothing.
    const Vector2 beside = OnScreen(model->GetTransform()->Position() + engine::Vector3(0, 0.5f, 0));
    ASSERT_EQ(engine::PointerColliders::HitTest(beside), nullptr);
    ASSERT_EQ(ui::UISystem::HitTest(beside), nullptr);
    Finger(TouchPhase::Began, beside);
    Finger(TouchPhase::Moved, {beside.x + 100, beside.y});
    Finger(TouchPhase::Ended, {beside.x + 100, beside.y});
    EXPECT_FALSE(model->GetComponent<RotateWithFinger>()->_isRotating);
    // The same sideways drag of 100 pixels, begun on the model, would have left it at -100
    // degrees.
    EXPECT_NEAR(Yaw(model->GetTransform()), 0, 0.01f);
}

}  // namespace
