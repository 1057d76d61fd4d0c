// Clip and reserve arithmetic, and the rack's switching, deploy gate, reload timing and ammunition resets
// on a fake clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "match/GameSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "player/Ammunition.h"
#include "player/FPSController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerWeapons.h"
#include "player/SceneEffects.h"
#include "tests/player/GameStatics.h"

namespace {

// A transfer moves the smaller of the free room in the clip and the reserve. With 5 in the clip
// and 100 in reserve, 25 move and 75 stay; with only 10 in reserve, all 10 move.
TEST(Ammunition, ReloadMovesWhatTheReserveHas) {
    struct Case {
        int clip, reserve;
        int clipAfter, reserveAfter;
    } cases[] = {
        {5, 10, 15, 0}, {5, 100, 30, 75}, {0, 12, 12, 0}, {0, 30, 30, 0}, {0, 31, 30, 1},
        {-1, 40, 30, 10},  // a clip fired below zero counts as empty
        {-1, -2, 0, 0},
    };
    for (const Case& c : cases) {
        Ammunition a;
        // Fill sets the capacities of 30 and 120 as well as the counts, so it has to come before
        // the counts of the case are written.
        a.Fill(30, 120);
        a.clip = c.clip;
        a.reserve = c.reserve;
        a.Transfer();
        EXPECT_EQ(a.clip, c.clipAfter) << c.clip << "+" << c.reserve;
        EXPECT_EQ(a.reserve, c.reserveAfter) << c.clip << "+" << c.reserve;
    }
}

TEST(Ammunition, RefillResetAndShells) {
    Ammunition a;
    a.Fill(30, 120);
    a.reserve = 100;
    // The result tells whether the reserve grew, so a second call on a full reserve returns false.
    EXPECT_TRUE(a.Refill());
    EXPECT_EQ(a.reserve, 120);
    EXPECT_FALSE(a.Refill());
    a.clip = 3;
    a.reserve = 7;
    a.Reset();
    EXPECT_EQ(a.clip, 30);
    EXPECT_EQ(a.reserve, 120);

    Ammunition tube;
    tube.Fill(6, 10);
    tube.clip = 2;
    // Each call moves one shell from the reserve to the clip and returns true once the clip is
    // full, which tells the caller to stop.
    EXPECT_FALSE(tube.ShellIn());
    EXPECT_EQ(tube.clip, 3);
    EXPECT_EQ(tube.reserve, 9);
    tube.clip = 5;
    EXPECT_TRUE(tube.ShellIn());  // full
    // The reserve still holds shells here, so it is the full clip alone that rules out a reload.
    EXPECT_FALSE(tube.CanReload());
}

// Builds an avatar with a small rack on a runtime whose clock moves only when a test calls Run.
// QuickSetup is left to each test, since it decides whether the rack is the owner's or a remote
// copy's.
class Rack : public ::testing::Test {
protected:
    // The runtime is a member, so it exists before this body creates the scene and the objects.
    Rack() : rt_(Options()) {
        playertest::ResetGameStatics();
        engine::SceneManager::CreateScene("arena");
        engine::GameObject* avatar = engine::GameObject::Create("avatar");
        rack = avatar->AddComponent<PlayerWeapons>();
        // Each set gets its own first and third person weapon under the avatar. The list takes a
        // copy of the set, so the counts have to be filled in before push_back.
        auto add = [&](std::vector<PlayerWeapons::WeaponSet>& list, WeaponClass c, int clip, int reserve) {
            PlayerWeapons::WeaponSet set;
            for (bool first : {true, false}) {
                engine::GameObject* go = engine::GameObject::Create(first ? "fp" : "tp");
                go->GetTransform()->SetParent(avatar->GetTransform());
                auto* w = go->AddComponent<FPSWeapon>();
                w->weaponType = c;
                (first ? set.firstPersonWeapon : set.thirdPersonWeapon) = w;
            }
            set.bulletsPerClip = clip;
            set.reserveBullets = reserve;
            list.push_back(set);
        };
        // In combined order the pistol is 0, the two primaries are 1 and 2, and the rifle is 3.
        // The tests below rely on these indices.
        add(rack->secondaryWeapons, WeaponClass::Secondary, 12, 48);
        add(rack->primaryWeapons, WeaponClass::Primary, 30, 120);
        add(rack->primaryWeapons, WeaponClass::Primary, 25, 100);
        add(rack->rifleWeapons, WeaponClass::Rifle, 20, 60);
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.memoryPrefs = true;
        return o;
    }
    // Adding 0.5 rounds to the nearest step, so a quotient just under a whole number does not lose
    // one: 0.9 s is 18 steps of 0.05 s.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) rt_.Step(0.05);
    }
    // This body runs before the members are destroyed, so the statics are reset while the runtime
    // still exists.
    ~Rack() override { playertest::ResetGameStatics(); }
    FPSWeapon* InHand() { return rack->currentSelectedWeapon.get(); }

