#pragma once
// The menu's weapon shop and loadout screen: six weapon classes and the armour; buying, renting, equipping,
// upgrading (weapons and armour), the chance boosts and the free upgrade. The display side (stat panel,
// rarity, locks, markers, loadout strip) is in SilahSecimDisplay.cpp.
//
// Sections: fields (classes, state, widgets) / handlers / payoffs / display / helpers.
#include <array>
#include <string>
#include <vector>

#include "foundation/Profile.h"
#include "foundation/WeaponStats.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widget.h"

class SilahSecim : public engine::Behaviour {
public:
    using GO = engine::Ref<engine::GameObject>;
    template <class T>
    using R = engine::Ref<T>;
    using Table = std::vector<R<WeaponStats>>;

    // Weapon classes in the order of the class tables below.
    enum Cls { Pistol = 0, SMG = 1, Rifle = 2, Shotgun = 3, Sniper = 4, MachineGun = 5, kClasses = 6 };

    // ---- statics: they outlive the menu ----
    static inline R<SilahSecim> Static;
    static inline int pistolIndex = 0, smgIndex = 0, rifleIndex = 0, shotgunIndex = 0, sniperIndex = 0,
                      machineGunIndex = 0;
    static inline int totalCoin = 0, totalGold = 0;
    static void ResetStatics();

    // ---- catalogue (content) ----
    Table weaopanStats_Pistol, weaopanStats_SMG, weaopanStats_Rifle, weaopanStats_Shotgun, weaopanStats_Sniper,
        weaopanStats_MachineGun;
    R<WeaponStats> armorStat;

    // ---- state ----
    bool pistolBolumu = false, smgBolumu = true, rifleBolumu = false, shotgunBolumu = false, sniperBolumu = false,
         machineGunBolumu = false;
    int currentGunIndex = 0, currentGunLevel = 0, currentGunRentCount = 0, currentGunEquippedIndex = 0,
        currentGunPrice = 0;
    bool isCurrentGunPurchaced = false, isCurrentGunRented = false, silahAlindi = false, silahKiralik = false;
    int playerLvl = 0;
    int maxUpgrade = 50;
    int upgradeChance = 0, upgradeChance_extra = 0, totalUpgradeChance = 0, randomUpgrade = 0, upgradeCostFinal = 0;
    bool gunUpdate = false;
    int armorSeviye = 0, armorValue = 150;
    int lastSelectedGun = 0;
    bool sil = false;  // development builds only: wipe the preference store when the shop starts

