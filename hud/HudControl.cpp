// HudControl: start-up, field declarations and the refresh loops that do not need the match controller.
#include "hud/HudControl.h"

#include "economy/AdPlacements.h"
#include "economy/QuestController.h"
#include "foundation/GameDataManager.h"
#include "foundation/PerkData.h"
#include "foundation/Profile.h"
#include "foundation/RewardSystemData.h"
#include "foundation/SaveManager.h"
#include "foundation/UserPrefs.h"
#include "foundation/WeaponStats.h"
#include "hud/HudTypes.h"
#include "hud/HudWidgets.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "menu/UlkeInfo.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/Services.h"
#include "platform/ui/Markup.h"

using engine::PlayerPrefs;
using hudw::Show;
using hudw::Text;

namespace {
::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }

// Events are dropped silently when the services object does not exist, so callers need no check of
// their own. An event without values passes a null JSON.
void Analytics(const std::string& name, const nlohmann::json& values = nullptr) {
    if (auto* s = sdk::Services::Instance()) s->Events().CustomEvent(name, values);
}

// Payoffs and hooks reach the hub only while it is live.
template <class F>
std::function<void()> WhileLive(F f) {
    // The hub is looked up when the callback runs, not when it is made. A reward that arrives
    // after the hub is gone does nothing, and one that arrives after a new hub has started goes to
    // that hub.
    return [f] {
        if (auto* h = HudControl::Static.get()) (h->*f)();
    };
}
}  // namespace

// Reads the match settings first, then finds the room controller, starts the refresh loops and
// finally installs the reward callbacks. Several steps use results of earlier ones: Static, rc and
// tutorActive must be set before the code that reads them.
void HudControl::Start() {
    RegisterHudTypes();
    // Type registration above runs on every call, but the rest runs once per hub. A repeat would
    // zero the match's experience counter and start the refresh loops again.
    if (started_) return;
    started_ = true;
    ReportMultiplayerMapName(engine::SceneManager::GetActiveScene().Name());

    rankedGame = PlayerPrefs::GetInt("Ranked", 0) == 1;
    singleModeActive = PlayerPrefs::GetInt("SingleMode", 0) == 1;
    if (singleModeActive) Show(scoreGO, false);
    if (auto* s = SoundController::Static.get()) s->BackgroundMusic_Singleplayer(false);
    Show(singleplayerParent, singleModeActive);

    // This flag is static and so outlives the hub of the previous match. Left true, it would mark
    // the new round's reward as already paid.
    coinVerdi = false;
    // Callbacks installed at the end of Start and outside callers reach the hub through this
    // reference.
    Static = this;
    PlayerPrefs::SetInt("ToplananEXP", 0);

    ghostMode = PlayerPrefs::GetInt("ghostMode", 0) != 0;
    quickPlayMode = PlayerPrefs::GetInt("QuickPlayMode", 1) == 1;
    Show(teamASpriteInGame, false);
    Show(teamBSpriteScoreInGame, false);

    auto* p = Prof();
    // Without a save manager there is no profile, and the counter starts at 0 coins.
    toplamCoin = p ? p->TotalCoin() : 0;
    Text(toplamCoinText, std::to_string(toplamCoin));

    // If the object is not found, rc and multiplayerChatScript stay null, which is why the button
    // handlers test them before use.
    if (auto* go = engine::GameObject::Find("_RoomController(Clone)")) {
        rc = go->GetComponent<RoomController>();
        multiplayerChatScript = go->GetComponent<MultiplayerChat>();
    }

    SpawnButtonlariniKapat();
    StartCoroutine("ZamanKontrol", ZamanKontrol());
    mapIndex = engine::SceneManager::GetActiveScene().BuildIndex();

    // A missing or zero Tutor value means the tutorial still has to be played, so a fresh install
    // begins with it.
    tutorActive = PlayerPrefs::GetInt("Tutor", 0) == 0;
    if (!tutorActive) {
        KontrolLoad();
        Show(tutorGO, false);
    } else {
        Show(tutorGO, true);
        Show(canvasObje, false);
        // The tutorial starts without these five buttons. The loop goes over pointers so that the
        // references are not copied.
        for (auto* b : {&fireButtonGO, &reloadButtonGO, &aimButtonGO, &changeButtonGO, &healthButtonGO}) Show(*b, false);
        // KontrolLoad is skipped on this path, so the fire mode is set here whatever the
        // FireOption preference says.
        autoFire = true;
        Analytics("first_interaction");
        Analytics("tutorial_start");
    }
    maxArmor = PlayerPrefs::GetInt(UserPrefKey("ArmorValue"), 150);

    StartCoroutine("QuestUpdate", QuestUpdate());
    StartCoroutine("UIRESET", UIRESET());
    StartCoroutine("ActionUpdate", ActionUpdate());
    StartCoroutine("ChatUpdate", ChatUpdate());
    SettingLoad();
    StartCoroutine("EnergyBarUpdate", EnergyBarUpdate());
    Show(rankGO, false);
    StartCoroutine("EkranKanEffectCheck", EkranKanEffectCheck());
    StartCoroutine("HealthRegeneretion", HealthRegeneretion());
    StartCoroutine("ArmorRegeneretion", ArmorRegeneretion());

    CheckRentTutor();
    RoomName();
    // The selection window opens only outside the tutorial, and only in the two editions named
    // below. Each fills its own widgets before the window is shown; other editions go on without
    // it.
    if (!tutorActive) {
        const auto edition = GameDataManager::CurrentProject();
        if (edition == GameDataBuild::Project::Pelmora) {
            PrepareWeaponSelectionUI();
            CharacterSelectionOpenClose(true);
        } else if (edition == GameDataBuild::Project::Tessik) {
            PrepareTeamUI();
            CharacterSelectionOpenClose(true);
        }
    }
    ChangeWeaponButtonUpdate();
    Show(PanelTDM, false);

    // Assigning replaces the previous callback, so a later match does not pile up handlers and a
    // reward is not granted twice.
    AdPlacements::payoffs.doubleReward = WhileLive(&HudControl::DoubleOdulVer);
    AdPlacements::payoffs.healthKit = WhileLive(&HudControl::HealthVideoIzlendi);
    AdPlacements::payoffs.giveWeapon = WhileLive(&HudControl::GiveWeapon);
    AdPlacements::payoffs.freeUpgrade = WhileLive(&HudControl::GiveFreeUpgrade);
    AdPlacements::payoffs.moneyBag = WhileLive(&HudControl::MoneyBagVideoIzlendi);
    // ApplyCheckpoint_AdPlacements is static and does not fit the member pointer WhileLive calls,
    // so this callback makes the same check for a live hub itself.
    AdPlacements::payoffs.checkpoint = [] {
        if (Static) ApplyCheckpoint_AdPlacements();
    };
    QuestController::onQuestCompleted = [](int) {
        if (auto* h = Static.get()) h->GorevTamam();
    };
}

