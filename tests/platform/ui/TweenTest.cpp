/*
 * Checks the easing curves on their own, then tweens and sequences run by the shared TweenManager.
 * The fixture swaps the manager's clock for two counters, so time moves only when a test calls
 * Step, which advances the counters and runs one Update. Tweens read and write local variables
 * through getter and setter lambdas, and the tests look at those variables and at what the
 * callbacks recorded. Because the manager is shared, the fixture empties it before and after each
 * of its tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Tween.h"

namespace {

using namespace ui::tween;

// Drives the default manager from a hand-stepped clock.
class TweenLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        TweenManager::Default().KillAll();
        TweenManager::Default().SetClock([this] { return TweenManager::Now{scaled, unscaled}; });
    }
    void TearDown() override {
        TweenManager::Default().KillAll();
        // The clock lambda captures this, so it has to be taken out before the fixture is
        // destroyed.
        TweenManager::Default().SetClock(nullptr);
    }
    // timeScale affects the scaled clock alone: Step(0.5, 0) moves unscaled by 0.5 and leaves
    // scaled where it was, as in a paused game. Both counters move before Update, so the update
    // sees the new time.
    void Step(double dt, double timeScale = 1) {
        scaled += dt * timeScale;
        unscaled += dt;
        TweenManager::Default().Update();
    }
    double scaled = 0, unscaled = 0;
};

TEST(Ease, EndsAreFixedAndKnownMidpoints) {
    // Walks the enum by number, so it relies on Linear being first, InOutBounce last and the
    // values between having no gaps. A curve added after InOutBounce would not be covered until
    // the bound is moved.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        Ease ease = static_cast<Ease>(e);
        EXPECT_FLOAT_EQ(Evaluate(ease, 0), 0) << EaseName(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1), 1) << EaseName(ease);
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    struct Case {
        Ease ease;
        float t, v;
    };
    // Worked by hand: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutCubic at 0.25 is 4 * 0.25^3
    // = 0.0625.
    for (Case c :
         {Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::InOutSine, 0.5f, 0.5f}, Case{Ease::OutQuad, 0.5f, 0.75f},
          Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::InOutCubic, 0.25f, 0.0625f}})
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.v, 1e-5) << EaseName(c.ease);
}

// The toast motion: rise while fading in, wait, rise further while fading out; 2.68 s in all.
TEST_F(TweenLibrary, SequenceRunsAppendJoinAndIntervalInOrder) {
    float y = 357, alpha = 0;
    std::vector<std::string> events;
    auto seq = NewSequence();
    auto up = To([&] { return y; }, [&](float v) { y = v; }, 438, 0.35f);
    up->OnComplete([&] { events.push_back("up"); });
    auto in = To([&] { return alpha; }, [&](float v) { alpha = v; }, 1, 0.45f);
    in->OnComplete([&] { events.push_back("in"); });
    auto away = To([&] { return y; }, [&](float v) { y = v; }, 551, 0.23f);
    away->OnComplete([&] { events.push_back("away"); });
    auto out = To([&] { return alpha; }, [&](float v) { alpha = v; }, 0, 0.13f);
    out->OnComplete([&] { events.push_back("out"); });
    // Join starts a tween together with the one appended before it. up runs 0 to 0.35 and in 0 to
    // 0.45, so the wait starts at 0.45, when the longer one ends, and lasts to 2.45. away then
    // runs to 2.68 and out to 2.58.
    seq->Append(up).Join(in).AppendInterval(2).Append(away).Join(out);
    seq->OnComplete([&] { events.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 2.68f);

    Step(0.4);
    EXPECT_FLOAT_EQ(y, 438);
    // 0.4 of 0.45 s would be 0.889 on a straight line, so this also shows that the default ease
    // runs ahead of linear.
    EXPECT_GT(alpha, 0.9f);
    EXPECT_LT(alpha, 1);
    Step(1.0);  // 1.4: inside the wait
    EXPECT_FLOAT_EQ(alpha, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"up", "in"}));
    Step(1.1);  // 2.5: the last two are under way, read from where the first two left
    EXPECT_GT(y, 438);
    EXPECT_LT(alpha, 1);
    Step(0.17);  // 2.67
    EXPECT_TRUE(seq->IsActive());
    // Completion follows end time, not the order of adding: out ended at 2.58, while away has
    // until 2.68.
    EXPECT_EQ(events, (std::vector<std::string>{"up", "in", "out"}));
    Step(0.011);  // 2.681
    EXPECT_FLOAT_EQ(y, 551);
    EXPECT_FLOAT_EQ(alpha, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"up", "in", "out", "away", "done"}));
    EXPECT_EQ(TweenManager::Default().PlayingCount(), 0);
}

TEST_F(TweenLibrary, KillOfATargetWithAndWithoutCompleting) {
    int owner = 0, other = 0;
    float a = 0, b = 0;
    int doneA = 0, doneB = 0;
    To([&] { return a; }, [&](float v) { a = v; }, 1, 1)
        ->SetEase(Ease::Linear)
        .SetTarget(&owner)
        .OnComplete([&] { ++doneA; });
    auto seq = NewSequence();
    seq->Append(To([&] { return b; }, [&](float v) { b = v; }, 1, 3));
    // The target is set on the sequence, not on the tween inside it, so killing by that target
    // counts one.
    seq->SetTarget(&other).OnComplete([&] { ++doneB; });
    Step(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-5);

    EXPECT_EQ(KillTweensOf(&owner), 1);
    Step(1);
    EXPECT_NEAR(a, 0.5f, 1e-5);  // stopped where it was
    EXPECT_EQ(doneA, 0);         // and never completes

    // 1.5 s of the 3 s have passed here, so b is still on its way when the kill completes it.
    EXPECT_EQ(KillTweensOf(&other, true), 1);
    EXPECT_FLOAT_EQ(b, 1);  // completing jumps to the end
    EXPECT_EQ(doneB, 1);
    Step(1);
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(KillTweensOf(&other), 0);
}

TEST_F(TweenLibrary, UnscaledTweensRunWhileTimeIsPausedAndDelaysReadTheValueLate) {
    float scaledValue = 0, realValue = 0;
    To([&] { return scaledValue; }, [&](float v) { scaledValue = v; }, 1, 1);
    auto real = To([&] { return realValue; }, [&](float v) { realValue = v; }, 1, 1);
    // SetUpdate(true) puts the tween on the unscaled clock; the one above stays on the scaled
    // clock, which the next step does not move.
    real->SetUpdate(true).SetEase(Ease::Linear);
    Step(0.5, 0);
    EXPECT_FLOAT_EQ(scaledValue, 0);
    EXPECT_NEAR(realValue, 0.5f, 1e-5);

    float delayed = 0;
    To([&] { return delayed; }, [&](float v) { delayed = v; }, 10, 1)->SetDelay(0.5f).SetEase(Ease::Linear);
    Step(0.25);
    delayed = 4;  // changed during the delay: the tween starts from here
    Step(0.75);   // 0.5 into the tween
    // The delay uses up 0.5 of the 1.0 s, so the tween is half done: 4 + (10 - 4) * 0.5 = 7. Had
    // the start value been read when the tween was made, the result would be 5.
    EXPECT_NEAR(delayed, 7, 1e-4);
}

TEST_F(TweenLibrary, CallbacksMayKillAndStartTweensDuringTheUpdate) {
    float a = 0, b = 0, c = 0;
    auto second = To([&] { return b; }, [&](float v) { b = v; }, 1, 1);
    // Ends inside the first step, so its callback kills one tween and adds another while the
    // manager is still in Update. The manager's list must bear both changes during that pass.
    To([&] { return a; }, [&](float v) { a = v; }, 1, 0.1f)->OnComplete([&] {
        second->Kill();
        To([&] { return c; }, [&](float v) { c = v; }, 1, 0.1f);
    });
    Step(0.2);
    EXPECT_FALSE(second->IsActive());
    EXPECT_FLOAT_EQ(c, 0);  // made during the update: starts on the next one
    Step(0.1);
    EXPECT_FLOAT_EQ(c, 1);
    // second may or may not have moved b in the update that killed it, so b is compared with its
    // value now and not with a fixed number.
    float before = b;
    Step(0.5);
    EXPECT_FLOAT_EQ(b, before);
}

TEST_F(TweenLibrary, AGoneTargetStopsItsTweenSilently) {
    bool alive = true;
    float v = 0;
    int done = 0;
    // The alive check stands in for a target that can be destroyed: once it returns false, the
    // tween must drop out without calling the setter or OnComplete.
    To([&] { return v; }, [&](float x) { v = x; }, 1, 1)->SetAlive([&] { return alive; }).OnComplete([&] {
        ++done;
    });
    Step(0.5);
    alive = false;
    float held = v;
    Step(1);
    EXPECT_FLOAT_EQ(v, held);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(TweenManager::Default().PlayingCount(), 0);
}

}  // namespace
