#pragma once
// The scale an effect template was authored at; `oldScale` keeps the value it was created with.
#include "platform/engine/Engine.h"

class FPSParticleSystemScaler : public engine::Behaviour {
public:
    float particlesScale = 1;
    float oldScale = 0;

    void Awake() override { oldScale = particlesScale; }

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(FPSParticleSystemScaler)
