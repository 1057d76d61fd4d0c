// HudControl: from the end scoreboard to the result screen, the forced-spawn and result countdowns, the
// between-rounds screen and the spawns that follow.
#include "ai/CheckpointManager.h"
#include "economy/AdPlacements.h"
#include <algorithm>

#include "foundation/GameDataManager.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "menu/UlkeInfo.h"
#include "platform/engine/PlayerPrefs.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "match/Spawner.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

using engine::PlayerPrefs;
using hudw::Show;
using hudw::Text;
using Project = GameDataBuild::Project;

// ---- end scoreboard to result screen ----

void HudControl::SkipScoreBoard() {
    // scoreboardGecildi stays set until SpawnPlayerHud_REPLAY clears it, so the scoreboard can be
    // skipped once per round.
    if (scoreboardGecildi) return;
    StartCoroutine("SkipScoreBoardCorotine", SkipScoreBoardCorotine());
}

// Moves to the result screen in timed steps: the payout and panel change after 0.1 seconds, the
// spawn button three seconds later, and then a seven-second countdown that moves on by itself.
engine::Routine HudControl::SkipScoreBoardCorotine() {
    scoreboardGecildi = true;
    co_await engine::WaitForSeconds(0.1f);
    // The forced spawn has to end before the result is shown, or it would put the player into the
    // game behind the panel.
    if (zorunluSpawnAktif) StopCoroutine("ZorunluSpawn");
    zorunluSpawnAktif = false;
    Show(result_SpawnButton, false);
    RewardTabloHazirla();
    hudw::Sound(&SoundController::PlayClickSound);
    Show(PanelTDMscoreboard, false);
    Show(PanelTDMresualt, true);
    hudw::Restart(tdmResult_TweenScale);
    Show(butonlarEnd, false);
    co_await engine::WaitForSeconds(3);
    Show(result_SpawnButton, true);
    StartCoroutine("ZorunluSpawnSkip", ZorunluSpawnSkip(7));
}

// The direct way to the result screen. It starts the seven-second countdown at once instead of
// after the three-second pause.
void HudControl::GoToResultScreen() {
    Show(butonlarEnd, false);
    scoreboardGecildi = true;
    // A skip that is already under way would pay out, switch the panels and start the countdown a
    // second time, so it is cancelled first. Setting scoreboardGecildi keeps a later skip from
    // starting.
    StopCoroutine("SkipScoreBoardCorotine");
    if (zorunluSpawnAktif) StopCoroutine("ZorunluSpawn");
    zorunluSpawnAktif = false;
    StartCoroutine("ZorunluSpawnSkip", ZorunluSpawnSkip(7));
    RewardTabloHazirla();
    hudw::Sound(&SoundController::PlayClickSound);
    Show(PanelTDMscoreboard, false);
    Show(PanelTDMresualt, true);
    hudw::Restart(tdmResult_TweenScale);
}

// The two flags tell which countdown is running, and only that one is stopped. A countdown that
// runs out clears its own flag before it calls on, because the methods it calls come back here and
// would stop the very routine they run in.
void HudControl::ZorunluSpawnlariKapat() {
    if (zorunluSpawnAktif) {
        StopCoroutine("ZorunluSpawn");
        zorunluSpawnAktif = false;
    }
    if (skip) {
        StopCoroutine("ZorunluSpawnSkip");
        skip = false;
    }
}

void HudControl::StopCountdowns() { ZorunluSpawnlariKapat(); }

// Shows n down to 1, one second each: with 7 the labels go from "7 Sec." to "1 Sec.", then
// spawnTimeSkip is 0 and the between-rounds screen opens. With n at 0 it opens without a wait.
engine::Routine HudControl::ZorunluSpawnSkip(int n) {
    skip = true;
    spawnTimeSkip = n;
    for (int passed = 0; passed < n; ++passed) {
        const std::string t = std::to_string(spawnTimeSkip) + " Sec.";
        Text(respawnTimeText_first, t);
        Text(respawnTimeTextDeathInGame, t);
        Text(respawnTimeText_Result, t);
        Text(respawnTimeText, "");
        co_await engine::WaitForSeconds(1);
        --spawnTimeSkip;
    }
    if (spawnTimeSkip <= 0) {
        skip = false;  // ends with this step; the screen below must not stop it mid-step
        NativeEkraninaGec();
        Text(respawnTimeText_first, "");
        Text(respawnTimeTextDeathInGame, "");
        Text(respawnTimeText_Result, "");
    }
}

