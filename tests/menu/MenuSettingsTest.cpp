// The settings components on a fresh preference store: what a first start shows, the sensitivity saved from
// its slider, the resolution presets, the quality levels and the regions.
#include <filesystem>

#include <gtest/gtest.h>

#include "match/GameSettings.h"
#include "menu/ConnectMenu.h"
#include "menu/GraphicManager.h"
#include "menu/MenuSettings.h"
#include "menu/MenuTypes.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Assets.h"
#include "platform/engine/render/PostEffect.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/realtime/Client.h"
#include "tests/foundation/World.h"

namespace {

// Each test builds just the settings component it needs, wires its controls by hand and lets it
// start against an empty store. The helpers differ only in the fields they fill.
class MenuSettings : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMenuTypes();
        world = std::make_unique<testworld::World>("settings");
        engine::SceneManager::CreateScene("Settings");
        // The sensitivity is a static and would carry over from the test before; from 0, a later
        // 1.5 must have been set by the component.
        GameSettings::mouseSensitivity = 0;
    }
    void TearDown() override {
        // The client belongs to the test that set it, so the shared pointer is cleared before
        // another test can use it.
        NetworkCallbacks::SetClient(nullptr);
        world.reset();
    }
    std::vector<engine::Ref<ui::UIToggle>> Toggles(int n) {
        std::vector<engine::Ref<ui::UIToggle>> out;
        for (int i = 0; i < n; ++i) out.push_back(engine::GameObject::Create("T")->AddComponent<ui::UIToggle>());
        return out;
    }
    GraphicManager* Graphics(std::vector<engine::Ref<engine::GameObject>> effects = {}) {
        auto* go = engine::GameObject::Create("Graphics");
        // The component must find its toggles and effects when it starts, so the object stays
        // inactive until both are set.
        go->SetActive(false);
        auto* g = go->AddComponent<GraphicManager>();
        g->toggles = Toggles(3);
        g->graphicObjects = std::move(effects);
        go->SetActive(true);
        // One short frame lets the start-up work run before the caller looks at the toggles.
        world->Step(0.02);
        return g;
    }
    MainSetting* Main() {
        auto* go = engine::GameObject::Create("Main");
        go->SetActive(false);
        auto* m = go->AddComponent<MainSetting>();
        m->musicSlader = engine::GameObject::Create("Music")->AddComponent<ui::UISlider>();
        m->sensitivitySlader = engine::GameObject::Create("Sensitivity")->AddComponent<ui::UISlider>();
        // Index 0 is the option marked by default, index 1 the one ManuelFire selects.
        m->fireOptions = Toggles(2);
        go->SetActive(true);
        world->Step(0.02);
        return m;
    }
    std::unique_ptr<testworld::World> world;
};

TEST_F(MenuSettings, AFirstStartShowsTheDefaults) {
    GraphicManager* g = Graphics();
    // The toggles stand for low, middle and high in that order; with nothing stored the middle one
    // is marked.
    EXPECT_FALSE(g->toggles[0]->Value());
    EXPECT_TRUE(g->toggles[1]->Value());
    EXPECT_FALSE(g->toggles[2]->Value());
    MainSetting* m = Main();
    EXPECT_FLOAT_EQ(m->musicSlader->Value(), 0.2f);
    EXPECT_FLOAT_EQ(m->sensitivitySlader->Value(), 0.5f);
    // The value in use is three times the slider: 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(GameSettings::mouseSensitivity, 1.5f);
    EXPECT_FALSE(m->fireOptions[0]->Value());  // marked once a second has passed
    // Together with the frame stepped in Main this is clear of the one-second mark.
    world->Run(1.1);
    EXPECT_TRUE(m->fireOptions[0]->Value());
    EXPECT_FALSE(m->fireOptions[1]->Value());
}

TEST_F(MenuSettings, SavedSensitivityIsTheSliderTimesThreeAndNeverBelowAThird) {
    MainSetting* m = Main();
    // Three times the slider is stored: 0.04 gives 0.12 and 1.0 gives 3.0. At 0.02 the product
    // would be 0.06, and 0.3 is stored in its place.
    struct Case {
        float slider, stored;
    } cases[] = {{0.02f, 0.3f}, {0.04f, 0.12f}, {1.0f, 3.0f}, {0.5f, 1.5f}};
    for (const Case& c : cases) {
        m->sensitivitySlader->SetValue(c.slider);
        // One save writes both sliders, so the music value is checked beside each sensitivity.
        m->musicSlader->SetValue(0.7f);
        m->SettingSave();
        EXPECT_NEAR(engine::PlayerPrefs::GetFloat("sensitivity_value", 0), c.stored, 1e-5) << c.slider;
        EXPECT_NEAR(GameSettings::mouseSensitivity, c.stored, 1e-5) << c.slider;
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("music_value", 0), 0.7f);
    }
    // Unlike the mark at start, this one moves at once, with no frame run in between, and the
    // choice is stored in the same call.
    m->ManuelFire();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FireOption", -1), 1);
    EXPECT_TRUE(m->fireOptions[1]->Value());
    EXPECT_FALSE(m->fireOptions[0]->Value());
}

