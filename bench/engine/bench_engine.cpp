// Per-frame cost of the engine core against a plain loop calling the same functions on the same
// objects through virtual calls, measured in the same run. Prints each case's ratio; target <= 1.5x.
//
//   bench_engine [--frames N] [--count N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/engine/Engine.h"

using namespace engine;

namespace {

// The work each call does; kept out of line so neither side can fold it away.
volatile std::uint64_t g_sink = 0;
double g_now = 0;  // the plain loop's clock
__attribute__((noinline)) void Work(std::uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    g_sink = g_sink + (state >> 60);
}

struct Ticker : Behaviour {
    std::uint64_t state = 1;
    void Update() override { Work(state); }
};

struct Poke {
    virtual ~Poke() = default;
    virtual void Tick() = 0;
};

// A periodic job: as a routine with a timed wait, and as the per-frame poll it replaces.
struct Waiter : Behaviour, Poke {
    std::uint64_t state = 1;
    float interval = 1;
    double next = 0;
    void Tick() override {
        double now = g_now;
        if (now >= next) {
            Work(state);
            next = now + interval;
        }
    }
    Routine Run() {
        for (;;) {
            Work(state);
            co_await WaitForSeconds(interval);
        }
    }
};

// Resumed every frame: the plain loop calls the same work every frame.
struct Stepper : Behaviour, Poke {
    std::uint64_t state = 1;
    void Tick() override { Work(state); }
    Routine Run() {
        for (;;) {
            Work(state);
            co_await NextFrame();
        }
    }
};

using Clock = std::chrono::steady_clock;

struct Result {
    double engine, baseline;
};

template <class Fn>
double Seconds(Fn&& fn) {
    auto s = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - s).count();
}

// Rounds alternate between the two sides so that load from other processes hits both alike;
// the fastest round of each side counts.
template <class Engine, class Baseline>
Result Measure(int rounds, Engine&& engine, Baseline&& baseline) {
    Result r{1e30, 1e30};
    for (int i = 0; i < rounds; ++i) {
        r.baseline = std::min(r.baseline, Seconds(baseline));
        r.engine = std::min(r.engine, Seconds(engine));
    }
    return r;
}

RuntimeOptions Options() {
    RuntimeOptions o;
    o.memoryPrefs = true;
    return o;
}

Result Components(int count, int frames, int rounds) {
    Runtime rt{Options()};
    Time::SetFixedDelta(1000.0f);  // no physics steps: only the per-frame pass is measured
    std::vector<Component*> all;
    for (int i = 0; i < count; ++i) all.push_back(GameObject::Create("T")->AddComponent<Ticker>());
    rt.Step(0.016);  // Start and the first Update
    return Measure(
        rounds,
        [&] {
            for (int f = 0; f < frames; ++f) rt.Step(0.016);
        },
        [&] {
            for (int f = 0; f < frames; ++f)
                for (Component* c : all) c->Update();
        });
}

template <class T>
Result Routines(int count, int frames, int rounds) {
    Runtime rt{Options()};
    Time::SetFixedDelta(1000.0f);
    std::vector<Poke*> all;
    for (int i = 0; i < count; ++i) {
        auto* w = GameObject::Create("W")->AddComponent<T>();
        if constexpr (std::is_same_v<T, Waiter>) w->interval = 0.5f + static_cast<float>(i % 100) / 100.0f;
        w->StartCoroutine(w->Run());
        all.push_back(w);
    }
    rt.Step(0.016);
    return Measure(
        rounds,
        [&] {
            for (int f = 0; f < frames; ++f) rt.Step(0.016);
        },
        [&] {
            for (int f = 0; f < frames; ++f) {
                g_now += 0.016;
                for (Poke* p : all) p->Tick();
            }
        });
}

void Print(const char* what, const Result& r, int frames, bool target = true) {
    double us = 1e6 / frames;
    std::printf("  %-28s engine %8.1f us/frame, plain loop %8.1f us/frame, ratio %.2fx%s\n", what,
                r.engine * us, r.baseline * us, r.engine / r.baseline, target ? " (target <= 1.5x)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200, count = 10000, rounds = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--count")) count = std::atoi(argv[i + 1]);
    }
    SetLogToStderr(false);
    std::printf("%d objects, %d frames a round, best of %d rounds each\n", count, frames, rounds);
    Print("components with Update", Components(count, frames, rounds), frames);
    Print("routines in timed waits", Routines<Waiter>(count, frames, rounds), frames);
    // For information: a routine resumed in every frame costs a coroutine switch per object.
    Print("routines resumed every frame", Routines<Stepper>(count, frames, rounds), frames, false);
    return 0;
}
