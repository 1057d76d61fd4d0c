// HudControl: round-end announcer, rank stars, MVP marks, reward table and coin rewards.
#include <algorithm>

#include "economy/AdPlacements.h"
#include "economy/QuestController.h"
#include "economy/RankCounter.h"
#include "economy/RewardSystem.h"
#include "foundation/Profile.h"
#include "foundation/RewardSystemData.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "player/ParticleManager.h"
#include "hud/HudWidgets.h"
#include "hud/RankBands.h"
#include "match/BuyMenu.h"
#include "match/RoomController.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;
using hudw::Show;
using hudw::Text;

namespace {
::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }
}  // namespace

// Works once per round end: it clears sonucAnnouncerAktif as its last step, so further calls
// return at once and the result is counted a single time. NativeSlider sets the flag again on the
// between-rounds screen, ready for the next result.
void HudControl::SonucAnnouncer() {
    if (!sonucAnnouncerAktif) return;
    Show(inGamePanel, false);
    Show(selectCharacterWindow, false);
    StartCoroutine("NextButtonlariniAc", NextButtonlariniAc());
    ZorunluSpawnlariKapat();  // a countdown still running would spawn the player into the end screen
    Show(PanelTDMscoreboard, true);
    Show(scoreboardBack_Ingame, false);
    Show(settingsEkrani, false);
    auto* p = Prof();
    // A win is 1, a loss 2 and a draw 3; any other value counts nothing and plays nothing, yet
    // still uses up the flag. In a ranked game (true, true) gains a star, (true, false) loses one,
    // and (false, false) only redraws the rank.
    switch (victoryState) {
        case 3:
            if (rankedGame) StartRankSystem(false, false);
            // The total comes from the profile, not from the member, so a stored 4 is saved as 5.
            // Without a profile the sound still plays but no statistic changes.
            if (p) {
                totalDraw = p->Draw_Stat() + 1;
                p->SetDraw_Stat(totalDraw);
            }
            hudw::Sound(&SoundController::PlayDraw);
            break;
        case 2:
            if (rankedGame) StartRankSystem(true, false);
            if (p) {
                totalLose = p->Lose_Stat() + 1;
                p->SetLose_Stat(totalLose);
            }
            hudw::Sound(&SoundController::PlayDefeat);
            break;
        case 1:
            if (rankedGame) StartRankSystem(true, true);
            if (auto* q = QuestController::instance.get()) q->WinEkle(mapIndex);
            if (p) {
                totalWin = p->Win_Stat() + 1;
                p->SetWin_Stat(totalWin);
            }
            hudw::Sound(&SoundController::PlayVictory);
            if (auto* pm = ParticleManager::Static.get()) pm->PlayConfetti();
            break;
        default:
            break;
    }
    sonucAnnouncerAktif = false;
}

// Keeps the end buttons hidden for the first two seconds of the end scoreboard. SonucAnnouncer
// starts it and carries on without waiting for it.
engine::Routine HudControl::NextButtonlariniAc() {
    Show(butonlarEnd, false);
    co_await engine::WaitForSeconds(2);
    Show(butonlarEnd, true);
}

// Team 1 lights the mark of side A and team 2 that of side B, while 0 clears both, which the spawn
// and replay paths use before a new round. Other ids leave the marks as they were.
void HudControl::MVP(int teamID) {
    if (teamID == 0) {
        Show(mvp_A, false);
        Show(mvp_B, false);
    } else if (teamID == 1) {
        Show(mvp_A, true);
        Show(mvp_B, false);
    } else if (teamID == 2) {
        Show(mvp_A, false);
        Show(mvp_B, true);
    }
}

// The number is stored even when it has no icon. With 9 icons, 8 shows the last one, while 9 or -1
// leaves them all hidden.
void HudControl::RankIconUpdate(int icon) {
    PlayerPrefs::SetInt("RankLevel", icon);
    for (std::size_t i = 0; i < rankIconlari.size(); ++i) Show(rankIconlari[i], false);
    if (icon >= 0 && icon < static_cast<int>(rankIconlari.size())) Show(rankIconlari[static_cast<std::size_t>(icon)], true);
}

