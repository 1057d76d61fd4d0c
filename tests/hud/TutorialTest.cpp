// The guided tutorial's steps, its reward and return to the menu, and the single-player mission end.
#include <gtest/gtest.h>

#include "ai/CheckpointManager.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "hud/TutorParts.h"
#include "platform/engine/physics/Collider.h"
#include "tests/hud/HudFixture.h"
#include "tests/hud/ShippedHud.h"

namespace {

using engine::PlayerPrefs;
using P = GameDataBuild::Project;

class Tutorial : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::SetLogToStderr(false);
        build = std::make_unique<GameDataBuild>();
        engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = build.get();
        for (auto* g : {&hud->tutorGO, &hud->fireTutorInfo, &hud->reloadTutorInfo, &hud->aimTutorInfo,
                        &hud->changeTutorInfo, &hud->healthTutorInfo, &hud->reloadTutorFinger, &hud->aimTutorFinger,
                        &hud->changeTutorFinger, &hud->healthTutorFinger, &hud->tutorEndedGO, &hud->reloadButtonGO,
                        &hud->aimButtonGO, &hud->changeButtonGO, &hud->healthButtonGO, &hud->rotateButton,
                        &hud->moveButton}) {
            *g = MakeObject("tutor part");
            (*g)->SetActive(false);
        }
        PlayerPrefs::SetInt("Tutor", 0);
        StartHud();
        ASSERT_TRUE(hud->tutorActive);
    }
    // Names of the hints shown now.
    std::string Shown() {
        std::string out;
        const std::pair<const char*, engine::Ref<engine::GameObject>*> hints[] = {
            {"fire ", &hud->fireTutorInfo}, {"reload ", &hud->reloadTutorInfo}, {"aim ", &hud->aimTutorInfo},
            {"change ", &hud->changeTutorInfo}, {"health ", &hud->healthTutorInfo}, {"end ", &hud->tutorEndedGO}};
        for (auto& [name, go] : hints)
            if ((*go)->ActiveSelf()) out += name;
        return out;
    }
    std::unique_ptr<GameDataBuild> build;
};

// The tutorial on the shipped HUD, its steps finished by pressing their buttons.
class ShippedTutorial : public hudtest::ShippedHud {
protected:
    void SetUp() override {
        ShippedHud::SetUp();
        build = std::make_unique<GameDataBuild>();
        engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = build.get();
    }
    void TearDown() override {
        ShippedHud::TearDown();
        build.reset();
    }
    std::string Shown() {
        std::string out;
        const std::pair<const char*, engine::Ref<engine::GameObject>*> hints[] = {
            {"fire ", &hud->fireTutorInfo}, {"reload ", &hud->reloadTutorInfo}, {"aim ", &hud->aimTutorInfo},
            {"change ", &hud->changeTutorInfo}, {"health ", &hud->healthTutorInfo}, {"end ", &hud->tutorEndedGO}};
        for (auto& [name, go] : hints)
            if ((*go)->ActiveInHierarchy()) out += name;
        return out;
    }
    std::unique_ptr<GameDataBuild> build;
};

