// The perk, skin and hero screens as shipped, the shop's preview glow and the native-ad canvas.
#include <functional>

#include "economy/CanvasNative.h"
#include "foundation/GameDataManager.h"
#include "economy/ShopPreview.h"
#include "economy/QuestController.h"
#include "tests/economy/ShippedScreen.h"

namespace {

using engine::PlayerPrefs;
using Screens = economytest::ShippedScreen;

// Every declared reference of the root's component is bound, and every button names a handler its target has.
void ExpectBound(engine::GameObject* root, const engine::TypeInfo& type, const engine::Component* c) {
    engine::DumpContext ctx;
    for (const auto& f : type.fields) {
        const engine::Json j = f.dump(c, ctx);
        EXPECT_FALSE(j.is_null()) << type.name << "." << f.name;
        if (j.is_array()) {
            for (const auto& e : j) EXPECT_FALSE(e.is_null()) << type.name << "." << f.name;
        }
    }
    for (auto* b : root->GetComponentsInChildren<ui::UIButton>(true))
        for (const auto& d : b->onClick) {
            ASSERT_TRUE(d.target) << b->GetGameObject()->Name();
            bool found = false;
            for (const auto& comp : d.target->Components()) found = found || comp->Type().FindMethod(d.method);
            EXPECT_TRUE(found) << d.target->Name() << " has no " << d.method;
        }
}

TEST_F(Screens, ShippedScreensBindEveryWidgetAndHandler) {
    engine::LogCapture logs;
    ASSERT_NE(engine::Assets::InstantiateTemplate("CharacterManager"), nullptr);
    OpenShop();
    engine::GameObject* shopRoot = root;
    engine::GameObject* perks = Place("PerkScreen");
    ASSERT_NE(perks, nullptr);
    ExpectBound(perks, engine::TypeOf<PerkManager>(), perks->GetComponent<PerkManager>());
    ExpectBound(shop->GetGameObject(), engine::TypeOf<SilahSecim>(), shop);
    root = shopRoot;
    engine::GameObject* skins = Named("SkinSystem");
    ASSERT_NE(skins, nullptr);
    ExpectBound(skins, engine::TypeOf<SkinSistemi>(), skins->GetComponent<SkinSistemi>());
    EXPECT_EQ(skins->GetComponent<SkinSistemi>()->skins.size(), 22u);
    engine::GameObject* heroes = Place("HeroScreen");
    ASSERT_NE(heroes, nullptr);
    ExpectBound(heroes, engine::TypeOf<CharacterSelection>(), heroes->GetComponent<CharacterSelection>());
    // one hero per SMG-class weapon, with prices for every level
    ASSERT_EQ(CharacterManager::Instance->characterStats.size(), shop->weaopanStats_SMG.size());
    for (const auto& h : CharacterManager::Instance->characterStats) {
        ASSERT_TRUE(h);
        EXPECT_GE(h->upgradeCost.size(), 50u) << h->characterName;
    }
    EXPECT_FALSE(logs.Contains("rror")) << (logs.Entries().empty() ? "" : logs.Entries().front().message);
}

// What a sprite object draws: its own sprite's atlas name, "<none>" without one.
std::string Drawn(engine::GameObject* go) {
    auto* sp = go ? go->GetComponent<ui::UISprite>() : nullptr;
    return sp ? sp->spriteName : "<none>";
}

// A locked weapon shows a lock, the level rows show stars and the skins' locks a lock: the atlas's own
// pictures, not the generic placeholder.
TEST_F(Screens, LocksAndStarsDrawTheAtlasLockAndStar) {
    ASSERT_NE(engine::Assets::InstantiateTemplate("CharacterManager"), nullptr);
    OpenShop();
    int shownLocks = 0;
    for (auto* locks : {&shop->gunLock_PISTOL, &shop->gunLock_SMG, &shop->gunLock_RIFLE, &shop->gunLock_SHOTGUN,
                        &shop->gunLock_SNIPER, &shop->gunLock_MACHINEGUN})
        for (auto& lock : *locks) {
            ASSERT_TRUE(lock);
            EXPECT_EQ(Drawn(lock.get()), "lock") << lock->Name();
            shownLocks += lock->ActiveInHierarchy();
        }
    EXPECT_GT(shownLocks, 0) << "a new player meets no locked weapon";
    for (auto* row : {&shop->stars, &shop->starsUpgrade})
        for (auto& star : *row) {
            ASSERT_TRUE(star);
            EXPECT_EQ(Drawn(star->GetGameObject()), "star") << star->GetGameObject()->Name();
        }
    auto* skins = Named("SkinSystem")->GetComponent<SkinSistemi>();
    ASSERT_FALSE(skins->kilitler.empty());
    for (auto& lock : skins->kilitler) EXPECT_EQ(Drawn(lock.get()), "lock");
}

TEST_F(Screens, PerkSectionsSellTheirOwnPerksLockedByTheMatchSkillLevel) {
    Prof().SetTotalCoin(2000);
    PlayerPrefs::SetInt("RIFLE_LVL", 1);
    engine::GameObject* root = Place("PerkScreen");
    ASSERT_NE(root, nullptr);
    auto* perks = root->GetComponent<PerkManager>();
    ASSERT_TRUE(Press("OpenPerks")) << why;
    EXPECT_FALSE(Shown("commonSectionGO"));
    ASSERT_TRUE(Press("SectionRIFLE")) << why;
    ASSERT_TRUE(Press("RIFLE Perk1")) << why;
    world->Run(0.2, 0.02);
    EXPECT_EQ(perks->sectionTitle, "RIFLE");
    EXPECT_EQ(perks->perk_CURRENT_stats, &perks->perks_RIFLE_Stats);
    EXPECT_EQ(perks->selectedPerkIndex, 1);
    EXPECT_EQ(perks->perkLockLevelText_RIFLE[1]->text, "LEVEL 2");
    EXPECT_FALSE(perks->buyButton->IsEnabled());

    PlayerPrefs::SetInt("RIFLE_LVL", 2);
    perks->PerkUpgradeAndBuyControl();
    EXPECT_TRUE(perks->buyButton->IsEnabled());
    ASSERT_TRUE(Press("BuyPerk")) << why;
    EXPECT_EQ(Prof().TotalCoin(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("Perk_Purchaced_RIFLE1")), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("Perk_Purchaced_SMG1")), 0);
    EXPECT_EQ(perks->perkLockLevelText_RIFLE[1]->text, "");
    // Bought at its top level: no upgrade, and the free upgrade (it grants nothing) is never offered.
    PlayerPrefs::SetInt(UserPrefKey("Perk_Level_RIFLE1"), 5);
    perks->RefreshDetails();
    EXPECT_FALSE(Shown("UpgradePerk"));
    EXPECT_FALSE(Shown("FreePerkUpgrade"));
}

