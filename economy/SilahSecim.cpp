// SilahSecim: start, class tabs and selectors, the refresh, buying and equipping, rent, upgrades, boosts.
//
// Sections: per-class access / start / tabs and selection / refresh / buy and equip / upgrades / rent, boosts and
// the free upgrade / registration.
#include "economy/SilahSecim.h"

#include <algorithm>
#include <string>

#include "economy/AdPlacements.h"
#include "economy/CharacterSelection.h"
#include "foundation/CoinController.h"
#include "foundation/Extension.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "foundation/UserPrefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/sdk/Services.h"

using engine::PlayerPrefs;

namespace {

// Slots 0, 1 and 2 each have a PlayerPrefs flag, "IncreaseChance" plus the slot number, and an
// entry in the two arrays of SetBoostShown. A larger count needs longer arrays there, because the
// slot indexes them directly.
constexpr int kBoostSlots = 3;
// The current level is compared, not the one being bought: the step from 29 to 30 still costs
// coins and the step from 30 to 31 is the first in gold.
constexpr int kGoldFrom = 30;  // levels from here on are paid in gold

// Null when there is no save manager or it holds no profile yet, so each caller tests the result
// before reading the record.
Profile* Prof() {
    SaveManager* sm = SM::sm();
    return sm && sm->profile ? sm->profile.get() : nullptr;
}

SoundController* Sound() { return SoundController::Static.get(); }
void Click() {
    if (auto* s = Sound()) s->PlayClickSound();
}

// This switch and the ones like it below send any value without its own case to the machine gun.
// Callers therefore have to turn away the -1 of OpenClassIndex first, or a closed shop would read
// and write machine gun data.
std::optional<PairList>* Owned(Profile& p, int cls) {
    switch (cls) {
        case SilahSecim::Pistol: return &p.Pistol_Alindi();
        case SilahSecim::SMG: return &p.SMG_Alindi();
        case SilahSecim::Rifle: return &p.Rifle_Alindi();
        case SilahSecim::Shotgun: return &p.Shotgun_Alindi();
        case SilahSecim::Sniper: return &p.Sniper_Alindi();
        default: return &p.MachineGun_Alindi();
    }
}
std::optional<PairList>* Rented(Profile& p, int cls) {
    switch (cls) {
        case SilahSecim::Pistol: return &p.Pistol_Kiralandi();
        case SilahSecim::SMG: return &p.SMG_Kiralandi();
        case SilahSecim::Rifle: return &p.Rifle_Kiralandi();
        case SilahSecim::Shotgun: return &p.Shotgun_Kiralandi();
        case SilahSecim::Sniper: return &p.Sniper_Kiralandi();
        default: return &p.MachineGun_Kiralandi();
    }
}
std::optional<PairList>* Levels(Profile& p, int cls) {
    switch (cls) {
        case SilahSecim::Pistol: return &p.SilahSeviye_Pistol();
        case SilahSecim::SMG: return &p.SilahSeviye_SMG();
        case SilahSecim::Rifle: return &p.SilahSeviye_Rifle();
        case SilahSecim::Shotgun: return &p.SilahSeviye_Shotgun();
        case SilahSecim::Sniper: return &p.SilahSeviye_Sniper();
        default: return &p.SilahSeviye_MachineGun();
    }
}
int Equipped(const Profile& p, int cls) {
    switch (cls) {
        case SilahSecim::Pistol: return p.Equiped_Pistol();
        case SilahSecim::SMG: return p.Equiped_SMG();
        case SilahSecim::Rifle: return p.Equiped_Rifle();
        case SilahSecim::Shotgun: return p.Equiped_Shotgun();
        case SilahSecim::Sniper: return p.Equiped_Sniper();
        default: return p.Equiped_MachineGun();
    }
}
void SetEquipped(Profile& p, int cls, int id) {
    switch (cls) {
        case SilahSecim::Pistol: p.SetEquiped_Pistol(id); break;
        case SilahSecim::SMG: p.SetEquiped_SMG(id); break;
        case SilahSecim::Rifle: p.SetEquiped_Rifle(id); break;
        case SilahSecim::Shotgun: p.SetEquiped_Shotgun(id); break;
        case SilahSecim::Sniper: p.SetEquiped_Sniper(id); break;
        default: p.SetEquiped_MachineGun(id); break;
    }
}
// Pistols have no permanent weapon in the record, so they answer -1. RentControl starts its loop
// at SMG and never asks for them.
int Permanent(const Profile& p, int cls) {
    switch (cls) {
        case SilahSecim::SMG: return p.SMG_AnaSilahSonsuz();
        case SilahSecim::Rifle: return p.Rifle_AnaSilahSonsuz();
        case SilahSecim::Shotgun: return p.Shotgun_AnaSilahSonsuz();
        case SilahSecim::Sniper: return p.Sniper_AnaSilahSonsuz();
        case SilahSecim::MachineGun: return p.MachineGun_AnaSilahSonsuz();
        default: return -1;
    }
}
// A pistol or an unknown class is dropped without a write, matching the -1 that Permanent gives
// for it.
void SetPermanent(Profile& p, int cls, int id) {
    switch (cls) {
        case SilahSecim::SMG: p.SetSMG_AnaSilahSonsuz(id); break;
        case SilahSecim::Rifle: p.SetRifle_AnaSilahSonsuz(id); break;
        case SilahSecim::Shotgun: p.SetShotgun_AnaSilahSonsuz(id); break;
        case SilahSecim::Sniper: p.SetSniper_AnaSilahSonsuz(id); break;
        case SilahSecim::MachineGun: p.SetMachineGun_AnaSilahSonsuz(id); break;
        default: break;
    }
}

// Free-upgrade category 0..4 to its class; -1 for any other.
int CategoryClass(int category) {
    // Pistols have no category, so the numbers are shifted against the class list: category 0
    // gives SMG and category 4 gives MachineGun.
    static constexpr int kMap[] = {SilahSecim::SMG, SilahSecim::Rifle, SilahSecim::Shotgun, SilahSecim::Sniper,
                                   SilahSecim::MachineGun};
    return category >= 0 && category < 5 ? kMap[category] : -1;
}

// Builds label text with colour tags, the bonus part only when there is one. Chance 70 with bonus
// 10 and percentInside gives "[7AE52CFF]70%[-][DB06F9FF] +10%[-]". Without percentInside each
// percent sign falls after the closing tag and so outside the colour.
std::string Chance(int chance, int bonus, bool percentInside) {
    std::string s = "[7AE52CFF]" + std::to_string(chance);
    s += percentInside ? "%[-]" : "[-]%";
    if (bonus != 0) s += "[DB06F9FF] +" + std::to_string(bonus) + (percentInside ? "%[-]" : "[-]%");
    return s;
}

}  // namespace

// ---- per-class access ----

void SilahSecim::ResetStatics() {
    // Only the references and numbers are cleared; the holder object itself is not destroyed here.
    // With keeper_ null, the next Awake creates a new holder.
    Static = nullptr;
    keeper_ = nullptr;
    pistolIndex = smgIndex = rifleIndex = shotgunIndex = sniperIndex = machineGunIndex = 0;
    totalCoin = totalGold = 0;
}