void HudControl::SpawnButtonlariniKapat() {
    // The button is both disabled and hidden, while nextToNativeButton is only disabled and keeps
    // its visibility.
    hudw::Enable(spawnButtonInGame, false);
    Show(spawnButtonInGame, false);
    hudw::Enable(nextToNativeButton, false);
}

void HudControl::ReportMultiplayerMapName(const std::string& mapName) {
    randomMode = PlayerPrefs::GetInt("RandomMode", 0) == 1;
    // The mode selects the key and the scene name is the value, so a random match on a scene
    // called Dock sends {"Map Random": "Dock"}.
    Analytics("Multiplayer Map", {{randomMode ? "Map Random" : "Map Selected", mapName}});
}

void HudControl::CheckRentTutor() {
    rentTutor = PlayerPrefs::GetInt("rentTutor", 0) == 1;
    auto* p = Prof();
    // Wins, losses and draws are added up as games played: 3, 2 and 1 give 6. The marker needs at
    // least one finished game and a rentTutor value other than 1, so a new player does not see it.
    playedGameCount = p ? p->Win_Stat() + p->Lose_Stat() + p->Draw_Stat() : 0;
    Show(rentIdentificator, playedGameCount > 0 && !rentTutor);
}

void HudControl::RoomName() {
    privateRoom = PlayerPrefs::GetInt("PrivateRoom", 0) != 0;
    if (!privateRoom) {
        Show(roomNameGO, false);
        return;
    }
    Show(roomNameGO, true);
    std::string name;
    // The controller, its network object and the current room may each be missing. The name then
    // stays empty and the label is shown blank.
    if (auto* r = rc.get(); r && r->Net())
        if (const auto* room = r->Net()->CurrentRoom()) name = room->name;
    // Only the private-room prefix is cut off.
    static const std::string kPrefix = "QuaP_";
    // Only a leading prefix is removed, so "QuaP_abc" becomes "abc" while "abcQuaP_" stays whole.
    if (name.starts_with(kPrefix)) name = name.substr(kPrefix.size());
    // Escaping makes markup characters in the room name appear as plain text instead of changing
    // the label's look.
    Text(roomNameLabel, ui::EscapeMarkup(name));
}

