#pragma once
// An enemy's sounds: the attack clip (a bot's weapon fire sound). Spawn, hit and death stay silent.
#include "ai/Enemy_Master.h"
#include "platform/engine/audio/Audio.h"

namespace QuarnelAI {

class Enemy_Sounds : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::AudioClip> spawn, hit, attack, death;
    engine::Ref<Enemy_Master> enemyMaster;

    void OnEnable() override;
    void OnDisable() override;
    void PlayAttack();
    void PlayHit(int, int, int, int, int) {}
    void PlayDeath() {}
    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_Sounds, "QuarnelAI.Enemy_Sounds")

}  // namespace QuarnelAI