TEST_F(ShippedTutorial, ButtonsFinishTheStepsToTheRewardAndTheLeave) {
    struct Case {
        P edition;
        std::vector<std::pair<std::string, std::string>> steps;  // hint shown, button that ends it
    };
    const Case cases[] = {
        {P::Drovask, {{"reload ", "reloadButton"}, {"aim ", "aimButton"}, {"change ", "changeButtonGO"},
                      {"health ", "healthButton"}}},
        {P::Tessik, {{"reload ", "reloadButton"}, {"aim ", "aimButton"}, {"health ", "healthButton"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edition));
        build->project = c.edition;
        PlayerPrefs::SetInt("Tutor", 0);
        if (!hud->Enabled()) StartHud();
        ASSERT_TRUE(hud->tutorActive);
        Prof().SetTotalCoin(5);
        hud->leftByUser = false;
        hud->toplamCanKutusu = 1;
        hud->FireTutorBaslat();
        EXPECT_EQ(Shown(), "fire ");
        Run(5.1);
        EXPECT_EQ(Shown(), "");
        Run(1.0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const auto& [hint, button] = c.steps[i];
            EXPECT_EQ(Shown(), hint);
            ASSERT_TRUE(Press(button)) << why;
            EXPECT_EQ(Shown(), "") << button;
            if (i + 1 < c.steps.size()) Run(5.1);
        }
        // Three seconds after the health kit the end panel shows and the coins are paid.
        Run(3.1);
        EXPECT_EQ(Shown(), "end ");
        Run(1.5);
        EXPECT_EQ(Prof().TotalCoin(), 1005);
        EXPECT_EQ(PlayerPrefs::GetInt("Tutor", 0), 1);
        Run(3.0);
        EXPECT_TRUE(hud->leftByUser);  // left for the menu 4 s after the end panel
        hud->tutorEndedGO->SetActive(false);
        hud->StopAllCoroutines();
        hud->changeWeaponWeaponButtons->SetActive(false);
    }
}

TEST_F(Tutorial, ButtonsFinishOnlyTheStepShown) {
    hud->Reload();  // before its step: nothing begins
    Run(6);
    EXPECT_EQ(Shown(), "");
    hud->FireTutorBaslat();
    Run(6.2);
    EXPECT_EQ(Shown(), "reload ");
    hud->Aim();  // another step's button
    EXPECT_EQ(Shown(), "reload ");
    hud->Reload();
    hud->Reload();  // a second press finishes nothing more
    Run(5.1);
    EXPECT_EQ(Shown(), "aim ");
    Run(20);
    EXPECT_EQ(Shown(), "aim ");  // the aim step waits for its button
}

TEST_F(Tutorial, VolumeStartsTheFireStepOnceAndPressAreasFeedLookAndMove) {
    auto* volume = engine::GameObject::Create("TutorBox");
    auto* box = volume->AddComponent<TutorBox>();
    box->boxColider = volume->AddComponent<engine::BoxCollider>();
    auto* player = engine::GameObject::Create("me");
    player->SetTag("Player");
    auto* body = player->AddComponent<engine::BoxCollider>();
    auto* other = engine::GameObject::Create("crate")->AddComponent<engine::BoxCollider>();
    box->OnTriggerEnter(*other);
    EXPECT_EQ(Shown(), "");
    box->OnTriggerEnter(*body);
    EXPECT_EQ(Shown(), "fire ");
    Run(3);
    box->OnTriggerEnter(*body);  // a second entry restarts nothing
    Run(2.2);
    EXPECT_EQ(Shown(), "");

    hud->rotateButton->SetActive(true);
    auto* look = hud->rotateButton->AddComponent<ButtonPressedControl>();
    auto* move = hud->moveButton->AddComponent<ButtonPressedControl>();
    move->moveTutor = true;
    look->OnPointerPress(true);
    Run(1);
    look->OnPointerPress(false);
    Run(1.1);
    EXPECT_TRUE(hud->moveButton->ActiveSelf());
    EXPECT_FALSE(hud->rotateButton->ActiveSelf());
    Run(2);
    EXPECT_TRUE(hud->moveButton->ActiveSelf());  // the second wait ends the same way
    move->OnPointerPress(false);                 // a release on the move area is no step
    Run(2.1);
    EXPECT_TRUE(hud->moveButton->ActiveSelf());
    move->OnPointerPress(true);
    Run(2.1);
    EXPECT_FALSE(hud->moveButton->ActiveSelf());
}

TEST_F(Tutorial, MissionEndAdvancesTheCampaignAndOffersTheWayBack) {
    auto* cm = engine::GameObject::Create("Checkpoints")->AddComponent<CheckpointManager>();
    hud->continueToMenu = MakeObject("continue");
    hud->singleplayerEnd = MakeObject("end page");
    hud->singleplayerEnd->SetActive(false);
    for (bool last : {false, true}) {
        SCOPED_TRACE(last);
        cm->sonLevel = last;
        PlayerPrefs::SetInt("SingleMapLast", 4);
        PlayerPrefs::DeleteKey("OyunBitti");
        hud->SingleplayerFinish();
        EXPECT_EQ(PlayerPrefs::GetInt("SingleMapLast", 0), 5);
        EXPECT_EQ(PlayerPrefs::GetInt("OyunBitti", 0), last ? 1 : 0);
        Run(3.6);
        EXPECT_TRUE(hud->singleplayerEnd->ActiveSelf());
        EXPECT_FALSE(hud->continueToMenu->ActiveSelf());
        Run(0.9 + 1.5 - 0.2);
        EXPECT_FALSE(hud->continueToMenu->ActiveSelf());
        Run(0.4);
        EXPECT_TRUE(hud->continueToMenu->ActiveSelf());  // 1.8 s after the third star
        hud->StopAllCoroutines();
    }
    hud->SingleplayerGoToMainMenu();
    EXPECT_EQ(PlayerPrefs::GetInt("FromSingle", 0), 1);
    EXPECT_TRUE(hud->leftByUser);
}

}  // namespace
