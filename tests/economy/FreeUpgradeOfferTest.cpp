// The free upgrade the shipped menu offers before quick team play: who gets it, what it shows, what accepting,
// declining and continuing do; and the quest announcements the menu's screens reset.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ai/AiTypes.h"
#include "economy/AdPlacements.h"
#include "economy/EconomyTypes.h"
#include "economy/QuestController.h"
#include "economy/SilahSecim.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace {

namespace fs = std::filesystem;

// An ad network with a video always loaded that grants every show at once.
class GrantingAds : public AdLayer {
public:
    int shown = 0;
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override { return false; }
    bool IsRewardedLoaded() const override { return true; }
    bool ShowRewarded(std::function<void(bool)> callback) override {
        ++shown;
        callback(true);
        return true;
    }
};

// A network with nothing to show.
class NoFill : public GrantingAds {
public:
    bool IsRewardedLoaded() const override { return false; }
};

constexpr int kRifle = 3;

class FreeUpgradeOffer : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        dir = fs::temp_directory_path() / ("drovask_free_offer_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::RuntimeOptions o;
        o.contentRoot = fs::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        ui::UISystem::Install(*runtime);
        engine::Random::InitState(7);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        go->SetActive(false);
        sm = go->AddComponent<SaveManager>();
        sm->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        sm->LoadProfile("Offered");
        // The calendar's first use and the tutorial are behind this player.
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        // Today's calendar reward taken: the calendar would otherwise open over the entry panel.
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
        // What the start-up scene leaves: the quest tracker and the ad placements.
        auto* persistent = engine::GameObject::Create("Services");
        engine::DontDestroyOnLoad(persistent);
        quests = persistent->AddComponent<QuestController>();
        ads = std::make_shared<GrantingAds>();
        AdPlacements::SetAdLayer(ads);
        persistent->AddComponent<AdPlacements>();
    }
    void TearDown() override {
        ConnectMenu::ResetStatics();
        SilahSecim::ResetStatics();
        AdPlacements::SetAdLayer(nullptr);
        AdPlacements::Static = nullptr;
        AdPlacements::shopPayoffs = {};
        QuestController::instance = nullptr;
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        fs::remove_all(dir);
    }
    // Only the rifle class's equipped weapon is also its permanent one, at `level`.
    void OnlyTheRifleQualifies(int level) {
        Profile& p = *sm->profile;
        p.SetSMG_AnaSilahSonsuz(-1);
        p.SetShotgun_AnaSilahSonsuz(-1);
        p.SetSniper_AnaSilahSonsuz(-1);
        p.SetMachineGun_AnaSilahSonsuz(-1);
        p.SetRifle_AnaSilahSonsuz(kRifle);
        p.SetEquiped_Rifle(kRifle);
        Profile::SetSilahAlindimi(p.Rifle_Alindi(), kRifle, 1);
        Profile::SetSilahSeviye(p.SilahSeviye_Rifle(), kRifle, level);
    }
    void OpenMenu() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        Run(8);  // the video is seen loaded and its cooldown runs out
        menu = engine::FindObjectOfType<ConnectMenu>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(SilahSecim::Static);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) runtime->Step(0.05);
    }
    engine::GameObject* Button(const std::string& name) {
        for (auto* b : engine::FindObjectsOfType<ui::UIButton>(true))
            if (b->GetGameObject()->Name() == name) return b->GetGameObject();
        return nullptr;
    }
    // Presses a shown button of the scene.
    void Press(const std::string& name) {
        engine::GameObject* go = Button(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_TRUE(go->ActiveInHierarchy()) << name << " is not shown";
        go->GetComponent<ui::UIButton>()->OnPointerClick();
        runtime->Step(0.02);
    }
    // What a finger at the centre of the named button touches.
    std::string Touched(const std::string& name) {
        engine::GameObject* go = Button(name);
        auto* collider = go ? go->GetComponent<ui::UICollider>() : nullptr;
        if (!collider) return "<no collider>";
        engine::Rect box = collider->LocalBox();
        engine::Vector3 w = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
        engine::GameObject* hit = ui::UISystem::HitTest(ui::UIRoot::Of(go->GetTransform())->WorldToScreen(w));
        return hit ? hit->Name() : "<nothing>";
    }
    // The game-select screen with quick team play's start button shown.
    void OpenQuickTeam() {
        Press("GameSelectEkraniAcButton");
        Press("QuickTeamFightTab");
        Run(0.5);  // the map-selection poller shows the start button
        ASSERT_TRUE(menu->quickBattleTDM->ActiveInHierarchy());
    }
    bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
    bool Searching() { return Shown(menu->loadingBarGO); }
    int RifleLevel() { return Profile::GetSilahSeviye(sm->profile->SilahSeviye_Rifle(), kRifle); }
    std::string Text(const ConnectMenu::Label& l) { return l ? l->Text() : "<none>"; }

    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    SaveManager* sm = nullptr;
    ConnectMenu* menu = nullptr;
    QuestController* quests = nullptr;
    std::shared_ptr<GrantingAds> ads;
};

