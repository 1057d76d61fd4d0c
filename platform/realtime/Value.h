#pragma once
// Typed values of custom properties, remote-call arguments and stream fields.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace rt {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
};

// A reference to a player of the room by actor number; 0 is "none".
struct PlayerRef {
    int actorNumber = 0;
    bool operator==(const PlayerRef&) const = default;
};

class Value {
public:
    enum class Type { Null, Bool, Int, Float, Double, String, IntArray, FloatArray, Vector3, Quaternion, Player };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(std::int64_t i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::vector<std::int32_t> a) : v_(std::move(a)) {}
    Value(std::vector<float> a) : v_(std::move(a)) {}
    Value(Vector3 v) : v_(v) {}
    Value(Quaternion q) : v_(q) {}
    Value(PlayerRef p) : v_(p) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool IsNull() const { return type() == Type::Null; }
    bool IsBool() const { return type() == Type::Bool; }
    bool IsInt() const { return type() == Type::Int; }
    bool IsFloat() const { return type() == Type::Float; }
    bool IsDouble() const { return type() == Type::Double; }
    bool IsNumber() const { return IsInt() || IsFloat() || IsDouble(); }
    bool IsString() const { return type() == Type::String; }

    // Typed reads; a value of another type gives the fallback.
    bool AsBool(bool fallback = false) const;
    std::int64_t AsInt(std::int64_t fallback = 0) const;  // ints only
    double AsNumber(double fallback = 0) const;            // int, float or double
    float AsFloat(float fallback = 0) const;               // float only
    double AsDouble(double fallback = 0) const;            // double only
    const std::string& AsString() const;                   // "" for other types
    const std::vector<std::int32_t>& AsIntArray() const;
    const std::vector<float>& AsFloatArray() const;
    Vector3 AsVector3() const;
    Quaternion AsQuaternion() const;
    PlayerRef AsPlayer() const;

    std::string ToString() const;  // for logs and debugging

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, std::int64_t, float, double, std::string, std::vector<std::int32_t>,
                 std::vector<float>, Vector3, Quaternion, PlayerRef>
        v_;
};

// Custom properties of a room or a player. In an update a null value deletes the key.
using Properties = std::map<std::string, Value>;

// Applies a partial update to a property set: null deletes, anything else sets. Returns whether anything changed.
bool MergeProperties(Properties& target, const Properties& update);

}  // namespace rt
