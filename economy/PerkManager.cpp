// PerkManager: sections, the delayed toggle read, details and lock rows, buying and upgrading.
#include "economy/PerkManager.h"

#include <algorithm>

#include "foundation/CoinController.h"
#include "foundation/Extension.h"
#include "foundation/SoundController.h"
#include "foundation/UserPrefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {
SoundController* Sound() { return SoundController::Static.get(); }
void Click() {
    if (auto* s = Sound()) s->PlayClickSound();
}
int Pref(const std::string& key) { return PlayerPrefs::GetInt(UserPrefKey(key), 0); }
void Open(const engine::Ref<engine::GameObject>& screen) {
    if (!screen) return;
    screen->SetActive(true);
    if (auto* tween = screen->GetComponent<ui::TweenScale>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}
}  // namespace

// The titles are also part of the saved keys, such as "Perk_Level_SMG0", so changing one here cuts
// players off from their stored purchases, levels and skill.
const char* PerkManager::SectionTitle(int section) {
    static const char* kTitles[] = {"SMG", "RIFLE", "SHOTGUN", "SNIPER", "MACHINEGUN", "PISTOL"};
    return section >= 0 && section < 6 ? kTitles[section] : "Common";
}

// The order must match SectionTitle and the toggle list in ReadToggles: index 2 is the shotgun in
// all three.
PerkManager::Table* PerkManager::SectionTable(int section) {
    Table* tables[] = {&perks_SMG_Stats, &perks_RIFLE_Stats, &perks_SHOTGUN_Stats, &perks_SNIPER_Stats,
                       &perks_MACHINEGUN_Stats, &perks_PISTOL_Stats};
    return section >= 0 && section < 6 ? tables[section] : nullptr;
}

int PerkManager::SkillLevel(const std::string& title) { return PlayerPrefs::GetInt(title + "_LVL", 1); }

void PerkManager::OnDestroy() {
    if (Static.get() == this) Static = nullptr;
}

void PerkManager::Start() {
    Section(0);
    // The common section has no perks to sell.
    Show(commonSectionGO, false);
    Show(upgradeButtonGO_Free, false);
    // Section(0) only schedules the details for a moment later, so the lock rows are drawn here at
    // once.
    RefreshLockRows();
}

void PerkManager::OpenPerkScene() {
    Open(perkScene);
    Show(mainMenuScene, false);
    Click();
}

void PerkManager::PerkScene_Back() {
    Show(perkScene, false);
    Open(mainMenuScene);
    Click();
}

void PerkManager::Section(int index) {
    if (!SectionTable(index)) {
        engine::LogWarning("PerkManager: the common section sells nothing");
        return;
    }
    // Title, table and selection always change together.
    sectionIndex = index;
    sectionTitle = SectionTitle(index);
    perk_CURRENT_stats = SectionTable(index);
    // An index from the old table may not exist in the new one, and 0 stands if no toggle turns
    // out to be on.
    selectedPerkIndex = 0;
    // A read still waiting from an earlier tap is dropped, so quick taps end in one refresh
    // instead of several.
    StopAllCoroutines();
    StartCoroutine(ReadToggles());
    Click();
}

void PerkManager::FindSelectedPerkIndexFromToggles() {
    StopAllCoroutines();
    StartCoroutine(ReadToggles());
}

// Finds the selected perk by looking for the toggle that is on. The short wait gives the toggles
// time to take their new state after a tap.
engine::Routine PerkManager::ReadToggles() {
    co_await engine::WaitForSeconds(0.1f);
    Click();
    const std::vector<R<ui::UIToggle>>* toggles[] = {&smgPerkToggles, &riflePerkToggles, &shotgunPerkToggles,
                                                      &sniperPerkToggles, &machineGunPerkToggles, &pistolPerkToggles};
    if (sectionIndex >= 0 && sectionIndex < 6 && perk_CURRENT_stats) {
        const auto& list = *toggles[sectionIndex];
        // A toggle beyond the end of the table has no perk behind it: with 12 toggles and 10
        // perks, only 0 to 9 are looked at. If several are on, the last wins; if none is, the old
        // index stays.
        const int count = static_cast<int>(perk_CURRENT_stats->size());
        for (int i = 0; i < static_cast<int>(list.size()) && i < count; ++i)
            if (list[static_cast<std::size_t>(i)] && list[static_cast<std::size_t>(i)]->Value()) selectedPerkIndex = i;
    }
    RefreshDetails();
}

