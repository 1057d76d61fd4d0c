// Touch buttons write the shared input flags; the layout editor saves 15 positions that a later run
// of the match HUD applies.
#include <gtest/gtest.h>
#include "foundation/PerkData.h"
#include "foundation/UserPrefs.h"
#include "hud/ControlSettings.h"
#include "match/GameSettings.h"
#include "menu/TutorGate.h"
#include "menu/UlkeSecim.h"
#include "tests/hud/HudFixture.h"

namespace {

using engine::PlayerPrefs;
using hudtest::HudFixture;

// Handlers of the match HUD are called directly, and their effect is read from static GameSettings
// flags, from the active state of panels and from PlayerPrefs. The fixture tests fill in only the
// HUD fields they need and then call StartHud, so fields and preferences have to be set before
// that call. The last test builds its own runtimes instead: the menu's layout editor saves button
// positions in one, and the HUD of the next reads them back from the same folder.
// HudControl::Static outlives a runtime and is cleared by hand there.
TEST_F(HudFixture, ButtonsSetTheInputFlagsAndTheClassPopupToggles) {
    hud->changeWeaponWeaponButtons = MakeObject("popup");
    hud->sniperScope = MakeObject("scope");
    hud->sniperScope->SetActive(false);
    PlayerPrefs::SetInt("Tutor", 1);
    StartHud();
    // The flags are static and could still be set by an earlier test, so they start from a known
    // state.
    GameSettings::mobileFiring = GameSettings::mobileAiming = GameSettings::mobileReloading = false;
    hud->AteseBasla();
    EXPECT_TRUE(GameSettings::mobileFiring);
    hud->AtesiDurdur();
    EXPECT_FALSE(GameSettings::mobileFiring);
    hud->AimKapat();  // scope hidden: nothing
    EXPECT_FALSE(GameSettings::mobileAiming);
    hud->sniperScope->SetActive(true);
    hud->AimKapat();
    EXPECT_TRUE(GameSettings::mobileAiming);
    hud->Reload();
    EXPECT_TRUE(GameSettings::mobileReloading);

    hud->ChangeWeapon();
    EXPECT_TRUE(hud->changeWeaponWeaponButtons->ActiveSelf());
    hud->ChangeWeapon();
    EXPECT_FALSE(hud->changeWeaponWeaponButtons->ActiveSelf());
    // Opens the popup a third time, so that the closed state checked below is the work of
    // SelectSniper and not of the toggle.
    hud->ChangeWeapon();
    hud->SelectSniper();
    EXPECT_EQ(GameSettings::switchWeaponIndex, 4);
    EXPECT_FALSE(hud->isChangeButtonAktive);
    EXPECT_FALSE(hud->changeWeaponWeaponButtons->ActiveSelf());
    // The widget toolkit reaches the handlers by name.
    EXPECT_TRUE(hud->CallMethod("SelectKnife"));
    EXPECT_EQ(GameSettings::switchWeaponIndex, 7);
}

TEST_F(HudFixture, SendingChatClearsTheTypedValueAndTheLabelShowsThePlaceholder) {
    hud->chatInputGO = MakeObject("chatInput");
    hud->inputTextChat = Make<ui::UILabel>("chatLabel");
    hud->uiInputChat = hud->chatInputGO->AddComponent<ui::UIInput>();
    hud->uiInputChat->label = hud->inputTextChat;
    hud->uiInputChat->defaultText = "Type here";
    StartHud();
    hud->uiInputChat->SetValue("gg");
    world->Step(0.02);
    ASSERT_EQ(hud->inputTextChat->text, "gg");
    GameSettings::updateChatMessages = false;
    hud->SendChat();
    EXPECT_EQ(hud->uiInputChat->Value(), "");
    EXPECT_FALSE(hud->chatInputGO->ActiveSelf());
    EXPECT_TRUE(GameSettings::updateChatMessages);  // the rows are redrawn
    // Sending hid the input object, so it is shown again and given a frame before the placeholder
    // is read.
    hud->chatInputGO->SetActive(true);
    world->Step(0.02);
    EXPECT_EQ(hud->inputTextChat->text, "Type here");
}

TEST_F(HudFixture, PerkBonusesFollowTheClassAndTheKnifeKeepsTheLast) {
    PerkData damage, rate;
    damage.perkType = PerkData::PerkType::damage;
    damage.value = 2;
    // The list holds the gain of each level and the gains add up on top of value. At level 2 the
    // bonus is 2 + 1 + 1.5 = 4.5; with the whole list it is 2 + 1 + 1.5 + 3 = 7.5.
    damage.upgradeValue = {1, 1.5f, 3};
    rate.perkType = PerkData::PerkType::fireRate;
    rate.value = 1.2f;
    hud->perk_Stats_Rifle = {&damage, &rate};
    // The digit at the end of the key is the perk's index in perk_Stats_Rifle, so only the damage
    // perk at 0 is bought. The fire rate perk at 1 has no key and leaves its factor at 1.
    PlayerPrefs::SetInt(UserPrefKey("Perk_Purchaced_RIFLE0"), 1);
    PlayerPrefs::SetInt(UserPrefKey("Perk_Level_RIFLE0"), 2);
    StartHud();
    hud->PerkRefresh(2);
    EXPECT_FLOAT_EQ(hud->extraPerkValue_Damage, 4.5f);
    EXPECT_FLOAT_EQ(hud->extraPerkValue_FireRate, 1);  // not bought
    EXPECT_EQ(hud->sectionTitle, "RIFLE");
    // 7 is the knife, the same index that SelectKnife sets. It must not reset the rifle's 4.5.
    hud->PerkRefresh(7);
    EXPECT_FLOAT_EQ(hud->extraPerkValue_Damage, 4.5f);
    PlayerPrefs::SetInt(UserPrefKey("Perk_Level_RIFLE0"), 9);  // past the upgrade list: its whole list counts
    hud->PerkRefresh(2);
    EXPECT_FLOAT_EQ(hud->extraPerkValue_Damage, 7.5f);
    hud->PerkRefresh(1);  // no SMG perks: the defaults
    // The damage bonus is neutral at 0, while accuracy and fire rate are neutral at 1.
    EXPECT_FLOAT_EQ(hud->extraPerkValue_Damage, 0);
    EXPECT_FLOAT_EQ(hud->extraPerkValue_Accuracy, 1);
}

TEST(ButtonLayout, SavedLayoutIsAppliedByTheMatchHudOfALaterRun) {
    auto dir = testworld::FreshDir("layout");
    // Each call builds a new runtime over the same folder, so the preferences saved by the first
    // run are what the second one starts with.
    auto runtime = [&] {
        engine::RuntimeOptions o;
        o.dataPath = dir;
        return std::make_unique<engine::Runtime>(o);
    };
    auto sprite = [](const char* name) { return engine::GameObject::Create(name)->AddComponent<ui::UISprite>(); };
    {
        auto rt = runtime();
        engine::SceneManager::CreateScene("Menu");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        auto* u = engine::GameObject::Create("Ulke")->AddComponent<UlkeSecim>();
        u->ulkeSecPanel = engine::GameObject::Create("countries");
        // Both panels start hidden, so finding one active later shows which way KontrolKaydet
        // went.
        u->ulkeSecPanel->SetActive(false);
        auto* go = engine::GameObject::Create("ControlSettings");
        auto* cs = go->AddComponent<ControlSettings>();
        cs->fireSprite = sprite("fire");
        cs->aimSprite = sprite("aim");
        cs->reloadSprite = sprite("reload");
        cs->weaponSprite = sprite("weapon");
        cs->jumpSprite = sprite("jump");
        cs->healthSprite = sprite("health");
        cs->girisPanel = engine::GameObject::Create("entry");
        cs->girisPanel->SetActive(false);
        // The defaults do not cover this button. A position set by hand shows that DefaultAyarlar
        // leaves it alone.
        cs->healthSprite->GetTransform()->SetPosition({0.25f, 0.5f, 0});
        EXPECT_EQ(MenuStartFromPrefs(), MenuStart::Tutorial);  // first run
        PlayerPrefs::SetInt("Tutor", 1);
        EXPECT_EQ(MenuStartFromPrefs(), MenuStart::LayoutEditor);  // tutorial done, no layout saved
        cs->DefaultAyarlar();
        EXPECT_EQ(cs->fireSprite->GetTransform()->Position(), (engine::Vector3{1.140583f, -0.525f, 0}));
        EXPECT_EQ(cs->jumpSprite->GetTransform()->Position(), (engine::Vector3{0.5735822f, -0.7266245f, 0}));
        EXPECT_EQ(cs->weaponSprite->GetTransform()->Position(), (engine::Vector3{1.395863f, 0.006219989f, 0}));
        EXPECT_EQ(cs->healthSprite->GetTransform()->Position(), (engine::Vector3{0.25f, 0.5f, 0}));  // no default
        // Applying the defaults only moves the sprites; the mark of a saved layout appears with
        // KontrolKaydet.
        EXPECT_FALSE(PlayerPrefs::HasKey("Kayitli"));
        cs->fireSprite->GetTransform()->SetPosition({0.9f, -0.4f, 0});  // dragged

        SM::Profile()->SetCountry(-1);
        cs->KontrolKaydet();
        EXPECT_TRUE(u->ulkeSecPanel->ActiveSelf());  // no country yet: the country selection opens
        EXPECT_FALSE(cs->girisPanel->ActiveSelf());
        SM::Profile()->SetCountry(3);
        cs->KontrolKaydet();
        EXPECT_TRUE(cs->girisPanel->ActiveSelf());
        EXPECT_EQ(PlayerPrefs::GetInt("Kayitli"), 1);
        EXPECT_EQ(MenuStartFromPrefs(), MenuStart::EntryPanel);
        // Five buttons with three axes make the 15 keys. The lower-case "jump" is part of the
        // stored name, so changing its spelling would lose layouts already saved.
        for (const char* b : {"Fire", "Aim", "Reload", "jump", "Health"})
            for (char a : {'X', 'Y', 'Z'}) EXPECT_TRUE(PlayerPrefs::HasKey(std::string(b) + a)) << b << a;
        // The weapon button gets a default position but is not among the saved ones.
        EXPECT_FALSE(PlayerPrefs::HasKey("WeaponX"));
        // Written out while the runtime is still up, since the next run sees only what has reached
        // the folder.
        PlayerPrefs::Save();
        rt->Shutdown();
    }
    {
        auto rt = runtime();
        engine::SceneManager::CreateScene("Map");
        PlayerPrefs::SetInt("Tutor", 1);
        auto* hud = engine::GameObject::Create("UI Root")->AddComponent<HudControl>();
        hud->fireButton = sprite("fire");
        hud->healthButton = sprite("health");
        hud->jumpButton = sprite("jump");
        hud->fireButtonGO = engine::GameObject::Create("fireGO");
        rt->Step(0.02);
        // The dragged position must win over the default of (1.140583, -0.525). Jump was not
        // dragged, so its saved position equals the default.
        EXPECT_EQ(hud->fireButton->GetTransform()->Position(), (engine::Vector3{0.9f, -0.4f, 0}));
        EXPECT_EQ(hud->healthButton->GetTransform()->Position(), (engine::Vector3{0.25f, 0.5f, 0}));
        EXPECT_EQ(hud->jumpButton->GetTransform()->Position(), (engine::Vector3{0.5735822f, -0.7266245f, 0}));
        EXPECT_TRUE(hud->autoFire);  // "FireOption" missing: automatic, fire button hidden
        EXPECT_FALSE(hud->fireButtonGO->ActiveSelf());
        rt->Shutdown();
        // The static pointer would otherwise still refer to a HUD whose runtime is gone when the
        // next test starts.
        HudControl::Static = nullptr;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