TEST_F(Screens, ACaseChargesAndGivesItsSkinBeforeTheOpeningPlays) {
    OpenShop();
    auto* skins = Named("SkinSystem")->GetComponent<SkinSistemi>();
    ASSERT_TRUE(Press("OpenSkins")) << why;
    ASSERT_TRUE(Press("OpenBox")) << why;
    auto owned = [&] {
        int n = 0;
        for (int k = 0; k < 22; ++k) n += PlayerPrefs::GetInt(UserPrefKey("GunSkinAlindi" + std::to_string(k))) == 1;
        return n;
    };
    Prof().SetTotalGold(49);
    ASSERT_TRUE(Press("CaseGold")) << why;
    EXPECT_EQ(Prof().TotalGold(), 49);
    EXPECT_EQ(owned(), 0);

    Prof().SetTotalGold(50);
    ASSERT_TRUE(Press("CaseGold")) << why;
    EXPECT_EQ(Prof().TotalGold(), 0);
    EXPECT_EQ(owned(), 1);  // before the opening has ended
    EXPECT_FALSE(Shown("caseOpened"));
    world->Run(1.2, 0.05);
    EXPECT_TRUE(Shown("caseOpened"));
    const int won = skins->randomSkin;
    EXPECT_FALSE(skins->kilitler[static_cast<std::size_t>(won)]->ActiveSelf());

    // An owned skin offers apply, a locked one the case, and both show on the weapon.
    ASSERT_TRUE(Press("TakeSkin")) << why;
    const int locked = (won + 1) % 22;
    skins->ChooseSkin(locked);
    EXPECT_TRUE(Shown("OpenBox"));
    EXPECT_FALSE(Shown("ApplySkin"));
    skins->ChooseSkin(won);
    EXPECT_TRUE(Shown("ApplySkin"));
    EXPECT_EQ(skins->gunMaterials[0]->GetTexture("_DecalTex"), skins->skins[static_cast<std::size_t>(won)].get());
    ASSERT_TRUE(Press("ApplySkin")) << why;
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("GunSkin0"), -1), won);
    EXPECT_TRUE(Shown("SilahEkrani"));  // back on the shop's own weapon screen
}

