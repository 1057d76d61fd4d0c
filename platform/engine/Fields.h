#pragma once
// Type registry and field declarations.
//
// A component (or data asset, or plain record) declares its editor-set fields and named methods once:
//
//   class Mover : public engine::Behaviour {
//   public:
//       float speed = 1;
//       engine::Ref<engine::GameObject> target;
//       void Jump();
//       static void Describe(engine::TypeBuilder& t) {
//           t.Field("speed", &Mover::speed);
//           t.Field("target", &Mover::target);
//           t.Method("Jump", &Mover::Jump);
//       }
//   };
//   ENGINE_COMPONENT(Mover)   // at namespace scope, in the header, in the class's namespace
//
// That one declaration loads the type from content JSON, copies it in Instantiate (remapping references
// into the copied hierarchy) and dumps it for debugging. New field kinds come from specialising
// engine::FieldTraits<T>.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

using Json = nlohmann::ordered_json;

class Asset;

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Color32,
    Rect,
    List,
    ObjectRef,
    ComponentRef,
    AssetRef,
    Struct,
    Other,
};

// Resolves the local ids ("id") of objects and components in one content file.
class LoadContext {
  public:
    std::string source;  // file or template name, for error messages
    std::unordered_map<std::int64_t, GameObject*> objects;
    std::unordered_map<std::int64_t, Component*> components;
    GameObject* Object(std::int64_t id) const;
    Component* ComponentById(std::int64_t id) const;
};

// Maps originals to their copies during Instantiate.
class CloneContext {
  public:
    std::unordered_map<const engine::Object*, engine::Object*> map;
    // The copy of `o` when it lies inside the copied hierarchy, else `o` itself.
    engine::Object* Remap(const engine::Object* o) const;
};

// Numbers the objects and components of the hierarchy being dumped.
class DumpContext {
  public:
    std::unordered_map<const engine::Object*, std::int64_t> ids;
    std::optional<std::int64_t> IdOf(const engine::Object* o) const;
};

// How one C++ type is loaded, dumped and copied. Specialise for new field kinds:
//   template <> struct FieldTraits<MyType> {
//       static constexpr FieldKind kind = FieldKind::Other;
//       static bool Load(MyType& v, const Json& j, LoadContext& ctx, std::string& error);
//       static Json Dump(const MyType& v, DumpContext& ctx);
//       static void Copy(MyType& dst, const MyType& src, CloneContext& ctx) { dst = src; }
//   };
template <class T, class Enable = void>
struct FieldTraits;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    // `self` is the Object* (for objects) or the record's address (for plain records).
    std::function<bool(void* self, const Json& j, LoadContext& ctx, std::string& error)> load;
    std::function<Json(const void* self, DumpContext& ctx)> dump;
    std::function<void(void* dst, const void* src, CloneContext& ctx)> copy;
};

struct MethodInfo {
    std::string name;
    bool takesArgument = false;
    bool returnsRoutine = false;
    // Returns the routine for methods that return one, an empty Routine otherwise.
    std::function<Routine(Component& self, const std::any& arg)> call;
};

enum class TypeCategory { Component, Asset, Record };

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    TypeCategory category = TypeCategory::Record;
    std::function<std::unique_ptr<engine::Object>()> create;  // components and assets
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    int executionOrder = 0;
    std::uint32_t hooks = kHookAll;
    bool registered = false;

    // Whether an object is of this type (or derived from it).
    std::function<bool(const engine::Object*)> isInstance;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

// Builds a TypeInfo from a type's Describe function.
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    TypeBuilder& Field(std::string name, M C::*member);

    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)());
    template <class C, class A>
    TypeBuilder& Method(std::string name, void (C::*fn)(A));
    template <class C>
    TypeBuilder& Method(std::string name, Routine (C::*fn)());
    template <class C, class A>
    TypeBuilder& Method(std::string name, Routine (C::*fn)(A));

    // Lower runs earlier in every per-frame pass; ties keep creation order.
    TypeBuilder& ExecutionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }

  private:
    template <class C>
    static C* Self(void* p);
    template <class C>
    static const C* Self(const void* p);
    TypeInfo& info_;
};

