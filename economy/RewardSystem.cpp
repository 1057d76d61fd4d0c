/*
 * Resets the in-memory counters and the stored preference in one call, so both restart together.
 */
#include "economy/RewardSystem.h"

#include "platform/engine/PlayerPrefs.h"

void RewardSystem::RewardResetle() {
    killSayisi = doubleSayisi = tripleSayisi = quadroSayisi = pentaSayisi = headshotSayisi = 0;
    engine::PlayerPrefs::SetInt("ToplananEXP", 0);
}
