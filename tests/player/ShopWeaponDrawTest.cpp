// The shop's 3D weapon scene as a player sees it in the shipped menu, drawn in a window on a private X display:
// the weapon shown is drawn where the scene stands, over the screen's backdrop, and choosing another class shows
// that class's model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "economy/SilahSecim.h"
#include "foundation/CoinController.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/platform/ui/FingerTaps.h"
#include "tests/platform/window/WindowFixture.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own display, runtime and window, with the menu already loaded by SetUp. A
// test drives the screen with Tap and Run, takes frames with Snap, and has Differing and Lit
// reduce the pixels inside the SceneOnScreen box to shares between 0 and 1. The menu, shop and
// coin statics outlive the runtime, so TearDown puts them back for the next test.
class ShopSceneInAWindow : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 360;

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
        // The process id keeps test processes running at the same time out of each other's data;
        // the removal clears what an earlier run with the same id left.
        dir = fs::temp_directory_path() / ("drovask_shop_scene_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::RuntimeOptions o;
        o.contentRoot = fs::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        window::WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.audio = false;
        win = window::Window::Open(*runtime, wo, &error);
        ASSERT_TRUE(win) << error;
        // A fixed seed, so that draws from the engine's generator repeat from run to run.
        engine::Random::InitState(3);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        // Held inactive until both components are attached and their fields filled, so nothing on
        // it runs as active with the game data still unset.
        go->SetActive(false);
        auto* sm = go->AddComponent<SaveManager>();
        sm->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        sm->LoadProfile("Shopper");
        // These prefs and the profile are in place before the menu scene loads, so its first frame
        // already finds them.
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        Run(0.3);
    }
    void TearDown() override {
        engine::Input::Reset();
        ConnectMenu::ResetStatics();
        SilahSecim::ResetStatics();
        CoinController::Static = nullptr;
        CoinController::totalCoin = CoinController::totalGold = 0;
        SaveManager::SetCredentialStore(nullptr);
        // The window was opened on the runtime, so it goes first; the data directory is removed
        // once neither is left to use it.
        win.reset();
        runtime->Shutdown();
        runtime.reset();
        fs::remove_all(dir);
    }
    // Time is simulated in 0.05 s steps: Run(0.1) makes two. Events are pumped before each step,
    // so input that has arrived is there for that frame.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            win->PumpEvents();
            runtime->Step(0.05);
        }
    }
    ::testing::AssertionResult Tap(const std::string& name) { return uitest::Tap(*runtime, name); }
    // Two frames pass before the capture, so a tap or SetActive made just before shows in the
    // picture.
    std::unique_ptr<engine::Texture2D> Snap() {
        Run(0.1);
        return engine::ScreenCapture::CaptureScreenshotAsTexture();
    }
    // The weapon scene's box on the screen, as the turntable's camera sees it: pixels, origin lower left.
    engine::Rect SceneOnScreen() {
        engine::GameObject* scene = engine::GameObject::Find("WeaponShop/SilahSahnesi");
        engine::GameObject* cam = engine::GameObject::Find("WeaponTurntable/TurntableCamera");
        // The empty rectangle makes the test's width check fail, instead of a null being
        // dereferenced here.
        if (!scene || !cam) return {};
        auto* camera = cam->GetComponent<engine::Camera>();
        const engine::Vector3 c = scene->GetTransform()->Position();
        // Opposite corners of a box 1.2 wide and 0.3 high round the scene's position, along the
        // world axes; their projections give the rectangle's origin and size.
        const engine::Vector3 a = camera->WorldToScreenPoint(c + engine::Vector3{-0.6f, -0.15f, 0});
        const engine::Vector3 b = camera->WorldToScreenPoint(c + engine::Vector3{0.6f, 0.15f, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // The share of the rectangle's pixels where the two frames differ.
    static double Differing(const engine::Texture2D& p, const engine::Texture2D& q, const engine::Rect& r) {
        long n = 0, apart = 0;
        // Edges are truncated and the far one is excluded: x 350.7 with width 120.6 covers columns
        // 350 to 470.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++n) {
                const engine::Color32 a = p.GetPixel(x, y), b = q.GetPixel(x, y);
                // The three channel differences are summed: 6 + 6 + 6 = 18 still counts as equal,
                // 7 + 6 + 6 = 19 as different.
                apart += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 18;
            }
        // An empty rectangle gives 0, which fails the tests' lower bounds rather than dividing by
        // zero.
        return n ? static_cast<double>(apart) / n : 0;
    }
    // The share of the rectangle's pixels that are lit: a grey model in the light, not the dark screen round it.
    static double Lit(const engine::Texture2D& p, const engine::Rect& r) {
        long n = 0, lit = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++n) {
                const engine::Color32 a = p.GetPixel(x, y);
                // An average above 80 per channel: 80, 80, 80 is dark, 81, 80, 80 is lit.
                lit += a.r + a.g + a.b > 240;
            }
        return n ? static_cast<double>(lit) / n : 0;
    }

    // Declared first, so destroyed last: the display outlasts the window drawn on it.
    wintest::VirtualDisplay display;
    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<window::Window> win;
};

constexpr const char* kControls = "WeaponShop/SilahEkrani/SelectionControls/";

TEST_F(ShopSceneInAWindow, TheWeaponShownIsDrawnInTheSceneAndChangesWithTheClass) {
    ASSERT_TRUE(Tap("SilahSecimEkraninaGitButton"));
    Run(0.5);
    // Measured once, so every comparison below covers the same pixels.
    const engine::Rect box = SceneOnScreen();
    ASSERT_GT(box.width, 100);
    ASSERT_GT(box.x, kWidth / 2) << "the scene stands on the right of the screen";
    const auto smg = Snap();
    engine::GameObject* scene = engine::GameObject::Find("WeaponShop/SilahSahnesi");
    ASSERT_TRUE(scene && scene->ActiveInHierarchy());
    // Hiding only the scene gives a baseline of the same screen without the model; it is shown
    // again before the next taps.
    scene->SetActive(false);
    const auto empty = Snap();
    scene->SetActive(true);
    EXPECT_GT(Differing(*smg, *empty, box), 0.1) << "the SMG's model where the scene stands";
    // A dimmed model could still differ from the baseline, so brightness is checked separately.
    EXPECT_GT(Lit(*smg, box), 0.05) << "drawn over the screen's backdrop, not dimmed behind it";

    // Another class and its first weapon: its own model.
    ASSERT_TRUE(Tap(std::string(kControls) + "TabSniper"));
    ASSERT_TRUE(Tap(std::string(kControls) + "SniperTable/M24"));
    const auto sniper = Snap();
    EXPECT_GT(Differing(*sniper, *empty, box), 0.1) << "the sniper's model where the scene stands";
    // The check against the empty scene would also pass if the SMG were still shown; this one
    // would not.
    EXPECT_GT(Differing(*sniper, *smg, box), 0.05) << "the sniper rifle looks unlike the SMG";
}

}  // namespace