namespace detail {
template <class T>
concept Describable = requires(TypeBuilder& b) {
    T::Describe(b);
};

std::string DemangledName(const std::type_info& t);
void RegisterTypeInfo(TypeInfo* info);  // by name, for content and AddComponent(name)
// Argument conversion for named methods: exact type, or numeric widening/narrowing between arithmetic types.
template <class A>
bool ArgAs(const std::any& arg, A& out);
bool ReportBadArgument(const std::string& method, const std::any& arg, const char* wanted);

template <class T>
std::uint32_t HooksOf() {
    std::uint32_t h = 0;
    auto check = [&](auto probe, std::uint32_t bit) { h |= probe() ? bit : 0; };
    if constexpr (std::is_base_of_v<Component, T>) {
        check(
            [] {
                if constexpr (requires { &T::Update; })
                    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
                else
                    return true;
            },
            kHookUpdate);
        check(
            [] {
                if constexpr (requires { &T::FixedUpdate; })
                    return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                else
                    return true;
            },
            kHookFixedUpdate);
        check(
            [] {
                if constexpr (requires { &T::LateUpdate; })
                    return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
                else
                    return true;
            },
            kHookLateUpdate);
        check(
            [] {
                if constexpr (requires { &T::OnGUI; })
                    return !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
                else
                    return true;
            },
            kHookOnGUI);
    }
    return h;
}

template <class T>
TypeInfo* BuildTypeInfo() {
    auto* info = new TypeInfo();
    info->name = DemangledName(typeid(T));
    info->type = typeid(T);
    if constexpr (std::is_base_of_v<engine::Object, T>)
        info->isInstance = [](const engine::Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    else
        info->isInstance = [](const engine::Object*) { return false; };
    if constexpr (std::is_base_of_v<Component, T>) {
        info->category = TypeCategory::Component;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<engine::Object>(new T()); };
        info->hooks = HooksOf<T>();
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        info->category = TypeCategory::Asset;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<engine::Object>(new T()); };
    }
    if constexpr (Describable<T>) {
        TypeBuilder b(*info);
        T::Describe(b);
    }
    return info;
}
}  // namespace detail

// The type information of T (built once, on first use; registered types also resolve by name).
template <class T>
const TypeInfo& TypeOf() {
    static TypeInfo* info = detail::BuildTypeInfo<T>();
    return *info;
}

// Registers T under a content type name. Returns true (for use in a static initialiser).
template <class T>
bool RegisterType(std::string name) {
    auto& info = const_cast<TypeInfo&>(TypeOf<T>());
    info.name = std::move(name);
    info.registered = true;
    detail::RegisterTypeInfo(&info);
    return true;
}

// A registered type by its content name; null when unknown.
const TypeInfo* FindType(std::string_view name);
// The content name of T (registered name, else its C++ name).
template <class T>
const std::string& TypeNameOf() {
    return TypeOf<T>().name;
}
// Registers names for an enum so content can spell values by name (numbers always work).
void RegisterEnumNames(std::type_index type, std::vector<std::pair<std::string, int>> names);
const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type);