// ---- spawn screen ----

void HudControl::StartGameUI() {
    hudw::Enable(spawnButtonInGame, true);
    Show(spawnButtonInGame, true);
    // Three countdowns share the name "ZorunluSpawn", so one StopCoroutine call ends whichever is
    // running. The tutorial waits one second, Tessik and Pelmora give five for the selection
    // window, and the others wait two on the scoreboard.
    const Project edition = GameDataManager::CurrentProject();
    if (tutorActive) {
        Show(spawn_TDM_Scoreboard, false);
        Show(selectCharacterWindow, false);
        StartCoroutine("ZorunluSpawn", ZorunluSpawn_Tutor(1));
    } else if (edition == Project::Tessik || edition == Project::Pelmora) {
        Show(spawn_TDM_Scoreboard, false);
        Show(selectCharacterWindow, true);
        StartCoroutine("ZorunluSpawn", ZorunluSpawn_Tessik(5));
    } else {
        Show(spawn_TDM_Scoreboard, true);
        hudw::Enable(nextToNativeButton, true);
        StartCoroutine("ZorunluSpawn", ZorunluSpawn(2));
    }
}

engine::Routine HudControl::ZorunluSpawn(int n) {
    zorunluSpawnAktif = true;
    spawnTime = n;
    // Counts with its own variable, so the number of seconds waited does not depend on spawnTime,
    // which serves the labels and the check after the loop.
    for (int passed = 0; passed < n; ++passed) {
        const std::string t = std::to_string(spawnTime) + " Sec.";
        Text(respawnTimeText_first, t);
        Text(respawnTimeTextDeathInGame, t);
        Text(respawnTimeText, "");
        co_await engine::WaitForSeconds(1);
        --spawnTime;
    }
    if (spawnTime <= 0) {
        zorunluSpawnAktif = false;  // the spawn below must not stop this routine mid-step
        SpawnPlayerHud();
        Text(respawnTimeText_first, "");
        Text(respawnTimeTextDeathInGame, "");
    }
    zorunluSpawnAktif = false;
}

// A plain function, not a coroutine: it logs when called and hands back the SelectionCountdown
// routine. The slider is moved for this edition's window but not for the tutorial.
engine::Routine HudControl::ZorunluSpawn_Tessik(float t) {
    engine::Log("ZorunluSpawn_Tessik");
    return SelectionCountdown(t, true);
}

engine::Routine HudControl::ZorunluSpawn_Tutor(float t) {
    engine::Log("ZorunluSpawn_Tutor");
    return SelectionCountdown(t, false);
}

// Adds 0.02 for each wait of 0.02 seconds, so t = 5 takes about 250 steps and the slider climbs
// from near 0 to 1. It counts steps, not clock time, so waits that run long stretch the countdown.
// With t at 0 the spawn comes at once and the division is never reached.
engine::Routine HudControl::SelectionCountdown(float t, bool slider) {
    zorunluSpawnAktif = true;
    timeCharacterSelection = 0;
    for (;;) {
        if (timeCharacterSelection < t) {
            ++countdownTicks;
            timeCharacterSelection += 0.02f;
            if (slider) hudw::Value(sliderCharacterSelection, timeCharacterSelection / t);
            co_await engine::WaitForSeconds(0.02f);
            continue;
        }
        Show(selectCharacterWindow, false);
        // Must be cleared before the spawn, since SpawnPlayerHud calls StopCountdowns, which would
        // otherwise stop this routine in the middle of its step.
        zorunluSpawnAktif = false;
        SpawnPlayerHud();
        co_return;
    }
}

// The common end of both spawn paths; without a room it does nothing. In ghost mode the team is
// the one picked in TeamA or TeamB, otherwise it is the local player's "Team" property, or 0 when
// there is no network or player.
void HudControl::RequestSpawn() {
    RoomController* r = rc.get();
    if (!r) return;
    // Set before SpawnPlayer so that the controller already has the delay when the spawn is
    // requested.
    r->waitBeforeRespawn = 2;
    int team = ghostPlayerTeamInt;
    if (!ghostMode) {
        team = 0;
        if (auto* net = r->Net())
            if (const auto* me = net->LocalPlayer()) team = PropertyInt(me->customProperties, "Team");
    }
    r->SpawnPlayer(team);
    if (!ghostMode) TeamScoreMarkUpdate(team);
}

