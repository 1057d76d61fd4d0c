/*
 * Gives each collider a Bullet shape and collision object and keeps them in step with the
 * transform. EnsureShape creates the pair through the subclass's MakeShape, Place copies pose and
 * scale into it, and setters that alter the geometry rebuild it through ShapeChanged. A collider
 * either stands in the world with its own object (inWorld_) or lends its shape to an enabled rigid
 * body (attached_); OnEnable picks between the two and OnDisable undoes either. AppendTriangles is
 * a separate path that turns LocalTriangles into world-space triangles without Bullet.
 */
#include "platform/engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() {
    proxy_.collider = this;
}

Collider::~Collider() {
    if (world_) {
        RemoveStandalone();
        world_->RemoveCollider(this);
    }
}

void Collider::DescribeBase(TypeBuilder& t) {
    t.Field("isTrigger", &Collider::isTrigger_);
    t.Field("center", &Collider::center_);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    proxy_.trigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

// Gives null for a solid collider that no body has taken in, even if a Rigidbody sits on the same
// object.
Rigidbody* Collider::AttachedRigidbody() const {
    if (attached_) return attached_;
    // A trigger collider does not join the body's shape but still moves with it.
    if (isTrigger_ && GetGameObject()) {
        Rigidbody* rb = GetGameObject()->GetComponent<Rigidbody>();
        if (rb && rb->IsActiveAndEnabled()) return rb;
    }
    return nullptr;
}

btCollisionShape* Collider::Shape() {
    EnsureShape();
    return shape_.get();
}

void Collider::EnsureShape() {
    if (shape_) return;
    shape_ = MakeShape();
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    // Bullet stores this raw address, and it is the way back from a collision object to its
    // collider, so proxy_ must live as long as object_.
    object_->setUserPointer(&proxy_);
    proxy_.trigger = isTrigger_;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object_->setCollisionFlags(flags);
    // A fresh Bullet shape has unit scaling. Resetting the cached scale makes the next Place apply
    // the transform's scale again; with a stale (2, 1, 1) here it would see no difference and
    // leave the new shape unscaled.
    lastScale_ = Vector3(1, 1, 1);
    if (auto* cc = dynamic_cast<CharacterController*>(this)) {
        proxy_.controller = cc;
        object_->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        object_->setActivationState(DISABLE_DEACTIVATION);
    }
}

// An upright shape adds the centre offset along world axes, without the object's rotation or
// scale: at (0, 5, 0) with centre (0, 1, 0) the result is (0, 6, 0) however the object is turned.
void Collider::WorldPose(Vector3* position, Quaternion* rotation) const {
    const Transform* t = GetTransform();
    if (FollowsRotation()) {
        t->TransformPointAndRotation(center_, position, rotation);
    } else {
        *position = t->Position() + center_;
        *rotation = Quaternion::Identity();
    }
}

void Collider::Sync() {
    // A collider that is part of a rigid body moves with the body; its own object is out of the world, and
    // going back in (AddStandalone) places it first.
    if (inWorld_) Place();
}

void Collider::SyncIfMoved(std::uint64_t closed) {
    if (!inWorld_) return;
    const Transform* t = GetTransform();
    if (!t) return;
    // This has to be asked before seenEpoch_ advances to `closed`, or changes made since the last
    // pass would be missed.
    const bool moved = t->ChangedSince(seenEpoch_);
    seenEpoch_ = closed;
    if (moved) Place();
}

// Compares exactly with the last pose and scale pushed, so a resting collider costs no broadphase
// work. For an upright shape the rotation is the identity each time and the scale is not read.
void Collider::Place() {
    if (!object_ || !GetTransform()) return;
    Vector3 p;
    Quaternion q;
    WorldPose(&p, &q);
    bool changed = !(p == lastPosition_) || !(q == lastRotation_);
    if (FollowsRotation()) {
        const Vector3 s = GetTransform()->LossyScale();
        const Vector3 a(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
        if (!(a == lastScale_)) {
            lastScale_ = a;
            shape_->setLocalScaling(ToBt(a));
            changed = true;
        }
    }
    if (!changed) return;
    lastPosition_ = p;
    lastRotation_ = q;
    object_->setWorldTransform(ToBt(p, q));
    if (inWorld_ && world_) world_->Bullet().updateSingleAabb(object_.get());
}

void Collider::AddStandalone() {
    if (inWorld_ || !world_) return;
    EnsureShape();
    lastPosition_ = Vector3(1e30f, 0, 0);  // force the first placing
    // Place must run while inWorld_ is still false: it then skips the bounding-box update, since
    // the broadphase has no entry for the object until the next call adds it, already posed.
    Place();
    world_->Bullet().addCollisionObject(object_.get(), btBroadphaseProxy::DefaultFilter,
                                        btBroadphaseProxy::AllFilter);
    inWorld_ = true;
}

void Collider::RemoveStandalone() {
    if (!inWorld_ || !world_) return;
    world_->Bullet().removeCollisionObject(object_.get());
    inWorld_ = false;
}

// Does nothing before the first build, so earlier setter calls just store values for EnsureShape.
// inWorld_ is read first because RemoveStandalone clears it. A carrying body must rebuild, as it
// used the shape freed here; a collider that was neither carried nor in the world stays out.
void Collider::ShapeChanged() {
    if (!shape_) return;
    const bool wasIn = inWorld_;
    RemoveStandalone();
    Rigidbody* body = attached_;
    shape_.reset();
    object_.reset();
    EnsureShape();
    if (body) {
        body->Rebuild();
    } else if (wasIn) {
        AddStandalone();
    }
}

void Collider::Awake() {
    EnsureShape();
}

void Collider::OnEnable() {
    PhysicsWorld& w = PhysicsWorld::Current();
    w.AddCollider(this);
    Rigidbody* rb = GetGameObject()->GetComponent<Rigidbody>();
    // A trigger keeps its own object. For the rest, attached_ after the rebuild tells whether the
    // body took the shape; if so, adding the standalone object as well would put the collider in
    // the world twice.
    if (rb && rb->IsActiveAndEnabled() && rb->world_ == &w && !isTrigger_) {
        rb->Rebuild();  // the body takes this collider into its shape
        if (attached_) return;
    }
    AddStandalone();
}

void Collider::OnDisable() {
    if (!world_) return;
    RemoveStandalone();
    world_->RemoveCollider(this);
    if (Rigidbody* rb = attached_) {
        // Cleared before the rebuild, so the body no longer counts as this collider's carrier
        // while it makes its new shape.
        attached_ = nullptr;
        rb->Rebuild(this);
    }
}

void Collider::OnDestroy() {}

void Collider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    std::vector<Vector3> local;
    std::vector<int> tris;
    LocalTriangles(local, tris);
    const Transform* t = GetTransform();
    // Local indices count from zero, so they are shifted past the vertices already in the output:
    // with 8 there, local index 2 becomes 10. Several colliders can thus share one pair of lists.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& v : local) {
        vertices.push_back(FollowsRotation() ? t->TransformPoint(center_ + v) : t->Position() + center_ + v);
    }
    // A mirroring scale turns the faces inside out; swap the winding back.
    const Vector3 s = t->LossyScale();
    // An odd number of negative axes mirrors: (-1, 1, 1) multiplies to -1 and swaps, (-1, -1, 1)
    // to 1 and does not.
    const bool mirrored = FollowsRotation() && s.x * s.y * s.z < 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        triangles.push_back(base + tris[i]);
        triangles.push_back(base + (mirrored ? tris[i + 2] : tris[i + 1]));
        triangles.push_back(base + (mirrored ? tris[i + 1] : tris[i + 2]));
    }
}

