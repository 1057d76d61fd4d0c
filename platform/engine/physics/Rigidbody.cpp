/*
 * Mirrors an object's pose, solid colliders and settings into one Bullet rigid body and carries
 * the simulated pose back. Rebuild takes the body out of the world, gathers the colliders into a
 * compound shape and adds the body again, with pendingVelocity_ and pendingAngular_ carrying its
 * motion across the gap. PushTransform copies outside moves into the body and PullTransform writes
 * dynamic results back; lastPosition_ and lastRotation_ let the first ignore what the second
 * wrote.
 */
#include "platform/engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace engine {

Rigidbody::Rigidbody() {
    proxy_.body = this;
}

Rigidbody::~Rigidbody() {
    RemoveFromWorld();
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::Describe(TypeBuilder& t) {
    t.Field("mass", &Rigidbody::mass_);
    t.Field("useGravity", &Rigidbody::useGravity_);
    t.Field("isKinematic", &Rigidbody::isKinematic_);
    t.Field("drag", &Rigidbody::drag_);
    t.Field("angularDrag", &Rigidbody::angularDrag_);
    t.Field("constraints", &Rigidbody::constraints_);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
    PhysicsWorld& w = PhysicsWorld::Current();
    w.AddBody(this);
    Rebuild();
}

void Rigidbody::OnDisable() {
    RemoveFromWorld();
    // The colliders stay where they are, now fixed in place.
    std::vector<Collider*> parts = std::move(parts_);
    parts_.clear();
    for (Collider* c : parts) {
        c->attached_ = nullptr;
        if (c->IsActiveAndEnabled()) c->AddStandalone();
    }
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnDestroy() {}

// Joints are detached while the body is still in the world, and its velocities are saved for the
// next Rebuild. The flags make a second call do nothing, so the body is counted out only once.
void Rigidbody::RemoveFromWorld() {
    if (body_ && inWorld_ && world_) {
        world_->DetachJoints(this);
        pendingVelocity_ = FromBt(body_->getLinearVelocity());
        pendingAngular_ = FromBt(body_->getAngularVelocity());
        world_->Bullet().removeRigidBody(body_.get());
    }
    if (countedDynamic_ && world_) world_->CountDynamicBody(-1);
    countedDynamic_ = false;
    inWorld_ = false;
}

void Rigidbody::Rebuild(Collider* leaving) {
    if (!world_ || !IsActiveAndEnabled()) return;
    RemoveFromWorld();
    std::vector<Collider*> next;
    for (Collider* c : GetGameObject()->GetComponents<Collider>()) {
        // Triggers, character controllers and mesh colliders stay out of the compound; `leaving`
        // is skipped even if it still reports itself enabled.
        if (c == leaving || !c->IsActiveAndEnabled() || c->IsTrigger()) continue;
        if (dynamic_cast<CharacterController*>(c) || dynamic_cast<MeshCollider*>(c)) continue;
        next.push_back(c);
    }
    // Colliders that left the body stand on their own again.
    for (Collider* c : parts_)
        if (std::find(next.begin(), next.end(), c) == next.end()) {
            c->attached_ = nullptr;
            if (c != leaving && c->IsActiveAndEnabled()) c->AddStandalone();
        }
    parts_ = next;
    // The body still points at the old compound until setCollisionShape below, which works only
    // because RemoveFromWorld has already taken it out of the simulation.
    compound_ = std::make_unique<btCompoundShape>();
    const Vector3 scale = GetTransform()->LossyScale();
    for (Collider* c : parts_) {
        // Each part adds one child in parts_ order, which PartAt relies on to turn a child index
        // into a collider. The standalone form leaves first, or the collider would be in the world
        // twice.
        c->RemoveStandalone();
        c->attached_ = this;
        btCollisionShape* s = c->Shape();
        // Size takes the absolute scale while the offset keeps its sign: with scale (-2, 1, 1) and
        // center (1, 0, 0) the shape is scaled by (2, 1, 1) and sits at x = -2.
        s->setLocalScaling(btVector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)));
        compound_->addChildShape(
            btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(c->Center(), scale))), s);
    }
    proxy_.collider = parts_.empty() ? nullptr : parts_.front();
    proxy_.order = proxy_.collider ? proxy_.collider->Proxy().order : world_->NextOrder();

    // Bullet reads zero mass as immovable, which suits a kinematic body. A dynamic one gets at
    // least 1e-4, so after SetMass(0), which stores 1e-7, it still simulates with 1e-4.
    const float mass = isKinematic_ ? 0.0f : std::max(mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!isKinematic_) {
        if (parts_.empty())
            inertia = btVector3(1, 1, 1) * mass;
        else
            compound_->calculateLocalInertia(mass, inertia);
    }
    const btTransform pose = ToBt(GetTransform()->Position(), GetTransform()->Rotation());
    if (!body_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound_.get(), inertia);
        info.m_startWorldTransform = pose;
        body_ = std::make_unique<btRigidBody>(info);
        body_->setUserPointer(&proxy_);
        body_->setLinearVelocity(ToBt(pendingVelocity_));
        body_->setAngularVelocity(ToBt(pendingAngular_));
    } else {
        body_->setCollisionShape(compound_.get());
        body_->setMassProps(mass, inertia);
        body_->setWorldTransform(pose);
        body_->setInterpolationWorldTransform(pose);
        body_->setLinearVelocity(ToBt(pendingVelocity_));
        body_->setAngularVelocity(ToBt(pendingAngular_));
    }
    // setMassProps changes only the local inertia, so the world-space tensor is worked out again
    // for the new mass and rotation.
    body_->updateInertiaTensor();
    body_->setDamping(0, 0);  // drag is applied by the world in each step
    body_->setSleepingThresholds(0.1f, 0.1f);
    // Recorded so that the next PushTransform does not take this pose for a move made from
    // outside.
    lastPosition_ = GetTransform()->Position();
    lastRotation_ = GetTransform()->Rotation();
    world_->Bullet().addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
    inWorld_ = true;
    if (!isKinematic_) {
        countedDynamic_ = true;
        world_->CountDynamicBody(1);
    }
    // Comes after addRigidBody, which can write the world's gravity into the body; this puts the
    // body's own gravity setting back.
    ApplyFlags();
}

