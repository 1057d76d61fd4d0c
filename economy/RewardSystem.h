#pragma once
// Per-match reward counters on the HUD root: raised by the multi-kill announcer and the kill credit,
// read by the round-end reward table.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class RewardSystem : public engine::Behaviour {
public:
    // Set when the component first runs (its object is switched on at match start).
    static inline engine::Ref<RewardSystem> Static;

    int killSayisi = 0;
    int doubleSayisi = 0;
    int tripleSayisi = 0;
    int quadroSayisi = 0;
    int pentaSayisi = 0;
    int headshotSayisi = 0;

    // Sets the six counters to 0 and the preference "ToplananEXP" to 0.
    void RewardResetle();

    void Awake() override { Static = this; }

    static void Describe(engine::TypeBuilder& t) {}
};
ENGINE_COMPONENT(RewardSystem)
