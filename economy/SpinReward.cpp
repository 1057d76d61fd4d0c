/*
 * Fills a strip of labels with random prizes, slides it, and pays the prize under the pointer. The
 * result is fixed before anything moves: TextOdulAta leaves it in kazanilanOdul, Spin starts the
 * slide, and OduluVer later pays that stored value, so a draw has to come before the payout. The
 * Hud methods take their amounts from the caller and leave the strip's prize alone. SpinSound
 * works separately, playing a tick for each tagged collider that enters its trigger.
 */
#include "economy/SpinReward.h"

#include "economy/Payout.h"
#include "economy/RewardWidgets.h"
#include "foundation/CoinController.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/Collider.h"

void SpinReward::Describe(engine::TypeBuilder& t) {
    using S = SpinReward;
    t.Field("oduller", &S::oduller);
    t.Field("odulTexts", &S::odulTexts);
    t.Field("spinButtonGO", &S::spinButtonGO);
    t.Field("bildirimGO", &S::bildirimGO);
    t.Field("slide", &S::slide);
    t.Field("odulText", &S::odulText);
    t.Field("odulEffectSprite", &S::odulEffectSprite);
    t.Field("spinBilgilendirmeText", &S::spinBilgilendirmeText);
    t.Method("SpinHazir", &S::SpinHazir);
    t.Method("SpinBekle", &S::SpinBekle);
    t.Method("Spin", &S::Spin);
    t.Method("OduluVer", &S::OduluVer);
}

void SpinReward::Awake() {
    Static = this;
    rewardui::Text(spinBilgilendirmeText, "");
}

// The strip starts with its button disabled until SpinHazir enables it, and is filled once so that
// the labels are not blank before the first spin.
void SpinReward::Start() {
    SpinBekle();
    TextOdulAta();
}

void SpinReward::SpinHazir() {
    if (spinButtonGO)
        if (auto* b = spinButtonGO->GetComponent<ui::UIButton>()) b->SetIsEnabled(true);
    rewardui::Show(bildirimGO, true);
}

void SpinReward::SpinBekle() {
    if (spinButtonGO)
        if (auto* b = spinButtonGO->GetComponent<ui::UIButton>()) b->SetIsEnabled(false);
    rewardui::Show(bildirimGO, false);
}

void SpinReward::TextOdulAta() {
    if (oduller.empty()) {
        engine::LogError("SpinReward: empty prize table");
        return;
    }
    for (std::size_t i = 0; i < odulTexts.size(); ++i) {
        // Each table entry is equally likely, so repeats set the odds: with the default table, 10
        // fills 3 of 31 entries and 3 fills 10 of 31.
        gelenOdul = oduller[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(oduller.size())))];
        rewardui::Text(odulTexts[i], std::to_string(gelenOdul));
        // Index 28 is the 29th label, the one that stops under the pointer. On a shorter strip
        // this never runs and kazanilanOdul keeps its previous value.
        if (i == 28) kazanilanOdul = gelenOdul;
    }
    if (odulTexts.size() < 29) engine::LogError("SpinReward: the strip needs 29 labels");
}

void SpinReward::Spin() {
    TextOdulAta();
    rewardui::Click();
    if (slide) {
        slide->ResetToBeginning();
        slide->PlayForward();
    }
}

void SpinReward::OduluVer() {
    Profile* p = SM::sm() && SM::sm()->profile ? SM::Profile() : nullptr;
    if (!p) {
        engine::LogError("SpinReward: no player record; the prize is lost");
        return;
    }
    // The new balance goes to both the CoinController copy and the profile, which keeps them
    // equal: 120 coins and a prize of 7 leave 127 in each.
    totalCoin = p->TotalCoin() + kazanilanOdul;
    CoinController::totalCoin = totalCoin;
    p->SetTotalCoin(totalCoin);
    StartCoroutine(Flash(kazanilanOdul));
    if (odulText) {
        odulText->SetText("You Won " + std::to_string(kazanilanOdul) + " Coins !");
        odulText->color = engine::Color{1, 0.92156863f, 0.015686275f, 1};
    }
}

void SpinReward::OduluVerHud(int amount) { economy::PayCoins(amount); }
void SpinReward::OduluVerHudGem(int amount) { economy::PayGold(amount); }
void SpinReward::OdulSesHud(int count) { StartCoroutine(Flash(count)); }

// Blinks the sprite and plays the prize sound once per unit of count, at 0.1 seconds a blink, so a
// prize of 10 takes about a second. Zero or less does nothing.
engine::Routine SpinReward::Flash(int count) {
    for (int i = 0; i < count; ++i) {
        co_await engine::WaitForSeconds(0.05f);
        if (odulEffectSprite) odulEffectSprite->GetGameObject()->SetActive(true);
        if (auto* s = SoundController::Static.get()) s->PlayOdul();
        co_await engine::WaitForSeconds(0.05f);
        if (odulEffectSprite) odulEffectSprite->GetGameObject()->SetActive(false);
    }
}

void SpinSound::Tick() {
    // The count goes up even when there is no sound controller to play the tick.
    ++ticks;
    if (auto* s = SoundController::Static.get()) s->PlaySpin();
}

void SpinSound::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject()->CompareTag("Spin")) Tick();
}
