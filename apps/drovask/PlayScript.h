#pragma once
// Input scripts for the game client (drovask --play FILE). A script is a JSON list of timed steps
// that act through the engine's input only (in a window, through the window's event queue): touches on named buttons (found through the UI toolkit) and on
// targets the game publishes (engine::PlayProbes), keys, and waits on published values. docs/play-script.md
// is the format.
//
// The runner is fed once before every frame (BeforeFrame) and sets that frame's touches and keys; it reads
// time from the engine clock (unscaled), so a test stepping a runtime on fixed deltas runs it exactly.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace play {

struct Step {
    int number = 0;     // 1-based, for messages
    std::string kind;   // the action key: "press", "hold", "move", ...
    nlohmann::json arg;  // the action key's value
    nlohmann::json options;  // the other keys of the step ("seconds", "timeout", "background")
    // A repeat step: the index of its body's end mark in Script::steps; the end mark: its repeat step's index.
    std::size_t loop = 0;
    std::string Describe() const;  // "step 3 (press \"Fire\")"
};

struct Script {
    std::vector<Step> steps;
    double timeLimit = 0;  // seconds for the whole run; 0: none
};

// Parses a script; nullopt with `error` naming the step and the problem. Step kinds a program adds
// (Runner::AddStepKind) are checked later by the runner.
std::optional<Script> ParseScript(std::string_view text, std::string& error);
std::optional<Script> LoadScript(const std::filesystem::path& file, std::string& error);

enum class Status { Running, Done, Failed };

// Where the runner's fingers, keys and typed text go. Unset members go straight to the engine's input;
// with a window, the window's event queue takes them, so they reach the game by the player's own path.
struct InputRoute {
    std::function<void(const std::vector<engine::Touch>&)> touches;  // the coming frame's fingers
    std::function<void(engine::KeyCode, bool)> key;
    std::function<void(const std::string&)> text;  // typed into the focused text field
    // Writes the frame as a PNG named `name` in the data folder; false with `error` when it can't.
    std::function<bool(const std::string& name, std::string& error)> screenshot;
};

class Runner {
  public:
    // A step kind the program provides (the room entry): called before every frame while the step runs,
    // `first` on its first call; Running until it returns Done, or Failed with `error` set.
    using StepFn = std::function<Status(const Step& step, bool first, std::string& error)>;

    explicit Runner(Script script);
    ~Runner();
    void AddStepKind(const std::string& kind, StepFn fn);
    void SetInputRoute(InputRoute route) { route_ = std::move(route); }

    // Feeds the coming frame's input. Call before each frame until Status() is not Running.
    void BeforeFrame();
    Status GetStatus() const { return status_; }
    // Why the run failed ("" while it has not).
    const std::string& Error() const { return error_; }
    // Steps finished so far.
    int StepsDone() const { return done_; }
    // Whether the script asked the game to quit (a "quit" step, or its steps ran out).
    bool QuitAsked() const { return quitAsked_; }
    // The screenshots the script's steps wrote, in order (file names in the data folder).
    const std::vector<std::string>& Screenshots() const { return screenshots_; }
    // Per screenshot that named its `widgets`: each one's screen rectangle [x, y, width, height] (pixels,
    // origin at the lower left) as it was drawn then, and whether it is text: {shot: {name: {"rect", "text"}}}.
    const nlohmann::json& ScreenshotWidgets() const { return widgets_; }

  private:
    struct Finger {
        int id = 0;
        engine::Vector2 pos;
        bool began = false;   // its Began phase has been sent
        bool moved = false;   // moved since the last frame
        bool ending = false;  // Ended goes out this frame
        double startedAt = -1;  // engine time of the frame that saw Began
        double seconds = 0;     // how long to hold; < 0 until told
    };
    struct Active;
    // A repeat whose body runs: its step's index, when it was entered and the frame its latest round began.
    struct Loop {
        std::size_t start = 0;
        double enteredAt = 0;
        long roundFrame = -1;
    };

    void Fail(const Step& step, const std::string& why);
    // Ends the running step at once (its finger lifted unless it runs in the background).
    void CutActive(const Step& step);
    // Runs repeat steps and their end marks at next_; false when the frame is over for the script.
    bool Loops(double now);
    bool StartStep(const Step& step);
    // Advances the running step; true when it is over.
    bool Advance(Step& step);
    Finger& AddFinger(engine::Vector2 at, double seconds);
    Finger* FindFinger(int id);
    void FeedTouches(double now);
    void SendTouches(const std::vector<engine::Touch>& touches);
    void SendKey(engine::KeyCode key, bool down);
    void LiftAll();
    std::optional<engine::Vector2> ScreenPointOf(const std::string& name, std::string& why) const;
    std::optional<nlohmann::json> WidgetRectOf(const std::string& name) const;

    Script script_;
    InputRoute route_;
    std::vector<std::string> screenshots_;
    nlohmann::json widgets_ = nlohmann::json::object();
    std::map<std::string, StepFn> kinds_;
    std::vector<Finger> fingers_;
    std::vector<int> releaseKeys_;
    std::unique_ptr<Active> active_;
    std::vector<Loop> loops_;  // the repeats being run, outermost first
    long frame_ = 0;
    std::size_t next_ = 0;
    int done_ = 0;
    int nextFinger_ = 1;
    bool validated_ = false;
    bool quitAsked_ = false;
    bool quitStep_ = false;  // a quit step ran
    double startedAt_ = -1;
    Status status_ = Status::Running;
    std::string error_;
};

}  // namespace play
