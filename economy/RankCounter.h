#pragma once
// The persistent rank-prize counter.
#include "platform/engine/GameObject.h"
#include "platform/engine/Fields.h"

class RankCounter : public engine::Behaviour {
public:
    static inline engine::Ref<RankCounter> instance;
    int rankLevel = 1;
    int rankType = 0;

    // Reads "RankType" (its own last value as default) and sets the rank level; above 25 it stays.
    void RankLevelHesapla();

    void Awake() override;
    static void Describe(engine::TypeBuilder& t) { t.Field("rankLevel", &RankCounter::rankLevel); }
};
ENGINE_COMPONENT(RankCounter)
