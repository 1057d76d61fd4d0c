/*
 * Changes the coin and gold balances in the player record and shows the result. Each operation
 * fetches the record through Record, computes from the stored balance, writes it back and
 * refreshes a label; without a record it changes no balance. The statics totalCoin and totalGold
 * are only copies of the last value seen, shared by all instances. Gains also play a particle
 * burst and a blinking sprite, while spending plays neither.
 */
#include "foundation/CoinController.h"

#include <string>

#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "platform/engine/Log.h"

namespace {
// The record the ledger works on; null (logged) when there is no save manager.
Profile* Record() {
    // Both the manager and its profile have to exist; callers get a borrowed pointer and must test
    // it for null.
    if (SaveManager* sm = SM::sm(); sm && sm->profile) return sm->profile.get();
    engine::LogError("CoinController: no save manager; the balance is not changed");
    return nullptr;
}
}  // namespace

void CoinController::Describe(engine::TypeBuilder& t) {
    using C = CoinController;
    t.Field("totalCoinText", &C::totalCoinText);
    t.Field("totalGemText", &C::totalGemText);
    t.Field("odulEffectSprite", &C::odulEffectSprite);
    t.Field("odulEffectSpriteGem", &C::odulEffectSpriteGem);
    t.Field("cashGO", &C::cashGO);
    t.Field("cash", &C::cash);
    t.Field("goldGO", &C::goldGO);
    t.Field("gold", &C::gold);
    t.Method("AddCoin", &C::AddCoin);
    t.Method("AddGold", &C::AddGold);
    t.Method("DecreaseCoin", &C::DecreaseCoin);
    t.Method("DecreaseGold", &C::DecreaseGold);
}

void CoinController::Start() {
    Profile* p = Record();
    if (!p) return;
    totalGold = p->TotalGold();
    if (totalGemText) totalGemText->SetText(std::to_string(totalGold));
}

// Activates the object before touching the particles, and stops a burst still running so that a
// second quick gain restarts it from the beginning. Either pointer may be null.
void CoinController::PlayBurst(engine::GameObject* go, engine::ParticleSystem* ps) {
    if (go) go->SetActive(true);
    if (!ps) return;
    ps->Stop(true, true);
    ps->Play();
}

void CoinController::PlayCashParticle() { PlayBurst(cashGO.get(), cash.get()); }
void CoinController::PlayGoldParticle() { PlayBurst(goldGO.get(), gold.get()); }

void CoinController::AddCoin(int gelenCoin) {
    Profile* p = Record();
    if (!p) return;
    PlayCashParticle();
    totalCoin = p->TotalCoin();
    // The sum is passed in because totalCoin is raised only on the next line: with 100 stored and
    // 25 gained, the label routine gets 125, the same value that is then saved.
    StartCoroutine(CoinLabel(totalCoin + gelenCoin));
    totalCoin += gelenCoin;
    p->SetTotalCoin(totalCoin);
    StartCoroutine(Blink(true));
}

void CoinController::AddGold(int gelenGem) {
    Profile* p = Record();
    if (!p) return;
    PlayGoldParticle();
    totalGold = p->TotalGold() + gelenGem;
    p->SetTotalGold(totalGold);
    if (totalGemText) totalGemText->SetText(std::to_string(totalGold));
    StartCoroutine(Blink(false));
}

// Subtracts without comparing against the balance; SpendCoin is the form that refuses when the
// coins do not suffice.
void CoinController::DecreaseCoin(int gelenCoin) {
    Profile* p = Record();
    if (!p) return;
    totalCoin = p->TotalCoin() - gelenCoin;
    p->SetTotalCoin(totalCoin);
    if (totalCoinText) totalCoinText->SetText(std::to_string(totalCoin));
}

void CoinController::DecreaseGold(int gidenGold) {
    Profile* p = Record();
    if (!p) return;
    totalGold = p->TotalGold() - gidenGold;
    p->SetTotalGold(totalGold);
    if (totalGemText) totalGemText->SetText(std::to_string(totalGold));
}

bool CoinController::SpendCoin(int amount) {
    Profile* p = Record();
    // Everything is checked before anything is written, so a refusal leaves record, cache and
    // label untouched. An amount equal to the balance passes and leaves 0.
    if (!p || amount < 0 || p->TotalCoin() < amount) return false;
    totalCoin = p->TotalCoin() - amount;
    p->SetTotalCoin(totalCoin);
    // Being static, this reaches the label through the current ledger object, if there is one; the
    // spend has already been stored either way.
    if (CoinController* c = Static.get(); c && c->totalCoinText) c->totalCoinText->SetText(std::to_string(totalCoin));
    return true;
}

bool CoinController::SpendGold(int amount) {
    Profile* p = Record();
    if (!p || amount < 0 || p->TotalGold() < amount) return false;
    totalGold = p->TotalGold() - amount;
    p->SetTotalGold(totalGold);
    if (CoinController* c = Static.get(); c && c->totalGemText) c->totalGemText->SetText(std::to_string(totalGold));
    return true;
}

// Refreshes the cached total from the record; with no record it returns the last cached value
// instead.
int CoinController::GetCoin() {
    Profile* p = Record();
    if (!p) return totalCoin;
    totalCoin = p->TotalCoin();
    return totalCoin;
}

int CoinController::GetGold() {
    Profile* p = Record();
    if (!p) return totalGold;
    totalGold = p->TotalGold();
    return totalGold;
}

// The text is set ahead of the wait, so the 0.06 s does not delay what the player sees.
engine::Routine CoinController::CoinLabel(int shown) {
    if (totalCoinText) totalCoinText->SetText(std::to_string(shown));
    co_await engine::WaitForSeconds(0.06f);
}

// Runs 26 on/off cycles of two 0.025 s waits, at least 1.3 s in total, and asks for the sound once
// per cycle.
engine::Routine CoinController::Blink(bool coins) {
    for (int cycle = 0; cycle < 26; ++cycle) {
        co_await engine::WaitForSeconds(0.025f);
        ui::UISprite* sprite = coins ? odulEffectSprite.get() : odulEffectSpriteGem.get();
        if (sprite) sprite->SetEnabled(true);
        if (SoundController* hub = SoundController::Static.get()) {
            if (coins)
                hub->PlayGem();
            else
                hub->PlayOdul();
        }
        co_await engine::WaitForSeconds(0.025f);
        // Fetched again after the wait, since the sprite may have gone while the routine was
        // suspended.
        sprite = coins ? odulEffectSprite.get() : odulEffectSpriteGem.get();
        if (sprite) sprite->SetEnabled(false);
    }
}
