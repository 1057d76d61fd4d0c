// Ammunition spots: range, one refill a second for 100 cash, and nothing below 100 or with a full reserve.
#include <gtest/gtest.h>

#include "match/AmmoSpot.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerWeapons.h"
#include "tests/foundation/World.h"

namespace {

class AmmoSpotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("match");
        engine::SceneManager::CreateScene("Map");
        rc = engine::GameObject::Create("_RoomController(Clone)")->AddComponent<RoomController>();
        auto* avatar = engine::GameObject::Create("Avatar");
        rack = avatar->AddComponent<PlayerWeapons>();
        auto* gun = engine::GameObject::Create("Rifle");
        gun->GetTransform()->SetParent(avatar->GetTransform(), false);
        weapon = gun->AddComponent<FPSWeapon>();
        weapon->ammo.clipSize = 30;
        weapon->ammo.reserveCeiling = 150;
        weapon->ammo.reserve = 90;  // two clips short
        rack->currentSelectedWeapon = weapon;
        rc->playerObject = avatar;
        spot = engine::GameObject::Create("AmmoSpot")->AddComponent<AmmoSpot>();
        world->Step(0.02);
        rc->ResetCash();
        GameSettings::refillingAmmo = true;
    }
    void TearDown() override { world.reset(); }
    void Stand(float metres) { rc->playerObject->GetTransform()->SetPosition({metres, 0, 0}); }
    std::unique_ptr<testworld::World> world;
    RoomController* rc = nullptr;
    PlayerWeapons* rack = nullptr;
    FPSWeapon* weapon = nullptr;
    AmmoSpot* spot = nullptr;
};

TEST_F(AmmoSpotTest, RefillsOneClipASecondWhileCashLasts) {
    rc->totalCash -= 250;
    Stand(1.2f);
    world->Run(0.1, 0.02);
    EXPECT_TRUE(rc->eneteredBuySpot);
    EXPECT_EQ(rc->GetCash(), 150);
    EXPECT_EQ(weapon->ammo.reserve, 120);
    world->Run(0.8, 0.02);
    EXPECT_EQ(rc->GetCash(), 150);
    world->Run(0.4, 0.02);
    EXPECT_EQ(rc->GetCash(), 50);
    EXPECT_EQ(weapon->ammo.reserve, 150);
    world->Run(3, 0.02);
    EXPECT_EQ(rc->GetCash(), 50);
}

TEST_F(AmmoSpotTest, FullReserveCostsNothingAndTheEdgeIsOutside) {
    rc->totalCash -= 1000;
    weapon->ammo.reserve = 150;
    Stand(1.0f);
    world->Run(2, 0.02);
    EXPECT_EQ(rc->GetCash(), 1000);
    Stand(1.5f);
    weapon->ammo.reserve = 0;
    world->Run(0.5, 0.02);
    EXPECT_FALSE(rc->eneteredBuySpot);
    EXPECT_EQ(rc->GetCash(), 1000);
    GameSettings::refillingAmmo = false;  // the touch canvas's refill input is off
    Stand(0.5f);
    world->Run(0.5, 0.02);
    EXPECT_TRUE(rc->eneteredBuySpot);
    EXPECT_EQ(rc->GetCash(), 1000);
}

}  // namespace
