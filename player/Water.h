#pragma once
// A water volume: the local avatar's footsteps use the water clips while inside the trigger.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"

class Water : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder&) {}
};
ENGINE_COMPONENT(Water)
