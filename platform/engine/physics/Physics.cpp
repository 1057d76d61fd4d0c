/*
 * Runs a Bullet world for each runtime and answers ray, sphere and overlap questions against it.
 * Calls to Physics and LayerMask reach the current world through PhysicsWorld::Current, which
 * finds it in the runtime's PhysicsSystem or in a detached world when no runtime exists.
 * Colliders, bodies and joints register with that world as raw pointers, and the PhysicsProxy
 * behind a Bullet object's user pointer leads from a Bullet result back to the component. A fixed
 * step reads moved transforms, simulates, writes the bodies' poses back and then works out trigger
 * events. Queries read moved transforms at most once per frame, then filter objects by layer mask
 * and trigger setting.
 */
#include "platform/engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Joints.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Rays of unlimited length end this far away.
constexpr float kFarAway = 100000.0f;

// Infinity and NaN become kFarAway, since Bullet needs a finite end point. A negative length
// becomes 0, so -5 gives 0, while a finite 200000 is kept although it is beyond kFarAway.
float ClampDistance(float d) {
    return std::isfinite(d) ? std::max(0.0f, d) : kFarAway;
}

class PhysicsSystem;

// The last runtime's physics system, found without a search of its systems on every query. Dropped when
// the system shuts down (the runtime then forgets its systems) or goes away.
struct SystemCache {
    const Runtime* runtime = nullptr;
    PhysicsSystem* system = nullptr;
    // The comparison matters when several runtimes exist: a system going away must not drop the
    // entry that belongs to another one.
    void Forget(const PhysicsSystem* s) {
        if (system == s) runtime = nullptr, system = nullptr;
    }
};
SystemCache g_systemCache;

// Each runtime owns its physics world through its system, so a later runtime never sees it. At shutdown
// the world forgets the runtime's objects before they go, so shutting down sends no trigger exits; the
// emptied world stays until the runtime is gone, and queries made meanwhile find nothing.
class PhysicsSystem final : public EngineSystem {
  public:
    ~PhysicsSystem() override { g_systemCache.Forget(this); }
    int Priority() const override { return -100; }
    void OnFixedStep(Runtime&) override {
        // After shutdown the emptied world is still there for queries but is no longer stepped.
        if (!shutDown) world->Step(Time::FixedDelta());
    }
    void OnShutdown(Runtime&) override {
        // The entry goes first, so from here on Current looks the system up again and, seeing
        // shutDown, does not cache it anew.
        g_systemCache.Forget(this);
        shutDown = true;
        world->Clear();
    }
    std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
    bool shutDown = false;
};

// Queries made with no runtime at all.
std::unique_ptr<PhysicsWorld>& Detached() {
    // The holder is allocated once and not freed, so no static destructor tears down a Bullet
    // world while the program exits.
    static auto* w = new std::unique_ptr<PhysicsWorld>();
    return *w;
}

// Inside test for the convex shapes the engine makes (box, sphere, capsule), in the object's local space.
bool InsideConvex(const btCollisionShape* shape, const btVector3& p) {
    // The comparisons below are strict, so a point exactly on the surface counts as outside: with
    // a half extent of 0.5, x = 0.5 is not inside.
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return std::fabs(p.x()) < h.x() && std::fabs(p.y()) < h.y() && std::fabs(p.z()) < h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return p.length() < static_cast<const btSphereShape*>(shape)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            const int up = c->getUpAxis();
            // Nearest point of the capsule's core segment.
            btVector3 q(0, 0, 0);
            // The half height covers the core segment without the round caps. With half = 0.5,
            // radius 0.5 and up axis y, the point (0, 0.9, 0) clamps to (0, 0.5, 0), lies 0.4 away
            // and is inside.
            const float half = c->getHalfHeight();
            q[up] = std::max(-half, std::min(half, p[up]));
            return (p - q).length() < c->getRadius();
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            // Each child has its own placement in the compound, so the point is moved into the
            // child's space before the test recurses. One containing child is enough.
            auto* c = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                if (InsideConvex(c->getChildShape(i), c->getChildTransform(i).invXform(p))) return true;
            return false;
        }
        default:
            return false;  // meshes have no inside; their back faces are skipped instead
    }
}