// Redraws the rank from PlayerPrefs and, when degis is set, starts the routine that changes it:
// starEkle picks RankYukselt, otherwise RankDusur runs. The old rank is therefore on screen first
// and the change follows about 1.7 seconds later.
void HudControl::StartRankSystem(bool degis, bool starEkle) {
    Show(rankUP, false);
    Show(rankDOWN, false);
    Show(rankGO, true);
    Text(rankText, "");
    rankType = PlayerPrefs::GetInt("RankType", 0);
    // A stored star count outside 0 to kMaxRankStars is pulled back into range before it is drawn
    // or passed on to GainStar or LoseStar.
    rankStar = std::clamp(PlayerPrefs::GetInt("RankStar", 0), 0, kMaxRankStars);
    // A rank type that belongs to no band leaves the name empty and keeps the icon and
    // istenenRankStar from the previous drawing.
    if (auto band = BandOfRankType(rankType)) {
        if (rankType < static_cast<int>(rankNames.size())) Text(rankText, rankNames[static_cast<std::size_t>(rankType)]);
        istenenRankStar = band->starSlots;
        RankIconUpdate(band->icon);
    }
    // Everything goes dark first, because the last drawing may have had more stars. With five
    // slots and two stars earned, five rankStars and two rankStarsParticles light up.
    for (auto& s : rankStars) Show(s, false);
    for (auto& s : rankStarsParticles) Show(s, false);
    for (int i = 0; i < istenenRankStar && i < static_cast<int>(rankStars.size()); ++i)
        Show(rankStars[static_cast<std::size_t>(i)], true);
    for (int i = 0; i < rankStar && i < static_cast<int>(rankStarsParticles.size()); ++i)
        Show(rankStarsParticles[static_cast<std::size_t>(i)], true);
    // Both routines call this method again with degis false, which redraws without starting
    // another change.
    if (degis && starEkle) StartCoroutine("RankYukselt", RankYukselt());
    if (degis && !starEkle) StartCoroutine("RankDusur", RankDusur());
    if (rankGrid) rankGrid->Reposition();
}

engine::Routine HudControl::RankYukselt() {
    Show(gidenStar, true);
    hudw::Restart(gidenStarTween);
    co_await engine::WaitForSeconds(1.7f);
    hudw::Sound(&SoundController::PlayClickSound);
    Show(gidenStar, false);
    // Worked out before the state changes. With 3 slots, going from 2 to 3 stars stays in the rank
    // and writes only RankStar; with 3 already held, 4 > 3 and RankType is written too.
    const bool rises = rankStar + 1 > istenenRankStar;
    RankState s = GainStar({rankType, rankStar}, istenenRankStar);
    PlayerPrefs::SetInt("RankStar", s.rankStar);
    if (rises) PlayerPrefs::SetInt("RankType", s.rankType);
    rankStar = s.rankStar;
    hudw::Sound(&SoundController::PlayRank);
    // Reads the rank back from PlayerPrefs, so the new values must be stored before this call. It
    // also hides rankUP, which is why that is shown only afterwards.
    StartRankSystem(false, false);
    Show(rankUP, true);
    hudw::Restart(rankUPTween);
    if (auto* rc = RankCounter::instance.get()) rc->RankLevelHesapla();
}

