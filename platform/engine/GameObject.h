#pragma once
// Scene objects, their components and transforms.
//
// A GameObject is owned by the runtime (through its scene); its components are owned by the object.
// Keep Ref<T> handles rather than raw pointers in anything that outlives the frame.
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;  // a Component subclass defined by the physics layer
class Runtime;
class Scene;
struct TypeInfo;
template <class T>
const TypeInfo& TypeOf();

// Which per-frame hooks a component type overrides (only those are called every frame).
enum HookBits : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
    kHookAll = 0xFu,
};

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

namespace detail {
// The epoch that pose changes are stamped with (see Transform::NewEpoch); shared by every runtime.
extern std::atomic<std::uint64_t> transformEpoch;
}  // namespace detail

class Component : public Object {
  public:
    Component();
    ~Component() override;

    GameObject* GetGameObject() const { return go_; }
    Transform* GetTransform() const;
    // A component's name is its object's name.
    const std::string& Name() const override;
    void SetName(std::string name) override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    const TypeInfo& Type() const { return *type_; }

    // The enabled flag. Components that have no switch of their own (Transform) ignore SetEnabled.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy (its on-enable has run).
    bool IsActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Calls the named method on every component of this component's object.
    void SendMessage(const std::string& method, std::any arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    // Lifecycle hooks, called by the engine in a deterministic order.
    virtual void Awake() {}        // creation step: once, when the object first becomes active
    virtual void OnEnable() {}     // every switch-on (component flag or the object's activity)
    virtual void Start() {}        // once, before the first per-frame call, only while enabled
    virtual void Update() {}       // every frame
    virtual void FixedUpdate() {}  // every physics step
    virtual void LateUpdate() {}   // every frame, after all Update calls and animation
    virtual void OnDisable() {}    // every switch-off, and before OnDestroy
    virtual void OnDestroy() {}    // once, when destroyed (only if Awake ran)
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnGUI() {}  // the immediate-mode drawing pass

    // Components whose enabled flag is fixed (Transform) return false.
    virtual bool HasEnabledFlag() const { return true; }

    // Named methods of this instance, beside the ones its type declares (see Fields.h).
    void AddMethod(std::string name, std::function<void(const std::any&)> fn);
    // Calls a named method (instance first, then type); false when there is none.
    bool CallMethod(const std::string& name, const std::any& arg = {});
    bool HasMethod(const std::string& name) const;

  private:
    friend class GameObject;
    friend class Behaviour;
    friend class Runtime;
    friend struct RuntimeAccess;
    GameObject* go_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t seq_ = 0;  // creation order
    std::uint32_t hooks_ = kHookAll;
    int order_ = 0;  // execution order
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;            // on-enable ran, on-disable not yet
    bool destroyPending_ = false;  // Destroy called, takes effect at the end of the frame
    bool destroyed_ = false;
    std::int32_t slot_[4] = {-1, -1, -1, -1};  // position in each per-frame list (-1 none, -2 pending)
    bool startQueued_ = false;
    struct Extra;
    std::unique_ptr<Extra> extra_;  // per-instance methods, routines, delayed calls
};

// A component with timed routines and delayed calls by method name.
class Behaviour : public Component {
  public:
    ~Behaviour() override;

    // Runs the routine up to its first wait. Refused (invalid handle, error logged) when the object is
    // not active in the hierarchy; allowed on a disabled component of an active object.
    RoutineHandle StartCoroutine(Routine routine);
    // The same, with a name that StopCoroutine(name) stops.
    RoutineHandle StartCoroutine(std::string name, Routine routine);
    // Calls the named method that returns a Routine and starts it under that name.
    RoutineHandle StartCoroutine(const std::string& methodName, const std::any& arg = {});
    void StopCoroutine(RoutineHandle handle);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();
    int RunningCoroutineCount() const;

