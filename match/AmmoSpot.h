#pragma once
// An ammunition spot: refills the local avatar's weapon in hand for 100 cash while it stands within 1.5 m, at
// most once a second.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

class RoomController;

class AmmoSpot : public engine::Behaviour {
public:
    engine::Ref<RoomController> rc;
    engine::Ref<engine::Transform> thisT;
    float distanceToBuyLimit = 1.5f;
    float distance = -1;
    bool isInside = false;
    bool refillingAmmo = false;  // a refill was made less than 1 s ago

    void Start() override;
    void FixedUpdate() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("thisT", &AmmoSpot::thisT);
        t.Field("distanceToBuyLimit", &AmmoSpot::distanceToBuyLimit);
    }

private:
    engine::Routine Refill();
    bool refillRunning_ = false;  // one refill routine per spot at a time
};
ENGINE_COMPONENT(AmmoSpot)
