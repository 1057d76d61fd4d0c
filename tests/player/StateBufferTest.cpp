// A remote copy's buffered states and where it is shown at a network time.
#include <gtest/gtest.h>

#include "player/StateBuffer.h"

namespace {

using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(StateBuffer, InterpolatesBetweenStatesBehindNetworkTime) {
    StateBuffer b;
    b.Push(10.0, {0, 0, 0});
    b.Push(10.1, {1, 0, 0});
    b.Push(10.2, {2, 0, 4});
    ExpectNear(b.PositionAt(10.37 + 0.05, {}), {0.5f, 0, 0});
    ExpectNear(b.PositionAt(10.37 + 0.15, {}), {1.5f, 0, 2});
    // Past the newest state: stays there, no extrapolation.
    ExpectNear(b.PositionAt(20.0, {}), {2, 0, 4});
    // Before the oldest state: the oldest position.
    ExpectNear(b.PositionAt(10.3, {}), {0, 0, 0});
}

TEST(StateBuffer, EdgeCases) {
    StateBuffer one;
    one.Push(5.0, {3, 1, 2});
    ExpectNear(one.PositionAt(5.0, {}), {3, 1, 2});  // one state only

    StateBuffer same;
    same.Push(5.0, {1, 0, 0});
    same.Push(5.00005, {9, 0, 0});
    ExpectNear(same.PositionAt(5.37, {}), {1, 0, 0});  // equal stamps: the older position

    StateBuffer empty;
    ExpectNear(empty.PositionAt(100, {7, 7, 7}), {0, 0, 0});  // nothing yet: entry 0 is the origin
    EXPECT_EQ(empty.Count(), 0);
}

TEST(StateBuffer, TwentyFirstStatePushesTheOldestOut) {
    StateBuffer b;
    for (int i = 0; i < 21; ++i) b.Push(i, {static_cast<float>(i), 0, 0});
    EXPECT_EQ(b.Count(), 20);
    EXPECT_DOUBLE_EQ(b[0].timestamp, 20);
    EXPECT_DOUBLE_EQ(b[19].timestamp, 1);
    ExpectNear(b.PositionAt(0.5, {}), {1, 0, 0});
}

}  // namespace