engine::Routine HudControl::RankDusur() {
    co_await engine::WaitForSeconds(1.7f);
    // Losing a star at 0 gives -1 and drops the rank type; at 2 stars only RankStar changes and
    // the stored type stays.
    const bool falls = rankStar - 1 < 0;
    RankState s = LoseStar({rankType, rankStar});
    if (falls) {
        PlayerPrefs::SetInt("RankType", s.rankType);
        if (s.rankType < static_cast<int>(rankNames.size())) Text(rankText, rankNames[static_cast<std::size_t>(s.rankType)]);
        if (s.rankType != 0) istenenRankStar = s.rankStar;
    }
    PlayerPrefs::SetInt("RankStar", s.rankStar);
    rankType = s.rankType;
    rankStar = s.rankStar;
    hudw::Sound(&SoundController::PlayRankStartDown);
    // Redraws from the values just stored and hides rankDOWN, so the arrow and its tween have to
    // come after it.
    StartRankSystem(false, false);
    Show(rankDOWN, true);
    hudw::Restart(rankDOWNTween);
    if (auto* rc = RankCounter::instance.get()) rc->RankLevelHesapla();
}

// Copies the counters out of RewardSystem, so the reset at the end of the payout cannot touch the
// numbers being shown. Without a RewardSystem the counts keep their defaults.
void HudControl::RewardTabloHazirla() {
    RewardCounts c;
    if (auto* r = RewardSystem::Static.get()) {
        c.killSayisi = r->killSayisi;
        c.doubleSayisi = r->doubleSayisi;
        c.tripleSayisi = r->tripleSayisi;
        c.quadroSayisi = r->quadroSayisi;
        c.pentaSayisi = r->pentaSayisi;
        c.headshotSayisi = r->headshotSayisi;
    }
    RewardTabloHazirla(c);
}