void Rigidbody::ApplyFlags() {
    if (!body_) return;
    int flags = body_->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
    if (isKinematic_) {
        // Keeps the body from falling asleep while its transform drives it. Bullet's
        // setActivationState cannot leave this state, hence the forced change below when the body
        // turns dynamic.
        body_->setActivationState(DISABLE_DEACTIVATION);
    } else if (body_->getActivationState() == DISABLE_DEACTIVATION) {
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0);
    }
    // The flag keeps later changes of world gravity away from the body; the gravity already stored
    // in it has to be zeroed separately.
    body_->setFlags(useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(useGravity_ && world_ ? ToBt(world_->Gravity()) : btVector3(0, 0, 0));
    // A factor of 0 locks a world axis. FreezeRotationX | FreezeRotationZ is 16 + 64 = 80, so the
    // linear factor stays (1, 1, 1) and the angular one becomes (0, 1, 0).
    body_->setLinearFactor(btVector3(constraints_ & FreezePositionX ? 0 : 1,
                                     constraints_ & FreezePositionY ? 0 : 1,
                                     constraints_ & FreezePositionZ ? 0 : 1));
    body_->setAngularFactor(btVector3(constraints_ & FreezeRotationX ? 0 : 1,
                                      constraints_ & FreezeRotationY ? 0 : 1,
                                      constraints_ & FreezeRotationZ ? 0 : 1));
}

void Rigidbody::SetMass(float m) {
    mass_ = m > 1e-7f ? m : 1e-7f;
    if (inWorld_) Rebuild();
}

Vector3 Rigidbody::Velocity() const {
    return body_ && inWorld_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_;
}

// The value also goes to pendingVelocity_, so a body not yet built starts with it. Setting zero
// does not wake a sleeping body.
void Rigidbody::SetVelocity(Vector3 v) {
    pendingVelocity_ = v;
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(ToBt(v));
    if (v.SqrMagnitude() > 0) body_->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return body_ && inWorld_ ? FromBt(body_->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    pendingAngular_ = w;
    if (!body_ || isKinematic_) return;
    body_->setAngularVelocity(ToBt(w));
    if (w.SqrMagnitude() > 0) body_->activate(true);
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    ApplyFlags();
    if (body_ && g) body_->activate(true);
}

void Rigidbody::SetIsKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    if (k) pendingVelocity_ = pendingAngular_ = Vector3();
    if (inWorld_) Rebuild();
    if (body_ && !k) body_->activate(true);
}

void Rigidbody::SetConstraints(int c) {
    constraints_ = c;
    ApplyFlags();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation));
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_ && !isKinematic_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
    if (!body_ || isKinematic_) return false;
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Forces on a kinematic or absent body are dropped, not stored for later; this also keeps a
    // kinematic body's zero inverse mass out of the division below.
    if (!body_ || !inWorld_ || isKinematic_) return;
    body_->activate(true);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies by the inverse mass again: mass 2 and acceleration 3 give a force
            // of 3 / 0.5 = 6, which ends as 3.
            body_->applyCentralForce(f / body_->getInvMass());
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the axis locks that applyCentralForce
            // respects, so the linear factor is applied by hand.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!body_ || !inWorld_ || isKinematic_) return;
    body_->activate(true);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
}

Vector3 Rigidbody::Position() const {
    return body_ && inWorld_ ? FromBt(body_->getWorldTransform().getOrigin()) : GetTransform()->Position();
}

Quaternion Rigidbody::Rotation() const {
    return body_ && inWorld_ ? FromBt(body_->getWorldTransform().getRotation()) : GetTransform()->Rotation();
}

Collider* Rigidbody::PartAt(int childIndex) const {
    return childIndex >= 0 && childIndex < static_cast<int>(parts_.size()) ? parts_[childIndex] : nullptr;
}

void Rigidbody::PushTransform(std::uint64_t closed) {
    if (!body_ || !inWorld_) return;
    const Transform* t = GetTransform();
    // The old epoch must be compared before it is replaced, or a change made since the last push
    // would go unnoticed.
    const bool moved = t->ChangedSince(seenEpoch_);
    seenEpoch_ = closed;
    if (!moved) return;
    Vector3 p;
    Quaternion q;
    t->TransformPointAndRotation(Vector3(), &p, &q);
    if (p == lastPosition_ && q == lastRotation_) return;  // not moved by anyone but us (or, kinematic, at all)
    const btTransform pose = ToBt(p, q);
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    lastPosition_ = p;
    lastRotation_ = q;
    // Refreshes the bounds right away, so a query before the next step finds the body at its new
    // place.
    world_->Bullet().updateSingleAabb(body_.get());
    if (!isKinematic_) body_->activate(true);
}

void Rigidbody::PullTransform() {
    if (!body_ || !inWorld_ || isKinematic_) return;
    const btTransform& t = body_->getWorldTransform();
    const Vector3 p = FromBt(t.getOrigin());
    const Quaternion q = FromBt(t.getRotation());
    GetTransform()->SetPositionAndRotation(p, q);
    // Read back what the transform holds so that float round trips do not count as a move.
    lastPosition_ = GetTransform()->Position();
    lastRotation_ = GetTransform()->Rotation();
}

}  // namespace engine