SilahSecim::Table& SilahSecim::ClassTable(int cls) {
    switch (cls) {
        case Pistol: return weaopanStats_Pistol;
        case SMG: return weaopanStats_SMG;
        case Rifle: return weaopanStats_Rifle;
        case Shotgun: return weaopanStats_Shotgun;
        case Sniper: return weaopanStats_Sniper;
        default: return weaopanStats_MachineGun;
    }
}

// Returns a reference because TakeToggles and SelectWeapon assign through it. Each class keeps its
// own index, so going back to a tab finds the earlier choice.
int& SilahSecim::SelectionIndex(int cls) {
    switch (cls) {
        case Pistol: return pistolIndex;
        case SMG: return smgIndex;
        case Rifle: return rifleIndex;
        case Shotgun: return shotgunIndex;
        case Sniper: return sniperIndex;
        default: return machineGunIndex;
    }
}

// Turns the six section flags into one class number. OpenClass leaves exactly one flag set and
// ArmorPanel clears them, which gives -1, the value on which the buy, rent and upgrade methods
// stop.
int SilahSecim::OpenClassIndex() const {
    if (smgBolumu) return SMG;
    if (rifleBolumu) return Rifle;
    if (shotgunBolumu) return Shotgun;
    if (sniperBolumu) return Sniper;
    if (machineGunBolumu) return MachineGun;
    if (pistolBolumu) return Pistol;
    return -1;
}

// The guarded way into a table: a negative index, one past the end and an empty slot each log an
// error and give null. The table keeps ownership of the entry, so the pointer must not be deleted
// or held beyond the table's life.
WeaponStats* SilahSecim::Entry(const Table& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size()) || !table[static_cast<std::size_t>(index)]) {
        engine::LogError("SilahSecim: no weapon " + std::to_string(index) + " in a table of " +
                         std::to_string(table.size()));
        return nullptr;
    }
    return table[static_cast<std::size_t>(index)].get();
}

const char* SilahSecim::AnalyticsName(int cls) {
    switch (cls) {
        case Pistol: return "Pistol";
        case SMG: return "SMG";
        case Rifle: return "Rifle";
        case Shotgun: return "Shotgun";
        case Sniper: return "Sniper";
        default: return "Machine Gun";
    }
}

// Adds the sizes of the classes before this one. If the pistol table has 5 entries, SMG 2 becomes
// 5 + 2 = 7. Adding a weapon to one table therefore shifts the combined index of each later class.
// The const_cast is needed only because ClassTable is not const; nothing is changed.
int SilahSecim::CombinedIndex(int cls, int index) const {
    int base = 0;
    for (int c = Pistol; c < cls; ++c) base += static_cast<int>(const_cast<SilahSecim*>(this)->ClassTable(c).size());
    return base + index;
}

// Starts at 150 and adds the first `level` steps, each cut to a whole number. With steps 10, 20,
// 30, level 2 gives 150 + 10 + 20 = 180. A level beyond the list adds just the steps there are,
// and a missing armour entry gives the bare 150.
int SilahSecim::ArmorValueAt(int level) const {
    int v = 150;
    if (!armorStat) return v;
    const auto& steps = armorStat->upgradeDamage;
    for (int i = 0; i < level && i < static_cast<int>(steps.size()); ++i)
        v += static_cast<int>(steps[static_cast<std::size_t>(i)]);
    return v;
}

// An unset reference is skipped, so a scene that leaves some of these objects unassigned can still
// use the common code paths.
void SilahSecim::Show(const GO& go, bool on) {
    if (go) go->SetActive(on);
}

