/*
 * Turns a dying monster's roll into a pickup by switching on an existing object; a pool box is
 * free again as soon as something switches it off.
 */
#include "ai/ProbsPoolManager.h"

#include "economy/AdPlacements.h"

void ProbsPoolManager::Drop(Pool& pool, engine::Vector3 position) {
    for (auto& box : pool) {
        if (!box || box->ActiveInHierarchy()) continue;
        box->SetActive(true);
        box->GetTransform()->SetPosition(position);
        return;
    }
}

void ProbsPoolManager::DropVideo(engine::GameObject* single, engine::Vector3 position) {
    AdPlacements* ads = AdPlacements::Static.get();
    if (!single || !ads || !ads->gostermeyeHazir) return;
    single->SetActive(true);
    single->GetTransform()->SetPosition(position);
}

// Without dropRandom the drop is a money box. Rolls 0 and 1 choose a video pickup but give nothing
// one time in three; 7 gives ammo, and 16 or more gives nothing.
void ProbsPoolManager::DropFor(bool dropRandom, int chanceInt, engine::Vector3 position) {
    if (!dropRandom) return DropMoneyBox(position);
    if (chanceInt == 0 || chanceInt == 1) {
        if (engine::Random::Range(0, 3) == 0) return;
        return chanceInt == 0 ? DropMoneyBagVideo(position) : DropHealthKit(position);
    }
    if (chanceInt >= 2 && chanceInt <= 4) return DropMoneyBox(position);
    if (chanceInt >= 5 && chanceInt <= 8) return DropAmmoBox(position);
    if (chanceInt >= 9 && chanceInt <= 11) return DropArmorBox(position);
    if (chanceInt >= 12 && chanceInt <= 15) return DropHealthBox(position);
}