#define ENGINE_DETAIL_CAT2(a, b) a##b
#define ENGINE_DETAIL_CAT(a, b) ENGINE_DETAIL_CAT2(a, b)
// Registers a component or data-asset type under its own (unqualified) name.
#define ENGINE_COMPONENT(T) \
    inline const bool ENGINE_DETAIL_CAT(engine_registered_, T) = ::engine::RegisterType<T>(#T);
#define ENGINE_ASSET(T) ENGINE_COMPONENT(T)
// The same under an explicit name (for example one with a namespace: "QuarnelAI.Enemy_Master").
#define ENGINE_COMPONENT_NAMED(T, NAME) \
    inline const bool ENGINE_DETAIL_CAT(engine_registered_, T) = ::engine::RegisterType<T>(NAME);

// ---- loading, dumping and cloning through the declarations ----

// Loads declared fields from a JSON object ({"field": value, ...}); unknown names are reported as errors,
// fields missing from the JSON keep their values. Returns false when any field failed (the rest load).
bool LoadFields(const TypeInfo& type, void* self, const Json& fields, LoadContext& ctx, std::string& error);
Json DumpFields(const TypeInfo& type, const void* self, DumpContext& ctx);
void CopyFields(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx);

// Builds objects from an object entry of a content file (see docs/content.md), under `parent`,
// inside the current runtime's active scene. Objects are created inactive-aware: the creation step
// runs for what is active, after every field of the hierarchy has loaded. Null on error (logged).
GameObject* LoadObject(const Json& entry, Transform* parent, const std::string& source);
// The object entry of a live object or template, in the same format.
Json DumpObject(const GameObject* go);

// ---- field traits for the built-in kinds ----

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static bool Load(bool& v, const Json& j, LoadContext&, std::string& e);
    static Json Dump(const bool& v, DumpContext&) { return v; }
    static void Copy(bool& d, const bool& s, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static bool Load(T& v, const Json& j, LoadContext&, std::string& e) {
        if (j.is_number_integer()) {
            v = static_cast<T>(j.get<std::int64_t>());
            return true;
        }
        if (j.is_number_float()) {  // whole numbers written as 3.0
            double d = j.get<double>();
            if (d == static_cast<double>(static_cast<std::int64_t>(d))) {
                v = static_cast<T>(d);
                return true;
            }
        }
        e = "expected an integer";
        return false;
    }
    static Json Dump(const T& v, DumpContext&) { return v; }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr FieldKind kind = std::is_same_v<T, float> ? FieldKind::Float : FieldKind::Double;
    static bool Load(T& v, const Json& j, LoadContext&, std::string& e) {
        if (!j.is_number()) {
            e = "expected a number";
            return false;
        }
        v = static_cast<T>(j.get<double>());
        return true;
    }
    static Json Dump(const T& v, DumpContext&) { return v; }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static bool Load(std::string& v, const Json& j, LoadContext&, std::string& e);
    static Json Dump(const std::string& v, DumpContext&) { return v; }
    static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
};

namespace detail {
bool LoadEnum(std::type_index type, int& v, const Json& j, std::string& e);
Json DumpEnum(std::type_index type, int v);
bool LoadFloats(float* out, int n, const Json& j, std::string& e);
Json DumpFloats(const float* in, int n);
}  // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static bool Load(T& v, const Json& j, LoadContext&, std::string& e) {
        int i = static_cast<int>(v);
        if (!detail::LoadEnum(typeid(T), i, j, e)) return false;
        v = static_cast<T>(i);
        return true;
    }
    static Json Dump(const T& v, DumpContext&) { return detail::DumpEnum(typeid(T), static_cast<int>(v)); }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

// Vectors, quaternions, colours and rectangles are JSON arrays of numbers: [x, y, z].
// Colours also accept "#RRGGBB" / "#RRGGBBAA"; a quaternion also accepts {"euler": [x, y, z]}.
#define ENGINE_DETAIL_FLOAT_TRAITS(Type, Kind, N, First)                                          \
    template <>                                                                                   \
    struct FieldTraits<Type> {                                                                    \
        static constexpr FieldKind kind = FieldKind::Kind;                                        \
        static bool Load(Type& v, const Json& j, LoadContext&, std::string& e);                   \
        static Json Dump(const Type& v, DumpContext&) { return detail::DumpFloats(&v.First, N); } \
        static void Copy(Type& d, const Type& s, CloneContext&) { d = s; }                        \
    };
ENGINE_DETAIL_FLOAT_TRAITS(Vector2, Vector2, 2, x)
ENGINE_DETAIL_FLOAT_TRAITS(Vector3, Vector3, 3, x)
ENGINE_DETAIL_FLOAT_TRAITS(Vector4, Vector4, 4, x)
ENGINE_DETAIL_FLOAT_TRAITS(Quaternion, Quaternion, 4, x)
ENGINE_DETAIL_FLOAT_TRAITS(Color, Color, 4, r)
ENGINE_DETAIL_FLOAT_TRAITS(Rect, Rect, 4, x)
#undef ENGINE_DETAIL_FLOAT_TRAITS