// Unlike Show, this also replays the screen's scale tween. It is rewound first so that a screen
// opened a second time grows from the start again. A screen without the tween simply appears.
void SilahSecim::Open(const GO& screen) {
    if (!screen) return;
    screen->SetActive(true);
    if (auto* tween = screen->GetComponent<ui::TweenScale>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

// ---- start ----

void SilahSecim::Awake() {
    // Static has to point at this shop before any payoff hook runs, because the hooks look the
    // shop up there.
    Static = this;
    InstallPayoffs();
    // The match reads the SMG table after the menu has gone: a bare, inactive holder keeps it reachable.
    if (!keeper_) {
        auto* go = engine::GameObject::Create("SilahSecim (table)");
        // The holder is made inactive before the component goes on. If Awake ran for the holder,
        // it would put the holder into Static and, with keeper_ still null, create yet another
        // holder.
        go->SetActive(false);
        engine::DontDestroyOnLoad(go);
        keeper_ = go->AddComponent<SilahSecim>();
    }
    // Each new shop hands its SMG table to the holder, so the holder follows the latest menu. The
    // other class tables are not passed on.
    if (keeper_.get() != this) keeper_->weaopanStats_SMG = weaopanStats_SMG;
}

// A closing shop hands Static to the holder, so code that reads the SMG table through Static still
// finds one. The test on Static protects a newer shop that has already taken its place. When the
// holder itself goes, Static becomes null.
void SilahSecim::OnDestroy() {
    if (Static.get() == this) Static = keeper_.get() != this ? keeper_ : nullptr;
}

// Prepares the record before showing it: starter weapons, then the fallback for ended rents, then
// texts and skills, then the saved boosts and a last refresh. Without a profile nothing is set up.
void SilahSecim::Start() {
    Profile* p = Prof();
    if (!p) {
        engine::LogError("SilahSecim: no player record; the shop stays closed");
        return;
    }
    playerLvl = p->PlayerLVL();
    totalCoin = p->TotalCoin();
#ifndef NDEBUG
    // With sil set, a debug build clears PlayerPrefs, which hold the boost flags and the armour
    // level.
    if (sil) PlayerPrefs::DeleteAll();
#else
    if (sil) engine::LogWarning("SilahSecim: the store wipe is for development builds; ignored");
#endif
    SilahUpgradeBuyControl();
    // The starter weapons, pistol 0 and SMGs 0 and 1, are marked as owned on each start, so a new
    // record has something to equip without a purchase.
    Profile::SetSilahAlindimi(*Owned(*p, Pistol), 0, 1);
    Profile::SetSilahAlindimi(*Owned(*p, SMG), 0, 1);
    Profile::SetSilahAlindimi(*Owned(*p, SMG), 1, 1);
    Show(pistolModels, false);
    Show(smgModels, true);
    Show(rifleModels, false);
    Show(sniperModels, false);
    Show(shotgunModels, false);
    SelectWeapon(SMG, 0);
    // Runs before the texts below, so that they already show the weapon a class fell back to when
    // its rent ended.
    RentControl();
    EquippedTextUpdate();
    InvertoryUpdate();
    GunLvlTextUpdate();
    SkillUpdate();
    // Has to come before the last refresh, which prints upgradeChance_extra beside the chance of
    // the next upgrade.
    ChanceLoad();
    SilahUpgradeBuyControl();
    UpdateShopUI();
    if (shopButtonsUIGrid) shopButtonsUIGrid->Reposition();
}

// Equip records only owned weapons as permanent, and that record is the fallback here. If rifle 7
// was rented, has no games left and the permanent rifle is 2, the equipped rifle becomes 2 again.
void SilahSecim::RentControl() {
    Profile* p = Prof();
    if (!p) return;
    // Each primary class whose equipped weapon is neither owned nor rented goes back to its permanent one.
    for (int cls = SMG; cls <= MachineGun; ++cls) {
        const int id = Equipped(*p, cls);
        // A negative id means nothing is equipped in this class, so there is nothing to look up or
        // replace.
        if (id < 0) continue;
        if (Profile::GetSilahAlindimi(*Owned(*p, cls), id) != 0) continue;
        if (Profile::GetSilahKiralandi(*Rented(*p, cls), id) != 0) continue;
        SetEquipped(*p, cls, Permanent(*p, cls));
    }
}

// ---- tabs and selection ----

void SilahSecim::TakeToggles(Cls cls) {
    // Reads the selection back from the tab's toggles, shows the model of each toggle that is on
    // and stores its index. If no toggle is on, the class keeps its earlier index.
    Show(equipBildirimGo, false);
    // Both arrays are indexed by class number, so their order has to match the class enum. A new
    // class must be added at the same position here and in the similar arrays further down.
    const std::vector<R<ui::UIToggle>>* toggles[] = {&pistolToggles, &smgToggles, &rifleToggles,
                                                      &shotgunToggles, &sniperToggles, &machineGunToggles};
    const std::vector<GO>* models[] = {&pistols, &smgs, &rifles, &shotguns, &snipers, &machineGuns};
    const auto& list = *toggles[cls];
    const auto& mods = *models[cls];
    const int count = static_cast<int>(ClassTable(cls).size());
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const bool on = list[static_cast<std::size_t>(i)] && list[static_cast<std::size_t>(i)]->Value();
        // Toggles, models and table entries are separate lists that may differ in length, so each
        // is checked on its own. A toggle beyond the table never becomes the selection.
        if (i < static_cast<int>(mods.size())) Show(mods[static_cast<std::size_t>(i)], on);
        if (on && i < count) SelectionIndex(cls) = i;
    }
}

// Switches the shop to one weapon class. The selection and the section flags are set first,
// because the refresh at the end finds its weapon through both of them.
void SilahSecim::OpenClass(Cls cls) {
    TakeToggles(cls);
    Show(gunStatButtons, true);
    Show(armorStatButtons, false);
    // Exactly one of the six flags comes out true. OpenClassIndex relies on that, as it returns
    // the first one it finds set.
    pistolBolumu = cls == Pistol;
    smgBolumu = cls == SMG;
    rifleBolumu = cls == Rifle;
    shotgunBolumu = cls == Shotgun;
    sniperBolumu = cls == Sniper;
    machineGunBolumu = cls == MachineGun;
    Click();
    const GO tables[] = {pistolTable, smgTable, rifleTable, shotgunTable, sniperTable, machineGunTable};
    const GO groups[] = {pistolModels, smgModels, rifleModels, shotgunModels, sniperModels, machineGunModels};
    for (int c = 0; c < kClasses; ++c) {
        Show(tables[c], c == cls);
        Show(groups[c], c == cls);
    }
    Show(armorTable, false);
    SilahUpgradeBuyControl();
}

// Common path for choosing one weapon. A bad index is refused before anything changes. Only the
// index and the models of that class are touched; the section flags stay, so the refresh still
// describes the class that OpenClassIndex reports.
void SilahSecim::SelectWeapon(Cls cls, int index) {
    if (index < 0 || index >= static_cast<int>(ClassTable(cls).size())) {
        engine::LogError("SilahSecim: no weapon " + std::to_string(index) + " in class " + AnalyticsName(cls));
        return;
    }
    Show(equipBildirimGo, false);
    if (auto* s = Sound()) s->PlayShowWeapon();
    SelectionIndex(cls) = index;
    const std::vector<GO>* models[] = {&pistols, &smgs, &rifles, &shotguns, &snipers, &machineGuns};
    const auto& mods = *models[cls];
    for (int i = 0; i < static_cast<int>(mods.size()); ++i) Show(mods[static_cast<std::size_t>(i)], i == index);
    SilahUpgradeBuyControl();
}

// Copies the state of the selected weapon from the record and the table into the current* fields
// that the refresh, Buy and Upgrade work with. With no class open or no profile it returns early
// and the fields keep their previous values, so callers check the class themselves.
void SilahSecim::GetCurrentWeaponStats() {
    const int cls = OpenClassIndex();
    Profile* p = Prof();
    if (cls < 0 || !p) return;
    currentGunIndex = SelectionIndex(cls);
    // The saved level is forced into 0..maxUpgrade, because it is used later as an index into the
    // cost and chance lists. A stored -1 would be treated as 0.
    currentGunLevel = std::clamp(Profile::GetSilahSeviye(*Levels(*p, cls), currentGunIndex), 0, maxUpgrade);
    isCurrentGunPurchaced = Profile::GetSilahAlindimi(*Owned(*p, cls), currentGunIndex) != 0;
    currentGunRentCount = Profile::GetSilahKiralandi(*Rented(*p, cls), currentGunIndex);
    // An owned weapon counts as owned whatever rent it has left.
    isCurrentGunRented = !isCurrentGunPurchaced && currentGunRentCount != 0;
    currentGunEquippedIndex = Equipped(*p, cls);
    const WeaponStats* w = Entry(ClassTable(cls), currentGunIndex);
    // A missing entry gives price 0, but that does not make it free: Buy looks the entry up again
    // and stops when there is none.
    currentGunPrice = w ? w->GetGunPrice() : 0;
}

// ---- refresh ----

void SilahSecim::SilahUpgradeBuyControl() {
    // The central refresh, called after each change of selection, ownership or level. The current*
    // fields are loaded first, since the buttons, prices and texts below are all worked out from
    // them.
    GetCurrentWeaponStats();
    const int cls = OpenClassIndex();
    // Null both when no class is open and when the table has no such entry. In either case the
    // weapon buttons are left as they are, while the balance and the equipped and inventory texts
    // are still brought up to date.
    const WeaponStats* w = cls >= 0 ? Entry(ClassTable(cls), currentGunIndex) : nullptr;
    if (w) {
        StatsPlusUpdate();
        StarDuzenle();
        StatDuzenle();
    }
    if (Profile* p = Prof()) totalCoin = p->TotalCoin();
    if (totalCoinText) totalCoinText->SetText(std::to_string(totalCoin));
    silahAlindi = isCurrentGunPurchaced;
    silahKiralik = isCurrentGunRented;
    if (cls >= 0 && w) {
        if (silahAlindi || silahKiralik) {
            Show(rentButtonGO, false);
            Show(equipButtonGO, true);
            Show(buyButtonGO, false);
            // The last level the tables can price.
            const int top = std::min<int>(maxUpgrade, static_cast<int>(std::min(w->upgradeCost.size(),
                                                                                   w->upgradeChance.size())));
            // The top is the smallest of maxUpgrade and the lengths of the two lists. With
            // maxUpgrade 50, 40 costs and 45 chances it is 40: level 39 can still be upgraded with
            // entry 39, and at level 40 the button disappears.
            if (currentGunLevel >= top) {
                Show(upgradeButtonGO, false);
                if (upgradePriceText) upgradePriceText->SetText("");
                if (upgradeChanceText) upgradeChanceText->SetText("");
            } else {
                Show(upgradeButtonGO, true);
                const auto lv = static_cast<std::size_t>(currentGunLevel);
                if (upgradePriceText) upgradePriceText->SetText(Extension::MoneyFormat(w->upgradeCost[lv]));
                // Upgrade rolls against this stored value and does not look it up again, so a
                // refresh for the selected weapon has to come before the roll.
                upgradeChance = w->upgradeChance[lv];
                const bool gold = currentGunLevel >= kGoldFrom;
                Show(upgradeIconPara, !gold);
                Show(upgradeIconParaSoru, !gold);
                Show(upgradeIconAltin, gold);
                Show(upgradeIconAltinSoru, gold);
                if (upgradeChanceText) upgradeChanceText->SetText(Chance(upgradeChance, upgradeChance_extra, true));
            }
        } else {
            // The player level blocks buying only. The rent button is shown for a locked weapon as
            // well.
            const bool locked = playerLvl < w->GetUnLockLevel();
            if (buyButton) buyButton->SetIsEnabled(!locked);
            Show(yetersizGunLvl, locked);
            if (locked && yetersizGunLvlText) yetersizGunLvlText->SetText("LVL " + std::to_string(w->GetUnLockLevel()));
            if (buyPriceText) buyPriceText->SetText(Extension::MoneyFormat(currentGunPrice));
            Show(upgradeButtonGO, false);
            Show(buyButtonGO, true);
            Show(rentButtonGO, true);
            if (rentCountLabel) rentCountLabel->SetText("FOR [7AE52CFF]" + std::to_string(w->rentCount) + "[-] TIMES");
            Show(equipButtonGO, false);
            if (rentedText) rentedText->SetText("");
        }
        // Must follow the block above, which treats owned and rented weapons alike and may have
        // shown the upgrade button. A weapon that is merely rented cannot be upgraded, so the
        // button is taken away again.
        if (silahKiralik) {
            Show(upgradeButtonGO, false);
            if (rentedText)
                rentedText->SetText("-RENTED- \nRemaining [7AE52CFF]" + std::to_string(currentGunRentCount) +
                                    "[-] Game[F3C344FF]s[-]");
        } else if (rentedText) {
            // Clears the line left from a rented weapon that was selected before this one.
            rentedText->SetText("");
        }
        // The weapon already equipped needs no equip button, so the button is enabled only for a
        // different index.
        bool equipOn = currentGunEquippedIndex != currentGunIndex;
        // In this project the answer of CharacterSelection replaces the comparison above. Without
        // an instance the button stays enabled.
        if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik)
            equipOn = CharacterSelection::Instance ? CharacterSelection::Instance->IsCharacterInTeam(currentGunIndex)
                                                   : true;
        if (euippedButton) euippedButton->SetIsEnabled(equipOn);
    }
    EquippedTextUpdate();
    InvertoryUpdate();
    if (shopButtonsUIGrid) shopButtonsUIGrid->Reposition();
    RarityUpdate();
}

