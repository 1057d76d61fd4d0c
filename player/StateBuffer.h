#pragma once
// The 20 newest stream states of a remote avatar copy, shown 0.37 s behind network time.
#include <array>

#include "platform/engine/Math.h"

class StateBuffer {
public:
    struct State {
        double timestamp = 0;
        engine::Vector3 pos;
        engine::Quaternion rot{0, 0, 0, 0};  // never filled
    };
    static constexpr int kSize = 20;
    static constexpr double kInterpolationBackTime = 0.37;

    // Newest first; the oldest falls out of a full buffer.
    void Push(double timestamp, engine::Vector3 pos);
    // Where a copy stands at `networkTime`; `current` when nothing is buffered.
    engine::Vector3 PositionAt(double networkTime, engine::Vector3 current) const;

    int Count() const { return count_; }
    const State& operator[](int i) const { return states_[static_cast<std::size_t>(i)]; }

private:
    std::array<State, kSize> states_{};
    int count_ = 0;
};
