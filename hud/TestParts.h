/*
 * Declares five small components, each registered with the engine by ENGINE_COMPONENT and handing
 * a Describe function the members it exposes by name. Two of them also keep a static reference to
 * one instance, so other code can reach it without a lookup. State that a component works out for
 * itself stays out of Describe.
 */
#pragma once
// Small match components: the ghost opponent's name tag, the recording buttons (no recording behind them),
// an empty end-button marker and two test components (a bone that aims at a target, an animator driven by input).
#include "platform/engine/Engine.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/render/Camera.h"
#include "platform/ui/Canvas.h"

class RakipIsimB : public engine::Behaviour {
public:
    // An inline static is one slot for the whole program, defined here without a source file. It
    // refers to one instance at a time, so a later assignment replaces the earlier one.
    static inline engine::Ref<RakipIsimB> Static;

    engine::Ref<ui::canvas::Text> nameText;
    int teamID = 0;
    bool singleMode = false;
    engine::Ref<engine::Transform> nameLabelTransform;
    // Neither camera reference is passed to Describe, unlike the label's other fields.
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Transform> mainCameraT;

    void Start() override;
    void Update() override;
    // Green for the own team, red otherwise.
    void IsimColor();

    static void Describe(engine::TypeBuilder& t) {
        t.Field("nameText", &RakipIsimB::nameText);
        t.Field("teamID", &RakipIsimB::teamID);
        t.Field("singleMode", &RakipIsimB::singleMode);
        t.Field("nameLabelTransform", &RakipIsimB::nameLabelTransform);
    }
};
ENGINE_COMPONENT(RakipIsimB)

class RecordYonetim : public engine::Behaviour {
public:
    static inline engine::Ref<RecordYonetim> Static;
    engine::Ref<engine::GameObject> recordStart, recordStop, recordPlay;

    void Start() override;
    // The three bodies are empty, so a button bound to them has no effect, but Describe takes
    // their addresses and they must exist.
    void StartRecording() {}
    void StopRecording() {}
    void PlayRecording() {}

    static void Describe(engine::TypeBuilder& t) {
        t.Field("recordStart", &RecordYonetim::recordStart);
        t.Field("recordStop", &RecordYonetim::recordStop);
        t.Field("recordPlay", &RecordYonetim::recordPlay);
        // The registered name is a plain string, so renaming the C++ method does not change it.
        t.Method("StartRecording", &RecordYonetim::StartRecording);
        t.Method("StopRecording", &RecordYonetim::StopRecording);
        t.Method("PlayRecording", &RecordYonetim::PlayRecording);
    }
};
ENGINE_COMPONENT(RecordYonetim)

class ButtonEnd : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder&) {}
};
ENGINE_COMPONENT(ButtonEnd)

class RotationTest : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> attackTarget;
    float speed = 1, rotateBoneSpeed = 1;
    engine::Vector3 offsetAim{};
    engine::Ref<engine::Transform> chest;
    engine::Ref<engine::Animator> myAnimator;
    // Both rotations, like chest and myAnimator, are left out of Describe.
    engine::Quaternion last_world_rotation, rotationBone;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("attackTarget", &RotationTest::attackTarget);
        t.Field("speed", &RotationTest::speed);
        t.Field("rotateBoneSpeed", &RotationTest::rotateBoneSpeed);
        t.Field("offsetAim", &RotationTest::offsetAim);
    }
};
ENGINE_COMPONENT(RotationTest)

class CubeAnimatorControl : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;
    float move = 0;

    // Replaces whatever anim held before, so assigning it ahead of Start has no lasting effect.
    void Start() override { anim = GetComponent<engine::Animator>(); }
    void Update() override;

    static void Describe(engine::TypeBuilder&) {}
};
ENGINE_COMPONENT(CubeAnimatorControl)