void HudControl::RewardTabloHazirla(const RewardCounts& counts) {
    Show(doubleButton, AdPlacements::Static && AdPlacements::Static->gostermeyeHazir);
    // Both ways to the result screen call this method, and coinVerdi makes the second call
    // harmless to the balance: only the double button is refreshed. OdulVerEfect lifts the block
    // later.
    if (coinVerdi) return;
    DecreaseRentCount();
    if (RoomController* r = rc.get())
        if (auto* buy = dynamic_cast<BuyMenu*>(r->bm.get())) buy->ResetWeapons();
    toplananCoinDouble = 0;
    toplananXpDouble = 0;
    coinVerdi = true;

    randomMode = PlayerPrefs::GetInt("RandomMode", 0) == 1;
    // Stands in when no tuning data is assigned, so the reward is still computed. Being static, it
    // outlives the reference taken to it below.
    static const RewardSystemData kNoTuning;
    const RewardSystemData& data = rewardSystemData ? *rewardSystemData : kNoTuning;
    RoundReward r = ComputeRoundReward(data, counts, victoryState, randomMode, autoFire);
    // The pairs must stand in the same order as the entries of r.counts and r.rewards. If RowCount
    // grows without a new pair here, the extra entries are null pointers that the loop
    // dereferences.
    const std::array<std::pair<Label*, Label*>, RoundReward::RowCount> rows = {{
        {&kill_sayisi, &kill_reward},
        {&double_sayisi, &double_reward},
        {&triple_sayisi, &triple_reward},
        {&quadro_sayisi, &quadro_reward},
        {&penta_sayisi, &penta_reward},
        {&headshot_sayisi, &headshot_reward},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Text(*rows[i].first, std::to_string(r.counts[i]));
        Text(*rows[i].second, std::to_string(r.rewards[i]));
    }
    // An empty bonus is shown as a dash. When victoryShown is false the victory label is not
    // touched and keeps its text.
    if (r.victoryShown) Text(victory_reward, r.victory ? std::to_string(*r.victory) : "-");
    Text(random_reward, r.randomBonus ? std::to_string(*r.randomBonus) : "-");
    Text(manuelFire_reward, r.manualBonus ? std::to_string(*r.manualBonus) : "-");
    toplananCoin = r.coins;

    ResetLevelBar(toplananCoin);
    Text(toplamRewardText, std::to_string(toplananCoin));
    Text(toplamXPText, "+" + std::to_string(toplananXp) + " EXP.");
    auto* p = Prof();
    // Adds the round's coins to the saved balance: 1000 and 150 give 1150. Without a profile the
    // sum starts at 0 and is shown but not saved.
    toplamCoin = (p ? p->TotalCoin() : 0) + toplananCoin;
    Text(toplamCoinText, std::to_string(toplamCoin));
    if (p) p->SetTotalCoin(toplamCoin);
    StartCoroutine(OdulVerEfect(toplananCoin));
    Text(X2totalCoinText, std::to_string(toplananCoin * 2));
    Text(X2totalXPText, std::to_string(toplananXp * 2));
    // These keep the plain amounts after the running totals go back to zero, while the X2 labels
    // show twice as much: for 120 coins the label reads 240 and the member holds 120.
    toplananCoinDouble = toplananCoin;
    toplananXpDouble = toplananXp;
    toplananCoin = 0;
    toplananXp = 0;
    if (auto* rs = RewardSystem::Static.get()) rs->RewardResetle();
    else PlayerPrefs::SetInt("ToplananEXP", 0);
}

// Blinks the reward sprite 15 times at 0.1 seconds each, then waits 15 seconds more before
// clearing coinVerdi, about 17 seconds in all. With no coins the effect is skipped but the wait
// remains, so the payout still opens again.
engine::Routine HudControl::OdulVerEfect(int kazanilanOdul) {
    co_await engine::WaitForSeconds(0.5f);
    if (kazanilanOdul >= 1) {
        if (auto* pm = ParticleManager::Static.get()) pm->Cash();
        Show(coinGidenGo, true);
        hudw::Restart(coinGidenTween);
        for (int i = 0; i < 15; ++i) {
            Show(odulEffectSprite, true);
            hudw::Sound(&SoundController::PlayOdul);
            co_await engine::WaitForSeconds(0.05f);
            Show(odulEffectSprite, false);
            co_await engine::WaitForSeconds(0.05f);
        }
        Show(coinGidenGo, false);
    }
    co_await engine::WaitForSeconds(15);
    coinVerdi = false;
    toplananXp = 0;
    PlayerPrefs::SetInt("ToplananEXP", 0);
}

void HudControl::GorevTamam() { StartCoroutine("GorevTamamSayac", GorevTamamSayac()); }

engine::Routine HudControl::GorevTamamSayac() {
    Show(questCompletedGO, true);
    hudw::Restart(questCompletedTween);
    co_await engine::WaitForSeconds(2.5f);
    Show(questCompletedGO, false);
}

// The particles start at once, but the coins reach the balance only about 1.2 seconds later, at
// the end of OdullVerInGame.
void HudControl::OdulVerOyunIci(int coins) {
    StartCoroutine(OdullVerInGame(coins));
    if (auto* pm = ParticleManager::Static.get()) pm->PlayKillCashParticles();
}

engine::Routine HudControl::OdullVerInGame(int amount) {
    co_await engine::WaitForSeconds(0.2f);
    Text(coinPopUpLabel, "+" + std::to_string(amount));
    hudw::Restart(coinPopUpLabelAlphaTween);
    hudw::Restart(coinPopUpLabelPositionTween);
    co_await engine::WaitForSeconds(0.85f);
    hudw::Sound(&SoundController::PlayCoinSeveral);
    for (int i = 0; i < 4; ++i) {
        Show(odulEffectSprite, true);
        co_await engine::WaitForSeconds(0.02f);
        Show(odulEffectSprite, false);
        co_await engine::WaitForSeconds(0.02f);
    }
    // The coins arrive at the end; the profile is read now, not at the start.
    auto* p = Prof();
    // Two kills close together run two of these routines at once. Reading late gives 100 + 5 = 105
    // and then 105 + 5 = 110; a balance read at the start would save 105 twice and lose a reward.
    toplamCoin = (p ? p->TotalCoin() : 0) + amount;
    Text(toplamCoinText, std::to_string(toplamCoin));
    if (p) p->SetTotalCoin(toplamCoin);
}
