#pragma once
// One hit-zone collider of a remote avatar copy: turns a hit into a direction and hands it to the avatar.
#include <vector>

#include "platform/engine/Engine.h"
#include "player/DamageModel.h"

class PlayerNetwork;

class HitBox : public engine::Behaviour {
public:
    using BodyPart = damage::BodyPart;

    BodyPart bodyPart = BodyPart::Torso;
    engine::Ref<PlayerNetwork> playerNetwork;

    // A player's weapon hit (values[2] becomes the direction).
    void Damage(std::vector<int> values, engine::Vector3 hitPoint, engine::Transform* source);
    // A bot's ranged shot, on the master; the weapon index is not used.
    void DamageFromAI(std::vector<float> values, engine::Vector3 hitPoint, int killerId, int weaponIndex);

    static void Describe(engine::TypeBuilder&) {}

private:
    int Direction(engine::Vector3 hitPoint, int previous) const;
};
ENGINE_COMPONENT(HitBox)
