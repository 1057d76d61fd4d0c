#pragma once
// The tutorial map's two feeders of the HUD: a touch area reporting the look and move steps, and the trigger
// volume that starts the fire step.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/ui/Controls.h"

class ButtonPressedControl : public engine::Behaviour, public ui::PointerHandler {
public:
    bool moveTutor = false;  // the move area; else the look area
    bool buttonPressed = false;

    void Start() override { buttonPressed = false; }
    // Move: presses only; look: presses and releases.
    void OnPointerPress(bool pressed) override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("moveTutor", &ButtonPressedControl::moveTutor);
    }
};
ENGINE_COMPONENT(ButtonPressedControl)

class TutorBox : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> boxColider;

    // The player entering starts the fire step, once: the volume switches itself off.
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder& t) { t.Field("boxColider", &TutorBox::boxColider); }
};
ENGINE_COMPONENT(TutorBox)