TEST_F(Screens, HeroSlotsStartWithTwoHeroesAndUpgradesDeliverBeforeTheTicks) {
    ASSERT_NE(engine::Assets::InstantiateTemplate("CharacterManager"), nullptr);
    OpenShop();
    engine::GameObject* root = Place("HeroScreen");
    ASSERT_NE(root, nullptr);
    auto* heroes = root->GetComponent<CharacterSelection>();
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("SelectedHero0"), -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("SelectedHero1"), -1), 1);
    EXPECT_EQ(heroes->selectedHeroSprites[2]->spriteName, "Plus");
    EXPECT_EQ(heroes->selectedHeroTypeSprites[1]->spriteName, shop->weaopanStats_SMG[1]->spriteName);
    EXPECT_FALSE(heroes->IsCharacterInTeam(1));
    EXPECT_TRUE(heroes->IsCharacterInTeam(4));
    // Opening the hero screen lets the next match announce quest completions again.
    auto* quests = engine::GameObject::Create("Quests")->AddComponent<QuestController>();
    quests->gorevTamam0 = quests->gorevTamam1 = quests->gorevTamam2 = true;
    ASSERT_TRUE(Press("OpenHeroes")) << why;
    EXPECT_FALSE(quests->gorevTamam0 || quests->gorevTamam1 || quests->gorevTamam2);
    ASSERT_TRUE(Press("HeroBack")) << why;

    struct Case {
        int level;
        bool gold;
    };
    for (Case c : {Case{29, false}, Case{30, true}}) {
        SCOPED_TRACE(c.level);
        PlayerPrefs::SetInt(UserPrefKey("CharAlindi3"), 1);
        PlayerPrefs::SetInt(UserPrefKey("CharSeviye3"), c.level);
        const int cost = CharacterManager::Instance->characterStats[3]->upgradeCost[static_cast<std::size_t>(c.level)];
        Prof().SetTotalCoin(cost);
        Prof().SetTotalGold(cost);
        ASSERT_TRUE(Press("OpenHeroes")) << why;
        ASSERT_TRUE(Press("3")) << why;
        EXPECT_EQ(heroes->charIndex, 3);
        EXPECT_EQ(SilahSecim::smgIndex, 3);
        ASSERT_TRUE(Press("HeroUpgrade")) << why;
        ASSERT_TRUE(Press("HeroConfirmUpgrade")) << why;
        EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("CharSeviye3")), c.level + 1);
        EXPECT_EQ(Prof().TotalCoin(), c.gold ? cost : 0);
        EXPECT_EQ(Prof().TotalGold(), c.gold ? 0 : cost);
        world->Run(1.6, 0.05);
        ASSERT_TRUE(Press("HeroSuccessOK")) << why;
        ASSERT_TRUE(Press("HeroBack")) << why;
    }
}

