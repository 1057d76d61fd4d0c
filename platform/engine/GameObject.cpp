/*
 * Builds the scene tree out of objects, components and transforms, and carries named messages,
 * coroutines, delayed calls and destruction across it. Transforms store local poses only; world
 * poses are worked out by walking parent_, and pose changes are stamped through Touched. Sibling
 * order lives in the parent's children_ or, for roots, in the scene's roots, so code that moves an
 * object must keep those lists, parent_ and scene_ in step. Switching on and off, routines and
 * destruction are handed to the current Runtime::Impl. Message sending holds Ref handles, because
 * the methods called may destroy their own targets.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/Log.h"
#include "platform/engine/RuntimeInternal.h"

namespace engine {

// ---- Object ----

namespace {
// Counting starts at 1, and the atomic increment gives objects made on different threads different
// ids.
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}

Object::~Object() {
    MarkDead();
}

// The token is made on first request, so objects without handles carry none. It copies the present
// state, so a token first asked for after MarkDead already reads dead. Being shared, it can
// outlive the object and still answer, which is why the destructor marks it too.
const std::shared_ptr<detail::LifeToken>& Object::LifeToken() const {
    if (!token_) {
        token_ = std::make_shared<detail::LifeToken>();
        token_->alive = !dead_;
    }
    return token_;
}

void Object::MarkDead() {
    dead_ = true;
    if (token_) token_->alive = false;
}

// ---- Component ----

Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const {
    return go_ ? go_->GetTransform() : nullptr;
}

const std::string& Component::Name() const {
    // The reference returned must stay valid without an object, hence a static string and not a
    // temporary.
    static const std::string empty;
    return go_ ? go_->Name() : empty;
}

void Component::SetName(std::string name) {
    if (go_) go_->SetName(std::move(name));
}

const std::string& Component::Tag() const {
    static const std::string untagged = "Untagged";
    return go_ ? go_->Tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const {
    return Tag() == tag;
}

void Component::SetEnabled(bool enabled) {
    // Types with a fixed flag, repeated values and destroyed components stop here, so no hook runs
    // for them.
    if (!HasEnabledFlag() || enabled_ == enabled || destroyed_) return;
    // The flag is stored even if nothing can be switched now, so a component on an inactive object
    // keeps the choice for later.
    enabled_ = enabled;
    Runtime::Impl* rt = CurrentImpl();
    // Not yet created (its object is being switched on right now): the creation step looks at the flag.
    if (!rt || !go_ || !go_->activeInHierarchy_ || !awoken_) return;
    // live_ is tested besides the flag so that a component already switched on or off isn't
    // switched again.
    if (enabled && !live_)
        rt->GoLive(this);
    else if (!enabled && live_)
        rt->GoDead(this);
}

void Component::SendMessage(const std::string& method, std::any arg, SendMessageOptions options) const {
    if (go_) go_->SendMessage(method, std::move(arg), options);
}

void Component::AddMethod(std::string name, std::function<void(const std::any&)> fn) {
    if (!extra_) extra_ = std::make_unique<Extra>();
    // Names stay unique within the instance: adding one twice replaces the function in place and
    // keeps its position.
    for (auto& [n, f] : extra_->methods)
        if (n == name) {
            f = std::move(fn);
            return;
        }
    extra_->methods.emplace_back(std::move(name), std::move(fn));
}

// Looks in the same two places as CallMethod, so a name accepted here is one CallMethod will find.
bool Component::HasMethod(const std::string& name) const {
    if (extra_)
        for (auto& [n, f] : extra_->methods)
            if (n == name) return true;
    return type_ && type_->FindMethod(name);
}

// An instance method hides the type's method of the same name. The result tells whether the name
// was found, not whether the method ran.
bool Component::CallMethod(const std::string& name, const std::any& arg) {
    if (extra_)
        for (auto& [n, f] : extra_->methods)
            if (n == name) {
                auto fn = f;  // the call may add methods
                fn(arg);
                return true;
            }
    if (!type_) return false;
    const MethodInfo* m = type_->FindMethod(name);
    if (!m) return false;
    if (m->takesArgument && !arg.has_value()) {
        LogError("Failed to call method " + type_->name + "." + name +
                 ": it takes an argument and none was given");
        // Counts as found, so SendMessage doesn't add a "no receiver" error to the one just
        // logged.
        return true;
    }
    Routine r = m->call(*this, arg);
    // A routine returned by the method is started under the method's name, so StopCoroutine(name)
    // can reach it. On a component that isn't a Behaviour it is dropped unstarted.
    if (m->returnsRoutine && r.Valid()) {
        if (auto* b = dynamic_cast<Behaviour*>(this)) b->StartCoroutine(name, std::move(r));
    }
    return true;
}

// ---- Behaviour ----

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    // The empty name marks an unnamed routine, which StopCoroutine(name) never matches; it has to
    // be stopped by handle or with all the others.
    return StartCoroutine(std::string(), std::move(routine));
}

RoutineHandle Behaviour::StartCoroutine(std::string name, Routine routine) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt) return {};
    detail::RoutineTask* t = rt->Start(this, std::move(name), std::move(routine));
    // A null task means nothing was started, and the caller gets an invalid handle.
    return t ? RoutineHandle{t->id} : RoutineHandle{};
}

RoutineHandle Behaviour::StartCoroutine(const std::string& methodName, const std::any& arg) {
    const MethodInfo* m = Type().FindMethod(methodName);
    if (!m || !m->returnsRoutine) {
        LogError("Coroutine '" + methodName + "' couldn't be started: " + Type().name +
                 " has no such routine method");
        return {};
    }
    if (m->takesArgument && !arg.has_value()) {
        LogError("Coroutine '" + methodName +
                 "' couldn't be started: it takes an argument and none was given");
        return {};
    }
    // This and the checks above come before the method is called, so a refused start runs none of
    // its code.
    if (!GetGameObject()->ActiveInHierarchy()) {
        LogError("Coroutine '" + methodName + "' couldn't be started because the object '" + Name() +
                 "' is inactive");
        return {};
    }
    // The second argument is a Routine, so this picks the overload that takes one and doesn't call
    // itself.
    return StartCoroutine(methodName, m->call(*this, arg));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt || !handle.Valid()) return;
    auto it = rt->taskById.find(handle.id);
    // A handle works only on the component that started the routine; one from another component,
    // or one no longer in the map, is ignored.
    if (it != rt->taskById.end() && it->second->owner == this) rt->Stop(it->second);
}

void Behaviour::StopCoroutine(const std::string& name) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt || !extra_) return;
    // Works on a copy so that the loop stays valid if Stop changes the list.
    auto copy = extra_->routines;
    for (auto* t : copy)
        if (t->name == name && !name.empty()) rt->Stop(t);
}

void Behaviour::StopAllCoroutines() {
    if (Runtime::Impl* rt = CurrentImpl()) rt->StopAll(this);
}

int Behaviour::RunningCoroutineCount() const {
    if (!extra_) return 0;
    int n = 0;
    for (auto* t : extra_->routines)
        if (!t->stopped && !t->done) ++n;
    return n;
}

void Behaviour::Invoke(const std::string& method, float delay) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt || destroyed_ || go_->destroyed_) return;  // being destroyed: nothing more to call
    if (!HasMethod(method)) {
        LogError("Trying to Invoke method: " + Type().name + "." + method + " couldn't be called.");
        return;
    }
    if (!extra_) extra_ = std::make_unique<Extra>();
    // The due time is absolute: a delay of 2 requested at game time 10 gives 12. The same entry
    // goes into the runtime's list and this component's, so both see its cancelled flag.
    auto* e = new detail::InvokeEntry{this, method, rt->Now() + delay, 0, false, false};
    rt->invokes.push_back(e);
    extra_->invokes.push_back(e);
}

void Behaviour::InvokeRepeating(const std::string& method, float delay, float rate) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt || destroyed_ || go_->destroyed_) return;  // being destroyed: nothing more to call
    // Zero and negative rates are refused here as well, before anything is queued.
    if (rate <= 0.00001f) {
        LogError("InvokeRepeating " + method + ": the repeat rate has to be larger than 0.00001");
        return;
    }
    if (!HasMethod(method)) {
        LogError("Trying to Invoke method: " + Type().name + "." + method + " couldn't be called.");
        return;
    }
    if (!extra_) extra_ = std::make_unique<Extra>();
    auto* e = new detail::InvokeEntry{this, method, rt->Now() + delay, rate, true, false};
    rt->invokes.push_back(e);
    extra_->invokes.push_back(e);
}

void Behaviour::CancelInvoke() {
    // Null in place of a name applies to all pending calls of this component.
    if (Runtime::Impl* rt = CurrentImpl()) rt->CancelInvokes(this, nullptr);
}

void Behaviour::CancelInvoke(const std::string& method) {
    if (Runtime::Impl* rt = CurrentImpl()) rt->CancelInvokes(this, &method);
}

bool Behaviour::IsInvoking() const {
    if (!extra_) return false;
    // Cancelled entries can still be in the list, so finding one isn't enough.
    for (auto* e : extra_->invokes)
        if (!e->cancelled) return true;
    return false;
}

bool Behaviour::IsInvoking(const std::string& method) const {
    if (!extra_) return false;
    for (auto* e : extra_->invokes)
        if (!e->cancelled && e->method == method) return true;
    return false;
}

// ---- Transform ----

std::atomic<std::uint64_t> detail::transformEpoch{1};

// The local position is a point in the parent's space, so the parent carries it on up to the root.
Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    // Stores the world point as seen from the parent: 12 on x under an unturned, unscaled parent
    // at 10 becomes local 2.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touched();
}

Quaternion Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // The parent's inverse goes on the left, where it cancels the parent's rotation when
    // Rotation() multiplies it back in. Normalizing keeps rounding errors from building up.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q).Normalized();
    Touched();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Each setter reads only the parent's pose, so neither call disturbs the other's result.
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    // Scales are multiplied axis by axis and rotations between levels are ignored: 2 under a
    // parent of 3 gives 6.
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::SetForward(Vector3 forward) {
    SetRotation(Quaternion::LookRotation(forward, Vector3::Up()));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    // The order is scale, rotate, move, then the parent's turn. With position 5, scale 2 and no
    // rotation, 1 on x becomes 1 * 2 + 5 = 7.
    Vector3 r = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(r) : r;
}

void Transform::TransformPointAndRotation(Vector3 p, Vector3* point, Quaternion* rotation) const {
    // The point goes up from here to the root, as TransformPoint takes it; the rotation is multiplied from
    // the root down, as Rotation() does, so both match those calls to the bit.
    constexpr int kKept = 32;
    // A fixed array on the stack avoids an allocation for hierarchies up to 32 levels deep.
    const Transform* chain[kKept];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kKept; t = t->parent_) {
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
        chain[n++] = t;
    }
    // Here t is the first ancestor not kept, and p is already in its local space, so it can take
    // over from there.
    if (t) {  // deeper than kept: the rest the usual way
        *point = t->TransformPoint(p);
        Quaternion q = t->Rotation();
        for (int i = n - 1; i >= 0; --i) q = q * chain[i]->localRotation_;
        *rotation = q;
        return;
    }
    *point = p;
    // The loop ran at least once, for this transform, so n is 1 or more; the last entry is the
    // root.
    Quaternion q = chain[n - 1]->localRotation_;
    for (int i = n - 2; i >= 0; --i) q = q * chain[i]->localRotation_;
    *rotation = q;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undoes TransformPoint in reverse order: parent, move, rotation, scale. With position 5 and
    // scale 2, 7 on x gives (7 - 5) / 2 = 1.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 r = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    // An axis scaled to zero can't be undone; it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(Vector3 d) const {
    // Uses rotation alone, so position and scale don't matter and the length is kept.
    return Rotation() * d;
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const {
    return Quaternion::Inverse(Rotation()) * d;
}
Vector3 Transform::TransformVector(Vector3 v) const {
    // Subtracting the transformed origin removes the position and leaves rotation and scale in
    // effect.
    return TransformPoint(v) - TransformPoint(Vector3::Zero());
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return InverseTransformPoint(v) - InverseTransformPoint(Vector3::Zero());
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The parent's matrix stands on the left, so the local one is applied to a point first.
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    return LocalToWorldMatrix().Inverse();
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    // Self turns the delta but doesn't scale it, so the distance is in world units even on a
    // scaled object.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 euler, Space relativeTo) {
    Quaternion q = Quaternion::Euler(euler);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes, which needs no parent. The
        // world case multiplies on the left, and so goes through the world rotation.
        localRotation_ = (localRotation_ * q).Normalized();
        Touched();
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetRotation(Rotation() * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Moves the position around the point, then turns the object by the same amount, so it keeps
    // its face to the point: from 1 on x, 180 degrees about y at the origin leads to -1.
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - Position();
    // With the target at this very position there is no direction to look in, and the rotation
    // stays.
    if (d.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::LookAt(const Transform* target, Vector3 up) {
    if (target) LookAt(target->Position(), up);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Roots have no parent list to be ordered in, so their order is that of the scene's list; null
// without an object or scene.
static std::vector<GameObject*>* SiblingRoots(const Transform* t) {
    SceneData* s = t->GetGameObject() ? t->GetGameObject()->GetScene().Data() : nullptr;
    return s ? &s->roots : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& c = parent_->children_;
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    if (auto* roots = SiblingRoots(this)) {
        auto it = std::find(roots->begin(), roots->end(), GetGameObject());
        // A root that isn't in the scene's list reports 0, not the list's length.
        return it == roots->end() ? 0 : static_cast<int>(it - roots->begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& vec, auto* item) {
        auto it = std::find(vec.begin(), vec.end(), item);
        if (it == vec.end()) return;
        // Removing comes first, so the index is the final position: moving A to 1 in A, B, C
        // leaves B, C and then gives B, A, C. Clamping to the shortened size allows the end as
        // well.
        vec.erase(it);
        int i = std::clamp(index, 0, static_cast<int>(vec.size()));
        vec.insert(vec.begin() + i, item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (auto* roots = SiblingRoots(this))
        move(*roots, GetGameObject());
}

void Transform::SetAsLastSibling() {
    // Larger than a real list, so the clamp in SetSiblingIndex turns it into the last place.
    SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" equals "A/B", and an empty path returns this
        // transform.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // Takes the first living child of that name and never backs up: if only the second of two
        // children "A" has a "B", "A/B" finds nothing.
        for (Transform* c : cur->children_)
            if (c->GetGameObject()->Name() == part && c->GetGameObject()->IsAlive()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent takes each child out of children_, so the loop needs its own copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf is true for the transform itself, so this also refuses being its own parent. A
    // cycle would keep the walks along parent_ from ending.
    if (parent && parent->IsChildOf(this)) {
        LogError("SetParent: '" + Name() + "' can't be put under its own descendant");
        return;
    }
    GameObject* go = GetGameObject();
    if (go->destroyed_ || (parent && parent->GetGameObject()->destroyed_)) {
        LogError("SetParent: '" + Name() + "' or its new parent is being destroyed");
        return;
    }
    if (parent && parent->GetGameObject()->IsTemplate() != go->IsTemplate()) {
        LogError("SetParent: templates and scene objects can't be mixed");
        return;
    }
    // The world pose has to be read while the old parent is still linked, as it is computed
    // through it.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    // unlink
    if (parent_) {
        // The object is listed in exactly one place, its parent's children or its scene's roots,
        // and must leave it before joining another.
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    } else if (go->scene_) {
        auto& r = go->scene_->roots;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        go->scene_ = parent->GetGameObject()->scene_;
        // a moved subtree takes its new parent's scene
        std::vector<Transform*> stack(children_.begin(), children_.end());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->GetGameObject()->scene_ = go->scene_;
            stack.insert(stack.end(), t->children_.begin(), t->children_.end());
        }
    } else if (!go->IsTemplate()) {
        Runtime::Impl* rt = CurrentImpl();
        // A new root stays in its scene while that is loaded and otherwise moves to the active
        // one. Without a runtime that may be null, and then it isn't listed as a root.
        if (!go->scene_ || !go->scene_->loaded) go->scene_ = rt ? rt->active : nullptr;
        if (go->scene_) go->scene_->roots.push_back(go);
    }
    if (worldPositionStays) {
        // parent_ is already the new one, so the setters turn the saved world pose into a local
        // pose under it.
        SetPosition(wp);
        SetRotation(wr);
        if (parent) {
            Vector3 ps = parent->LossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            // Divides by the new parent's world scale: 6 under a parent of 3 becomes 2, and an
            // axis where the parent is 0 becomes 0.
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localScale_ = ws;
        }
    }
    // Needed even when the local pose is kept, since the world pose may differ under the new
    // parent.
    Touched();
    // A new parent can change whether the object is active in the hierarchy. This comes last, so
    // that links, scene and pose are complete by then.
    if (Runtime::Impl* rt = CurrentImpl()) rt->UpdateActivity(go);
}

// ---- GameObject ----

GameObject* GameObject::Create(std::string name) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt) {
        LogError("GameObject::Create(\"" + name + "\"): no runtime");
        return nullptr;
    }
    GameObject* go = rt->NewObject(std::move(name), rt->active, nullptr, false);
    // activeInHierarchy_ starts out false, so the object becomes active only through this step.
    rt->UpdateActivity(go);
    return go;
}

GameObject::~GameObject() = default;

Scene GameObject::GetScene() const {
    return Scene(scene_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the stored flag alone doesn't make the object active; the runtime
    // works out the effect for the hierarchy.
    if (Runtime::Impl* rt = CurrentImpl()) rt->UpdateActivity(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt || destroyed_) {
        LogError("AddComponent<" + type.name + ">: the object is destroyed or there is no runtime");
        return nullptr;
    }
    return rt->Attach(this, std::move(c), type, true);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* t = FindType(typeName);
    // The category test is what makes the cast to Component below valid.
    if (!t || t->category != TypeCategory::Component || !t->create) {
        LogError("AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    if (t->type == typeid(Transform)) {
        LogError("AddComponent: every object has exactly one Transform");
        return nullptr;
    }
    std::unique_ptr<Object> o = t->create();
    // Ownership passes straight from one pointer to the other, so a component that Attach refuses
    // is still freed.
    std::unique_ptr<Component> c(static_cast<Component*>(o.release()));
    return Attach(std::move(c), *t);
}

void GameObject::SendMessage(const std::string& method, std::any arg, SendMessageOptions options) {
    bool found = false;
    // An inactive object calls nothing, yet with RequireReceiver the missing receiver is still
    // logged.
    if (activeInHierarchy_) {
        // The targets are fixed before the first call: components added by a method aren't called
        // this time, and destroyed ones read null and are skipped.
        std::vector<Ref<Component>> targets;
        targets.reserve(components_.size());
        for (auto& c : components_)
            if (!c->destroyed_) targets.emplace_back(c.get());
        for (auto& r : targets)
            if (Component* c = r.get()) found |= c->CallMethod(method, arg);
    }
    if (!found && options == SendMessageOptions::RequireReceiver)
        LogError("SendMessage " + method + " has no receiver!");
}

void GameObject::BroadcastMessage(const std::string& method, std::any arg, SendMessageOptions options) {
    std::vector<Ref<GameObject>> all;
    std::vector<Transform*> stack{transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // An inactive object takes its whole subtree out of the broadcast.
        if (!t->GetGameObject()->activeInHierarchy_) continue;
        all.emplace_back(t->GetGameObject());
        // Children are pushed in reverse so that they are popped in sibling order: with children A
        // and B, A and its descendants come before B.
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    bool found = false;
    for (auto& r : all) {
        GameObject* go = r.get();
        if (!go) continue;
        // Receivers are counted here and the message is sent without requiring one, so a broadcast
        // logs at most one error for the whole tree and not one per object.
        for (auto& c : go->components_) {
            if (c->destroyed_ || !c->HasMethod(method)) continue;
            found = true;
        }
        go->SendMessage(method, arg, SendMessageOptions::DontRequireReceiver);
    }
    if (!found && options == SendMessageOptions::RequireReceiver)
        LogError("BroadcastMessage " + method + " has no receiver!");
}

GameObject* GameObject::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (name.find('/') != std::string_view::npos) {
        // Only roots are tried for the first part in either case, so "/A/B" and "A/B" give the
        // same result.
        bool rooted = name.front() == '/';
        if (rooted) name.remove_prefix(1);
        auto slash = name.find('/');
        std::string_view first = name.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        // Goes on to the next root of that name when one lacks the rest of the path. With "/A" the
        // rest is empty and the root itself is found.
        for (GameObject* go : detail::AllObjects()) {
            if (go->transform_->parent_ || go->Name() != first || !go->activeInHierarchy_) continue;
            Transform* t = go->transform_->Find(rest);
            // Transform::Find also returns inactive children, so activity is checked again here.
            if (t && t->GetGameObject()->activeInHierarchy_) return t->GetGameObject();
        }
        return nullptr;
    }
    // The list is in creation order, so the oldest active object wins among equal names.
    for (GameObject* go : detail::AllObjects())
        if (go->activeInHierarchy_ && go->Name() == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : detail::AllObjects())
        if (go->activeInHierarchy_ && go->tag_ == tag) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : detail::AllObjects())
        if (go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go);
    return out;
}

// ---- free functions ----

void Destroy(Object* obj, float delay) {
    if (Runtime::Impl* rt = CurrentImpl()) rt->RequestDestroy(obj, delay);
}

void DestroyImmediate(Object* obj) {
    Runtime::Impl* rt = CurrentImpl();
    // An object already dead is left alone, so a second call does nothing.
    if (!rt || !obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        rt->DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            LogError("Can't destroy the Transform of '" + c->Name() + "'; destroy the object instead");
            return;
        }
        rt->DestroyComponentNow(c);
    } else {
        LogError("DestroyImmediate: assets are not destroyed");
        return;
    }
    // The object is gone for everyone now; its memory goes at the end of the frame, since callers up the
    // stack may still be running inside it.
}

void DontDestroyOnLoad(Object* obj) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt || !obj) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->GetGameObject();
    if (!go || go->IsTemplate()) return;
    // The flag and the move apply to the root, so the whole tree stays together even when a child
    // or component was passed.
    go = go->GetTransform()->Root()->GetGameObject();
    RuntimeAccess::KeepOnLoad(go) = true;
    // Without this return, a second call would list the root twice in the persistent scene.
    if (RuntimeAccess::SceneOf(go) == rt->persistent) return;
    if (RuntimeAccess::SceneOf(go)) {
        auto& r = RuntimeAccess::SceneOf(go)->roots;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
    std::vector<Transform*> stack{go->GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Every descendant holds its own scene pointer, so the whole tree is updated, while only
        // the root joins the roots list.
        RuntimeAccess::SceneOf(t->GetGameObject()) = rt->persistent;
        for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(t->GetChild(i));
    }
    rt->persistent->roots.push_back(go);
}

Component* MainCameraComponent() {
    Runtime::Impl* rt = CurrentImpl();
    // Held as a Ref, so a destroyed camera reads as null here.
    return rt ? rt->mainCameraRef.get() : nullptr;
}

void SetMainCameraComponent(Component* camera) {
    if (Runtime::Impl* rt = CurrentImpl()) rt->mainCameraRef = camera;
}

namespace detail {
const std::vector<GameObject*>& AllObjects() {
    // Lets callers loop over a valid empty list when there is no runtime.
    static const std::vector<GameObject*> none;
    Runtime::Impl* rt = CurrentImpl();
    return rt ? rt->Live() : none;
}
}  // namespace detail

}  // namespace engine