// Closes the selection and kill-cam views and then splits. Single player goes to the
// between-rounds screen first, while network play and the tutorial request the spawn right here.
void HudControl::SpawnPlayerHud() {
    StartCoroutine("FadeInOut", FadeInOut());
    const Project edition = GameDataManager::CurrentProject();
    if (edition == Project::Tessik || edition == Project::Pelmora) Show(firstTimeCharacterSelectionElements, false);
    Show(selectCharacterWindow, false);
    Show(inGamePanel, true);
    Show(killCamGO, false);
    Show(gameplayButtons, true);
    // This branch returns without RequestSpawn: NativeEkraninaGec starts NativeSlider, and the
    // player is spawned when that leads to SpawnPlayerHud_REPLAY. The tutorial is kept out of it.
    if (singleModeActive && !tutorActive) {
        if (auto* c = CheckpointManager::Instance.get()) c->Reset();
        StopCountdowns();
        Show(canvasObje, false);
        hudw::Sound(&SoundController::PlayClickSound);
        Show(inGamePanel, false);
        Show(singleplayerParent, false);
        Show(PanelTDMscoreboard, false);
        NativeEkraninaGec();
        Show(PanelTDM, true);
        SpawnButtonlariniKapat();
        return;
    }
    MVP(0);
    if (rc) rc->resetledi = false;
    Show(PanelTDMscoreboard, true);
    hudw::Restart(tdmScoreboard_TweenScale);
    Show(PanelTDMresualt, false);
    hudw::Sound(&SoundController::PlayClickSound);
    // Any countdown still running is ended before the request, or it would run out later and spawn
    // the player a second time.
    StopCountdowns();
    SpawnButtonlariniKapat();
    RequestSpawn();
}

// ---- between rounds ----

void HudControl::NativeShow() { hudw::Sound(&SoundController::PlayClickSound); }

// Opens the between-rounds screen and starts NativeSlider, which drives it from there to the next
// spawn. Only the tutorial skips the rent, upgrade and ad part.
void HudControl::NativeEkraninaGec() {
    const Project edition = GameDataManager::CurrentProject();
    if (edition == Project::Tessik || edition == Project::Pelmora) Show(selectCharacterWindow, true);
    // True when the result screen is left before its countdown runs out; without the stop, that
    // countdown would open this screen again. When the countdown itself leads here, it has already
    // cleared skip.
    if (skip) {
        StopCoroutine("ZorunluSpawnSkip");
        skip = false;
    }
    Show(PanelTDMresualt, false);
    Show(nativeEkrani, true);
    hudw::Sound(&SoundController::PlayClickSound);
    NativeShow();
    StartCoroutine("NativeSlider", NativeSlider());
    if (tutorActive) return;
    ChooseWeaponToRent();
    // When a video is due, both offers are withdrawn and their ready flags cleared, so that only
    // the ad label shows and an older offer cannot stay marked as ready.
    if (AdPlacements::Static && AdPlacements::Static->VideoZamani()) {
        rentOfferReady = freeUpgradeReady = false;
        Show(rentOfferGo, false);
        Show(freeUpgradeOffer, false);
        Show(adsComingLabel, true);
    } else {
        // An offer shows only when it was prepared valid on this screen.
        Show(rentOfferGo, rentOfferReady);
        Show(freeUpgradeOffer, true);
        Show(adsComingLabel, false);
        CheckForFreeUpgrade();
    }
}

// Fills the slider, runs the ad check, lets the bots play, then shows the spawn button with a
// ten-second countdown. If nothing else calls SpawnPlayerHud_REPLAY before that, the routine does
// so itself, about 13 seconds after it began.
engine::Routine HudControl::NativeSlider() {
    nativeSliderAktif = true;
    Show(native_SpawnButton, false);
    Show(nativeSliderGO, true);
    sliderTimer = 0;
    ListWeapons();
    co_await engine::WaitForSeconds(0.05f);
    ListWeapons();
    while (sliderTimer < 1) {
        ++countdownTicks;
        // A fraction of the bar, not seconds: some 50 steps of 0.02 at 0.05 seconds each fill it
        // in about 2.5 seconds.
        sliderTimer += 0.02f;
        hudw::Value(nativeSlider, sliderTimer);
        co_await engine::WaitForSeconds(0.05f);
    }
    if (!tutorActive)
        if (auto* ads = AdPlacements::Static.get()) ads->GecisReklamiKontrol();
    co_await engine::WaitForSeconds(0.3f);
    if (rc) rc->BotPlay();
    MVP(0);
    Show(nativeSliderGO, false);
    Show(native_SpawnButton, true);
    // Arms SonucAnnouncer for the end of the coming round; without this the next result would be
    // neither announced nor counted.
    sonucAnnouncerAktif = true;
    for (int c = 10; c > 0; --c) {
        Text(respawnTimeText_Native, std::to_string(c) + " Sec.");
        co_await engine::WaitForSeconds(1);
    }
    nativeSliderAktif = false;  // the respawn below must not stop this routine mid-step
    SpawnPlayerHud_REPLAY();
}

