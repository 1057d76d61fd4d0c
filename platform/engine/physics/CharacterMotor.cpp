/*
 * Moves a capsule through the Bullet world by sweeping it rather than simulating it. MoveCapsule
 * first has Depenetrate push the start out of overlaps, then Motor::Run goes up, across and down,
 * with Slide handling the horizontal part. A step that ends on ground too steep is replaced by a
 * second run without stepping. The caller's filter picks the objects that count in sweeps and
 * overlap tests alike. The result is only returned; applying it is left to the caller.
 */
#include "platform/engine/physics/CharacterMotor.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kEpsilon = 1e-5f;
// Gap left in front of a surface, so that the next sweep does not start touching it.
constexpr float kBackOff = 1e-3f;
constexpr int kSlideIterations = 4;

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const MotorFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f), dir((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Replaces Bullet's group and mask test, so the filter alone decides.
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return filter(object);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface we are leaving (its normal along the motion) does not stop the motion.
        if (n.dot(dir) > -kEpsilon) return m_closestHitFraction;
        // r still holds the normal as Bullet gave it, so the flag is passed on unchanged and the
        // base class does its own conversion.
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const MotorFilter& filter;
    btVector3 dir;
};

struct Motor {
    btCollisionWorld& world;
    const MotorShape& s;
    const MotorFilter& filter;
    btCapsuleShape capsule;
    float cosSlope;

    // The skin is added to the radius only: it widens the capsule and lengthens it at both caps,
    // while the cylinder between them keeps its length.
    Motor(btCollisionWorld& w, const MotorShape& shape, const MotorFilter& f)
        : world(w),
          s(shape),
          filter(f),
          capsule(shape.radius + shape.skinWidth, std::max(0.0f, shape.height - 2 * shape.radius)),
          cosSlope(std::cos(shape.slopeLimit * SIMD_PI / 180.0f)) {}

    // A limit of 45 degrees gives 0.7071: a 30 degree slope (n.y 0.866) passes, a 60 degree one
    // (0.5) does not. The margin absorbs rounding at the limit itself.
    bool Walkable(const btVector3& n) const { return n.y() >= cosSlope - 1e-4f; }

    // Sweeps from `from` by `move`; true on a hit, with the hit fraction and normal.
    bool Sweep(const btVector3& from, const btVector3& move, float* fraction, btVector3* normal) {
        // The callback normalizes the motion, which needs a length above zero.
        if (move.length2() < kEpsilon * kEpsilon) return false;
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + move);
        SweepCallback cb(from, from + move, filter);
        world.convexSweepTest(&capsule, a, b, cb, 0);
        if (!cb.hasHit()) return false;
        *fraction = cb.m_closestHitFraction;
        *normal = cb.m_hitNormalWorld.fuzzyZero() ? -move.normalized() : cb.m_hitNormalWorld.normalized();
        return true;
    }

    // Straight move that stops at the first hit; returns the distance travelled.
    float Straight(btVector3& pos, const btVector3& move, bool* hit, btVector3* normal) {
        const float len = move.length();
        *hit = false;
        if (len < kEpsilon) return 0;
        float f = 1;
        btVector3 n;
        if (Sweep(pos, move, &f, &n)) {
            *hit = true;
            if (normal) *normal = n;
            // A move of 2 hit at fraction 0.5 travels 0.999; a hit nearer than the back-off gives
            // 0 instead of a move backwards.
            const float d = std::max(0.0f, f * len - kBackOff);
            pos += move * (d / len);
            return d;
        }
        pos += move;
        return len;
    }

    // Horizontal pass with sliding; steep slopes and walls are planes the motion slides along.
    void Slide(btVector3& pos, btVector3 move, int* flags) {
        const btVector3 original = move;
        // Each pass adds at most one plane, so the array cannot overflow.
        btVector3 planes[kSlideIterations];
        int nplanes = 0;
        for (int i = 0; i < kSlideIterations && move.length2() > kEpsilon * kEpsilon; ++i) {
            const float len = move.length();
            float f = 1;
            btVector3 n;
            if (!Sweep(pos, move, &f, &n)) {
                pos += move;
                return;
            }
            const float d = std::max(0.0f, f * len - kBackOff);
            pos += move * (d / len);
            btVector3 rest = move * ((len - d) / len);
            if (!Walkable(n)) {
                *flags |= n.y() < -1e-3f ? CollisionAbove : CollisionSides;
                n.setY(0);  // a steep slope blocks like a wall: no climbing along it
                if (n.length2() < 1e-6f) return;
                n.normalize();
            }
            planes[nplanes++] = n;
            // Removes the part of the rest that goes into the plane. A rest of (1, 0, 0) against a
            // 30 degree ramp with normal (-0.5, 0.866, 0) becomes (0.75, 0.433, 0), which is how
            // walkable ground is climbed.
            rest -= n * rest.dot(n);
            // Two blocking planes: move along their crease only.
            if (nplanes >= 2) {
                // Two flattened wall normals have a vertical crease, so a horizontal rest shrinks
                // to nothing and the motion ends in the corner. Hitting the same plane twice gives
                // a zero cross product and keeps the plain slide.
                btVector3 crease = planes[nplanes - 2].cross(n);
                if (crease.length2() > 1e-8f) {
                    crease.normalize();
                    rest = crease * rest.dot(crease);
                }
            }
            // Sliding must not carry the capsule back against the requested direction, or it could
            // jitter in a tight corner.
            if (rest.dot(original) <= 0) return;
            move = rest;
        }
    }

    MotorResult Run(const btVector3& start, const btVector3& delta, bool useStep) {
        MotorResult r;
        r.center = start;
        const btVector3 up(0, 1, 0);
        const float vertical = delta.y();
        const btVector3 side(delta.x(), 0, delta.z());
        const bool moving = side.length2() > kEpsilon * kEpsilon;
        const float step = useStep && moving ? s.stepOffset : 0.0f;

        // Up: the step offset plus any upward motion.
        btVector3 pos = start;
        const float rise = std::max(vertical, 0.0f) + step;
        float risen = 0;
        if (rise > 0) {
            bool hit = false;
            risen = Straight(pos, up * rise, &hit, nullptr);
            // A ceiling met only by the step's own lift is not reported, as the caller asked for
            // no upward motion.
            if (hit && vertical > 0) r.flags |= CollisionAbove;
        }
        // Across.
        Slide(pos, side, &r.flags);
        // Down: undo the step, plus any downward motion.
        const float drop = std::max(-vertical, 0.0f) + std::min(risen, step);
        if (drop > 0) {
            bool hit = false;
            btVector3 n(0, 1, 0);
            Straight(pos, -up * drop, &hit, &n);
            if (hit) {
                // Steep ground counts as below too; MoveCapsule tests the stored normal against
                // the slope limit.
                if (n.y() > 1e-3f) {
                    r.flags |= CollisionBelow;
                    r.groundNormal = n;
                } else {
                    r.flags |= CollisionSides;
                }
            }
        }
        r.center = pos;
        return r;
    }
};

}  // namespace

