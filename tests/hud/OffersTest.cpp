// Between-rounds offers (rent, free upgrade), the round's rent count with its fallback, and the kill cam's weapon.
#include <gtest/gtest.h>

#include "economy/AdPlacements.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "foundation/CharacterManager.h"
#include "foundation/WeaponStats.h"
#include "match/RoomController.h"
#include "match/RoundCycle.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Client.h"
#include "player/FPSWeapon.h"
#include "player/PlayerWeapons.h"
#include "tests/hud/HudFixture.h"

namespace {

// Fills a HUD with two weapon records, a ready video and a profile, then calls the HUD's offer
// methods directly and reads back labels, objects and profile lists. An offer is first prepared,
// which sets a ready flag, and then paid off, which uses that flag up, so the tests pay off twice
// to see that the second call changes nothing. The same fixture covers the rent countdown and the
// kill cam. A second fixture below puts a local player with two guns in an offline room and
// watches the properties the HUD publishes with a delay.
class Offers : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::SetLogToStderr(false);
        build = std::make_unique<GameDataBuild>();
        // The data manager gets a plain pointer; the fixture owns the build, and as a member it
        // outlives TearDown.
        engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = build.get();
        ads = engine::GameObject::Create("Ads")->AddComponent<AdPlacements>();
        ads->gostermeyeHazir = true;
        // All five class tables below point at these same two records, so a name such as "Gun 1"
        // does not tell the class. Tests that care about the class check its index or its profile
        // list.
        for (int i = 0; i < 2; ++i) {
            weapons[i].name = "Gun " + std::to_string(i);
            weapons[i].spriteName = "gun" + std::to_string(i);
            weapons[i].damage = 40.9f;
            // Fractional damage and steps on purpose of the upgrade test's numbers: its expected
            // texts hold only when both are cut to whole numbers. There is one step for each of
            // the 50 levels.
            weapons[i].upgradeDamage = std::vector<float>(50, 2.5f);
        }
        for (auto* table : {&hud->weaopanStats_SMG, &hud->weaopanStats_Rifle, &hud->weaopanStats_Shotgun,
                            &hud->weaopanStats_Sniper, &hud->weaopanStats_MachineGun})
            *table = {&weapons[0], &weapons[1]};
        hud->rentOfferGo = MakeObject("rent");
        hud->freeUpgradeOffer = MakeObject("upgrade");
        hud->weaponNameToRent = Make<ui::UILabel>("rent name");
        hud->currentSideGunDamage = Make<ui::UILabel>("now");
        hud->upgradedSideGunDamage = Make<ui::UILabel>("next");
        hud->upgradeSideGunLevel = Make<ui::UILabel>("level");
    }
    void TearDown() override {
        AdPlacements::Static = nullptr;
        HudFixture::TearDown();
    }
    // Owns (or rents) both weapons of every class except the named one.
    void OwnAllBut(int freeClass, int freeWeapon, bool rentInstead) {
        // The order SMG, rifle, shotgun, sniper, machine gun must match the HUD's class numbers,
        // as freeClass is compared with rentClassRandom: 4 is the machine gun. Passing -1 for both
        // arguments leaves no weapon free.
        auto* p = &Prof();
        std::optional<PairList>* owned[] = {&p->SMG_Alindi(), &p->Rifle_Alindi(), &p->Shotgun_Alindi(),
                                            &p->Sniper_Alindi(), &p->MachineGun_Alindi()};
        std::optional<PairList>* rented[] = {&p->SMG_Kiralandi(), &p->Rifle_Kiralandi(), &p->Shotgun_Kiralandi(),
                                             &p->Sniper_Kiralandi(), &p->MachineGun_Kiralandi()};
        for (int c = 0; c < 5; ++c)
            for (int w = 0; w < 2; ++w)
                if (c != freeClass || w != freeWeapon) {
                    // An odd sum of class and weapon is rented for one game, an even one is owned:
                    // SMG 0 is owned, SMG 1 rented, rifle 0 rented, rifle 1 owned. Both reasons
                    // for skipping a weapon thus occur.
                    if (rentInstead && (c + w) % 2)
                        Profile::SetSilahKiralandi(*rented[c], w, 1);
                    else
                        Profile::SetSilahAlindimi(*owned[c], w, 1);
                }
    }
    std::unique_ptr<GameDataBuild> build;
    AdPlacements* ads = nullptr;
    WeaponStats weapons[2];
};

