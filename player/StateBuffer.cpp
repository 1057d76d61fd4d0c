/*
 * Push shifts the states back by one and puts the new one in front, and PositionAt looks 0.37 s
 * into the past and blends the two states around that moment.
 */
#include "player/StateBuffer.h"

#include <algorithm>

void StateBuffer::Push(double timestamp, engine::Vector3 pos) {
    for (int i = kSize - 1; i > 0; --i) states_[static_cast<std::size_t>(i)] = states_[static_cast<std::size_t>(i - 1)];
    states_[0] = State{timestamp, pos, engine::Quaternion{0, 0, 0, 0}};
    count_ = std::min(count_ + 1, kSize);
}

engine::Vector3 StateBuffer::PositionAt(double networkTime, engine::Vector3 current) const {
    double t = networkTime - kInterpolationBackTime;
    if (states_[0].timestamp <= t) return states_[0].pos;
    if (count_ == 0) return current;
    int i = 0;
    while (i < count_ && states_[static_cast<std::size_t>(i)].timestamp > t) ++i;
    if (i == count_) i = count_ - 1;
    const State& newer = states_[static_cast<std::size_t>(std::max(i - 1, 0))];
    const State& older = states_[static_cast<std::size_t>(i)];
    // With states at 10.0 and 10.1 and t = 10.05, f is 0.5. For a t before the oldest state the
    // clamp gives 0, so the oldest position is returned.
    double span = newer.timestamp - older.timestamp;
    double f = span > 0.0001 ? (t - older.timestamp) / span : 0.0;
    f = std::clamp(f, 0.0, 1.0);
    return older.pos + (newer.pos - older.pos) * static_cast<float>(f);
}
