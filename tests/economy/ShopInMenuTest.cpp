// The shop as a player reaches it in the shipped menu: the main screen's and the game-select screen's WEAPONS
// buttons show the shop's weapon screen and scene, its tabs, selectors and buttons take their touches, a buy and
// an armour upgrade go through, and BACK returns to the main screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "economy/SilahSecim.h"
#include "foundation/CoinController.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "foundation/UserPrefs.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace {

namespace fs = std::filesystem;

class ShopInMenu : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::Input::Reset();
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        dir = fs::temp_directory_path() / ("drovask_shop_in_menu_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::RuntimeOptions o;
        o.contentRoot = fs::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        engine::Random::InitState(3);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        go->SetActive(false);
        sm = go->AddComponent<SaveManager>();
        sm->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        sm->LoadProfile("Shopper");
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        // Today's calendar reward taken: the calendar would otherwise open over the entry panel.
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
    }
    void TearDown() override {
        engine::Input::Reset();
        ConnectMenu::ResetStatics();
        SilahSecim::ResetStatics();
        CoinController::Static = nullptr;
        CoinController::totalCoin = CoinController::totalGold = 0;
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        fs::remove_all(dir);
    }
    void OpenMenu() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        Run(0.3);
        menu = engine::FindObjectOfType<ConnectMenu>();
        ASSERT_NE(menu, nullptr);
        shop = SilahSecim::Static.get();
        ASSERT_NE(shop, nullptr);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) runtime->Step(0.05);
    }
    // A finger's tap at the centre of the named control, down one frame and up the next; fails naming what
    // covers it or why it takes no touch.
    ::testing::AssertionResult Tap(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        if (!go || !go->ActiveInHierarchy()) return ::testing::AssertionFailure() << name << " is not shown";
        auto* collider = go->GetComponent<ui::UICollider>();
        if (!collider || !collider->IsActiveAndEnabled())
            return ::testing::AssertionFailure() << name << " takes no touches";
        const engine::Rect box = collider->LocalBox();
        const engine::Vector3 w = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
        const engine::Vector2 p = ui::UIRoot::Of(go->GetTransform())->WorldToScreen(w);
        if (p.x < 0 || p.y < 0 || p.x > engine::Screen::Width() || p.y > engine::Screen::Height())
            return ::testing::AssertionFailure() << name << " lies off the screen";
        if (ui::canvas::Graphic* g = ui::canvas::RaycastTop(p))
            return ::testing::AssertionFailure() << name << " is covered by the canvas's " << g->GetGameObject()->Name();
        engine::GameObject* hit = ui::UISystem::HitTest(p);
        if (hit != go)
            return ::testing::AssertionFailure() << name << " is covered by " << (hit ? hit->Name() : "nothing");
        engine::Touch t;
        t.position = p;
        t.phase = engine::TouchPhase::Began;
        engine::Input::SetTouches({t});
        runtime->Step(0.02);
        t.phase = engine::TouchPhase::Ended;
        engine::Input::SetTouches({t});
        runtime->Step(0.02);
        engine::Input::SetTouches({});
        runtime->Step(0.02);
        return ::testing::AssertionSuccess();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
    static bool Shown(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go && go->ActiveInHierarchy();
    }

    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    SaveManager* sm = nullptr;
    ConnectMenu* menu = nullptr;
    SilahSecim* shop = nullptr;
};

constexpr const char* kScreen = "WeaponShop/SilahEkrani/";
constexpr const char* kControls = "WeaponShop/SilahEkrani/SelectionControls/";

