/*
 * Makes particlesScale known to the engine under its field name.
 */
#include "player/FPSParticleSystemScaler.h"

void FPSParticleSystemScaler::Describe(engine::TypeBuilder& t) {
    t.Field("particlesScale", &FPSParticleSystemScaler::particlesScale);
}
