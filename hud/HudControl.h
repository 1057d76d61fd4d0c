#pragma once
// The in-match HUD hub on "UI Root". It stands switched off in the scene; the scoreboard switches it on
// and its start-up runs once. Others reach it through HudControl::Static.
//
// Sections (one source file each):
//   HudControl.cpp       start-up, refresh loops (scores, quests, energy bar, fade)
//   HudButtons.cpp       touch buttons, settings panel, saved button layout
//   HudRewards.cpp       round-end announcer, rank stars, reward table, coin rewards
//   HudExperience.cpp    experience and weapon-skill bars, double reward
//   HudLoadout.cpp       automatic weapon switch and perk bonuses
//   HudSelection.cpp     hero and weapon-class slots, class popup buttons, inventory lists
//   HudOffers.cpp        rent and free-upgrade offers, rent count, kill-cam weapon
//   HudTutorial.cpp      tutorial steps and the single-player mission end
//   HudFeedback.cpp      combat feedback (hit direction, numbers, marker, low health), heals, pick-ups
#include <array>
#include <string>
#include <vector>

#include "hud/ExperienceBar.h"
#include "hud/RewardTable.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/audio/Audio.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widget.h"

class MultiplayerChat;
class PerkData;
class PlayerWeapons;
class RoomController;
class RewardSystemData;
class UlkeInfo;
class WeaponStats;

