#pragma once
// A bot weapon model's record: the match weapon entry it stands for, its flash, sound and clip; its damage
// and fire interval come from that entry when the model wakes.
#include "platform/engine/Engine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Renderer.h"

namespace QuarnelAI {

class Enemy_Weapon : public engine::Behaviour {
public:
    int gunID = 0;
    engine::Ref<engine::Renderer> muzzleFlash;
    engine::Ref<engine::AudioClip> fireSound;
    int bulletClip = 30;
    int damage = 0;
    float attackRate = 0.1f;

    void Awake() override;
    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_Weapon, "QuarnelAI.Enemy_Weapon")

}  // namespace QuarnelAI