// ---- buy and equip ----

void SilahSecim::SatisEkraniAcBuy() {
    // Only opens a screen: the confirmation, or the shortage notice when the balance is too low. A
    // balance equal to the price is enough. No money moves before Buy.
    Click();
    if (Profile* p = Prof()) totalCoin = p->TotalCoin();
    if (totalCoin < currentGunPrice) {
        Open(yetersizParaEkrani);
    } else {
        if (odemeText)
            odemeText->SetText("ARE YOU SURE TO BUY ? \nCOST : [FFF700FF] " + Extension::MoneyFormat(currentGunPrice) +
                               "[-] CASH !");
        Open(satisEkrani);
    }
    Show(silahEkrani, false);
}

// Takes the coins first and records ownership only after the payment succeeded. The table entry is
// checked before that, so nothing is charged for a weapon that does not exist.
void SilahSecim::Buy() {
    const int cls = OpenClassIndex();
    Profile* p = Prof();
    if (cls < 0 || !p || !Entry(ClassTable(cls), currentGunIndex)) return;
    Show(satisEkrani, false);
    if (!CoinController::SpendCoin(currentGunPrice)) {
        // The balance fell since the confirmation opened.
        Open(yetersizParaEkrani);
        return;
    }
    if (auto* s = Sound()) s->PlayRegisterCash();
    Show(equipBildirimGo, true);
    Profile::SetSilahAlindimi(*Owned(*p, cls), currentGunIndex, 1);
    Open(silahEkrani);
    Show(yetersizParaEkrani, false);
    SilahUpgradeBuyControl();
    // Has to come after ownership is written, because Equip stores the weapon as the permanent one
    // only if the record says it is owned.
    Equip();
}

// Equips the selected weapon of the open class, or of the pistols when no class is open. The index
// is checked against the table before the record is changed.
void SilahSecim::Equip() {
    if (auto* s = Sound()) s->PlayEquip();
    Show(equipBildirimGo, false);
    Profile* p = Prof();
    if (!p) return;
    int cls = OpenClassIndex();
    if (cls < 0) cls = Pistol;
    const int id = SelectionIndex(cls);
    if (id < 0 || id >= static_cast<int>(ClassTable(cls).size())) {
        engine::LogError("SilahSecim: no weapon " + std::to_string(id) + " to equip");
        return;
    }
    SetEquipped(*p, cls, id);
    // A rented weapon is equipped but not made permanent. That keeps the last owned one on record
    // for RentControl to return to.
    if (cls != Pistol && Profile::GetSilahAlindimi(*Owned(*p, cls), id) != 0) SetPermanent(*p, cls, id);
    if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik && CharacterSelection::Instance)
        CharacterSelection::Instance->AddToTeam();
    SkillUpdate();
    SilahUpgradeBuyControl();
}

// Common way back to the shop: reopens the main screen and closes the confirmations and notices,
// whichever of them was showing.
void SilahSecim::SatisEkraniKapa() {
    Click();
    Open(silahEkrani);
    for (const GO& g : {satisEkrani, satisEkraniUpgrade, yetersizParaEkrani, yetersizGoldEkrani, videoYokEkrani})
        Show(g, false);
}

// Brings the coin label up to date from the record without the cost of a full refresh; the weapon
// fields are not touched.
void SilahSecim::SpinUpdate() {
    if (Profile* p = Prof()) totalCoin = p->TotalCoin();
    if (totalCoinText) totalCoinText->SetText(std::to_string(totalCoin));
}

// ---- upgrades ----

void SilahSecim::UpgradeEkraniAc() {
    // Arms Upgrade, which refuses to run while this flag is false. ArmorUpgradeEkraniAc clears it,
    // so after an armour upgrade this screen must be opened again before a weapon can be upgraded.
    gunUpdate = true;
    Click();
    const int cls = OpenClassIndex();
    const WeaponStats* w = cls >= 0 ? Entry(ClassTable(cls), currentGunIndex) : nullptr;
    Profile* p = Prof();
    // Guards the cost lookup below: the level has to be a valid index into upgradeCost as well as
    // under maxUpgrade.
    if (!w || !p || currentGunLevel < 0 || currentGunLevel >= maxUpgrade ||
        currentGunLevel >= static_cast<int>(w->upgradeCost.size())) {
        engine::LogError("SilahSecim: no upgrade priced for level " + std::to_string(currentGunLevel));
        return;
    }
    const int cost = w->upgradeCost[static_cast<std::size_t>(currentGunLevel)];
    // Upgrade charges this stored amount, so the player pays the price that the confirmation
    // showed.
    upgradeCostFinal = cost;
    int balance;
    GO shortage;
    // The level picks the balance to compare and the notice to open together. At level 12 that is
    // coins and yetersizParaEkrani, at level 30 gold and yetersizGoldEkrani.
    if (currentGunLevel >= kGoldFrom) {
        balance = totalGold = p->TotalGold();
        shortage = yetersizGoldEkrani;
    } else {
        balance = totalCoin = p->TotalCoin();
        shortage = yetersizParaEkrani;
    }
    if (balance >= cost) {
        if (upgradeOdemeText_Chance) upgradeOdemeText_Chance->SetText(Chance(upgradeChance, upgradeChance_extra, false));
        if (upgradeOdemeText_Cost) upgradeOdemeText_Cost->SetText(Extension::MoneyFormat(cost));
        Open(satisEkraniUpgrade);
    } else {
        Open(shortage);
    }
    Show(silahEkrani, false);
}

