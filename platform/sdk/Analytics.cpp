/*
 * Collects named events and delivers them in batches from a background thread. CustomEvent
 * validates an event, appends it to the queue file and then to events_; Run sends from the front
 * of events_ and rewrites the file once events leave. The file thus carries unsent events over to
 * the next start. mutex_ guards events_, the file and the wake-up flags, and it is released during
 * the HTTP request so callers are not held up by the network. Outcomes are reported as Sent
 * through poster_.
 */
#include "platform/sdk/Analytics.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/backend/HttpClient.h"

namespace sdk {

Analytics::Analytics(AnalyticsOptions options)
    : options_(std::move(options)),
      poster_(options_.queue ? *options_.queue : engine::MainThreadQueue::Default()),
      sessionId_(RandomHex(8)),
      cancel_(std::make_shared<HttpCancel>()) {
    std::error_code ec;
    // The error_code form does not throw; a folder that cannot be made shows up later as
    // StorageError from CustomEvent.
    std::filesystem::create_directories(options_.dataFolder, ec);
    // Events left by an earlier run go first; a damaged line (a crash mid-append) is skipped, not fatal.
    if (auto text = ReadFile(QueueFile())) {
        std::istringstream in(*text);
        std::string line;
        std::size_t bad = 0;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            try {
                auto ev = nlohmann::json::parse(line);
                if (ev.is_object() && ev.contains("name")) {
                    events_.push_back(std::move(ev));
                    continue;
                }
            } catch (const std::exception&) {
            }
            ++bad;
        }
        if (bad) {
            engine::LogWarning("Analytics: skipped " + std::to_string(bad) + " unreadable queued event(s)");
            std::string err;
            Rewrite(err);
        }
    }
    // Started last: the code above fills events_ without the lock, which is sound only while no
    // other thread runs.
    sender_ = std::thread([this] { Run(); });
}