bool StartsInside(const btCollisionObject* o, const btVector3& worldPoint) {
    // The shapes' dimensions already include their scaling, so the point is tested as it stands.
    return InsideConvex(o->getCollisionShape(), o->getWorldTransform().invXform(worldPoint));
}

// Layer of the object a proxy belongs to: its owner's current layer, else the proxy's own.
int LayerOfProxy(const PhysicsProxy* p) {
    // An object without a proxy is filtered as layer 0.
    if (!p) return 0;
    // The collider is preferred over the body, so a collider on a child object is judged by its
    // own object's layer.
    const Component* owner =
        p->collider ? static_cast<const Component*>(p->collider) : static_cast<const Component*>(p->body);
    if (owner && owner->GetGameObject()) {
        const int l = owner->GetGameObject()->Layer();
        // An index outside 0 to 31 falls back to 0, because QueryFilter shifts a 32-bit mask by
        // this value and a larger shift is undefined.
        return l >= 0 && l < LayerTable::kCount ? l : 0;
    }
    return p->layer;
}

// Decides which objects a query may see. With mask 5 (binary 101), an object on layer 2 gives (5
// >> 2) & 1 = 1 and is accepted, while one on layer 1 gives 0.
struct QueryFilter {
    uint32_t mask;
    bool triggers;
    bool Accept(const btCollisionObject* o) const {
        const PhysicsProxy* p = PhysicsProxy::Of(o);
        if (!triggers && p && p->trigger) return false;
        return (mask >> LayerOfProxy(p)) & 1u;
    }
};

// Collects the nearest hit in place (no allocation per query), or every hit when `all`.
struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    RayCollector(const btVector3& from, const QueryFilter& f, bool all) : from(from), filter(f), all(all) {
        // Mesh triangles seen from behind give no hit, so a ray that starts within a closed mesh
        // passes out through it.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    // Bullet asks this before the exact shape test, so filtered objects cost no narrow test and
    // cannot hide an accepted one behind them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Bullet goes on with the returned fraction as the ray's reach, so what is returned decides
    // whether farther hits are still reported.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        // A shape that contains the origin is passed over. Returning the fraction unchanged keeps
        // the full reach for what lies behind it.
        if (StartsInside(o, from)) return m_closestHitFraction;
        // A normal is a direction, so only the rotation part of the transform is applied, not the
        // position.
        const btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a convex child of a compound Bullet puts the child number in m_triangleIndex.
        // ColliderOf later turns it into the collider; -1 means no part was given.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // The closest fraction is left at its start value here, so nearer hits do not cut off
        // farther ones. Setting m_collisionObject still marks that something was hit.
        if (all) {
            hits.push_back({o, child, r.m_hitFraction, n});
            m_collisionObject = o;
            return m_closestHitFraction;
        }
        // Shrinking the reach makes Bullet skip what lies farther, so the last hit stored is the
        // nearest one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = o;
        nearest = {o, child, r.m_hitFraction, n};
        return r.m_hitFraction;
    }
    btVector3 from;
    // Held by reference, so the filter must outlive the collector; the queries keep both as locals
    // of the same call.
    const QueryFilter& filter;
    bool all;
    Hit nearest{};          // the hit when not `all` (valid when m_collisionObject is set)
    std::vector<Hit> hits;  // every hit when `all`
};

// Gathers what touches one object in a contactTest. An entry is added for each contact point, so
// the same object can appear several times and the users of found must cope with repeats.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    ContactCollector(const btCollisionObject* self, std::function<bool(const btCollisionObject*)> accept)
        : self(self), accept(std::move(accept)) {}
    // The object under test may be in the world itself, as a trigger is, so it is left out before
    // accept is asked.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && accept(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet also reports points of shapes that are near but still apart; a positive distance
        // is such a gap. Exact touching, at 0, counts.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the side is worked out per point. The
        // index kept is that of the other object's part, not our own.
        const bool selfIsA = a->getCollisionObject() == self;
        const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
        const int index = selfIsA ? indexB : indexA;
        found.push_back({other, index});
        return 0;
    }
    const btCollisionObject* self;
    std::function<bool(const btCollisionObject*)> accept;
    std::vector<std::pair<const btCollisionObject*, int>> found;
};