// Gives null when there is no table, the index is out of range or the table entry is empty, so
// callers need only one test.
const PerkData* PerkManager::Selected() const {
    if (!perk_CURRENT_stats || selectedPerkIndex < 0 || selectedPerkIndex >= static_cast<int>(perk_CURRENT_stats->size()))
        return nullptr;
    return (*perk_CURRENT_stats)[static_cast<std::size_t>(selectedPerkIndex)].get();
}

// Caches the selected perk's level, purchase flag and price in the fields and shows one of three
// states: for sale, upgradable or fully upgraded. UpgradePerk relies on these fields.
void PerkManager::SetButtons() {
    const PerkData* perk = Selected();
    if (!perk) {
        Show(buyButtonGO, false);
        Show(upgradeButtonGO, false);
        return;
    }
    // Purchases are stored by position in the table, for example "SMG3", so reordering a table's
    // perks would hand their saved state to other perks.
    const std::string key = sectionTitle + std::to_string(selectedPerkIndex);
    // The highest level is limited by both the number of perks in the table and the number of
    // prices: 10 perks with 8 prices stop at level 8, since there is no price at index 8.
    const int top = std::min(static_cast<int>(perk_CURRENT_stats->size()), static_cast<int>(perk->upgradeCost.size()));
    // The lower bound keeps a negative stored level from being used as an index into upgradeCost.
    currentPerkLevel = std::clamp(Pref("Perk_Level_" + key), 0, static_cast<int>(perk_CURRENT_stats->size()));
    isCurrentPerkPurchaced = Pref("Perk_Purchaced_" + key) != 0;
    currentPerkPrice = perk->cost;
    if (isCurrentPerkPurchaced) {
        Show(buyButtonGO, false);
        if (currentPerkLevel >= top) {
            Show(upgradeButtonGO, false);
            if (upgradePriceText) upgradePriceText->SetText("");
        } else {
            Show(upgradeButtonGO, true);
            // The current level is the index of the next price: at level 0 the first upgrade costs
            // upgradeCost[0].
            if (upgradePriceText)
                upgradePriceText->SetText(Extension::MoneyFormat(perk->upgradeCost[static_cast<std::size_t>(currentPerkLevel)]));
            Show(upgradeIconAltin, currentGunLevel >= 30);
            Show(upgradeIconPara, currentGunLevel < 30);
        }
    } else {
        Show(buyButtonGO, true);
        if (buyButton) buyButton->SetIsEnabled(SkillLevel(sectionTitle) >= perk->unlockLevel);
        if (buyPriceText) buyPriceText->SetText(Extension::MoneyFormat(perk->cost));
        Show(upgradeButtonGO, false);
    }
    // Nothing pays the free upgrade by video: its button stays hidden.
    Show(upgradeButtonGO_Free, false);
}

void PerkManager::PerkUpgradeAndBuyControl() {
    SetButtons();
    if (perkButtonsUIGrid) perkButtonsUIGrid->Reposition();
}

// Redraws the screen after a change of selection or a purchase. With no perk selected the old
// picture and texts stay, while SetButtons hides both buttons.
void PerkManager::RefreshDetails() {
    if (const PerkData* perk = Selected()) {
        if (selectedPerkSprite) selectedPerkSprite->SetSpriteName(perk->spriteName);
        if (selectedPerkName) selectedPerkName->SetText(perk->name);
        if (selectedPerkDescription) selectedPerkDescription->SetText(perk->perkDescription);
    }
    SetButtons();
    if (perkButtonsUIGrid) perkButtonsUIGrid->Reposition();
    RefreshLockRows();
}

