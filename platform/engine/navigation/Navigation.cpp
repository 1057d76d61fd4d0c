/*
 * Builds the scene's navigation mesh when first asked for it and moves agents across it. Colliders
 * under active NavMeshSource objects become triangles, whose digest together with the settings is
 * matched against a shipped bake, then a cache; a new mesh is baked only if neither fits. Enabling
 * a source or surface only marks the world dirty, and the next call for the mesh or crowd does the
 * work. After each update the world joins waiting agents to the crowd, steps it, and copies
 * positions back to transforms. A bake replaces the crowd, so agents' crowd pointers and indices
 * are cleared and they rejoin through EnsureInCrowd.
 */
#include "platform/engine/navigation/Navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"

namespace engine {

namespace {

// Crowd capacity. An agent beyond it gets -1 from AddAgent and tries again on each world update.
constexpr int kMaxAgents = 128;

NavPoint ToNav(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromNav(const NavPoint& p) {
    return {p.x, p.y, p.z};
}

// Each runtime owns its navigation world through its system, so the world lives as long as the runtime's
// objects (their switch-off and destructors may still reach it) and a later runtime never sees it.
class NavigationSystem;

// The last runtime's navigation system, found without a search of its systems on every query. Dropped when
// the system shuts down (the runtime then forgets its systems) or goes away.
struct SystemCache {
    // Compared by address only, so the entry must be cleared before its system dies: a later
    // runtime could be allocated at the same address and match.
    const Runtime* runtime = nullptr;
    NavigationSystem* system = nullptr;
    // Ignores any system but the cached one, so an old system going away cannot drop a newer
    // runtime's entry.
    void Forget(const NavigationSystem* s) {
        if (system == s) runtime = nullptr, system = nullptr;
    }
};
SystemCache g_systemCache;

class NavigationSystem final : public EngineSystem {
  public:
    ~NavigationSystem() override { g_systemCache.Forget(this); }
    int Priority() const override { return -50; }  // before the animation pose
    void OnAfterUpdate(Runtime&) override { world->Update(Time::Delta()); }
    void OnSceneUnload(Runtime&, Scene) override { world->MarkDirty(); }
    void OnShutdown(Runtime&) override { g_systemCache.Forget(this); }
    // ResetCurrent replaces the whole world, so a reference from NavigationWorld::Current() must
    // not be kept across a reset.
    std::unique_ptr<NavigationWorld> world = std::make_unique<NavigationWorld>();
};

// Queries made with no runtime at all.
std::unique_ptr<NavigationWorld>& Detached() {
    // The holder is never deleted, so it stays usable during static destruction. The world inside
    // may be null, which callers check.
    static auto* w = new std::unique_ptr<NavigationWorld>();
    return *w;
}

// Marks the current runtime's mesh for a new bake; a world not made yet starts unbaked anyway.
void MarkCurrentDirty() {
    if (Runtime* rt = Runtime::Current()) {
        // GetSystem, unlike EnsureSystem in Current(), is tested for null here, so marking does
        // not create a world.
        if (auto* sys = rt->GetSystem<NavigationSystem>()) sys->world->MarkDirty();
    } else if (Detached()) {
        Detached()->MarkDirty();
    }
}

}  // namespace

NavigationWorld& NavigationWorld::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        if (!Detached()) Detached() = std::make_unique<NavigationWorld>();
        return *Detached();
    }
    if (g_systemCache.runtime != rt) {
        g_systemCache.system = &rt->EnsureSystem<NavigationSystem>();
        g_systemCache.runtime = rt;
    }
    return *g_systemCache.system->world;
}

void NavigationWorld::ResetCurrent() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Detached().reset();
        return;
    }
    // The cache stays valid because it points at the system, not the world. Agents of the old
    // world are detached by its destructor and get a world again at their next OnEnable.
    if (auto* sys = rt->GetSystem<NavigationSystem>()) sys->world = std::make_unique<NavigationWorld>();
}