// Pays for, rolls and saves one weapon upgrade, then starts the animation. It depends on
// UpgradeEkraniAc for the price and the armed flag, and on the last refresh for the chance.
void SilahSecim::Upgrade() {
    // A second press during the animation would otherwise charge and roll again.
    if (busy_) return;
    Profile* p = Prof();
    const int cls = OpenClassIndex();
    if (!p || cls < 0 || !gunUpdate) return;
    const WeaponStats* w = Entry(ClassTable(cls), currentGunIndex);
    if (!w || currentGunLevel >= maxUpgrade || currentGunLevel >= static_cast<int>(w->upgradeCost.size())) return;
    for (int k = 0; k < kBoostSlots; ++k) SetBoostShown(k, false);
    Show(satisEkraniUpgrade, false);
    const bool gold = currentGunLevel >= kGoldFrom;
    // The balance may have changed since the confirmation opened, so the result of the payment
    // decides. If it is refused, there is no roll and the level stays.
    if (!(gold ? CoinController::SpendGold(upgradeCostFinal) : CoinController::SpendCoin(upgradeCostFinal))) {
        Open(gold ? yetersizGoldEkrani : yetersizParaEkrani);
        return;
    }
    if (auto* s = Sound()) s->PlayRegisterCash();
    // Charge, roll and keep the result at once; the animation only shows it.
    randomUpgrade = engine::Random::Range(0, 100);
    engine::Log("randomUpgrade: " + std::to_string(randomUpgrade));
    engine::Log("upgradeChance: " + std::to_string(upgradeChance));
    totalUpgradeChance = upgradeChance + upgradeChance_extra;
    // Boosts last for one roll, whether it succeeds or not. The saved flags are cleared along with
    // the sum, or ChanceLoad would bring the boosts back at the next start.
    upgradeChance_extra = 0;
    for (int k = 0; k < kBoostSlots; ++k) PlayerPrefs::SetInt(UserPrefKey("IncreaseChance" + std::to_string(k)), 0);
    // With a chance of 60 and 20 extra the total is 80: a roll of 75 succeeds and 85 fails. A
    // total of 100 covers each possible roll.
    const bool success = totalUpgradeChance >= randomUpgrade;
    // A failed roll costs the price but leaves the level alone. currentGunLevel still holds the
    // old level until the refresh at the end of the animation.
    if (success) Profile::SetSilahSeviye(*Levels(*p, cls), currentGunIndex, currentGunLevel + 1);
    Show(silahEkrani, false);
    StartCoroutine(UpgradeAnimation(success));
}

// Plays about 1.3 seconds: 0.3 of waiting and ten hits 0.1 apart. The result was saved before it
// began, so leaving in the middle loses only the display. busy_ stays set throughout and blocks
// Upgrade, the armour upgrade and FreeUpgrade.
engine::Routine SilahSecim::UpgradeAnimation(bool success) {
    busy_ = true;
    co_await engine::WaitForSeconds(0.3f);
    if (silahSahnesi_TweenPos) silahSahnesi_TweenPos->SetEnabled(true);
    Show(upgradeMuzzle, true);
    for (int i = 0; i < 10; ++i) {
        co_await engine::WaitForSeconds(0.1f);
        if (auto* s = Sound()) s->PlayMetalHit();
    }
    if (silahSahnesi_TweenPos) silahSahnesi_TweenPos->SetEnabled(false);
    Show(upgradeMuzzle, false);
    busy_ = false;
    ShowResult(success);
    if (success && silahSahnesi) {
        // Switching the scene off and on makes its components run OnEnable again.
        // UpgradeMaterialEffect works out its colour there, so a glow inside this scene picks up
        // the new level.
        silahSahnesi->SetActive(false);
        silahSahnesi->SetActive(true);
    }
    SilahUpgradeBuyControl();
}

// Shared by weapon and armour upgrades. It only presents a result already decided and saved, and
// hides the shop until the player confirms.
void SilahSecim::ShowResult(bool success) {
    if (success) {
        engine::Log("Upgrade Basarili");
        if (auto* s = Sound()) s->PlayUpgrade();
        Open(upgradeSuccessEkrani);
    } else {
        if (auto* s = Sound()) s->PlayUpgradeFailed();
        Open(upgradeFailedEkrani);
        engine::Log("Upgrade Basarisiz");
    }
    Show(silahEkrani, false);
}

// Opens the armour page in place of a weapon class, hiding the tables and model groups of the six
// classes.
void SilahSecim::ArmorPanel() {
    Show(gunStatButtons, false);
    Show(armorStatButtons, true);
    // With no flag set OpenClassIndex gives -1, so the buy, rent and weapon upgrade methods do
    // nothing while armour is shown. OpenClass sets a flag again.
    pistolBolumu = smgBolumu = rifleBolumu = shotgunBolumu = sniperBolumu = machineGunBolumu = false;
    Click();
    Show(armorTable, true);
    for (const GO& g : {pistolTable, smgTable, rifleTable, shotgunTable, sniperTable, machineGunTable}) Show(g, false);
    for (const GO& g : {pistolModels, smgModels, rifleModels, shotgunModels, sniperModels, machineGunModels})
        Show(g, false);
    ArmorUpgradeCheck();
}