// ---- quests ----

engine::Routine HudControl::QuestUpdate() {
    // Runs without an end, once a second. The first step comes before the first wait, so the quest
    // panel is filled at once if the controller exists.
    for (;;) {
        QuestStep();
        co_await engine::WaitForSeconds(1);
    }
}

void HudControl::QuestStep() {
    auto* q = QuestController::instance.get();
    if (!q) return;
    // Titles are written once per hub. The flag is set only after a controller was found, so a
    // controller that appears late still gets its titles on a later step.
    if (!questTitleBelirle) {
        q->QuestTypeReset();
        Text(questLabelTitle_0, q->questTitle_0);
        Text(questLabelTitle_1, q->questTitle_1);
        Text(questLabelTitle_2, q->questTitle_2);
        questTitleBelirle = true;
    }
    const int current[3] = {q->currentInt0, q->currentInt1, q->currentInt2};
    const int goal[3] = {q->goalInt0, q->goalInt1, q->goalInt2};
    // The numbered fields are gathered into arrays of pointers so one loop serves the three
    // quests. All the arrays must keep the same order, or a quest's numbers would land on another
    // quest's widgets.
    float* ratios[3] = {&questSliderValue_0, &questSliderValue_1, &questSliderValue_2};
    const Label* labels[3] = {&questLabelSlider_0, &questLabelSlider_1, &questLabelSlider_2};
    const R<ui::UIProgressBar>* sliders[3] = {&questSlider_0, &questSlider_1, &questSlider_2};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        // The cast to float avoids integer division, which would give 0 for every unfinished
        // quest. With 3 of 10 the ratio is 0.3, the slider moves to 0.3 and the label reads
        // "3/10"; 10 of 10 gives 1 and takes the completed branch.
        float ratio = static_cast<float>(current[i]) / static_cast<float>(goal[i]);
        *ratios[i] = ratio;
        if (!(ratio < 1)) {  // a goal of 0 counts as complete (NaN for 0 of 0 included)
            Text(*labels[i], "COMPLETED !");
            any = true;
        } else {
            hudw::Value(*sliders[i], ratio);
            Text(*labels[i], std::to_string(current[i]) + "/" + std::to_string(goal[i]));
        }
    }
    // One finished quest is enough for the active icon, and exactly one of the two icons is
    // switched on.
    Show(questIcon_Aktif, any);
    Show(questIcon_Pasif, !any);
}

// ---- energy bar and spawn fade ----

engine::Routine HudControl::EnergyBarUpdate() {
    for (;;) {
        // The counter is the time left in seconds, lowered by 0.1 on each 0.1 s step. Once it is
        // no longer positive, every step hides the bar again until EnergyBarAc refills the
        // counter.
        if (energyBarSayac > 0)
            energyBarSayac -= 0.1f;
        else
            Show(energyBarGo, false);
        co_await engine::WaitForSeconds(0.1f);
    }
}

void HudControl::EnergyBarAc() {
    Show(energyBarGo, true);
    // The time is set, not added, so repeated hits keep the bar up for about two seconds after the
    // last one.
    energyBarSayac = 2;
}

namespace {
// Restarts the scale and alpha tweens on a banner object.
void Pop(const engine::Ref<engine::GameObject>& go) {
    // A banner that is not assigned is skipped. GetComponent would otherwise be called on a null
    // reference.
    if (!go) return;
    hudw::Restart(engine::Ref<ui::TweenScale>(go->GetComponent<ui::TweenScale>()));
    hudw::Restart(engine::Ref<ui::TweenAlpha>(go->GetComponent<ui::TweenAlpha>()));
}
}  // namespace

