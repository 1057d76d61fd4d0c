#pragma once
// A map zone that offers a weapon lying there: the local avatar inside it sees the pick-up button.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"

class GunRentSystem : public engine::Behaviour {
public:
    enum class Type { mp5, ump45, p90 };
    Type gun = Type::mp5;
    int weaponID = 0;  // the place in the rack's primary list: gun + 2

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(GunRentSystem)
