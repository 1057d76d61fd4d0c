// Capsule character mover: collide-and-slide with slope limit, step offset and skin width.
#pragma once

#include "platform/engine/physics/CharacterMotor.h"
#include "platform/engine/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
  public:
    static void Describe(TypeBuilder& t);
    // Moves by `motion` (world space) and returns the collision flags of the move (sides 1, above 2, below
    // 4).
    int Move(Vector3 motion);
    bool IsGrounded() const { return (flags_ & CollisionBelow) != 0; }
    int Flags() const { return flags_; }
    // Displacement of the last move divided by the frame time.
    Vector3 Velocity() const { return velocity_; }

    float Radius() const { return radius_; }
    void SetRadius(float r);
    float Height() const { return height_; }
    void SetHeight(float h);
    float SlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float StepOffset() const { return stepOffset_; }
    void SetStepOffset(float s) { stepOffset_ = s < 0 ? 0 : s; }
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float s) { skinWidth_ = s < 0.0001f ? 0.0001f : s; }
    float MinMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float d) { minMoveDistance_ = d < 0 ? 0 : d; }
    Vector3 GroundNormal() const { return groundNormal_; }

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;
    bool FollowsRotation() const override { return false; }

  private:
    friend struct PhysicsFieldAccess;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    int flags_ = CollisionNone;
    Vector3 velocity_{};
    Vector3 groundNormal_{0, 1, 0};
};

ENGINE_COMPONENT(CharacterController)

}  // namespace engine
