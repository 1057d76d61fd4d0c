#pragma once
// The persistent rank prize: coins that grow by the rank level every 2 s, kept in "RankPrize".
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class RankCounter : public engine::Behaviour {
public:
    static inline engine::Ref<RankCounter> instance;
    static inline int rankPrize = 100;
    int rankLevel = 0;
    int rankType = 0;

    // Reads "RankType" (its own last value as default) and sets the rank level; above 25 it stays.
    void RankLevelHesapla();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder& t) { t.Field("rankLevel", &RankCounter::rankLevel); }

private:
    engine::Routine Tick();
};
ENGINE_COMPONENT(RankCounter)