void HudControl::ComboTextGoster(int combo, const std::string& text) {
    if (combo == 0) {
        // Head-shot and multi-kill banners exclude each other: each branch hides the other's
        // object before restarting its own tweens.
        Show(comboKill_Headshot, true);
        Show(comboKillGO, false);
        Pop(comboKill_Headshot);
        return;
    }
    Show(comboKill_Headshot, false);
    Show(comboKillGO, true);
    Pop(comboKillGO);
    // The banner is already shown and animated at this point. A combo outside 1 to 9 therefore
    // replays it with the picture and texts of the previous call.
    if (combo < 1 || combo > 9) return;
    const GO* subs[] = {&comboKill_double, &comboKill_triple, &comboKill_quad, &comboKill_penta,
                        &comboKill_Mega,   &comboKill_Moster, &comboKill_Ultra, &comboKill_HolyShit};
    // The pictures start at a double kill, hence the offset of 2: combo 4 matches i = 2, the quad
    // picture, and combo 9 matches i = 7, the last one. Combo 1 matches none, so all eight are
    // hidden and only the text remains.
    for (int i = 0; i < 8; ++i) Show(*subs[i], combo == i + 2);
    Text(combotext, text);
    // The number is written up to 5; from 6 on the label is cleared so that an earlier count does
    // not stay beside the banner.
    Text(comboKillSayisitext, combo <= 5 ? std::to_string(combo) : "");
}

engine::Routine HudControl::FadeInOut() {
    Show(canvasObje, false);
    Show(fadeInOutTexture, true);
    ui::UIWidget* w = fadeInOutTexture ? fadeInOutTexture->GetComponent<ui::UIWidget>() : nullptr;
    float alpha = 1;
    // The lambda captures by reference. Both variables live in the coroutine's frame, so they
    // remain valid across the waits below.
    auto apply = [&] {
        if (w) w->color = engine::Color{0, 0, 0, alpha};
    };
    apply();
    // Alpha starts at 1, so this loop does not fade in: five steps of 0.2 take it to 2, above full
    // opacity.
    for (int i = 0; i < 5; ++i) {
        alpha += 0.2f;
        apply();
        co_await engine::WaitForSeconds(0.005f);
    }
    // Twenty steps of 0.1 bring alpha from 2 down to about 0. The first ten only use up the excess
    // above 1, so the visible fade falls in the last ten.
    for (int i = 0; i < 20; ++i) {
        alpha -= 0.1f;
        apply();
        co_await engine::WaitForSeconds(0.005f);
    }
    // The canvas hidden at the start comes back only here, so a routine stopped midway leaves it
    // hidden and the black texture on.
    Show(canvasObje, true);
    Show(fadeInOutTexture, false);
}

