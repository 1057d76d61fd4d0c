/*
 * Checks when coroutines resume, in what order, and what ends them. A routine runs at once up to
 * its first wait when started; after that, each `Step` advances the clock and resumes the routines
 * that are due. Tests let routines write to the log of their `Host`, mostly as "name@frame", and
 * compare the whole log, so both frame and order are pinned. Handles tell whether a routine still
 * runs. Routines end by finishing, by being stopped, by an exception, or when their object is
 * switched off or destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;

namespace {

struct Host : Behaviour {
    std::vector<std::string> log;
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::FrameCount())); }

    // The body lives in this routine's frame, so capturing lambdas stay valid while it runs.
    Routine Waits(std::function<Routine(Host*)> body) { co_await body(this); }

    // Notes first and waits after, so the first entry appears in the frame that starts the loop.
    Routine Loop(std::string name, float every) {
        for (;;) {
            Note(name);
            co_await WaitForSeconds(every);
        }
    }
    Routine Named() { return Loop("named", 0.05f); }
    // Registers the method under a text name, which is what lets `StartCoroutine("Named")` find
    // it.
    static void Describe(TypeBuilder& t) { t.Method("Named", &Host::Named); }
};

class Routines : public ::testing::Test {
  protected:
    // Members are initialised before this body runs, so the runtime already exists when the object
    // is created.
    Routines() {
        go = GameObject::Create("Host");
        host = go->AddComponent<Host>();
    }
    Runtime rt{TestOptions()};
    GameObject* go;
    Host* host;
};

// Frame n runs at time n * 0.1 (frame 0 is "before the first Step").
TEST_F(Routines, WaitsResumeOnTheFirstFrameAtOrAfterTheirDeadline) {
    struct Case {
        const char* name;
        std::function<Routine(Host*)> body;
        std::vector<std::string> expected;
    };
    bool flag = false;
    std::vector<Case> cases = {
        {"seconds",
         [](Host* h) -> Routine {
             h->Note("a");
             // Frames fall at 0.1, 0.2 and 0.3, so a wait of 0.25 ends in frame 3.
             co_await WaitForSeconds(0.25f);
             h->Note("b");
         },
         {"a@0", "b@3"}},
        {"exact deadline",
         [](Host* h) -> Routine {
             // As a double, 0.2f is slightly more than 0.2, so a strict comparison against a
             // double clock could miss frame 2 and resume in frame 3. The deadline needs a small
             // tolerance.
             co_await WaitForSeconds(0.2f);
             h->Note("b");
         },
         {"b@2"}},
        {"zero seconds waits a frame",
         [](Host* h) -> Routine {
             // Even a wait of zero gives up the turn; without that, a loop waiting zero seconds
             // would never let the frame end.
             co_await WaitForSeconds(0);
             h->Note("b");
         },
         {"b@1"}},
        {"next frame twice",
         [](Host* h) -> Routine {
             co_await NextFrame();
             h->Note("b");
             co_await NextFrame();
             h->Note("c");
         },
         {"b@1", "c@2"}},
        {"real time ignores the time scale",
         [](Host* h) -> Routine {
             Time::SetScale(0.5f);
             // Real time reaches 0.2 in frame 2 although game time runs at half speed. The 0.1 of
             // game time after it takes two frames of 0.05, which gives frame 4.
             co_await WaitForSecondsRealtime(0.2f);
             h->Note("real");
             co_await WaitForSeconds(0.1f);  // 0.05 of game time per frame now
             h->Note("scaled");
         },
         {"real@2", "scaled@4"}},
        {"wait until",
         [&flag](Host* h) -> Routine {
             co_await WaitUntil([&flag] { return flag; });
             h->Note("b");
         },
         {"b@3"}},
        {"nested routines run in place",
         [](Host* h) -> Routine {
             auto inner = [](Host* h) -> Routine {
                 h->Note("inner");
                 co_await WaitForSeconds(0.1f);
                 h->Note("inner done");
             };
             h->Note("outer");
             // Awaiting a routine starts it straight away, and the outer one goes on in the same
             // frame in which the inner one ends.
             co_await inner(h);
             h->Note("outer done");
         },
         {"outer@0", "inner@0", "inner done@1", "outer done@1"}},
        {"nested routine without waits",
         [](Host* h) -> Routine {
             auto inner = [](Host* h) -> Routine {
                 h->Note("inner");
                 co_return;
             };
             // The inner routine never waits, so no frame passes and both entries belong to frame
             // 0.
             co_await inner(h);
             h->Note("after");
         },
         {"inner@0", "after@0"}},
    };
    for (auto& c : cases) {
        // A new runtime for each case starts the frame count and time scale afresh; otherwise the
        // case that sets the scale to 0.5 would slow down those after it.
        Runtime fresh{TestOptions()};
        auto* h = GameObject::Create("H")->AddComponent<Host>();
        flag = false;
        h->StartCoroutine(h->Waits(c.body));
        for (int f = 1; f <= 5; ++f) {
            // Set before the third step, so the condition is first seen true in frame 3.
            if (f == 3) flag = true;
            fresh.Step(0.1);
        }
        EXPECT_EQ(h->log, c.expected) << c.name;
    }
}

TEST_F(Routines, LongWaitsAndTimeJumpsStillResumeOnTheFirstFrameDue) {
    // Records the time of its resumption on the same clock it waited on; -1 means it has not
    // resumed.
    struct Waiter : Behaviour {
        float seconds = 0;
        bool real = false;
        double resumedAt = -1;
        Routine Run() {
            if (real)
                co_await WaitForSecondsRealtime(seconds);
            else
                co_await WaitForSeconds(seconds);
            resumedAt = real ? Time::UnscaledElapsed() : Time::ElapsedAsDouble();
        }
    };
    std::vector<std::pair<float, bool>> waits = {{0.3f, false}, {3.99f, false}, {4.01f, false},
                                                 {10, false},   {57.5f, false}, {100, false},
                                                 {6, true},     {45.25f, true}};
    std::vector<Waiter*> ws;
    for (auto [sec, real] : waits) {
        auto* w = GameObject::Create("W")->AddComponent<Waiter>();
        w->seconds = sec;
        w->real = real;
        w->StartCoroutine(w->Run());
        ws.push_back(w);
    }
    // 410 steps of 0.25 make 102.5 seconds, enough to pass the longest wait of 100.
    for (int f = 0; f < 410; ++f) rt.Step(0.25);
    for (auto* w : ws) {
        EXPECT_GE(w->resumedAt, w->seconds - 1e-6) << w->seconds;
        // Resuming must come less than one step after the deadline: a wait of 3.99 ends at 4.0 and
        // one of 4.01 at 4.25.
        EXPECT_LT(w->resumedAt, w->seconds + 0.25) << w->seconds;
    }
    // A long hitch: real time jumps far past the deadline (game time is capped per frame).
    auto* late = GameObject::Create("W")->AddComponent<Waiter>();
    late->seconds = 5;
    late->real = true;
    late->StartCoroutine(late->Run());
    rt.Step(60);
    // Any time from 0 up shows that the routine resumed, even though one step went 55 seconds past
    // its deadline.
    EXPECT_GE(late->resumedAt, 0);
}

TEST_F(Routines, EndOfFrameAndFixedStepWaits) {
    // Logs the phases of a frame beside the routine, so the list shows where each kind of wait
    // resumes.
    struct Probe : EngineSystem {
        std::vector<std::string>* log;
        void OnFixedStep(Runtime&) override { log->push_back("physics"); }
        void OnGUIPass(Runtime&) override { log->push_back("gui"); }
        void OnEndOfFrame(Runtime&) override { log->push_back("render"); }
    } probe;
    probe.log = &host->log;
    rt.AddSystem(&probe);
    host->StartCoroutine(host->Waits([](Host* h) -> Routine {
        co_await EndOfFrame();
        h->log.push_back("eof");
        co_await FixedStep();
        h->log.push_back("after physics");
    }));
    // In the first step the routine resumes after the gui pass but before the systems are told of
    // the end of the frame. Its next wait is then met in the second step, right after physics.
    rt.Step(0.02);
    rt.Step(0.02);
    EXPECT_EQ(host->log, (std::vector<std::string>{"physics", "gui", "eof", "render", "physics",
                                                   "after physics", "gui", "render"}));
    // `probe` is a local and is destroyed before the fixture's runtime, so the runtime must let go
    // of the pointer first.
    rt.RemoveSystem(&probe);
}

TEST_F(Routines, DueOnTheSameFrameResumeInStartOrder) {
    for (const char* n : {"first", "second", "third"}) {
        std::string name = n;
        host->StartCoroutine(host->Waits([name](Host* h) -> Routine {
            // different waits, all due in frame 2
            if (name == "second")
                co_await WaitForSeconds(0.15f);
            else
                co_await WaitForSeconds(0.2f);
            h->log.push_back(name);
        }));
    }
    rt.StepFrames(3, 0.1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"first", "second", "third"}));
}

// Routines resumed every frame keep start order while others join from a physics-step wait or from
// inside the pass, one is stopped before its turn, and one moves in and out of a nested routine.
TEST_F(Routines, EveryFrameRoutinesResumeInStartOrderAsOthersJoinLeaveAndNest) {
    RoutineHandle c;
    // The name is captured by value, so each returned body owns its text and does not depend on
    // the argument of `loop`.
    auto loop = [](std::string name) {
        return [name](Host* h) -> Routine {
            for (;;) {
                h->Note(name);
                co_await NextFrame();
            }
        };
    };
    host->StartCoroutine(host->Waits([loop](Host* h) -> Routine {
        co_await FixedStep();  // started first, among the frame waits from frame 1 on
        // The temporary lambda is kept in the frame of this coroutine until the whole await is
        // over, so the name it captured stays valid while the nested loop runs.
        co_await loop("early")(h);
    }));
    host->StartCoroutine(host->Waits([&c, loop](Host* h) -> Routine {
        for (int i = 0;; ++i) {
            h->Note("a");
            // The new routine runs to its first wait inside this call, so "late@1" comes right
            // after "a@1". From frame 2 on it takes its place at the end, as the last one started.
            if (i == 1) h->StartCoroutine(h->Waits(loop("late")));
            // At i == 3 the pass is in frame 3 and "c" has not had its turn yet, so "c@2" is its
            // last entry.
            if (i == 3) h->StopCoroutine(c);  // later in this pass
            co_await NextFrame();
        }
    }));
    host->StartCoroutine(host->Waits([](Host* h) -> Routine {
        auto inner = [](Host* h) -> Routine {
            h->Note("inner");
            co_await NextFrame();
            h->Note("inner");
            co_await NextFrame();
        };
        for (;;) {
            h->Note("b");
            // The inner routine spans two frames and returns in the third, where the loop goes on
            // at once. So "b" appears in the even frames, followed by "inner" in the same turn.
            co_await inner(h);
        }
    }));
    c = host->StartCoroutine(host->Waits(loop("c")));
    rt.StepFrames(6, 0.1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a@0", "b@0", "inner@0", "c@0",                         //
                                                   "early@1", "a@1", "late@1", "inner@1", "c@1",           //
                                                   "early@2", "a@2", "b@2", "inner@2", "c@2", "late@2",    //
                                                   "early@3", "a@3", "inner@3", "late@3",                  //
                                                   "early@4", "a@4", "b@4", "inner@4", "late@4",           //
                                                   "early@5", "a@5", "inner@5", "late@5",                  //
                                                   "early@6", "a@6", "b@6", "inner@6", "late@6"}));
}

TEST_F(Routines, LifetimeFollowsTheObjectNotTheComponent) {
    RoutineHandle h = host->StartCoroutine(host->Loop("tick", 0.1f));
    rt.Step(0.1);
    host->SetEnabled(false);  // a disabled component keeps its routines
    rt.Step(0.1);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));

    // ... and may start new ones while its object is active
    RoutineHandle h2 = host->StartCoroutine(host->Loop("more", 1.0f));
    EXPECT_TRUE(h2.IsRunning());

    go->SetActive(false);  // switching the object off ends them all
    // Switching off ends routines at once, without waiting for a step, and switching on again does
    // not bring them back.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(h2.IsRunning());
    go->SetActive(true);
    rt.Step(0.1);
    EXPECT_EQ(host->log.size(), 4u);  // "more@2" was the last

    LogCapture log;
    go->SetActive(false);
    // On an inactive object nothing is started: the handle is not valid, the reason is logged and
    // the body adds no entry.
    EXPECT_FALSE(host->StartCoroutine(host->Loop("refused", 1.0f)).Valid());
    EXPECT_TRUE(log.Contains("inactive"));
    go->SetActive(true);

    RoutineHandle doomed = host->StartCoroutine(host->Loop("doomed", 0.1f));
    Destroy(go);
    // `Destroy` does not act at once; the object and its routines last until the next step has
    // run.
    EXPECT_TRUE(doomed.IsRunning());
    rt.Step(0.1);
    EXPECT_FALSE(doomed.IsRunning());
}

TEST_F(Routines, StopByHandleNameAndAllIncludingNestedWaits) {
    bool innerFinished = false;
    auto nested = [&innerFinished](Host* h) -> Routine {
        auto inner = [&innerFinished](Host* h) -> Routine {
            co_await WaitForSeconds(0.2f);
            innerFinished = true;
        };
        co_await inner(h);
        h->Note("outer after inner");
    };
    RoutineHandle a = host->StartCoroutine(host->Loop("a", 0.1f));
    host->StartCoroutine("named-loop", host->Loop("b", 0.1f));
    // Started through the name registered in `Describe`, so it can also be stopped by that name.
    RoutineHandle viaMethod = host->StartCoroutine("Named");
    RoutineHandle n = host->StartCoroutine(host->Waits(nested));
    EXPECT_TRUE(viaMethod.IsRunning());
    // The nested wait counts as part of its outer routine, so the four are a, b, named and n.
    EXPECT_EQ(host->RunningCoroutineCount(), 4);

    host->StopCoroutine(a);
    host->StopCoroutine("named-loop");
    host->StopCoroutine("Named");
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(viaMethod.IsRunning());
    EXPECT_TRUE(n.IsRunning());
    host->StopAllCoroutines();  // stops the nested wait with its outer routine
    EXPECT_FALSE(n.IsRunning());
    // Four frames of 0.1 go well past the inner wait of 0.2, so a wait left behind would show up
    // here.
    rt.StepFrames(4, 0.1);
    EXPECT_FALSE(innerFinished);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a@0", "b@0", "named@0"}));
}

TEST_F(Routines, ARoutineMayStopItselfAndStartOthers) {
    host->StartCoroutine(host->Waits([](Host* h) -> Routine {
        h->Note("start");
        // The child runs to its first wait inside this call, which puts "child@0" in the log
        // before this routine waits.
        h->StartCoroutine(h->Loop("child", 0.1f));
        co_await NextFrame();
        h->StopAllCoroutines();  // takes effect at its next wait
        h->Note("still runs to the wait");
        co_await NextFrame();
        h->Note("never");
    }));
    rt.StepFrames(3, 0.1);
    // The child was due later in the same pass and never ran again.
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@0", "child@0", "still runs to the wait@1"}));
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithAnError) {
    LogCapture log;
    RoutineHandle h = host->StartCoroutine(host->Waits([](Host*) -> Routine {
        // Waiting first makes the throw happen inside `Step` and not inside `StartCoroutine`. The
        // exception must not leave `Step`: it ends this routine, and its message goes to the log.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }));
    rt.Step(0.1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("boom"));
}

}  // namespace