    engine::Runtime rt_;
    PlayerWeapons* rack = nullptr;
};

TEST_F(Rack, SlotsFollowTheCombinedIndexAndBadSelectionsTakeTheFirst) {
    rack->QuickSetup(true);
    ASSERT_EQ(rack->totalWeapons.size(), 4u);
    rack->selectedPrimary = 1;
    rack->GetWeaponToSelect(1);
    EXPECT_EQ(rack->globalWeaponIndex, 2);
    rack->GetWeaponToSelect(6);
    EXPECT_EQ(rack->globalWeaponIndex, 0);
    rack->GetWeaponToSelect(2);
    EXPECT_EQ(rack->globalWeaponIndex, 3);
    rack->GetWeaponToSelect(9);  // not a slot: nothing happens
    EXPECT_EQ(rack->globalWeaponIndex, 3);

    engine::LogCapture log;
    // There are only two primaries, so 5 is out of range. The selection itself is set back to 0,
    // which gives combined index 1.
    rack->selectedPrimary = 5;
    rack->GetWeaponToSelect(1);
    EXPECT_EQ(rack->selectedPrimary, 0);
    EXPECT_EQ(rack->globalWeaponIndex, 1);
    EXPECT_EQ(log.Count("outside its list"), 1);
    rack->GetWeaponToSelect(3);  // an empty class list
    EXPECT_EQ(log.Count("has no weapons"), 1);
    // A class without weapons leaves the weapon in hand as it was.
    EXPECT_EQ(rack->globalWeaponIndex, 1);
}

TEST_F(Rack, DeployGatesFiringAndSetsTheFallbackNumbers) {
    engine::LogCapture log;
    rack->QuickSetup(true);
    rack->GetWeaponToSelect(1);
    FPSWeapon* w = InHand();
    EXPECT_FALSE(w->doneTaking);
    // Deploying takes about a second: the gate is still shut after 0.9 s and open after 1.1 s.
    Run(0.9f);
    EXPECT_FALSE(w->doneTaking);
    Run(0.2f);
    EXPECT_TRUE(w->doneTaking);
    // No match weapon table in this fixture: the documented fallback.
    EXPECT_EQ(w->damage, 1000);
    EXPECT_FLOAT_EQ(w->newFireRate, 1);
    EXPECT_GE(log.Count("outside the match weapon table"), 1);
    EXPECT_EQ(w->ammo.clip, 30);
    EXPECT_EQ(rack->primaryWeapons[0].reserveBullets, 120);
}