TEST_F(FreeUpgradeOffer, APermanentRifleAtFourteenIsOfferedAndAcceptingUpgradesItOnce) {
    OnlyTheRifleQualifies(14);
    OpenMenu();
    OpenQuickTeam();
    Press("QuickBattleTDM");
    ASSERT_TRUE(Shown(menu->freeUpgradeOffer));
    EXPECT_FALSE(Shown(menu->gameSelectEkrani));
    EXPECT_FALSE(Searching());
    // the rifle as it is and as it will be
    const WeaponStats& w = *SilahSecim::Static->ClassTable(SilahSecim::Rifle)[kRifle];
    float d = w.damage;
    for (int i = 0; i < 14; ++i) d += w.upgradeDamage[static_cast<std::size_t>(i)];
    EXPECT_EQ(Text(menu->currentSideGunLevel), "14");
    EXPECT_EQ(Text(menu->upgradedSideGunLevel), "15");
    EXPECT_EQ(Text(menu->currentSideGunDamage), Extension::ShortNumber(d));
    EXPECT_EQ(Text(menu->upgradedSideGunDamage), Extension::ShortNumber(d + w.upgradeDamage[14]));
    EXPECT_EQ(Text(menu->complatedSideGunDamage), Text(menu->upgradedSideGunDamage));
    ASSERT_TRUE(menu->currentSideGun_Sprite);
    EXPECT_EQ(menu->currentSideGun_Sprite->spriteName, w.spriteName);
    for (const char* b : {"AcceptFreeUpgrade", "DeclineFreeUpgrade"}) EXPECT_EQ(Touched(b), b);

    Press("AcceptFreeUpgrade");
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(RifleLevel(), 15);  // granted with the reward, before the animation ends
    EXPECT_FALSE(Shown(menu->freeUpgradeOffer));
    Run(2);
    ASSERT_TRUE(Shown(menu->freeUpgradeComplated));
    EXPECT_EQ(Touched("ContinueAfterFreeUpgrade"), "ContinueAfterFreeUpgrade");
    Press("ContinueAfterFreeUpgrade");
    EXPECT_FALSE(Shown(menu->freeUpgradeComplated));
    EXPECT_TRUE(Shown(menu->gameSelectEkrani));
    EXPECT_TRUE(Searching());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QuickPlayMode", 0), 1);
    EXPECT_EQ(RifleLevel(), 15);

    // A second quick team play in the same menu visit starts without an offer.
    Press("CancelPlayButton");
    Run(0.5);
    ASSERT_TRUE(menu->quickBattleTDM->ActiveInHierarchy());
    Press("QuickBattleTDM");
    EXPECT_FALSE(Shown(menu->freeUpgradeOffer));
    EXPECT_TRUE(Searching());
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(RifleLevel(), 15);
}

TEST_F(FreeUpgradeOffer, NoOfferAboveFourteenWithoutAVideoOrWithoutAPermanentEquippedWeapon) {
    struct Case {
        const char* what;
        int level;
        bool video;
        bool equippedIsPermanent;
    };
    const Case cases[] = {
        {"level 15", 15, true, true},
        {"no video ready", 0, false, true},
        {"equipped rifle is not the permanent one", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdPlacements::SetAdLayer(c.video ? std::shared_ptr<AdLayer>(ads) : std::make_shared<NoFill>());
        OnlyTheRifleQualifies(c.level);
        if (!c.equippedIsPermanent) {
            // another rifle bought and equipped
            Profile::SetSilahAlindimi(sm->profile->Rifle_Alindi(), kRifle + 1, 1);
            sm->profile->SetEquiped_Rifle(kRifle + 1);
        }
        OpenMenu();
        OpenQuickTeam();
        engine::LogCapture logs;
        Press("QuickBattleTDM");
        EXPECT_FALSE(Shown(menu->freeUpgradeOffer));
        EXPECT_TRUE(Searching());
        EXPECT_EQ(RifleLevel(), c.level);
        // nothing qualified: the draws gave up
        EXPECT_EQ(logs.Contains("hass"), !c.equippedIsPermanent);
        engine::DestroyImmediate(menu->GetGameObject());  // the next case's menu visit
    }
    EXPECT_EQ(ads->shown, 0);
}

TEST_F(FreeUpgradeOffer, DecliningStartsQuickTeamPlayWithoutAVideo) {
    OnlyTheRifleQualifies(3);
    OpenMenu();
    OpenQuickTeam();
    Press("QuickBattleTDM");
    ASSERT_TRUE(Shown(menu->freeUpgradeOffer));
    Press("DeclineFreeUpgrade");
    EXPECT_FALSE(Shown(menu->freeUpgradeOffer));
    EXPECT_TRUE(Shown(menu->gameSelectEkrani));
    EXPECT_TRUE(Searching());
    EXPECT_EQ(ads->shown, 0);
    EXPECT_EQ(RifleLevel(), 3);
}

TEST_F(FreeUpgradeOffer, GameSelectAndWeaponScreensLetTheNextMatchAnnounceQuestsAgain) {
    for (const char* button : {"GameSelectEkraniAcButton", "SilahSecimEkraninaGitButton"}) {
        SCOPED_TRACE(button);
        OpenMenu();
        quests->gorevTamam0 = quests->gorevTamam1 = quests->gorevTamam2 = true;
        Press(button);
        EXPECT_FALSE(quests->gorevTamam0 || quests->gorevTamam1 || quests->gorevTamam2);
    }
}

}  // namespace
