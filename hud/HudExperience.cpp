// HudControl: the experience bars (round, single-player, double reward), the weapon-skill bar and the
// double reward.
#include <charconv>

#include "economy/AdPlacements.h"
#include "foundation/Profile.h"
#include "foundation/RewardSystemData.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "platform/engine/PlayerPrefs.h"
#include "player/ParticleManager.h"
#include "platform/engine/Time.h"

using engine::PlayerPrefs;
using hudw::Show;
using hudw::Text;

namespace {
::Profile* Prof() { return SaveManager::Instance() ? SM::Profile() : nullptr; }

// Shortest decimal form of a float ("1500", "37.5").
std::string Shortest(float v) {
    // The shortest form of any float fits in 32 characters. to_chars writes no terminating zero,
    // so the string has to end at res.ptr; reading buf as a C string would run into uninitialised
    // bytes.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The shown amount is truncated, not rounded, while the requirement keeps its decimals: 37.9 of
// 1500 gives "37/1500".
std::string BarText(float shown, float requirement) {
    return std::to_string(static_cast<int>(shown)) + "/" + Shortest(requirement);
}
}  // namespace

// Callers get a reference, so the fallback is a member: a local empty vector would already be
// destroyed when Prepare or LevelUpIfFull read it.
const std::vector<int>& HudControl::LevelTable() const {
    return rewardSystemData ? rewardSystemData->experienceForLevelUp : emptyTable_;
}

// Takes its numbers from xpBar, so xpBar.Prepare has to run first; otherwise the widgets show the
// previous run's level and amounts.
void HudControl::PrepareBarWidgets(const Label& level, const R<ui::UIProgressBar>& slider, const Label& value) {
    Text(level, "LEVEL " + std::to_string(xpBar.playerLevel));
    hudw::Value(slider, xpBar.Ratio());
    Text(value, BarText(xpBar.gelenXp, xpBar.maxlvlEXP));
}

// Prepares the bar from the stored XP and level, draws its starting state, then lets StartLevelBar
// animate the gain. Without a profile it counts from 0 XP at level 1 and saves nothing.
void HudControl::ResetLevelBar(int coins) {
    toplananXp = ExperienceForCoins(coins);
    auto* p = Prof();
    xpBar.Prepare(p ? p->PlayerXP() : 0, p ? p->PlayerLVL() : 1, static_cast<float>(toplananXp), LevelTable());
    PrepareBarWidgets(playerLevelText, levelSlider, expLevel);
    // The end value is saved before the animation starts, so the gain is kept even if the bar
    // never finishes. A level-up in RunLevelBar later replaces it with gelenXp.
    if (p) p->SetPlayerXP(xpBar.bitis);
    StartCoroutine("StartLevelBar", StartLevelBar());
    // SinglePlayerXpBar reads its gain from this key, so clearing it keeps that bar from picking
    // up an older total.
    PlayerPrefs::SetInt("ToplananEXP", 0);
}

// Runs the same sequence as ResetLevelBar, but the gain comes from the stored "ToplananEXP"
// instead of a coin count, and the single-player widgets are filled.
void HudControl::SinglePlayerXpBar() {
    toplananXp = PlayerPrefs::GetInt("ToplananEXP", 0);
    auto* p = Prof();
    xpBar.Prepare(p ? p->PlayerXP() : 0, p ? p->PlayerLVL() : 1, static_cast<float>(toplananXp), LevelTable());
    PrepareBarWidgets(playerLevelTextSingle, levelSliderSingle, expLevelSingle);
    if (p) p->SetPlayerXP(xpBar.bitis);
    StartCoroutine("StartLevelBarSingle", StartLevelBarSingle());
}

engine::Routine HudControl::StartLevelBar() { return RunLevelBar(levelSlider, expLevel, playerLevelText, xpGidenGo); }
engine::Routine HudControl::StartLevelBarSingle() {
    return RunLevelBar(levelSliderSingle, expLevelSingle, playerLevelTextSingle, xpGidenGo);
}
engine::Routine HudControl::StartLevelBarDouble() {
    return RunLevelBar(levelSlider, expLevel, playerLevelText, doubleXpGidenGo);
}

// Shared loop of the three player bars. They differ in widgets and flying object but all step the
// one xpBar, so two of them running together would advance the same state. The handles are taken
// by value because the coroutine outlives its caller's statement.
engine::Routine HudControl::RunLevelBar(R<ui::UIProgressBar> slider, Label value, Label level, GO flying) {
    for (;;) {
        // A requested reset holds the bar for one second before the flying effect starts. Clearing
        // the flag makes this happen once per request, not on each pass.
        if (xpBar.resetBar) {
            co_await engine::WaitForSeconds(1);
            xpBar.resetBar = false;
            Show(flying, true);
            if (flying == xpGidenGo) hudw::Restart(xpGidenTween);
            else hudw::Restart(doubleXpGidenTween);
        }
        ++xpBarTicks;
        xpBar.Advance(engine::Time::Delta());
        hudw::Value(slider, xpBar.Ratio());
        // Toggling on each pass makes the effect blink. It can be in either state when the bar
        // ends, which is why the Done branch hides it explicitly.
        Show(expEffect, !hudw::Showing(expEffect));
        Text(value, BarText(xpBar.baslangic, xpBar.maxlvlEXP));
        // Filling the bar changes level and XP together, so both are stored here, replacing the XP
        // saved before the animation.
        if (xpBar.LevelUpIfFull(LevelTable())) {
            if (auto* p = Prof()) {
                p->SetPlayerLVL(xpBar.playerLevel);
                p->SetPlayerXP(xpBar.gelenXp);
            }
            Text(level, "LEVEL " + std::to_string(xpBar.playerLevel));
            LvlUP();
        }
        if (xpBar.Done()) {
            Show(flying, false);
            Show(expEffect, false);
            co_return;
        }
        co_await engine::WaitForSeconds(0.05f);
    }
}

void HudControl::LvlUP() {
    if (auto* pm = ParticleManager::Static.get()) pm->PlayLevelUpParticles();
    Text(lvlUpLabel, "LEVEL UP !");
    hudw::Restart(lvlUpLabelAlphaTween);
    hudw::Restart(lvlLabelScaleTween);
    hudw::Sound(&SoundController::PlayLvlUp);
}

// The weapon-skill values live in PlayerPrefs under keys built from sectionTitle: a title of
// "Rifle" reads "Rifle_Skill_EXP_Collected", "Rifle_Skill_EXP" and "Rifle_LVL". A section with
// nothing stored starts at level 1 with 0 XP.
void HudControl::PerkLevelBar() {
    const std::string& t = sectionTitle;
    collectedGunExp = PlayerPrefs::GetInt(t + "_Skill_EXP_Collected", 0);
    currentGunExp = PlayerPrefs::GetFloat(t + "_Skill_EXP", 0);
    gunSkillLevel = PlayerPrefs::GetInt(t + "_LVL", 1);
    gunSkillBar.Prepare(currentGunExp, gunSkillLevel, static_cast<float>(collectedGunExp), LevelTable());
    Text(gunSkillLevelTextSingle, "LEVEL " + std::to_string(gunSkillLevel));
    hudw::Value(skillGunUiSlider, gunSkillBar.Ratio());
    Text(expLevelGunSkill, BarText(currentGunExp, gunSkillBar.maxlvlEXP));
    // As with the player bars, the end value is stored up front and a level-up during the
    // animation overwrites it.
    PlayerPrefs::SetFloat(t + "_Skill_EXP", gunSkillBar.bitis);
    StartCoroutine("StartGunSkillLevelBar", StartGunSkillLevelBar());
}

engine::Routine HudControl::StartGunSkillLevelBar() {
    // This is a copy, unlike the reference in PerkLevelBar: sectionTitle may change while the
    // coroutine waits, and the level-up must still be written under the keys it started with.
    const std::string t = sectionTitle;
    for (;;) {
        if (gunSkillBar.resetBar) {
            co_await engine::WaitForSeconds(1);
            gunSkillBar.resetBar = false;
        }
        gunSkillBar.Advance(engine::Time::Delta());
        hudw::Value(skillGunUiSlider, gunSkillBar.Ratio());
        Text(expLevelGunSkill, BarText(gunSkillBar.baslangic, gunSkillBar.maxlvlEXP));
        if (gunSkillBar.LevelUpIfFull(LevelTable())) {
            PlayerPrefs::SetInt(t + "_LVL", gunSkillBar.playerLevel);
            PlayerPrefs::SetFloat(t + "_Skill_EXP", gunSkillBar.gelenXp);
            Text(gunSkillLevelTextSingle, "LEVEL " + std::to_string(PlayerPrefs::GetInt(t + "_LVL", 1)));
            LvlUP();
        }
        if (gunSkillBar.Done()) co_return;
        co_await engine::WaitForSeconds(0.05f);
    }
}

// Both amounts are passed by value, so clearing toplananCoinDouble inside the coroutine does not
// change the k it works with.
void HudControl::DoubleOdulVer() { StartCoroutine(DoubleOdul(toplananCoinDouble, toplananXpDouble)); }

engine::Routine HudControl::DoubleOdul(int k, int x) {
    Show(doubleButton, false);
    auto* p = Prof();
    // The coins are credited before the first wait, so the payout does not depend on the effects
    // finishing. The label follows only after them.
    toplamCoin = (p ? p->TotalCoin() : 0) + k;
    if (p) p->SetTotalCoin(toplamCoin);
    toplananCoinDouble = 0;
    if (auto* pm = ParticleManager::Static.get()) pm->Cash();
    co_await engine::WaitForSeconds(0.5f);
    // With no coins to double, the XP part is skipped too and only the coin label is refreshed.
    if (k <= 0) {
        Text(toplamCoinText, std::to_string(toplamCoin));
        co_await engine::WaitForSeconds(0.05f);
    } else {
        // The level and requirement stay as the round bar left them.
        p = Prof();
        // Continue adds x on top of the XP now in the profile. The profile is fetched again just
        // above because half a second has passed since the first lookup.
        xpBar.Continue(p ? p->PlayerXP() : 0, static_cast<float>(x));
        if (p) p->SetPlayerXP(xpBar.bitis);
        StartCoroutine("StartLevelBarDouble", StartLevelBarDouble());
        Show(doubleXpGidenGo, true);
        Show(doubleCoinGidenGo, true);
        hudw::Restart(doubleXpGidenTween);
        hudw::Restart(doubleCoinGidenTween);
        // Fifteen blinks of 0.1 seconds each keep the flying coins and XP visible for about 1.5
        // seconds before the new total appears.
        for (int i = 0; i < 15; ++i) {
            Show(odulEffectSprite, true);
            hudw::Sound(&SoundController::PlayOdul);
            co_await engine::WaitForSeconds(0.05f);
            Show(odulEffectSprite, false);
            co_await engine::WaitForSeconds(0.05f);
        }
        Text(toplamCoinText, std::to_string(toplamCoin));
    }
    Show(doubleXpGidenGo, false);
    Show(doubleCoinGidenGo, false);
    co_await engine::WaitForSeconds(1.5f);
}
