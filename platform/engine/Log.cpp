/*
 * Sends each log message to standard error, if that is on, and to the registered sinks. All entry
 * points meet in LogMessage, which takes the sinks from a registry shared by all threads.
 * LogCapture is itself such a sink and stores what it receives, while LogSafe and LogLimiter help
 * callers to clean and ration lines before they log them.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
    // Built on first use, so logging also works while static objects of other source files are
    // still being constructed.
    static Registry r;
    return r;
}

std::atomic<bool> g_stderr{true};

}  // namespace

void LogMessage(LogType type, std::string_view message) {
    LogEntry entry{type, std::string(message)};
    // A NUL would end the line for most readers: it is written as an escape like the other controls.
    for (std::size_t at = entry.message.find('\0'); at != std::string::npos; at = entry.message.find('\0', at + 2))
        entry.message.replace(at, 1, "\\0");
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        // The sinks are copied under the lock and called after it is released, so a sink may
        // itself log or add and remove sinks without a deadlock. The shared pointer keeps a sink
        // alive during its call even if it is removed meanwhile.
        for (auto& [id, sink] : r.sinks) sinks.push_back(sink);
    }
    if (g_stderr.load()) {
        const char* prefix = type == LogType::Error ? "error: " : type == LogType::Warning ? "warning: " : "";
        // In one write, the whole message.
        std::string line = prefix + entry.message + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    for (auto& sink : sinks) (*sink)(entry);
}

// maxBytes counts bytes of the input, not of the result: with a limit of 200, 300 newlines become
// 200 two-character escapes and then the dots.
std::string LogSafe(std::string_view text, std::size_t maxBytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    std::size_t i = 0;
    for (; i < text.size() && i < maxBytes; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\0': out += "\\0"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\\': out += "\\\\"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            // High digit first: byte 0x1b gives 1 and b, so \x1b.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // A C1 control in UTF-8 (U+0080..U+009F: some terminals take U+009B as an escape sequence's start).
            auto n = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += hex[n >> 4];
            out += hex[n & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

LogLimiter::LogLimiter(double perSecond, double burst, std::function<double()> clock)
    : perSecond_(perSecond), burst_(burst), tokens_(burst), last_(0), clock_(std::move(clock)) {
    // Now() needs clock_, which is initialized after last_, so the real start time can only be
    // read in the body.
    last_ = Now();
}

double LogLimiter::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool LogLimiter::Allow() {
    double t = Now();
    // Tokens grow with the time passed, up to burst_, and a line costs one. At 5 per second an
    // empty store holds 0.5 after 0.1 s, which refuses, and 1.5 after 0.3 s, which allows and
    // leaves 0.5. A clock that steps back adds nothing.
    tokens_ = std::min(burst_, tokens_ + std::max(0.0, t - last_) * perSecond_);
    last_ = t;
    if (tokens_ < 1) {
        ++heldBack_;
        return false;
    }
    tokens_ -= 1;
    return true;
}

void LogLimiter::Warn(const std::string& line) {
    std::uint64_t before = heldBack_;
    if (!Allow()) return;
    heldBack_ = 0;
    LogWarning(before ? line + " (" + std::to_string(before) + " similar lines held back)" : line);
}

void Log(std::string_view message) { LogMessage(LogType::Log, message); }
void LogWarning(std::string_view message) { LogMessage(LogType::Warning, message); }
void LogError(std::string_view message) { LogMessage(LogType::Error, message); }

int AddLogSink(LogSink sink) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Ids start at 1 and are not reused; as the map is ordered by id, sinks run in the order they
    // were added.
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

// Counts matching entries, not occurrences: a message that holds the text twice adds one.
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
