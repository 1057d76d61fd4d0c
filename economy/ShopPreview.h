#pragma once
// Components of the menu's 3D shop scene: the pointer turntable, the rim glow of a weapon model by its
// upgrade level, and the pack-opening presentation.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/ui/Tweeners.h"

// Turns its object about y by the pointer: (pointer x / screen width) x 360 + 180 degrees.
class MouseRotationScript : public engine::Behaviour {
public:
    void Update() override;
    static void Describe(engine::TypeBuilder&) {}
};
ENGINE_COMPONENT(MouseRotationScript)

// The glow of one weapon model: colour by level, a pulse from level 4 to 10.
class UpgradeMaterialEffect : public engine::Behaviour {
public:
    int weaponIndex = 0;  // the weapon's combined index over all classes
    std::string propertyName;
    engine::Ref<engine::Material> gunMaterial;
    float value = 0;
    int silahLevel = 0;

    void OnEnable() override { RenkBelirle(); }
    void RenkBelirle();
    // The upgrade level of the weapon with that combined index, from the player record; 0 when unknown.
    static int LevelOf(int combinedIndex);

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Pulse();
};
ENGINE_COMPONENT(UpgradeMaterialEffect)

class OpenPackManager : public engine::Behaviour {
public:
    engine::Ref<ui::TweenPosition> billboardA, billboardB;
    engine::Ref<ui::TweenRotation> billboardA_rotation, billboardB_rotation;
    engine::Ref<ui::TweenScale> billboardA_Scale, billboardB_Scale, MainCard_Gun_Scale, MainCard_Canvas_Scale;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> packDropSound;
    std::vector<engine::Ref<engine::ParticleSystem>> billboardParticles;

    void Separate_Billboard();
    void ScaleObjects();
    void PlayDropPack();
    void PlayBillboardParticles();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(OpenPackManager)
