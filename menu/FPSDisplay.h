#pragma once
// A frame-time readout: the smoothed frame time in milliseconds and the frames per second it makes.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

class FPSDisplay : public engine::Behaviour {
public:
    float deltaTime = 0;
    engine::Ref<ui::UILabel> fpsLabel;

    void Update() override;
    // "{0:0.0} ms ({1:0.} fps)" of a frame time in seconds.
    static std::string Text(float deltaTime);

    static void Describe(engine::TypeBuilder& t) { t.Field("fpsLabel", &FPSDisplay::fpsLabel); }
};
ENGINE_COMPONENT(FPSDisplay)
