#pragma once
// Ledger payouts of the reward screens: through the coin controller when one is loaded (labels, effects),
// else straight into the player record, so a reward granted while its screen is gone is still paid.
namespace economy {
void PayCoins(int amount);
void PayGold(int amount);
}  // namespace economy
