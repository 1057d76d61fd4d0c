#pragma once
// Work posted from any thread and run on the main thread during the frame.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    // The queue the engine's frame loop drains.
    static MainThreadQueue& Default();

    void Post(std::function<void()> fn);
    // Runs what was posted before the call, in order; work posted meanwhile waits for the next drain.
    std::size_t Drain();
    std::size_t Pending() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> items_;
};

inline void PostToMainThread(std::function<void()> fn) { MainThreadQueue::Default().Post(std::move(fn)); }

}  // namespace engine
