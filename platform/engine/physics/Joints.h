// Joints between two rigid bodies (or a body and the world): a hinge and a cone-twist joint for ragdolls.
#pragma once

#include <memory>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class btTypedConstraint;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Joint : public Component {
  public:
    Joint();
    ~Joint() override;
    static void DescribeBase(TypeBuilder& t);

    // The other body; none ties this body to the world.
    Rigidbody* ConnectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    // Pivot in this object's local space.
    Vector3 Anchor() const { return anchor_; }
    void SetAnchor(Vector3 a);
    // The joint's main axis in this object's local space.
    Vector3 Axis() const { return axis_; }
    void SetAxis(Vector3 a);
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool e);
    bool IsBuilt() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    virtual std::unique_ptr<btTypedConstraint> Make(Rigidbody& self, Rigidbody* other) = 0;
    void Changed();
    btTypedConstraint* Constraint() const { return constraint_.get(); }

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{};
    Vector3 axis_{1, 0, 0};
    bool enableCollision_ = false;

  private:
    friend class PhysicsWorld;
    // Builds the constraint once both bodies are in the world; drops it when either has gone.
    void Ensure();
    void Drop();
    bool Uses(const Rigidbody* body) const;
    std::unique_ptr<btTypedConstraint> constraint_;
    Rigidbody* builtSelf_ = nullptr;
    Rigidbody* builtOther_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

class HingeJoint : public Joint {
  public:
    static void Describe(TypeBuilder& t);
    bool UseLimits() const { return useLimits_; }
    void SetLimits(bool use, float minDegrees, float maxDegrees);
    float MinAngle() const { return minAngle_; }
    float MaxAngle() const { return maxAngle_; }
    // Current angle about the axis, degrees (0 when not built).
    float Angle() const;

  protected:
    std::unique_ptr<btTypedConstraint> Make(Rigidbody& self, Rigidbody* other) override;

  private:
    bool useLimits_ = false;
    float minAngle_ = -90;
    float maxAngle_ = 90;
};

// Twist about the axis, swing of the axis inside a cone.
class ConeTwistJoint : public Joint {
  public:
    static void Describe(TypeBuilder& t);
    Vector3 SwingAxis() const { return swingAxis_; }
    void SetSwingAxis(Vector3 a);
    void SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);
    float Swing1Limit() const { return swing1Limit_; }
    float Swing2Limit() const { return swing2Limit_; }
    float TwistLimit() const { return twistLimit_; }

  protected:
    std::unique_ptr<btTypedConstraint> Make(Rigidbody& self, Rigidbody* other) override;

  private:
    Vector3 swingAxis_{0, 1, 0};
    float swing1Limit_ = 45;
    float swing2Limit_ = 45;
    float twistLimit_ = 30;
};

ENGINE_COMPONENT(HingeJoint)
ENGINE_COMPONENT(ConeTwistJoint)

}  // namespace engine
