/*
 * Arms, opens and closes a door by switching its trigger and the animator's flag together.
 */
#include "ai/DoorManager.h"

#include "ai/LocalAvatar.h"

void DoorManager::Arm() {
    SetEnabled(true);
    if (collider) collider->SetEnabled(true);
}

void DoorManager::Close() {
    if (animator) animator->SetBool("open", false);
    if (collider) collider->SetEnabled(false);
    SetEnabled(false);
}

void DoorManager::OnTriggerStay(engine::Collider& other) {
    if (!Enabled() || (collider && !collider->Enabled())) return;
    if (!mission::IsLocalAvatar(other.GetGameObject())) return;
    if (animator) animator->SetBool("open", true);
    if (nextToActive) nextToActive->SetActive(true);
    if (audio) audio->Play();
    // With the trigger off, the stay event can't replay the sound each step; Arm makes the door
    // ready again.
    if (collider) collider->SetEnabled(false);
}