// For an object with a body the component's kinematic setting decides; Bullet's own flags are
// asked when there is no proxy or no body.
bool MovesUnderForces(const btCollisionObject* o) {
    const PhysicsProxy* p = PhysicsProxy::Of(o);
    if (p && p->body) return !p->body->IsKinematic();
    return !o->isStaticOrKinematicObject();
}

// The pairs Bullet keeps for contacts. Contacts only push bodies that move under forces: between two placed
// objects (static colliders, kinematic bodies such as animated bones, controllers) a pair would be found and
// solved for nothing, as queries, triggers and controllers make their own tests. A body switched to dynamic
// is taken out of the world and put back, which asks again for the pairs it now needs.
struct OverlapFilter : btOverlapFilterCallback {
    explicit OverlapFilter(PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // One moving side is enough to keep the pair. Two placed objects are refused before their
        // layers are looked at.
        if (!MovesUnderForces(a) && !MovesUnderForces(b)) return false;
        return world->MayCollide(a, b);
    }
    PhysicsWorld* world;
};

// Bullet's tree of every object, which the queries search too. A move searches the tree for new contact
// pairs only where one could be kept (see OverlapFilter): never for a trigger, and for a placed object only
// while some body moves under forces (a body that comes in or turns dynamic searches for itself). Those moves
// update the tree without the search, as Bullet's deferred mode does for that one move.
class Broadphase final : public btDbvtBroadphase {
  public:
    explicit Broadphase(const PhysicsWorld* w) : world_(w) {}
    void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* d) override {
        if (NeedsPairSearch(static_cast<const btCollisionObject*>(proxy->m_clientObject))) {
            btDbvtBroadphase::setAabb(proxy, lo, hi, d);
            return;
        }
        // While this flag is set Bullet updates the tree and leaves out the pair search. It must
        // be cleared straight after, or the next moving body would miss its new contacts as well.
        m_deferedcollide = true;
        btDbvtBroadphase::setAabb(proxy, lo, hi, d);
        m_deferedcollide = false;
    }

  private:
    bool NeedsPairSearch(const btCollisionObject* o) const {
        const PhysicsProxy* p = PhysicsProxy::Of(o);
        // Without a proxy nothing is known about the object, so the full search is made.
        if (!p) return true;
        if (p->trigger) return false;
        // DynamicBodies has to match the bodies really moving under forces: if it read 0 while one
        // existed, a placed object moved into that body would gain no contact pair.
        return MovesUnderForces(o) || world_->DynamicBodies() > 0;
    }
    const PhysicsWorld* world_;
};

// Calls one side's components with the other collider; kind 0 is enter, 1 is stay and any other
// value is exit. The caller calls it twice with the sides swapped so both are told.
void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, int kind) {
    if (!self || !other) return;
    GameObject* go = self->GetGameObject();
    if (!go) return;
    std::vector<Ref<Component>> targets;
    // A handler may add, remove or destroy components, so the list is copied as Refs first and
    // each entry is checked again just before its call.
    for (auto& c : go->Components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        // The other collider is tested on each round too, since an earlier handler in this loop
        // may have destroyed it.
        if (!t || !t->IsActiveAndEnabled() || !other) continue;
        if (kind == 0)
            t->OnTriggerEnter(*other);
        else if (kind == 1)
            t->OnTriggerStay(*other);
        else
            t->OnTriggerExit(*other);
    }
}

}  // namespace

