#pragma once
// Timed routines: C++20 coroutines owned by a Behaviour and resumed by the frame loop.
//
//   engine::Routine Blink() {
//       for (;;) { Toggle(); co_await engine::WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink());
//
// Starting a routine runs it synchronously up to its first wait. Waits resume on the first frame at or
// after their deadline; a routine awaiting another Routine runs that one in place and continues when it
// ends. Routines due on the same frame resume in the order they were started.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct RoutineTask;
}

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
        bool finished = false;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(h_); }
    bool Finished() const { return h_ && h_.promise().finished; }

    // Awaiting a routine runs it in place (synchronously up to its first wait).
    bool await_ready() const noexcept { return !h_ || h_.promise().finished; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    // Gives up ownership of the coroutine frame (the frame loop takes it).
    Handle Release() { return std::exchange(h_, {}); }

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies a started routine; stays valid (reading as not running) after it ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool Valid() const { return id != 0; }
    // Whether the routine is still waiting or running.
    bool IsRunning() const;
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
enum class WaitKind : std::uint8_t {
    None,
    Seconds,
    RealSeconds,
    NextFrame,
    EndOfFrame,
    FixedStep,
    Until,
    While
};
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
// Queues the routine for the wait; a predicate wait takes the predicate from `pred`.
void Suspend(Routine::Handle h, WaitKind kind, double seconds);
void SuspendOn(Routine::Handle h, WaitKind kind, std::function<bool()>& pred);
// The per-frame wait, the most frequent one, with a path of its own.
void SuspendNextFrame(Routine::Handle h);
// The task the frame pass is resuming straight from its queue entry; cleared when that task waits for
// the next frame again, which keeps the entry as it is.
extern RoutineTask* g_frameResuming;
}  // namespace detail

// Scaled game time.
struct WaitForSeconds : detail::WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) { detail::Suspend(h, detail::WaitKind::Seconds, seconds); }
};

// Real time, unaffected by the time scale.
struct WaitForSecondsRealtime : detail::WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) { detail::Suspend(h, detail::WaitKind::RealSeconds, seconds); }
};

// Resumes in the next frame, after the per-frame calls.
struct NextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) {
        detail::RoutineTask* t = h.promise().task;
        if (t && t == detail::g_frameResuming) {
            detail::g_frameResuming = nullptr;
            return;
        }
        detail::SuspendNextFrame(h);
    }
};

// Resumes at the end of the current frame, after late per-frame calls and drawing.
struct EndOfFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) { detail::Suspend(h, detail::WaitKind::EndOfFrame, 0); }
};

// Resumes after the next physics step.
struct FixedStep : detail::WaitBase {
    void await_suspend(Routine::Handle h) { detail::Suspend(h, detail::WaitKind::FixedStep, 0); }
};

// Checked once a frame, from the next frame on; resumes in the first frame where it holds.
struct WaitUntil : detail::WaitBase {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    void await_suspend(Routine::Handle h) { detail::SuspendOn(h, detail::WaitKind::Until, pred); }
};

// Checked once a frame, from the next frame on; resumes in the first frame where it no longer holds.
struct WaitWhile : detail::WaitBase {
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    void await_suspend(Routine::Handle h) { detail::SuspendOn(h, detail::WaitKind::While, pred); }
};

}  // namespace engine