// Draws the perk rows of all six classes, not just the open section, using each class's own skill
// level.
void PerkManager::RefreshLockRows() {
    struct Row {
        int section;
        std::vector<R<ui::UILabel>>*names, *levels, *lockTexts;
        std::vector<GO>*locks, *bgs;
    };
    const Row rows[] = {
        {5, &perkName_PISTOL, &perkLevelText_PISTOL, &perkLockLevelText_PISTOL, &perkLock_PISTOL, &perkLevelBG_PISTOL},
        {0, &perkName_SMG, &perkLevelText_SMG, &perkLockLevelText_SMG, &perkLock_SMG, &perkLevelBG_SMG},
        {1, &perkName_RIFLE, &perkLevelText_RIFLE, &perkLockLevelText_RIFLE, &perkLock_RIFLE, &perkLevelBG_RIFLE},
        {2, &perkName_SHOTGUN, &perkLevelText_SHOTGUN, &perkLockLevelText_SHOTGUN, &perkLock_SHOTGUN,
         &perkLevelBG_SHOTGUN},
        {3, &perkName_SNIPER, &perkLevelText_SNIPER, &perkLockLevelText_SNIPER, &perkLock_SNIPER, &perkLevelBG_SNIPER},
        {4, &perkName_MACHINEGUN, &perkLevelText_MACHINEGUN, &perkLockLevelText_MACHINEGUN, &perkLock_MACHINEGUN,
         &perkLevelBG_MACHINEGUN},
    };
    for (const Row& row : rows) {
        const std::string title = SectionTitle(row.section);
        const int skill = SkillLevel(title);
        const Table& table = *SectionTable(row.section);
        const auto n = table.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PerkData* perk = table[i].get();
            if (!perk) continue;
            // With unlockLevel 5, a skill of 4 shows "LEVEL 5" and a skill of 5 clears that text.
            const bool locked = skill < perk->unlockLevel;
            const std::string key = title + std::to_string(i);
            // The widget lists may be shorter than the table, so each is checked on its own and a
            // row with missing parts still shows the rest.
            if (i < row.names->size() && (*row.names)[i]) (*row.names)[i]->SetText(perk->name);
            if (i < row.lockTexts->size() && (*row.lockTexts)[i])
                (*row.lockTexts)[i]->SetText(locked ? "LEVEL " + std::to_string(perk->unlockLevel) : "");
            if (i < row.locks->size()) Show((*row.locks)[i], locked);
            if (i < row.bgs->size()) Show((*row.bgs)[i], !locked && Pref("Perk_Purchaced_" + key) != 0);
            // A locked perk's level label is left as it was. The second number is the count of
            // perks in the table, so level 2 among 10 perks reads "2/10".
            if (!locked && i < row.levels->size() && (*row.levels)[i])
                (*row.levels)[i]->SetText(std::to_string(Pref("Perk_Level_" + key)) + "/" + std::to_string(n));
        }
    }
}

void PerkManager::BuyPerk() {
    const PerkData* perk = Selected();
    if (!perk) return;
    currentPerkPrice = perk->cost;
    if (SkillLevel(sectionTitle) < perk->unlockLevel) return;
    // SpendCoin decides the purchase: when it fails, nothing is stored and the popup takes the
    // place of the perk screen.
    if (!CoinController::SpendCoin(currentPerkPrice)) {
        Click();
        Show(perkScene, false);
        Open(insufficientMoneyPopUp);
    } else {
        if (auto* s = Sound()) s->PlayRegisterCash();
        PlayerPrefs::SetInt(UserPrefKey("Perk_Purchaced_" + sectionTitle + std::to_string(selectedPerkIndex)), 1);
    }
    RefreshDetails();
}