// The cast is unchecked: a user pointer set on a Bullet object must be a PhysicsProxy or null.
PhysicsProxy* PhysicsProxy::Of(const btCollisionObject* object) {
    return object ? static_cast<PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

// The order of the members matters. The world is built from the dispatcher, broadphase, solver and
// configuration above it, and C++ destroys it before them because it is declared after them.
struct PhysicsWorld::Bt {
    explicit Bt(const PhysicsWorld* w) : broadphase(w) {}
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<OverlapFilter> filter;
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bt>(this)) {
    world_ = &bt_->world;
    bt_->filter = std::make_unique<OverlapFilter>(this);
    // Bullet keeps the bare pointer, so the filter is owned by bt_ next to the world that calls
    // it.
    world_->getPairCache()->setOverlapFilterCallback(bt_->filter.get());
    // A moved object's box in the broadphase tree reaches ahead in the direction it moves (by half its
    // size), so an object moving a little every frame, as a walking avatar's parts do, is put back in the
    // tree every few frames instead of every frame; the boxes only pick candidates, so no result changes.
    bt_->broadphase.setVelocityPrediction(1.0f);
    world_->setGravity(ToBt(gravity_));
    layers_ = LayerTable::FromContent();
}

PhysicsWorld::~PhysicsWorld() {
    Clear();
}

void PhysicsWorld::Clear() {
    // Components may still hold Bullet objects; take them out without touching the components.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
        // The walk runs from the end because a removal fills the hole with the last object; going
        // forward, the object moved into the hole would be missed.
        btCollisionObject* o = world_->getCollisionObjectArray()[i];
        // Bodies go through removeRigidBody, which also takes them off the list of non-static
        // bodies that the dynamics world keeps.
        if (auto* rb = btRigidBody::upcast(o))
            world_->removeRigidBody(rb);
        else
            world_->removeCollisionObject(o);
    }
    // The components outlive this call, so their pointers to the world are cut here; otherwise
    // they would point at a destroyed world after the destructor.
    for (Joint* j : joints_) j->constraint_.reset(), j->world_ = nullptr;
    for (Collider* c : colliders_) c->inWorld_ = false, c->world_ = nullptr;
    // countedDynamic_ and dynamicBodies_ are reset together so that a body joining a world later
    // is counted from a clean state.
    for (Rigidbody* b : bodies_) b->inWorld_ = false, b->countedDynamic_ = false, b->world_ = nullptr;
    dynamicBodies_ = 0;
    joints_.clear();
    colliders_.clear();
    bodies_.clear();
    // Contacts are dropped without Deliver, so no component is called from here or from the
    // destructor.
    contacts_.clear();
}

PhysicsWorld& PhysicsWorld::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        // The detached world is built on first use and kept for later calls until ResetCurrent
        // drops it.
        if (!Detached()) Detached() = std::make_unique<PhysicsWorld>();
        return *Detached();
    }
    // Every query comes here, most twice (the default mask, then the query).
    if (g_systemCache.runtime == rt) return *g_systemCache.system->world;
    // Reached on the first query of a runtime, after another runtime became current, and on each
    // query after shutdown.
    PhysicsSystem& system = rt->EnsureSystem<PhysicsSystem>();
    if (!system.shutDown) g_systemCache = {rt, &system};
    return *system.world;
}

// Gives the current runtime an empty world. The cache stays valid because it holds the system and
// not the world. Components of the old world are detached by its destructor and are not registered
// with the new one here.
void PhysicsWorld::ResetCurrent() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Detached().reset();
        return;
    }
    if (auto* sys = rt->GetSystem<PhysicsSystem>()) sys->world = std::make_unique<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vector3 g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    // Bullet's setGravity also writes the new value into active bodies, so each body's own flags
    // are applied after it and not before.
    for (Rigidbody* b : bodies_) b->ApplyFlags();
}

int PhysicsWorld::LayerOf(const btCollisionObject* o) {
    return LayerOfProxy(PhysicsProxy::Of(o));
}

// Maps a Bullet result to a component. A rigid body's object can stand for several colliders, so
// childIndex picks the part; when PartAt finds none, the proxy's own collider is used, which may
// be null.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    const PhysicsProxy* p = PhysicsProxy::Of(o);
    if (!p) return nullptr;
    if (p->body && !p->controller && o == static_cast<const btCollisionObject*>(p->body->BulletBody())) {
        Collider* part = p->body->PartAt(childIndex);
        return part ? part : p->collider;
    }
    return p->collider;
}

// Tells whether two objects may push each other. Parts of one body are kept apart, and an object
// without a proxy is judged by layer alone, as layer 0.
bool PhysicsWorld::MayCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    const PhysicsProxy* pa = PhysicsProxy::Of(a);
    const PhysicsProxy* pb = PhysicsProxy::Of(b);
    if (pa && pb) {
        if (pa->trigger || pb->trigger) return false;  // trigger contacts are found by their own pass
        if (pa->body && pa->body == pb->body) return false;
    }
    return layers_.Collides(LayerOf(a), LayerOf(b));
}

