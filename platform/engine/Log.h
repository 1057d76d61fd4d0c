#pragma once
// The engine's debug log: plain strings, with warning and error variants.
// Safe to call from any thread; sinks are called on the logging thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

struct LogEntry {
    LogType type;
    std::string message;
};

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogMessage(LogType type, std::string_view message);

using LogSink = std::function<void(const LogEntry&)>;
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);
// Whether entries also go to standard error (on by default).
void SetLogToStderr(bool on);

// Collects every entry logged while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    struct State;
    State* state_;
    int sink_;
};

}  // namespace engine