TEST_F(Offers, RentOfferSkipsOwnedAndRentedWeaponsAndRentsInItsOwnClass) {
    OwnAllBut(4, 1, true);
    for (int round = 0; round < 5; ++round) {  // random draws: the one candidate left each time
        hud->ChooseWeaponToRent();
        ASSERT_TRUE(hud->rentOfferReady);
        EXPECT_EQ(hud->rentClassRandom, 4);
        EXPECT_EQ(hud->rentWeaponRandom, 1);
        EXPECT_TRUE(hud->rentOfferGo->ActiveSelf());
        EXPECT_EQ(hud->weaponNameToRent->Text(), "Gun 1");
    }
    hud->GiveWeapon();
    EXPECT_EQ(Prof().Equiped_MachineGun(), 1);
    // The payoff rents the weapon for two games and equips it in its own class; the SMG slot stays
    // at 0.
    EXPECT_EQ(Profile::GetSilahKiralandi(Prof().MachineGun_Kiralandi(), 1), 2);
    EXPECT_EQ(Prof().Equiped_SMG(), 0);

    // The payoff grants only the offer prepared on this screen, once.
    Profile::SetSilahKiralandi(Prof().MachineGun_Kiralandi(), 1, 0);
    // With the count put back to 0, a second grant would show up as a count above 0.
    hud->GiveWeapon();
    EXPECT_EQ(Profile::GetSilahKiralandi(Prof().MachineGun_Kiralandi(), 1), 0);
}

TEST_F(Offers, RentOfferStaysHiddenWhenNothingIsLeftOrInAMission) {
    struct Case {
        const char* what;
        bool allOwned, single, videoReady;
    };
    // Each case has a single reason to hide the offer. The owned case comes last because what
    // OwnAllBut writes stays in the profile for later passes.
    for (auto c : {Case{"single-player mission", false, true, true}, Case{"no video ready", false, false, false},
                   Case{"everything owned", true, false, true}}) {
        SCOPED_TRACE(c.what);
        if (c.allOwned) OwnAllBut(-1, -1, false);
        hud->singleModeActive = c.single;
        ads->gostermeyeHazir = c.videoReady;
        // Shown beforehand, so that the check proves the call hides it.
        hud->rentOfferGo->SetActive(true);
        hud->ChooseWeaponToRent();
        EXPECT_FALSE(hud->rentOfferGo->ActiveSelf());
        EXPECT_FALSE(hud->rentOfferReady);
        hud->GiveWeapon();  // a late payoff rents nothing
        auto* p = &Prof();
        for (auto* list : {&p->SMG_Kiralandi(), &p->Rifle_Kiralandi(), &p->Shotgun_Kiralandi(), &p->Sniper_Kiralandi(),
                           &p->MachineGun_Kiralandi()})
            for (int w = 0; w < 2; ++w) EXPECT_EQ(Profile::GetSilahKiralandi(*list, w), 0);
    }
}

