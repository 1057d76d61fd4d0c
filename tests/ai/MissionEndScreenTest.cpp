// The mission's end screen on the shipped HUD after a death: the between-rounds screen a death brings shows its
// offers, the respawn takes them away with it, and the end screen's continue button then takes the player's tap.
#include <gtest/gtest.h>

#include "economy/AdPlacements.h"
#include "tests/hud/ShippedHud.h"
#include "tests/platform/ui/FingerTaps.h"

namespace {

class MissionEndScreen : public hudtest::ShippedHud {
protected:
    void TearDown() override {
        AdPlacements::Static = nullptr;
        ShippedHud::TearDown();
    }
};

TEST_F(MissionEndScreen, TheContinueButtonTakesTheTapAfterADeathsOffersWereShown) {
    SM::sm()->profile = std::make_shared<Profile>("Tester");
    engine::GameObject::Create("Ads")->AddComponent<AdPlacements>()->gostermeyeHazir = true;
    StartHud();
    hud->NativeEkraninaGec();  // down: the between-rounds screen
    // Its offers as they stand when a weapon qualified for each.
    hud->freeUpgradeOffer->SetActive(true);
    hud->rentOfferGo->SetActive(true);
    ASSERT_TRUE(hud->freeUpgradeOffer->ActiveInHierarchy() && hud->rentOfferGo->ActiveInHierarchy());
    for (int i = 0; i < 500 && !hud->native_SpawnButton->ActiveInHierarchy(); ++i) Run(0.02);
    ASSERT_TRUE(Press("native_SpawnButton")) << why;  // back in the mission
    Run(0.5);
    EXPECT_FALSE(hud->nativeEkrani->ActiveInHierarchy());
    EXPECT_FALSE(hud->freeUpgradeOffer->ActiveInHierarchy()) << "the offer went with its screen";
    EXPECT_FALSE(hud->rentOfferGo->ActiveInHierarchy());

    hud->SingleplayerFinish();  // the end point reached
    Run(7);
    ASSERT_TRUE(hud->continueToMenu->ActiveInHierarchy());
    EXPECT_TRUE(uitest::Tap(*world->rt, hud->continueToMenu.get()));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FromSingle", 0), 1) << "the tap went back to the menu";
}

}  // namespace