// The player leaves the menu while a case opens or a hero upgrade ticks: what was paid stays paid, what was
// bought stays bought, and nothing more happens once the screens are gone.
TEST_F(Screens, LeavingMidAnimationKeepsTheChargeAndWhatItBought) {
    struct Case {
        const char* what;
        std::function<void()> buy;
        std::function<std::string()> state;  // the purse and what the screen sells, as text
        const char* paid;                      // that state once the purchase was confirmed
    } cases[] = {
        {"skin case",
         [this] {
             ASSERT_TRUE(Press("OpenSkins")) << why;
             ASSERT_TRUE(Press("OpenBox")) << why;
             Prof().SetTotalGold(50);
             ASSERT_TRUE(Press("CaseGold")) << why;
         },
         [this] {
             int owned = 0;
             for (int k = 0; k < 22; ++k) owned += PlayerPrefs::GetInt(UserPrefKey("GunSkinAlindi" + std::to_string(k))) == 1;
             return "gold " + std::to_string(Prof().TotalGold()) + ", skins " + std::to_string(owned);
         },
         "gold 0, skins 1"},
        {"hero upgrade",
         [this] {
             PlayerPrefs::SetInt(UserPrefKey("CharAlindi3"), 1);
             PlayerPrefs::SetInt(UserPrefKey("CharSeviye3"), 29);
             Prof().SetTotalCoin(CharacterManager::Instance->characterStats[3]->upgradeCost[29]);
             ASSERT_NE(Place("HeroScreen"), nullptr);
             ASSERT_TRUE(Press("OpenHeroes")) << why;
             ASSERT_TRUE(Press("3")) << why;
             ASSERT_TRUE(Press("HeroUpgrade")) << why;
             ASSERT_TRUE(Press("HeroConfirmUpgrade")) << why;
         },
         [this] {
             return "coins " + std::to_string(Prof().TotalCoin()) + ", level " +
                    std::to_string(PlayerPrefs::GetInt(UserPrefKey("CharSeviye3")));
         },
         "coins 0, level 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_NE(engine::Assets::InstantiateTemplate("CharacterManager"), nullptr);
        OpenShop();
        engine::GameObject* shopRoot = root;
        c.buy();
        if (HasFatalFailure()) return;
        EXPECT_EQ(c.state(), c.paid);
        // The menu goes at once (a match starts), the opening or the ticks half played.
        world->Step(0.1);
        if (root != shopRoot) engine::DestroyImmediate(root);
        engine::DestroyImmediate(shopRoot);
        world->Run(2.0, 0.05);
        EXPECT_EQ(c.state(), c.paid);
    }
}

TEST_F(Screens, WithHeroesTheShopsEquipPutsTheHeroShownIntoTheChosenSlot) {
    auto build = std::make_unique<GameDataBuild>();
    build->project = GameDataBuild::Project::Tessik;
    auto* asset = static_cast<GameDataBuild*>(engine::Assets::Add("HeroBuild", std::move(build)));
    engine::GameObject::Create("GameData")->AddComponent<GameDataManager>()->gameDataBuild = asset;
    ASSERT_NE(engine::Assets::InstantiateTemplate("CharacterManager"), nullptr);
    OpenShop();
    engine::GameObject* shopRoot = root;
    engine::GameObject* heroRoot = Place("HeroScreen");
    ASSERT_NE(heroRoot, nullptr);
    auto* heroes = heroRoot->GetComponent<CharacterSelection>();
    root = shopRoot;
    ASSERT_TRUE(Press("MP9")) << why;  // hero 1 stands in slot 1
    EXPECT_FALSE(shop->euippedButton->IsEnabled());
    ASSERT_TRUE(Press("Scorpion")) << why;  // hero 4 stands nowhere
    EXPECT_TRUE(shop->euippedButton->IsEnabled());
    heroes->heroTeamToggles[2]->Set(true);
    Profile::SetSilahAlindimi(Prof().SMG_Alindi(), 4, 1);
    shop->SilahUpgradeBuyControl();
    ASSERT_TRUE(Press("EquipButton")) << why;
    EXPECT_EQ(PlayerPrefs::GetInt(UserPrefKey("SelectedHero2"), -1), 4);
    EXPECT_EQ(heroes->selectedHeroTypeSprites[2]->spriteName, shop->weaopanStats_SMG[4]->spriteName);
    EXPECT_FALSE(shop->euippedButton->IsEnabled());
    GameDataManager::Instance = nullptr;
}

TEST_F(Screens, TheGlowFollowsTheRecordedLevelOfItsWeapon) {
    auto* mat = static_cast<engine::Material*>(engine::Assets::Add("GlowTest", std::make_unique<engine::Material>()));
    mat->SetColor("_RimColor", {0.1f, 0.2f, 0.3f, 1});
    struct Case {
        int level;
        engine::Color rim;
    };
    // SMG 2 is combined index 7 (five pistols first).
    for (Case c : {Case{3, {1, 1, 1, 0}}, Case{5, {1, 0.6f, 0, 0.4f}}, Case{10, {0.94f, 0, 0, 0.4f}},
                   Case{11, {0.94f, 0, 0, 0.4f}}}) {
        Profile::SetSilahSeviye(Prof().SilahSeviye_SMG(), 2, c.level);
        auto* go = engine::GameObject::Create("Model");
        go->SetActive(false);
        auto* glow = go->AddComponent<UpgradeMaterialEffect>();
        glow->weaponIndex = 7;
        glow->propertyName = "_Pulse";
        glow->gunMaterial = mat;
        go->SetActive(true);
        EXPECT_EQ(glow->silahLevel, c.level);
        EXPECT_EQ(mat->GetColor("_RimColor"), c.rim) << c.level;  // 11 leaves the colour as it was
        engine::DestroyImmediate(go);
    }
}

TEST_F(Screens, OnlyOneNativeAdCanvasLivesAndItPlacesItsPanel) {
    auto* tpl = engine::GameObject::Create("Panel");
    tpl->AddComponent<ui::canvas::RectTransform>();
    tpl->SetActive(false);
    auto make = [&] {
        auto* go = engine::GameObject::Create("CanvasNative");
        go->SetActive(false);
        go->AddComponent<ui::canvas::RectTransform>();
        auto* canvas = go->AddComponent<ui::canvas::Canvas>();
        auto* c = go->AddComponent<CanvasNative>();
        c->nativeCanvas = canvas;
        c->nativePanel = tpl;
        c->adPosition = {10, 20, 3};
        go->SetActive(true);
        return c;
    };
    CanvasNative* first = make();
    make();  // the menu loaded again
    world->Step(0.02);
    EXPECT_EQ(CanvasNative::Static.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<CanvasNative>().size(), 1u);
    auto* rt = first->gelenNativePanel->GetComponent<ui::canvas::RectTransform>();
    EXPECT_FLOAT_EQ(rt->AnchoredPosition3D().z, 3);
    first->ReklamYeriGameOver();
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, -77.89998f);
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    first->ShowNativeAds();
    EXPECT_EQ(first->nativeCanvas->WorldCamera(), cam->GetComponent<engine::Camera>());
    CanvasNative::Static = nullptr;
}

}  // namespace
