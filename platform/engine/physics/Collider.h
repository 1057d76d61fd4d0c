// Colliders: box, sphere, capsule and static triangle mesh, each a Bullet object that follows its transform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/PhysicsProxy.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleMesh;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;
    // The fields every collider has ("isTrigger", "center"); the shapes' Describe adds theirs.
    static void DescribeBase(TypeBuilder& t);

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local space.
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);
    // The rigid body on the same object that moves this collider, if any.
    Rigidbody* AttachedRigidbody() const;

    // Bullet's view, for the physics layer and benchmarks.
    btCollisionShape* Shape();
    btCollisionObject* BulletObject() const { return object_.get(); }
    const PhysicsProxy& Proxy() const { return proxy_; }
    PhysicsProxy& Proxy() { return proxy_; }
    bool InWorld() const { return inWorld_; }

    // The shape's surface as world-space triangles (for baking navigation), outward-facing.
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    virtual std::unique_ptr<btCollisionShape> MakeShape() = 0;
    // Triangles in the shape's own space (centre at the origin, unscaled).
    virtual void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const = 0;
    // Rebuilds the shape after a size field changed.
    void ShapeChanged();
    // Controllers keep their capsule upright; other colliders turn with their object.
    virtual bool FollowsRotation() const { return true; }
    // Moves the Bullet object to the transform's current pose (and scale) when it changed.
    void Sync();
    void Place();  // Sync's work, in the world or not

    bool isTrigger_ = false;
    Vector3 center_{};

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    void EnsureShape();
    void AddStandalone();
    void RemoveStandalone();
    // Pose of the shape in world space: object pose plus centre offset.
    void WorldPose(Vector3* position, Quaternion* rotation) const;
    // Sync, skipped while neither the transform nor an ancestor changed since the last call; `closed` is the
    // transform epoch the world's pass has just closed.
    void SyncIfMoved(std::uint64_t closed);

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    PhysicsProxy proxy_;
    Rigidbody* attached_ = nullptr;  // set while an enabled rigid body carries the shape
    bool inWorld_ = false;           // the standalone object is in the Bullet world
    Vector3 lastPosition_{};
    Quaternion lastRotation_{};
    Vector3 lastScale_{1, 1, 1};
    std::uint64_t seenEpoch_ = 0;  // the transform epoch closed by the last pass
    PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
  public:
    static void Describe(TypeBuilder& t);
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 s);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;
    Vector3 size_{1, 1, 1};
    friend struct PhysicsFieldAccess;
};

class SphereCollider : public Collider {
  public:
    static void Describe(TypeBuilder& t);
    float Radius() const { return radius_; }
    void SetRadius(float r);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;
    float radius_ = 0.5f;
    friend struct PhysicsFieldAccess;
};

class CapsuleCollider : public Collider {
  public:
    static void Describe(TypeBuilder& t);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    float Height() const { return height_; }
    void SetHeight(float h);
    // Axis of the capsule in local space: 0 x, 1 y, 2 z.
    int Direction() const { return direction_; }
    void SetDirection(int axis);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    friend struct PhysicsFieldAccess;
};

// A static triangle mesh. Triangles face the side their (v1 - v0) x (v2 - v0) points to; rays from behind
// pass.
class MeshCollider : public Collider {
  public:
    static void Describe(TypeBuilder& t);
    MeshCollider();
    ~MeshCollider() override;
    // Content mesh by name: content/physics/meshes/<name>.json; false (and an error logged) when unreadable.
    bool LoadMesh(const std::string& name);
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    const std::string& MeshName() const { return meshName_; }

    void Awake() override;

  protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;
    std::string meshName_;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::unique_ptr<btTriangleMesh> triangleMesh_;
    friend struct PhysicsFieldAccess;
};

ENGINE_COMPONENT(BoxCollider)
ENGINE_COMPONENT(SphereCollider)
ENGINE_COMPONENT(CapsuleCollider)
ENGINE_COMPONENT(MeshCollider)

}  // namespace engine