// Starts the next round from the between-rounds screen, and clears scoreboardGecildi so that its
// scoreboard can be skipped again.
void HudControl::SpawnPlayerHud_REPLAY() {
    StartCoroutine("FadeInOut", FadeInOut());
    Show(gameplayButtons, true);
    Show(selectCharacterWindow, false);
    scoreboardGecildi = false;
    if (auto* s = SoundController::Static.get()) s->BackgroundMusic_Singleplayer(false);
    // The weapons ticked on the screen are stored in the profile first, and only then does
    // GetWeaponForNewRound look for one to deploy. Tessik leaves out the second step.
    SelectWeaponOnInventory();
    if (GameDataManager::CurrentProject() != Project::Tessik) GetWeaponForNewRound();
    ReportMultiplayerMapName(engine::SceneManager::GetActiveScene().Name());
    // Needed when the call comes before the ten seconds are over, since NativeSlider would
    // otherwise spawn the player again. When NativeSlider makes the call, the flag is already
    // down.
    if (nativeSliderAktif) {
        StopCoroutine("NativeSlider");
        nativeSliderAktif = false;
    }
    if (rc) rc->resetledi = false;
    Show(scoreboardPanelFFA, false);
    Show(inGamePanel, true);
    Show(PanelTDM, false);
    Show(killCamGO, false);
    Show(PanelTDMscoreboard, true);
    hudw::Restart(tdmScoreboard_TweenScale);
    Show(nativeEkrani, false);
    Show(PanelTDMresualt, false);
    hudw::Sound(&SoundController::PlayClickSound);
    StopCountdowns();
    SpawnButtonlariniKapat();
    RequestSpawn();
}

// Tries the weapon class used last and then the others, and stops at the first one that deploys.
// PerkRefresh is reached only when none does or when there are no local weapons.
void HudControl::GetWeaponForNewRound() {
    if (LocalWeapons()) {
        static const int kOrder[8][5] = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {2, 1, 3, 4, 5}, {3, 1, 2, 4, 5},
                                         {4, 1, 2, 3, 5}, {5, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}};
        const int sel = GameSettings::switchWeaponIndex;
        // Each row begins with its own class: index 3 tries shotgun, SMG, rifle, sniper, machine
        // gun. Rows 6 and 7 use the plain order, and an index outside 1 to 7 is read as row 1, so
        // the table is never overrun.
        const int row = sel >= 1 && sel <= 7 ? sel : 1;
        for (int k : kOrder[row]) {
            bool ok = false;
            switch (k) {
                case 1: ok = CheckSMGtoDeploy(); break;
                case 2: ok = CheckRifletoDeploy(); break;
                case 3: ok = CheckShotgunToDeploy(); break;
                case 4: ok = CheckSniperToDeploy(); break;
                default: ok = CheckMachineGunToDeploy(); break;
            }
            if (ok) return;
        }
    }
    PerkRefresh(GameSettings::switchWeaponIndex);
}

// ---- teams and countries ----

void HudControl::TeamA() {
    hudw::Sound(&SoundController::PlayClickSound);
    // Looks the room controller up again by its object name, so renaming that object breaks the
    // lookup. If it is not found, the controller already held is kept.
    if (auto* go = engine::GameObject::Find("_RoomController(Clone)")) rc = go->GetComponent<RoomController>();
    if (rc) rc->PrepareRespawn(1, true);
    Show(PanelTDM, false);
    Show(scoreboardPanelFFA, false);
    Show(canvasObje, true);
    Show(inGamePanel, true);
    Show(particleCamera, false);
    // RequestSpawn uses this number as the team in ghost mode. The numbering differs between
    // calls: PrepareRespawn takes 1 or 2 for the own team, while RakipOlustur takes 1 from side A
    // and 0 from side B.
    ghostPlayerTeamInt = 1;
    if (auto* ghosts = Spawner::Static.get()) ghosts->RakipOlustur(1);  // the own side is team A
}