NavigationWorld::~NavigationWorld() {
    // Agents can outlive the world; without this their destructors would call RemoveAgent on freed
    // memory.
    for (NavMeshAgent* a : agents_) a->index_ = -1, a->crowd_ = nullptr, a->world_ = nullptr;
}

NavGeometry NavigationWorld::CollectGeometry() {
    NavGeometry g;
    std::vector<Vector3> verts;
    std::vector<int> tris;
    for (NavMeshSource* s : FindObjectsOfType<NavMeshSource>()) {
        if (!s->IsActiveAndEnabled()) continue;
        for (Collider* c : s->GetGameObject()->GetComponentsInChildren<Collider>()) {
            // Triggers are not ground, and what a rigid body carries moves.
            if (!c->IsActiveAndEnabled() || c->IsTrigger() || c->AttachedRigidbody()) continue;
            // All colliders append to the same two buffers, so the indices in tris must refer to
            // positions in the shared verts.
            c->AppendTriangles(verts, tris);
        }
    }
    for (const Vector3& v : verts) g.AddVertex(v.x, v.y, v.z);
    // An incomplete last triple is dropped: 7 indices give triangles at 0 and 3, and index 6 is
    // ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) g.AddTriangle(tris[i], tris[i + 1], tris[i + 2]);
    return g;
}

namespace {
// Works byte by byte: "Level 1/b" becomes "Level_1_b". Different names can collide ("a b" and
// "a_b"), but the digest check on loading rejects a bake of other geometry. The cast is needed
// because std::isalnum is undefined for negative char values.
std::string SafeName(const std::string& name) {
    std::string safe;
    for (char c : name) safe += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
    return safe;
}
}  // namespace

std::filesystem::path NavigationWorld::ContentBakePath(const std::string& sceneName) {
    return Assets::Root() / "navmesh" / (SafeName(sceneName) + ".navmesh");
}

// Leaves the caller's settings untouched when the scene has no surface, so the defaults apply. A
// surface's cacheName wins over the scene name, and "scene" stands in when no scene is valid.
std::string NavigationWorld::BakeName(NavBuildSettings* settings) {
    std::string name =
        SceneManager::GetActiveScene().IsValid() ? SceneManager::GetActiveScene().Name() : "scene";
    if (auto* surface = FindObjectOfType<NavMeshSurface>()) {
        *settings = surface->Settings();
        if (!surface->cacheName.empty()) name = surface->cacheName;
    }
    return name;
}

// Bakes afresh and leaves the live mesh, crowd and dirty flag alone; only lastError_ changes.
bool NavigationWorld::WriteContentBake() {
    NavBuildSettings settings;
    const std::string name = BakeName(&settings);
    const NavGeometry geometry = CollectGeometry();
    lastError_.clear();
    auto mesh = NavMeshData::Build(geometry, settings, &lastError_);
    if (!mesh) return false;
    return mesh->Save(ContentBakePath(name).string(), &lastError_);
}

