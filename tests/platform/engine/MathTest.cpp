/*
 * Checks the numeric base of the engine against worked values: rotations, angle and rounding
 * helpers, matrices, colours, random ranges and calendar dates. Most tests run a table of inputs
 * and compare floats within a tolerance, since exact equality would fail on rounding. Rotations
 * are compared by the angle between them or by where they send a vector. The random generator and
 * the wall clock are static state shared by the process, so the tests seed the one before drawing
 * and put the other back when done.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <map>
#include <set>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;

namespace {

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerAnglesTurnZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    // Left-handed, y up, z forward: +y turns forward towards right, +x tips forward down, +z rolls right to
    // up.
    std::vector<Case> cases = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        // z first, then x, then y: the roll happens in the object's frame before pitch and yaw
        {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
        {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
        {{30, 60, 45},
         Vector3::Forward(),
         Quaternion::AngleAxis(60, Vector3::Up()) *
             (Quaternion::AngleAxis(30, Vector3::Right()) * Vector3::Forward())},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        // The product applies the rotation to the vector. For {90, 0, 90} the roll takes right to
        // up, then the pitch takes up to forward; with the order swapped, right would end as up.
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    }
}

TEST(Math, EulerAnglesRoundTrip) {
    std::vector<Vector3> angles = {{0, 0, 0},     {10, 20, 30},   {350, 5, 180},
                                   {45, 270, 90}, {80, 120, 300}, {0, 359, 0}};
    for (Vector3 e : angles) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z << " -> " << back.x << ","
                                        << back.y << "," << back.z);
        // Several angle triples can describe one rotation, so the angles that come back need not
        // be the ones put in. The test rebuilds a rotation from them and measures how far it lies
        // from the first.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), q), 0.01f);
        // Angles are reported in [0, 360), so a pitch of -10 comes back as 350.
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    ExpectNear(Quaternion::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, 1e-3f);
    // Straight down: the turn goes into y.
    Vector3 down = Quaternion::Euler(90, 30, 0).EulerAngles();
    // At a pitch of 90 the y and z turns share one axis and cannot be told apart, so just the
    // pitch and the whole rotation are checked, with wider tolerances than above.
    EXPECT_NEAR(down.x, 90, 0.05f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(down), Quaternion::Euler(90, 30, 0)), 0.1f);
}

TEST(Math, RoundingHalvesGoToEven) {
    // A tie goes to the even neighbour: 1.5 and 2.5 both give 2. The inputs 2.4999 and 2.5001 sit
    // just beside a tie and round to the nearer integer as usual.
    std::map<float, int> cases = {{0.5f, 0},    {1.5f, 2},   {2.5f, 2},   {3.5f, 4},
                                  {-0.5f, 0},   {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2},
                                  {2.5001f, 3}, {-2.6f, -3}, {7.0f, 7}};
    for (auto [in, out] : cases) EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
    // Floor goes towards minus infinity, so -0.5 gives -1, where a plain cast would give 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.2f), 1);
}

TEST(Math, NumbersFromOutsideBecomeIntsForEveryInput) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double in;
        int out;
    };
    // The fraction is cut towards zero, values beyond the int range stop at its ends, and NaN
    // becomes 0. A bare cast of such a double is undefined behaviour in C++, so the range has to
    // be settled before converting.
    std::vector<Case> cases = {{7.9, 7},          {-7.9, -7},       {1e300, INT_MAX}, {-1e300, INT_MIN},
                               {inf, INT_MAX},    {-inf, INT_MIN},  {nan, 0},         {2147483647.5, INT_MAX},
                               {-2147483648.9, INT_MIN}};
    for (auto c : cases) EXPECT_EQ(Mathf::CheckedInt(c.in), c.out) << c.in;
    // The rounding helpers take the same path.
    EXPECT_EQ(Mathf::RoundToInt(static_cast<float>(inf)), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(static_cast<float>(nan)), 0);
    // -3e38 is still a finite float, so this covers large values apart from the infinities.
    EXPECT_EQ(Mathf::FloorToInt(-3e38f), INT_MIN);
}

TEST(Math, AngleHelpers) {
    struct Case {
        float a, b, delta;
    };
    // The result is the shortest signed turn from a to b: 350 to 10 is +20 and not -340. Whole
    // turns drop out, so 0 to 540 is 180, and a half turn is reported as +180 here.
    for (Case c : std::vector<Case>{
             {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {-90, 90, 180}})
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
    // The result is not wrapped: 350 plus half of the 20 degree turn is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // A step of 50 is more than the 20 degrees left, so the target itself comes back: 10, not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);  // clamped
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-3), 0);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Math, SmoothDampReachesTheTargetWithoutOvershoot) {
    float v = 0, x = 0;
    float prev = x;
    for (int i = 0; i < 200; ++i) {
        // `v` carries the speed from one call to the next, so the same variable must be passed
        // each time. The loop covers 200 * 0.02 = 4 seconds, long against a smoothing time of 0.3.
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, Mathf::Infinity, 0.02f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 0.01f);
    float capped = 0, cv = 0;
    // With a top speed of 1 and a step of 0.1 the value may move 0.1 at most, however far away the
    // target is.
    capped = Mathf::SmoothDamp(capped, 100, cv, 1.0f, 1.0f, 0.1f);
    EXPECT_LE(capped, 0.1f + 1e-4f);  // at most maxSpeed * dt
}

TEST(Math, SmallValueEpsilons) {
    // A vector this short has no dependable direction, so normalizing gives zero instead of a unit
    // vector.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_FLOAT_EQ(Vector3(3, 0, 0).Normalized().x, 1);
    // Vector equality has a tolerance: a difference of about 1e-6 counts as equal, one of 1e-3
    // does not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 1e-6f, 2, 3));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.001f, 2, 3));
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0);
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90, 1e-4f);
    // A turn this small is reported as exactly 0.
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::Euler(0, 1e-5f, 0), Quaternion::Identity()), 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Identity()), 30, 1e-3f);
    // A zero direction gives no heading, and the result is the identity rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(Math, QuaternionOperations) {
    Quaternion look = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(look * Vector3::Forward(), Vector3(1, 0, 1).Normalized());
    ExpectNear(look * Vector3::Up(), Vector3::Up());
    Quaternion up = Quaternion::LookRotation(Vector3::Up());  // parallel to the default up
    ExpectNear(up * Vector3::Forward(), Vector3::Up());
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)), 0, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Lerp(a, b, 2), b), 0, 0.01f);  // clamped
    Quaternion q = Quaternion::Euler(20, 40, 60);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::Identity());
    ExpectNear(Quaternion::FromToRotation(Vector3::Up(), Vector3::Right()) * Vector3::Up(), Vector3::Right());
    // Opposite vectors have a zero cross product, so the axis cannot be taken from it and has to
    // be chosen another way. The test asks just that up lands on down, not which axis was used.
    ExpectNear(Quaternion::FromToRotation(Vector3::Up(), Vector3::Down()) * Vector3::Up(), Vector3::Down());
    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3::Right()).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70, 1e-3f);
    ExpectNear(axis, Vector3::Right());
}

TEST(Math, MatricesAgreeWithTransforms) {
    Runtime rt{TestOptions()};
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C");
    c->GetTransform()->SetParent(p->GetTransform());
    p->GetTransform()->SetPosition({1, 2, 3});
    p->GetTransform()->SetRotation(Quaternion::Euler(10, 20, 30));
    // Uneven scale under a rotated parent shows up a wrong order of steps. The child's local
    // position {0.5, -1, 4} is scaled to {1, -1, 2} first, then rotated, then moved by {1, 2, 3}.
    p->GetTransform()->SetLocalScale({2, 1, 0.5f});
    c->GetTransform()->SetLocalPosition({0.5f, -1, 4});
    Matrix4x4 m = c->GetTransform()->LocalToWorldMatrix();
    ExpectNear(m.MultiplyPoint3x4({0, 0, 0}), c->GetTransform()->Position());
    ExpectNear(m.MultiplyPoint3x4({1, 1, 1}), c->GetTransform()->TransformPoint({1, 1, 1}));
    ExpectNear(c->GetTransform()->InverseTransformPoint(c->GetTransform()->TransformPoint({3, 4, 5})),
               {3, 4, 5});
    ExpectNear((m * m.Inverse()).MultiplyPoint({7, 8, 9}), {7, 8, 9});
    // A scale of 0 on x flattens space and cannot be undone, so the inverse is the zero matrix and
    // not a division by zero.
    EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).Inverse(), Matrix4x4::Zero());  // singular
    Color parsed;
    ASSERT_TRUE(Color::TryParseHex("7AE52CFF", parsed));
    EXPECT_EQ(parsed.ToHex(), "7AE52CFF");
    EXPECT_FALSE(Color::TryParseHex("7AE52", parsed));
    // Channels are clamped to 0..1 before scaling: 1.2 gives 255 and -1 gives 0. For 0.5 the
    // product is 127.5, which rounds to 128.
    EXPECT_EQ(Color32(Color(1.2f, 0.5f, -1, 1)), Color32(255, 128, 0, 255));
}

TEST(Random, IntegerRangesAreHalfOpen) {
    Random::InitState(42);
    struct Case {
        int lo, hi;
        std::set<int> values;
    };
    // The first bound can be drawn and the second cannot, also when they are reversed: {3, 0}
    // gives 3, 2 and 1 but not 0. Equal bounds give that bound.
    std::vector<Case> cases = {
        {0, 3, {0, 1, 2}}, {5, 6, {5}}, {4, 4, {4}}, {-2, 1, {-2, -1, 0}}, {3, 0, {1, 2, 3}},
    };
    for (auto& c : cases) {
        std::set<int> seen;
        // With at most three possible values, 2000 draws make it practically impossible to miss
        // one, so the set can be compared exactly.
        for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(c.lo, c.hi));
        EXPECT_EQ(seen, c.values) << "[" << c.lo << ", " << c.hi << ")";
    }
    std::set<int> wide;
    // The width of this range is 2^32 - 1, too large for a signed int, so computing it as hi - lo
    // in int would overflow.
    for (int i = 0; i < 100; ++i) wide.insert(Random::Range(INT32_MIN, INT32_MAX));
    EXPECT_EQ(wide.count(INT32_MAX), 0u);
}

TEST(Random, RealRangesStayInsideAndSeedsRepeat) {
    Random::InitState(7);
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 1000; ++i) {
        float r = Random::Range(-2.0f, 3.0f);
        EXPECT_GE(r, -2.0f);
        // Unlike the integer version, the upper bound of a real range is accepted as a result.
        EXPECT_LE(r, 3.0f);
        EXPECT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f);
    }
    Random::InitState(99);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 1000));
    // The same seed must replay the same sequence, so the five draws match in value and order.
    Random::InitState(99);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);
}

TEST(WallClockTest, InjectedSourceAndOffset) {
    WallClock::SetSource([] { return std::int64_t{1709251199999}; });  // 2024-02-29 23:59:59.999 UTC
    // An offset of 60 minutes moves the local time to 00:59:59.999 on 1 March, so day and month
    // both roll over across the leap day.
    WallClock::SetLocalOffsetMinutes(60);
    DateTime utc = WallClock::UtcNow();
    EXPECT_EQ(utc.year, 2024);
    EXPECT_EQ(utc.month, 2);
    EXPECT_EQ(utc.day, 29);
    EXPECT_EQ(utc.hour, 23);
    EXPECT_EQ(utc.millisecond, 999);
    EXPECT_EQ(utc.dayOfWeek, 4);  // a Thursday
    // Days of the year count from 1: 31 in January plus 29 gives 60.
    EXPECT_EQ(utc.dayOfYear, 60);
    DateTime local = WallClock::LocalNow();
    EXPECT_EQ(local.month, 3);
    EXPECT_EQ(local.day, 1);
    EXPECT_EQ(local.hour, 0);
    // One millisecond before the epoch belongs to 1969, so the split into days has to round down
    // and not towards zero.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).year, 1969);
    // Source and offset are static, so leaving them set would give later tests in this process a
    // frozen time.
    WallClock::SetSource(nullptr);
    WallClock::UseSystemLocalOffset();
}

}  // namespace
