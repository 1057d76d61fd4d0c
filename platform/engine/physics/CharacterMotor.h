// Capsule motion with collide-and-slide, step offset and slope limit, on a Bullet collision world.
#pragma once

#include <LinearMath/btVector3.h>

#include <functional>

class btCollisionWorld;
class btCollisionObject;

namespace engine {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

struct MotorShape {
    float radius = 0.5f;
    float height = 2.0f;  // total, caps included
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
};

struct MotorResult {
    btVector3 center;  // new capsule centre
    int flags = CollisionNone;
    btVector3 groundNormal{0, 1, 0};
};

// Objects the capsule collides with; the capsule's own object is excluded by the caller's filter too.
using MotorFilter = std::function<bool(const btCollisionObject*)>;

// Moves a capsule standing along +y from `center` by `delta`: up by the step offset, across with sliding
// (slopes steeper than the limit act as walls), then down onto the ground; a step that ends on a slope
// that is too steep is taken back.
MotorResult MoveCapsule(btCollisionWorld& world, const MotorShape& shape, const btVector3& center,
                        const btVector3& delta, bool wasGrounded, const MotorFilter& filter);

// Pushes a capsule out of whatever it overlaps; returns the corrected centre.
btVector3 Depenetrate(btCollisionWorld& world, const MotorShape& shape, const btVector3& center,
                      const MotorFilter& filter);

}  // namespace engine
