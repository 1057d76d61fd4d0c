/*
 * Sets the local avatar's water mark on entering the trigger and clears it on leaving; colliders
 * without a local controller change nothing.
 */
#include "player/Water.h"

#include "player/AvatarLink.h"
#include "player/FPSController.h"

void Water::OnTriggerEnter(engine::Collider& other) {
    if (FPSController* local = avatar::LocalController(*other.GetGameObject())) avatar::SetOnWater(local->pn, true);
}

void Water::OnTriggerExit(engine::Collider& other) {
    if (FPSController* local = avatar::LocalController(*other.GetGameObject())) avatar::SetOnWater(local->pn, false);
}
