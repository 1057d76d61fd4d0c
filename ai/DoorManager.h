#pragma once
// A door on a mission's path: armed by its spawner (component and trigger on), it opens once the local player
// stands in its trigger.
#include "platform/engine/Engine.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/physics/Collider.h"

class DoorManager : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;  // boolean "open"
    engine::Ref<engine::GameObject> nextToActive;
    engine::Ref<engine::AudioSource> audio;
    engine::Ref<engine::Collider> collider;

    // Armed: the component and its trigger on.
    void Arm();
    // Closed and disarmed.
    void Close();

    void OnTriggerStay(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("animator", &DoorManager::animator);
        t.Field("nextToActive", &DoorManager::nextToActive);
        t.Field("audio", &DoorManager::audio);
        t.Field("collider", &DoorManager::collider);
    }
};
ENGINE_COMPONENT(DoorManager)
