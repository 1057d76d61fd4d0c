/*
 * Turns joint settings into Bullet constraints between two bodies, or between one body and the
 * world. Ensure builds the constraint through the subclass's Make when the bodies are ready, and
 * Drop takes it out of the world and frees it. Anchor, axes and limits are baked in at that
 * moment, so the setters go through Changed, which drops and rebuilds. Make describes one joint
 * frame in each body's space, using the poses the bodies have at build time.
 */
#include "platform/engine/physics/Joints.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A frame at `pivot` whose x axis is `axis` (and y as close to `secondary` as possible).
btTransform Frame(Vector3 pivot, Vector3 axis, Vector3 secondary) {
    btVector3 x = ToBt(axis.Normalized());
    if (x.fuzzyZero()) x = btVector3(1, 0, 0);
    // Removes the part of `secondary` that lies along x: axis (1, 0, 0) with secondary (1, 1, 0)
    // leaves y = (0, 1, 0).
    btVector3 y = ToBt(secondary) - x * x.dot(ToBt(secondary));
    // Parallel vectors leave nothing to normalize, as with a vertical hinge axis, whose secondary
    // is also (0, 1, 0). Crossing with a world axis that is not near x then gives a usable y, here
    // (0, 0, -1).
    if (y.length2() < 1e-8f) y = x.cross(std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
    y.normalize();
    const btVector3 z = x.cross(y);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, ToBt(pivot));
}

// The same frame seen from the other body (or the world).
btTransform FrameInOther(const btTransform& frameInSelf, Rigidbody& self, Rigidbody* other) {
    // With unrotated bodies, self at height 2, the anchor 1 above it and the other body at height
    // 5, the pivot is at 3 in the world and at -2 in the other body's space.
    const btTransform world = self.BulletBody()->getWorldTransform() * frameInSelf;
    if (!other) return world;
    return other->BulletBody()->getWorldTransform().inverse() * world;
}

}  // namespace

Joint::Joint() = default;
Joint::~Joint() {
    Drop();
}

void Joint::DescribeBase(TypeBuilder& t) {
    t.Field("connectedBody", &Joint::connectedBody_);
    t.Field("anchor", &Joint::anchor_);
    t.Field("axis", &Joint::axis_);
    t.Field("enableCollision", &Joint::enableCollision_);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Changed();
}
void Joint::SetAnchor(Vector3 a) {
    anchor_ = a;
    Changed();
}
void Joint::SetAxis(Vector3 a) {
    axis_ = a;
    Changed();
}
void Joint::SetEnableCollision(bool e) {
    enableCollision_ = e;
    Changed();
}

void Joint::Changed() {
    Drop();
    // An inactive joint is only dropped here; OnEnable builds it later with the new values.
    if (IsActiveAndEnabled()) Ensure();
}

void Joint::OnEnable() {
    world_ = &PhysicsWorld::Current();
    world_->AddJoint(this);
    Ensure();
}

void Joint::OnDisable() {
    Drop();
    if (world_) world_->RemoveJoint(this);
}

bool Joint::Uses(const Rigidbody* body) const {
    // The null test matters because builtOther_ is null for a joint to the world and would
    // otherwise match a null body.
    return body && (builtSelf_ == body || builtOther_ == body);
}

void Joint::Ensure() {
    if (constraint_ || !world_ || !IsActiveAndEnabled()) return;
    Rigidbody* self = GetGameObject()->GetComponent<Rigidbody>();
    Rigidbody* other = connectedBody_.get();
    auto ready = [](Rigidbody* b) { return b && b->IsActiveAndEnabled() && b->BulletBody() && b->InWorld(); };
    // A connected body that is set but not ready leaves the joint unbuilt; it does not fall back
    // to tying self to the world.
    if (!ready(self) || (other && !ready(other)) || other == self) return;
    constraint_ = Make(*self, other);
    if (!constraint_) return;
    builtSelf_ = self;
    builtOther_ = other;
    // Bullet's second argument disables collision between the linked bodies, hence the negation.
    world_->Bullet().addConstraint(constraint_.get(), !enableCollision_);
}

void Joint::Drop() {
    if (constraint_ && world_) world_->Bullet().removeConstraint(constraint_.get());
    constraint_.reset();
    builtSelf_ = builtOther_ = nullptr;
}

void HingeJoint::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("useLimits", &HingeJoint::useLimits_);
    t.Field("minAngle", &HingeJoint::minAngle_);
    t.Field("maxAngle", &HingeJoint::maxAngle_);
}

void HingeJoint::SetLimits(bool use, float minDegrees, float maxDegrees) {
    useLimits_ = use;
    minAngle_ = minDegrees;
    maxAngle_ = maxDegrees;
    Changed();
}

float HingeJoint::Angle() const {
    // The cast holds because Make below creates nothing but a btHingeConstraint.
    auto* hinge = static_cast<btHingeConstraint*>(Constraint());
    return hinge ? hinge->getHingeAngle() * Mathf::Rad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Make(Rigidbody& self, Rigidbody* other) {
    const btTransform a = Frame(anchor_, axis_, Vector3(0, 1, 0));
    const btTransform b = FrameInOther(a, self, other);
    // The hinge turns about the frames' z axis; build frames with the axis as z.
    const btMatrix3x3 toZ(0, 0, 1, 0, 1, 0, -1, 0, 0);  // maps z onto x
    // Both frames get the same turn on the right, so they still coincide in the world and a hinge
    // between two bodies starts at angle 0.
    btTransform fa(a.getBasis() * toZ, a.getOrigin());
    btTransform fb(b.getBasis() * toZ, b.getOrigin());
    std::unique_ptr<btHingeConstraint> hinge;
    if (other)
        hinge = std::make_unique<btHingeConstraint>(*self.BulletBody(), *other->BulletBody(), fa, fb);
    else
        hinge = std::make_unique<btHingeConstraint>(*self.BulletBody(), fa);
    if (useLimits_) hinge->setLimit(minAngle_ * Mathf::Deg2Rad, maxAngle_ * Mathf::Deg2Rad);
    return hinge;
}

void ConeTwistJoint::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("swingAxis", &ConeTwistJoint::swingAxis_);
    t.Field("swing1Limit", &ConeTwistJoint::swing1Limit_);
    t.Field("swing2Limit", &ConeTwistJoint::swing2Limit_);
    t.Field("twistLimit", &ConeTwistJoint::twistLimit_);
}

void ConeTwistJoint::SetSwingAxis(Vector3 a) {
    swingAxis_ = a;
    Changed();
}

void ConeTwistJoint::SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    swing1Limit_ = swing1Degrees;
    swing2Limit_ = swing2Degrees;
    twistLimit_ = twistDegrees;
    Changed();
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::Make(Rigidbody& self, Rigidbody* other) {
    // Bullet twists about the frame's x axis and swings about y (span 1) and z (span 2).
    const btTransform a = Frame(anchor_, axis_, swingAxis_);
    const btTransform b = FrameInOther(a, self, other);
    std::unique_ptr<btConeTwistConstraint> cone;
    if (other)
        cone = std::make_unique<btConeTwistConstraint>(*self.BulletBody(), *other->BulletBody(), a, b);
    else
        cone = std::make_unique<btConeTwistConstraint>(*self.BulletBody(), a);
    // Each value is a half-range in radians: a twistLimit_ of 30 allows about 0.52 either way.
    cone->setLimit(swing1Limit_ * Mathf::Deg2Rad, swing2Limit_ * Mathf::Deg2Rad,
                   twistLimit_ * Mathf::Deg2Rad);
    return cone;
}

}  // namespace engine
