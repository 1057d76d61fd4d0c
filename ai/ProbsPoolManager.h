#pragma once
// The mission's pickup pools: boxes a dying monster drops, and the single rewarded-video money bag and health
// kit, which the HUD switches off once their video has paid.
#include <vector>

#include "ai/Enemy_Health.h"
#include "platform/engine/Engine.h"

class ProbsPoolManager : public engine::Behaviour {
public:
    static inline engine::Ref<ProbsPoolManager> Instance;
    using Pool = std::vector<engine::Ref<engine::GameObject>>;

    Pool healtBoxs, armorBoxs, ammoBoxs, moneyBoxs;
    engine::Ref<engine::GameObject> healthKit, moneyBags;

    // The first free box of the pool comes on at the position; nothing when all are in use.
    void DropHealthBox(engine::Vector3 position) { Drop(healtBoxs, position); }
    void DropArmorBox(engine::Vector3 position) { Drop(armorBoxs, position); }
    void DropAmmoBox(engine::Vector3 position) { Drop(ammoBoxs, position); }
    void DropMoneyBox(engine::Vector3 position) { Drop(moneyBoxs, position); }
    // Only while a rewarded video is ready: the single bag or kit comes on (or moves) to the position.
    void DropMoneyBagVideo(engine::Vector3 position) { DropVideo(moneyBags.get(), position); }
    void DropHealthKit(engine::Vector3 position) { DropVideo(healthKit.get(), position); }

    // A dying monster's drop: `chanceInt` was drawn in [0, dropChance) when it came on.
    void DropFor(bool dropRandom, int chanceInt, engine::Vector3 position);
    // The message a dying monster sends ("DropItem").
    void DropItem(QuarnelAI::DropRequest request) { DropFor(request.random, request.roll, request.position); }

    void Awake() override { Instance = this; }
    static void Describe(engine::TypeBuilder& t) {
        t.Field("healtBoxs", &ProbsPoolManager::healtBoxs);
        t.Field("armorBoxs", &ProbsPoolManager::armorBoxs);
        t.Field("ammoBoxs", &ProbsPoolManager::ammoBoxs);
        t.Field("moneyBoxs", &ProbsPoolManager::moneyBoxs);
        t.Field("healthKit", &ProbsPoolManager::healthKit);
        t.Field("moneyBags", &ProbsPoolManager::moneyBags);
        t.Method("DropItem", &ProbsPoolManager::DropItem);
    }

private:
    static void Drop(Pool& pool, engine::Vector3 position);
    static void DropVideo(engine::GameObject* single, engine::Vector3 position);
};
ENGINE_COMPONENT(ProbsPoolManager)
