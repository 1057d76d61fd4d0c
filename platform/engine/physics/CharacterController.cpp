/*
 * Turns a requested displacement into a collision-checked move of the object and remembers the
 * outcome. Move brings the physics world up to date, hands a capsule built from the current
 * settings to MoveCapsule, writes the result to the transform and syncs the collider. The flags
 * kept from one move decide whether the next one may step, so the order of calls matters.
 */
#include "platform/engine/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/Physics.h"

namespace engine {

void CharacterController::Describe(TypeBuilder& t) {
    t.Field("center", &CharacterController::center_);
    t.Field("radius", &CharacterController::radius_);
    t.Field("height", &CharacterController::height_);
    t.Field("slopeLimit", &CharacterController::slopeLimit_);
    t.Field("stepOffset", &CharacterController::stepOffset_);
    t.Field("skinWidth", &CharacterController::skinWidth_);
    t.Field("minMoveDistance", &CharacterController::minMoveDistance_);
}

std::unique_ptr<btCollisionShape> CharacterController::MakeShape() {
    const float r = std::max(1e-3f, radius_);
    // Bullet's capsule height leaves out the two caps: radius 0.5 and height 2 give a middle part
    // of 1.
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, height_ - 2 * r));
}

void CharacterController::LocalTriangles(std::vector<Vector3>&, std::vector<int>&) const {}

void CharacterController::SetRadius(float r) {
    radius_ = r < 1e-3f ? 1e-3f : r;
    ShapeChanged();
}

void CharacterController::SetHeight(float h) {
    height_ = h < 0 ? 0 : h;
    ShapeChanged();
}

int CharacterController::Move(Vector3 motion) {
    if (!IsActiveAndEnabled() || !BulletObject()) {
        LogWarning("CharacterController.Move called on an inactive controller");
        return CollisionNone;
    }
    PhysicsWorld& world = PhysicsWorld::Current();
    world.SyncForQuery();
    // Too small a motion skips the sweep, so the flags of the previous move stay and with them the
    // grounded state.
    if (motion.Magnitude() < minMoveDistance_) {
        velocity_ = Vector3();
        return flags_;
    }
    Transform* t = GetTransform();
    const Vector3 start = t->Position() + center_;
    MotorShape shape;
    shape.radius = std::max(1e-3f, radius_);
    shape.height = std::max(height_, 2 * shape.radius);
    shape.slopeLimit = slopeLimit_;
    shape.stepOffset = std::min(stepOffset_, shape.height);
    shape.skinWidth = skinWidth_;
    const btCollisionObject* self = BulletObject();
    MotorFilter filter = [&world, self](const btCollisionObject* o) {
        if (o == self) return false;
        const PhysicsProxy* p = PhysicsProxy::Of(o);
        if (p && p->trigger) return false;
        return world.MayCollide(self, o);
    };
    // IsGrounded() still reads the previous move's flags here; they are replaced only further
    // down.
    const MotorResult r = MoveCapsule(world.Bullet(), shape, ToBt(start), ToBt(motion), IsGrounded(), filter);
    // Also holds any push out of an overlap, so velocity_ covers more than the requested motion.
    const Vector3 moved = FromBt(r.center) - start;
    t->SetPosition(t->Position() + moved);
    Sync();  // rays see the controller where it now stands
    const float dt = Time::Delta();
    velocity_ = dt > 0 ? moved / dt : Vector3();
    flags_ = r.flags;
    groundNormal_ = FromBt(r.groundNormal);
    return flags_;
}

}  // namespace engine