void PerkManager::UpgradePerk() {
    const PerkData* perk = Selected();
    if (!perk) return;
    const int top = std::min(static_cast<int>(perk_CURRENT_stats->size()), static_cast<int>(perk->upgradeCost.size()));
    // The level and purchase flag are those SetButtons last cached. At the top level there may be
    // no price left, so the method has to leave before indexing upgradeCost.
    if (!isCurrentPerkPurchaced || currentPerkLevel >= top) return;
    currentPerkUpgradePrice = perk->upgradeCost[static_cast<std::size_t>(currentPerkLevel)];
    if (!CoinController::SpendCoin(currentPerkUpgradePrice)) {
        Click();
        Show(perkScene, false);
        Open(insufficientMoneyPopUp);
    } else {
        if (auto* s = Sound()) s->PlayUpgrade();
        PlayerPrefs::SetInt(UserPrefKey("Perk_Level_" + sectionTitle + std::to_string(selectedPerkIndex)),
                            currentPerkLevel + 1);
        // SetButtons, called from here, reloads currentPerkLevel, so the next upgrade starts from
        // the new level and price.
        RefreshDetails();
    }
    RefreshLockRows();
}

void PerkManager::WatchAdsForFreePerkUpgrade() { engine::Log("PerkManager: the free perk upgrade grants nothing"); }

void PerkManager::Describe(engine::TypeBuilder& t) {
    using P = PerkManager;
// One spelling serves as both the registered name and the member, so renaming a member also
// changes the name given to the engine.
#define F(name) t.Field(#name, &P::name)
    F(perks_SMG_Stats); F(perks_RIFLE_Stats); F(perks_SHOTGUN_Stats); F(perks_SNIPER_Stats);
    F(perks_MACHINEGUN_Stats); F(perks_PISTOL_Stats); F(smgPerkToggles); F(riflePerkToggles); F(shotgunPerkToggles);
    F(sniperPerkToggles); F(machineGunPerkToggles); F(pistolPerkToggles); F(commonGunPerkToggles);
    F(perkName_PISTOL); F(perkName_SMG); F(perkName_RIFLE); F(perkName_SHOTGUN); F(perkName_SNIPER);
    F(perkName_MACHINEGUN); F(perkLevelText_PISTOL); F(perkLevelText_SMG); F(perkLevelText_RIFLE);
    F(perkLevelText_SHOTGUN); F(perkLevelText_SNIPER); F(perkLevelText_MACHINEGUN); F(perkLock_PISTOL);
    F(perkLock_SMG); F(perkLock_RIFLE); F(perkLock_SHOTGUN); F(perkLock_SNIPER); F(perkLock_MACHINEGUN);
    F(perkLockLevelText_PISTOL); F(perkLockLevelText_SMG); F(perkLockLevelText_RIFLE); F(perkLockLevelText_SHOTGUN);
    F(perkLockLevelText_SNIPER); F(perkLockLevelText_MACHINEGUN); F(perkLevelBG_PISTOL); F(perkLevelBG_SMG);
    F(perkLevelBG_RIFLE); F(perkLevelBG_SHOTGUN); F(perkLevelBG_SNIPER); F(perkLevelBG_MACHINEGUN);
    F(selectedPerkSprite); F(selectedPerkName); F(selectedPerkDescription); F(buyPriceText); F(upgradePriceText);
    F(buyButtonGO); F(upgradeButtonGO); F(upgradeButtonGO_Free); F(upgradeIconPara); F(upgradeIconAltin);
    F(commonSectionGO); F(buyButton); F(perkButtonsUIGrid); F(perkScene); F(mainMenuScene); F(insufficientMoneyPopUp);
#undef F
#define M(name) t.Method(#name, &P::name)
    M(OpenPerkScene); M(PerkScene_Back); M(SMG_Perk_Section); M(Rifle_Perk_Section); M(Shotgun_Perk_Section);
    M(Sniper_Perk_Section); M(MachineGun_Perk_Section); M(Pistol_Perk_Section); M(Common_Perk_Section);
    M(FindSelectedPerkIndexFromToggles); M(PerkUpgradeAndBuyControl); M(BuyPerk); M(UpgradePerk);
    M(WatchAdsForFreePerkUpgrade);
#undef M
}