void NavigationWorld::Bake() {
    // Cleared before anything can fail, so a failed bake is not repeated on every query, only
    // after the world is marked dirty again.
    dirty_ = false;
    // Must precede the crowd's destruction: a stale pointer could equal a new crowd's address and
    // pass the check in EnsureInCrowd. The target is kept, so the agent resumes its way after
    // rejoining.
    for (NavMeshAgent* a : agents_) a->index_ = -1, a->crowd_ = nullptr;
    // The crowd holds a reference to the mesh and therefore goes first.
    crowd_.reset();
    mesh_.reset();
    lastOrigin_ = MeshOrigin::None;
    lastRebuilt_ = false;
    NavGeometry geometry = CollectGeometry();
    if (geometry.TriangleCount() == 0) {
        lastError_ = "no marked colliders to bake a navigation mesh from";
        return;
    }
    NavBuildSettings settings;
    const std::string name = BakeName(&settings);
    lastError_.clear();
    const uint64_t digest = NavMeshData::SourceDigest(geometry, settings);
    // The shipped bake, while the scene's static geometry is what it was baked from.
    if (!Assets::Root().empty() && !name.empty()) {
        std::string why;
        // The reason for a miss is dropped, since having no matching shipped bake just leads on to
        // the cache.
        mesh_ = NavMeshData::Load(ContentBakePath(name).string(), digest, &why);
        if (mesh_) lastOrigin_ = MeshOrigin::Content;
    }
    if (!mesh_) {
        std::string cache;
        if (!Application::PersistentDataPath().empty() && !name.empty())
            cache = (Application::PersistentDataPath() / "navmesh" / (SafeName(name) + ".navmesh")).string();
        const auto started = std::chrono::steady_clock::now();
        mesh_ = NavMeshData::LoadOrBuild(cache, geometry, settings, &lastRebuilt_, &lastError_);
        if (!mesh_) {
            LogError("Navigation: " + lastError_);
            return;
        }
        lastOrigin_ = lastRebuilt_ ? MeshOrigin::Baked : MeshOrigin::Cache;
        if (lastRebuilt_) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            Log("Navigation: baked the mesh of " + name + " (" + std::to_string(geometry.TriangleCount()) +
                " triangles, " + std::to_string(mesh_->TileCount()) + " tiles, " +
                std::to_string(mesh_->PolygonCount()) + " polygons) in " + std::to_string(ms.count()) + " ms");
        }
        if (!lastError_.empty()) LogWarning("Navigation: " + lastError_);
    }
    // Sets the largest agent radius the crowd is made for: a bake radius of 0.4 gives 1.6, raised
    // to 2.0, while 0.6 gives 2.4.
    crowd_ = std::make_unique<NavCrowd>(*mesh_, kMaxAgents, std::max(settings.agentRadius * 4, 2.0f));
}

// May run a full bake inside the call. Returns null after a failed bake, and the pointer is good
// only until the next one.
NavMeshData* NavigationWorld::Mesh() {
    if (dirty_) Bake();
    return mesh_.get();
}

NavCrowd* NavigationWorld::Crowd() {
    if (dirty_) Bake();
    return crowd_.get();
}

void NavigationWorld::AddAgent(NavMeshAgent* a) {
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}

void NavigationWorld::RemoveAgent(NavMeshAgent* a) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

void NavigationWorld::Update(float dt) {
    // With no agents, no bake is triggered from here.
    if (agents_.empty()) return;
    NavCrowd* crowd = Crowd();
    // The negated test also turns away a NaN step. The crowd is fetched first, so a pending bake
    // runs even in a frame with zero dt.
    if (!crowd || !(dt > 0)) return;
    for (NavMeshAgent* a : agents_) {
        if (!a->EnsureInCrowd()) continue;
        // Hold the speed at zero while stopped or once inside the stopping distance.
        bool halt = a->isStopped_;
        // With stopping distance 2, a remaining 1.5 halts the agent, and it moves again if the
        // distance grows past 2. Without a valid path the distance is infinite, so this never
        // halts it.
        if (!halt && a->hasTarget_ && a->stoppingDistance_ > 0 && !a->PathPending())
            halt = a->RemainingDistance() <= a->stoppingDistance_;
        if (halt != a->halted_) {
            a->halted_ = halt;
            crowd->SetParams(a->index_, a->Params(halt));
        }
    }
    crowd->Update(dt);
    // Loops over a copy so that agents_ may change while transforms are being moved.
    for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_)) a->AfterCrowdUpdate(dt);
}

// ---- components ----

void NavMeshSource::OnEnable() {
    // Only marks, so many sources enabled together cost one bake.
    MarkCurrentDirty();
}
void NavMeshSource::OnDisable() {
    MarkCurrentDirty();
}

void NavMeshSurface::Describe(TypeBuilder& t) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("maxSlope", &NavMeshSurface::maxSlope);
    t.Field("stepHeight", &NavMeshSurface::stepHeight);
    t.Field("cellSize", &NavMeshSurface::cellSize);
    t.Field("cellHeight", &NavMeshSurface::cellHeight);
    t.Field("tileCells", &NavMeshSurface::tileCells);
    t.Field("cacheName", &NavMeshSurface::cacheName);
}

