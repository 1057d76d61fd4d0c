// Navigation of the running game: the scene's mesh (baked from marked static colliders), sampling, and
// path-following agents that move their objects on it.
#pragma once

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/navigation/NavMeshData.h"

namespace engine {

class NavMeshAgent;

// Marks an object whose static colliders (its own and its children's, none carried by a rigid body) are baked
// into the navigation mesh.
class NavMeshSource : public Component {
  public:
    static void Describe(TypeBuilder& t) {}
    void OnEnable() override;
    void OnDisable() override;
};

// Bake settings of a scene's mesh; optional (defaults apply without one).
class NavMeshSurface : public Component {
  public:
    static void Describe(TypeBuilder& t);
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;
    float stepHeight = 0.4f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int tileCells = 128;  // cells along a tile's side
    // Cache file name below the data folder's "navmesh" folder; empty: the scene's name.
    std::string cacheName;
    NavBuildSettings Settings() const;
    void OnEnable() override;
};

struct NavMeshHit {
    Vector3 position;
    float distance = std::numeric_limits<float>::infinity();
    bool hit = false;
};

// Queries on the current mesh.
class NavMesh {
  public:
    static constexpr int AllAreas = -1;
    // Nearest point of the mesh within maxDistance of sourcePosition.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit* hit, float maxDistance,
                               int areaMask = AllAreas);
    // Corner points of a path, or empty when there is none.
    static std::vector<Vector3> CalculatePath(Vector3 from, Vector3 to, bool* complete = nullptr);
};

class NavigationWorld {
  public:
    static NavigationWorld& Current();
    static void ResetCurrent();
    ~NavigationWorld();

    // The mesh, baked (or read from the cache) when first needed after the geometry changed; null without
    // any.
    NavMeshData* Mesh();
    NavCrowd* Crowd();
    void MarkDirty() { dirty_ = true; }
    // Where the last mesh came from: the bake shipped with the content (while its source digest matches the
    // scene), the local cache, or a bake made now.
    enum class MeshOrigin { None, Content, Cache, Baked };
    MeshOrigin LastOrigin() const { return lastOrigin_; }
    bool LastBakeRebuilt() const { return lastRebuilt_; }
    const std::string& LastError() const { return lastError_; }
    // Gathers the marked static colliders of the loaded scenes as world-space triangles.
    static NavGeometry CollectGeometry();
    // The content file holding the shipped bake of a scene (below the content root's "navmesh" folder).
    static std::filesystem::path ContentBakePath(const std::string& sceneName);
    // Bakes the loaded scenes' geometry into the content file of the active scene; false with the reason in
    // LastError().
    bool WriteContentBake();

    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    // Moves every agent by one frame (called after Update).
    void Update(float dt);

  private:
    friend class NavMeshSurface;
    void Bake();
    // The active scene's bake name and settings.
    static std::string BakeName(NavBuildSettings* settings);
    std::unique_ptr<NavMeshData> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
    bool dirty_ = true;
    bool lastRebuilt_ = false;
    MeshOrigin lastOrigin_ = MeshOrigin::None;
    std::string lastError_;
};

class NavMeshAgent : public Behaviour {
  public:
    static void Describe(TypeBuilder& t);
    ~NavMeshAgent() override;

    // Asks for a path; it is pending until a later frame finds it. False when the agent is not on a mesh.
    bool SetDestination(Vector3 target);
    Vector3 Destination() const { return destination_; }
    bool PathPending() const;
    bool HasPath() const;
    // Along the path from the agent to its end; infinity while the path is pending or when there is none.
    float RemainingDistance() const;
    Vector3 Velocity() const;
    bool IsStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }
    void ResetPath();
    // Moves the agent to a point at once (snapped to the mesh); false when no mesh point is near.
    bool Warp(Vector3 position);
    // Whether the agent has joined the crowd on a mesh (from its first frame or request on).
    bool IsOnNavMesh() const;

    float Speed() const { return speed_; }
    void SetSpeed(float s);
    float Acceleration() const { return acceleration_; }
    void SetAcceleration(float a);
    float AngularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float a) { angularSpeed_ = a; }
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float d) { stoppingDistance_ = d < 0 ? 0 : d; }
    float BaseOffset() const { return baseOffset_; }
    void SetBaseOffset(float o) { baseOffset_ = o; }
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool u) { updateRotation_ = u; }
    float Radius() const { return radius_; }
    float Height() const { return height_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavigationWorld;
    NavAgentParams Params(bool halted) const;
    bool EnsureInCrowd();
    void AfterCrowdUpdate(float dt);

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float baseOffset_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool updateRotation_ = true;

    int index_ = -1;
    NavCrowd* crowd_ = nullptr;
    bool isStopped_ = false;
    bool hasTarget_ = false;
    bool halted_ = false;  // speed held at zero (stopped or inside the stopping distance)
    Vector3 destination_{};
    NavigationWorld* world_ = nullptr;
};

ENGINE_COMPONENT(NavMeshSource)
ENGINE_COMPONENT(NavMeshSurface)
ENGINE_COMPONENT(NavMeshAgent)

}  // namespace engine
