#pragma once
// Turns a transform from the touch look input: the avatar's yaw, the camera's pitch with the weapons'
// recoil climb, or the welcome camera orbiting a target after flying in behind it.
#include "platform/engine/Engine.h"

class FPSMouseLook : public engine::Behaviour {
public:
    enum class RotationAxes { MouseX = 0, MouseY = 1, MouseOrbit = 2 };

    RotationAxes axes = RotationAxes::MouseX;
    engine::Ref<engine::Transform> target;
    float currentSensitivityX = 1.5f, currentSensitivityY = 1.5f;
    float sensitivityX = 1.5f, sensitivityY = 1.5f;
    float minimumY = -60, maximumY = 60;
    float minimumX = -360, maximumX = 360;
    float rotationX = 0, rotationY = 0;
    engine::Quaternion originalRotation;
    bool doingRecoil = false;
    float recoilAmount = 0.15f;
    float tempRecoil = 0;
    float distance = 5;
    bool reachedTarget = false;

    static float ClampAngle(float angle, float min, float max);
    void Recoil();
    void AssignTarget(engine::Transform* newTarget);

    void Start() override;
    void LateUpdate() override;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine RecoilClimb();
    engine::Routine FlyIn();
};
ENGINE_COMPONENT(FPSMouseLook)
