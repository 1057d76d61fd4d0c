// The selection window's hero and weapon-class slots, the class popup's buttons, the inventory lists and the
// lost hero's cool-down.
#include <gtest/gtest.h>

#include "economy/SilahSecim.h"
#include "foundation/CharacterManager.h"
#include "foundation/CharacterStats.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "foundation/UserPrefs.h"
#include "foundation/WeaponStats.h"
#include "match/GameSettings.h"
#include "tests/hud/HudFixture.h"

namespace {

using engine::PlayerPrefs;
using P = GameDataBuild::Project;

class Selection : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::SetLogToStderr(false);
        build = std::make_unique<GameDataBuild>();
        engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = build.get();
        for (int i = 0; i < 3; ++i) {
            guns[i].name = "Gun " + std::to_string(i);
            guns[i].spriteName = "gun" + std::to_string(i);
        }
    }
    // Three hero slots with their sprites, names, check marks, buttons and cool-down bars.
    void HeroSlots() {
        for (int i = 0; i < 3; ++i) {
            heroes[i].characterName = "Hero" + std::to_string(i);
            hud->heroButtons.push_back(Make<ui::UIButton>(std::to_string(i)));
            hud->heroSprites.push_back(Make<ui::UISprite>("hero"));
            hud->heroTypeSprites.push_back(Make<ui::UISprite>("type"));
            hud->heroNames.push_back(Make<ui::UILabel>("name"));
            hud->checkmarkCharacterSelection.push_back(MakeObject("check"));
            hud->heroSliders.push_back(Make<ui::UIProgressBar>("cooldown"));
        }
        auto* cm = engine::GameObject::Create("Characters")->AddComponent<CharacterManager>();
        cm->characterStats = {&heroes[0], &heroes[1], &heroes[2]};
        engine::GameObject::Create("Shop")->AddComponent<SilahSecim>()->weaopanStats_SMG = {&guns[0], &guns[1], &guns[2]};
    }
    std::unique_ptr<GameDataBuild> build;
    CharacterStats heroes[3];
    WeaponStats guns[3];
};

TEST_F(Selection, HeroSlotsShowEmptySlotsAndEquipTheChosenHero) {
    build->project = P::Tessik;
    HeroSlots();
    PlayerPrefs::SetInt(UserPrefKey("SelectedHero0"), 2);
    PlayerPrefs::SetInt(UserPrefKey("SelectedHero1"), -1);
    PlayerPrefs::SetInt(UserPrefKey("SelectedHero2"), 9);  // not in the hero table: shown empty
    PlayerPrefs::SetInt("LastSelectedSlot", 7);  // no such slot: the first
    hud->PrepareTeamUI();
    EXPECT_EQ(hud->heroNames[0]->Text(), "Hero2");
    EXPECT_EQ(hud->heroTypeSprites[0]->spriteName, "gun2");
    EXPECT_EQ(hud->heroNames[1]->Text(), "");
    EXPECT_EQ(hud->heroSprites[1]->spriteName, "");
    EXPECT_TRUE(hud->isHeroSlotEmpty[1]);
    EXPECT_EQ(hud->heroNames[2]->Text(), "");
    EXPECT_EQ(hud->selectedHeroSlot, 0);
    EXPECT_EQ(Prof().Equiped_SMG(), 2);

    hud->SelectHero(1);  // the empty slot equips item 0
    EXPECT_EQ(Prof().Equiped_SMG(), 0);
    EXPECT_TRUE(hud->checkmarkCharacterSelection[1]->ActiveSelf());
    EXPECT_FALSE(hud->checkmarkCharacterSelection[0]->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("LastSelectedSlot", -1), 1);
}

TEST_F(Selection, WeaponClassSlotsSelectTheirClassEvenWhenEmpty) {
    build->project = P::Pelmora;
    hud->weaopanStats_Sniper = {&guns[0], &guns[1]};
    for (int i = 0; i < 5; ++i) {
        hud->weaponSelectionSprites.push_back(Make<ui::UISprite>("gun"));
        hud->weaponSelectionNames.push_back(Make<ui::UILabel>("name"));
        hud->checkmarkWeaponSelection.push_back(MakeObject("check"));
    }
    engine::Ref<engine::GameObject>* popup[] = {&hud->smgSelectionButton, &hud->rifleSelectionButton, &hud->shotgunSelectionButton,
                   &hud->sniperSelectionButton, &hud->machineGunSelectionButton};
    for (auto* b : popup) *b = MakeObject("class button");
    Prof().SetEquiped_Sniper(-1);
    hud->PrepareWeaponSelectionUI();
    EXPECT_TRUE(hud->isWeaponSlotEmpty[3]);
    EXPECT_EQ(hud->weaponSelectionNames[3]->Text(), "");
    EXPECT_EQ(GameSettings::switchWeaponIndex, 1);
    hud->SelectWeapon(3);
    EXPECT_EQ(GameSettings::switchWeaponIndex, 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*popup[i])->ActiveSelf(), i == 3) << i;
    Prof().SetEquiped_Sniper(1);
    hud->PrepareWeaponSelectionUI();
    EXPECT_EQ(hud->weaponSelectionNames[3]->Text(), "Gun 1");
}

