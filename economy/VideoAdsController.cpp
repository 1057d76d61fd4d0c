/*
 * Polls the rewarded-video state and mirrors it onto the shop's buttons and labels. Start puts the
 * four video-driven pairs into the "No Video" state, then launches Refresh, which runs Step and
 * waits 0.3 s, without end. Step treats chanceButton2 apart: it follows the gold balance, while
 * the other four follow the ad state.
 */
#include "economy/VideoAdsController.h"

#include "economy/AdPlacements.h"
#include "economy/RewardWidgets.h"
#include "foundation/CoinController.h"

void VideoAdsController::Describe(engine::TypeBuilder& t) {
    using V = VideoAdsController;
    t.Field("rentButton", &V::rentButton);
    t.Field("rentInfoLabel", &V::rentInfoLabel);
    t.Field("chanceButton", &V::chanceButton);
    t.Field("chanceInfoLabel", &V::chanceInfoLabel);
    t.Field("chanceButton1", &V::chanceButton1);
    t.Field("chanceInfoLabel1", &V::chanceInfoLabel1);
    t.Field("chanceButton2", &V::chanceButton2);
    t.Field("chanceInfoLabel2", &V::chanceInfoLabel2);
    t.Field("caseButton", &V::caseButton);
    t.Field("caseInfoLabel", &V::caseInfoLabel);
}

void VideoAdsController::Start() {
    for (auto* l : {&rentInfoLabel, &chanceInfoLabel, &chanceInfoLabel1, &caseInfoLabel}) rewardui::Text(*l, "No Video");
    for (auto* b : {&rentButton, &chanceButton, &chanceButton1, &caseButton}) rewardui::Enable(*b, false);
    StartCoroutine(Refresh());
}

void VideoAdsController::Step() {
    AdPlacements* ads = AdPlacements::Static.get();
    // Taken before the texts are built; with no ad object it falls back to 0.
    bekleme = ads ? ads->beklemeRewarded : 0;
    // Reads the cached static balance, not the player record, so it shows what the last ledger
    // call left there.
    bool gold = CoinController::totalGold >= 50;
    rewardui::Enable(chanceButton2, gold);
    rewardui::Text(chanceInfoLabel2, gold ? "" : "Not Enough Gold");
    const R<ui::UIButton>* buttons[] = {&rentButton, &chanceButton, &chanceButton1, &caseButton};
    const R<ui::UILabel>* labels[] = {&rentInfoLabel, &chanceInfoLabel, &chanceInfoLabel1, &caseInfoLabel};
    std::string text;
    bool on = false;
    // Readiness is tested first and leaves the text empty, so an enabled button has a blank label.
    // A loaded video that may not be shown yet gives the countdown, with the fraction cut off:
    // 12.9 reads "Wait 12 s.".
    if (ads && ads->gostermeyeHazir) {
        on = true;
    } else if (ads && ads->reklamYuklendiRewarded) {
        text = "Wait " + std::to_string(static_cast<int>(bekleme)) + " s.";
    } else {
        text = "No Video";
    }
    for (int i = 0; i < 4; ++i) {
        rewardui::Enable(*buttons[i], on);
        rewardui::Text(*labels[i], text);
    }
}

engine::Routine VideoAdsController::Refresh() {
    for (;;) {
        Step();
        co_await engine::WaitForSeconds(0.3f);
    }
}
