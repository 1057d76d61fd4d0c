// The physics world of the running game and its queries: rays, lines, sphere casts and overlaps.
//
// Colliders and bodies follow their transforms: the world reads moved transforms before every physics step
// and before the first query of each frame (SyncTransforms does it on demand). Queries skip trigger
// colliders unless asked to hit them, and the layers marked to ignore rays unless a mask names them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Layers.h"
#include "platform/engine/physics/Ray.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class Joint;
struct PhysicsProxy;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;  // null for Bullet objects outside the component model

    Transform* GetTransform() const;
    GameObject* GetGameObject() const;
    Rigidbody* RigidbodyOf() const;
    const std::string& Tag() const;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current runtime's world (created on first use; each runtime has its own).
    static PhysicsWorld& Current();
    // Gives the current runtime a new, empty world.
    static void ResetCurrent();
    // Takes every collider, body and joint out without sending trigger exits (runtime shutdown).
    void Clear();

    btDiscreteDynamicsWorld& Bullet() { return *world_; }
    LayerTable& Layers() { return layers_; }
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(Vector3 g);

    // One physics step: read moved transforms, simulate, write bodies back, deliver trigger contacts.
    void Step(float dt);
    void SyncTransforms();
    // Syncs when no sync has happened in this frame yet.
    void SyncForQuery();

    bool Raycast(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggerInteraction q,
                 RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t mask,
                                       QueryTriggerInteraction q);
    bool SphereCast(const Ray& ray, float radius, float maxDistance, uint32_t mask, QueryTriggerInteraction q,
                    RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t mask,
                                         QueryTriggerInteraction q);
    bool CheckSphere(Vector3 center, float radius, uint32_t mask, QueryTriggerInteraction q);

    // Default for queries that say UseGlobal: triggers are not hit.
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // Registration, called by the physics components.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);  // sends trigger exits for its contacts
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    // Takes out the constraints that hold `b` (before it leaves the world); they come back with it.
    void DetachJoints(Rigidbody* b);
    uint64_t NextOrder() { return ++order_; }
    // Whether two Bullet objects may touch: layer matrix and enabled state.
    bool MayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    // Layer of a Bullet object's owner (its object's current layer).
    static int LayerOf(const btCollisionObject* o);
    // Collider hit on a Bullet object (for compound bodies, the part with that child index).
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);

    // Trigger contacts currently touching (for tests and debugging).
    size_t ContactCount() const { return contacts_.size(); }
    // Rigid bodies in the world that move under forces (not kinematic); bodies count themselves in and out.
    int DynamicBodies() const { return dynamicBodies_; }
    void CountDynamicBody(int delta) { dynamicBodies_ += delta; }

  private:
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    }
    void UpdateTriggers();
    void DropContactsOf(Collider* c);

    struct Bt;
    std::unique_ptr<Bt> bt_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    LayerTable layers_;
    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = false;
    uint64_t order_ = 0;
    int64_t syncedFrame_ = -1;
    int dynamicBodies_ = 0;
    std::vector<Collider*> colliders_;  // standalone colliders in the world
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    struct Contact {
        Ref<Collider> a, b;
        bool seen = false;
    };
    std::map<std::pair<uint64_t, uint64_t>, Contact> contacts_;
    bool stepping_ = false;
};

// Static entry points over the current world, with the defaults game code expects.
class Physics {
  public:
    static constexpr float kInfinity = Mathf::Infinity;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // Every layer except those marked to ignore rays.
    static uint32_t DefaultRaycastLayers();

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit = nullptr,
                        float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers(),
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers(),
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = DefaultRaycastLayers(),
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit = nullptr,
                         uint32_t layerMask = DefaultRaycastLayers(),
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere; colliders the sphere overlaps where it starts are not reported.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit = nullptr,
                           float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers(),
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere, in a stable order (creation order).
    static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, uint32_t layerMask = DefaultRaycastLayers(),
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static void SyncTransforms();
    static Vector3 Gravity();
    static void SetGravity(Vector3 g);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
};

// Layer names and masks of the current world.
class LayerMask {
  public:
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<std::string> names);
};

}  // namespace engine
