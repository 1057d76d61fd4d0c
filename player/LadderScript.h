#pragma once
// A ladder volume: the local avatar's controller climbs while inside the trigger.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"

class FPSController;

class LadderScript : public engine::Behaviour {
public:
    engine::Ref<FPSController> fc;  // the controller first met
    engine::Ref<engine::Transform> thisT;

    void Start() override { thisT = GetTransform(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder&) {}
};
ENGINE_COMPONENT(LadderScript)