void HudControl::Describe(engine::TypeBuilder& t) {
    using H = HudControl;
// The macro registers each member under its own spelling. Renaming a member therefore changes the
// registered name too, and whatever looks it up by the old name no longer finds it.
#define F(name) t.Field(#name, &H::name)
    F(weaopanStats); F(rewardSystemData); F(perk_Stats_SMG); F(perk_Stats_Rifle); F(perk_Stats_Shotgun);
    F(perk_Stats_Sniper); F(perk_Stats_MachineGun); F(perk_Stats_Pistol); F(rankNames);
    F(scoreGO); F(singleplayerParent); F(teamASpriteInGame); F(teamBSpriteScoreInGame); F(tutorGO); F(canvasObje);
    F(fireButtonGO); F(reloadButtonGO); F(aimButtonGO); F(changeButtonGO); F(healthButtonGO); F(rankGO); F(PanelTDM);
    F(rentIdentificator); F(roomNameGO); F(spawnButtonInGame); F(nextToNativeButton); F(energyBarGo);
    F(targetEnergyBar); F(targetArmorBar); F(fireSlider); F(screenShotGo);
    F(comboKillGO); F(comboKill_Headshot); F(comboKill_double); F(comboKill_triple); F(comboKill_quad);
    F(comboKill_penta); F(comboKill_Mega); F(comboKill_Moster); F(comboKill_Ultra); F(comboKill_HolyShit);
    F(combotext); F(comboKillSayisitext);
    F(fadeInOutTexture); F(toplamCoinText); F(roomNameLabel);
    F(questLabelTitle_0); F(questLabelTitle_1); F(questLabelTitle_2); F(questLabelSlider_0); F(questLabelSlider_1);
    F(questLabelSlider_2); F(questSlider_0); F(questSlider_1); F(questSlider_2);
    F(scoreLabel_A); F(scoreLabel_B); F(timeLabel); F(hpText); F(armorText); F(WeaponAndAmmoText); F(cashText);
    F(respawnTimeText_TDM_End); F(hpSlider); F(armorSlider); F(coinTotalGO); F(killCamGO); F(victoryGO);
    F(defeatGO); F(drawGO); F(scoreboardPanelFFA); F(vuranHud); F(vurulanHud); F(strikeLabel); F(reportBG);
    F(strikeGO); F(usedGunSprite0); F(usedGunSprite1); F(usedGunSprite2); F(chatMessages);
    F(questIcon_Aktif); F(questIcon_Pasif);
    F(PanelTDMscoreboard); F(PanelTDMresualt); F(butonlarEnd); F(result_SpawnButton); F(inGamePanel);
    F(scoreboardBack_Ingame); F(settingsEkrani); F(mvp_A); F(mvp_B); F(doubleButton); F(coinGidenGo);
    F(odulEffectSprite); F(questCompletedGO); F(rankUP); F(rankDOWN); F(gidenStar); F(selectCharacterWindow);
    F(tdmResult_TweenScale); F(questCompletedTween); F(rankUPTween); F(rankDOWNTween); F(gidenStarTween);
    F(coinGidenTween); F(rankText); F(rankGrid); F(rankStars); F(rankStarsParticles); F(rankIconlari);
    F(kill_sayisi); F(kill_reward); F(double_sayisi); F(double_reward); F(triple_sayisi); F(triple_reward);
    F(quadro_sayisi); F(quadro_reward); F(penta_sayisi); F(penta_reward); F(headshot_sayisi); F(headshot_reward);
    F(victory_reward); F(random_reward); F(manuelFire_reward); F(toplamRewardText); F(toplamXPText);
    F(X2totalCoinText); F(X2totalXPText);
    F(levelSlider); F(levelSliderSingle); F(skillGunUiSlider); F(expLevel); F(playerLevelText); F(expLevelSingle);
    F(playerLevelTextSingle); F(expLevelGunSkill); F(gunSkillLevelTextSingle); F(lvlUpLabel); F(expEffect);
    F(xpGidenGo); F(doubleXpGidenGo); F(doubleCoinGidenGo); F(xpGidenTween); F(doubleXpGidenTween);
    F(doubleCoinGidenTween); F(lvlUpLabelAlphaTween); F(lvlLabelScaleTween);
    F(musicSlader); F(sensitivitySlader); F(musicSource); F(crosshairs); F(fireButton); F(aimButton);
    F(reloadButton); F(jumpButton); F(healthButton); F(changeWeaponWeaponButtons); F(particleCamera); F(sniperScope);
    F(spawn_TDM_Scoreboard); F(gameplayButtons); F(nativeEkrani); F(nativeSliderGO); F(native_SpawnButton);
    F(lostConnectionGO); F(rentOfferGo); F(freeUpgradeOffer); F(adsComingLabel); F(respawnTimeText_first);
    F(respawnTimeTextDeathInGame); F(respawnTimeText_Result); F(respawnTimeText); F(respawnTimeText_Native);
    F(nativeSlider); F(sliderCharacterSelection); F(tdmScoreboard_TweenScale);
    F(chatInputGO); F(uiInputChat); F(inputTextChat); F(coinPopUpLabel); F(coinPopUpLabelAlphaTween);
    F(coinPopUpLabelPositionTween); F(healthKalanLabel); F(ulkeInfo); F(teamAtext); F(teamBtext); F(teamASprite);
    F(teamBSprite); F(playerFlags_A); F(playerFlags_B);
    // Registration is not limited to widget references: aciTest is a plain float and
    // hudDamageefficienncyColor a colour, both registered with the same macro.
    F(IndicatorTransform); F(indicatorSprite); F(aciTest); F(hudTexts); F(hudTextTweenPos); F(hudTextTweenAlpha);
    F(hudTextTweenScale); F(hudDamageefficienncy); F(hudDamageefficienncyColor); F(aimHitGO); F(healthAlarm);
    F(kanEffectEkranGo); F(kanEffectEkran_TweenAlpha); F(canDoldurEffect); F(armorRegeneretionEffect); F(hpEffect);
    F(hpVampireEffect); F(armorVampireEffect); F(hpEffectTweenAlpha); F(hpVampireTweenAlpha);
    F(armorVampireTweenAlpha); F(healthKitButton); F(moneyBagVideoButton); F(checkpointAnswer);
    F(checkpointWithVideo); F(getWeaponButton); F(QuestlerGO); F(questTween); F(facebookShareItems);
    F(rotateButton); F(moveButton); F(fireTutorInfo); F(reloadTutorInfo); F(aimTutorInfo); F(changeTutorInfo);
    F(healthTutorInfo); F(reloadTutorFinger); F(aimTutorFinger); F(changeTutorFinger); F(healthTutorFinger);
    F(tutorEndedGO); F(singleplayerStart); F(singleplayerEnd); F(continueToMenu); F(singleplayerTween);
    F(singleStarParticles); F(singleObjectives);
    // These tables hold one weapon class each and are separate from the combined weaopanStats
    // registered at the top.
    F(weaopanStats_SMG); F(weaopanStats_Rifle); F(weaopanStats_Shotgun); F(weaopanStats_Sniper);
    F(weaopanStats_MachineGun); F(weaponSpriteForRent); F(upgradeGunSprite); F(usedEnemyGun); F(weaponNameToRent);
    F(currentUpgrade); F(freeUpgradeComplated); F(upgradeSideGunLevel); F(currentSideGunDamage);
    F(upgradedSideGunDamage); F(complatedSideGunDamage); F(killerName); F(gunLevel); F(armorLevel); F(gunName);
    F(damageText); F(enemyHealth_Text); F(enemyArmor_Text); F(damageSlider); F(enemyHealthSlider);
    F(enemyArmorSlider);
    F(heroButtons); F(heroSprites); F(heroTypeSprites); F(weaponSelectionSprites); F(heroNames);
    F(weaponSelectionNames); F(checkmarkCharacterSelection); F(checkmarkWeaponSelection); F(heroSliders);
    F(smgSelectionButton); F(rifleSelectionButton); F(shotgunSelectionButton); F(sniperSelectionButton);
    F(machineGunSelectionButton); F(weaponChangingButtons); F(gunsInventory_SMG); F(gunsInventory_Rifle);
    F(gunsInventory_Shotgun); F(gunsInventory_Sniper); F(gunsInventory_MachineGun); F(gunsToggles_SMG);
    F(gunsToggles_Rifle); F(gunsToggles_Shotgun); F(gunsToggles_Sniper); F(gunsToggles_MachineGun);
    F(gunsGrid_SMG); F(gunsGrid_Rifle); F(gunsGrid_Shotgun); F(gunsGrid_Sniper); F(gunsGrid_machineGun);
    F(teamAscoreMark); F(teamBscoreMark);
    F(firstTimeCharacterSelectionElements);
#undef F
// Methods are registered by name in the same way. A new button handler needs an entry here to be
// found by its name.
#define M(name) t.Method(#name, &H::name)
    M(AteseBasla); M(AtesiDurdur); M(Jump); M(Aim); M(AimKapat); M(Reload); M(ChangeWeapon); M(SelectSMG);
    M(SelectRifle); M(SelectShotgun); M(SelectSniper); M(SelectMachineGun); M(SelectPistol); M(SelectKnife);
    M(Setting_Open); M(Setting_Close); M(SettingSave); M(White_Crosshair); M(Yellow_Crosshair); M(Magenta_Crosshair);
    M(Blue_Crosshair); M(Red_Crosshair); M(Green_Crosshair); M(PerkLevelBar); M(GoToResultScreen); M(SpawnPlayerHud);
    M(SpawnPlayerHud_REPLAY); M(NativeEkraninaGec); M(NativeShow); M(LeaveRoom); M(Chat); M(TeamChat);
    M(SendChat); M(ScoreboardShow); M(ScoreboardClose); M(Options); M(TeamA); M(TeamB); M(FFF_Join);
    M(ComboLabelKapa); M(CanVer); M(HealthVideoIzle); M(MoneyBagVideoIzle); M(CheckpointAnswerClose);
    M(SaveCheckpointWithMoney); M(SaveCheckpointWithVideo); M(GetWeapon); M(SinglePlayer_Start); M(Quests_Ac_Kapa);
    M(ScreenShot); M(SingleplayerGoToMainMenu); M(RentWeapon); M(GetUpgradeFree); M(GetDoubleVideo);
    // SelectHero and SelectWeapon are overloaded, so a plain member pointer would be ambiguous and
    // the macro would not compile. The cast picks the version without arguments, which takes the
    // slot from the button object's name.
    t.Method("SelectHero", static_cast<void (H::*)()>(&H::SelectHero));
    t.Method("SelectWeapon", static_cast<void (H::*)()>(&H::SelectWeapon));
#undef M
}