    // Calls the named method after `delay` seconds of game time (before Update, in the first frame at
    // or after that time). Delayed calls also reach a disabled component; switching the object off or
    // destroying the component cancels them.
    void Invoke(const std::string& method, float delay);
    // Calls it after `delay`, then every `rate` seconds, until cancelled or the object is switched off.
    void InvokeRepeating(const std::string& method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

  private:
    friend class Runtime;
};

class Transform final : public Component {
  public:
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touched();
    }
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        Touched();
    }
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        Touched();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touched();
    }
    // World scale as a vector (exact without skew).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Turns the transform so its forward is `forward` (up kept as world up).
    void SetForward(Vector3 forward);

    Vector3 TransformPoint(Vector3 p) const;
    // TransformPoint(p) and Rotation() in one walk up the hierarchy, with the same results.
    void TransformPointAndRotation(Vector3 p, Vector3* point, Quaternion* rotation) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const;
    Vector3 InverseTransformDirection(Vector3 d) const;
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    enum class Space { World, Self };
    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angleDegrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angleDegrees);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::Up());

    Transform* Parent() const { return parent_; }
    // Keeps the world pose by default; with worldPositionStays false the local pose is kept instead.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // null when out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Path of child names "A/B/C" below this transform; finds inactive children too.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* parent) const;  // true for itself too
    void DetachChildren();

    bool HasEnabledFlag() const override { return false; }

    // Change tracking for whoever mirrors world poses (the physics world's colliders and bodies). A change of
    // this transform's local pose or of its parent stamps it with the current epoch; NewEpoch() closes the
    // epoch and returns it. A reader that took world poses right after closing epoch `e` knows a pose is the
    // same while ChangedSince(e) is false.
    static std::uint64_t NewEpoch() { return detail::transformEpoch.fetch_add(1, std::memory_order_relaxed); }
    // Whether this transform or an ancestor changed in an epoch after `epoch`.
    bool ChangedSince(std::uint64_t epoch) const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t->stamp_ > epoch) return true;
        return false;
    }

  private:
    friend class GameObject;
    friend class Runtime;
    void Touched() { stamp_ = detail::transformEpoch.load(std::memory_order_relaxed); }
    std::uint64_t stamp_ = detail::transformEpoch.load(std::memory_order_relaxed);
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class GameObject final : public Object {
  public:
    // A new active object in the active scene of the current runtime (see Runtime.h).
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    Transform* GetTransform() const { return transform_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    // Own flag and every ancestor's flag set.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Switching on runs the creation step and on-enable of everything that becomes active, synchronously.
    void SetActive(bool active);
    Scene GetScene() const;
    // Object templates (loaded from content/templates) never run and are not found by searches.
    bool IsTemplate() const { return template_; }

    template <class T>
    T* AddComponent();
    // By registered type name; null (error logged) for an unknown name.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the named method on every component of this object that has it (disabled ones included).
    // With RequireReceiver, logs an error when none has it.
    void SendMessage(const std::string& method, std::any arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    // The same, on this object and all its descendants that are active.
    void BroadcastMessage(const std::string& method, std::any arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // First active object with this name (a path "A/B" walks children from a root).
    static GameObject* Find(std::string_view name);
    // First active object with the tag; null when none.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class Behaviour;
    friend struct RuntimeAccess;
    GameObject() = default;
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo& type);
    template <class T>
    static void Collect(const GameObject* go, std::vector<T*>& out) {
        for (auto& c : go->components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    template <class T>
    static void CollectDown(const GameObject* go, bool inactive, std::vector<T*>& out, bool firstOnly);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool dontDestroyOnLoad_ = false;
    double destroyAt_ = -1;
    std::uint64_t seq_ = 0;
    struct SceneData* scene_ = nullptr;
};

// Destroys an object or component at the end of the frame (after `delay` seconds of game time).
void Destroy(Object* obj, float delay = 0.0f);
// Destroys at once, running on-disable and on-destroy now; handles read null from here on (the memory
// itself is released at the end of the frame).
void DestroyImmediate(Object* obj);
// Keeps the object's root across scene loads.
void DontDestroyOnLoad(Object* obj);

// Clones a live object or template with its whole hierarchy; references inside the copied hierarchy
// point into the copy. The clone is named original name + "(Clone)" and runs its creation step at once.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Clones the component's object and returns the clone's matching component.
template <class T>
T* Instantiate(const T* component, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* component);

// Every live component of type T in the loaded scenes, in creation order (templates never).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// The camera component the render layer marks as main; null until one is set.
Component* MainCameraComponent();
void SetMainCameraComponent(Component* camera);

namespace detail {
// All live, non-template objects of the current runtime in creation order.
const std::vector<GameObject*>& AllObjects();
Component* CloneCounterpart(const GameObject* original, const GameObject* clone, const Component* c);
}  // namespace detail

// ---- templates ----

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
    return static_cast<T*>(Attach(std::make_unique<T>(), TypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    Collect(this, out);
    return out;
}

template <class T>
void GameObject::CollectDown(const GameObject* go, bool inactive, std::vector<T*>& out, bool firstOnly) {
    if (!inactive && !go->activeInHierarchy_) return;
    Collect(go, out);
    if (firstOnly && !out.empty()) return;
    for (Transform* child : go->transform_->children_) {
        CollectDown(child->GetGameObject(), inactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectDown(this, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectDown(this, includeInactive, out, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = transform_; t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        Collect(go, out);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return go_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return go_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return go_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return go_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return go_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return go_->GetComponentsInParent<T>(includeInactive);
}

template <class T>
T* Instantiate(const T* component, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!component) return nullptr;
    GameObject* clone = Instantiate(component->GetGameObject(), position, rotation, parent);
    return clone ? static_cast<T*>(detail::CloneCounterpart(component->GetGameObject(), clone, component))
                 : nullptr;
}

template <class T>
T* Instantiate(const T* component) {
    if (!component) return nullptr;
    GameObject* clone = Instantiate(component->GetGameObject());
    return clone ? static_cast<T*>(detail::CloneCounterpart(component->GetGameObject(), clone, component))
                 : nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : detail::AllObjects()) {
        if (!includeInactive && !go->ActiveInHierarchy()) continue;
        for (auto& c : go->Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : detail::AllObjects()) {
        if (!includeInactive && !go->ActiveInHierarchy()) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine

#include "platform/engine/Fields.h"
