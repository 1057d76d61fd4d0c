// A ray: origin and unit direction.
#pragma once

#include "platform/engine/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(Unit(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

  private:
    // Vector3::Normalized, inline: every query builds a ray.
    static Vector3 Unit(Vector3 d) {
        const float m = d.Magnitude();
        return m > Vector3::kEpsilon ? d / m : Vector3::Zero();
    }
};

}  // namespace engine
