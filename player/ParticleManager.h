#pragma once
// The match scene's effect service: pooled impact effects reused round-robin (blood, concrete with its
// sound, and sixteen elemental pools in the Tessik edition) and the one-off reward effects.
#include <array>
#include <vector>

#include "foundation/TessikType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/ParticleSystem.h"

#define DROVASK_ELEMENTS(X) \
    X(fire) X(water) X(electric) X(grass) X(ice) X(fighting) X(poison) X(ground) \
    X(flying) X(psychic) X(bug) X(rock) X(ghost) X(dark) X(steel) X(fairy)

class ParticleManager : public engine::Behaviour {
public:
    using PS = engine::Ref<engine::ParticleSystem>;
    static inline engine::Ref<ParticleManager> Static;

    // fireParticle ... fairyParticle (templates) and fireParticles ... fairyParticles (pools).
#define DROVASK_ELEMENT_FIELDS(name) PS name##Particle; std::vector<PS> name##Particles;
    DROVASK_ELEMENTS(DROVASK_ELEMENT_FIELDS)
#undef DROVASK_ELEMENT_FIELDS
    std::vector<PS> bloodParticles;
    std::vector<PS> concreteParticles;
    std::vector<engine::Ref<engine::AudioSource>> concreteAudioSource;
    engine::Ref<engine::GameObject> cashGO, confettiGO, killCashGO, recoveryGO;
    PS cash, confetti, killCashParticle, recoveryParticle, levelUpParticle;
    int particleCounter = 0, bloodCounter = 0, concreteCounter = 0;
    std::vector<PS>* tmpParticles = nullptr;

    void Awake() override;
    void InstatiateParticles();
    void PlayParticle(engine::Vector3 point, engine::Vector3 rotation, TessikType particleType);
    void BloodParticle(engine::Vector3 point, engine::Vector3 rotation);
    void ConcreteParticle(engine::Vector3 point, engine::Vector3 rotation);
    void Cash() { OneOff(cashGO, cash); }
    void PlayConfetti() { OneOff(confettiGO, confetti); }
    void PlayKillCashParticles() { OneOff(killCashGO, killCashParticle); }
    void PlayRecoveryParticles() { OneOff(recoveryGO, recoveryParticle); }
    void PlayLevelUpParticles() { OneOff(nullptr, levelUpParticle); }

    static void Describe(engine::TypeBuilder& t);
    // Template and pool of an elemental type by its number (0..15).
    PS& Template(int type);
    std::vector<PS>& Pool(int type);

private:
    // Plays the next slot of a pool; an empty pool shows nothing. Returns the slot played, or -1.
    int PlayPooled(std::vector<PS>& pool, int& counter, engine::Vector3 point, engine::Vector3 rotation);
    void OneOff(engine::GameObject* go, engine::ParticleSystem* ps);
};
ENGINE_COMPONENT(ParticleManager)