void HudControl::TeamB() {
    hudw::Sound(&SoundController::PlayClickSound);
    ghostPlayerTeamInt = 2;
    if (rc) rc->PrepareRespawn(2, true);
    Show(PanelTDM, false);
    Show(scoreboardPanelFFA, false);
    Show(canvasObje, true);
    Show(inGamePanel, true);
    Show(particleCamera, false);
    if (auto* ghosts = Spawner::Static.get()) ghosts->RakipOlustur(0);  // the own side is team B
}

// Joins as team 1 without creating rivals through Spawner, and leaves ghostPlayerTeamInt as it
// was.
void HudControl::FFF_Join() {
    hudw::Sound(&SoundController::PlayClickSound);
    if (rc) rc->PrepareRespawn(1, true);
    Show(PanelTDM, false);
    Show(canvasObje, true);
    Show(inGamePanel, true);
    Show(particleCamera, false);
    Show(scoreboardPanelFFA, false);
}

// The health box count is refreshed in every match; the rest applies only to a nation fight. It
// puts the two countries' names and flags on the sides they play on.
void HudControl::UlkeIsimUpdate() {
    Text(healthKalanLabel, std::to_string(toplamCanKutusu));
    RoomController* r = rc.get();
    if (!r || !r->nationFight) return;
    Show(scoreboardPanelFFA, false);
    Show(teamASpriteInGame, true);
    Show(teamBSpriteScoreInGame, true);
    const ::Profile* p = SaveManager::Instance() ? SM::Profile() : nullptr;
    ulkeInt = p ? p->Country() : 0;
    rakipUlkeInt = PlayerPrefs::GetInt("GelenUlke", 0);
    playerTeam = 0;
    if (auto* net = r->Net())
        if (const auto* me = net->LocalPlayer()) playerTeam = PropertyInt(me->customProperties, "Team");
    // Indices come from the profile and the network: unknown ones (no country yet, negative) read as 0.
    auto clamp = [&](int i) {
        // Uses the shorter of the two lists, so an accepted index is valid for names and sprites
        // alike. With 10 names and 8 sprites, index 8 reads as 0.
        const int n = ulkeInfo ? static_cast<int>(std::min(ulkeInfo->name.size(), ulkeInfo->spriteName.size())) : 0;
        return i >= 0 && i < n ? i : 0;
    };
    // The own country goes to side A only for team 1. With own country 5 and rival 9, team 1 gives
    // a = 5 and b = 9, and team 2 the reverse.
    const int a = clamp(playerTeam == 1 ? ulkeInt : rakipUlkeInt), b = clamp(playerTeam == 1 ? rakipUlkeInt : ulkeInt);
    // The fallback index 0 is valid only if there is an entry, so empty lists must be turned away
    // before the lookups below.
    if (!ulkeInfo || ulkeInfo->name.empty() || ulkeInfo->spriteName.empty()) return;
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    Text(teamAtext, ulkeInfo->name[ia]);
    Text(teamBtext, ulkeInfo->name[ib]);
    if (teamASprite) teamASprite->SetSpriteName(ulkeInfo->spriteName[ia]);
    if (teamBSprite) teamBSprite->SetSpriteName(ulkeInfo->spriteName[ib]);
    if (auto* sp = teamASpriteInGame ? teamASpriteInGame->GetComponent<ui::UISprite>() : nullptr)
        sp->SetSpriteName(ulkeInfo->spriteName[ia]);
    if (auto* sp = teamBSpriteScoreInGame ? teamBSpriteScoreInGame->GetComponent<ui::UISprite>() : nullptr)
        sp->SetSpriteName(ulkeInfo->spriteName[ib]);
}

// ---- leaving ----

void HudControl::LeaveRoom() {
    // Set before the room is left, so that a disconnect caused by leaving does not bring up the
    // lost-connection message in ShowLostConnection.
    leftByUser = true;
    hudw::Sound(&SoundController::PlayClickSound);
    if (RoomController* r = rc.get()) {
        r->leavingRoom = true;
        if (auto* net = r->Net()) net->LeaveRoom(true);
    }
}

void HudControl::ShowLostConnection() {
    if (!leftByUser) Show(lostConnectionGO, true);
}