TEST_F(Offers, FreeUpgradeRaisesTheLevelListUpToFifty) {
    // Only the sniper's permanent weapon (1) is equipped; elsewhere none or another one is.
    Prof().SetSMG_AnaSilahSonsuz(0);
    // SMG 1 is in hand while the permanent one is 0, so this class must not be picked for the
    // upgrade.
    Prof().SetEquiped_SMG(1);
    Prof().SetRifle_AnaSilahSonsuz(-1);
    Prof().SetShotgun_AnaSilahSonsuz(-1);
    Prof().SetMachineGun_AnaSilahSonsuz(-1);
    Prof().SetSniper_AnaSilahSonsuz(1);
    Prof().SetEquiped_Sniper(1);
    struct Case {
        int level;
        bool offered;
        const char *now, *next;
    };
    // Damage and step are cut to whole numbers before they are combined: at level 49 it is 40 + 49
    // * 2 = 138 and next 40 + 50 * 2 = 140; at level 3 it is 46 and 48. Level 50 is the cap, so no
    // offer is made.
    for (auto [level, offered, now, next] : {Case{49, true, "138", "140"}, Case{50, false, "", ""}, Case{3, true, "46", "48"}}) {
        SCOPED_TRACE(level);
        Profile::SetSilahSeviye(Prof().SilahSeviye_Sniper(), 1, level);
        // Cleared because the level 50 case expects empty texts and would otherwise still find
        // those of level 49.
        hud->currentSideGunDamage->SetText("");
        hud->upgradedSideGunDamage->SetText("");
        ads->gostermeyeHazir = true;  // the frames run below let the placements re-check their (absent) ad layer
        hud->CheckForFreeUpgrade();
        EXPECT_EQ(hud->freeUpgradeOffer->ActiveSelf(), offered);
        EXPECT_EQ(hud->freeUpgradeReady, offered);
        EXPECT_EQ(hud->currentSideGunDamage->Text(), now);
        EXPECT_EQ(hud->upgradedSideGunDamage->Text(), next);
        hud->GiveFreeUpgrade();
        Run(0.4);
        EXPECT_EQ(Profile::GetSilahSeviye(Prof().SilahSeviye_Sniper(), 1), offered ? level + 1 : level);
        hud->GiveFreeUpgrade();  // a second payoff for the same offer raises nothing
        Run(0.4);
        EXPECT_EQ(Profile::GetSilahSeviye(Prof().SilahSeviye_Sniper(), 1), offered ? level + 1 : level);
    }
}

TEST_F(Offers, ExpiredRentalGivesWayToThePermanentWeaponInEveryClass) {
    struct Case {
        const char* what;
        int rented;
        bool owned;
        int equippedAfter, leftAfter;
    };
    // The count drops by one but not below 0. Only a drop from 1 to 0 of a weapon that is not
    // owned brings back the permanent weapon 0; a count that was already 0 leaves weapon 1
    // equipped.
    for (auto c : {Case{"last rented game", 1, false, 0, 0}, Case{"games left", 2, false, 1, 1},
                   Case{"owned meanwhile", 1, true, 1, 0}, Case{"not rented", 0, false, 1, 0}}) {
        SCOPED_TRACE(c.what);
        Prof().SetShotgun_AnaSilahSonsuz(0);
        Prof().SetEquiped_Shotgun(1);
        Profile::SetSilahKiralandi(Prof().Shotgun_Kiralandi(), 1, c.rented);
        Profile::SetSilahAlindimi(Prof().Shotgun_Alindi(), 1, c.owned ? 1 : 0);
        hud->DecreaseRentCount();
        EXPECT_EQ(Prof().Equiped_Shotgun(), c.equippedAfter);
        EXPECT_EQ(Profile::GetSilahKiralandi(Prof().Shotgun_Kiralandi(), 1), c.leftAfter);
    }
}

TEST_F(Offers, KillCamShowsTheKillersWeaponAndClearsUnknownIds) {
    hud->weaopanStats = {&weapons[0], &weapons[1]};
    hud->usedEnemyGun = Make<ui::UISprite>("gun");
    hud->gunName = Make<ui::UILabel>("gun name");
    // The table has two entries, so 7 and -3 lie outside it. Each follows a known id, which means
    // the empty texts come from clearing and not from the labels' first state.
    for (auto [id, sprite, name] : {std::tuple{1, "gun1", "Gun 1"}, std::tuple{7, "", ""}, std::tuple{0, "gun0", "Gun 0"},
                                    std::tuple{-3, "", ""}}) {
        hud->KillCam_Order(id);
        EXPECT_EQ(hud->usedEnemyGun->spriteName, sprite) << id;
        EXPECT_EQ(hud->gunName->Text(), name) << id;
    }
}

