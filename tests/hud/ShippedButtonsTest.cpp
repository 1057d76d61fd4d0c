// The HUD as shipped, pressed by a finger: each player button does what it is for, the fire and health
// buttons are the ones the hub hides, the kill banners go away, and the music slider sets the match music.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "hud/ButtonLayout.h"
#include "match/GameSettings.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Client.h"
#include "tests/hud/ShippedHud.h"

namespace {

using engine::PlayerPrefs;

// The match statics these buttons write, as a fresh process has them.
void ResetInputStatics() {
    GameSettings::mobileFiring = GameSettings::mobileReloading = GameSettings::mobileAiming =
        GameSettings::mobileJumping = false;
    GameSettings::switchWeaponIndex = 1;
    GameSettings::mouseSensitivity = 1.5f;
    GameSettings::updateChatMessages = false;
}

class ShippedButtons : public hudtest::ShippedHud {
protected:
    void SetUp() override {
        ShippedHud::SetUp();
        ResetInputStatics();
        rt::NetObjects::Install(*world->rt, client);
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
        // A returning player: the tutorial is done and the layout editor has saved its defaults.
        PlayerPrefs::SetInt("Tutor", 1);
        for (const layout::ButtonKey* k : {&layout::kFire, &layout::kAim, &layout::kReload, &layout::kJump})
            layout::Store(*k, layout::StoredOrDefault(*k));
        PlayerPrefs::SetInt(layout::kSavedKey, 1);
    }
    void TearDown() override {
        rt::NetObjects::Uninstall();
        ShippedHud::TearDown();
        ResetInputStatics();
    }
    void SetOwn(const char* key, int v) { client.SetLocalPlayerProperties({{key, v}}); }
    int Own(const char* key) {
        const auto& p = client.LocalPlayer()->customProperties;
        auto it = p.find(key);
        return it == p.end() ? -999 : static_cast<int>(it->second.AsInt());
    }
    bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
    rt::Client client;
};

TEST_F(ShippedButtons, EachButtonDoesWhatItIsFor) {
    PlayerPrefs::SetInt("FireOption", 1);  // manual fire: the fire button shows
    StartHud();
    struct Case {
        const char* what;
        std::function<void()> before;  // opens the screen the button is on
        const char* press;
        std::function<bool()> done;
    };
    auto open = [&](const engine::Ref<engine::GameObject>& screen, const char* button) {
        return [this, &screen, button] {
            if (!Shown(screen)) Press(button);
        };
    };
    const Case cases[] = {
        {"jump", nullptr, "jumpButton", [] { return GameSettings::mobileJumping; }},
        {"reload", nullptr, "reloadButton", [] { return GameSettings::mobileReloading; }},
        {"aim", nullptr, "aimButton", [] { return GameSettings::mobileAiming; }},
        {"class popup", nullptr, "changeButtonGO", [&] { return Shown(hud->changeWeaponWeaponButtons); }},
        {"knife", open(hud->changeWeaponWeaponButtons, "changeButtonGO"), "Knife",
         [&] { return GameSettings::switchWeaponIndex == 7 && !Shown(hud->changeWeaponWeaponButtons); }},
        {"pistol", open(hud->changeWeaponWeaponButtons, "changeButtonGO"), "Pistol", [] { return GameSettings::switchWeaponIndex == 6; }},
        {"chat", nullptr, "chatButton", [&] { return Shown(hud->chatInputGO); }},
        {"typing", open(hud->chatInputGO, "chatButton"), "chatInputGO", [&] { return hud->uiInputChat->IsSelected(); }},
        {"send", open(hud->chatInputGO, "chatButton"), "sendButton", [&] { return !Shown(hud->chatInputGO); }},
        {"scoreboard", nullptr, "scoreboardButton",
         [&] { return Shown(hud->PanelTDMscoreboard) && !Shown(hud->inGamePanel); }},
        {"scoreboard closed", open(hud->scoreboardBack_Ingame, "scoreboardButton"), "scoreboardCloseButton",
         [&] { return !Shown(hud->PanelTDM) && Shown(hud->inGamePanel); }},
        {"settings", nullptr, "settingsButton", [&] { return Shown(hud->settingsEkrani); }},
        {"crosshair colour", open(hud->settingsEkrani, "settingsButton"), "Blue_Crosshair", [&] { return hud->crossColor == 3; }},
        {"settings saved", open(hud->settingsEkrani, "settingsButton"), "settingsSaveButton",
         [] { return PlayerPrefs::GetInt("crossColor", -1) == 3; }},
        {"settings closed", open(hud->settingsEkrani, "settingsButton"), "settingsCloseButton",
         [&] { return !Shown(hud->settingsEkrani) && Shown(hud->inGamePanel); }},
        {"leave", open(hud->settingsEkrani, "settingsButton"), "leaveRoomButton", [&] { return hud->leftByUser; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before();
        EXPECT_FALSE(c.done());
        ASSERT_TRUE(Press(c.press)) << why;
        EXPECT_TRUE(c.done());
    }
    // The fire button fires while it is held (the settings panel, left open by the last case, closed first:
    // it takes every touch beneath it).
    ASSERT_TRUE(Press("settingsCloseButton")) << why;
    bool firing = false;
    auto p = ScreenPointOf("fireButton");
    ASSERT_TRUE(p);
    Touch(engine::TouchPhase::Began, *p);
    firing = GameSettings::mobileFiring;
    Touch(engine::TouchPhase::Ended, *p);
    EXPECT_TRUE(firing);
    EXPECT_FALSE(GameSettings::mobileFiring);
}

TEST_F(ShippedButtons, AutomaticFireHidesTheFireButtonThePlayerPresses) {
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        PlayerPrefs::SetInt("FireOption", option);
        hud->KontrolLoad();
        world->Step(0.02);
        EXPECT_EQ(hud->autoFire, option == 0);
        EXPECT_EQ(ScreenPointOf("fireButton").has_value(), option == 1);
    }
}

TEST_F(ShippedButtons, HealthKitsRunOutAtTheButtonThePlayerPresses) {
    StartHud();
    SetOwn("PlayerHP", 100);
    hud->toplamCanKutusu = 1;
    ASSERT_TRUE(Press("healthButton"));
    Run(1.1);
    EXPECT_EQ(Own("PlayerHP"), 500);  // two steps of 200 so far
    EXPECT_EQ(hud->healthKalanLabel->Text(), "+0");
    EXPECT_FALSE(Press("healthButton"));  // gone with the last kit
    Run(4);
    const int healed = Own("PlayerHP");
    EXPECT_EQ(healed, 1000);
    // With no kit left the handler heals nothing; the video kit still heals.
    SetOwn("PlayerHP", 100);
    hud->CanVer();
    Run(2);
    EXPECT_EQ(Own("PlayerHP"), 100);
    EXPECT_EQ(hud->toplamCanKutusu, 0);
    hud->HealthVideoIzlendi();
    Run(1.1);
    EXPECT_GT(Own("PlayerHP"), 100);
}

TEST_F(ShippedButtons, KillAndHeadShotBannersGoAway) {
    StartHud();
    struct Case {
        int combo;
        engine::Ref<engine::GameObject>* banner;
    };
    for (auto [combo, banner] : {Case{2, &hud->comboKillGO}, Case{0, &hud->comboKill_Headshot}}) {
        SCOPED_TRACE(combo);
        hud->ComboTextGoster(combo, "DOUBLE KILL");
        world->Step(0.02);
        ASSERT_TRUE(Shown(*banner));
        auto* widget = (*banner)->GetComponent<ui::UIWidget>();
        ASSERT_NE(widget, nullptr);
        EXPECT_GT(widget->Alpha(), 0.9f);
        Run(1.0);
        EXPECT_TRUE(Shown(*banner));  // it stays a while
        Run(1.5);
        EXPECT_TRUE(!Shown(*banner) || widget->Alpha() < 0.01f);
        EXPECT_LT(widget->Alpha(), 0.01f);
    }
    EXPECT_FALSE(Shown(hud->comboKillGO));  // the kill banner hides itself when it has faded
}

TEST_F(ShippedButtons, MusicSliderSetsTheMatchMusic) {
    PlayerPrefs::SetFloat("music_value", 0.4f);
    StartHud();
    ASSERT_TRUE(hud->musicSource);
    EXPECT_FLOAT_EQ(hud->musicSource->Volume(), 0.4f);
    EXPECT_TRUE(hud->musicSource->IsPlaying());
    ASSERT_TRUE(Press("settingsButton"));
    // A finger on the music slider's track, seven tenths along.
    auto* slider = hud->musicSlader.get();
    ASSERT_TRUE(ScreenPointOf(slider->GetGameObject()->Name())) << why;
    const float width = static_cast<float>(slider->GetComponent<ui::UIWidget>()->width);
    engine::Vector2 at = ui::UIRoot::Of(slider->GetTransform())
                             ->WorldToScreen(slider->GetTransform()->TransformPoint({0.2f * width, 0, 0}));
    Touch(engine::TouchPhase::Began, at);
    Touch(engine::TouchPhase::Ended, at);
    EXPECT_NEAR(slider->Value(), 0.7f, 0.01f);
    EXPECT_FLOAT_EQ(hud->musicSource->Volume(), 0.4f);  // not before it is saved
    ASSERT_TRUE(Press("settingsSaveButton"));
    EXPECT_NEAR(hud->musicSource->Volume(), 0.7f, 0.01f);
    EXPECT_NEAR(PlayerPrefs::GetFloat("music_value", 0), 0.7f, 0.01f);
}

}  // namespace

namespace {

// The scene's sound hub and effect service answer the HUD: a press clicks, a health kit shows its heal effect.
TEST_F(ShippedButtons, PressesSoundOnTheSoundHubAndTheKitShowsItsHealEffect) {
    StartHud();
    auto* sound = SoundController::Static.get();
    ASSERT_NE(sound, nullptr);
    Run(0.5);  // the start-up's one-shots have played
    auto playing = [&] {
        return std::any_of(sound->audioSources.begin(), sound->audioSources.end(),
                           [](const auto& s) { return s && s->IsPlaying(); });
    };
    ASSERT_FALSE(playing());
    ASSERT_TRUE(Press("settingsButton"));
    EXPECT_TRUE(playing());
    ASSERT_TRUE(Press("settingsCloseButton"));

    auto* particles = ParticleManager::Static.get();
    ASSERT_TRUE(particles && particles->recoveryGO);
    SetOwn("PlayerHP", 100);
    hud->toplamCanKutusu = 1;
    ASSERT_TRUE(Press("healthButton"));
    EXPECT_TRUE(particles->recoveryGO->ActiveSelf());
    EXPECT_TRUE(particles->recoveryParticle->IsPlaying());
}

}  // namespace
