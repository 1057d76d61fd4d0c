#pragma once
// The engine's seedable random numbers (one process-wide generator).
#include <cstdint>

#include "platform/engine/Math.h"

namespace engine {

class Random {
  public:
    static void InitState(std::uint32_t seed);
    // Integers in [min, max): max itself is never drawn; Range(a, a) gives a. With max < min the
    // draw is from (max, min].
    static int Range(int min, int max);
    // Reals in [min, max], both ends included.
    static float Range(float min, float max);
    static float Value();  // [0, 1], both ends included
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    static Vector3 OnUnitSphere();
    static Quaternion RotationUniform();
    static std::uint32_t NextUInt();  // raw 32 bits
};

}  // namespace engine