// The armour counterpart of the weapon refresh: it reloads the level, works out chance and value
// and fills the labels. It writes to upgradeChance and the level labels that weapons use too, so
// they hold armour data until the next weapon refresh.
void SilahSecim::ArmorUpgradeCheck() {
    if (!armorStat) {
        engine::LogError("SilahSecim: no armour entry");
        return;
    }
    if (gunName) gunName->SetText(armorStat->name);
    // Armour needs a cost and a value step for each level. The chance list does not limit it,
    // since only its first entry is used.
    const int top = std::min<int>(maxUpgrade, static_cast<int>(std::min(armorStat->upgradeCost.size(),
                                                                          armorStat->upgradeDamage.size())));
    // The armour level is kept in PlayerPrefs, not in the profile. The clamp keeps a stored number
    // outside the lists from being used as an index.
    armorSeviye = std::clamp(PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0), 0, top);
    const int first = armorStat->upgradeChance.empty() ? 0 : armorStat->upgradeChance[0];
    // The chance falls by the same amount with each level. If the first entry is 2, level 0 has
    // 100 and level 10 has 100 - 2 x 10 = 80. With an empty list it stays at 100.
    upgradeChance = 100 - first * armorSeviye;
    armorValue = ArmorValueAt(armorSeviye);
    const bool gold = armorSeviye >= kGoldFrom;
    Show(upgradeIconAltinArmor, gold);
    Show(upgradeIconParaArmor, !gold);
    // The bar is full at 1000: a value of 450 fills it to 0.45, and anything above 1000 stays at
    // 1.
    const float fill = std::clamp(static_cast<float>(armorValue) / 1000.0f, 0.0f, 1.0f);
    if (armorText) armorText->SetText(std::to_string(armorValue));
    if (armorSlider) armorSlider->SetValue(fill);
    if (armorSeviye >= top) {
        if (armorPlusText) armorPlusText->SetText("");
        if (armorPriceText) armorPriceText->SetText("");
        Show(armorUpgradeButtonGO, false);
    } else {
        const auto lv = static_cast<std::size_t>(armorSeviye);
        Show(armorUpgradeButtonGO, true);
        if (armorPlusText) armorPlusText->SetText("+" + Extension::ShortNumber(armorStat->upgradeDamage[lv]));
        if (armorPriceText) armorPriceText->SetText(Extension::MoneyFormat(armorStat->upgradeCost[lv]));
    }
    const std::string lvl = "+" + std::to_string(armorSeviye);
    if (gunLvlText) gunLvlText->SetText(lvl);
    if (gunLvlText_Upgrade) gunLvlText_Upgrade->SetText(lvl);
    // One star per level, counted from the left: at level 3 stars 0, 1 and 2 are lit. Both rows
    // get the same state.
    for (auto* row : {&stars, &starsUpgrade})
        for (std::size_t i = 0; i < row->size(); ++i)
            if ((*row)[i]) (*row)[i]->SetIsEnabled(static_cast<int>(i) < armorSeviye);
    engine::Log("armorSeviye " + std::to_string(armorSeviye));
    engine::Log("armorValue " + std::to_string(armorValue));
}

// Unlike a weapon upgrade this has no confirmation and no animation: a single call pays, rolls,
// saves and shows the result.
void SilahSecim::ArmorUpgradeEkraniAc() {
    if (busy_) return;
    gunUpdate = false;
    Click();
    Profile* p = Prof();
    if (!armorStat || !p) return;
    // Reloads level and chance just before paying. upgradeChance is shared with the weapons, and
    // without this the roll could use the chance of the last weapon shown.
    ArmorUpgradeCheck();
    const int top = std::min<int>(maxUpgrade, static_cast<int>(std::min(armorStat->upgradeCost.size(),
                                                                          armorStat->upgradeDamage.size())));
    if (armorSeviye >= top) return;
    const int cost = armorStat->upgradeCost[static_cast<std::size_t>(armorSeviye)];
    upgradeCostFinal = cost;
    const bool gold = armorSeviye >= kGoldFrom;
    Show(upgradeIconAltinArmor, gold);
    Show(upgradeIconParaArmor, !gold);
    if (!(gold ? CoinController::SpendGold(cost) : CoinController::SpendCoin(cost))) {
        // Nothing was taken, so only the balance field of the currency in question is read again
        // before the shortage notice opens.
        if (gold) totalGold = p->TotalGold(); else totalCoin = p->TotalCoin();
        Open(gold ? yetersizGoldEkrani : yetersizParaEkrani);
        Show(silahEkrani, false);
        return;
    }
    for (int k = 0; k < kBoostSlots; ++k) SetBoostShown(k, false);
    Show(satisEkraniUpgrade, false);
    if (auto* s = Sound()) s->PlayRegisterCash();
    Open(silahEkrani);
    randomUpgrade = engine::Random::Range(0, 100);
    engine::Log("randomUpgrade: " + std::to_string(randomUpgrade));
    engine::Log("upgradeChance: " + std::to_string(upgradeChance));
    totalUpgradeChance = upgradeChance + upgradeChance_extra;
    // The boosts are shared with weapon upgrades, so an armour roll uses them up as well, sum and
    // saved flags together.
    upgradeChance_extra = 0;
    for (int k = 0; k < kBoostSlots; ++k) PlayerPrefs::SetInt(UserPrefKey("IncreaseChance" + std::to_string(k)), 0);
    const bool success = totalUpgradeChance >= randomUpgrade;
    if (success) {
        const int n = armorSeviye + 1;
        armorSeviye = n;
        PlayerPrefs::SetInt(UserPrefKey("ArmorSeviye"), n);
        // The value is derived from the level, so the two keys have to be written together. The
        // panel itself reads only the level and works the value out again.
        PlayerPrefs::SetInt(UserPrefKey("ArmorValue"), ArmorValueAt(n));
    }
    ShowResult(success);
    // Shows the new level, value and next price. After a failed roll it also matters, since the
    // currency icons and labels are set from one place.
    ArmorUpgradeCheck();
}

void SilahSecim::UpgradeSuccec_OK() {
    Click();
    Open(silahEkrani);
    Show(upgradeSuccessEkrani, false);
}

void SilahSecim::UpgradeFailed_OK() {
    Click();
    Open(silahEkrani);
    Show(upgradeFailedEkrani, false);
}

// ---- rent, boosts and the free upgrade ----

void SilahSecim::SetBoostShown(int slot, bool active) {
    // The slot indexes these arrays without a check, so it must be 0, 1 or 2. For each slot
    // exactly one of the pair is meant to show: the offer while the boost is free to take, the
    // mark once it is active.
    const GO videos[] = {chanceVideoGO, chanceVideoGO_1, chanceVideoGO_2};
    const GO marks[] = {chanceActiveGO, chanceActiveGO_1, chanceActiveGO_2};
    Show(videos[slot], !active);
    Show(marks[slot], active);
}

// Restores boosts earned earlier and not yet used in a roll. Flags set for slots 0 and 2 give 20
// extra.
void SilahSecim::ChanceLoad() {
    for (int k = 0; k < kBoostSlots; ++k) {
        if (PlayerPrefs::GetInt(UserPrefKey("IncreaseChance" + std::to_string(k)), 0) != 1) continue;
        // This adds to the sum and does not reset it, so a second call on the same shop would
        // count the same flags twice.
        upgradeChance_extra += 10;
        SetBoostShown(k, true);
    }
}

// Common end of the three ways to a boost. The bonus is added before the upgrade screen opens, so
// its chance text already includes the 10. The flag is saved so that an unused boost survives a
// restart.
void SilahSecim::Boost(int slot) {
    const std::string key = UserPrefKey("IncreaseChance" + std::to_string(slot));
    if (PlayerPrefs::GetInt(key, 0) == 1) return;  // a slot counts once until the next roll
    upgradeChance_extra += 10;
    SetBoostShown(slot, true);
    UpgradeEkraniAc();
    PlayerPrefs::SetInt(key, 1);
    SilahUpgradeBuyControl();
}

// The paid way to slot 2. The slot's flag is checked before the gold is taken, since Boost would
// return without effect for an active slot and the 50 gold would be gone.
void SilahSecim::IncreaseChance_2_GOLD() {
    if (PlayerPrefs::GetInt(UserPrefKey("IncreaseChance2"), 0) == 1) return;
    if (!CoinController::SpendGold(50)) {
        engine::Log("SilahSecim: 50 gold are needed for the boost");
        return;
    }
    Boost(2);
}

namespace {
// False also when no AdPlacements object exists, so callers need only this one test before asking
// for a video.
bool VideoReady() { return AdPlacements::Static && AdPlacements::Static->gostermeyeHazir; }
void AskPlacement(const char* placement) {
    // The placement is the name of a handler that is called by message. Renaming a handler means
    // changing the string here too, as the compiler does not connect them.
    if (AdPlacements* a = AdPlacements::Static.get())
        a->GetGameObject()->SendMessage(placement, {}, engine::SendMessageOptions::RequireReceiver);
}
}  // namespace

