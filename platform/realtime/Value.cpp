/*
 * Reads typed values out of the variant, prints them for logs and merges property updates. The
 * typed getters use std::get_if, which gives a null pointer when another type is stored, so a
 * mismatch yields the fallback instead of throwing. ToString switches on type() before it calls a
 * getter, and MergeProperties relies on Value's equality to tell a real change from a repeat.
 */
#include "platform/realtime/Value.h"

#include <sstream>

namespace rt {
namespace {
// AsString, AsIntArray and AsFloatArray return references, so a mismatch needs an object that
// outlives the call; a temporary would dangle.
const std::string kEmptyString;
const std::vector<std::int32_t> kEmptyInts;
const std::vector<float> kEmptyFloats;
}  // namespace

bool Value::AsBool(bool fallback) const {
    auto* p = std::get_if<bool>(&v_);
    return p ? *p : fallback;
}
std::int64_t Value::AsInt(std::int64_t fallback) const {
    auto* p = std::get_if<std::int64_t>(&v_);
    return p ? *p : fallback;
}
// An Int 3, a Float 3 and a Double 3 all give 3.0. An Int beyond 2^53 can lose its lowest digits
// in the conversion.
double Value::AsNumber(double fallback) const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* f = std::get_if<float>(&v_)) return *f;
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return fallback;
}
float Value::AsFloat(float fallback) const {
    auto* p = std::get_if<float>(&v_);
    return p ? *p : fallback;
}
double Value::AsDouble(double fallback) const {
    auto* p = std::get_if<double>(&v_);
    return p ? *p : fallback;
}
const std::string& Value::AsString() const {
    auto* p = std::get_if<std::string>(&v_);
    return p ? *p : kEmptyString;
}
const std::vector<std::int32_t>& Value::AsIntArray() const {
    auto* p = std::get_if<std::vector<std::int32_t>>(&v_);
    return p ? *p : kEmptyInts;
}
const std::vector<float>& Value::AsFloatArray() const {
    auto* p = std::get_if<std::vector<float>>(&v_);
    return p ? *p : kEmptyFloats;
}
Vector3 Value::AsVector3() const {
    auto* p = std::get_if<Vector3>(&v_);
    return p ? *p : Vector3{};
}
Quaternion Value::AsQuaternion() const {
    auto* p = std::get_if<Quaternion>(&v_);
    return p ? *p : Quaternion{};
}
PlayerRef Value::AsPlayer() const {
    auto* p = std::get_if<PlayerRef>(&v_);
    return p ? *p : PlayerRef{};
}

std::string Value::ToString() const {
    std::ostringstream o;
    switch (type()) {
    case Type::Null: o << "null"; break;
    case Type::Bool: o << (AsBool() ? "true" : "false"); break;
    case Type::Int: o << AsInt(); break;
    case Type::Float: o << AsFloat() << "f"; break;
    case Type::Double: o << AsDouble(); break;
    case Type::String: o << '"' << AsString() << '"'; break;
    case Type::IntArray: {
        o << "int[";
        const char* sep = "";
        for (auto i : AsIntArray()) o << sep << i, sep = ",";
        o << "]";
        break;
    }
    case Type::FloatArray: {
        o << "float[";
        const char* sep = "";
        for (auto f : AsFloatArray()) o << sep << f, sep = ",";
        o << "]";
        break;
    }
    case Type::Vector3: {
        auto v = AsVector3();
        o << "(" << v.x << "," << v.y << "," << v.z << ")";
        break;
    }
    case Type::Quaternion: {
        auto q = AsQuaternion();
        o << "(" << q.x << "," << q.y << "," << q.z << "," << q.w << ")";
        break;
    }
    case Type::Player: o << "player#" << AsPlayer().actorNumber; break;
    }
    return o.str();
}

// Keys the update does not name keep their values. With target {a:1, b:2} and update {a:1,
// b:null}, a is equal and left alone, b is erased, and the result is true.
bool MergeProperties(Properties& target, const Properties& update) {
    bool changed = false;
    for (const auto& [key, value] : update) {
        if (value.IsNull()) {
            // erase returns 0 for an absent key, so deleting what is not there is no change.
            changed |= target.erase(key) > 0;
        } else {
            auto it = target.find(key);
            if (it == target.end()) {
                target.emplace(key, value);
                changed = true;
            } else if (!(it->second == value)) {
                // Equality includes the type, so an Int 1 replacing a Float 1 counts as a change.
                it->second = value;
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace rt
