/*
 * Holds callables behind one mutex so other threads can add them, and runs them in batches on
 * whichever thread drains the queue.
 */
#include "platform/engine/MainThread.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Default() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(fn));
}

std::size_t MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        // The lock covers the swap alone, so a callable may itself post without deadlocking.
        std::lock_guard lock(mutex_);
        batch.swap(items_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

}  // namespace engine
