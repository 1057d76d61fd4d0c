/*
 * Carries typed C++ arguments across the wire as a list of `Value`s and rebuilds them on the
 * receiving side. A send runs each argument through a `ToValue` overload and hands the list to
 * `SendRpc`. A declaration checks the parameter types at compile time, then registers a
 * type-erased invoker that converts the list back with `FromValue` before it calls the method.
 * Streams use the same two overload sets, so a type has to be covered by both to work in either
 * place.
 */
#pragma once
// Templates of NetObjects.h: value conversion of typed arguments and stream fields, remote-call
// declarations and typed sends. Included at the end of NetObjects.h only.
//
// Sections: conversion to values; conversion from values (the table in docs/networking.md);
// declarations; sends; streams.
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <typeindex>
#include <utility>

namespace rt {
namespace detail {

// ---- conversion to values ----

template <class T>
struct IsIntArray : std::false_type {};
template <std::size_t N>
struct IsIntArray<std::array<int, N>> : std::true_type {};

inline Value ToValue(const Value& v) { return v; }
inline Value ToValue(bool b) { return Value(b); }
inline Value ToValue(int i) { return Value(i); }
inline Value ToValue(float f) { return Value(f); }
inline Value ToValue(double d) { return Value(d); }
// Needed beside the std::string overload: for a string literal the built-in pointer-to-bool
// conversion would beat the conversion to std::string, and "abc" would travel as true.
inline Value ToValue(const char* s) { return Value(s); }
inline Value ToValue(std::string s) { return Value(std::move(s)); }
inline Value ToValue(const std::vector<int>& a) { return Value(std::vector<std::int32_t>(a.begin(), a.end())); }
inline Value ToValue(std::vector<float> a) { return Value(std::move(a)); }
inline Value ToValue(const engine::Vector3& v) { return Value(rt::Vector3{v.x, v.y, v.z}); }
inline Value ToValue(const engine::Quaternion& q) { return Value(rt::Quaternion{q.x, q.y, q.z, q.w}); }
inline Value ToValue(PlayerRef p) { return Value(p); }
template <std::size_t N>
Value ToValue(const std::array<int, N>& a) {
    return Value(std::vector<std::int32_t>(a.begin(), a.end()));
}

// ---- conversion from values ----
// Each returns false, leaving `out` untouched, when the value is not one of the accepted wire types.

inline bool Finite(double d) { return std::isfinite(d); }
inline bool Finite(float f) { return std::isfinite(f); }

inline bool FromValue(const Value& v, bool& out) {
    if (!v.IsBool()) return false;
    out = v.AsBool();
    return true;
}
inline bool FromValue(const Value& v, int& out) {
    if (!v.IsInt()) return false;
    std::int64_t i = v.AsInt();
    // Out-of-range integers are refused, not wrapped: 3000000000 would otherwise arrive as
    // -1294967296.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}
// Accepts double, float and integer values. The result is built in a local, so a refused NaN or
// infinity leaves `out` as it was.
inline bool FromValue(const Value& v, double& out) {
    double d;
    if (v.IsDouble()) d = v.AsDouble();
    else if (v.IsFloat()) d = v.AsFloat();
    else if (v.IsInt()) d = static_cast<double>(v.AsInt());
    else return false;
    if (!Finite(d)) return false;
    out = d;
    return true;
}
inline bool FromValue(const Value& v, float& out) {
    if (v.IsFloat()) {
        float f = v.AsFloat();
        if (!std::isfinite(f)) return false;
        out = f;
        return true;
    }
    // Doubles and integers go through the double overload, which also refuses non-finite values.
    // The range test must come before the cast, since casting a double beyond float's range is
    // undefined: 1e39 is refused, as float ends near 3.4e38.
    double d = 0;
    if (!FromValue(v, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}
inline bool FromValue(const Value& v, std::string& out) {
    if (!v.IsString()) return false;
    out = v.AsString();
    return true;
}
inline bool FromValue(const Value& v, std::vector<int>& out) {
    if (v.type() != Value::Type::IntArray) return false;
    const auto& a = v.AsIntArray();
    out.assign(a.begin(), a.end());
    return true;
}
template <std::size_t N>
bool FromValue(const Value& v, std::array<int, N>& out) {
    // The length must match exactly: three ints for a std::array<int, 4> are refused, while a
    // std::vector<int> parameter takes any length.
    if (v.type() != Value::Type::IntArray || v.AsIntArray().size() != N) return false;
    const auto& a = v.AsIntArray();
    for (std::size_t i = 0; i < N; ++i) out[i] = a[i];
    return true;
}
inline bool FromValue(const Value& v, std::vector<float>& out) {
    if (v.type() != Value::Type::FloatArray) return false;
    // The whole list is checked before the assignment, so one NaN refuses the list and no partial
    // copy is left in `out`.
    for (float f : v.AsFloatArray())
        if (!Finite(f)) return false;
    out = v.AsFloatArray();
    return true;
}
inline bool FromValue(const Value& v, engine::Vector3& out) {
    if (v.type() != Value::Type::Vector3) return false;
    auto p = v.AsVector3();
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z)) return false;
    out = engine::Vector3(p.x, p.y, p.z);
    return true;
}
inline bool FromValue(const Value& v, engine::Quaternion& out) {
    if (v.type() != Value::Type::Quaternion) return false;
    auto q = v.AsQuaternion();
    if (!Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w)) return false;
    out.x = q.x, out.y = q.y, out.z = q.z, out.w = q.w;
    return true;
}
inline bool FromValue(const Value& v, PlayerRef& out) {
    if (v.type() != Value::Type::Player) return false;
    out = v.AsPlayer();
    return true;
}

// Gate for declared parameter types, tested after decay. A new type needs an entry here, a
// `ToValue` and a `FromValue` overload, and a branch in `ArgTypeName`, whose final else would
// otherwise log it as "player".
template <class T>
inline constexpr bool kArgType =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<int>> || IsIntArray<T>::value ||
    std::is_same_v<T, std::vector<float>> || std::is_same_v<T, engine::Vector3> ||
    std::is_same_v<T, engine::Quaternion> || std::is_same_v<T, PlayerRef>;

// Short name of a declared parameter type, for logs.
template <class T>
std::string ArgTypeName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, int>) return "int";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, std::vector<int>>) return "int list";
    else if constexpr (IsIntArray<T>::value) return "int[" + std::to_string(std::tuple_size_v<T>) + "]";
    else if constexpr (std::is_same_v<T, std::vector<float>>) return "float list";
    else if constexpr (std::is_same_v<T, engine::Vector3>) return "Vector3";
    else if constexpr (std::is_same_v<T, engine::Quaternion>) return "Quaternion";
    else return "player";
}
std::string DescribeValue(const Value& v);  // "float 1.5", "int list of 3"

