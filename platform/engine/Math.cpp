/*
 * Does the arithmetic for scalars, vectors, rotations, colours and matrices, nearly all of it as
 * functions that depend on their arguments alone. The scalar helpers come first and carry the
 * clamping, wrapping and rounding that the later types build on. The smoothing functions differ:
 * they update a velocity that the caller must keep from one call to the next, and they read the
 * frame time when given a negative step. Rotations are built from an axis and an angle or from
 * three basis vectors, and matrices take theirs by rotating the unit axes. Degenerate input, such
 * as a zero-length direction or a singular matrix, mostly yields a fixed fallback such as zero or
 * identity.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <limits>

#include "platform/engine/Time.h"

namespace engine {

namespace Mathf {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, hence the fixed 0. Descending ranges work: a = 10, b = 0, v
    // = 2.5 gives -7.5 / -10 = 0.75.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

float Repeat(float t, float length) {
    // Using floor makes negative input wrap upwards: for t = -30 and length 360 the quotient
    // floors to -1, giving 330. The clamp absorbs rounding error at either end. The length must
    // not be zero.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    // One full cycle is up and back, so twice the length. With t = 7 and length 5 the wrapped
    // value stays 7 and the result is 5 - |7 - 5| = 3.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // Wrap first, then fold the upper half to negative: 350 to 10 gives 20, while 10 to 350 gives
    // 340 and so -20. Exactly 180 stays positive.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target stops the value from oscillating around it. A negative
    // maxDelta fails this test and moves the value away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    // Within reach the caller's own target is returned, whatever its number of turns. Otherwise
    // the step heads for current + d, the equivalent angle nearest to current, so 350 towards 10
    // by 5 gives 355.
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends, so motion eases in and out; t = 0.25
    // becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    if (dt < 0) dt = Time::Delta();
    // The lower bound keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A rational approximation of e^-x, the decay over this step. It is 1 at x = 0, so a zero dt
    // leaves the position where it was.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed: with maxSpeed 10 and smoothTime 0.5 the spring feels
    // at most 5 units of separation.
    change = Clamp(change, -maxChange, maxChange);
    // The spring now pulls towards a point at the limited distance, while originalTo keeps the
    // real goal for the overshoot test below.
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (result > originalTo)) {
        result = originalTo;
        // The result has just been set to the goal, so the difference is zero and the spring comes
        // to rest; the dt test avoids 0 / 0.
        velocity = dt > 0 ? (result - originalTo) / dt : 0.0f;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float dt) {
    // Replaces the target with its equivalent nearest to current, so 350 to 10 is smoothed as 350
    // to 370 and takes the short way round.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude. Below a magnitude of about 1 the fixed floor
    // takes over, since a purely relative tolerance would shrink to nothing near zero.
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8.0f);
}

float Round(float f) {
    // Starting from floor keeps diff in [0, 1) for negative values too: -2.5 gives r = -3 and diff
    // = 0.5, and as -3 is odd the result is -2.
    float r = std::floor(f);
    float diff = f - r;
    if (diff > 0.5f) return r + 1.0f;
    if (diff < 0.5f) return r;
    return std::fmod(r, 2.0f) == 0.0f ? r : r + 1.0f;  // a half: to the even neighbour
}

int RoundToInt(float f) {
    return CheckedInt(Round(f));
}

int CheckedInt(double v) {
    if (std::isnan(v)) return 0;
    // Converting an out-of-range value to int is undefined behaviour, so both ends are tested
    // before the cast.
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int FloorToInt(float f) {
    return CheckedInt(std::floor(f));
}
int CeilToInt(float f) {
    return CheckedInt(std::ceil(f));
}
float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}
float Abs(float f) {
    return std::fabs(f);
}
float Min(float a, float b) {
    // Comparisons with NaN are false, so b is returned when either argument is NaN. Max behaves
    // the same way.
    return a < b ? a : b;
}
float Max(float a, float b) {
    return a > b ? a : b;
}
float Sqrt(float f) {
    return std::sqrt(f);
}
float Pow(float f, float p) {
    return std::pow(f, p);
}

}  // namespace Mathf

// ---- Vector2 ----

Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    // Dividing by a tiny length would magnify rounding noise, so such vectors become zero.
    return m > kEpsilon ? *this / m : Zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < Vector3::kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; the
    // clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    Vector2 d = target - current;
    float dist = d.Magnitude();
    // The zero test matters when maxDistance is negative, because the division below would then be
    // 0 / 0.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    // Comparing squares avoids a square root for vectors already short enough.
    return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
}

// ---- Vector3 ----

Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > kEpsilon ? *this / m : Zero();
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < kEpsilonNormalSqrt) return 0.0f;
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    // The cross product shows which side of the axis the turn lies on. About the up axis, forward
    // to right gives +90 and forward to left gives -90.
    return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.Magnitude(), mb = b.Magnitude();
    // A near-zero vector has no direction to rotate from, so the blend is linear.
    if (ma < kEpsilon || mb < kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // Removing the part along na leaves the direction in which na must turn. Once normalised it
    // forms a perpendicular unit pair with na, so the cosine and sine below trace the arc.
    Vector3 rel = nb - na * dot;
    if (rel.SqrMagnitude() < kEpsilon * kEpsilon) {
        // Parallel or opposite: any perpendicular works for the opposite case.
        if (dot > 0) return LerpUnclamped(a, b, t);
        Vector3 axis = Cross(na, Right());
        // The first cross product vanishes when na lies along x, so a second axis is needed.
        if (axis.SqrMagnitude() < kEpsilon) axis = Cross(na, Up());
        rel = axis.Normalized();
    } else {
        rel = rel.Normalized();
    }
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    // Length is blended apart from direction: halfway between lengths 2 and 4 it is 3 whatever the
    // angle.
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude) {
    float mc = current.Magnitude(), mt = target.Magnitude();
    // Without two usable directions there is no angle to limit, so this becomes a plain move
    // bounded by maxMagnitude.
    if (mc < kEpsilon || mt < kEpsilon) return MoveTowards(current, target, maxMagnitude);
    float angle = Angle(current, target) * Mathf::Deg2Rad;
    // Turns the angular limit into a fraction of the arc: 0.5 radians out of a right angle gives
    // about 0.32. A zero angle takes 1 and skips the division.
    float t = angle > 0 ? std::min(1.0f, maxRadians / angle) : 1.0f;
    // Slerp gets unit vectors so that it changes direction only; the length is stepped separately
    // under its own limit.
    Vector3 dir = Slerp(current / mc, target / mt, t).Normalized();
    float mag = Mathf::MoveTowards(mc, mt, maxMagnitude);
    return dir * mag;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float dt) {
    if (dt < 0) dt = Time::Delta();
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    // Clamping the vector's length instead of each axis preserves the direction of travel and
    // limits the overall speed. With the default infinite maxSpeed nothing is clamped.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * exp;
    Vector3 result = target + (change + temp) * exp;
    // A positive dot product means the result lies beyond the goal as seen from the starting
    // point.
    if (Dot(originalTo - current, result - originalTo) > 0) {
        result = originalTo;
        velocity = dt > 0 ? (result - originalTo) / dt : Zero();
    }
    return result;
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sq = n.SqrMagnitude();
    // Epsilon is the smallest positive float, so this rejects only a squared length of zero.
    // Dividing by sq below means n need not be a unit vector, and ProjectOnPlane inherits both
    // properties.
    if (sq < Mathf::Epsilon) return Zero();
    return n * (Dot(v, n) / sq);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
    return v - Project(v, n);
}
Vector3 Vector3::Reflect(Vector3 d, Vector3 n) {
    // There is no division by the length of n here, so n must be a unit vector. For example (1,
    // -1, 0) against up gives (1, 1, 0).
    return d - n * (2.0f * Dot(n, d));
}
Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

// ---- Quaternion ----

Quaternion Quaternion::operator*(Quaternion o) const {
    // The order of the operands matters: rotating by the product applies o first and then this
    // quaternion.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // Builds the terms of the equivalent rotation matrix. They assume a unit quaternion; any other
    // length would distort the vector as well as turn it.
    float x2 = x * 2, y2 = y * 2, z2 = z * 2;
    float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0) return Identity();
    // A quaternion stores the half angle: 90 degrees about up becomes roughly (0, 0.707, 0,
    // 0.707).
    float h = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// The rightmost factor acts on a vector first, which is why z is written last.
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // z first, then x, then y.
    return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) * AngleAxis(ez, Vector3::Forward());
}

namespace {
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative number can round to exactly 360, which this brings back to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// Converts three perpendicular unit axes to a quaternion. Each branch takes a square root for a
// component known to be well away from zero, with s four times that component, and divides by s to
// get the others. Dividing by w throughout would fail near half turns: 180 degrees about y has
// trace -1 and w = 0, so the y branch runs with s = 4 and y = 1.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns r, u, f of a rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Matrix elements of q = Ry * Rx * Rz.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // The element m12 equals minus the sine of the x angle; the clamp keeps rounding error inside
    // the domain of asin.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Past about 89.2 degrees of pitch the four elements used here shrink towards zero and the y
    // and z turns act about nearly the same axis, so they can no longer be told apart.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // looking straight up or down: put all turn into y
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    // The arc functions return signed angles, so a pitch of -30 is reported as 330.
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalized();
    // A quaternion and its negation are the same rotation. Choosing w >= 0 keeps the angle within
    // 180 degrees, so 270 about up is reported as 90 about down.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1 - q.w * q.w));
    // Here s is the sine of the half angle. Near zero the axis is undefined, and right stands in
    // so that callers still receive a unit vector.
    axis = s < 0.0001f ? Vector3::Right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    // The operand order suits the left-handed axes: up cross forward gives right.
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // up parallel to forward: pick any right vector
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::Up() : Vector3::Forward(), f);
        if (r.SqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::Right(), f);
    }
    r = r.Normalized();
    // This replaces the caller's up with one exactly perpendicular to f. It needs no normalising,
    // as f and r are already perpendicular unit vectors.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0 || b.SqrMagnitude() == 0) return Identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite vectors the formula below would collapse to a zero quaternion, so a half turn
    // about some perpendicular axis is used instead.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalising the cross product together with 1 + d gives the half-angle form without
    // trigonometry: right to up gives (0, 0, 1, 1), which becomes 90 degrees about z.
    return Quaternion(c.x, c.y, c.z, 1 + d).Normalized();
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < Mathf::Epsilon) return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < Mathf::Epsilon) return Identity();
    // Dividing by the squared length makes this a true inverse for non-unit quaternions too; for
    // unit ones it is just the conjugate.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as the same rotation. The dot product is the cosine of
    // half the angle, hence the doubling below.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - kEpsilon ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // Negating b keeps its rotation but selects the shorter of the two arcs.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal inputs the sine below approaches zero, so a normalised linear blend
    // replaces the division.
    if (d > 0.9995f) {
        return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t)
            .Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Takes the shorter way, as in SlerpUnclamped. Without the sine weights the turning speed is
    // not quite even across t.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t)
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // Converts the limit to a fraction, so 30 degrees of a 90 degree gap gives t = 1/3. Only the
    // upper end is capped: a negative limit turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

// ---- Color ----

Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

// Clamping comes before the cast because a float outside the byte range has no defined conversion.
// Rounding lets a byte survive the trip to Color and back, and 0.5 becomes 127.5 and then 128.
Color32::Color32(Color c)
    : r(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.r) * 255.0f))),
      g(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.g) * 255.0f))),
      b(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.b) * 255.0f))),
      a(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.a) * 255.0f))) {}

Color Color::Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

bool Color::operator==(Color o) const {
    // The tolerance is far smaller than one byte step (about 0.0039), so neighbouring Color32
    // values stay distinct.
    auto near = [](float p, float q) { return std::fabs(p - q) < 1e-5f; };
    return near(r, o.r) && near(g, o.g) && near(b, o.b) && near(a, o.a);
}

bool Color::TryParseHex(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Six-digit input fills only the first three entries, leaving alpha opaque.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        unsigned b = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = text[i * 2 + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            // The high digit comes first: "7F" gives 7 and then 7 * 16 + 15 = 127.
            b = b * 16 + static_cast<unsigned>(d);
        }
        v[i] = b;
    }
    // Written only after every digit has parsed, so a failed call leaves out untouched.
    out = Color(Color32(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                        static_cast<std::uint8_t>(v[2]), static_cast<std::uint8_t>(v[3])));
    return true;
}

std::string Color::ToHex() const {
    Color32 c(*this);
    // Eight digits and the terminating null.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::Zero() {
    // A default matrix is the identity, so its elements must be cleared explicitly.
    Matrix4x4 z;
    for (auto& col : z.m)
        for (float& v : col) v = 0;
    return z;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    // The first index is the column, so the offset goes in the fourth column.
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    Matrix4x4 r;
    // The columns of a rotation matrix are the rotated unit axes.
    Vector3 c0 = q * Vector3::Right(), c1 = q * Vector3::Up(), c2 = q * Vector3::Forward();
    r.m[0][0] = c0.x, r.m[0][1] = c0.y, r.m[0][2] = c0.z;
    r.m[1][0] = c1.x, r.m[1][1] = c1.y, r.m[1][2] = c1.z;
    r.m[2][0] = c2.x, r.m[2][1] = c2.y, r.m[2][2] = c2.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // The rightmost factor acts first: scale, rotate, then translate. With scale 2, 90 degrees
    // about up and offset (0, 0, 5), the point (1, 0, 0) goes to (2, 0, 0), (0, 0, -2) and finally
    // (0, 0, 3).
    return Translate(t) * Rotate(q) * Scale(s);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
    Matrix4x4 r = Zero();
    float c = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    r.Set(0, 0, c / aspect);
    r.Set(1, 1, c);
    // The view looks along negative z, since the last row sets w to -z. With n = 1 and f = 3, z =
    // -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    r.Set(2, 2, -(f + n) / (f - n));
    r.Set(2, 3, -2.0f * f * n / (f - n));
    r.Set(3, 2, -1.0f);
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.Set(0, 0, 2.0f / (rt - l));
    r.Set(1, 1, 2.0f / (t - b));
    r.Set(2, 2, -2.0f / (f - n));
    // Shifts the scaled range to centre on zero: for l = 0 and rt = 800, x = 0 maps to -1 and x =
    // 800 to 1. The last row stays that of the identity, so w is unchanged.
    r.Set(0, 3, -(rt + l) / (rt - l));
    r.Set(1, 3, -(t + b) / (t - b));
    r.Set(2, 3, -(f + n) / (f - n));
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r = Zero();
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += Get(row, k) * o.Get(k, c);
            r.Set(row, c, s);
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w}, out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = 0;
        for (int k = 0; k < 4; ++k) out[row] += Get(row, k) * in[k];
    }
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1);
    // A w of zero has no finite point, so the coordinates are returned undivided.
    float w = r.w != 0 ? 1.0f / r.w : 1.0f;
    return {r.x * w, r.y * w, r.z * w};
}
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1);
    return {r.x, r.y, r.z};
}
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // With w = 0 the translation column drops out, as a direction requires.
    Vector4 r = *this * Vector4(v, 0);
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

// Reduces a copy to triangular form in double precision and multiplies the pivots. Taking the
// largest remaining entry in each column as pivot limits rounding error.
float Matrix4x4::Determinant() const {
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) a[i][j] = Get(i, j);
    double det = 1;
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (a[p][c] == 0) return 0;
        if (p != c) {
            for (int k = 0; k < 4; ++k) std::swap(a[p][k], a[c][k]);
            // Each row exchange flips the sign of the determinant.
            det = -det;
        }
        det *= a[c][c];
        for (int r = c + 1; r < 4; ++r) {
            double f = a[r][c] / a[c][c];
            for (int k = c; k < 4; ++k) a[r][k] -= f * a[c][k];
        }
    }
    return static_cast<float>(det);
}

// Gauss-Jordan elimination on the matrix with the identity beside it: the steps that turn the left
// half into the identity turn the right half into the inverse.
Matrix4x4 Matrix4x4::Inverse() const {
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = Get(i, j);
            a[i][j + 4] = i == j ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        // This threshold is absolute, so a matrix scaled down below it counts as singular even
        // where Determinant, which tests for exact zero, does not.
        if (std::fabs(a[p][c]) < 1e-12) return Zero();
        for (int k = 0; k < 8; ++k) std::swap(a[p][k], a[c][k]);
        double inv = 1.0 / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Saved first, because the loop below overwrites a[r][c].
            double f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Matrix4x4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.Set(i, j, static_cast<float>(a[i][j + 4]));
    return out;
}

// Compares elements exactly, unlike the vector types with their tolerance, so results reached by
// different routes may differ.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

}  // namespace engine
