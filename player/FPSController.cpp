/*
 * Moves the local avatar once per frame and reports hard landings as damage. Update turns the
 * touch input into smoothed axes, picks the ladder, ground or air step, and hands the resulting
 * moveDirection to the character controller, whose answer sets isGrounded for the next frame.
 * FixedUpdate measures the slope that GroundStep reads. Start must have run first, because without
 * a controller and transform Update returns at once. Falling height is tracked through falling and
 * fallStartLevel, which the air and ladder steps write and the ground step consumes.
 */
#include "player/FPSController.h"

#include <charconv>
#include <cmath>

#include "match/GameSettings.h"
#include "player/AvatarLink.h"

using engine::Vector3;

namespace {

float Step01(float rate) { return engine::Mathf::Clamp01(engine::Time::Delta() * rate); }

std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

void FPSController::Describe(engine::TypeBuilder& t) {
    using C = FPSController;
    t.Field("walkSpeed", &C::walkSpeed);
    t.Field("runSpeed", &C::runSpeed);
    t.Field("crouchSpeed", &C::crouchSpeed);
    t.Field("jumpSpeed", &C::jumpSpeed);
    t.Field("ladderSpeed", &C::ladderSpeed);
    t.Field("gravity", &C::gravity);
    t.Field("fallingDamageThreshold", &C::fallingDamageThreshold);
    t.Field("slideWhenOverSlopeLimit", &C::slideWhenOverSlopeLimit);
    t.Field("slideSpeed", &C::slideSpeed);
    t.Field("airControl", &C::airControl);
    t.Field("antiBumpFactor", &C::antiBumpFactor);
    t.Field("limitDiagonalSpeed", &C::limitDiagonalSpeed);
    t.Field("climbDownThreshold", &C::climbDownThreshold);
    t.Field("layerMask", &C::layerMask);
    t.Field("fallSlowDown", &C::fallSlowDown);
    t.Field("firstPersonView", &C::firstPersonView);
    t.Field("playerCamera", &C::playerCamera);
}

void FPSController::Start() {
    controller = GetComponent<engine::CharacterController>();
    myTransform = GetTransform();
    speed = walkSpeed;
    if (controller) {
        // Half the height plus the radius reaches from the capsule's middle to a little below its
        // base, for example 2 * 0.5 + 0.4 = 1.4 units.
        rayDistance = controller->Height() * 0.5f + controller->Radius();
        slideLimit = controller->SlopeLimit() - 0.1f;
        defaultControllerHeight = controller->Height();
    }
    if (firstPersonView) defaultCamPos = firstPersonView->LocalPosition();
    isMoving = false;
    firstPersonViewRotation = Vector3::Zero();
}

void FPSController::AssignLadder(engine::Transform* ladder) {
    currentLadder = ladder;
    if (ladder) climbingDirection = ladder->Up();
}

void FPSController::RemoveLadder(engine::Transform* ladder) {
    // Only the ladder in use can be removed, so a late call for an earlier ladder doesn't drop the
    // avatar from the one it has since taken.
    if (currentLadder.get() == ladder) currentLadder = nullptr;
}

void FPSController::Update() {
    if (!controller || !myTransform) return;
    const float dt = engine::Time::Delta();
    const bool menuOpened = GameSettings::menuOpened;
    bool applyGravity = true;

    if (avatar::IsKilled(pn)) {
        // A killed avatar glides to a halt on the ground or keeps falling. Gravity is added here
        // for the air case, so the shared gravity line further down is switched off.
        if (isGrounded) moveDirection = Vector3::Lerp(moveDirection, Vector3::Zero(), Step01(1.5f));
        else moveDirection.y -= gravity * dt;
        applyGravity = false;
    } else {
        // Input and walk speed.
        if (menuOpened) {
            inputXSet = inputYSet = 0;
        } else {
            inputXSet = GameSettings::moveDirection.x;
            inputYSet = GameSettings::moveDirection.y;
            // Full walk speed needs the stick pushed almost straight forward, with no firing or
            // weapon activity. An input of x 0.3 and y 0.95 walks at 9; y 0.8 drops it to 4.5.
            bool slow = preparingToFire || avatar::WeaponsBusy(pn) || std::fabs(inputXSet) > 0.99f || inputYSet < 0.9f;
            speed = slow ? walkSpeed * 0.5f : walkSpeed;
            movementState = slow ? 0 : 1;
            isSprintingSlowly = slow;
        }
        // Smoothing and the hit slow-down.
        inputY = engine::Mathf::Lerp(inputY, inputYSet, Step01(19));
        inputX = engine::Mathf::Lerp(inputX, inputXSet, Step01(19));
        bool diagonal = inputXSet != 0 && inputYSet != 0 && limitDiagonalSpeed;
        inputModifyFactor = engine::Mathf::Lerp(inputModifyFactor, diagonal ? 0.75f : 1.0f, Step01(19));
        // FallingDamageAlert sets this to 0.35, and it recovers towards 1 here, so a hard landing
        // slows the walk for a moment.
        fallSlowDown = engine::Mathf::Lerp(fallSlowDown, 1.0f, Step01(5));
        inputModifyFactor *= fallSlowDown;

        // View kick eases back.
        firstPersonViewRotation = Vector3::Lerp(firstPersonViewRotation, Vector3::Zero(), Step01(5));
        if (firstPersonView) firstPersonView->SetLocalEulerAngles(firstPersonViewRotation);

        if (currentLadder) {
            LadderStep(menuOpened);
            applyGravity = false;
        } else if (isGrounded) {
            GroundStep(dt, inputModifyFactor, menuOpened);
        } else {
            // The height is stored on the first airborne frame only; storing it on later frames
            // would shrink the measured fall.
            if (!falling) {
                falling = true;
                fallStartLevel = myTransform->Position().y;
            }
            if (airControl) {
                float f = inputModifyFactor;
                // The current vertical speed is passed through, otherwise air control would cancel
                // jump and gravity.
                moveDirection = myTransform->TransformDirection({inputX * speed * f, moveDirection.y, f * speed * inputY});
            }
            movementState = 3;
        }
    }

    if (applyGravity) moveDirection.y -= gravity * dt;
    int flags = controller->Move(moveDirection * dt);
    // Bit 4 of the returned flags is the contact below the capsule. It is read after the move, so
    // the next frame's choice of step rests on it.
    isGrounded = (flags & 4) != 0;
    isMoving = controller->Velocity().Magnitude() > 0.15f;
}

void FPSController::LadderStep(bool menuOpened) {
    // Marking the avatar as falling on each ladder frame makes a later drop count from the height
    // where the ladder was left, not from where it was entered.
    falling = true;
    fallStartLevel = myTransform->Position().y;
    engine::Transform* ladder = currentLadder.get();
    if (!menuOpened) {
        float f = inputModifyFactor;
        float climb = f * ladderSpeed * (inputY * climbingDirection.y);
        Vector3 camForward = playerCamera ? playerCamera->Forward() : myTransform->Forward();
        // Looking down far enough turns the climb round: with the threshold at -0.4, pushing
        // forward while the camera's forward y is -0.5 goes down.
        if (camForward.y <= climbDownThreshold) climb = -climb;
        Vector3 local{f * (inputX * ladderSpeed / 1.75f), climb, f * ladderSpeed * inputY / 1.75f};
        moveDirection = ladder->TransformDirection(local);

        Vector3 away = myTransform->Position() - ladder->Position();
        Vector3 forward = myTransform->Forward();
        // The product of the lengths is tested first because an angle to a zero-length vector has
        // no meaning.
        ladderAngle = away.Magnitude() * forward.Magnitude() < 1e-15f ? 0.0f : Vector3::Angle(away, forward);
        if (ladderAngle < 90) currentLadder = nullptr;

        // The jump works through the local ladder pointer, since the angle test just above may
        // already have cleared currentLadder.
        if (engine::Input::GetKey(engine::KeyCode::Space)) {
            moveDirection = ladder->TransformDirection({local.x, jumpSpeed, -3.5f});
            currentLadder = nullptr;
        }
    }
    movementState = 4;
}

void FPSController::GroundStep(float dt, float f, bool menuOpened) {
    if (falling) {
        falling = false;
        float y = myTransform->Position().y;
        // With a threshold of 10, a drop from 30 to 20 costs nothing, while a drop from 30 to 17.5
        // reports 12.5.
        if (y < fallStartLevel - fallingDamageThreshold) FallingDamageAlert(fallStartLevel - y);
    }
    if (sliding && slideWhenOverSlopeLimit) {
        Vector3 n = groundNormal_;
        Vector3 s{n.x, -n.y, n.z};
        // Removing the part along the normal leaves the downhill direction in the slope. For n =
        // (0.6, 0.8, 0), s is (0.6, -0.8, 0), the dot product is -0.28, and the normalized result
        // is (0.8, -0.6, 0).
        slidingDirection = (s - n * Vector3::Dot(s, n)).Normalized();
        slidingSpeedTmp = engine::Mathf::Lerp(slidingSpeedTmp, slideSpeed, engine::Mathf::Clamp01(dt * slopeAngle * 0.015f));
        moveDirection = slidingDirection * slideSpeed * slidingSpeedTmp;
    } else {
        // The small downward part keeps the capsule pressed to the ground on steps and slopes;
        // without it isGrounded would flicker.
        moveDirection = myTransform->TransformDirection({inputX * f, -antiBumpFactor, f * inputY}) * speed +
                        slidingDirection * slidingSpeedTmp;
        slidingDirection = Vector3::Lerp(slidingDirection, Vector3::Zero(), Step01(1.5f));
        slidingSpeedTmp = engine::Mathf::Lerp(slidingSpeedTmp, 0.0f, Step01(1.5f));
    }
    if (GameSettings::mobileJumping && !menuOpened) {
        if (!isCrouching) {
            // This must come after moveDirection has been rebuilt above, or the jump speed would
            // be overwritten.
            moveDirection.y = jumpSpeed;
        } else if (CanGetUp()) {
            isCrouching = false;
            StopCoroutine("MoveCameraCrouch");
            StartCoroutine("MoveCameraCrouch", MoveCameraCrouch());
        }
    }
    // The request is dropped even when it wasn't used, so a press made under an open menu doesn't
    // fire later on the ground.
    GameSettings::mobileJumping = false;
}

void FPSController::FixedUpdate() {
    if (!isGrounded || !myTransform) return;
    if (engine::Physics::Raycast(myTransform->Position(), Vector3::Down(), &hit, rayDistance)) {
        groundNormal_ = hit.normal;
        slopeAngle = hit.normal.SqrMagnitude() < 1e-15f ? 0.0f : Vector3::Angle(hit.normal, Vector3::Up());
        sliding = slopeAngle > slideLimit;
    } else {
        sliding = false;
    }
}

void FPSController::FallingDamageAlert(float fallDistance) {
    engine::Log("Fell " + FloatText(fallDistance) + " units!");
    fallSlowDown = 0.35f;
    firstPersonViewRotation.z = 7;
    int metres = 0;
    if (std::isfinite(fallDistance)) {
        double t = std::trunc(static_cast<double>(fallDistance));
        // The cap keeps the cast defined, and ten times the cap still fits an int. A fall of 12.7
        // becomes 12 metres, which FallValues turns into -120.
        metres = t > 1e8 ? 100000000 : static_cast<int>(t);
    }
    avatar::ApplyDamage(pn, damage::FallValues(metres), myTransform ? myTransform->Position() : Vector3{});
}

bool FPSController::CanGetUp() {
    if (!controller || !myTransform) return true;
    engine::RaycastHit up;
    Vector3 pos = myTransform->Position();
    if (!engine::Physics::SphereCast(pos, controller->Radius() + 0.05f, Vector3::Up(), &up, rayDistance,
                                     static_cast<uint32_t>(layerMask)))
        return true;
    // An obstacle overhead blocks standing up only when its contact point is nearer than 2.3
    // units; no contact at all means there is room.
    return Vector3::Distance(up.point, pos) >= 2.3f;
}

engine::Routine FPSController::MoveCameraCrouch() {
    if (controller) {
        // isCrouching has to be set before the routine starts, as the target heights are taken
        // from it once. A height of 2 becomes about 1.33, and centring at half of it keeps the
        // capsule's base in place.
        float h = isCrouching ? defaultControllerHeight / 1.5f : defaultControllerHeight;
        controller->SetHeight(h);
        controller->SetCenter({0, h * 0.5f, 0});
    }
    camHeight = isCrouching ? defaultCamPos.y / 1.5f : defaultCamPos.y;
    while (firstPersonView && std::fabs(camHeight - firstPersonView->LocalPosition().y) > 0.01f) {
        Vector3 target{defaultCamPos.x, camHeight, defaultCamPos.z};
        firstPersonView->SetLocalPosition(Vector3::Lerp(firstPersonView->LocalPosition(), target, Step01(11)));
        co_await engine::NextFrame();
    }
}