    // ---- widgets (content) ----
    GO silahEkrani, satisEkrani, yetersizParaEkrani, yetersizGoldEkrani, videoYokEkrani, satisEkraniUpgrade,
        upgradeSuccessEkrani, upgradeFailedEkrani;
    GO pistolTable, smgTable, rifleTable, shotgunTable, sniperTable, machineGunTable, armorTable;
    GO pistolModels, smgModels, rifleModels, shotgunModels, sniperModels, machineGunModels;
    std::vector<GO> pistols, smgs, rifles, shotguns, snipers, machineGuns;
    std::vector<R<ui::UIToggle>> pistolToggles, smgToggles, rifleToggles, shotgunToggles, sniperToggles,
        machineGunToggles;
    GO gunStatButtons, armorStatButtons;
    GO buyButtonGO, rentButtonGO, equipButtonGO, upgradeButtonGO;
    R<ui::UIButton> buyButton, euippedButton;
    GO yetersizGunLvl;
    R<ui::UILabel> yetersizGunLvlText;
    R<ui::UILabel> odemeText, buyPriceText, rentCountLabel, rentedText, upgradePriceText, upgradeChanceText,
        totalCoinText;
    GO upgradeIconPara, upgradeIconParaSoru, upgradeIconAltin, upgradeIconAltinSoru;
    GO equipBildirimGo;
    R<ui::UIGrid> shopButtonsUIGrid;
    // upgrades
    R<ui::UILabel> upgradeOdemeText_Chance, upgradeOdemeText_Cost;
    GO silahSahnesi;
    R<ui::TweenPosition> silahSahnesi_TweenPos;
    GO upgradeMuzzle;
    R<ui::UILabel> armorText, armorPlusText, armorPriceText;
    R<ui::UIProgressBar> armorSlider;
    GO armorUpgradeButtonGO, upgradeIconParaArmor, upgradeIconAltinArmor;
    // boosts and the free upgrade
    GO chanceVideoGO, chanceVideoGO_1, chanceVideoGO_2, chanceActiveGO, chanceActiveGO_1, chanceActiveGO_2;
    GO freeUpgradeOffer, freeUpgradeComplated;
    // display
    struct Display;
    R<ui::UILabel> gunName, damageText, damageText_Max, damagePlusText, mobilityText, mobilityPlusText,
        fireRateText, accuracyText, capacityText, reloatTimeText, gunLvlText, gunLvlText_Upgrade;
    R<ui::UIProgressBar> damageSlider, mobilitySlider, fireRateSlider, accuracySlider;
    std::vector<R<ui::UIButton>> stars, starsUpgrade;
    GO vampireHitGO, healthRegeneretionGO, criticalChanceGO, criticalBulletGO, armorVampireGO, armoregenerationGO,
        scopeGO, headHunterGO, speedGO, healthKitGO;
    R<ui::UIGrid> skillGrid;
    engine::Color commonColor{1, 1, 1, 1}, uncommonColor{1, 1, 1, 1}, rareColor{1, 1, 1, 1}, epicColor{1, 1, 1, 1},
        legendaryColor{1, 1, 1, 1};
    R<ui::UISprite> raritySpriteRenderer, rarityTag_Sprite;
    R<ui::UILabel> rarityTag_Label;
    std::vector<R<ui::UISprite>> pistolSprites, smgSprites, rifleSprites, shotgunSprites, sniperSprites,
        machineSprites;
    std::vector<R<ui::UILabel>> pistolNames, smgNames, rifleNames, shotgunNames, sniperNames, machineGunNames;
    std::vector<R<ui::UISprite>> pistolRaritySprites, smgRaritySprites, rifleRaritySprites, shotgunRaritySprites,
        sniperRaritySprites, machineGunRaritySprites;
    std::vector<GO> gunLock_PISTOL, gunLock_SMG, gunLock_RIFLE, gunLock_SHOTGUN, gunLock_SNIPER, gunLock_MACHINEGUN;
    std::vector<R<ui::UILabel>> gunLevelText_PISTOL, gunLevelText_SMG, gunLevelText_RIFLE, gunLevelText_SHOTGUN,
        gunLevelText_SNIPER, gunLevelText_MACHINEGUN;
    std::vector<GO> equippedPistolTexts, equippedSmgTexts, equippedRifleTexts, equippedShotgunTexts,
        equippedSniperTexts, equippedMachineGunTexts;
    R<ui::UISprite> usedPistol, usedSMG, usedRifle, usedShotgun, usedSniper, usedMachineGun;
    R<ui::UILabel> invertoryPistol_text, pistolLevel_text, invertoryPrimary_text, primaryLevel_text, usedRifleText,
        UsedRifleLevelText, usedShotgunText, UsedShotgunLevelText, usedSniperText, UsedSniperLevelText,
        usedMachineGUNText, UsedMachineGunLevelText;

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- handlers ----
    void PistolPanel() { OpenClass(Pistol); }
    void SmgPanel() { OpenClass(SMG); }
    void RiflePanel() { OpenClass(Rifle); }
    void ShotgunPanel() { OpenClass(Shotgun); }
    void SniperPanel() { OpenClass(Sniper); }
    void MachineGunPanel() { OpenClass(MachineGun); }
    void ArmorPanel();
    void UITogglePistol() { TakeToggles(Pistol); }
    void UIToggleSMG() { TakeToggles(SMG); }
    void UIToggleRIFLE() { TakeToggles(Rifle); }
    void UIToggleSNIPER() { TakeToggles(Sniper); }
    void UIToggleShotgun() { TakeToggles(Shotgun); }
    void UIToggleMachineGun() { TakeToggles(MachineGun); }
    // Shows weapon `index` of class `cls` (what the 57 named selectors do).
    void SelectWeapon(Cls cls, int index);
    // The 57 selectors, named after their weapons, in catalogue order.
    void Glock() { SelectWeapon(Pistol, 0); } void Colt() { SelectWeapon(Pistol, 1); }
    void USP() { SelectWeapon(Pistol, 2); } void DesertEagle() { SelectWeapon(Pistol, 3); }
    void Rhino() { SelectWeapon(Pistol, 4); }
    void UZI() { SelectWeapon(SMG, 0); } void MP9() { SelectWeapon(SMG, 1); }
    void UMP() { SelectWeapon(SMG, 2); } void Bizon() { SelectWeapon(SMG, 3); }
    void Scorpion() { SelectWeapon(SMG, 4); } void MP5() { SelectWeapon(SMG, 5); }
    void Magpul() { SelectWeapon(SMG, 6); } void P90() { SelectWeapon(SMG, 7); }
    void Baretta_MX4() { SelectWeapon(SMG, 8); } void Vector() { SelectWeapon(SMG, 9); }
    void Galil() { SelectWeapon(Rifle, 0); } void Famas() { SelectWeapon(Rifle, 1); }
    void G36C() { SelectWeapon(Rifle, 2); } void AK47() { SelectWeapon(Rifle, 3); }
    void SG552() { SelectWeapon(Rifle, 4); } void m4A1() { SelectWeapon(Rifle, 5); }
    void AUG() { SelectWeapon(Rifle, 6); } void XM8() { SelectWeapon(Rifle, 7); }
    void Scar_L() { SelectWeapon(Rifle, 8); } void AK74() { SelectWeapon(Rifle, 9); }
    void Sawed_off() { SelectWeapon(Shotgun, 0); } void Mag_7() { SelectWeapon(Shotgun, 1); }
    void Nova() { SelectWeapon(Shotgun, 2); } void UTS() { SelectWeapon(Shotgun, 3); }
    void Spas() { SelectWeapon(Shotgun, 4); } void M1014() { SelectWeapon(Shotgun, 5); }
    void QBS_09() { SelectWeapon(Shotgun, 6); } void Stoeger() { SelectWeapon(Shotgun, 7); }
    void Striker() { SelectWeapon(Shotgun, 8); } void Benelli_M2() { SelectWeapon(Shotgun, 9); }
    void M24() { SelectWeapon(Sniper, 0); } void G3() { SelectWeapon(Sniper, 1); }
    void TRG() { SelectWeapon(Sniper, 2); } void Vintorez() { SelectWeapon(Sniper, 3); }
    void Scout() { SelectWeapon(Sniper, 4); } void SKS() { SelectWeapon(Sniper, 5); }
    void Blaser() { SelectWeapon(Sniper, 6); } void MK11() { SelectWeapon(Sniper, 7); }
    void AWP() { SelectWeapon(Sniper, 8); } void SCAR_H() { SelectWeapon(Sniper, 9); }
    void BARRETT() { SelectWeapon(Sniper, 10); } void M39() { SelectWeapon(Sniper, 11); }
    void lsat() { SelectWeapon(MachineGun, 0); } void L86A2() { SelectWeapon(MachineGun, 1); }
    void RPD() { SelectWeapon(MachineGun, 2); } void M249() { SelectWeapon(MachineGun, 3); }
    void Negev() { SelectWeapon(MachineGun, 4); } void QBB95() { SelectWeapon(MachineGun, 5); }
    void qjy_88() { SelectWeapon(MachineGun, 6); } void M240() { SelectWeapon(MachineGun, 7); }
    void aws() { SelectWeapon(MachineGun, 8); } void m60e4() { SelectWeapon(MachineGun, 9); }
    void SilahUpgradeBuyControl();
    void GunUpgradeReset() { SilahUpgradeBuyControl(); }
    void GetCurrentWeaponStats();
    void SatisEkraniAcBuy();
    void Buy();
    void Equip();
    void SatisEkraniKapa();
    void SpinUpdate();
    void RentControl();
    void UpgradeEkraniAc();
    void Upgrade();
    void ArmorUpgradeCheck();
    void ArmorUpgradeEkraniAc();
    void UpgradeSuccec_OK();
    void UpgradeFailed_OK();
    void ChanceLoad();
    void VideoIzle_Rent();
    void VideoIzle();
    void VideoIzle_Chance();
    void VideoIzle_Chance_1();
    void IncreaseChance_2_GOLD();