Analytics::~Analytics() {
    {
        // Set under the lock, so the sender cannot check the flag and then miss the notification
        // before it sleeps.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cancel_->Cancel();
    wake_.notify_all();
    // Unsent events are not flushed here; they stay in the file for the next run.
    sender_.join();
}

// Replaces the whole file with the content of events_. The caller must hold mutex_, except in the
// constructor before the sender starts.
bool Analytics::Rewrite(std::string& error) {
    std::string text;
    for (const auto& ev : events_) text += ev.dump() + "\n";
    return WriteFileAtomic(QueueFile(), text, 0600, &error);
}

AnalyticsResult Analytics::CustomEvent(const std::string& name, const nlohmann::json& values) {
    if (name.empty() || name.size() > 64) {
        engine::LogWarning("Analytics: event names are 1 to 64 characters");
        return AnalyticsResult::InvalidName;
    }
    nlohmann::json data = values.is_null() ? nlohmann::json::object() : values;
    bool ok = data.is_object() && data.size() <= 20;
    // Nested objects, arrays and nulls fail as values. The size limits count bytes, so non-ASCII
    // text reaches them with fewer characters.
    if (ok)
        for (auto& [k, v] : data.items())
            if (k.empty() || k.size() > 64 || !(v.is_number() || v.is_boolean() || (v.is_string() && v.get_ref<const std::string&>().size() <= 256)))
                ok = false;
    if (!ok) {
        engine::LogWarning("Analytics: values of \"" + name +
                           "\" must be a dictionary of at most 20 numbers, texts of up to 256 bytes and booleans, "
                           "named with 1 to 64 characters");
        return AnalyticsResult::InvalidValues;
    }
    nlohmann::json ev{{"id", RandomHex(12)},
                      {"name", name},
                      {"params", std::move(data)},
                      {"time", static_cast<std::int64_t>(UtcNowSeconds())},
                      {"session", sessionId_}};
    // Held across the file append as well, so a line cannot fall between the sender's removal of
    // events and its rewrite of the file.
    std::lock_guard lock(mutex_);
    if (events_.size() >= options_.maxQueued) {
        engine::LogWarning("Analytics: queue full, event \"" + name + "\" dropped");
        return AnalyticsResult::QueueFull;
    }
    // Append one line and flush it before reporting success.
    std::ofstream out(QueueFile(), std::ios::app | std::ios::binary);
    out << ev.dump() << "\n";
    out.flush();
    if (!out) {
        engine::LogError("Analytics: cannot write the queue file " + QueueFile().string());
        return AnalyticsResult::StorageError;
    }
    // Joins the memory queue only after the file write succeeded, so an event reported as
    // StorageError is not sent in this run.
    events_.push_back(std::move(ev));
    if (events_.size() >= options_.batchSize) {
        flushAsked_ = true;
        wake_.notify_all();
    }
    return AnalyticsResult::Ok;
}

void Analytics::Flush() {
    std::lock_guard lock(mutex_);
    flushAsked_ = true;
    wake_.notify_all();
}

std::size_t Analytics::Queued() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

void Analytics::Run() {
    auto wait = std::chrono::duration<double>(options_.flushIntervalSeconds);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wakes at the end of the pause, on stopping, or early when a flush is asked for and there
        // is something to send.
        wake_.wait_for(lock, wait, [this] { return stopping_ || (flushAsked_ && !events_.empty()); });
        if (stopping_) return;
        flushAsked_ = false;
        if (events_.empty() || options_.baseUrl.empty()) {
            // A refusal may have set the pause to zero; without this reset an empty queue would
            // make the loop spin.
            wait = std::chrono::duration<double>(options_.flushIntervalSeconds);
            continue;
        }
        // With 250 events and a batchSize of 20 this takes 20; 100 is the ceiling whatever
        // batchSize says.
        std::size_t n = singles_ ? 1 : std::min({events_.size(), options_.batchSize, std::size_t(100)});
        nlohmann::json batch{{"deviceId", options_.deviceId}, {"events", nlohmann::json::array()}};
        for (std::size_t i = 0; i < n; ++i) batch["events"].push_back(events_[i]);
        lock.unlock();

        auto spec = backend::MakeJsonPost(backend::JoinUrl(options_.baseUrl, options_.path), batch.dump());
        spec.connectTimeout = std::chrono::seconds(options_.timeoutSeconds);
        spec.timeout = std::chrono::seconds(options_.timeoutSeconds);
        spec.cancel = cancel_;
        backend::HttpResponse r = backend::SendHttp(spec);
        // Runs on this thread without the lock. It learns whether an answer came at all, so an
        // error status still counts as true.
        if (options_.onBackendAnswer && !cancel_->Cancelled()) options_.onBackendAnswer(r.transportOk);

        lock.lock();
        // The batch stays queued when stopping, whatever the answer was, and goes out again on the
        // next start with the same ids.
        if (stopping_) return;
        bool accepted = r.Ok();
        // These statuses are taken as a verdict on the content, which a retry would not change;
        // other failures are kept and retried.
        bool refused = r.transportOk && (r.status == 400 || r.status == 413);
        if (refused && n > 1) {
            // Something in the batch is refused: find it by sending one at a time.
            singles_ = n;
            flushAsked_ = true;
            wait = std::chrono::duration<double>(0);
        } else if (refused) {
            engine::LogWarning("Analytics: event \"" + events_.front().value("name", "") +
                               "\" refused by the backend; kept in " + RejectedFile().filename().string());
            std::ofstream(RejectedFile(), std::ios::app | std::ios::binary) << events_.front().dump() << "\n";
            // Here n is 1, so the front is the refused event; removing it keeps it from blocking
            // those behind it.
            events_.pop_front();
            if (singles_) --singles_;
            std::string err;
            if (!Rewrite(err)) engine::LogError("Analytics: cannot rewrite the queue file: " + err);
            flushAsked_ = !events_.empty();
            wait = std::chrono::duration<double>(0);
        } else if (accepted) {
            if (singles_) --singles_;
            // Only this thread removes events, so the first n are still the ones sent.
            events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
            std::string err;
            if (!Rewrite(err)) engine::LogError("Analytics: cannot rewrite the queue file: " + err);
            // More waiting: go on at once.
            flushAsked_ = !events_.empty();
            wait = std::chrono::duration<double>(options_.flushIntervalSeconds);
        } else {
            engine::LogWarning("Analytics: batch not accepted (" +
                               (r.transportOk ? "status " + std::to_string(r.status) : r.error) +
                               "); kept for later");
            // flushAsked_ was cleared above, so the retry waits this long unless Flush or a full
            // batch wakes the thread sooner. singles_ is kept, so a search for a refused event
            // carries on.
            wait = std::chrono::duration<double>(options_.retrySeconds);
        }
        poster_.Post([this, accepted, n] { Sent.Invoke(accepted, n); });
    }
}

}  // namespace sdk