template <>
struct FieldTraits<Color32> {
    static constexpr FieldKind kind = FieldKind::Color32;
    static bool Load(Color32& v, const Json& j, LoadContext&, std::string& e);
    static Json Dump(const Color32& v, DumpContext&);
    static void Copy(Color32& d, const Color32& s, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static bool Load(std::vector<T>& v, const Json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) {
            e = "expected a list";
            return false;
        }
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!FieldTraits<T>::Load(out[i], j[i], ctx, e)) {
                e = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
        }
        v = std::move(out);
        return true;
    }
    static Json Dump(const std::vector<T>& v, DumpContext& ctx) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldTraits<T>::Dump(x, ctx));
        return a;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
    static constexpr FieldKind kind = FieldKind::List;
    static bool Load(std::array<T, N>& v, const Json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_array() || j.size() != N) {
            e = "expected a list of " + std::to_string(N);
            return false;
        }
        for (std::size_t i = 0; i < N; ++i)
            if (!FieldTraits<T>::Load(v[i], j[i], ctx, e)) return false;
        return true;
    }
    static Json Dump(const std::array<T, N>& v, DumpContext& ctx) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldTraits<T>::Dump(x, ctx));
        return a;
    }
    static void Copy(std::array<T, N>& d, const std::array<T, N>& s, CloneContext& ctx) {
        for (std::size_t i = 0; i < N; ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
};

namespace detail {
// Reference fields. In JSON: null; {"object": id} / {"component": id} for things in the same file;
// {"template": "Name"} for object templates; {"path": "/A/B"} for an active object; "Name" for assets.
// A component field given an object reference takes that object's first component of its type.
bool LoadObjectRef(GameObject*& out, const Json& j, LoadContext& ctx, std::string& e);
bool LoadComponentRef(Component*& out, const TypeInfo& type, const Json& j, LoadContext& ctx, std::string& e);
bool LoadAssetRef(Asset*& out, const TypeInfo& type, const Json& j, std::string& e);
Json DumpObjectRef(const GameObject* go, DumpContext& ctx);
Json DumpComponentRef(const Component* c, DumpContext& ctx);
Json DumpAssetRef(const Asset* a);
}  // namespace detail

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kind = std::is_same_v<T, GameObject>     ? FieldKind::ObjectRef
                                      : std::is_base_of_v<Component, T> ? FieldKind::ComponentRef
                                                                        : FieldKind::AssetRef;
    static bool Load(Ref<T>& v, const Json& j, LoadContext& ctx, std::string& e) {
        if constexpr (std::is_same_v<T, GameObject>) {
            GameObject* go = nullptr;
            if (!detail::LoadObjectRef(go, j, ctx, e)) return false;
            v = go;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            Component* c = nullptr;
            if (!detail::LoadComponentRef(c, TypeOf<T>(), j, ctx, e)) return false;
            v = dynamic_cast<T*>(c);
        } else {
            Asset* a = nullptr;
            if (!detail::LoadAssetRef(a, TypeOf<T>(), j, e)) return false;
            v = dynamic_cast<T*>(a);
        }
        return true;
    }
    static Json Dump(const Ref<T>& v, DumpContext& ctx) {
        if constexpr (std::is_same_v<T, GameObject>)
            return detail::DumpObjectRef(v.get(), ctx);
        else if constexpr (std::is_base_of_v<Component, T>)
            return detail::DumpComponentRef(v.get(), ctx);
        else
            return detail::DumpAssetRef(v.get());
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
        T* p = s.get();
        d = p ? static_cast<T*>(ctx.Remap(p)) : nullptr;
    }
};

// Plain records with their own Describe (not objects) load as JSON objects.
template <class T>
struct FieldTraits<T, std::enable_if_t<detail::Describable<T> && !std::is_base_of_v<engine::Object, T>>> {
    static constexpr FieldKind kind = FieldKind::Struct;
    static bool Load(T& v, const Json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_object()) {
            e = "expected an object";
            return false;
        }
        return LoadFields(TypeOf<T>(), &v, j, ctx, e);
    }
    static Json Dump(const T& v, DumpContext& ctx) { return DumpFields(TypeOf<T>(), &v, ctx); }
    static void Copy(T& d, const T& s, CloneContext& ctx) { CopyFields(TypeOf<T>(), &d, &s, ctx); }
};

// ---- TypeBuilder templates ----