// Both WEAPONS buttons: the weapon screen the menu shows is the shop's, with the SMG class open on UZI, the
// rifle tab and a rifle's selector work, and BACK leads to the main screen with the shop and its scene gone.
TEST_F(ShopInMenu, WeaponsButtonsShowTheShopAndBackReturnsToTheMainScreen) {
    const std::vector<std::vector<std::string>> roads = {
        {"SilahSecimEkraninaGitButton"}, {"GameSelectEkraniAcButton", "SilahSecimEkraninaGit_InventoryButton"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.back());
        if (&road != &roads.front()) {  // each road from a first start
            TearDown();
            SetUp();
        }
        OpenMenu();
        EXPECT_FALSE(Shown(shop->silahEkrani));
        EXPECT_FALSE(Shown(shop->silahSahnesi));
        for (const std::string& b : road) ASSERT_TRUE(Tap(b));
        Run(0.3);  // the screen's tween
        EXPECT_EQ(menu->silahSecimEkrani.get(), shop->silahEkrani.get());
        EXPECT_EQ(menu->silahSecimSahnesi.get(), shop->silahSahnesi.get());
        EXPECT_TRUE(Shown(shop->silahEkrani));
        EXPECT_TRUE(Shown(shop->silahSahnesi));
        EXPECT_FALSE(Shown(menu->girisEkrani));
        EXPECT_FALSE(Shown(menu->gameSelectEkrani));
        EXPECT_TRUE(Shown(menu->gold_money_buttons));
        // UZI, owned from the start and equipped: its model, the equip button, no buy or rent
        EXPECT_TRUE(Shown("WeaponShop/SilahSahnesi/SMGModels/Model UZI"));
        EXPECT_TRUE(Shown(std::string(kScreen) + "EquipButton"));
        EXPECT_FALSE(Shown(std::string(kScreen) + "BuyButton"));
        EXPECT_FALSE(Shown(std::string(kScreen) + "RentButton"));

        ASSERT_TRUE(Tap(std::string(kControls) + "TabRifle"));
        EXPECT_TRUE(Shown(std::string(kControls) + "RifleTable"));
        EXPECT_FALSE(Shown(std::string(kControls) + "SMGTable"));
        EXPECT_TRUE(Shown("WeaponShop/SilahSahnesi/RifleModels"));
        EXPECT_FALSE(Shown("WeaponShop/SilahSahnesi/SMGModels"));
        ASSERT_TRUE(Tap(std::string(kControls) + "RifleTable/Famas"));
        EXPECT_EQ(SilahSecim::rifleIndex, 1);
        EXPECT_TRUE(Shown("WeaponShop/SilahSahnesi/RifleModels/Model Famas"));
        EXPECT_FALSE(Shown("WeaponShop/SilahSahnesi/RifleModels/Model Galil"));
        EXPECT_TRUE(Shown(std::string(kScreen) + "BuyButton"));
        EXPECT_TRUE(Shown(std::string(kScreen) + "RentButton"));
        EXPECT_FALSE(Shown(std::string(kScreen) + "UpgradeButton"));

        ASSERT_TRUE(Tap(std::string(kScreen) + "BackGunSelectionButton"));
        EXPECT_TRUE(Shown(menu->girisEkrani));
        EXPECT_FALSE(Shown(shop->silahEkrani));
        EXPECT_FALSE(Shown(shop->silahSahnesi));
        EXPECT_TRUE(Shown(menu->gold_money_buttons));
    }
}

// Bought and upgraded through the menu's weapon screen: a rifle at exactly its price is owned and equipped, and
// the armour's first step (certain at level 0) is paid and kept for the account.
TEST_F(ShopInMenu, ABuyAndAnArmourStepThroughTheMenusWeaponScreen) {
    OpenMenu();
    const WeaponStats& galil = *shop->ClassTable(SilahSecim::Rifle)[0];
    const WeaponStats& armour = *shop->armorStat;
    const int price = galil.GetGunPrice();
    ASSERT_GT(price, 0);
    sm->profile->SetTotalCoin(price + armour.upgradeCost[0]);
    ASSERT_TRUE(Tap("SilahSecimEkraninaGitButton"));
    Run(0.3);
    ASSERT_TRUE(Tap(std::string(kControls) + "TabRifle"));
    ASSERT_TRUE(Tap(std::string(kControls) + "RifleTable/Galil"));
    ASSERT_TRUE(Tap(std::string(kScreen) + "BuyButton"));
    Run(0.3);
    ASSERT_TRUE(Tap("WeaponShop/SatisEkrani/Confirm"));
    Run(0.3);
    EXPECT_EQ(Profile::GetSilahAlindimi(sm->profile->Rifle_Alindi(), 0), 1);
    EXPECT_EQ(sm->profile->Equiped_Rifle(), 0);
    EXPECT_EQ(sm->profile->Rifle_AnaSilahSonsuz(), 0);
    EXPECT_EQ(sm->profile->TotalCoin(), armour.upgradeCost[0]);
    EXPECT_TRUE(Shown(shop->silahEkrani));

    ASSERT_TRUE(Tap(std::string(kControls) + "TabArmor"));
    ASSERT_TRUE(Tap(std::string(kScreen) + "ArmorStatButtons/ArmorUpgradeButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0), 1);
    EXPECT_EQ(sm->profile->TotalCoin(), 0);
    Run(3);  // the upgrade's animation, then its result
    ASSERT_TRUE(Tap("WeaponShop/UpgradeSuccessEkrani/SuccessOK"));
    EXPECT_TRUE(Shown(shop->silahEkrani));
    ASSERT_TRUE(Tap(std::string(kScreen) + "BackGunSelectionButton"));
    EXPECT_TRUE(Shown(menu->girisEkrani));
}

}  // namespace