TEST_F(Selection, PopupOffersTheClassesWithOwnedOrRentedWeapons) {
    engine::Ref<engine::GameObject>* popup[] = {&hud->smgSelectionButton, &hud->rifleSelectionButton, &hud->shotgunSelectionButton,
                   &hud->sniperSelectionButton, &hud->machineGunSelectionButton};
    for (auto* b : popup) *b = MakeObject("class button");
    for (auto* list : {&hud->gunsInventory_SMG, &hud->gunsInventory_Rifle, &hud->gunsInventory_Shotgun,
                       &hud->gunsInventory_Sniper, &hud->gunsInventory_MachineGun})
        for (int i = 0; i < 3; ++i) list->push_back(MakeObject("entry"));
    auto shown = [&] {
        std::string out;
        for (auto* b : popup) out += (*b)->ActiveSelf() ? '1' : '0';
        return out;
    };
    Profile::SetSilahAlindimi(Prof().SMG_Alindi(), 0, 1);
    hud->ChangeWeaponButtonUpdate();
    EXPECT_EQ(shown(), "10000");
    Profile::SetSilahKiralandi(Prof().Sniper_Kiralandi(), 2, 1);  // rented, last id of the list
    Profile::SetSilahAlindimi(Prof().Rifle_Alindi(), 3, 1);      // an id past the list counts nothing
    hud->ChangeWeaponButtonUpdate();
    EXPECT_EQ(shown(), "10010");
    for (auto* list : {&Prof().Rifle_Alindi(), &Prof().Shotgun_Alindi(), &Prof().MachineGun_Alindi()})
        Profile::SetSilahAlindimi(*list, 1, 1);
    hud->ChangeWeaponButtonUpdate();
    EXPECT_EQ(shown(), "11111");
}

TEST_F(Selection, InventoryListsShowWhatIsOwnedTickTheEquippedAndEquipTheTicked) {
    for (int i = 0; i < 4; ++i) {
        hud->gunsInventory_Rifle.push_back(MakeObject("entry"));
        auto* t = hud->gunsInventory_Rifle.back()->AddComponent<ui::UIToggle>();
        t->group = 2;
        hud->gunsToggles_Rifle.push_back(t);
    }
    Profile::SetSilahAlindimi(Prof().Rifle_Alindi(), 0, 1);
    Profile::SetSilahKiralandi(Prof().Rifle_Kiralandi(), 2, 2);
    Profile::SetSilahAlindimi(Prof().Rifle_Alindi(), 3, 1);
    Prof().SetEquiped_Rifle(2);
    hud->ListWeapons();
    std::string shown, ticked;
    for (int i = 0; i < 4; ++i) {
        shown += hud->gunsInventory_Rifle[i]->ActiveSelf() ? '1' : '0';
        ticked += hud->gunsToggles_Rifle[i]->Value() ? '1' : '0';
    }
    EXPECT_EQ(shown, "1011");
    EXPECT_EQ(ticked, "0010");

    hud->gunsToggles_Rifle[3]->Set(true);
    hud->SelectWeaponOnInventory();
    EXPECT_EQ(Prof().Equiped_Rifle(), 3);
    hud->gunsToggles_Rifle[1]->Set(true);  // ticked but not listed: not equipped
    hud->SelectWeaponOnInventory();
    EXPECT_EQ(Prof().Equiped_Rifle(), 3);
}

TEST_F(Selection, LostHeroSlotCoolsDownTenSecondsAndTheNextHeroIsChosen) {
    build->project = P::Tessik;
    HeroSlots();
    PlayerPrefs::SetInt(UserPrefKey("SelectedHero0"), 0);
    PlayerPrefs::SetInt(UserPrefKey("SelectedHero1"), -1);
    PlayerPrefs::SetInt(UserPrefKey("SelectedHero2"), 2);
    PlayerPrefs::SetInt("LastSelectedSlot", 0);
    hud->PrepareTeamUI();
    hud->KillCam_Order(0);
    EXPECT_EQ(hud->selectedHeroSlot, 2);  // slot 1 is empty
    EXPECT_EQ(Prof().Equiped_SMG(), 2);
    EXPECT_FALSE(hud->heroButtons[0]->IsEnabled());
    EXPECT_TRUE(hud->heroSliders[0]->GetGameObject()->ActiveSelf());
    Run(5.0, 0.05);
    EXPECT_NEAR(hud->heroSliders[0]->Value(), 0.5f, 0.02f);
    EXPECT_FALSE(hud->heroButtons[0]->IsEnabled());
    Run(5.2, 0.05);
    EXPECT_TRUE(hud->heroButtons[0]->IsEnabled());
    EXPECT_FALSE(hud->heroSliders[0]->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(hud->heroButtons[2]->IsEnabled());
}

}  // namespace
