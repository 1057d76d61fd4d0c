// A rigid body over Bullet: carries the non-trigger colliders of its object as one compound shape.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/PhysicsProxy.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // mass * distance / time^2, spread over one physics step
    Acceleration,    // distance / time^2, spread over one physics step, mass ignored
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, mass ignored
};

enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
  public:
    static void Describe(TypeBuilder& t);
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float m);
    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    // A kinematic body follows its transform (an animated bone, a mover) and pushes dynamic bodies.
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool k);
    float Drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    int Constraints() const { return constraints_; }
    void SetConstraints(int c);
    bool FreezeRotationFlag() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool freeze);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    Vector3 Position() const;
    Quaternion Rotation() const;

    btRigidBody* BulletBody() const { return body_.get(); }
    bool InWorld() const { return inWorld_; }
    const std::vector<Collider*>& Parts() const { return parts_; }
    // The collider a compound child index belongs to.
    Collider* PartAt(int childIndex) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;
    friend struct PhysicsFieldAccess;
    // Gathers the object's enabled, solid colliders (but `leaving`) into the compound and (re)adds the body.
    void Rebuild(Collider* leaving = nullptr);
    void RemoveFromWorld();
    void ApplyFlags();
    // Object pose -> body, when the transform or an ancestor changed since the last push; `closed` is the
    // transform epoch the world's pass has just closed.
    void PushTransform(std::uint64_t closed);
    void PullTransform();  // body pose -> object (dynamic bodies after a step)

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    int constraints_ = FreezeNone;
    Vector3 pendingVelocity_{};
    Vector3 pendingAngular_{};

    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> parts_;
    PhysicsProxy proxy_;
    bool inWorld_ = false;
    bool countedDynamic_ = false;  // counted in the world's dynamic bodies
    Vector3 lastPosition_{};  // pose written to the object after the last step
    Quaternion lastRotation_{};
    std::uint64_t seenEpoch_ = 0;  // the transform epoch closed by the last push
    PhysicsWorld* world_ = nullptr;
    int depth_ = 0;  // hierarchy depth: parents are written back before children
};

ENGINE_COMPONENT(Rigidbody)

}  // namespace engine