// ---- declarations ----

// A declared method: its member pointer, kept as bytes, and the function that converts the arguments and
// calls it; that returns false (nothing called, `why` says what did not match) otherwise.
struct RemoteInvoker {
    // Raw bytes let one non-template struct hold member pointers of different classes and
    // signatures. Only the `call` stored with them knows the real type to copy them back into.
    alignas(void*) unsigned char fn[2 * sizeof(void*)];
    bool (*call)(const RemoteInvoker& self, engine::Component& target, const std::vector<Value>& args,
                 const NetInfo& info, std::string& why);
    bool operator()(engine::Component& target, const std::vector<Value>& args, const NetInfo& info,
                    std::string& why) const {
        return call(*this, target, args, info, why);
    }
};
void RegisterRemote(std::type_index type, bool (*isInstance)(const engine::Component*), const std::string& name,
                    RemoteInvoker invoke);

// True only for an exact `const NetInfo&` in last place; a NetInfo taken by value counts as an
// ordinary parameter and fails the type check in `Remote`. The empty pack is handled apart because
// it has no last element to look up.
template <class... A>
constexpr bool LastIsInfo() {
    if constexpr (sizeof...(A) == 0) return false;
    else return std::is_same_v<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>, const NetInfo&>;
}

// Works in two phases: convert every argument into a local tuple, then call, so a mismatch in the
// last argument still means the method never ran. `I` covers the wire arguments only, without a
// trailing NetInfo. Parameters taken by const reference point into that tuple and die when this
// returns, so a method must copy what it keeps.
template <class C, class... A, std::size_t... I>
bool InvokeRemote(C& self, void (C::*fn)(A...), const std::vector<Value>& args, const NetInfo& info,
                  std::string& why, std::index_sequence<I...>) {
    if (args.size() != sizeof...(I)) {
        why = std::to_string(args.size()) + " arguments where " + std::to_string(sizeof...(I)) + " are declared";
        return false;
    }
    std::tuple<std::decay_t<std::tuple_element_t<I, std::tuple<A...>>>...> values;
    bool ok = true;
    auto one = [&](auto& out, std::size_t i) {
        if (!ok) return;
        if (!FromValue(args[i], out)) {
            ok = false;
            why = "argument " + std::to_string(i + 1) + " is " + DescribeValue(args[i]) + " where " +
                  ArgTypeName<std::decay_t<decltype(out)>>() + " is declared";
        }
    };
    (one(std::get<I>(values), I), ...);
    (void)one;
    if (!ok) return false;
    if constexpr (LastIsInfo<A...>()) (self.*fn)(std::move(std::get<I>(values))..., info);
    else (self.*fn)(std::move(std::get<I>(values))...);
    return true;
}

}  // namespace detail