// Only asks for the video. The rent itself is granted by Rent, which is reached through the hook
// that InstallPayoffs sets. If no video is ready, a notice takes the place of the shortage screen.
void SilahSecim::VideoIzle_Rent() {
    Click();
    if (VideoReady()) {
        AskPlacement("VideoReklami_Rent");
        Show(silahEkrani, true);
    } else {
        Show(videoYokEkrani, true);
        Show(yetersizParaEkrani, false);
    }
}

void SilahSecim::VideoIzle() {
    Click();
    if (VideoReady()) {
        // Sent directly because this handler is given an argument, 0, while AskPlacement sends an
        // empty one.
        if (AdPlacements* a = AdPlacements::Static.get())
            a->GetGameObject()->SendMessage("VideoReklamiGosterMoney", std::any(0),
                                            engine::SendMessageOptions::RequireReceiver);
        Show(silahEkrani, true);
    } else {
        Show(videoYokEkrani, true);
        Show(yetersizParaEkrani, false);
    }
}

// Asks for the video for a chance boost. If none is ready, nothing happens beyond the click sound.
// The boost is added only when the chance hook is called.
void SilahSecim::VideoIzle_Chance() {
    Click();
    if (VideoReady()) AskPlacement("VideoReklami_Chance");
}

void SilahSecim::VideoIzle_Chance_1() {
    Click();
    if (VideoReady()) AskPlacement("VideoReklami_Chance_1");
}

// Grants the rent for the selected weapon. No price is taken here, as this is the payoff of the
// rent video.
void SilahSecim::Rent() {
    const int cls = OpenClassIndex();
    Profile* p = Prof();
    if (cls < 0 || !p) return;
    const WeaponStats* w = Entry(ClassTable(cls), SelectionIndex(cls));
    if (!w) return;
    Show(equipBildirimGo, true);
    engine::Log("rentCount :" + std::to_string(w->rentCount));
    // The count is replaced, not added to: with 1 game left and a rentCount of 3 the weapon has 3
    // games, not 4.
    Profile::SetSilahKiralandi(*Rented(*p, cls), SelectionIndex(cls), w->rentCount);
    if (auto* services = sdk::Services::Instance())
        services->Events().CustomEvent("Rented Weapons", {{AnalyticsName(cls), SelectionIndex(cls)}});
    SilahUpgradeBuyControl();
    // Comes after the rent is recorded. For a weapon that is not owned, Equip leaves the permanent
    // one alone, so the class has something to return to when the games run out.
    Equip();
}

// Raises the equipped weapon of a primary class by one level with no price and no roll, then plays
// the animation. It goes by what is equipped, not by what is selected in the shop, so it works
// whichever tab is open.
void SilahSecim::FreeUpgrade(int category) {
    if (busy_) return;
    const int cls = CategoryClass(category);
    Profile* p = Prof();
    if (cls < 0 || !p) {
        engine::LogError("SilahSecim: no free-upgrade category " + std::to_string(category));
        return;
    }
    const int equipped = Equipped(*p, cls);
    if (!Entry(ClassTable(cls), equipped)) return;  // nothing equipped there to upgrade
    const GO groups[] = {pistolModels, smgModels, rifleModels, shotgunModels, sniperModels, machineGunModels};
    const std::vector<GO>* models[] = {&pistols, &smgs, &rifles, &shotguns, &snipers, &machineGuns};
    // Hides the groups of the other classes and then shows the one being upgraded, so the
    // animation has only that weapon in view.
    for (const GO& g : groups) Show(g, false);
    Show(groups[cls], true);
    lastSelectedGun = equipped;
    for (int i = 0; i < static_cast<int>(models[cls]->size()); ++i)
        Show((*models[cls])[static_cast<std::size_t>(i)], i == lastSelectedGun);
    // The level is granted now, up to the top; the animation only shows it.
    const int level = Profile::GetSilahSeviye(*Levels(*p, cls), lastSelectedGun);
    if (level < maxUpgrade) {
        currentGunLevel = level + 1;
        Profile::SetSilahSeviye(*Levels(*p, cls), lastSelectedGun, currentGunLevel);
    } else {
        engine::Log("SilahSecim: the weapon is at its top level; the free upgrade adds nothing");
    }
    Show(freeUpgradeOffer, false);
    // Kept for the end of the animation, which opens this class's tab.
    freeClass_ = cls;
    StartCoroutine(FreeUpgradeAnimation());
}

// Registers what each finished video pays out. The hooks belong to AdPlacements and can outlive
// this shop, so they look up Static when called and do not capture this, which would dangle once
// the menu is destroyed.
void SilahSecim::InstallPayoffs() {
    // The shop open now, or null (logged) once the menu's shop has gone and only the table holder is left.
    static constexpr auto Live = [](const char* payoff) -> SilahSecim* {
        SilahSecim* s = Static.get();
        // OnDestroy leaves the holder in Static, so a non-null pointer is not enough. The holder
        // has no screens or selection of its own and must not receive a payoff.
        if (s && s != keeper_.get()) return s;
        engine::LogWarning(std::string("SilahSecim: ") + payoff + ": the shop is gone; nothing paid");
        return nullptr;
    };
    auto& hooks = AdPlacements::shopPayoffs;
    hooks.rent = [] {
        if (auto* s = Live("rent")) s->Rent();
    };
    hooks.chance = [] {
        if (auto* s = Live("chance")) s->IncreaseChance();
    };
    hooks.chance1 = [] {
        if (auto* s = Live("chance1")) s->IncreaseChance_1();
    };
    hooks.freeUpgrade = [](int category) {
        if (auto* s = Live("freeUpgrade")) s->FreeUpgrade(category);
    };
    hooks.hideShortFunds = [] {
        // Only hides a notice and pays nothing, so a closed shop is skipped here without the
        // warning that Live writes.
        SilahSecim* s = Static.get();
        if (s && s != keeper_.get()) Show(s->yetersizParaEkrani, false);
    };
}

// Runs about 1.3 seconds with the same hit rhythm as UpgradeAnimation, but shows the scene itself
// and ends on the free-upgrade notice. There is no failure branch, because this upgrade has no
// roll.
engine::Routine SilahSecim::FreeUpgradeAnimation() {
    busy_ = true;
    Show(silahSahnesi, true);
    if (silahSahnesi_TweenPos) silahSahnesi_TweenPos->SetEnabled(true);
    Show(upgradeMuzzle, true);
    co_await engine::WaitForSeconds(0.3f);
    for (int i = 0; i < 10; ++i) {
        co_await engine::WaitForSeconds(0.1f);
        if (auto* s = Sound()) s->PlayMetalHit();
    }
    Show(silahSahnesi, false);
    if (silahSahnesi_TweenPos) silahSahnesi_TweenPos->SetEnabled(false);
    if (auto* s = Sound()) s->PlayUpgrade();
    Show(upgradeMuzzle, false);
    Show(freeUpgradeComplated, true);
    busy_ = false;
    // Moves the shop to the upgraded weapon's class. OpenClass takes the selection from that tab's
    // toggles, so the weapon shown afterwards is the one toggled there, not necessarily the
    // equipped one.
    OpenClass(static_cast<Cls>(freeClass_));
    SilahUpgradeBuyControl();
}

