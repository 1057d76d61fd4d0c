#pragma once
// Mission hazards that hurt the local player as damage from nobody: a trap (every entry hurts) and an enemy
// projectile (it hurts once and switches itself off for reuse).
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/physics/Collider.h"

class Trap : public engine::Behaviour {
public:
    int trapDamage = 50;
    std::vector<float> trapMessage = {0, 0};

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder& t) { t.Field("trapDamage", &Trap::trapDamage); }
};

// The trap's sound, played by an event of its animation.
class TrapSound : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioSource;
    void PlayTrapSound() {
        if (audioSource) audioSource->Play();
    }
    static void Describe(engine::TypeBuilder& t) {
        t.Field("audioSource", &TrapSound::audioSource);
        t.Method("PlayTrapSound", &TrapSound::PlayTrapSound);
    }
};

class BulletScript : public engine::Behaviour {
public:
    int bulletDamage = 50;
    std::vector<float> ghostMessage = {0, 0};

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder& t) { t.Field("bulletDamage", &BulletScript::bulletDamage); }
};

ENGINE_COMPONENT(Trap)
ENGINE_COMPONENT(TrapSound)
ENGINE_COMPONENT(BulletScript)
