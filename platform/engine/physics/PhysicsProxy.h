// What the physics layer keeps beside each Bullet object: the owning collider and what filters it.
#pragma once

#include <cstdint>

class btCollisionObject;

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;

struct PhysicsProxy {
    Collider* collider = nullptr;  // null for objects outside the component model (benchmarks, tests)
    Rigidbody* body = nullptr;     // the rigid body the collider is attached to, if any
    CharacterController* controller = nullptr;  // set on a controller's own capsule
    uint64_t order = 0;                         // creation order; overlap results are sorted by it
    int layer = 0;
    bool trigger = false;

    static PhysicsProxy* Of(const btCollisionObject* object);
};

}  // namespace engine