void PhysicsWorld::AddCollider(Collider* c) {
    // Adding the same collider twice changes nothing, so it cannot be tested or synced twice in a
    // pass.
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    c->world_ = this;
    // The number is given once and kept when the collider leaves and comes back. Contact keys and
    // result order rest on it, and 0 means not numbered yet.
    if (!c->proxy_.order) c->proxy_.order = NextOrder();
    colliders_.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    // Exits are sent first, while the collider is still registered and has its world.
    DropContactsOf(c);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    c->world_ = nullptr;
}

// Registers a body, or refreshes the depth of one already listed. Call it again after reparenting
// to bring the order up to date.
void PhysicsWorld::AddBody(Rigidbody* b) {
    if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
    b->world_ = this;
    // The depth is the number of ancestors: a root has 0, and a hand under an arm under a root has
    // 2.
    int depth = 0;
    for (Transform* t = b->GetTransform() ? b->GetTransform()->Parent() : nullptr; t; t = t->Parent())
        ++depth;
    b->depth_ = depth;
    // Parents come before their children, so the loops that push and pull transforms handle a
    // parent first. The stable sort keeps bodies of equal depth in the order they were added.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](Rigidbody* x, Rigidbody* y) { return x->depth_ < y->depth_; });
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    b->world_ = nullptr;
}

void PhysicsWorld::AddJoint(Joint* j) {
    if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
    joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
    j->world_ = nullptr;
}

// The joints stay registered after Drop, and Step calls Ensure on them again. Drop must not change
// joints_, since the loop walks the list itself.
void PhysicsWorld::DetachJoints(Rigidbody* b) {
    for (Joint* j : joints_)
        if (j->Uses(b)) j->Drop();
}

void PhysicsWorld::SyncTransforms() {
    syncedFrame_ = Time::FrameCount();
    // Only what moved since the last pass is read again.
    const std::uint64_t closed = Transform::NewEpoch();
    for (Collider* c : colliders_) c->SyncIfMoved(closed);
    for (Rigidbody* b : bodies_) b->PushTransform(closed);
}

// The first query of a frame pays for the sync and later ones reuse it. Transforms moved after
// that are picked up by Step, by an explicit SyncTransforms or by the first query of the next
// frame.
void PhysicsWorld::SyncForQuery() {
    if (syncedFrame_ != Time::FrameCount()) SyncTransforms();
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    SyncTransforms();
    // Joints are readied after the sync, when the bodies already stand at their current
    // transforms.
    for (Joint* j : joints_) j->Ensure();
    for (Rigidbody* b : bodies_) {
        btRigidBody* rb = b->BulletBody();
        // Sleeping bodies are left alone, as are kinematic ones, whose motion does not come from
        // forces.
        if (!rb || b->IsKinematic() || !rb->isActive()) continue;
        // With drag 2 and dt 0.02 the factor is 1 / 1.04, so a speed of 10 becomes about 9.62.
        // This form stays above 0 for any positive drag, so even a huge drag slows a body without
        // turning it round.
        if (b->Drag() > 0) rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + dt * b->Drag())));
        if (b->AngularDrag() > 0)
            rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + dt * b->AngularDrag())));
    }
    // With 0 substeps Bullet advances by exactly dt in one go and carries no remainder over to the
    // next call.
    world_->stepSimulation(dt, 0, dt);
    // Loops over a copy, so a change to bodies_ while transforms are written cannot break the
    // iteration.
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) b->PullTransform();
    // Writing the poses back moves transforms again. Colliders are synced a second time so the
    // trigger pass tests them where the step left them.
    const std::uint64_t closed = Transform::NewEpoch();
    for (Collider* c : colliders_) c->SyncIfMoved(closed);
    UpdateTriggers();
}

