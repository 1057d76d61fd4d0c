#pragma once
// Shared plumbing of the client services: main-thread delivery, events, small files, random ids.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/MainThread.h"

namespace backend {
class HttpClient;
}

namespace sdk {

// The HTTP client the services share (the backend's); its callbacks go where each caller's Send says.
// Requests still running at exit are cancelled.
backend::HttpClient& SharedHttpClient();

// Posts work to a main-thread queue on behalf of an owner; work posted after the owner is gone is dropped.
class MainThreadPoster {
public:
    explicit MainThreadPoster(engine::MainThreadQueue& queue = engine::MainThreadQueue::Default())
        : queue_(&queue), alive_(std::make_shared<int>(0)) {}
    MainThreadPoster(const MainThreadPoster&) = delete;
    MainThreadPoster& operator=(const MainThreadPoster&) = delete;

    void Post(std::function<void()> fn) const { Bound()(std::move(fn)); }
    // A copyable posting function that stays safe to call after the poster is gone.
    std::function<void(std::function<void()>)> Bound() const {
        engine::MainThreadQueue* queue = queue_;
        std::weak_ptr<int> alive = alive_;
        return [queue, alive](std::function<void()> fn) {
            if (alive.expired()) return;
            queue->Post([alive, fn = std::move(fn)] {
                if (alive.lock()) fn();
            });
        };
    }
    engine::MainThreadQueue& Queue() const { return *queue_; }

private:
    engine::MainThreadQueue* queue_;
    std::shared_ptr<int> alive_;
};

// A list of handlers called in subscription order; main thread only.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    int Subscribe(Handler h) {
        int id = ++last_;
        handlers_.emplace_back(id, std::move(h));
        return id;
    }
    void Unsubscribe(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == id) { handlers_.erase(it); return; }
    }
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }
    // A handler may subscribe or unsubscribe while the event runs; the call works on a snapshot.
    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto& [id, h] : snapshot)
            if (h) h(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int last_ = 0;
};

using StringMap = std::map<std::string, std::string>;

// Whole-file read; nullopt when the file is missing or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
// Writes through a temporary file that is flushed and renamed over the target, so a crash leaves the old or
// the new content, never a torn file. `mode` sets the permission bits of the new file.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, unsigned mode = 0644,
                     std::string* error = nullptr);

// Random bytes as lower-case hex (libsodium's generator).
std::string RandomHex(std::size_t bytes);
// A value kept in a file of the data folder: read when present and valid, otherwise made by `make` and stored.
std::string LoadOrCreateValue(const std::filesystem::path& path, const std::function<std::string()>& make,
                              const std::function<bool(const std::string&)>& valid, unsigned mode = 0600);

// Percent-encoding of one form value (UTF-8 bytes; space as '+').
std::string FormEncode(std::string_view text);
// Percent-encoding of one query-string component (space as %20).
std::string QueryEncode(std::string_view text);
// "a=1&b=2" in the given order.
std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields);

// Current UTC time as seconds since the epoch (with fractions).
double UtcNowSeconds();

// Makes sure libsodium is ready; safe to call many times.
void EnsureSodium();

}  // namespace sdk
