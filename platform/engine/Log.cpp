#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<int, std::shared_ptr<LogSink>> sinks;
    int next = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::atomic<bool> g_stderr{true};

}  // namespace

void LogMessage(LogType type, std::string_view message) {
    LogEntry entry{type, std::string(message)};
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (auto& [id, sink] : r.sinks) sinks.push_back(sink);
    }
    if (g_stderr.load()) {
        const char* prefix = type == LogType::Error ? "error: " : type == LogType::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, entry.message.c_str());
    }
    for (auto& sink : sinks) (*sink)(entry);
}

void Log(std::string_view message) { LogMessage(LogType::Log, message); }
void LogWarning(std::string_view message) { LogMessage(LogType::Warning, message); }
void LogError(std::string_view message) { LogMessage(LogType::Error, message); }

int AddLogSink(LogSink sink) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    int id = r.next++;
    r.sinks[id] = std::make_shared<LogSink>(std::move(sink));
    return id;
}

void RemoveLogSink(int id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.sinks.erase(id);
}

void SetLogToStderr(bool on) { g_stderr.store(on); }

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : state_(new State) {
    State* s = state_;
    sink_ = AddLogSink([s](const LogEntry& e) {
        std::lock_guard lock(s->mutex);
        s->entries.push_back(e);
    });
}

LogCapture::~LogCapture() {
    RemoveLogSink(sink_);
    delete state_;
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    int n = 0;
    for (auto& e : state_->entries)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

}  // namespace engine