NavBuildSettings NavMeshSurface::Settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxSlope = maxSlope;
    s.agentMaxClimb = stepHeight;
    // Keeps the cell size above zero, as Recast divides the bounds by it; 0 becomes 0.01. Settings
    // not assigned here keep their defaults.
    s.cellSize = cellSize > 0.01f ? cellSize : 0.01f;
    s.cellHeight = cellHeight > 0.01f ? cellHeight : 0.01f;
    s.tileCells = tileCells;
    return s;
}

void NavMeshSurface::OnEnable() {
    MarkCurrentDirty();
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit* hit, float maxDistance, int) {
    NavMeshData* mesh = NavigationWorld::Current().Mesh();
    NavPoint p;
    const bool found = mesh && mesh->SamplePosition(ToNav(sourcePosition), maxDistance, &p);
    // The result is reset on a miss too, so the caller never reads values from an earlier query.
    if (hit) {
        *hit = NavMeshHit();
        if (found) {
            hit->hit = true;
            hit->position = FromNav(p);
            hit->distance = Vector3::Distance(sourcePosition, hit->position);
        }
    }
    return found;
}

std::vector<Vector3> NavMesh::CalculatePath(Vector3 from, Vector3 to, bool* complete) {
    std::vector<Vector3> out;
    // Set first so that the early return reports failure; a partial path still returns its corners
    // with this false.
    if (complete) *complete = false;
    NavMeshData* mesh = NavigationWorld::Current().Mesh();
    if (!mesh) return out;
    thread_local std::vector<NavPoint> corners;  // keeps its capacity from query to query
    const NavPathStatus st = mesh->FindPath(ToNav(from), ToNav(to), &corners);
    if (complete) *complete = st == NavPathStatus::Complete;
    out.reserve(corners.size());
    for (auto& c : corners) out.push_back(FromNav(c));
    return out;
}

void NavMeshAgent::Describe(TypeBuilder& t) {
    t.Field("speed", &NavMeshAgent::speed_);
    t.Field("acceleration", &NavMeshAgent::acceleration_);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed_);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
    t.Field("baseOffset", &NavMeshAgent::baseOffset_);
    t.Field("radius", &NavMeshAgent::radius_);
    t.Field("height", &NavMeshAgent::height_);
    t.Field("updateRotation", &NavMeshAgent::updateRotation_);
}

NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->RemoveAgent(this);
}

// Halting only zeroes the speed, so the agent keeps its place in the crowd and its path.
NavAgentParams NavMeshAgent::Params(bool halted) const {
    NavAgentParams p;
    p.radius = radius_;
    p.height = height_;
    p.speed = halted ? 0.0f : std::max(0.0f, speed_);
    p.acceleration = std::max(0.01f, acceleration_);
    return p;
}

bool NavMeshAgent::EnsureInCrowd() {
    if (!world_) return false;
    // Has to come before crowd_ is compared, because this call can bake and clear this agent's
    // index and crowd.
    NavCrowd* crowd = world_->Crowd();
    if (!crowd) return false;
    if (crowd_ == crowd && crowd->Active(index_)) return true;
    // The crowd works with the point on the ground: a transform at y 1.0 with offset 0.5 joins at
    // 0.5, and AfterCrowdUpdate adds the offset back.
    const Vector3 feet = GetTransform()->Position() - Vector3(0, baseOffset_, 0);
    index_ = crowd->AddAgent(ToNav(feet), Params(halted_));
    // Keeps crowd_ null whenever the index is invalid; the other methods test only crowd_ before
    // using the index.
    crowd_ = index_ >= 0 ? crowd : nullptr;
    if (index_ < 0) return false;
    if (hasTarget_) crowd->RequestMove(index_, ToNav(destination_));
    return true;
}