TEST_F(MenuSettings, ResolutionPresetsKeepTheAspectByTheLongSide) {
    // The long side becomes the preset and the other follows: 1080 * 1280 / 2400 = 576, in either
    // orientation. The square screen grows from 1000 to 1280, so a preset can also enlarge.
    struct Case {
        int w, h, wantW, wantH;
    } cases[] = {{2400, 1080, 1280, 576}, {1080, 2400, 576, 1280}, {1000, 1000, 1280, 1280}};
    for (const Case& c : cases) {
        // The preset takes its aspect from the current resolution, so that has to be set first in
        // each case.
        engine::Screen::SetResolution(c.w, c.h, true);
        GraphicManager::SetScreenSize(1280);
        EXPECT_EQ(engine::Screen::Width(), c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(engine::Screen::Height(), c.wantH) << c.w << "x" << c.h;
    }
}

TEST_F(MenuSettings, QualityLevelsSwitchFogAndTheHighQualityEffects) {
    auto* effect = engine::GameObject::Create("Effect");
    GraphicManager* g = Graphics({effect});
    g->High();
    // The stored level is not the toggle's index: high is stored as 1 but marks toggle 2.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("qualityLevel", 0), 1);
    EXPECT_TRUE(engine::RenderSettings::Fog());
    EXPECT_TRUE(engine::PostEffect::SwitchedOn());
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_TRUE(g->toggles[2]->Value());
    g->Low();
    EXPECT_FALSE(engine::RenderSettings::Fog());
    EXPECT_FALSE(engine::PostEffect::SwitchedOn());
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_TRUE(g->toggles[0]->Value());
    EXPECT_FALSE(g->toggles[2]->Value());

    // An unknown stored level touches nothing.
    engine::PlayerPrefs::SetInt("qualityLevel", 5);
    // The mark left by Low must survive both ways in: reading the stored 5 here and being handed a
    // 5 below.
    g->ToogleUpdate();
    EXPECT_TRUE(g->toggles[0]->Value());
    g->QualitySet(5);
    EXPECT_TRUE(g->toggles[0]->Value());
    EXPECT_FALSE(effect->ActiveSelf());
    // Low had already switched the post effects off, so High turns them on again to give Mid
    // something to switch off.
    g->High();
    g->Mid();
    EXPECT_FALSE(engine::PostEffect::SwitchedOn());
}

TEST_F(MenuSettings, ThePostEffectsTintBecomesTheAmbientLightAtStart) {
    // The shipped effect's tint, each channel to the nearest 1/255 (halves to even), alpha 51/255.
    std::filesystem::create_directories(world->content / "assets");
    // The loader is to find the asset in the test's own content folder, so the file is copied
    // there before the load.
    std::filesystem::copy_file(std::filesystem::path(DROVASK_SOURCE_DIR) / "content/assets/MobilePostProcessing.json",
                               world->content / "assets/MobilePostProcessing.json");
    auto* shipped = engine::Assets::Load<engine::PostEffectSettings>("MobilePostProcessing");
    ASSERT_NE(shipped, nullptr);
    // Channels are clamped, then rounded: 1.5 gives 255, -0.2 gives 0, 0.002 * 255 = 0.51 gives 1
    // and 0.998 * 255 = 254.49 gives 254. The tint's alpha of 1 or 0 makes no difference, as 51 is
    // expected in both rows.
    struct Case {
        engine::Color tint, ambient;  // ambient in 255ths
    } cases[] = {
        {shipped->colorizeTint, engine::Color(158, 168, 189, 51)},
        {engine::Color(1.5f, -0.2f, 0.5f, 1), engine::Color(255, 0, 128, 51)},  // 127.5 rounds to even 128
        {engine::Color(0.002f, 0.998f, 0.25f, 0), engine::Color(1, 254, 64, 51)},  // 63.75
    };
    for (const Case& c : cases) {
        engine::PostEffectSettings settings;
        settings.colorizeTint = c.tint;
        // Built here and not through Graphics(), because the effect settings must be set before
        // the component starts.
        auto* go = engine::GameObject::Create("Graphics");
        go->SetActive(false);
        auto* g = go->AddComponent<GraphicManager>();
        g->postEffectSettings = &settings;
        go->SetActive(true);
        world->Step(0.02);
        const engine::Color a = engine::RenderSettings::AmbientLight();
        EXPECT_FLOAT_EQ(a.r * 255, c.ambient.r);
        EXPECT_FLOAT_EQ(a.g * 255, c.ambient.g);
        EXPECT_FLOAT_EQ(a.b * 255, c.ambient.b);
        EXPECT_FLOAT_EQ(a.a * 255, c.ambient.a);
        // The component holds a pointer to this round's local settings, so it is destroyed before
        // they go out of scope.
        engine::DestroyImmediate(go);
    }
}

TEST_F(MenuSettings, RegionButtonsStoreTheRegionAndNameItsCode) {
    rt::ClientSettings s;
    // Only one region has an address, yet the buttons below choose others: they record a
    // preference and need no connection.
    s.regions["eu"] = "127.0.0.1:1";
    rt::Client client(s);
    NetworkCallbacks::SetClient(&client);
    auto* sel = engine::GameObject::Create("Servers")->AddComponent<ServerSelection>();
    sel->serverName = engine::GameObject::Create("Label")->AddComponent<ui::UILabel>();
    sel->AuServer();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Server", 0), 3);
    EXPECT_EQ(client.Settings().preferredRegion, "au");
    EXPECT_EQ(sel->serverName->Text(), "Server : au");
    sel->JpServer();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Server", 0), 4);
    EXPECT_EQ(client.Settings().preferredRegion, "jp");
    engine::PlayerPrefs::SetInt("Server", 9);  // not a region: the current one stays
    // This reads the stored number instead of pressing a button, so it is the path on which an
    // unknown value can turn up.
    sel->ServerSettingLoad();
    EXPECT_EQ(client.Settings().preferredRegion, "jp");
    EXPECT_EQ(sel->serverName->Text(), "Server : jp");
}

}  // namespace
