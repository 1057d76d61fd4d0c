/*
 * Adds coins or gold to the player's totals, leaving the work to a loaded CoinController and
 * otherwise editing the profile that Record finds.
 */
#include "economy/Payout.h"

#include "foundation/CoinController.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"

namespace economy {
namespace {
Profile* Record() {
    SaveManager* sm = SM::sm();
    if (sm && sm->profile) return sm->profile.get();
    engine::LogError("economy: no player record; the payout is lost");
    return nullptr;
}
}  // namespace

void PayCoins(int amount) {
    if (auto* c = CoinController::Static.get()) return c->AddCoin(amount);
    if (Profile* p = Record()) {
        p->SetTotalCoin(p->TotalCoin() + amount);
        // Read back from the record, so the static total matches what the setter actually stored.
        CoinController::totalCoin = p->TotalCoin();
    }
}

void PayGold(int amount) {
    if (auto* c = CoinController::Static.get()) return c->AddGold(amount);
    if (Profile* p = Record()) {
        p->SetTotalGold(p->TotalGold() + amount);
        CoinController::totalGold = p->TotalGold();
    }
}
}  // namespace economy
