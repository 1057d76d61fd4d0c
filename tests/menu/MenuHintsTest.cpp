// The menu's hints in their order on a fresh preference store, and the frame-time readout's text.
#include <gtest/gtest.h>

#include "economy/AdPlacements.h"
#include "economy/RankCounter.h"
#include "foundation/SaveManager.h"
#include "menu/FPSDisplay.h"
#include "menu/MenuTypes.h"
#include "menu/UI_Tutorial.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using engine::PlayerPrefs;

// Fixture with an otherwise empty menu scene and a loaded profile; the hint component and its
// marks are built by Shown.
class MenuHints : public ::testing::Test {
protected:
    // The save manager gets one frame before the profile is loaded through it, and Played needs
    // that profile.
    void SetUp() override {
        RegisterMenuTypes();
        world = std::make_unique<testworld::World>("hints");
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Menu");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        world->Step(0.02);
        SM::sm()->LoadProfile("Hinted");
    }
    // These statics outlive the world, so they are put back before it goes; a later test would
    // otherwise find this one's prize or pointers to destroyed objects.
    void TearDown() override {
        RankCounter::rankPrize = 100;
        RankCounter::instance = nullptr;
        AdPlacements::Static = nullptr;
        SaveManager::SetCredentialStore(nullptr);
        world.reset();
    }
    // A started hint component; returns which of the four hints show.
    std::array<bool, 4> Shown() {
        auto* go = engine::GameObject::Create("Hints");
        // Inactive while the marks are attached, so the component does not start with empty lists.
        go->SetActive(false);
        auto* t = go->AddComponent<UI_Tutorial>();
        UI_Tutorial::Marks* all[4] = {&t->weaponUpgradeIdentificator, &t->rankPrizeIdentificator,
                                      &t->freeCoinIdentificator, &t->singlePlayerIdentificator};
        for (auto* m : all) {
            auto* mark = engine::GameObject::Create("Mark");
            mark->SetActive(false);
            m->push_back(mark);
        }
        go->SetActive(true);
        world->Step(0.02);
        // Points to the latest component; those from earlier calls stay in the scene but are no
        // longer read.
        hints = t;
        std::array<bool, 4> out{};
        for (int i = 0; i < 4; ++i) out[i] = (*all[i])[0]->ActiveSelf();
        return out;
    }
    // Stores the whole number of matches as wins.
    void Played(int n) { SM::Profile()->SetWin_Stat(n); }
    std::unique_ptr<testworld::World> world;
    UI_Tutorial* hints = nullptr;
};

TEST_F(MenuHints, OneHintAtATimeInItsOrder) {
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdPlacements>();
    ads->gostermeyeHazir = true;
    // The rows pin the limits from both sides: a prize of 51 shows the rank hint and 50 does not;
    // 4 matches show the single-player hint and 3 do not.
    struct Case {
        const char* what;
        int level, prize, played;
        bool weaponDone, rankDone, coinDone, singleDone;
        std::array<bool, 4> want;
    } cases[] = {
        {"fresh: only the upgrade, whatever waits", 0, 500, 10, false, false, false, false, {true, false, false, false}},
        {"upgraded: prize 51", 0, 51, 0, true, false, false, false, {false, true, false, false}},
        {"upgraded: prize 50", 0, 50, 0, true, false, false, false, {false, false, false, false}},
        {"level 10 needs no upgrade hint", 10, 0, 1, false, false, false, false, {false, false, true, false}},
        {"3 matches: no single-player hint", 10, 0, 3, false, false, true, false, {false, false, false, false}},
        {"4 matches: single-player hint", 10, 0, 4, false, false, true, false, {false, false, false, true}},
        {"all done", 0, 500, 10, true, true, true, true, {false, false, false, false}},
    };
    // Every row writes all seven inputs, so nothing carries over from the row before.
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("SilahSeviye5", c.level);
        RankCounter::rankPrize = c.prize;  // what the splash scene's counter keeps
        Played(c.played);
        PlayerPrefs::SetInt("weaponTutor", c.weaponDone);
        PlayerPrefs::SetInt("rankPrizeTutor", c.rankDone);
        PlayerPrefs::SetInt("freeCoinTutor", c.coinDone);
        PlayerPrefs::SetInt("singleTutor", c.singleDone);
        EXPECT_EQ(Shown(), c.want) << c.what;
    }
}

TEST_F(MenuHints, CompletingAHintHidesItAtOnceAndForGood) {
    PlayerPrefs::SetInt("SilahSeviye5", 10);
    RankCounter::rankPrize = 0;  // collected
    Played(4);
    ASSERT_EQ(Shown(), (std::array<bool, 4>{false, false, false, true}));
    // The mark must vanish on the running component, and the second Shown, with a new component,
    // must find the completion stored.
    hints->SinglePlayerTutorCompleted();
    EXPECT_FALSE(hints->singlePlayerIdentificator[0]->ActiveSelf());
    EXPECT_EQ(Shown(), (std::array<bool, 4>{false, false, false, false}));
}

TEST(FPSDisplayText, MillisecondsWithOneDecimalAndWholeFrames) {
    // 1/60 s is 16.67 ms, rounded to one decimal; the rate has none.
    EXPECT_EQ(FPSDisplay::Text(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Text(0.04f), "40.0 ms (25 fps)");
}

}  // namespace
