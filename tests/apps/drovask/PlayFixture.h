#pragma once
// The components of the runner's test scene "PlayTest" (tests/apps/drovask/content): a log of the handler
// calls its buttons make, and a stand-in for what a game publishes.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/PlayProbes.h"
#include "platform/ui/Controls.h"

namespace playtest {

using engine::Vector2;

// Records the handler calls of the scene's buttons with the engine time they came at.
struct PressLog : engine::Behaviour {
    std::vector<std::pair<std::string, float>> calls;
    void Note(const std::string& what) { calls.emplace_back(what, engine::Time::UnscaledElapsed()); }
    void Pressed() { Note("press"); }
    void Released() { Note("release"); }
    void Clicked() { Note("click:" + ui::UIButton::Current()->Name()); }
    void Fired() { Note("fire"); }
    void Submitted() { Note("submit:" + ui::UIInput::Current()->Value()); }
    static void Describe(engine::TypeBuilder& t) {
        t.Method("Pressed", &PressLog::Pressed);
        t.Method("Released", &PressLog::Released);
        t.Method("Clicked", &PressLog::Clicked);
        t.Method("Fired", &PressLog::Fired);
        t.Method("Submitted", &PressLog::Submitted);
    }
};
ENGINE_COMPONENT(PressLog)

// Stands in for what a game publishes: a pad and a look area read from raw touches, a view that turns
// 0.4 degrees per pixel of look swipe, a health value and two players.
struct ProbeFixture : engine::Behaviour {
    static constexpr Vector2 kPad{150, 150};
    static constexpr Vector2 kLook{1000, 360};
    float yaw = 0;
    float pitch = 0;
    double health = 1000;
    Vector2 padOffset, lookAt;
    int lookFinger = -1, padFinger = -1;
    std::vector<engine::ProbeHandle> probes;

    void Awake() override {
        using engine::PlayProbes;
        probes.emplace_back(PlayProbes::AddTarget("movePad", [] { return engine::ProbeTarget{kPad, 75}; }));
        probes.emplace_back(PlayProbes::AddTarget("lookArea", [] { return engine::ProbeTarget{kLook, 0}; }));
        probes.emplace_back(PlayProbes::AddValue("ownHealth", [this] { return engine::ProbeValue{health}; }));
        probes.emplace_back(PlayProbes::AddView([this] { return engine::ProbeView{{0, 0, 0}, yaw, pitch}; }));
        probes.emplace_back(PlayProbes::AddPlayers([] {
            return std::vector<engine::ProbePlayer>{{"Bora", {10, 0, 10}}, {"Ece", {0, 0, -5}}, {"Deniz", {-40, 0, 0}}};
        }));
        probes.emplace_back(PlayProbes::AddGroup("monsters", [] {
            return std::vector<engine::ProbePlayer>{{"Wolf_0", {0, 1, 20}}, {"Wolf_1", {-6, 3, -6}}};
        }));
    }
    void Update() override {
        for (const engine::Touch& t : engine::Input::Touches()) {
            if (t.phase == engine::TouchPhase::Began) {
                if ((t.position - kPad).Magnitude() < 40) padFinger = t.fingerId;
                if ((t.position - kLook).Magnitude() < 40) lookFinger = t.fingerId, lookAt = t.position;
            } else if (t.fingerId == padFinger) {
                padOffset = t.phase == engine::TouchPhase::Ended ? Vector2{} : t.position - kPad;
                if (t.phase == engine::TouchPhase::Ended) padFinger = -1;
            } else if (t.fingerId == lookFinger) {
                yaw += (t.position.x - lookAt.x) * 0.4f;
                pitch += (t.position.y - lookAt.y) * 0.3f;
                lookAt = t.position;
                if (t.phase == engine::TouchPhase::Ended) lookFinger = -1;
            }
        }
    }
};
ENGINE_COMPONENT(ProbeFixture)

}  // namespace playtest
