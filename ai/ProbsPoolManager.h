#pragma once
// The map's pick-up pool: its single rewarded-video health kit and money bag, which the HUD hides once their
// video reward has been paid.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class ProbsPoolManager : public engine::Behaviour {
public:
    static inline engine::Ref<ProbsPoolManager> Instance;

    engine::Ref<engine::GameObject> healthKit, moneyBags;

    void Awake() override { Instance = this; }
    static void Describe(engine::TypeBuilder& t) {
        t.Field("healthKit", &ProbsPoolManager::healthKit);
        t.Field("moneyBags", &ProbsPoolManager::moneyBags);
    }
};
ENGINE_COMPONENT(ProbsPoolManager)