// ---- shapes ----

namespace {

void BoxTriangles(Vector3 half, std::vector<Vector3>& v, std::vector<int>& t) {
    const int b = static_cast<int>(v.size());
    // The corner number encodes the signs: bit 0 is x, bit 1 is y, bit 2 is z, so corner 5 is (+x,
    // -y, +z). The face table relies on this order.
    for (int i = 0; i < 8; ++i)
        v.emplace_back(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    const int f[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                          {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (auto& tri : f) t.insert(t.end(), {b + tri[0], b + tri[1], b + tri[2]});
}

// A latitude-longitude sphere, stretched along `axis` by `halfLength` for capsules.
void RoundTriangles(float radius, float halfLength, int axis, std::vector<Vector3>& v, std::vector<int>& t) {
    constexpr int kRings = 8, kSegments = 12;
    const int b = static_cast<int>(v.size());
    for (int r = 0; r <= kRings; ++r) {
        const float phi = Mathf::PI * r / kRings;  // from the top pole down
        for (int s = 0; s < kSegments; ++s) {
            const float theta = 2 * Mathf::PI * s / kSegments;
            float up = std::cos(phi) * radius;
            // Cuts the sphere at the equator and moves the halves apart. With radius 0.5 and
            // halfLength 0.5 the top pole lies at 1.0 and ring 4 at 0.5, while ring 5 drops to
            // about -0.69, so the quads between those two rings span the straight side.
            up += r <= kRings / 2 ? halfLength : -halfLength;
            const float a = std::sin(phi) * radius * std::cos(theta),
                        c = std::sin(phi) * radius * std::sin(theta);
            Vector3 p = axis == 0 ? Vector3(up, a, c) : axis == 2 ? Vector3(a, c, up) : Vector3(a, up, c);
            v.push_back(p);
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const int i0 = b + r * kSegments + s, i1 = b + r * kSegments + (s + 1) % kSegments;
            const int j0 = i0 + kSegments, j1 = i1 + kSegments;
            t.insert(t.end(), {i0, i1, j1, i0, j1, j0});
        }
}

}  // namespace

void BoxCollider::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() {
    // A box 0.05 thick has a half extent of 0.025, so its margin drops to 0.0125; a unit cube gets
    // the full 0.04.
    const Vector3 h(std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f);
    auto box = std::make_unique<btBoxShape>(ToBt(h));
    // Keep the margin inside thin boxes so that their faces stay where the size says.
    box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
    return box;
}

void BoxCollider::LocalTriangles(std::vector<Vector3>& v, std::vector<int>& t) const {
    BoxTriangles(size_ * 0.5f, v, t);
}

void SphereCollider::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() {
    return std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(radius_)));
}

void SphereCollider::LocalTriangles(std::vector<Vector3>& v, std::vector<int>& t) const {
    RoundTriangles(radius_, 0, 1, v, t);
}

void CapsuleCollider::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius_);
    t.Field("height", &CapsuleCollider::height_);
    t.Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis < 0 || axis > 2 ? 1 : axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() {
    const float r = std::max(1e-4f, std::fabs(radius_));
    // height_ includes both caps, while Bullet takes the cylinder part alone: height 2 and radius
    // 0.5 leave 1. A height below twice the radius is clamped to 0, which gives a sphere.
    const float cyl = std::max(0.0f, std::fabs(height_) - 2 * r);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cyl);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cyl);
        default:
            return std::make_unique<btCapsuleShape>(r, cyl);
    }
}

