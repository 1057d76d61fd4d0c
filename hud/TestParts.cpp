/*
 * Small components that work independently of each other: a name label that faces the camera and
 * takes a team colour, a pair of recording objects hidden at start, a figure that turns its body
 * and spine towards a target, and an animator driven by input.
 */
#include "hud/TestParts.h"

#include "match/RoomController.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

namespace {
const engine::Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};
}

void RakipIsimB::Start() {
    Static = this;
    if (singleMode) {
        if (nameText) {
            nameText->SetText("Enemy");
            nameText->color = kRed;
        }
        return;
    }
    IsimColor();
}

void RakipIsimB::IsimColor() {
    if (!nameText) return;
    RoomController* rc = RoomController::Static.get();
    // Without a room controller the label takes the enemy colour.
    nameText->color = rc && rc->ourTeam == teamID ? kGreen : kRed;
}

void RakipIsimB::Update() {
    // The cached camera is used while it is active. Otherwise the main camera is fetched, and the
    // label turns to it from the next frame on.
    if (mainCamera && mainCamera->GetGameObject()->ActiveInHierarchy()) {
        if (nameLabelTransform && mainCameraT) nameLabelTransform->LookAt(mainCameraT->Position());
        return;
    }
    if (auto* cam = engine::Camera::Main()) {
        mainCamera = cam;
        mainCameraT = cam->GetTransform();
    }
}

void RecordYonetim::Start() {
    Static = this;
    if (recordStop) recordStop->SetActive(false);
    if (recordPlay) recordPlay->SetActive(false);
}

void RotationTest::Start() {
    myAnimator = GetComponent<engine::Animator>();
    if (myAnimator) chest = myAnimator->GetBoneTransform(engine::HumanBodyBones::Spine);
}

void RotationTest::Update() {
    if (!attackTarget) return;
    const float dt = engine::Time::Delta();
    if (chest) {
        engine::Quaternion target =
            engine::Quaternion::LookRotation(attackTarget->Position() - chest->Position()) * engine::Quaternion::Euler(offsetAim);
        // The blend starts from the rotation kept from the last frame, not from the bone's present
        // one, so an animation that poses the bone in between does not undo the turn.
        rotationBone = engine::Quaternion::Slerp(last_world_rotation, target, dt * rotateBoneSpeed);
        chest->SetRotation(rotationBone);
        last_world_rotation = chest->Rotation();
    }
    engine::Transform* self = GetTransform();
    engine::Vector3 at = attackTarget->Position();
    // Raising or lowering the target point to the figure's own height keeps the body upright; only
    // the spine tilts up or down.
    at.y = self->Position().y;
    self->SetRotation(
        engine::Quaternion::Slerp(self->Rotation(), engine::Quaternion::LookRotation(at - self->Position()), dt * speed));
}

void CubeAnimatorControl::Update() {
    // Read before the animator check, so move stays current even without an animator.
    move = engine::Input::GetAxis("Vertical");
    if (!anim) return;
    anim->SetFloat("Speed_f", move);
    if (engine::Input::GetMouseButton(0)) anim->SetBool("Shoot_b", true);
}
