/*
 * Keeps the tunables and the movement state that lives from one frame to the next. Update writes
 * most of the state, FixedUpdate supplies the slope values, and FPSWeapon reaches in from outside:
 * it sets preparingToFire to slow the walk, reads isSprintingSlowly, and overwrites
 * firstPersonViewRotation for the kick of a shot.
 */
#pragma once
// First-person movement of the local avatar on the character controller: walk speeds from the touch
// pad, smoothing, hit slow-down, view kick, jumps, gravity, slope sliding, ladders, fall damage, crouch.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Physics.h"

class PlayerNetwork;

class FPSController : public engine::Behaviour {
public:
    // Tunables.
    float walkSpeed = 9;
    float runSpeed = 11;
    float crouchSpeed = 5;
    float jumpSpeed = 8;
    float ladderSpeed = 6.5f;
    float gravity = 20;
    float fallingDamageThreshold = 10;
    bool slideWhenOverSlopeLimit = true;
    float slideSpeed = 12;
    bool airControl = false;
    // Scaled by speed when applied: 0.75 at speed 9 pushes down at 6.75 units per second.
    float antiBumpFactor = 0.75f;
    bool limitDiagonalSpeed = true;
    // Compared with the y of the camera's unit forward vector, so useful values lie between -1 and
    // 1.
    float climbDownThreshold = -0.4f;
    // Every layer except number 2; used by the overhead test in CanGetUp.
    int layerMask = ~(1 << 2);
    // A factor on the movement input, 1 meaning no slow-down.
    float fallSlowDown = 1;
    engine::Vector3 firstPersonViewRotation;
    engine::Ref<engine::Transform> firstPersonView;
    engine::Ref<engine::Transform> playerCamera;

    // State.
    int movementState = 1;  // 0 slow walk, 1 walk, 2 crouch (never produced here), 3 air, 4 ladder
    bool isMoving = false;
    bool isGrounded = false;
    bool isCrouching = false;
    bool isSprintingSlowly = false;
    bool preparingToFire = false;
    float speed = 0;
    engine::Ref<PlayerNetwork> pn;
    engine::Vector3 moveDirection;
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<engine::Transform> myTransform;
    engine::RaycastHit hit;
    // Meaningful only while falling is true.
    float fallStartLevel = 0;
    bool falling = false;
    // Slightly below the controller's own slope limit, so sliding starts just before the
    // controller refuses the slope.
    float slideLimit = 0;
    float rayDistance = 0;
    bool sliding = false;
    float inputX = 0, inputY = 0;
    float inputXSet = 0, inputYSet = 0;
    float inputModifyFactor = 1;
    engine::Vector3 defaultCamPos;
    float defaultControllerHeight = 2;
    float camHeight = 0;
    engine::Ref<engine::Transform> currentLadder;
    engine::Vector3 climbingDirection;
    float ladderAngle = 0;
    engine::Vector3 slidingDirection;
    float slidingSpeedTmp = 0;
    float slopeAngle = 0;

    void AssignLadder(engine::Transform* ladder);
    void RemoveLadder(engine::Transform* ladder);
    void FallingDamageAlert(float fallDistance);
    bool CanGetUp();
    engine::Routine MoveCameraCrouch();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Describe(engine::TypeBuilder& t);

private:
    void LadderStep(bool menuOpened);
    void GroundStep(float dt, float f, bool menuOpened);
    // Keeps the last normal found by FixedUpdate; it starts as flat ground, so it is a unit vector
    // before the first ray.
    engine::Vector3 groundNormal_{0, 1, 0};
};
ENGINE_COMPONENT(FPSController)