void NavMeshAgent::OnEnable() {
    // Joins the crowd on its first frame (or first request), once the scene's geometry is all there.
    world_ = &NavigationWorld::Current();
    world_->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    // Needs the index, so it comes before the fields are cleared. The target is dropped too, and a
    // re-enabled agent waits for a new SetDestination.
    if (crowd_) crowd_->RemoveAgent(index_);
    index_ = -1;
    crowd_ = nullptr;
    hasTarget_ = false;
    // Out of the world while off: the world no longer knows this agent, so the agent forgets the world.
    if (world_) world_->RemoveAgent(this);
    world_ = nullptr;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    // Joins on the spot, so a destination can be set before the agent's first world update, at the
    // price of a possible bake in this call.
    if (!IsActiveAndEnabled() || !EnsureInCrowd()) {
        LogError("NavMeshAgent.SetDestination: the agent is not on a navigation mesh");
        return false;
    }
    destination_ = target;
    if (!crowd_->RequestMove(index_, ToNav(target))) return false;
    hasTarget_ = true;
    return true;
}

bool NavMeshAgent::PathPending() const {
    return crowd_ && hasTarget_ && crowd_->TargetState(index_) == NavTargetState::Pending;
}

bool NavMeshAgent::HasPath() const {
    return crowd_ && hasTarget_ && crowd_->TargetState(index_) == NavTargetState::Valid;
}

float NavMeshAgent::RemainingDistance() const {
    // Infinity makes "close enough" comparisons false while a path is pending, failed or absent.
    if (!HasPath()) return std::numeric_limits<float>::infinity();
    return crowd_->RemainingDistance(index_);
}

Vector3 NavMeshAgent::Velocity() const {
    return crowd_ ? FromNav(crowd_->Velocity(index_)) : Vector3();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    // Takes effect in the next world update, which compares it with halted_ and sends new
    // parameters.
    isStopped_ = stopped;
}

void NavMeshAgent::ResetPath() {
    hasTarget_ = false;
    if (crowd_) crowd_->ResetMove(index_);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!world_ || !world_->Crowd()) return false;
    NavPoint p;
    const NavPoint feet = ToNav(position);
    // Checked before anything changes, so a failed warp leaves the agent as it was. The search
    // reaches at least 2: height 1.8 gives 2.0, height 2.5 gives 2.5.
    if (!world_->Mesh()->SamplePosition(feet, std::max(height_, 2.0f), &p)) return false;
    if (crowd_) crowd_->RemoveAgent(index_);
    index_ = -1;
    crowd_ = nullptr;
    hasTarget_ = false;
    // Must precede EnsureInCrowd, which reads the transform to place the agent.
    GetTransform()->SetPosition(FromNav(p) + Vector3(0, baseOffset_, 0));
    return EnsureInCrowd();
}

bool NavMeshAgent::IsOnNavMesh() const {
    return crowd_ && crowd_->Active(index_);
}

void NavMeshAgent::SetSpeed(float s) {
    speed_ = s;
    // Passing halted_ keeps a halted agent at zero speed; the new speed applies once it is
    // released.
    if (crowd_) crowd_->SetParams(index_, Params(halted_));
}

void NavMeshAgent::SetAcceleration(float a) {
    acceleration_ = a;
    if (crowd_) crowd_->SetParams(index_, Params(halted_));
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
    if (!crowd_ || !crowd_->Active(index_)) return;
    const Vector3 pos = FromNav(crowd_->Position(index_));
    Transform* t = GetTransform();
    t->SetPosition(pos + Vector3(0, baseOffset_, 0));
    if (!updateRotation_) return;
    Vector3 v = Velocity();
    // Turns the agent about the vertical only, so slopes do not tilt it.
    v.y = 0;
    // The squared limit means speeds below 0.1 keep the current facing, which also avoids
    // normalizing a zero vector.
    if (v.SqrMagnitude() < 0.01f) return;
    const Quaternion goal = Quaternion::LookRotation(v.Normalized());
    t->SetRotation(Quaternion::RotateTowards(t->Rotation(), goal, angularSpeed_ * dt));
}

}  // namespace engine