TEST_F(Rack, ReloadTakesItsTimeAndSwitchingAwayCancelsIt) {
    rack->QuickSetup(true);
    rack->GetWeaponToSelect(1);
    Run(1.1f);
    FPSWeapon* w = InHand();
    w->ammo.clip = 5;
    w->ReloadRemote();
    EXPECT_TRUE(w->isReloading);
    Run(0.9f);
    EXPECT_EQ(w->ammo.clip, 5);
    Run(0.2f);
    EXPECT_FALSE(w->isReloading);
    EXPECT_EQ(w->ammo.clip, 30);
    // The clip took 25 rounds, and the remaining 120 - 25 = 95 must also reach the set in the
    // rack, not just the weapon's own ammo.
    EXPECT_EQ(rack->primaryWeapons[0].reserveBullets, 95);

    w->ammo.clip = 10;
    w->ReloadRemote();
    rack->GetWeaponToSelect(6);
    rack->GetWeaponToSelect(1);
    // This is longer than a reload takes, so one that had survived the switch would have filled
    // the clip to 30 by now.
    Run(1.5f);
    EXPECT_EQ(w->ammo.clip, 10);  // the counts stay as they were
    EXPECT_FALSE(w->isReloading);

    w->ammo.clip = 30;
    w->ReloadRemote();  // a full clip is not reloaded
    EXPECT_FALSE(w->isReloading);
}

TEST_F(Rack, AmmoResetsAreConsumedOnlyByTheOwnersFirstPersonCopies) {
    rack->QuickSetup(false);  // a remote copy's rack
    rack->GetWeaponToSelect(1);
    engine::PlayerPrefs::SetInt("SMG_Ammo_Reset", 1);
    rack->primaryWeapons[0].thirdPersonWeapon->Deploy();
    rack->primaryWeapons[0].firstPersonWeapon->Deploy();
    // The default is 0, so a key that had been consumed or deleted would fail here.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SMG_Ammo_Reset", 0), 1);

    rack->QuickSetup(true);
    rack->GetWeaponToSelect(1);
    Run(1.1f);
    FPSWeapon* w = InHand();
    w->ammo.clip = 3;
    w->ammo.reserve = 9;
    rack->GetWeaponToSelect(6);
    FPSWeapon* pistol = InHand();
    pistol->ammo.clip = 4;
    // Set while the pistol is in hand, so that choosing slot 1 is a real switch and deploys the
    // weapon. Choosing the slot already in hand would not.
    engine::PlayerPrefs::SetInt("SMG_Ammo_Reset", 1);
    rack->GetWeaponToSelect(1);
    // The default of 1 makes sure that a 0 was really stored: a missing key would read as 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SMG_Ammo_Reset", 1), 0);
    EXPECT_EQ(w->ammo.clip, 30);
    EXPECT_EQ(w->ammo.reserve, 120);
    rack->GetWeaponToSelect(6);
    EXPECT_EQ(pistol->ammo.clip, 4);  // pistols have no reset
}

