#pragma once
// The perk screen: per weapon class a table of perks, locked by the class's skill level, bought and upgraded
// with coins. Purchases and levels are kept in preferences (per account), which the match reads.
#include <string>
#include <vector>

#include "foundation/PerkData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widget.h"

class PerkManager : public engine::Behaviour {
public:
    using GO = engine::Ref<engine::GameObject>;
    template <class T>
    using R = engine::Ref<T>;
    using Table = std::vector<R<PerkData>>;

    static inline R<PerkManager> Static;

    // Sections 0 SMG .. 5 pistol; -1 the common section (no table).
    int sectionIndex = 0;
    std::string sectionTitle = "SMG";
    Table* perk_CURRENT_stats = nullptr;
    int selectedPerkIndex = 0, currentPerkLevel = 0, currentPerkPrice = 0, currentPerkUpgradePrice = 0;
    bool isCurrentPerkPurchaced = false;
    int currentGunLevel = 0;

    Table perks_SMG_Stats, perks_RIFLE_Stats, perks_SHOTGUN_Stats, perks_SNIPER_Stats, perks_MACHINEGUN_Stats,
        perks_PISTOL_Stats;
    std::vector<R<ui::UIToggle>> smgPerkToggles, riflePerkToggles, shotgunPerkToggles, sniperPerkToggles,
        machineGunPerkToggles, pistolPerkToggles, commonGunPerkToggles;
    // Rows per class in the order pistol, SMG, rifle, shotgun, sniper, machine gun.
    std::vector<R<ui::UILabel>> perkName_PISTOL, perkName_SMG, perkName_RIFLE, perkName_SHOTGUN, perkName_SNIPER,
        perkName_MACHINEGUN;
    std::vector<R<ui::UILabel>> perkLevelText_PISTOL, perkLevelText_SMG, perkLevelText_RIFLE, perkLevelText_SHOTGUN,
        perkLevelText_SNIPER, perkLevelText_MACHINEGUN;
    std::vector<GO> perkLock_PISTOL, perkLock_SMG, perkLock_RIFLE, perkLock_SHOTGUN, perkLock_SNIPER,
        perkLock_MACHINEGUN;
    std::vector<R<ui::UILabel>> perkLockLevelText_PISTOL, perkLockLevelText_SMG, perkLockLevelText_RIFLE,
        perkLockLevelText_SHOTGUN, perkLockLevelText_SNIPER, perkLockLevelText_MACHINEGUN;
    std::vector<GO> perkLevelBG_PISTOL, perkLevelBG_SMG, perkLevelBG_RIFLE, perkLevelBG_SHOTGUN, perkLevelBG_SNIPER,
        perkLevelBG_MACHINEGUN;
    R<ui::UISprite> selectedPerkSprite;
    R<ui::UILabel> selectedPerkName, selectedPerkDescription, buyPriceText, upgradePriceText;
    GO buyButtonGO, upgradeButtonGO, upgradeButtonGO_Free, upgradeIconPara, upgradeIconAltin, commonSectionGO;
    R<ui::UIButton> buyButton;
    R<ui::UIGrid> perkButtonsUIGrid;
    GO perkScene, mainMenuScene, insufficientMoneyPopUp;

    void Awake() override { Static = this; }
    void Start() override;
    void OnDestroy() override;

    void OpenPerkScene();
    void PerkScene_Back();
    void SMG_Perk_Section() { Section(0); }
    void Rifle_Perk_Section() { Section(1); }
    void Shotgun_Perk_Section() { Section(2); }
    void Sniper_Perk_Section() { Section(3); }
    void MachineGun_Perk_Section() { Section(4); }
    void Pistol_Perk_Section() { Section(5); }
    void Common_Perk_Section() { Section(-1); }
    void FindSelectedPerkIndexFromToggles();
    void PerkUpgradeAndBuyControl();
    void BuyPerk();
    void UpgradePerk();
    void WatchAdsForFreePerkUpgrade();

    void RefreshDetails();
    void RefreshLockRows();
    // The table and title of a section; null table for the common section.
    Table* SectionTable(int section);
    static const char* SectionTitle(int section);
    // The class's skill level as the match keeps it: title + "_LVL", 1 when missing.
    static int SkillLevel(const std::string& title);

    static void Describe(engine::TypeBuilder& t);

private:
    void Section(int index);
    engine::Routine ReadToggles();
    void SetButtons();
    const PerkData* Selected() const;
    static void Show(const GO& go, bool on) {
        if (go) go->SetActive(on);
    }
};
ENGINE_COMPONENT(PerkManager)