    // ---- payoffs (the ad placements call them once a video has paid) ----
    void Rent();
    void IncreaseChance() { Boost(0); }
    void IncreaseChance_1() { Boost(1); }
    // One free level for the equipped weapon of category 0 SMG .. 4 machine gun.
    void FreeUpgrade(int category);
    // Points the shop's rewarded videos at the shop open when they pay (none open: skipped, logged).
    static void InstallPayoffs();

    // ---- display (SilahSecimDisplay.cpp) ----
    void StatsPlusUpdate();
    void StarDuzenle();
    void StatDuzenle();
    void SkillInfoUpdate();
    void RarityUpdate();
    void UpdateShopUI();
    void GunLvlTextUpdate();
    void EquippedTextUpdate();
    void InvertoryUpdate();
    void SkillUpdate();

    // ---- helpers ----
    // The catalogue of a class; the class whose section is open (-1 in the armour section).
    Table& ClassTable(int cls);
    int OpenClassIndex() const;
    static int& SelectionIndex(int cls);
    // The weapon's entry in a table, null (logged) for an index outside it.
    static WeaponStats* Entry(const Table& table, int index);
    // The armour value at `level`: 150 plus the whole parts of the first `level` damage steps.
    int ArmorValueAt(int level) const;
    // Display name of class `cls` in analytics ("SMG" ... "Machine Gun", "Pistol").
    static const char* AnalyticsName(int cls);
    // The weapon id that the match's free upgrade and the glow use: the combined index over all classes.
    int CombinedIndex(int cls, int index) const;

    static void Describe(engine::TypeBuilder& t);

private:
    void OpenClass(Cls cls);
    void TakeToggles(Cls cls);
    void Boost(int slot);
    void SetBoostShown(int slot, bool active);
    void Open(const GO& screen);  // active, scale tween from its start
    static void Show(const GO& go, bool on);
    engine::Routine UpgradeAnimation(bool success);
    engine::Routine FreeUpgradeAnimation();
    void ShowResult(bool success);
    static inline R<SilahSecim> keeper_;  // holds the SMG table once the menu is gone
    bool busy_ = false;  // an animation is running
    int freeClass_ = SMG;
};
ENGINE_COMPONENT(SilahSecim)
