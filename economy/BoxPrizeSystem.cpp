/*
 * Shows progress towards the prize box, draws and pays its contents, and then may offer a second
 * box behind a video. PrizeControl reloads level and wins from PlayerPrefs, and OpenBox, GetPrize
 * and Start rely on it for current numbers. Both boxes share gelenGold and gelenCash: opening
 * draws the amounts, the matching Get method pays them, and boxOpen or freeBoxOpen ties the two
 * steps together so that one draw is paid once.
 */
#include "economy/BoxPrizeSystem.h"

#include <algorithm>

#include "economy/AdPlacements.h"
#include "economy/Payout.h"
#include "economy/RewardWidgets.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;

void BoxPrizeSystem::Describe(engine::TypeBuilder& t) {
    using B = BoxPrizeSystem;
    t.Field("prizeSlider", &B::prizeSlider);
    t.Field("prizeText", &B::prizeText);
    t.Field("getPrizeButton", &B::getPrizeButton);
    t.Field("girisEkrani", &B::girisEkrani);
    t.Field("openBoxEkrani", &B::openBoxEkrani);
    t.Field("closeBox", &B::closeBox);
    t.Field("openBox", &B::openBox);
    t.Field("goldText", &B::goldText);
    t.Field("cashText", &B::cashText);
    t.Field("openFreeBoxEkrani", &B::openFreeBoxEkrani);
    t.Field("closedVideoBox", &B::closedVideoBox);
    t.Field("openedVideoBox", &B::openedVideoBox);
    t.Field("goldTextVideo", &B::goldTextVideo);
    t.Field("cashTextVideo", &B::cashTextVideo);
    t.Method("PrizeEkraniniAc", &B::PrizeEkraniniAc);
    t.Method("OpenBox", &B::OpenBox);
    t.Method("GetPrize", &B::GetPrize);
    t.Method("AcceptFreeCase", &B::AcceptFreeCase);
    t.Method("GetPrizeFree", &B::GetPrizeFree);
    t.Method("CancelFreeCase", &B::CancelFreeCase);
}

void BoxPrizeSystem::PrizeControl() {
    prizeLevel = PlayerPrefs::GetInt("PrizeLVL", 0);
    // Level 2 gives a target of 5. A stored level outside 0 to 3 leaves hedef at its previous
    // value.
    if (prizeLevel >= 0 && prizeLevel <= 3) hedef = 2 * prizeLevel + 1;
    int wins = PlayerPrefs::GetInt("Prize", 0);
    anlikDurum = wins;
    if (prizeSlider) prizeSlider->SetValue(std::min(1.0f, static_cast<float>(wins) / static_cast<float>(hedef)));
    // The cap makes equality mean "full": 9 wins at a target of 7 read as 7/7 and show the prize
    // button.
    anlikDurum = std::min(anlikDurum, hedef);
    rewardui::Text(prizeText, std::to_string(anlikDurum) + "/" + std::to_string(hedef));
    rewardui::Show(getPrizeButton, anlikDurum == hedef);
}

void BoxPrizeSystem::PrizeEkraniniAc() {
    rewardui::Click();
    rewardui::Show(openBoxEkrani, true);
    rewardui::Show(girisEkrani, false);
}

// The amounts are kept in the members as well as in the labels, so the later payment matches what
// the player was shown.
void BoxPrizeSystem::Draw(const R<ui::UILabel>& gold, const R<ui::UILabel>& cash) {
    if (auto* s = SoundController::Static.get()) s->PlayOpenCase();
    gelenGold = engine::Random::Range(5, 10);
    gelenCash = engine::Random::Range(300, 500);
    rewardui::Text(gold, std::to_string(gelenGold));
    rewardui::Text(cash, std::to_string(gelenCash));
}

void BoxPrizeSystem::OpenBox() {
    // A box opens once the wins have reached its target; a second press draws nothing new.
    if (boxOpen) return;
    // Reloads the saved wins and target first, so the check below does not depend on what the
    // screen last displayed.
    PrizeControl();
    if (anlikDurum != hedef) {
        engine::LogWarning("BoxPrizeSystem: the box is not full; it stays closed");
        return;
    }
    rewardui::Show(closeBox, false);
    rewardui::ScaleIn(openBox);
    Draw(goldText, cashText);
    boxOpen = true;
}

void BoxPrizeSystem::GetPrize() {
    if (boxOpen) {
        // The level wraps after the last target: 0, 1, 2, 3, then 0 again. It is saved before
        // PrizeControl runs below, which therefore draws the next target with no wins.
        PlayerPrefs::SetInt("PrizeLVL", prizeLevel >= 0 && prizeLevel < 3 ? prizeLevel + 1 : 0);
        economy::PayGold(gelenGold);
        economy::PayCoins(gelenCash);
        boxOpen = false;
        gelenGold = gelenCash = 0;
        StartCoroutine(OfferFreeBox());
        PlayerPrefs::SetInt("Prize", 0);
    } else {
        engine::LogWarning("BoxPrizeSystem: no open box; nothing paid");
    }
    rewardui::Click();
    PrizeControl();
    rewardui::Show(openBoxEkrani, false);
    rewardui::ScaleIn(girisEkrani);
}

engine::Routine BoxPrizeSystem::OfferFreeBox() {
    co_await engine::WaitForSeconds(0.8f);
    // Readiness is tested after the wait, so a video that becomes ready during the 0.8 seconds
    // still counts. Otherwise the entry screen that GetPrize brought back simply stays.
    if (AdPlacements::Static && AdPlacements::Static->gostermeyeHazir) {
        rewardui::Show(openFreeBoxEkrani, true);
        rewardui::Show(girisEkrani, false);
    }
}

void BoxPrizeSystem::AcceptFreeCase() {
    rewardui::Click();
    if (auto* ads = AdPlacements::Static.get()) ads->VideoReklami_MoneyCase();
}

void BoxPrizeSystem::OpenFreeCase() {
    if (freeBoxOpen) return;
    rewardui::Show(closedVideoBox, false);
    rewardui::ScaleIn(openedVideoBox);
    Draw(goldTextVideo, cashTextVideo);
    freeBoxOpen = true;
}

// Pays the video box without touching PrizeLVL; only the box filled with wins moves the target on.
void BoxPrizeSystem::GetPrizeFree() {
    if (freeBoxOpen) {
        economy::PayGold(gelenGold);
        economy::PayCoins(gelenCash);
        freeBoxOpen = false;
        gelenGold = gelenCash = 0;
        PlayerPrefs::SetInt("Prize", 0);
    } else {
        engine::LogWarning("BoxPrizeSystem: no open video box; nothing paid");
    }
    rewardui::Click();
    rewardui::Show(openFreeBoxEkrani, false);
    rewardui::ScaleIn(girisEkrani);
}

void BoxPrizeSystem::CancelFreeCase() {
    rewardui::Show(openFreeBoxEkrani, false);
    rewardui::Click();
    rewardui::ScaleIn(girisEkrani);
}
