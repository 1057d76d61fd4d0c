// The shipped menu drawn in a window (on a private X display): its view of the 3D scene under the same post
// effect the graphics settings name and switch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/GraphicManager.h"
#include "menu/MenuTypes.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Assets.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/render/Material.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/window/WindowFixture.h"

namespace {

using engine::Color;

// Fixture that brings up the shipped content in a real window, with the save objects the menu
// expects already in place; each test loads the menu scene itself. A fatal failure in SetUp skips
// the test body but still runs TearDown, so the members may be only partly filled there.
class MenuInAWindow : public ::testing::Test {
protected:
    static constexpr int kWidth = 240, kHeight = 240;

    // The display has to run before the window can open on it, and the types are registered before
    // any content that names them is loaded.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(display.Start(&error)) << error;
        wintest::KeepSystemLibrariesLoaded();
        engine::SetLogToStderr(false);
        engine::Input::Reset();
        engine::Screen::Reset();
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        // The process id keeps test processes running side by side out of each other's folder;
        // TearDown deletes it.
        dir = std::filesystem::temp_directory_path() / ("drovask_menu_draw_" + std::to_string(::getpid()));
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        ui::UISystem::Install(*runtime);
        engine::RenderSettings::Reset();
        window::WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.audio = false;
        win = window::Window::Open(*runtime, wo, &error);
        ASSERT_TRUE(win) << error;
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        // What the start-up scene leaves behind.
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        // The object stays inactive until both components have their fields, so
        // IsDontDestroyOnLoad and gameDataBuild are set by the time it is switched on.
        go->SetActive(false);
        go->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
    }
    // The window was opened on the runtime, so it goes first. The runtime is checked because SetUp
    // may have stopped before making it. The post effect's switch is static: a test that ends
    // early at medium quality would leave it off for the next one.
    void TearDown() override {
        ConnectMenu::ResetStatics();
        SaveManager::SetCredentialStore(nullptr);
        win.reset();
        if (runtime) runtime->Shutdown();
        runtime.reset();
        engine::Input::Reset();
        engine::PostEffect::SetSwitchedOn(true);
        std::filesystem::remove_all(dir);
    }
    // One frame, drawn and taken.
    void Snap() {
        // The capture comes after the step, so it shows the state that step produced; the previous
        // picture is replaced.
        win->PumpEvents();
        runtime->Step(0.02);
        frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    }

    wintest::VirtualDisplay display;
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<window::Window> win;
    std::shared_ptr<engine::Texture2D> frame;
};

TEST_F(MenuInAWindow, ThePlayersViewTakesTheMobilePostEffectInTheMenuUntilTheQualitySwitchTurnsItOff) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    // The menu sizes the screen at its start; the test's window keeps its own size.
    engine::Screen::SetResolution(kWidth, kHeight, false);
    for (int i = 0; i < 5; ++i) Snap();
    GraphicManager* graphics = GraphicManager::Instance.get();
    ASSERT_NE(graphics, nullptr);
    ASSERT_TRUE(graphics->postEffectSettings);
    // Compared by address, not by contents: the settings must be the very object that loading the
    // asset by name gives.
    EXPECT_EQ(graphics->postEffectSettings.get(),
              engine::Assets::Load<engine::PostEffectSettings>("MobilePostProcessing"));
    // Every view of the menu's scene carries the effect its graphics settings name.
    engine::Camera* view = nullptr;
    // Besides checking each camera, the loop keeps the one with the greatest depth; on a tie the
    // first found stays. With no camera at all the body never runs and the check below fails.
    for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>()) {
        auto* effect = c->GetComponent<engine::PostEffect>();
        ASSERT_NE(effect, nullptr) << c->GetGameObject()->Name() << " draws without the post effect";
        EXPECT_EQ(effect->settings.get(), graphics->postEffectSettings.get()) << c->GetGameObject()->Name();
        if (!view || c->depth > view->depth) view = c;
    }
    ASSERT_NE(view, nullptr) << "the menu has no view of its scene";

    // The view alone, the widgets out of the way; a white wall fills it, lit evenly.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (root->GetComponent<ui::UIRoot>() || root->GetComponent<ui::canvas::Canvas>()) root->SetActive(false);
    engine::RenderSettings::SetAmbientMode(engine::AmbientMode::Flat);
    engine::RenderSettings::SetAmbientLight(Color::White());
    engine::RenderSettings::SetAmbientIntensity(1);
    engine::Transform* eye = view->GetTransform();
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    // The wall stands 1.5 units ahead and takes the eye's rotation, so it faces the view squarely.
    // If the cube has unit sides, its near face is 1.45 away and reaches 10 to each side, about 82
    // degrees off the axis.
    wall->GetTransform()->SetPosition(eye->Position() + eye->Forward() * 1.5f);
    wall->GetTransform()->SetRotation(eye->Rotation());
    wall->GetTransform()->SetLocalScale({20, 20, 0.1f});
    auto* r = wall->AddComponent<engine::MeshRenderer>();
    r->mesh = "Cube";
    engine::Material* white = engine::Material::Create("Standard");
    white->SetMainColor(Color::White());
    r->SetSharedMaterial(white);

    // High quality: the vignette darkens the corners (the upper right one taken: widgets of no UI root sit at the
    // lower left); medium: even to the corners; high again.
    struct Case {
        void (GraphicManager::*level)();
        bool on;
    } cases[] = {{&GraphicManager::High, true}, {&GraphicManager::Mid, false}, {&GraphicManager::High, true}};
    // The second High shows that the effect comes back after having been switched off, not just
    // that it starts on.
    for (const Case& c : cases) {
        (graphics->*c.level)();
        Snap();
        ASSERT_TRUE(frame);
        const int w = frame->Width(), h = frame->Height();
        const Color centre = wintest::Mean(*frame, w / 2, h / 2, 2);
        // Four pixels in from the edges, so (236, 236) in a 240 by 240 frame; y counts upwards.
        const Color corner = wintest::Mean(*frame, w - 4, h - 4, 2);
        // Guards the medium case, where a black frame would pass as perfectly even. With a centre
        // of 200, High needs a corner below 170 and Mid one from 194 to 206.
        EXPECT_GT(centre.r, 150) << "the wall is drawn";
        if (c.on)
            EXPECT_LT(corner.r, centre.r - 30) << "switched on";
        else
            EXPECT_NEAR(corner.r, centre.r, 6) << "switched off";
    }
}

}  // namespace