// ---- registration ----

void SilahSecim::Describe(engine::TypeBuilder& t) {
    using S = SilahSecim;
// Registers a field under its exact spelling in the code. Renaming a member also changes the
// registered name, so whatever refers to it by the old name has to change with it.
#define F(name) t.Field(#name, &S::name)
    F(weaopanStats_Pistol); F(weaopanStats_SMG); F(weaopanStats_Rifle); F(weaopanStats_Shotgun);
    F(weaopanStats_Sniper); F(weaopanStats_MachineGun); F(armorStat); F(maxUpgrade); F(sil);
    F(silahEkrani); F(satisEkrani); F(yetersizParaEkrani); F(yetersizGoldEkrani); F(videoYokEkrani);
    F(satisEkraniUpgrade); F(upgradeSuccessEkrani); F(upgradeFailedEkrani);
    F(pistolTable); F(smgTable); F(rifleTable); F(shotgunTable); F(sniperTable); F(machineGunTable); F(armorTable);
    F(pistolModels); F(smgModels); F(rifleModels); F(shotgunModels); F(sniperModels); F(machineGunModels);
    F(pistols); F(smgs); F(rifles); F(shotguns); F(snipers); F(machineGuns);
    F(pistolToggles); F(smgToggles); F(rifleToggles); F(shotgunToggles); F(sniperToggles); F(machineGunToggles);
    F(gunStatButtons); F(armorStatButtons); F(buyButtonGO); F(rentButtonGO); F(equipButtonGO); F(upgradeButtonGO);
    F(buyButton); F(euippedButton); F(yetersizGunLvl); F(yetersizGunLvlText);
    F(odemeText); F(buyPriceText); F(rentCountLabel); F(rentedText); F(upgradePriceText); F(upgradeChanceText);
    F(totalCoinText); F(upgradeIconPara); F(upgradeIconParaSoru); F(upgradeIconAltin); F(upgradeIconAltinSoru);
    F(equipBildirimGo); F(shopButtonsUIGrid); F(upgradeOdemeText_Chance); F(upgradeOdemeText_Cost);
    F(silahSahnesi); F(silahSahnesi_TweenPos); F(upgradeMuzzle); F(armorText); F(armorPlusText); F(armorPriceText);
    F(armorSlider); F(armorUpgradeButtonGO); F(upgradeIconParaArmor); F(upgradeIconAltinArmor);
    F(chanceVideoGO); F(chanceVideoGO_1); F(chanceVideoGO_2); F(chanceActiveGO); F(chanceActiveGO_1);
    F(chanceActiveGO_2); F(freeUpgradeOffer); F(freeUpgradeComplated);
    F(gunName); F(damageText); F(damageText_Max); F(damagePlusText); F(mobilityText); F(mobilityPlusText);
    F(fireRateText); F(accuracyText); F(capacityText); F(reloatTimeText); F(gunLvlText); F(gunLvlText_Upgrade);
    F(damageSlider); F(mobilitySlider); F(fireRateSlider); F(accuracySlider); F(stars); F(starsUpgrade);
    F(vampireHitGO); F(healthRegeneretionGO); F(criticalChanceGO); F(criticalBulletGO); F(armorVampireGO);
    F(armoregenerationGO); F(scopeGO); F(headHunterGO); F(speedGO); F(healthKitGO); F(skillGrid);
    F(commonColor); F(uncommonColor); F(rareColor); F(epicColor); F(legendaryColor);
    F(raritySpriteRenderer); F(rarityTag_Sprite); F(rarityTag_Label);
    F(pistolSprites); F(smgSprites); F(rifleSprites); F(shotgunSprites); F(sniperSprites); F(machineSprites);
    F(pistolNames); F(smgNames); F(rifleNames); F(shotgunNames); F(sniperNames); F(machineGunNames);
    F(pistolRaritySprites); F(smgRaritySprites); F(rifleRaritySprites); F(shotgunRaritySprites);
    F(sniperRaritySprites); F(machineGunRaritySprites);
    F(gunLock_PISTOL); F(gunLock_SMG); F(gunLock_RIFLE); F(gunLock_SHOTGUN); F(gunLock_SNIPER); F(gunLock_MACHINEGUN);
    F(gunLevelText_PISTOL); F(gunLevelText_SMG); F(gunLevelText_RIFLE); F(gunLevelText_SHOTGUN);
    F(gunLevelText_SNIPER); F(gunLevelText_MACHINEGUN);
    F(equippedPistolTexts); F(equippedSmgTexts); F(equippedRifleTexts); F(equippedShotgunTexts);
    F(equippedSniperTexts); F(equippedMachineGunTexts);
    F(usedPistol); F(usedSMG); F(usedRifle); F(usedShotgun); F(usedSniper); F(usedMachineGun);
    F(invertoryPistol_text); F(pistolLevel_text); F(invertoryPrimary_text); F(primaryLevel_text); F(usedRifleText);
    F(UsedRifleLevelText); F(usedShotgunText); F(UsedShotgunLevelText); F(usedSniperText); F(UsedSniperLevelText);
    F(usedMachineGUNText); F(UsedMachineGunLevelText);
#undef F
// Does the same for methods, which can then be found by name. A new button handler has to be
// listed here to be reachable that way.
#define M(name) t.Method(#name, &S::name)
    M(PistolPanel); M(SmgPanel); M(RiflePanel); M(ShotgunPanel); M(SniperPanel); M(MachineGunPanel); M(ArmorPanel);
    M(UITogglePistol); M(UIToggleSMG); M(UIToggleRIFLE); M(UIToggleSNIPER); M(UIToggleShotgun);
    M(UIToggleMachineGun); M(SilahUpgradeBuyControl); M(GunUpgradeReset); M(SatisEkraniAcBuy); M(Buy); M(Equip);
    M(SatisEkraniKapa); M(SpinUpdate); M(UpgradeEkraniAc); M(Upgrade); M(ArmorUpgradeEkraniAc); M(UpgradeSuccec_OK);
    M(UpgradeFailed_OK); M(VideoIzle_Rent); M(VideoIzle); M(VideoIzle_Chance); M(VideoIzle_Chance_1);
    M(IncreaseChance_2_GOLD); M(Rent); M(IncreaseChance); M(IncreaseChance_1); M(FreeUpgrade);
    // The 57 selectors.
    M(Glock); M(Colt); M(USP); M(DesertEagle); M(Rhino); M(UZI); M(MP9); M(UMP);
    M(Bizon); M(Scorpion); M(MP5); M(Magpul); M(P90); M(Baretta_MX4); M(Vector); M(Galil);
    M(Famas); M(G36C); M(AK47); M(SG552); M(m4A1); M(AUG); M(XM8); M(Scar_L);
    M(AK74); M(Sawed_off); M(Mag_7); M(Nova); M(UTS); M(Spas); M(M1014); M(QBS_09);
    M(Stoeger); M(Striker); M(Benelli_M2); M(M24); M(G3); M(TRG); M(Vintorez); M(Scout);
    M(SKS); M(Blaser); M(MK11); M(AWP); M(SCAR_H); M(BARRETT); M(M39); M(lsat);
    M(L86A2); M(RPD); M(M249); M(Negev); M(QBB95); M(qjy_88); M(M240); M(aws);
    M(m60e4);
#undef M
}
