/*
 * Draws all random values from one shared generator state, which starts from fixed constants until
 * InitState is called. NextUInt advances it, the integer Range and Value turn its bits into
 * numbers, and the shapes and rotations build on Value. Several functions redraw rejected values,
 * so one call may advance the state a varying number of times.
 */
#include "platform/engine/Random.h"

#include <cmath>

namespace engine {

namespace {
// xorshift128, seeded through splitmix32 so nearby seeds give unrelated streams.
struct State {
    std::uint32_t s[4] = {123456789u, 362436069u, 521288629u, 88675123u};
};
State g;

std::uint32_t Mix(std::uint32_t& x) {
    std::uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    std::uint32_t x = seed;
    for (auto& v : g.s) v = Mix(x);
    // An all-zero state would make NextUInt return 0 forever.
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
}

std::uint32_t Random::NextUInt() {
    std::uint32_t t = g.s[3];
    std::uint32_t s = g.s[0];
    g.s[3] = g.s[2];
    g.s[2] = g.s[1];
    g.s[1] = s;
    t ^= t << 11;
    t ^= t >> 8;
    g.s[0] = t ^ s ^ (s >> 19);
    return g.s[0];
}

// Works in 64 bits because the span can exceed an int. Range(5, 2) gives lo 3 and span 3, so it
// draws 3, 4 or 5; limit is then 4294967295, and only that one raw value is redrawn. Equal bounds
// return early, as a zero span would divide by zero.
int Random::Range(int min, int max) {
    if (min == max) return min;
    bool flipped = max < min;
    std::int64_t lo = flipped ? static_cast<std::int64_t>(max) + 1 : min;
    std::int64_t span = flipped ? static_cast<std::int64_t>(min) - max : static_cast<std::int64_t>(max) - min;
    // Rejection keeps every value equally likely.
    std::uint64_t limit =
        (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % static_cast<std::uint64_t>(span));
    std::uint64_t r;
    do r = NextUInt();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % static_cast<std::uint64_t>(span)));
}

float Random::Value() {
    // 2^23 + 1 evenly spaced values from 0 to 1, both ends included.
    constexpr std::uint32_t steps = 1u << 23;
    std::uint32_t r;
    do r = NextUInt() >> 8;  // 24 bits, kept when in 0..2^23
    while (r > steps);
    return static_cast<float>(r) / static_cast<float>(steps);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

// Redraws points of the enclosing cube that fall outside the ball, which keeps the density even;
// about 52% are accepted.
Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        // Very short vectors are redrawn because their direction is poorly defined and zero has
        // none.
        if (p.SqrMagnitude() > 1e-6f) return p.Normalized();
    }
}

Quaternion Random::RotationUniform() {
    float u1 = Value(), u2 = Value() * 2 * Mathf::PI, u3 = Value() * 2 * Mathf::PI;
    // The squares of a and b add up to 1, so the quaternion has unit length before rounding.
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).Normalized();
}

}  // namespace engine
