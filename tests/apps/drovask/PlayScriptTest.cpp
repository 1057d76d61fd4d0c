/*
 * Runs play scripts against a live engine runtime and checks what reaches the scene, then checks
 * the parser on its own. JSON text is parsed into a script owned by a runner; the runner acts in
 * BeforeFrame, and the runtime's Step after it lets the scene respond. Buttons note their calls
 * with engine times in a press log, while a probe fixture turns raw touches into a pad offset and
 * a view direction that the tests read back. Time is measured on the engine clock, which moves by
 * a chosen step per frame. Tests that change the world in mid-script make the same two calls in a
 * loop of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "apps/drovask/PlayScript.h"
#include "tests/apps/drovask/PlayFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayProbes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"

namespace {

using engine::Vector2;
using playtest::PressLog;
using playtest::ProbeFixture;

// Each test gets a new fixture object and so a new runtime and scene. Several runs inside one test
// share that scene: the press log keeps growing unless the test clears it, and health, yaw and
// pitch stay as the last run left them.
class PlayScriptRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // Input and Screen are static state that exists apart from any runtime, so they are put
        // back before a new one is built.
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::RuntimeOptions options;
        options.contentRoot = DROVASK_SOURCE_DIR "/tests/apps/drovask/content";
        options.memoryPrefs = true;
        rt = std::make_unique<engine::Runtime>(options);
        ui::UISystem::Install(*rt);
        ASSERT_TRUE(engine::SceneManager::LoadScene("PlayTest"));
        // One frame runs before the components are looked up. The engine clock has therefore had a
        // frame already when a script begins, which any check on an absolute time has to count.
        rt->Step(dt);
        // Both components sit on the scene object "Log". These are plain pointers into the loaded
        // scene, so they must not be used after the runtime is gone.
        log = engine::GameObject::Find("Log")->GetComponent<PressLog>();
        fixture = log->GetComponent<ProbeFixture>();
    }
    void TearDown() override {
        // The runtime goes first, then the static state it worked with. Clearing the probes also
        // drops targets and groups that a test registered itself, so the next test starts with
        // none of them.
        rt.reset();
        engine::Input::Reset();
        engine::PlayProbes::Clear();
    }
    // Runs a script to its end (at most `frames` frames); the runner's status.
    play::Status Run(const std::string& text, int frames = 2000) {
        std::string error;
        auto script = play::ParseScript(text, error);
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // status. The expectation records the parse error, and the return after it avoids
        // dereferencing an empty script.
        EXPECT_TRUE(script) << error;
        if (!script) return play::Status::Failed;
        // Each run replaces the runner, so Error, StepsDone and QuitAsked speak of the latest
        // script only.
        runner = std::make_unique<play::Runner>(std::move(*script));
        // The limit keeps a stuck script from hanging the test: 2000 frames of 0.1 s are 200 s of
        // engine time. A script still going by then yields Running, which matches neither Done nor
        // Failed.
        for (int i = 0; i < frames && runner->GetStatus() == play::Status::Running; ++i) {
            runner->BeforeFrame();
            // A script can end inside BeforeFrame, and then no frame follows. Touches changed in
            // that last call have not been seen by the scene yet, so a test that looks for their
            // effect must step once more itself.
            if (runner->GetStatus() != play::Status::Running) break;
            rt->Step(dt);
        }
        return runner->GetStatus();
    }
    // Drops the times, because the order of calls is compared exactly while times are compared
    // within a tolerance.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (auto& [what, at] : log->calls) out.push_back(what);
        return out;
    }

    // Seconds of engine time per frame. The loops read it at every step, so a test may change it
    // between runs.
    double dt = 0.1;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<play::Runner> runner;
    PressLog* log = nullptr;
    ProbeFixture* fixture = nullptr;
};

// The two buttons answer differently: Jump reports press, release and click, while Fire reports a
// single call. The exact list also shows that the second press starts only after the first has
// finished its click.
TEST_F(PlayScriptRun, PressReachesToolkitAndCanvasButtonsThroughTouches) {
    EXPECT_EQ(Run(R"([{"press": "Jump"}, {"press": "Fire"}])"), play::Status::Done) << runner->Error();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "release", "click:Jump", "fire"}));
    // No step here asks to quit; reaching the end of the script counts as asking.
    EXPECT_TRUE(runner->QuitAsked());
    EXPECT_TRUE(engine::Input::Touches().empty());  // no finger left on the screen
}

TEST_F(PlayScriptRun, QuitEndsTheScriptAndAsksTheGameToQuit) {
    EXPECT_EQ(Run(R"([{"press": "Jump"}, {"quit": true}, {"press": "Fire"}])"), play::Status::Done) << runner->Error();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "release", "click:Jump"}));
    EXPECT_EQ(runner->StepsDone(), 2);  // the step after the quit never ran
    // Either sign is accepted: the application already quitting, or the runtime holding a request
    // to quit.
    EXPECT_TRUE(engine::Application::IsQuitting() || rt->QuitRequested());

    // A finger still down in the background does not hold the end back: the quit lets go of it at once.
    EXPECT_EQ(Run(R"([{"hold": "Jump", "seconds": 5, "background": true}, {"sleep": 0.3}, {"quit": true}])", 10),
              play::Status::Done)
        << runner->Error();
    // The run above is limited to 10 frames, about 1 s at 0.1 s each, while the 5 s hold would
    // need some 50. Done can therefore only come from the quit, and the empty touch list shows
    // that the finger went with it.
    EXPECT_TRUE(engine::Input::Touches().empty());
}

TEST_F(PlayScriptRun, HoldLastsItsTimeOnTheEngineClock) {
    // The same hold takes about 5 frames at 0.1 s and 25 at 0.02 s. A hold counted in frames would
    // pass at one step length at most.
    for (double step : {0.1, 0.02}) {
        log->calls.clear();
        dt = step;
        ASSERT_EQ(Run(R"([{"hold": "Jump", "seconds": 0.5}])"), play::Status::Done) << runner->Error();
        ASSERT_EQ(Calls(), (std::vector<std::string>{"press", "release", "click:Jump"}));
        // Entry 0 is the press and entry 1 the release, as the list check above has made sure;
        // that check is an ASSERT because these indexes depend on it.
        EXPECT_NEAR(log->calls[1].second - log->calls[0].second, 0.5, 1e-3) << "frame " << step;
    }
}

TEST_F(PlayScriptRun, BackgroundHoldKeepsItsFingerWhileLaterStepsRun) {
    ASSERT_EQ(Run(R"([{"hold": "Jump", "seconds": 1, "background": true}, {"sleep": 0.3}, {"press": "Fire"}])"),
              play::Status::Done)
        << runner->Error();
    // Fire comes between Jump's press and release, so two fingers were down together. The release
    // and click are logged although the last step was over long before, so a script is not done
    // while a background hold is still running.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "fire", "release", "click:Jump"}));
    // Entry 2 is the release here, since "fire" took the place before it.
    EXPECT_NEAR(log->calls[2].second - log->calls[0].second, 1.0, 1e-3);
}

TEST_F(PlayScriptRun, MoveHoldsThePadAtItsAngleAndStrength) {
    std::string script = R"([{"move": {"angle": 90, "strength": 0.5}, "seconds": 1, "background": true},
                              {"sleep": 0.5}])";
    std::string error;
    runner = std::make_unique<play::Runner>(*play::ParseScript(script, error));
    Vector2 seen;
    // Eight frames are 0.8 s, inside the 1 s move. Running the script to its end would lift the
    // finger and set the pad offset back to zero.
    for (int i = 0; i < 8; ++i) {
        runner->BeforeFrame();
        rt->Step(dt);
        // Sampled only while the pad has a finger, so the zero offset written at the lift cannot
        // overwrite the last lean. The frame of the touch itself still reads zero and is replaced
        // by the next one.
        if (fixture->padFinger >= 0) seen = fixture->padOffset;
    }
    // Angle 90 is to the right, and the published pad has a reach of 75 pixels, so half strength
    // gives 75 * 0.5 = 37.5.
    EXPECT_NEAR(seen.x, 37.5f, 1e-3);  // right, half of the pad's reach
    EXPECT_NEAR(seen.y, 0, 1e-3);
}

TEST_F(PlayScriptRun, WalkTowardLeansThePadTowardsTheMarkWhicheverWayTheViewFacesUntilItGoes) {
    // A mark 45 degrees left of straight ahead while the view faces 45 degrees right: the finger leans full left.
    bool open = true;
    // The callback refers to the local flag, so the group must be removed before this test
    // returns. The checks below are EXPECTs, which carry on after a failure and so still reach the
    // Remove.
    int id = engine::PlayProbes::AddGroup("doors", [&open] {
        return open ? std::vector<engine::ProbePlayer>{{"Door0", {-10, 1.3f, 10}}} : std::vector<engine::ProbePlayer>{};
    });
    std::string error;
    runner = std::make_unique<play::Runner>(*play::ParseScript(R"([{"walkToward": {"nearest": "doors"}}])", error));
    fixture->yaw = 45;
    Vector2 seen;
    for (int i = 0; i < 6; ++i) {
        runner->BeforeFrame();
        rt->Step(dt);
        if (fixture->padFinger >= 0) seen = fixture->padOffset;
    }
    // The mark at x -10, z 10 has a bearing of -45 degrees. Less the view's 45 that makes -90,
    // full left on a pad with a reach of 75. Leaning by the bearing alone would give about -53 in
    // x and 53 in y.
    EXPECT_NEAR(seen.x, -75, 1e-2);
    EXPECT_NEAR(seen.y, 0, 1e-2);
    EXPECT_EQ(runner->GetStatus(), play::Status::Running);
    // The door opens (its mark goes): the walk has arrived and lets go of the pad.
    open = false;
    for (int i = 0; i < 6 && runner->GetStatus() == play::Status::Running; ++i) {
        runner->BeforeFrame();
        rt->Step(dt);
    }
    EXPECT_EQ(runner->GetStatus(), play::Status::Done) << runner->Error();
    EXPECT_EQ(fixture->padFinger, -1);
    engine::PlayProbes::Remove(id);
}

TEST_F(PlayScriptRun, TurnSwipesTheLookAreaUntilTheViewPointsThere) {
    struct Case {
        const char* script;
        float yaw, pitch;
        // At 40 m an error of 1.5 degrees is about 1.05 m to the side, and 0.3 degrees about 0.21
        // m, hence the tighter bound for Deniz.
        float within;  // degrees either side
    } cases[] = {
        {R"([{"turn": 90}])", 90, 12, 1.5f},  // a turn keeps the pitch it found
        {R"([{"turn": -200}])", 160, 12, 1.5f},  // the short way round
        {R"([{"turnToward": "Bora"}])", 45, 5.25f, 1.5f},  // and levels the view on the chest, 1.3 m up
        {R"([{"turnToward": "Ece"}])", 180, 14.57f, 1.5f},
        {R"([{"turnToward": "Ece", "height": 1.68}])", 180, 18.57f, 1.5f},  // the head
        // 40 m away, 1.5 degrees would miss a chest; the aim closes to within its half width.
        {R"([{"turnToward": "Deniz"}])", -90, 1.86f, 0.3f},
        // The nearest mark of a group, aimed at the point it publishes (no chest height added).
        {R"([{"turnToward": {"nearest": "monsters"}}])", -135, 19.47f, 1.0f},
    };
    for (const Case& c : cases) {
        // The cases share one scene, and a turn is relative to the present view, so each must
        // start from the same yaw.
        fixture->yaw = 0;
        fixture->pitch = 12;  // as recoil leaves it
        ASSERT_EQ(Run(c.script), play::Status::Done) << c.script << ": " << runner->Error();
        // The fixture adds up yaw without wrapping it, so equal directions can differ by whole
        // turns. Ending at -179.5 when 180 is wanted gives 359.5, and the smaller of 359.5 and 0.5
        // is the real error.
        float off = std::fmod(std::fabs(fixture->yaw - c.yaw), 360.0f);
        EXPECT_LE(std::min(off, 360 - off), c.within) << c.script << " ended at " << fixture->yaw;
        EXPECT_NEAR(fixture->pitch, c.pitch, c.within) << c.script;
    }
}

TEST_F(PlayScriptRun, ChatTypesIntoTheFieldItTouchedAndSends) {
    // The chat step touches a target of this name, which the scene does not publish itself. The
    // position is worked out whenever the target is asked for, and the field's world position has
    // to be turned into screen pixels, where touches live.
    int id = engine::PlayProbes::AddTarget("chat", [] {
        auto* go = engine::GameObject::Find("UI Root/ChatField");
        return engine::ProbeTarget{ui::UIRoot::First()->WorldToScreen(go->GetTransform()->Position()), 0};
    });
    EXPECT_EQ(Run(R"([{"chat": "gg [all]"}])"), play::Status::Done) << runner->Error();
    // The submitted value is the script's text unchanged, square brackets included.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"submit:gg [all]"}));
    engine::PlayProbes::Remove(id);
}

TEST_F(PlayScriptRun, TypeFillsTheFieldItTouchedFromTextOrTheEnvironment) {
    auto* field = engine::GameObject::Find("UI Root/ChatField")->GetComponent<ui::UIInput>();
    ::setenv("PLAY_TEST_SECRET", "s3cret", 1);
    ::unsetenv("PLAY_TEST_UNSET");
    EXPECT_EQ(Run(R"([{"type": {"into": "UI Root/ChatField", "text": "pilot "}},
                      {"type": {"into": "UI Root/ChatField", "env": "PLAY_TEST_SECRET"}}])"),
              play::Status::Done)
        << runner->Error();
    // The second step adds to what the first one typed, and the space at the end of "pilot " is
    // kept.
    EXPECT_EQ(field->Value(), "pilot s3cret");
    EXPECT_TRUE(Calls().empty());  // typed, not sent

    // The text never goes to a field the tap did not focus (here the one focused before), nor is it read
    // from a variable that is not set.
    EXPECT_EQ(Run(R"([{"type": {"into": "Jump", "text": "x"}}])"), play::Status::Failed);
    // Messages quote the step as JSON with its keys in alphabetical order, whatever order the
    // script used; the next failure shows "env" before "into" for that reason.
    EXPECT_EQ(runner->Error(), "step 1 (type {\"into\":\"Jump\",\"text\":\"x\"}): touching \"Jump\" gave it no focus "
                               "(\"ChatField\" has it)");
    EXPECT_EQ(Run(R"([{"type": {"into": "UI Root/ChatField", "env": "PLAY_TEST_UNSET"}}])"), play::Status::Failed);
    EXPECT_EQ(runner->Error(), "step 1 (type {\"env\":\"PLAY_TEST_UNSET\",\"into\":\"UI Root/ChatField\"}): "
                               "$PLAY_TEST_UNSET is not set");
    // Neither failed step changed the text, although the field had the focus during the first of
    // them.
    EXPECT_EQ(field->Value(), "pilot s3cret");
}

TEST_F(PlayScriptRun, WaitEndsWhenTheValueHoldsAndTimesOutCleanlyWhenNot) {
    fixture->health = 1000;
    // The bound of atLeast is inclusive, as health is exactly 1000. The fixture publishes three
    // players, so "players": 2 asks for at least that many.
    EXPECT_EQ(Run(R"([{"wait": {"value": "ownHealth", "atLeast": 1000}}, {"wait": {"players": 2}},
                      {"wait": {"player": "Ece"}}])"),
              play::Status::Done)
        << runner->Error();

    float before = engine::Time::UnscaledElapsed();
    ASSERT_EQ(Run(R"([{"hold": "Jump", "seconds": 5, "background": true},
                      {"wait": {"value": "ownHealth", "below": 500}, "timeout": 2}, {"press": "Fire"}])"),
              play::Status::Failed);
    // The message ends with the value last seen, so a timeout tells a wrong value from one that
    // nothing publishes.
    EXPECT_EQ(runner->Error(),
              "step 2 (wait {\"below\":500,\"value\":\"ownHealth\"}): timed out after 2 s waiting for "
              "ownHealth < 500 (it was 1000)");
    EXPECT_NEAR(engine::Time::UnscaledElapsed() - before, 2.0, 0.25);
    // The failure came in BeforeFrame, after which Run makes no step. This frame lets the button
    // see that its finger was lifted.
    rt->Step(dt);
    // The held finger was lifted without a click and the later step never ran.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "release"}));
}

TEST_F(PlayScriptRun, WaitForATargetAlsoWaitsForAButtonOfThatNameToShow) {
    engine::GameObject* jump = engine::GameObject::Find("Jump");
    ASSERT_NE(jump, nullptr);
    jump->SetActive(false);
    // With the button hidden the wait must use up its whole second; the second script then shows
    // the same wait succeeding.
    ASSERT_EQ(Run(R"([{"wait": {"target": "Jump"}, "timeout": 1}])"), play::Status::Failed);
    EXPECT_EQ(runner->Error(), "step 1 (wait {\"target\":\"Jump\"}): timed out after 1 s waiting for target \"Jump\" "
                               "shown (it is not shown)");
    std::string error;
    auto script = play::ParseScript(R"([{"wait": {"target": "Jump"}, "timeout": 5}, {"press": "Jump"}])", error);
    ASSERT_TRUE(script) << error;
    runner = std::make_unique<play::Runner>(std::move(*script));
    for (int i = 0; i < 100 && runner->GetStatus() == play::Status::Running; ++i) {
        // Shown after 10 frames, about 1 s into a timeout of 5 s, so the wait is seen both holding
        // and letting go.
        if (i == 10) jump->SetActive(true);
        runner->BeforeFrame();
        rt->Step(dt);
    }
    ASSERT_EQ(runner->GetStatus(), play::Status::Done) << runner->Error();
    EXPECT_EQ(Calls().back(), "click:Jump");
}

// Another process says when: the step goes on once the file is there, and names it when it never comes.
TEST_F(PlayScriptRun, WaitForAFileGoesOnOnceItIsMade) {
    // The process id keeps test processes running at the same time from seeing each other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("drovask-play-file-" + std::to_string(::getpid()));
    // A file left by an earlier process with the same id would end the first wait at once.
    std::filesystem::remove(file);
    const std::string script = R"([{"wait": {"file": ")" + file.string() + R"("}, "timeout": 1}, {"press": "Jump"}])";
    ASSERT_EQ(Run(script), play::Status::Failed);
    EXPECT_EQ(runner->Error(), "step 1 (wait {\"file\":\"" + file.string() + "\"}): timed out after 1 s waiting for file \"" +
                                   file.string() + "\" (it is not there)");
    EXPECT_TRUE(Calls().empty());
    std::string error;
    auto parsed = play::ParseScript(script, error);
    ASSERT_TRUE(parsed) << error;
    runner = std::make_unique<play::Runner>(std::move(*parsed));
    for (int i = 0; i < 100 && runner->GetStatus() == play::Status::Running; ++i) {
        // Frame 5 is about 0.5 s in, before the 1 s timeout. The stream is a temporary, so the
        // file is written and closed before BeforeFrame looks for it.
        if (i == 5) std::ofstream(file) << "\n";
        runner->BeforeFrame();
        rt->Step(dt);
    }
    // Removed ahead of the assertion, which would leave the test and the file behind if it failed.
    std::filesystem::remove(file);
    ASSERT_EQ(runner->GetStatus(), play::Status::Done) << runner->Error();
    EXPECT_EQ(Calls().back(), "click:Jump");
}

TEST_F(PlayScriptRun, AStepWithWhileRunsOnlyWhileItsConditionHolds) {
    // Dead: the fire target and the player named are gone, and their steps are passed over.
    fixture->health = 0;
    // "above" is strict, so a health of 0 does not satisfy it.
    const char* alive = R"("while": {"value": "ownHealth", "above": 0})";
    std::string script = std::string(R"([{"fire": 1, )") + alive + R"(}, {"turnToward": "Ghost", )" + alive +
                         R"(}, {"press": "Jump"}])";
    // Without their condition both first steps would fail the script, since nothing named "fire"
    // is on screen and no player is called Ghost. Done therefore shows that the condition is
    // looked at before the step's target.
    ASSERT_EQ(Run(script), play::Status::Done) << runner->Error();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"press", "release", "click:Jump"}));
    // Steps passed over count as done too.
    EXPECT_EQ(runner->StepsDone(), 3);

    // Alive at first: the hold starts, and is cut short (its finger lifted) when the player dies.
    log->calls.clear();
    fixture->health = 1000;
    std::string error;
    auto parsed = play::ParseScript(std::string(R"([{"hold": "Jump", "seconds": 5, )") + alive +
                                        R"(}, {"press": "Fire"}])",
                                    error);
    ASSERT_TRUE(parsed) << error;
    runner = std::make_unique<play::Runner>(std::move(*parsed));
    for (int i = 0; i < 100 && runner->GetStatus() == play::Status::Running; ++i) {
        // Ten frames of 0.1 s put the death about 1 s into the hold, which is what the time check
        // below expects.
        if (i == 10) fixture->health = 0;
        runner->BeforeFrame();
        rt->Step(dt);
    }
    ASSERT_EQ(runner->GetStatus(), play::Status::Done) << runner->Error();
    // Guards the indexes below. The count is a minimum because the test leaves open whether a hold
    // cut short also clicks.
    ASSERT_GE(log->calls.size(), 3u);
    EXPECT_EQ(log->calls[0].first, "press");
    EXPECT_EQ(log->calls[1].first, "release");
    EXPECT_NEAR(log->calls[1].second - log->calls[0].second, 1.0, 0.25);  // not the 5 s asked
    EXPECT_EQ(log->calls.back().first, "fire");  // the next step ran
}

TEST_F(PlayScriptRun, ARepeatRunsItsStepsAgainUntilItsConditionHoldsWhicheverStepIsRunning) {
    // Each round taps Jump while the player lives and the look area shows (every condition of a list must hold),
    // then sleeps; the death ends the repeat in the middle of a round and the script goes on.
    std::string error;
    // The second press names a target that nobody publishes, so its list fails although the health
    // part holds. If one true condition were enough, each round would click twice and exceed the
    // count allowed below.
    auto parsed = play::ParseScript(R"([{"repeat": {"steps": [
        {"press": "Jump", "while": [{"value": "ownHealth", "above": 0}, {"target": "lookArea"}]},
        {"press": "Jump", "while": [{"value": "ownHealth", "above": 0}, {"target": "nowhere"}]},
        {"sleep": 0.5}], "until": {"value": "ownHealth", "atMost": 0}}, "timeout": 20},
        {"press": "Fire"}])",
                                    error);
    ASSERT_TRUE(parsed) << error;
    runner = std::make_unique<play::Runner>(std::move(*parsed));
    for (int i = 0; i < 200 && runner->GetStatus() == play::Status::Running; ++i) {
        if (i == 24) fixture->health = 0;
        runner->BeforeFrame();
        rt->Step(dt);
    }
    ASSERT_EQ(runner->GetStatus(), play::Status::Done) << runner->Error();
    const auto calls = Calls();
    const auto jumps = std::count(calls.begin(), calls.end(), "click:Jump");
    // Health lasts about 2.4 s, and a round takes the 0.5 s sleep plus the frames of one tap, so
    // three or four rounds get their click in.
    EXPECT_GE(jumps, 3);
    EXPECT_LE(jumps, 4);
    EXPECT_EQ(calls.back(), "fire");
    for (const auto& [what, at] : log->calls) {
        // The set-up frame and 24 loop frames of 0.1 s make 2.5 s before health drops. A click at
        // 2.6 s or later would belong to a frame run with health at 0.
        if (what == "click:Jump") EXPECT_LT(at, 2.6);  // none after the death
    }

    // A round whose steps are all passed over waits for the next frame; the repeat still ends when its condition
    // comes to hold, and fails once its time is up while it does not.
    log->calls.clear();
    fixture->health = 1000;
    parsed = play::ParseScript(R"([{"repeat": {"steps": [{"press": "Jump", "while": {"value": "ownHealth", "atMost": 0}}],
        "until": {"value": "ownHealth", "atMost": 0}}}])",
                               error);
    ASSERT_TRUE(parsed) << error;
    runner = std::make_unique<play::Runner>(std::move(*parsed));
    // Health changes only between calls of BeforeFrame, so a round without work has to give the
    // frame back; repeating within one call would never see the condition change.
    for (int i = 0; i < 100 && runner->GetStatus() == play::Status::Running; ++i) {
        if (i == 10) fixture->health = 0;
        runner->BeforeFrame();
        rt->Step(dt);
    }
    EXPECT_EQ(runner->GetStatus(), play::Status::Done) << runner->Error();
    // At health 0 the step's own condition holds as well as the repeat's. The empty log shows that
    // the repeat ends before the step gets another chance.
    EXPECT_TRUE(log->calls.empty());
    fixture->health = 1000;
    EXPECT_EQ(Run(R"([{"repeat": {"steps": [{"sleep": 0.2}], "until": {"value": "ownHealth", "atMost": 0}},
                      "timeout": 1}])"),
              play::Status::Failed);
    // The message gives the repeat's condition but leaves out its list of steps.
    EXPECT_EQ(runner->Error(), "step 1 (repeat {\"until\":{\"atMost\":0,\"value\":\"ownHealth\"}}): timed out after 1 s "
                               "repeating until ownHealth <= 0 (it was 1000)");
}

TEST_F(PlayScriptRun, StepNamingWhatIsNotThereFailsWithItsMessage) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {R"([{"press": "Nope"}])", "step 1 (press \"Nope\"): no button or target named \"Nope\" is on screen"},
        {R"([{"press": "Under"}])", "step 1 (press \"Under\"): \"Under\" is covered by \"Cover\""},
        {R"([{"press": "Log"}])", "step 1 (press \"Log\"): \"Log\" takes no touches"},
        {R"([{"sleep": 0}, {"turnToward": "Ghost"}])", "step 2 (turnToward \"Ghost\"): no player named \"Ghost\" is present"},
        {R"([{"fire": 1}])", "step 1 (fire 1): no button or target named \"fire\" is on screen"},
        {R"([{"walkToward": {"nearest": "bats"}}])",
         "step 1 (walkToward {\"nearest\":\"bats\"}): no mark of the group \"bats\" is published"},
        {R"([{"turnToward": {"nearest": "bats"}}])",
         "step 1 (turnToward {\"nearest\":\"bats\"}): no mark of the group \"bats\" is published"},
        {R"([{"press": "Jump"}, {"dance": 1}])", "step 2 (dance 1): unknown step kind"},
        {R"([{"wait": {"value": "roundState"}, "timeout": 0.5}])",
         "step 1 (wait {\"value\":\"roundState\"}): timed out after 0.5 s waiting for roundState published "
         "(nothing publishes it)"},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so calls from one case must not count against the next.
        log->calls.clear();
        EXPECT_EQ(Run(c.script), play::Status::Failed) << c.script;
        EXPECT_EQ(runner->Error(), c.error);
        EXPECT_TRUE(log->calls.empty()) << c.script;  // a failing script touches nothing before it
    }
}

// Needs no runtime, because parsing only reads text. Nested steps share one numbering with the
// outer ones: a repeat is step 1, its sleep step 2 and its hold step 3, so the hold's error names
// step 3. The last case uses the raw string delimiter x because its text contains a closing
// bracket followed by a quote, which would end a plain raw string early.
TEST(PlayScriptParse, MalformedScriptsAreRefusedWithTheStepAndTheReason) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"[{", "the script is not valid JSON"},
        {R"({"step": []})", "a script is a list of steps or an object with \"steps\""},
        {R"([{"press": "A", "hold": "B"}])", "step 1 has two actions: \"hold\" and \"press\""},
        {R"([{"seconds": 1}])", "step 1 has no action"},
        {R"([{"hold": "Fire"}])", "step 1 (hold \"Fire\"): needs \"seconds\""},
        {R"([{"move": {"angle": 0, "strength": 2}, "seconds": 1}])",
         "step 1 (move {\"angle\":0,\"strength\":2}): \"strength\" must lie in 0..1"},
        {R"([{"wait": {"value": "x", "above": "high"}}])",
         "step 1 (wait {\"above\":\"high\",\"value\":\"x\"}): \"above\" needs a number"},
        {R"({"steps": [], "timeLimit": -1})", "\"timeLimit\" must be a number of seconds > 0"},
        {R"([{"sleep": 1, "while": {"value": 3}}])", "step 1 (sleep 1): \"while\" \"value\" must name a published value"},
        {R"([{"turnToward": {"near": "monsters"}}])",
         "step 1 (turnToward {\"near\":\"monsters\"}): needs a player's name or {\"nearest\": GROUP}"},
        {R"([{"type": {"into": "Name"}}])", "step 1 (type {\"into\":\"Name\"}): needs either \"text\" or \"env\""},
        {R"([{"press": "A", "height": 1}])", "step 1 (press \"A\"): \"height\" is a number of metres, for turnToward only"},
        {R"([{"press": "A", "while": []}])", "step 1 (press \"A\"): \"while\" needs at least one condition"},
        {R"([{"repeat": {"steps": [], "until": {"value": "x"}}}])",
         "step 1 (repeat {\"steps\":[],\"until\":{\"value\":\"x\"}}): needs {\"steps\": [...], \"until\": a condition}"},
        {R"([{"repeat": {"steps": [{"sleep": 1}, {"hold": "Fire"}], "until": {"value": "x"}}}])",
         "step 3 (hold \"Fire\"): needs \"seconds\""},
        {R"x([{"(end of repeat)": 1}])x", "step 1 ((end of repeat) 1): unknown step kind"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left by the case before cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(play::ParseScript(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