template <class C>
C* TypeBuilder::Self(void* p) {
    if constexpr (std::is_base_of_v<engine::Object, C>)
        return static_cast<C*>(static_cast<engine::Object*>(p));
    else
        return static_cast<C*>(p);
}
template <class C>
const C* TypeBuilder::Self(const void* p) {
    if constexpr (std::is_base_of_v<engine::Object, C>)
        return static_cast<const C*>(static_cast<const engine::Object*>(p));
    else
        return static_cast<const C*>(p);
}

template <class C, class M>
TypeBuilder& TypeBuilder::Field(std::string name, M C::*member) {
    using Traits = FieldTraits<M>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Traits::kind;
    f.load = [member](void* self, const Json& j, LoadContext& ctx, std::string& e) {
        return Traits::Load(Self<C>(self)->*member, j, ctx, e);
    };
    f.dump = [member](const void* self, DumpContext& ctx) {
        return Traits::Dump(Self<C>(self)->*member, ctx);
    };
    f.copy = [member](void* dst, const void* src, CloneContext& ctx) {
        Traits::Copy(Self<C>(dst)->*member, Self<C>(src)->*member, ctx);
    };
    for (auto& existing : info_.fields)
        if (existing.name == f.name) {
            existing = std::move(f);
            return *this;
        }
    info_.fields.push_back(std::move(f));
    return *this;
}

namespace detail {
template <class A>
bool ArgAs(const std::any& arg, A& out) {
    using D = std::decay_t<A>;
    if (const D* p = std::any_cast<D>(&arg)) {
        out = *p;
        return true;
    }
    if constexpr (std::is_arithmetic_v<D>) {
        if (auto* p = std::any_cast<int>(&arg)) return out = static_cast<D>(*p), true;
        if (auto* p = std::any_cast<float>(&arg)) return out = static_cast<D>(*p), true;
        if (auto* p = std::any_cast<double>(&arg)) return out = static_cast<D>(*p), true;
        if (auto* p = std::any_cast<bool>(&arg)) return out = static_cast<D>(*p), true;
        if (auto* p = std::any_cast<std::int64_t>(&arg)) return out = static_cast<D>(*p), true;
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* p = std::any_cast<const char*>(&arg)) return out = *p, true;
    }
    return false;
}
template <class C>
void CheckMethodOwner() {
    static_assert(std::is_base_of_v<Component, C>, "named methods belong to components");
}
}  // namespace detail

template <class C>
TypeBuilder& TypeBuilder::Method(std::string name, void (C::*fn)()) {
    detail::CheckMethodOwner<C>();
    info_.methods.push_back({name, false, false, [fn](Component& self, const std::any&) {
                                 (static_cast<C&>(self).*fn)();
                                 return Routine();
                             }});
    return *this;
}

template <class C, class A>
TypeBuilder& TypeBuilder::Method(std::string name, void (C::*fn)(A)) {
    detail::CheckMethodOwner<C>();
    info_.methods.push_back({name, true, false, [fn, name](Component& self, const std::any& arg) {
                                 std::decay_t<A> a{};
                                 if (!detail::ArgAs(arg, a)) {
                                     detail::ReportBadArgument(name, arg, typeid(A).name());
                                     return Routine();
                                 }
                                 (static_cast<C&>(self).*fn)(a);
                                 return Routine();
                             }});
    return *this;
}

template <class C>
TypeBuilder& TypeBuilder::Method(std::string name, Routine (C::*fn)()) {
    detail::CheckMethodOwner<C>();
    info_.methods.push_back({name, false, true, [fn](Component& self, const std::any&) {
                                 return (static_cast<C&>(self).*fn)();
                             }});
    return *this;
}

template <class C, class A>
TypeBuilder& TypeBuilder::Method(std::string name, Routine (C::*fn)(A)) {
    detail::CheckMethodOwner<C>();
    info_.methods.push_back({name, true, true, [fn, name](Component& self, const std::any& arg) {
                                 std::decay_t<A> a{};
                                 if (!detail::ArgAs(arg, a)) {
                                     detail::ReportBadArgument(name, arg, typeid(A).name());
                                     return Routine();
                                 }
                                 return (static_cast<C&>(self).*fn)(a);
                             }});
    return *this;
}

}  // namespace engine
