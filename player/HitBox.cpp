/*
 * Both damage paths overwrite values[2], the previous direction, with one computed from the hit
 * point before handing the hit on.
 */
#include "player/HitBox.h"

#include <cmath>

#include "player/PlayerNetwork.h"

int HitBox::Direction(engine::Vector3 hitPoint, int previous) const {
    // Avatar space makes the direction follow the body's facing, not the hit zone's.
    engine::Transform* avatar = playerNetwork ? playerNetwork->GetTransform() : GetTransform();
    return damage::HitDirection(avatar->InverseTransformPoint(hitPoint), previous);
}

void HitBox::Damage(std::vector<int> values, engine::Vector3 hitPoint, engine::Transform* source) {
    if (!playerNetwork || values.size() != 4) return;
    values[2] = Direction(hitPoint, values[2]);
    playerNetwork->ApplyDamage(values, source ? source->Position() : hitPoint);
}

void HitBox::DamageFromAI(std::vector<float> values, engine::Vector3 hitPoint, int killerId, int) {
    if (!playerNetwork) return;
    if (values.size() < 3) values.resize(3, 0.0f);
    // Casting NaN or a float beyond int range is undefined, so such values become 0; 1e9 fits in
    // an int.
    int previous = std::isfinite(values[2]) && std::fabs(values[2]) < 1e9f ? static_cast<int>(values[2]) : 0;
    values[2] = static_cast<float>(Direction(hitPoint, previous));
    playerNetwork->DamageAI(values, killerId, GetTransform()->Position());
}