void CapsuleCollider::LocalTriangles(std::vector<Vector3>& v, std::vector<int>& t) const {
    RoundTriangles(radius_, std::max(0.0f, height_ * 0.5f - radius_), direction_, v, t);
}

// ---- mesh ----

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("mesh", &MeshCollider::meshName_);
    t.Field("vertices", &MeshCollider::vertices_);
    t.Field("triangles", &MeshCollider::triangles_);
}

void MeshCollider::Awake() {
    // Vertices already present take priority over the named file. After a failed load the empty
    // mesh still gets a shape, one that hits nothing.
    if (!meshName_.empty() && vertices_.empty()) LoadMesh(meshName_);
    Collider::Awake();
}

bool MeshCollider::LoadMesh(const std::string& name) {
    const std::string path = "physics/meshes/" + name + ".json";
    auto text = Assets::ReadContentFile(path);
    if (!text) {
        LogError("MeshCollider: no mesh file " + path);
        return false;
    }
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("vertices") || !j.contains("triangles") ||
        !j["vertices"].is_array() || !j["triangles"].is_array()) {
        LogError("MeshCollider: " + path + " needs \"vertices\" and \"triangles\" arrays");
        return false;
    }
    // Everything is read into locals and handed over after the last check, so a bad file leaves
    // the current mesh and name as they were.
    std::vector<Vector3> verts;
    std::vector<int> tris;
    for (auto& v : j["vertices"]) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            LogError("MeshCollider: " + path + ": a vertex is not [x, y, z]");
            return false;
        }
        verts.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    for (auto& i : j["triangles"]) {
        if (!i.is_number_integer() || i.get<int>() < 0 || i.get<int>() >= static_cast<int>(verts.size())) {
            LogError("MeshCollider: " + path + ": a triangle index is out of range");
            return false;
        }
        tris.push_back(i.get<int>());
    }
    if (tris.size() % 3 != 0) {
        LogError("MeshCollider: " + path + ": the triangle list is not a multiple of three");
        return false;
    }
    meshName_ = name;
    SetMesh(std::move(verts), std::move(tris));
    return true;
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() {
    // btBvhTriangleMeshShape refers to this mesh instead of copying it, so the mesh must outlive
    // the shape. ShapeChanged frees the old shape before calling here, which allows the
    // replacement.
    triangleMesh_ = std::make_unique<btTriangleMesh>();
    const int n = static_cast<int>(vertices_.size());
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        triangleMesh_->addTriangle(ToBt(vertices_[a]), ToBt(vertices_[b]), ToBt(vertices_[c]));
    }
    if (triangleMesh_->getNumTriangles() == 0) return std::make_unique<btCompoundShape>();  // hits nothing
    return std::make_unique<btBvhTriangleMeshShape>(triangleMesh_.get(), true);
}

void MeshCollider::LocalTriangles(std::vector<Vector3>& v, std::vector<int>& t) const {
    // Overwrites instead of appending; AppendTriangles passes empty lists and shifts the indices
    // itself.
    v = vertices_;
    t = triangles_;
}

}  // namespace engine
