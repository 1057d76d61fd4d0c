#pragma once
// The engine's debug log: plain strings, with warning and error variants.
// Safe to call from any thread; sinks are called on the logging thread.
#include <cstdint>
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

// Outside text (names and strings from the network or a file) made safe inside one log line: control
// characters (NUL, the C0 and C1 ranges, DEL) become \n \r \t \0 \xHH or \uHHHH, a backslash becomes two,
// and at most `maxBytes` of the text are kept ("..." marks a cut). Everything else, UTF-8 included, stays.
std::string LogSafe(std::string_view text, std::size_t maxBytes = 200);

// A bound on the log lines that outside input causes: at most `burst` lines at once and `perSecond` lines a
// second after that. A line let through after some were held back says how many. Not thread-safe.
class LogLimiter {
public:
    explicit LogLimiter(double perSecond = 5, double burst = 20, std::function<double()> clock = {});
    // Writes `line` as a warning when the limit allows it.
    void Warn(const std::string& line);
    // Whether a line may be written now (counts a refusal).
    bool Allow();
    std::uint64_t HeldBack() const { return heldBack_; }  // since the last line let through

private:
    double perSecond_, burst_, tokens_, last_;
    std::function<double()> clock_;
    std::uint64_t heldBack_ = 0;
    double Now() const;
};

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
