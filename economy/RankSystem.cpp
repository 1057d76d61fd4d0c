/*
 * Shows and pays out a prize that grows elsewhere, and draws the experience bar from the profile.
 * RankSystem does not raise the prize: it polls the static RankCounter::rankPrize once a second
 * and, on collection, pays it and sets it back to 0. XpProgress is independent of that and draws
 * from Start, or again when ResetBar is called.
 */
#include "economy/RankSystem.h"

#include "economy/Payout.h"
#include "economy/RankCounter.h"
#include "economy/RewardWidgets.h"
#include "foundation/RewardSystemData.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

void RankSystem::Describe(engine::TypeBuilder& t) {
    using S = RankSystem;
    t.Field("ranks", &S::ranks);
    t.Field("maskot", &S::maskot);
    t.Field("perde", &S::perde);
    t.Field("rankCashEkrani", &S::rankCashEkrani);
    t.Field("girisEkrani", &S::girisEkrani);
    t.Field("cashText_Menu", &S::cashText_Menu);
    t.Field("cashText", &S::cashText);
    t.Field("collectButton_Menu", &S::collectButton_Menu);
    t.Method("RankEkraniAc", &S::RankEkraniAc);
    t.Method("GetRankPrize", &S::GetRankPrize);
}

void RankSystem::Start() {
    StartCoroutine(RefreshLoop());
    rankType = engine::PlayerPrefs::GetInt("RankLevel", 0);
    // An index without an icon only warns; the loop below then matches nothing and hides every
    // icon.
    if (rankType < 0 || rankType >= static_cast<int>(ranks.size()))
        engine::LogWarning("RankSystem: no rank icon " + std::to_string(rankType));
    for (std::size_t i = 0; i < ranks.size(); ++i) rewardui::Show(ranks[i], static_cast<int>(i) == rankType);
}

void RankSystem::Refresh() {
    // The menu button is enabled from 50 up; at 49 it is disabled.
    rewardui::Enable(collectButton_Menu, RankCounter::rankPrize >= 50);
    rewardui::Text(cashText_Menu, std::to_string(RankCounter::rankPrize));
    rewardui::Text(cashText, std::to_string(RankCounter::rankPrize));
}

engine::Routine RankSystem::RefreshLoop() {
    for (;;) {
        Refresh();
        co_await engine::WaitForSeconds(1);
    }
}

void RankSystem::RankEkraniAc() {
    rewardui::Show(maskot, false);
    rewardui::Show(girisEkrani, false);
    rewardui::Show(perde, true);
    rewardui::ScaleIn(rankCashEkrani);
    rewardui::Click();
}

void RankSystem::GetRankPrize() {
    rewardui::Click();
    rewardui::Show(rankCashEkrani, false);
    rewardui::Text(cashText_Menu, "0");
    // Must precede the zeroing, because the amount is read from the shared static. Saving 0 right
    // after keeps a restart before RankCounter's next step from bringing back the paid prize.
    economy::PayCoins(RankCounter::rankPrize);
    RankCounter::rankPrize = 0;
    engine::PlayerPrefs::SetInt("RankPrize", 0);
    rewardui::ScaleIn(girisEkrani);
    rewardui::Show(maskot, true);
    rewardui::Show(perde, false);
}

void XpProgress::Describe(engine::TypeBuilder& t) {
    using X = XpProgress;
    t.Field("rewardSystemData", &X::rewardSystemData);
    t.Field("levelLabel", &X::levelLabel);
    t.Field("slider", &X::slider);
    t.Field("expLevel", &X::expLevel);
}

void XpProgress::Start() {
    Static = this;
    ResetBar();
}

// Reports each missing piece before any early return, so one run shows them all, then draws as far
// as the data allows.
void XpProgress::ResetBar() {
    SaveManager* sm = SM::sm();
    Profile* p = sm && sm->profile ? sm->profile.get() : nullptr;
    if (!p) engine::Log("KeloError XpProgress null 0");
    if (!levelLabel) engine::Log("KeloError XpProgress null 1");
    if (!rewardSystemData) engine::Log("KeloError XpProgress null 2");
    if (rewardSystemData && rewardSystemData->experienceForLevelUp.empty()) engine::Log("KeloError XpProgress null 3");
    if (!slider) engine::Log("KeloError XpProgress null 4");
    if (!expLevel) engine::Log("KeloError XpProgress null 5");
    if (!p) return;
    gelenXp = p->PlayerXP();
    playerLevel = p->PlayerLVL();
    rewardui::Text(levelLabel, std::to_string(playerLevel));
    if (!rewardSystemData) return;
    const auto& need = rewardSystemData->experienceForLevelUp;
    // Levels count from 1, so level 3 reads entry 2 and the last valid level equals the list size.
    // Outside that range the level label is already updated, but the bar and the experience text
    // keep their old content.
    if (playerLevel < 1 || playerLevel > static_cast<int>(need.size())) {
        engine::Log("KeloError Index is out of range. playerLevel: " + std::to_string(playerLevel) +
                    " Array count : " + std::to_string(need.size()));
        return;
    }
    int n = need[static_cast<std::size_t>(playerLevel - 1)];
    // A level that needs nothing shows an empty bar rather than a division by zero.
    geciciDeger = n > 0 ? gelenXp / static_cast<float>(n) : 0.0f;
    // With 150 of 600 experience the slider gets 0.25 and the text reads 150/600; a fraction in
    // gelenXp is cut off in the text only.
    if (slider) slider->SetValue(geciciDeger);
    rewardui::Text(expLevel, std::to_string(static_cast<int>(gelenXp)) + "/" + std::to_string(n));
}
