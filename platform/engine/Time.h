#pragma once
// Game time of the current runtime. Scaled values follow the time scale; unscaled ones do not.
// Inside a physics step, Delta() is the fixed step and Elapsed() the physics time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Time {
  public:
    static float Elapsed();  // scaled seconds since start (this frame's)
    static double ElapsedAsDouble();
    static float Delta();       // scaled duration of this frame (or of the physics step)
    static float FixedDelta();  // length of a physics step, 0.02 s by default
    static void SetFixedDelta(float seconds);
    static float FixedElapsed();     // scaled time at the current physics step
    static float UnscaledElapsed();  // seconds since start, ignoring the time scale
    static float UnscaledDelta();
    static float Scale();
    static void SetScale(float scale);  // negative values are taken as 0
    static float MaximumDelta();        // a frame's scaled delta is capped to this (1/3 s)
    static void SetMaximumDelta(float seconds);
    static std::int64_t FrameCount();  // frames begun since start; 1 in the first frame
    static float RealtimeSinceStartup();
    static bool InFixedStep();
};

// A source of monotonic seconds; the runtime measures real frame durations with it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() = 0;
};

class SteadyClock final : public Clock {
  public:
    double Now() override;
};

// A clock that only moves when told to (tests). Safe to read from other threads while it is stepped.
class FakeClock final : public Clock {
  public:
    double Now() override { return now_.load(); }
    void Advance(double seconds) {
        double t = now_.load();
        while (!now_.compare_exchange_weak(t, t + seconds)) {}
    }
    void Set(double seconds) { now_ = seconds; }

  private:
    std::atomic<double> now_{0};
};

// Calendar time. Local time is UTC plus the offset, both injectable.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 4;  // 0 Sunday
    int dayOfYear = 1;
    std::int64_t unixMilliseconds = 0;
    static DateTime FromUnixMilliseconds(std::int64_t ms);
    bool operator==(const DateTime& o) const { return unixMilliseconds == o.unixMilliseconds; }
};

class WallClock {
  public:
    static DateTime UtcNow();
    static DateTime LocalNow();
    static std::int64_t UnixMilliseconds();
    // Replaces the source of UTC milliseconds (empty function: the system clock again).
    static void SetSource(std::function<std::int64_t()> utcMilliseconds);
    // Replaces the local offset from UTC in minutes (nullopt-like: INT32_MIN uses the system's zone).
    static void SetLocalOffsetMinutes(int minutes);
    static void UseSystemLocalOffset();
    static int LocalOffsetMinutes();
};

}  // namespace engine