MotorResult MoveCapsule(btCollisionWorld& world, const MotorShape& shape, const btVector3& center,
                        const btVector3& delta, bool wasGrounded, const MotorFilter& filter) {
    Motor m(world, shape, filter);
    const btVector3 start = Depenetrate(world, shape, center, filter);
    MotorResult r = m.Run(start, delta, wasGrounded && shape.stepOffset > 0);
    // A step that landed on ground too steep to stand on, or above the start on no ground, is taken back.
    const bool stepped = wasGrounded && shape.stepOffset > 0 && (delta.x() != 0 || delta.z() != 0);
    // Rising more than the requested upward motion explains means the capsule climbed. From y 1.0
    // with delta.y -0.1 the threshold is 1.001, so ending at 1.25 counts.
    if (stepped && r.center.y() > start.y() + 1e-3f + std::max(0.0f, delta.y())) {
        const bool badGround = (r.flags & CollisionBelow) && !m.Walkable(r.groundNormal);
        // Run keeps nothing in Motor between calls, so it can start over from the same point; the
        // flags of the first try are dropped with it.
        if (badGround) r = m.Run(start, delta, false);
    }
    return r;
}

namespace {
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* self, const MotorFilter& f) : self(self), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self && filter(object);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const float depth = -cp.getDistance();
        // Keeps the deepest contact of the test; the starting value of best makes shallower
        // touches count as none.
        if (depth <= best) return 0;
        best = depth;
        // The normal on B points toward A; flip it when the capsule is B.
        push = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    const btCollisionObject* self;
    const MotorFilter& filter;
    float best = 1e-4f;
    btVector3 push{0, 0, 0};
};
}  // namespace

btVector3 Depenetrate(btCollisionWorld& world, const MotorShape& shape, const btVector3& center,
                      const MotorFilter& filter) {
    // Built without the skin, so objects that reach only into the skin do not push the character.
    btCapsuleShape capsule(shape.radius, std::max(0.0f, shape.height - 2 * shape.radius));
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    btVector3 pos = center;
    // Each pass resolves one contact, and the push may cause another, so the test is repeated from
    // the new position. Four passes bound the cost; some overlap can remain after them.
    for (int i = 0; i < 4; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        OverlapCallback cb(&probe, filter);
        world.contactTest(&probe, cb);
        if (cb.best <= 1e-4f) break;
        // A depth of 0.02 moves the capsule by 0.021 along the contact normal.
        pos += cb.push * (cb.best + kBackOff);
    }
    return pos;
}

}  // namespace engine