// Compares this step's overlaps with contacts_: a new pair enters, a known one stays, and one not
// seen again exits. Events are collected first and delivered at the end.
void PhysicsWorld::UpdateTriggers() {
    for (auto& [key, contact] : contacts_) contact.seen = false;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered, stayed, exited;
    // A collider moves with a rigid body or a controller on its object or above it.
    auto hasMover = [](const Collider* c) {
        // The quick answers come first; the climb through the parents finds movers the collider
        // itself is not tied to. Disabled ones do not count there.
        if (c->AttachedRigidbody() || c->Proxy().controller) return true;
        for (const Transform* t = c->GetTransform(); t; t = t->Parent()) {
            const GameObject* go = t->GetGameObject();
            for (const auto& comp : go->Components())
                if ((dynamic_cast<const Rigidbody*>(comp.get()) ||
                     dynamic_cast<const CharacterController*>(comp.get())) &&
                    comp->IsActiveAndEnabled())
                    return true;
        }
        return false;
    };
    for (Collider* t : std::vector<Collider*>(colliders_)) {
        if (!t->IsTrigger() || !t->InWorld()) continue;
        btCollisionObject* self = t->BulletObject();
        const int tl = LayerOf(self);
        ContactCollector cb(self,
                            [&](const btCollisionObject* o) { return layers_.Collides(tl, LayerOf(o)); });
        world_->contactTest(self, cb);
        const std::size_t firstEntered = entered.size();
        for (auto& [object, index] : cb.found) {
            Collider* other = ColliderOf(object, index);
            // Colliders on the trigger's own object are ignored, so an object does not trigger
            // itself.
            if (!other || other == t || other->GetGameObject() == t->GetGameObject()) continue;
            // Two overlapping colliders with no mover on either side send no events.
            if (!hasMover(t) && !hasMover(other)) continue;
            if (t->AttachedRigidbody() && t->AttachedRigidbody() == other->AttachedRigidbody()) continue;
            // The smaller number goes first, so orders 7 and 3 give the key (3, 7) from either
            // side. Two triggers that find each other therefore share one contact.
            const uint64_t ka = t->proxy_.order, kb = other->proxy_.order;
            const auto key = ka < kb ? std::make_pair(ka, kb) : std::make_pair(kb, ka);
            auto it = contacts_.find(key);
            if (it == contacts_.end()) {
                Contact c;
                c.a = ka < kb ? t : other;
                c.b = ka < kb ? other : t;
                // Marked seen at once, so further contact points, or the other trigger's own turn,
                // do not report a stay in the step of the enter.
                c.seen = true;
                contacts_.emplace(key, c);
                entered.emplace_back(c.a, c.b);
            } else if (!it->second.seen) {
                // The flag lets a pair through once per step, however many contact points it has.
                it->second.seen = true;
                stayed.emplace_back(it->second.a, it->second.b);
            }
        }
        // What this trigger meets for the first time comes in creation order, whatever order the
        // broadphase tree visits them in.
        const uint64_t own = t->proxy_.order;
        // Gives the number of the partner in a pair. For own = 5, the pairs (2, 5) and (5, 9) give
        // 2 and 9, so the first is delivered before the second.
        auto otherOrder = [own](const std::pair<Ref<Collider>, Ref<Collider>>& p) {
            const uint64_t a = p.first->proxy_.order;
            return a == own ? p.second->proxy_.order : a;
        };
        // Sorts just the tail added by this trigger; what earlier triggers entered keeps its
        // place.
        std::sort(entered.begin() + static_cast<std::ptrdiff_t>(firstEntered), entered.end(),
                  [&](const auto& x, const auto& y) { return otherOrder(x) < otherOrder(y); });
    }
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (!it->second.seen) {
            exited.emplace_back(it->second.a, it->second.b);
            // The contact is erased before its exit is delivered, so a handler that removes the
            // collider does not cause a second exit.
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    // Handlers run once the walks over contacts_ are done, because they may remove colliders and
    // so change that map through DropContactsOf.
    for (auto& [a, b] : entered) Deliver(a, b, 0), Deliver(b, a, 0);
    for (auto& [a, b] : stayed) Deliver(a, b, 1), Deliver(b, a, 1);
    for (auto& [a, b] : exited) Deliver(a, b, 2), Deliver(b, a, 2);
}

void PhysicsWorld::DropContactsOf(Collider* c) {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exited;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        // Contacts with a side that no longer exists are cleared out on the way; Deliver returns
        // at once for those, so they send nothing.
        if (it->second.a.get() == c || it->second.b.get() == c || !it->second.a || !it->second.b) {
            exited.emplace_back(it->second.a, it->second.b);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    // Delivered after the loop, since a handler may remove another collider and come back into
    // this method.
    for (auto& [a, b] : exited) Deliver(a, b, 2), Deliver(b, a, 2);
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggerInteraction q,
                           RaycastHit* hit) {
    SyncForQuery();
    const float len = ClampDistance(maxDistance);
    // A zero direction has no line to test. As with any miss, hit is left untouched.
    if (ray.direction.SqrMagnitude() < 1e-12f) return false;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * len);
    QueryFilter filter{mask, HitsTriggers(q)};
    RayCollector cb(from, filter, false);
    world_->rayTest(from, to, cb);
    if (!cb.m_collisionObject) return false;
    if (hit) {
        const auto& h = cb.nearest;
        // The fraction runs from 0 to 1 along the ray: 0.25 with len 40 gives a distance of 10.
        hit->distance = h.fraction * len;
        hit->point = ray.origin + ray.direction * hit->distance;
        hit->normal = FromBt(h.normal.normalized());
        hit->collider = ColliderOf(h.object, h.child);
    }
    return true;
}

// Returns the hits nearest first; equal distances keep the order Bullet reported them in. A mesh
// crossed in several triangles can appear more than once.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t mask,
                                                 QueryTriggerInteraction q) {
    SyncForQuery();
    std::vector<RaycastHit> out;
    const float len = ClampDistance(maxDistance);
    if (ray.direction.SqrMagnitude() < 1e-12f) return out;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * len);
    QueryFilter filter{mask, HitsTriggers(q)};
    RayCollector cb(from, filter, true);
    world_->rayTest(from, to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit r;
        r.distance = h.fraction * len;
        r.point = ray.origin + ray.direction * r.distance;
        r.normal = FromBt(h.normal.normalized());
        r.collider = ColliderOf(h.object, h.child);
        out.push_back(r);
    }
    return out;
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, float maxDistance, uint32_t mask,
                              QueryTriggerInteraction q, RaycastHit* hit) {
    SyncForQuery();
    const float len = ClampDistance(maxDistance);
    // The negated test on the radius also turns NaN away.
    if (ray.direction.SqrMagnitude() < 1e-12f || !(radius > 0)) return false;
    QueryFilter filter{mask, HitsTriggers(q)};
    btSphereShape sphere(radius);
    // What the sphere already overlaps where it starts is not a hit.
    btCollisionObject probe;
    // The probe is a local object that is not added to the world; contactTest needs just its shape
    // and transform.
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(ray.origin)));
    ContactCollector start(&probe, [&](const btCollisionObject* o) { return filter.Accept(o); });
    world_->contactTest(&probe, start);
    // The set folds repeated contact points into one entry. It works by Bullet object, so a body
    // touched by one part at the start is skipped with all its parts.
    std::unordered_set<const btCollisionObject*> skip;
    for (auto& f : start.found) skip.insert(f.first);

    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        Sweep(const btVector3& a, const btVector3& b, const QueryFilter& f,
              const std::unordered_set<const btCollisionObject*>& s)
            : ClosestConvexResultCallback(a, b), filter(f), skip(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return !skip.count(o) && filter.Accept(o);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world) override {
            // Bullet reports a result when it is no farther than the closest so far, so child
            // stays in step with the object the base class stores.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, world);
        }
        const QueryFilter& filter;
        const std::unordered_set<const btCollisionObject*>& skip;
        int child = -1;
    };
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * len);
    Sweep cb(from, to, filter, skip);
    world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb, 0);
    if (!cb.hasHit()) return false;
    if (hit) {
        // The distance is how far the centre travels, while the point lies on the surface. A
        // sphere of radius 1 sent at a wall 10 away stops at about 9, with the point at about 10.
        hit->distance = cb.m_closestHitFraction * len;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit->collider = ColliderOf(cb.m_hitCollisionObject, cb.child);
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t mask,
                                                   QueryTriggerInteraction q) {
    SyncForQuery();
    std::vector<Collider*> out;
    // Negative and NaN radii find nothing. A radius of 0 is allowed and is tested below as a tiny
    // sphere of 0.0001.
    if (!(radius >= 0)) return out;
    QueryFilter filter{mask, HitsTriggers(q)};
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    ContactCollector cb(&probe, [&](const btCollisionObject* o) { return filter.Accept(o); });
    world_->contactTest(&probe, cb);
    for (auto& [object, index] : cb.found) {
        Collider* c = ColliderOf(object, index);
        // Several contact points or parts can lead to the same collider, which is listed once.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    // Creation order makes the result independent of how the broadphase tree visits the objects.
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->Proxy().order < b->Proxy().order; });
    return out;
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, uint32_t mask, QueryTriggerInteraction q) {
    SyncForQuery();
    QueryFilter filter{mask, HitsTriggers(q)};
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    ContactCollector cb(&probe, [&](const btCollisionObject* o) { return filter.Accept(o); });
    world_->contactTest(&probe, cb);
    // One touching contact is enough, so no collider is looked up and objects without one count
    // too.
    return !cb.found.empty();
}