class HudControl : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    using GO = engine::Ref<engine::GameObject>;
    using Label = R<ui::UILabel>;

    // ---- statics ----
    static inline engine::Ref<HudControl> Static;
    static inline bool coinVerdi = false;  // the round's reward has been paid
    static inline int toplananXp = 0;      // experience of the last reward table

    // ---- data assets (editor) ----
    std::vector<R<WeaponStats>> weaopanStats;  // combined table in weapon-index order
    R<RewardSystemData> rewardSystemData;
    std::vector<R<PerkData>> perk_Stats_SMG, perk_Stats_Rifle, perk_Stats_Shotgun, perk_Stats_Sniper,
        perk_Stats_MachineGun, perk_Stats_Pistol;
    std::vector<std::string> rankNames;  // 26 titles by rank type

    // ---- match settings read at start-up ----
    bool randomMode = false, rankedGame = false, singleModeActive = false, ghostMode = false,
         quickPlayMode = true, tutorActive = false, rentTutor = false, privateRoom = false;
    int maxArmor = 150;

    // ---- run-time state ----
    engine::Ref<RoomController> rc;
    engine::Ref<MultiplayerChat> multiplayerChatScript;
    int mapIndex = 0;
    int toplamCoin = 0;
    int playedGameCount = 0;
    int victoryState = 0;  // 1 won, 2 lost, 3 draw
    float energyBarSayac = 2;
    bool questTitleBelirle = false;
    float questSliderValue_0 = 0, questSliderValue_1 = 0, questSliderValue_2 = 0;
    bool sonucAnnouncerAktif = true;
    int totalWin = 0, totalLose = 0, totalDraw = 0;
    int rankType = 0, rankStar = 0, istenenRankStar = 3;
    int toplananCoin = 0, toplananCoinDouble = 0, toplananXpDouble = 0;
    bool autoFire = false;
    bool scoreboardGecildi = false;
    bool zorunluSpawnAktif = false;
    bool leftByUser = false;
    bool isChangeButtonAktive = false;
    bool fireTutorEnded = true, reloadTutorEnded = true, aimTutorEnded = true, changeTutorEnded = true;

    // Experience bars (one runs at a time) and the weapon-skill bar.
    ExperienceBar xpBar;
    std::string sectionTitle = "SMG";
    int collectedGunExp = 0;
    float currentGunExp = 0;
    int gunSkillLevel = 1;
    ExperienceBar gunSkillBar;

    // Settings panel.
    float music_value = 0.15f, sensitivity_value = 1.5f;
    int crossColor = 0;

    // Perk bonuses read by the weapon code.
    float extraPerkValue_Damage = 0, extraPerkValue_Accuracy = 1, extraPerkValue_ReloadSpeed = 0,
          extraPerkValue_FireRate = 1, extraPerkValue_MoveSpeed = 0;
    const std::vector<R<PerkData>>* perk_Stats_Current = nullptr;
    std::string smgTitle = "SMG", rifleTitle = "RIFLE", shotgunTitle = "SHOTGUN", sniperTitle = "SNIPER",
                machineGunTitle = "MACHINEGUN", pistolTitle = "PISTOL";

    // ---- widgets (editor) ----
    GO scoreGO, singleplayerParent, teamASpriteInGame, teamBSpriteScoreInGame, tutorGO, canvasObje, fireButtonGO,
        reloadButtonGO, aimButtonGO, changeButtonGO, healthButtonGO, rankGO, PanelTDM, rentIdentificator,
        roomNameGO, spawnButtonInGame, nextToNativeButton, energyBarGo, fadeInOutTexture;
    Label toplamCoinText, roomNameLabel;
    // Scores, health, ammunition, cash and round result.
    Label scoreLabel_A, scoreLabel_B, timeLabel, hpText, armorText, WeaponAndAmmoText, cashText,
        respawnTimeText_TDM_End;
    R<ui::UIProgressBar> hpSlider, armorSlider;
    GO coinTotalGO, killCamGO, victoryGO, defeatGO, drawGO, scoreboardPanelFFA;
    // Kill feed rows and chat rows.
    std::vector<Label> vuranHud, vurulanHud, strikeLabel;
    std::vector<GO> reportBG, strikeGO;
    R<ui::UISprite> usedGunSprite0, usedGunSprite1, usedGunSprite2;
    std::vector<Label> chatMessages;
    // Quests.
    Label questLabelTitle_0, questLabelTitle_1, questLabelTitle_2, questLabelSlider_0, questLabelSlider_1,
        questLabelSlider_2;
    R<ui::UIProgressBar> questSlider_0, questSlider_1, questSlider_2;
    GO questIcon_Aktif, questIcon_Pasif;
    // Round end, rank and reward table.
    GO PanelTDMscoreboard, PanelTDMresualt, butonlarEnd, result_SpawnButton, inGamePanel, scoreboardBack_Ingame,
        settingsEkrani, mvp_A, mvp_B, doubleButton, coinGidenGo, odulEffectSprite, questCompletedGO, rankUP,
        rankDOWN, gidenStar, selectCharacterWindow;
    R<ui::TweenScale> tdmResult_TweenScale, questCompletedTween;
    R<ui::TweenPosition> rankUPTween, rankDOWNTween, gidenStarTween, coinGidenTween;
    Label rankText;
    R<ui::UIGrid> rankGrid;
    std::vector<GO> rankStars, rankStarsParticles, rankIconlari;
    Label kill_sayisi, kill_reward, double_sayisi, double_reward, triple_sayisi, triple_reward, quadro_sayisi,
        quadro_reward, penta_sayisi, penta_reward, headshot_sayisi, headshot_reward, victory_reward, random_reward,
        manuelFire_reward, toplamRewardText, toplamXPText, X2totalCoinText, X2totalXPText;
    // Experience bars.
    R<ui::UIProgressBar> levelSlider, levelSliderSingle, skillGunUiSlider;
    Label expLevel, playerLevelText, expLevelSingle, playerLevelTextSingle, expLevelGunSkill,
        gunSkillLevelTextSingle, lvlUpLabel;
    GO expEffect, xpGidenGo, doubleXpGidenGo, doubleCoinGidenGo;
    R<ui::TweenPosition> xpGidenTween, doubleXpGidenTween, doubleCoinGidenTween;
    R<ui::TweenAlpha> lvlUpLabelAlphaTween;
    R<ui::TweenScale> lvlLabelScaleTween;
    // Settings panel and buttons.
    R<ui::UISlider> musicSlader, sensitivitySlader;
    R<engine::AudioSource> musicSource;
    std::vector<R<ui::canvas::Image>> crosshairs;
    R<ui::UISprite> fireButton, aimButton, reloadButton, jumpButton, healthButton;
    GO changeWeaponWeaponButtons, particleCamera, sniperScope, chatInputGO;
    R<ui::UIInput> uiInputChat;
    Label inputTextChat;

    // ---- start-up and refresh loops ----
    void SpawnButtonlariniKapat();
    void ReportMultiplayerMapName(const std::string& mapName);
    void CheckRentTutor();
    void RoomName();
    engine::Routine UIRESET();
    engine::Routine ActionUpdate();
    engine::Routine ChatUpdate();
    engine::Routine ZamanKontrol();
    void UIResetStep();
    void ActionStep();
    void ChatStep();
    void FindUsedWeaponForReport(int row, int iconId);
    void StrikeForReport(int row, int strike);
    engine::Routine QuestUpdate();
    engine::Routine EnergyBarUpdate();
    engine::Routine FadeInOut();
    void QuestStep();
    void EnergyBarAc();
    // The hit target's health and armour bars inside `energyBarGo` (the weapon sets what they follow), the
    // automatic fire's sniper charge and the billboard's screenshot button.
    R<ui::UIEnergyBar> targetEnergyBar, targetArmorBar;
    R<ui::UIProgressBar> fireSlider;
    GO screenShotGo;
    // Kill banner: 0 the head-shot banner, 1-9 the multi-kill banners.
    void ComboTextGoster(int combo, const std::string& text);
    GO comboKillGO, comboKill_Headshot, comboKill_double, comboKill_triple, comboKill_quad, comboKill_penta,
        comboKill_Mega, comboKill_Moster, comboKill_Ultra, comboKill_HolyShit;
    Label combotext, comboKillSayisitext;

    // ---- buttons and settings panel ----
    void AteseBasla();
    void AtesiDurdur();
    void Jump();
    void Aim();
    void AimKapat();
    void Reload();
    void ChangeWeapon();
    void SelectSMG() { SelectClass(1, true); }
    void SelectRifle() { SelectClass(2, true); }
    void SelectShotgun() { SelectClass(3, true); }
    void SelectSniper() { SelectClass(4, true); }
    void SelectMachineGun() { SelectClass(5, false); }
    void SelectPistol() { SelectClass(6, true); }
    void SelectKnife() { SelectClass(7, true); }
    void Chat();
    void TeamChat();
    void SendChat();
    engine::Routine ClearChat();
    void ScoreboardShow();
    void ScoreboardClose();
    void Options();
    void Setting_Open();
    void Setting_Close();
    // Tutorial steps that the buttons end.
    void AimTutorBitir();
    void ReloadTutorBitir();
    void ChangeTutorBitir();
    void KontrolLoad();
    void SettingLoad();
    void SettingSave();
    void CrossColorSave();
    void CrossColodLoad();
    void White_Crosshair() { SetCrosshairColor(0); }
    void Yellow_Crosshair() { SetCrosshairColor(1); }
    void Magenta_Crosshair() { SetCrosshairColor(2); }
    void Blue_Crosshair() { SetCrosshairColor(3); }
    void Red_Crosshair() { SetCrosshairColor(4); }
    void Green_Crosshair() { SetCrosshairColor(5); }
    // Floor weapon pick-up: a zone shows the button and remembers its weapon (or hides it); the button takes it.
    void GetWeaponButton(bool show, int id);
    // Colour of a crosshair index; false outside 0..5.
    static bool CrosshairColor(int index, engine::Color& out);

    // ---- round end and rewards ----
    void SonucAnnouncer();
    void MVP(int teamID);
    void StartRankSystem(bool degis, bool starEkle);
    void RankIconUpdate(int gelenRankType);
    engine::Routine RankYukselt();
    engine::Routine RankDusur();
    engine::Routine NextButtonlariniAc();
    void RewardTabloHazirla();
    // The table for given counters (RewardTabloHazirla reads them from the match's reward counters).
    void RewardTabloHazirla(const RewardCounts& counts);
    void DecreaseRentCount();
    engine::Routine OdulVerEfect(int kazanilanOdul);
    void GorevTamam();
    engine::Routine GorevTamamSayac();
    // In-match coin reward: kills, pick-ups, the money bag, the tutorial's end.
    void OdulVerOyunIci(int coins);
    engine::Routine OdullVerInGame(int kazanilanOdul);
    Label coinPopUpLabel;
    R<ui::TweenAlpha> coinPopUpLabelAlphaTween;
    R<ui::TweenPosition> coinPopUpLabelPositionTween;

    // ---- round flow ----
    bool skip = false;            // the result countdown runs
    bool nativeSliderAktif = false;  // the between-rounds routine runs
    int spawnTime = 0, spawnTimeSkip = 0;
    float timeCharacterSelection = 0, sliderTimer = 0;
    int ghostPlayerTeamInt = 0;
    int countdownTicks = 0;  // steps run by the selection and between-rounds bars
    GO spawn_TDM_Scoreboard, gameplayButtons, nativeEkrani, nativeSliderGO, native_SpawnButton, lostConnectionGO,
        rentOfferGo, freeUpgradeOffer, adsComingLabel;
    GO firstTimeCharacterSelectionElements;  // parts of the selection window shown only before the first spawn
    Label respawnTimeText_first, respawnTimeTextDeathInGame, respawnTimeText_Result, respawnTimeText,
        respawnTimeText_Native;
    R<ui::UIProgressBar> nativeSlider, sliderCharacterSelection;
    R<ui::TweenScale> tdmScoreboard_TweenScale;
    void SkipScoreBoard();
    engine::Routine SkipScoreBoardCorotine();
    void GoToResultScreen();
    void ZorunluSpawnlariKapat();
    engine::Routine ZorunluSpawnSkip(int seconds);
    void StartGameUI();
    engine::Routine ZorunluSpawn(int seconds);
    engine::Routine ZorunluSpawn_Tessik(float seconds);
    engine::Routine ZorunluSpawn_Tutor(float seconds);
    void SpawnPlayerHud();
    void NativeEkraninaGec();
    void NativeShow();
    engine::Routine NativeSlider();
    void SpawnPlayerHud_REPLAY();
    void ShowLostConnection();
    void LeaveRoom();
    void GetWeaponForNewRound();
    void TeamA();
    void TeamB();
    void FFF_Join();
    // Health-kit count, and in a nation match the two countries on their team sides.
    void UlkeIsimUpdate();
    R<UlkeInfo> ulkeInfo;
    int ulkeInt = 0, rakipUlkeInt = 0, playerTeam = 0;
    Label teamAtext, teamBtext;
    R<ui::UISprite> teamASprite, teamBSprite;
    // Flag objects beside the scoreboard rows: entry i belongs to row i of the team's table.
    std::vector<GO> playerFlags_A, playerFlags_B;

    // ---- experience bars ----
    void ResetLevelBar(int toplananCoin);
    void SinglePlayerXpBar();
    void PerkLevelBar();
    void DoubleOdulVer();
    engine::Routine StartLevelBar();
    engine::Routine StartLevelBarSingle();
    engine::Routine StartLevelBarDouble();
    engine::Routine StartGunSkillLevelBar();
    engine::Routine DoubleOdul(int kazanilanOdul, int kazanilanXP);
    void LvlUP();
    int xpBarTicks = 0;  // steps run by the experience bars (one per resumption)

    // ---- loadout ----
    void PerkRefresh(int switchWeaponIndex);
    // Switches to another class with ammunition after class `dryNext` - 1 ran dry (see HudLoadout.cpp).
    void GetOtherWeapon(int n);
    bool CheckSMGtoDeploy();
    bool CheckRifletoDeploy();
    bool CheckShotgunToDeploy();
    bool CheckSniperToDeploy();
    bool CheckMachineGunToDeploy();
    bool CheckPistolToDeploy();
    bool CheckKnifeToDeploy();
    // Skill flags and preferences from the equipped primary weapon's record (own avatar's creation, respawn).
    void SkillUpdate();
    void CanKutusuReset();
    bool vampireMode = false, healGenerationAktif = false, armorRegenenerationAktif = false,
         criticalChanceModeActive = false, criticalBulletActive = false, armorHitSkillActive = false,
         headHunterSkillActive = false;
    int equippedPrimaryIndex = 5;
    int toplamCanKutusu = 1;
    Label healthKalanLabel;
    // The weapon in hand ran dry: the edition's automatic switch.
    void AutoSwitchWeapon();
    // One second later publishes the weapon then in hand as the player properties "GunID", "GunLv", "GunDmg".
    void Start_Gun_SetCustomProperties();
    engine::Routine Gun_SetCustomProperties();

    // ---- combat feedback and pick-ups ----
    void ShowDamageIndicator(engine::Vector3 source, engine::Transform* player);
    engine::Routine IndicatorFade();
    void Hud_Text_Goster(const std::string& text, bool red, int efficiency);
    void StartAimHitEffect(bool head);
    engine::Routine AimHitEffect(bool head);
    void ComboLabelKapa();
    engine::Routine EkranKanEffectCheck();
    engine::Routine HealthRegeneretion();
    engine::Routine ArmorRegeneretion();
    void StartKanEfectCheck();
    void KanEffectGoster();
    void KanEffectKapat();
    void Vampire(int amount);
    void VampireArmor(int amount);
    engine::Routine VampireRoutine(int amount);
    engine::Routine VampireArmorRoutine(int amount);
    void CanVer();
    engine::Routine CanDoldur();
    void HealthVideoIzle();
    void HealthVideoIzlendi();
    void MoneyBagVideoIzle();
    void MoneyBagVideoIzlendi();
    void CheckpointAnswer(int id);
    void CheckpointAnswerClose();
    void SaveCheckpointWithMoney();
    void SaveCheckpointWithVideo();
    static void ApplyCheckpoint_AdPlacements();
    void GetWeapon();
    void SinglePlayer_Start();
    void Quests_Ac_Kapa();
    void ScreenShot();
    void AnalyticLevelReport(int level);
    bool healthTutorEnded = true;

    // ---- selection window and inventory lists ----
    void PrepareTeamUI();
    void SelectHero();  // hero-slot button: the slot is the button object's name
    void SelectHero(int slot);
    void PrepareWeaponSelectionUI();
    void SelectWeapon();  // weapon-class slot button: the slot is the button object's name
    void SelectWeapon(int slot);
    void CharacterSelectionOpenClose(bool state);
    void ChangeWeaponButtonUpdate();
    void ListWeapons();
    void SelectWeaponOnInventory();
    void TeamScoreMarkUpdate(int team);
    engine::Routine HeroKilled(int slot);
    std::vector<R<ui::UIButton>> heroButtons;
    std::vector<R<ui::UISprite>> heroSprites, heroTypeSprites, weaponSelectionSprites;
    std::vector<Label> heroNames, weaponSelectionNames;
    std::vector<GO> checkmarkCharacterSelection, checkmarkWeaponSelection;
    std::vector<R<ui::UIProgressBar>> heroSliders;
    std::array<bool, 3> isHeroSlotEmpty{};
    std::array<float, 3> heroSliderTimer{};
    std::array<bool, 5> isWeaponSlotEmpty{};
    int selectedHeroSlot = 0, selectedHero = 0, newSlot = 0, selectedWeaponSlot = 0;
    GO smgSelectionButton, rifleSelectionButton, shotgunSelectionButton, sniperSelectionButton,
        machineGunSelectionButton;
    R<ui::UIGrid> weaponChangingButtons;
    std::vector<GO> gunsInventory_SMG, gunsInventory_Rifle, gunsInventory_Shotgun, gunsInventory_Sniper,
        gunsInventory_MachineGun;
    std::vector<R<ui::UIToggle>> gunsToggles_SMG, gunsToggles_Rifle, gunsToggles_Shotgun, gunsToggles_Sniper,
        gunsToggles_MachineGun;
    R<ui::UIGrid> gunsGrid_SMG, gunsGrid_Rifle, gunsGrid_Shotgun, gunsGrid_Sniper, gunsGrid_machineGun;
    GO teamAscoreMark, teamBscoreMark;

    // ---- offers and kill cam ----
    std::vector<R<WeaponStats>> weaopanStats_SMG, weaopanStats_Rifle, weaopanStats_Shotgun, weaopanStats_Sniper,
        weaopanStats_MachineGun;
    int rentClassRandom = 0, rentWeaponRandom = 0;
    bool satilikDurum = false, kiralikDurum = false;
    R<ui::UISprite> weaponSpriteForRent, upgradeGunSprite, usedEnemyGun;
    Label weaponNameToRent;
    int randomGunType = 0, equipedGun = 0, ownedGun = 0, silahSeviye = 0;
    const std::vector<R<WeaponStats>>* tmpWeaponStats = nullptr;
    bool freeUpgradeOfferActive = true;
    // What the between-rounds screen prepared: a payoff grants only an offer prepared valid on this screen.
    bool rentOfferReady = false, freeUpgradeReady = false;
    GO currentUpgrade, freeUpgradeComplated;
    Label upgradeSideGunLevel, currentSideGunDamage, upgradedSideGunDamage, complatedSideGunDamage;
    Label killerName, gunLevel, armorLevel, gunName, damageText, enemyHealth_Text, enemyArmor_Text;
    R<ui::UIProgressBar> damageSlider, enemyHealthSlider, enemyArmorSlider;
    void ChooseWeaponToRent();
    void GetDoubleVideo();
    void RentWeapon();
    void GiveWeapon();
    engine::Routine GiveWeaponWithDelay(float delay);
    void RentTutorCompleted();
    void CheckForFreeUpgrade();
    void PrepareFreeUpgradePopup();
    void GetUpgradeFree();
    void GiveFreeUpgrade();
    engine::Routine StartFreeUpgrade();
    void FreeUpgrade_Complated();
    // Weapon picture and name of the killer's weapon (combined index) on the kill cam.
    void KillCam_Order(int gunID);
    // Class tables by offer class 0..4 (null outside).
    const std::vector<R<WeaponStats>>* ClassTable(int cls) const;
    // Damage of a table entry at an upgrade level (whole parts summed); 0 for a missing entry.
    static int DamageAtLevel(const std::vector<R<WeaponStats>>& table, int index, int level);

    // ---- tutorial and single-player end ----
    void RotateTutor();
    void MoveTutor();
    void FireTutorBaslat();
    void HealthTutorBitir();
    void SingleplayerFinish();
    void SingleplayerGoToMainMenu();
    engine::Routine RotateTutorIEnum();
    engine::Routine MoveTutorIEnum();
    engine::Routine FireTutorBitir();
    engine::Routine ReloadTutorBaslat();
    engine::Routine AimTutorBaslat();
    engine::Routine ChangeTutorBaslat();
    engine::Routine HealthTutorBaslat();
    engine::Routine TutorEnd();
    engine::Routine SingleFinish();
    engine::Routine SingleStarUpdate(int gelenStar);
    GO rotateButton, moveButton, fireTutorInfo, reloadTutorInfo, aimTutorInfo, changeTutorInfo, healthTutorInfo,
        reloadTutorFinger, aimTutorFinger, changeTutorFinger, healthTutorFinger, tutorEndedGO;
    GO singleplayerStart, singleplayerEnd, continueToMenu;
    R<ui::TweenScale> singleplayerTween;
    std::vector<GO> singleStarParticles, singleObjectives;
    int rotateTaps = 0, moveTaps = 0;  // pending 2 s waits of the look and move steps

    R<engine::Transform> IndicatorTransform;
    R<ui::UISprite> indicatorSprite;
    float aciTest = 0;
    engine::RoutineHandle IndicatorSpriteReferance;
    std::vector<Label> hudTexts;
    std::vector<R<ui::TweenPosition>> hudTextTweenPos;
    std::vector<R<ui::TweenAlpha>> hudTextTweenAlpha;
    std::vector<R<ui::TweenScale>> hudTextTweenScale;
    std::vector<R<ui::UISprite>> hudDamageefficienncy;
    engine::Color hudDamageefficienncyColor{1, 1, 1, 0};
    int hudExtra = 0;
    GO aimHitGO;
    GO healthAlarm, kanEffectEkranGo;
    R<ui::TweenAlpha> kanEffectEkran_TweenAlpha;
    bool kanEffectEkranAktif = false;
    int HP = 0, ARMOR = 0;
    GO canDoldurEffect, armorRegeneretionEffect, hpEffect, hpVampireEffect, armorVampireEffect;
    R<ui::TweenAlpha> hpEffectTweenAlpha, hpVampireTweenAlpha, armorVampireTweenAlpha;
    GO healthKitButton, moneyBagVideoButton;
    GO checkpointAnswer;
    R<ui::UIButton> checkpointWithVideo;
    int checkpointID = 0;
    // Set by the weapon pick-up zone (GetWeaponButton, the player code's).
    GO getWeaponButton;
    int getWeaponID = 0;
    GO QuestlerGO;
    R<ui::TweenScale> questTween;
    GO facebookShareItems;  // shown in place of butonlarEnd while a screenshot is taken

    void Start() override;
    static void Describe(engine::TypeBuilder& t);

private:
    void SetCrosshairColor(int index);
    // A health kit's heal and count (the button's kit and the rewarded video's).
    void UseHealthKit();
    void HandOverMaster();
    void SelectClass(int switchWeaponIndex, bool refreshPerks);
    void ApplySensitivity();
    PlayerWeapons* LocalWeapons() const;
    bool CheckClass(int slot, int equipped);
    // The local player's own integer property; `fallback` when it is missing.
    int OwnProperty(const char* key, int fallback) const;
    void WriteOwnProperty(const char* key, int value);
    engine::Routine SelectionCountdown(float seconds, bool slider);
    void RequestSpawn();
    void StopCountdowns();
    void PrepareBarWidgets(const Label& level, const R<ui::UIProgressBar>& slider, const Label& value);
    engine::Routine RunLevelBar(R<ui::UIProgressBar> slider, Label value, Label level, GO flying);
    const std::vector<int>& LevelTable() const;
    std::vector<int> emptyTable_;
    bool started_ = false;
};
ENGINE_COMPONENT(HudControl)