TEST_F(Rack, TouchInputDrivesSlotsFireAndAim) {
    GameSettings::menuOpened = false;
    GameSettings::mobileFiring = GameSettings::mobileAiming = GameSettings::mobileReloading = false;
    rack->primaryWeapons[0].aimType = PlayerWeapons::AimType::CameraAndIronsights;
    rack->primaryWeapons[0].aimFOV = 40;
    rack->secondaryWeapons[0].fireType = PlayerWeapons::FireType::Pistol;
    rack->QuickSetup(true);
    // A touch request goes through the fallback to Primary and is written back as slot 1. A direct
    // GetWeaponToSelect with a bad slot does nothing instead.
    GameSettings::switchWeaponIndex = 8;  // not a slot: the primary
    Run(1.2f);
    EXPECT_EQ(GameSettings::switchWeaponIndex, 1);
    FPSWeapon* smg = InHand();
    ASSERT_TRUE(smg->doneTaking);
    // A held type fires while the flag stays set.
    rack->SetOf(smg)->fireRate = 0.05f;
    GameSettings::mobileFiring = true;
    Run(0.5f);
    EXPECT_TRUE(GameSettings::mobileFiring);
    EXPECT_TRUE(rack->isFiring);
    // The ten steps must fire more than five of the 30 rounds, which shows that holding the flag
    // repeats the shot.
    EXPECT_LT(smg->ammo.clip, 25);
    GameSettings::mobileFiring = false;
    Run(0.05f);
    EXPECT_FALSE(rack->isFiring);
    // Aim toggles once per request and narrows the field of view; a reload drops it.
    GameSettings::mobileAiming = true;
    Run(0.05f);
    EXPECT_TRUE(rack->isAimed);
    EXPECT_FALSE(GameSettings::mobileAiming);
    EXPECT_FLOAT_EQ(GameSettings::currentFOV, 40);
    // The rounds fired above matter here, because a full clip would refuse the reload and the aim
    // would stay.
    GameSettings::mobileReloading = true;
    Run(0.05f);
    EXPECT_FALSE(rack->isAimed);
    EXPECT_FLOAT_EQ(GameSettings::currentFOV, GameSettings::defaultFOV);
    // Re-selecting the slot in hand does not redeploy; a once type fires one shot per press.
    rack->GetWeaponToSelect(1);
    // A redeploy would have cancelled the reload, so its still running shows that none took place.
    EXPECT_TRUE(smg->isReloading);
    GameSettings::switchWeaponIndex = 6;
    Run(1.2f);
    FPSWeapon* pistol = InHand();
    ASSERT_TRUE(pistol->doneTaking);
    GameSettings::mobileFiring = true;
    Run(0.3f);
    // One shot from a clip of 12. The flag is cleared with it, so the remaining steps find no new
    // press.
    EXPECT_EQ(pistol->ammo.clip, 11);
    EXPECT_FALSE(GameSettings::mobileFiring);
    // With the menu open nothing fires.
    GameSettings::menuOpened = true;
    // The last shot cleared the flag, so it has to be raised again for the menu to have something
    // to block.
    GameSettings::mobileFiring = true;
    Run(0.3f);
    EXPECT_EQ(pistol->ammo.clip, 11);
    EXPECT_FALSE(rack->isFiring);
    GameSettings::menuOpened = false;
}

TEST_F(Rack, MagazineGaugeGrowsAsTheClipEmptiesAndKeepsItsScaleWithoutASize) {
    rack->QuickSetup(true);
    rack->GetWeaponToSelect(1);
    Run(1.1f);
    FPSWeapon* w = InHand();
    auto* gauge = engine::GameObject::Create("gauge")->AddComponent<WampirMagazine>();
    gauge->fpsWeapon = w;
    // A size of 0 cannot serve as a divisor, so the gauge must leave the scale alone. The odd
    // starting value of 0.7 makes any write to it visible.
    gauge->firstClipSize = 0;
    gauge->GetTransform()->SetLocalScale({1, 0.7f, 1});
    Run(0.1f);
    EXPECT_FLOAT_EQ(gauge->GetTransform()->LocalScale().y, 0.7f);
    gauge->firstClipSize = 30;
    // The scale is the empty share of the clip: 1 - 12 / 30 = 0.6.
    rack->primaryWeapons[0].bulletsPerClip = 12;
    Run(0.1f);
    EXPECT_FLOAT_EQ(gauge->GetTransform()->LocalScale().y, 0.6f);
    EXPECT_FLOAT_EQ(gauge->testY, 0.6f);
}

TEST_F(Rack, TimedRemovalAndMovers) {
    engine::GameObject* shell = engine::GameObject::Create("shell");
    shell->AddComponent<SelfDestroy>()->m_time = 0.5f;
    // The Ref turns false once the object is destroyed, whereas the raw pointer would dangle and
    // could not be tested.
    engine::Ref<engine::GameObject> ref = shell;
    auto* mover = engine::GameObject::Create("mover")->AddComponent<Move>();
    mover->speed = 2;
    Run(0.4f);
    EXPECT_TRUE(ref);
    Run(0.2f);
    EXPECT_FALSE(ref);
    // At 2 units a second, 0.6 s gives 1.2. The tolerance allows for one step more or less, which
    // is 2 * 0.05 = 0.1.
    EXPECT_NEAR(mover->GetTransform()->Position().x, 1.2f, 0.11f);
}

}  // namespace
