/*
 * Rotates its transform after the frame's updates, according to the axis mode it was given.
 * LateUpdate adds the look input to rotationX and rotationY, clamps them and builds the rotation
 * anew from those angles. Recoil raises rotationY through a coroutine, so the pitch mode shows it
 * on its next pass. AssignTarget starts FlyIn, and the orbit mode stays idle until that sets
 * reachedTarget.
 */
#include "player/FPSMouseLook.h"

#include "match/GameSettings.h"
#include "platform/engine/physics/Rigidbody.h"

using engine::Quaternion;
using engine::Vector3;

void FPSMouseLook::Describe(engine::TypeBuilder& t) {
    // The static initializer makes the enum names register once, however often Describe runs.
    static const bool names = [] {
        engine::RegisterEnumNames(typeid(RotationAxes), {{"MouseX", 0}, {"MouseY", 1}, {"MouseOrbit", 2}});
        return true;
    }();
    (void)names;
    using L = FPSMouseLook;
    t.Field("axes", &L::axes);
    t.Field("target", &L::target);
    t.Field("minimumY", &L::minimumY);
    t.Field("maximumY", &L::maximumY);
    t.Field("minimumX", &L::minimumX);
    t.Field("maximumX", &L::maximumX);
    t.Field("recoilAmount", &L::recoilAmount);
    t.Field("distance", &L::distance);
}

float FPSMouseLook::ClampAngle(float angle, float min, float max) {
    // One turn at most is folded per call: 370 becomes 10, while 725 becomes 365 and is then
    // clamped.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return engine::Mathf::Clamp(angle, min, max);
}

void FPSMouseLook::Start() {
    // Rotation is frozen so that collisions can't turn a body whose rotation is written here.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetConstraints(body->Constraints() | engine::FreezeRotation);
    originalRotation = GetTransform()->LocalRotation();
}

void FPSMouseLook::LateUpdate() {
    if (GameSettings::menuOpened) return;
    if (currentSensitivityX != GameSettings::mouseSensitivity || currentSensitivityY != GameSettings::mouseSensitivity)
        currentSensitivityX = currentSensitivityY = GameSettings::mouseSensitivity;
    // Zooming slows the look in proportion: a field of view of 30 against a default of 60 halves
    // the sensitivity.
    float ratio = GameSettings::currentFOV / GameSettings::defaultFOV;
    sensitivityX = currentSensitivityX * ratio;
    sensitivityY = currentSensitivityY * ratio;
    const engine::Vector2 look = GameSettings::lookDirection;
    engine::Transform* tr = GetTransform();
    switch (axes) {
        case RotationAxes::MouseX:
            rotationX = ClampAngle(rotationX + look.x * sensitivityX, minimumX, maximumX);
            tr->SetLocalRotation(originalRotation * Quaternion::AngleAxis(rotationX, Vector3::Up()));
            break;
        case RotationAxes::MouseY:
            rotationY = ClampAngle(rotationY + look.y * sensitivityY, minimumY, maximumY);
            // The sign is turned so that a growing rotationY looks up, which is also why recoil
            // adds to it.
            tr->SetLocalRotation(originalRotation * Quaternion::AngleAxis(-rotationY, Vector3::Right()));
            break;
        case RotationAxes::MouseOrbit:
            if (reachedTarget && target) {
                rotationX = ClampAngle(rotationX + look.x * sensitivityX, minimumX, maximumX);
                rotationY = ClampAngle(rotationY + look.y * sensitivityY, minimumY, maximumY);
                Quaternion rot = Quaternion::Euler(rotationY, rotationX, 0);
                tr->SetRotation(rot);
                tr->SetPosition(rot * Vector3(0, 0, -distance) + target->Position());
            }
            break;
    }
}

void FPSMouseLook::Recoil() {
    tempRecoil = 0;
    // A shot during a running climb only resets tempRecoil, which prolongs that climb; a second
    // coroutine would add to the pitch twice per frame.
    if (!doingRecoil) StartCoroutine(RecoilClimb());
}

engine::Routine FPSMouseLook::RecoilClimb() {
    doingRecoil = true;
    while (tempRecoil < recoilAmount - 0.05f) {
        float rate = tempRecoil < recoilAmount / 1.5f ? 15.0f : 9.0f;
        tempRecoil = engine::Mathf::Lerp(tempRecoil, recoilAmount, engine::Mathf::Clamp01(engine::Time::Delta() * rate));
        // The whole current value is added each frame, not its increase, and this routine never
        // takes it back.
        rotationY += tempRecoil;
        co_await engine::NextFrame();
    }
    doingRecoil = false;
}

void FPSMouseLook::AssignTarget(engine::Transform* newTarget) {
    if (newTarget) {
        target = newTarget;
        rotationX = newTarget->EulerAngles().y;
        // The view starts behind the target and tilted 25 degrees down.
        rotationY = 25;
        reachedTarget = false;
        StopCoroutine("FlyIn");
        StartCoroutine("FlyIn", FlyIn());
    } else {
        target = nullptr;
        rotationX = GetTransform()->EulerAngles().y;
        rotationY = 0;
        reachedTarget = true;
    }
}

engine::Routine FPSMouseLook::FlyIn() {
    // The angles stay fixed during the flight because the orbit waits for reachedTarget, so the
    // orbit takes over from the same pose without a jump.
    Quaternion rot = Quaternion::Euler(rotationY, rotationX, 0);
    engine::Transform* tr = GetTransform();
    tr->SetRotation(rot);
    for (;;) {
        // The target is tested on every pass, since it can be cleared or destroyed while the
        // camera is on its way.
        if (!target) {
            reachedTarget = true;
            co_return;
        }
        Vector3 goal = rot * Vector3(0, 0, -distance) + target->Position();
        if (Vector3::Distance(tr->Position(), goal) <= 0.1f) {
            reachedTarget = true;
            co_return;
        }
        tr->SetPosition(Vector3::MoveTowards(tr->Position(), goal, engine::Time::Delta() * 79));
        co_await engine::NextFrame();
    }
}
