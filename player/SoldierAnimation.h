#pragma once
// The third-person body of an avatar as other clients see it: the weapon pose by the fire type in hand,
// walking parameters from the avatar's movement, the chest turned to the aim, shot and reload gestures, a
// flinch when hit, the ragdoll at death and its reset at respawn. Drives the body's state-machine animator
// by the parameters "Pistol", "Rifle", "Knife", "Vertical", "Horizontal", "Shot", "Reload", and configures
// the legacy clip player beside it.
//
// Also SoldierAnimatorAnim: an animator's walking parameters from the input axes.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Rigidbody.h"

class FPSWeapon;
class PlayerNetwork;
class PlayerWeapons;

class SoldierAnimation : public engine::Behaviour {
public:
    using Clip = engine::Ref<engine::AnimationClip>;
    struct WeaponAnimationSet {
        Clip idle, fire;
        static void Describe(engine::TypeBuilder& t);
    };
    struct AnimationSet {
        Clip idle, walk_front, walk_front_left, walk_front_right;
        static void Describe(engine::TypeBuilder& t);
    };

    // ---- editor ----
    engine::Vector3 offsetAim;
    engine::Ref<engine::Transform> aimTarget;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollObjeleri;
    engine::Ref<engine::Animator> playerAnimator;
    engine::Ref<engine::Transform> chest, spine1, spine2;
    WeaponAnimationSet normalSet, pistolSet, knifeSet;
    AnimationSet standingSet, crouchSet;
    Clip reload, jumpPose, TPose;
    std::vector<Clip> killedFalls;

    // ---- state ----
    const WeaponAnimationSet* currentWeaponAnimationSet = nullptr;
    const AnimationSet* currentAnimationSet = nullptr;
    Clip currentWalkAnimation, currentAnimationToPlay, previousAnimationPlayed;
    engine::Ref<FPSWeapon> previousSelectedWeapon;
    float forwardSpeed = 0, strafeSpeed = 0;
    engine::Vector3 velocity;
    float speed = 0;
    engine::Vector3 lastPosition;
    engine::Ref<engine::Animation> soldierAnimationComponent;
    engine::Ref<PlayerWeapons> playerWeapons;
    engine::Ref<PlayerNetwork> playerNetwork;
    int movementState = 1;
    bool isMoving = false;
    bool isKilled = false;
    engine::Vector2 hitPosition, currentHitPosition;
    engine::Quaternion referenceRotation;
    engine::Quaternion startParentRotationQ = engine::Quaternion::Identity(), startChildRotationQ,
                       startParentRotationQ2, startChildRotationQ2;
    bool doneSetup = false;

    void Setup();
    // The sampling timers run for the component's life: switching the body off stops them, showing it again
    // restarts them.
    void OnEnable() override;
    void LateUpdate() override;
    void PlayFireAnimation();
    void PlayReloadAnimation(float duration);
    void DoHitMovement();
    engine::Routine DoHitMovementRoutine();
    void PlayKillAnimation();
    void AnimationReset();
    void CalculatePlayerSpeed();
    void RecalculateBoneRotations();
    void SetMixedTransforms(const WeaponAnimationSet& set);
    void SetWalkAnimations(const AnimationSet& set);

    static void Describe(engine::TypeBuilder& t);

private:
    void SetPose(bool pistol, bool rifle, bool knife, const WeaponAnimationSet& set);
    void Ragdoll(bool on);
    // The ragdoll bones' local poses before the first fall, put back at respawn.
    struct BonePose {
        engine::Ref<engine::Transform> bone;
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    std::vector<BonePose> restPose_;
    engine::AnimationState* State(const Clip& clip) const;
    void StartTimers();
};
ENGINE_COMPONENT(SoldierAnimation)

class SoldierAnimatorAnim : public engine::Behaviour {
public:
    float h = 0, v = 0;
    engine::Ref<engine::Animator> animator;
    void Awake() override { animator = GetComponent<engine::Animator>(); }
    void Update() override;
    static void Describe(engine::TypeBuilder& t) {}
};
ENGINE_COMPONENT(SoldierAnimatorAnim)
