#pragma once
// An enemy hub's event: an ordered list of listeners, each named by its owner and method, so the owner that
// subscribed a handler removes exactly that one. Raising calls them in subscription order; a listener removed
// while an event is being raised is not called any more.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QuarnelAI {

template <class... A>
class EnemyEvent {
public:
    using Fn = std::function<void(A...)>;

    void Add(const void* owner, std::string method, Fn fn) {
        entries_.push_back({owner, std::move(method), std::move(fn), std::make_shared<bool>(true)});
    }
    // Removes the last listener added by that owner under that method name (none: nothing).
    void Remove(const void* owner, const std::string& method) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->owner == owner && it->method == method) {
                *it->live = false;
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Raise(A... args) {
        if (entries_.empty()) return;
        std::vector<std::pair<Fn, std::shared_ptr<bool>>> now;
        now.reserve(entries_.size());
        for (const auto& e : entries_) now.emplace_back(e.fn, e.live);
        for (auto& [fn, live] : now)
            if (*live) fn(args...);
    }
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        const void* owner;
        std::string method;
        Fn fn;
        std::shared_ptr<bool> live;
    };
    std::vector<Entry> entries_;
};

}  // namespace QuarnelAI
