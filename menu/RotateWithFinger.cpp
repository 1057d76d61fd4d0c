/*
 * Turns sideways pointer movement into rotation: a press stores a reference position, Update turns
 * the model by the movement since, and a release leaves Update to ease it back.
 */
#include "menu/RotateWithFinger.h"

namespace {

engine::Vector3 PointerPosition() {
    const engine::Vector2 p = engine::PointerColliders::Position();
    return {p.x, p.y, 0};
}

void Replay(ui::TweenScale* tween) {
    if (!tween) return;
    tween->ResetToBeginning();
    tween->PlayForward();
}

}  // namespace

void RotateWithFinger::OnColliderPress() {
    _isRotating = true;
    Replay(closeTween.get());
    _mouseReference = PointerPosition();
}

void RotateWithFinger::OnColliderRelease() {
    Replay(openTween.get());
    _isRotating = false;
}

void RotateWithFinger::Update() {
    engine::Transform* t = GetTransform();
    if (_isRotating) {
        const engine::Vector3 now = PointerPosition();
        _mouseOffset = now - _mouseReference;
        _rotation.y = -(_mouseOffset.x * _sensitivity);
        t->Rotate(_rotation);
        // Makes each frame count only its own movement: from x 100 to 110 turns by -10 at
        // sensitivity 1, once.
        _mouseReference = now;
    } else {
        t->SetRotation(engine::Quaternion::RotateTowards(t->Rotation(), engine::Quaternion::Euler(_originRotation), 10));
    }
}