// ---- RaycastHit ----

Transform* RaycastHit::GetTransform() const {
    return collider ? collider->GetTransform() : nullptr;
}
GameObject* RaycastHit::GetGameObject() const {
    return collider ? collider->GetGameObject() : nullptr;
}
Rigidbody* RaycastHit::RigidbodyOf() const {
    return collider ? collider->AttachedRigidbody() : nullptr;
}
const std::string& RaycastHit::Tag() const {
    // The method returns a reference, so the empty result must outlive the call; a static string
    // does.
    static const std::string none;
    return collider ? collider->Tag() : none;
}

// ---- static entry points ----

uint32_t Physics::DefaultRaycastLayers() {
    return PhysicsWorld::Current().Layers().DefaultQueryMask();
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Current().Raycast(Ray(origin, direction), maxDistance, layerMask, q, hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
    return PhysicsWorld::Current().Raycast(ray, maxDistance, layerMask, q, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Current().RaycastAll(Ray(origin, direction), maxDistance, layerMask, q);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit* hit, uint32_t layerMask,
                       QueryTriggerInteraction q) {
    const Vector3 d = end - start;
    const float len = d.Magnitude();
    // Points this close give no usable direction, and the division below would fail for a length
    // of 0.
    if (len < 1e-6f) return false;
    // From (0, 0, 0) to (3, 0, 4) the length is 5 and the direction (0.6, 0, 0.8), so the ray ends
    // at the end point and hit distances are in world units.
    return PhysicsWorld::Current().Raycast(Ray(start, d / len), len, layerMask, q, hit);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Current().SphereCast(Ray(origin, direction), radius, maxDistance, layerMask, q, hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction q) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, q);
}

bool Physics::CheckSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Current().CheckSphere(center, radius, layerMask, q);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Current().SyncTransforms();
}
Vector3 Physics::Gravity() {
    return PhysicsWorld::Current().Gravity();
}
void Physics::SetGravity(Vector3 g) {
    PhysicsWorld::Current().SetGravity(g);
}
bool Physics::QueriesHitTriggers() {
    return PhysicsWorld::Current().QueriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Current().SetQueriesHitTriggers(hit);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // The matrix stores which pairs collide, so ignoring is the opposite of what it returns.
    return !PhysicsWorld::Current().Layers().Collides(a, b);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The trigger pass reads the matrix in each step, so an overlap between layers turned off here
    // ends with an exit in the next one.
    PhysicsWorld::Current().Layers().SetCollides(a, b, !ignore);
}

int LayerMask::NameToLayer(const std::string& name) {
    // The names come from the current world's table, so the answer can differ between runtimes.
    // Test for -1 before shifting by the result; GetMask skips unknown names by itself.
    return PhysicsWorld::Current().Layers().NameToLayer(name);
}
std::string LayerMask::LayerToName(int layer) {
    return PhysicsWorld::Current().Layers().LayerToName(layer);
}
uint32_t LayerMask::GetMask(std::initializer_list<std::string> names) {
    return PhysicsWorld::Current().Layers().GetMask(names);
}

}  // namespace engine
