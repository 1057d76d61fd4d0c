#pragma once
// Custom analytics events (a name and a dictionary of values): queued in the data folder, sent to the backend
// in batches by a background sender, and kept on disk while the backend cannot be reached.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/sdk/Common.h"

namespace backend {
class HttpCancel;
}

namespace sdk {

using backend::HttpCancel;

enum class AnalyticsResult { Ok, InvalidName, InvalidValues, QueueFull, StorageError };

struct AnalyticsOptions {
    std::string baseUrl;                         // the backend; "" only queues
    std::string path = "/analytics/events";       // where batches are posted
    std::filesystem::path dataFolder;            // holds "analytics-queue.jsonl"
    engine::MainThreadQueue* queue = nullptr;    // where Sent is raised; default the engine's queue
    std::string deviceId;                        // sent with each batch
    std::size_t batchSize = 50;
    double flushIntervalSeconds = 30;            // a batch leaves at least this often while events wait
    double retrySeconds = 15;                    // wait after a failed send
    std::size_t maxQueued = 10000;               // beyond this new events are refused
    int timeoutSeconds = 10;
    std::function<void(bool reached)> onBackendAnswer;  // called on the sender thread
};

class Analytics {
public:
    explicit Analytics(AnalyticsOptions options);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // `name` is 1 to 64 characters; `values` an object of at most 20 numbers, texts (at most 256 bytes) and
    // booleans under names of 1 to 64 characters, or null for none. The event is on disk when this returns Ok.
    AnalyticsResult CustomEvent(const std::string& name, const nlohmann::json& values = nullptr);
    // Sends what is queued now instead of at the next interval.
    void Flush();
    std::size_t Queued() const;

    // After each send attempt, on the main thread: whether it was accepted and how many events it carried.
    Event<bool, std::size_t> Sent;

private:
    void Run();
    bool Rewrite(std::string& error);  // the file from the queue in memory (caller holds the lock)
    std::filesystem::path QueueFile() const { return options_.dataFolder / "analytics-queue.jsonl"; }
    // Events the backend refuses one by one are moved here rather than dropped.
    std::filesystem::path RejectedFile() const { return options_.dataFolder / "analytics-rejected.jsonl"; }

    AnalyticsOptions options_;
    MainThreadPoster poster_;
    std::string sessionId_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<nlohmann::json> events_;
    bool flushAsked_ = false, stopping_ = false;
    std::size_t singles_ = 0;  // events to send one at a time after a refused batch
    std::shared_ptr<HttpCancel> cancel_;
    std::thread sender_;
};

}  // namespace sdk
