#pragma once
// On the shown weapon model's collider: a finger pressed on the model turns it about its own up axis as the
// finger moves sideways, hiding the weapon-selection controls meanwhile; released, the model eases back to
// its rest pose and the controls come back.
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/PointerColliders.h"
#include "platform/ui/Tweeners.h"

class RotateWithFinger : public engine::Behaviour, public engine::ColliderPointerHandler {
public:
    float _sensitivity = 1;
    engine::Vector3 _mouseReference;
    engine::Vector3 _mouseOffset;
    engine::Vector3 _rotation;
    bool _isRotating = false;
    engine::Vector3 _originRotation;
    // The weapon-selection controls' scale animations: the first hides them, the second shows them.
    engine::Ref<ui::TweenScale> closeTween;
    engine::Ref<ui::TweenScale> openTween;

    void OnColliderPress() override;
    void OnColliderRelease() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("_sensitivity", &RotateWithFinger::_sensitivity);
        t.Field("_originRotation", &RotateWithFinger::_originRotation);
        t.Field("closeTween", &RotateWithFinger::closeTween);
        t.Field("openTween", &RotateWithFinger::openTween);
    }
};
ENGINE_COMPONENT(RotateWithFinger)