TEST_F(Offers, TessikFreeUpgradeShowsTheEquippedHerosPicture) {
    build->project = GameDataBuild::Project::Tessik;
    CharacterStats heroes[2];
    heroes[0].characterName = "Vela";
    heroes[1].characterName = "Orrin";
    auto* cm = engine::GameObject::Create("Characters")->AddComponent<CharacterManager>();
    cm->characterStats = {&heroes[0], &heroes[1]};
    hud->upgradeGunSprite = Make<ui::UISprite>("picture");
    // Index 1 selects both the second weapon record and the second hero, so the picture's name
    // tells which table was read.
    Prof().SetEquiped_SMG(1);
    Profile::SetSilahAlindimi(Prof().SMG_Alindi(), 1, 1);
    hud->PrepareFreeUpgradePopup();
    ASSERT_TRUE(hud->freeUpgradeReady);
    EXPECT_EQ(hud->upgradeGunSprite->spriteName, "Orrin");  // the hero, not its weapon record "gun1"
    EXPECT_EQ(hud->currentSideGunDamage->Text(), "40");
}

// The local player's weapon properties in an offline room, published from the avatar's rack.
class GunProperties : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::SetLogToStderr(false);
        client = std::make_unique<rt::Client>(rt::ClientSettings{});
        rt::NetObjects::Install(*world->rt, *client);
        client->SetOfflineMode(true);
        client->CreateRoom("solo", rt::RoomOptions{});
        world->Step(0.02);
        auto* go = engine::GameObject::Create("_RoomController(Clone)");
        rc = go->AddComponent<RoomController>();
        rc->SetEnabled(false);
        // The avatar stays inactive throughout; the rack and guns only hold the values the test
        // sets, with different numbers in each gun so that a mix-up shows.
        auto* avatar = engine::GameObject::Create("Me");
        avatar->SetActive(false);
        rack = avatar->AddComponent<PlayerWeapons>();
        for (int i = 0; i < 2; ++i) guns[i] = avatar->AddComponent<FPSWeapon>();
        guns[0]->globalIndex = 7, guns[0]->silahLevel = 2, guns[0]->damage = 40;
        guns[1]->globalIndex = 9, guns[1]->silahLevel = 0, guns[1]->damage = 55;
        rc->playerObject = avatar;
        // Started last, when the room, its controller and the player object are in place.
        StartHud();
    }
    void TearDown() override {
        // The client is destroyed after the base fixture's teardown, since NetObjects and the
        // world were set up around it.
        rt::NetObjects::Uninstall();
        HudFixture::TearDown();
        client.reset();
    }
    // Gives -1 for a key that was not published, which differs from a real level of 0.
    int Published(const char* key) { return PropertyInt(client->LocalPlayer()->customProperties, key, -1); }
    std::unique_ptr<rt::Client> client;
    RoomController* rc = nullptr;
    PlayerWeapons* rack = nullptr;
    FPSWeapon* guns[2] = {};
};

TEST_F(GunProperties, EachPublicationShowsTheWeaponInHandOneSecondAfterItsStart) {
    ASSERT_NE(client->LocalPlayer(), nullptr);
    rack->currentSelectedWeapon = guns[0];
    hud->Start_Gun_SetCustomProperties();
    Run(0.5);
    // The first publication is due at 1.0 s and the second at 1.5 s. At 1.05 s the values are
    // those of gun 9, so the weapon is read when the delay ends, and the second call has not
    // cancelled the first.
    rack->currentSelectedWeapon = guns[1];  // switched within the second
    hud->Start_Gun_SetCustomProperties();
    Run(0.55);
    EXPECT_EQ(Published("GunID"), 9);
    EXPECT_EQ(Published("GunLv"), 0);
    EXPECT_EQ(Published("GunDmg"), 55);
    guns[1]->damage = 61;  // its damage changed before the second publication
    // Runs on to 1.55 s, past the second publication, which must pick up the new damage.
    Run(0.5);
    EXPECT_EQ(Published("GunDmg"), 61);
    rack->currentSelectedWeapon = static_cast<FPSWeapon*>(nullptr);  // nothing in hand: nothing published
    // After 1.1 s the publication would be due; the old id 9 staying in place shows that an empty
    // hand does not overwrite it.
    hud->Start_Gun_SetCustomProperties();
    Run(1.1);
    EXPECT_EQ(Published("GunID"), 9);
}

}  // namespace