template <class C, class... A>
void Remote(engine::TypeBuilder&, std::string name, void (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<engine::Component, C>, "remote calls are declared on components");
    constexpr bool info = detail::LastIsInfo<A...>();
    // Number of arguments expected on the wire. For (std::array<int, 4>, int, engine::Vector3,
    // const NetInfo&) the pack has 4 types and n is 3.
    constexpr std::size_t n = sizeof...(A) - (info ? 1 : 0);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_assert((detail::kArgType<std::decay_t<std::tuple_element_t<I, std::tuple<A...>>>> && ...),
                      "unsupported remote-call parameter type (see NetObjects.h)");
        static_assert(((!std::is_reference_v<std::tuple_element_t<I, std::tuple<A...>>> ||
                        std::is_const_v<std::remove_reference_t<std::tuple_element_t<I, std::tuple<A...>>>>) &&
                       ...),
                      "remote-call parameters are taken by value or const reference");
    }(std::make_index_sequence<n>{});
    using Fn = void (C::*)(A...);
    static_assert(sizeof(Fn) <= sizeof(detail::RemoteInvoker::fn));
    detail::RemoteInvoker invoke;
    std::memcpy(invoke.fn, &fn, sizeof(Fn));
    // Captures nothing, so it converts to the plain function pointer; C, Fn and n are fixed by the
    // template. The static_cast is unchecked: `target` must really be a C, which is what the
    // dynamic_cast test registered below can establish.
    invoke.call = [](const detail::RemoteInvoker& self, engine::Component& target, const std::vector<Value>& args,
                     const NetInfo& info, std::string& why) {
        Fn f;
        std::memcpy(&f, self.fn, sizeof(Fn));
        return detail::InvokeRemote(static_cast<C&>(target), f, args, info, why, std::make_index_sequence<n>{});
    };
    detail::RegisterRemote(
        typeid(C), [](const engine::Component* c) { return dynamic_cast<const C*>(c) != nullptr; }, name, invoke);
}

// ---- sends ----

template <class... A>
bool NetworkView::RPC(const std::string& method, RpcTarget target, A&&... args) {
    // Braced initialisation evaluates left to right, so the values keep the order of the
    // arguments; a call without arguments sends an empty list.
    return SendRpc(method, target, std::vector<Value>{detail::ToValue(std::forward<A>(args))...});
}

template <class... A>
bool NetworkView::RPCToPlayer(const std::string& method, int actor, A&&... args) {
    return SendRpc(method, RpcTarget::Player, std::vector<Value>{detail::ToValue(std::forward<A>(args))...}, actor);
}

// ---- streams ----

template <class T>
void NetStream::Serialize(T& v) {
    if (IsWriting()) {
        SendNext(detail::ToValue(v));
        return;
    }
    // FromValue writes `v` only when the value converts.
    if (next_ < values_->size()) detail::FromValue((*values_)[next_++], v);
}

}  // namespace rt
