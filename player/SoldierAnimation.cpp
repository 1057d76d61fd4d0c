/*
 * Poses the third-person body from sampled movement, the weapon in hand and hits. Setup starts two
 * timers, which OnEnable restarts: one keeps measuring the walking speeds, the other takes the
 * bone rotations once. LateUpdate reads those results, chooses the weapon pose and the clips, and
 * turns the chest and spine. A hit runs a coroutine that moves currentHitPosition, which
 * LateUpdate adds to the spine. PlayKillAnimation blocks LateUpdate through isKilled and hands the
 * bones to physics, and AnimationReset takes them back.
 */
#include "player/SoldierAnimation.h"

#include <cmath>

#include "platform/engine/Input.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kSampleSeconds = 0.15f;
constexpr float kWalkScale = 0.61f;
// The layer numbers rank the clips tied to spine2: idle 3, reload 4, fire 5. Keep that order when
// changing one of them.
constexpr int kReloadLayer = 4;
constexpr int kIdleMixLayer = 3;
constexpr int kFireMixLayer = 5;
}  // namespace

void SoldierAnimation::Describe(engine::TypeBuilder& t) {
    using S = SoldierAnimation;
    t.Field("offsetAim", &S::offsetAim);
    t.Field("aimTarget", &S::aimTarget);
    t.Field("ragdollObjeleri", &S::ragdollObjeleri);
    t.Field("playerAnimator", &S::playerAnimator);
    t.Field("spine1", &S::spine1);
    t.Field("spine2", &S::spine2);
    t.Field("normalSet", &S::normalSet);
    t.Field("pistolSet", &S::pistolSet);
    t.Field("knifeSet", &S::knifeSet);
    t.Field("standingSet", &S::standingSet);
    t.Field("crouchSet", &S::crouchSet);
    t.Field("reload", &S::reload);
    t.Field("jumpPose", &S::jumpPose);
    t.Field("killedFalls", &S::killedFalls);
    t.Field("TPose", &S::TPose);
    t.Method("CalculatePlayerSpeed", &S::CalculatePlayerSpeed);
    t.Method("RecalculateBoneRotations", &S::RecalculateBoneRotations);
}

void SoldierAnimation::WeaponAnimationSet::Describe(engine::TypeBuilder& t) {
    t.Field("idle", &WeaponAnimationSet::idle);
    t.Field("fire", &WeaponAnimationSet::fire);
}

void SoldierAnimation::AnimationSet::Describe(engine::TypeBuilder& t) {
    t.Field("idle", &AnimationSet::idle);
    t.Field("walk_front", &AnimationSet::walk_front);
    t.Field("walk_front_left", &AnimationSet::walk_front_left);
    t.Field("walk_front_right", &AnimationSet::walk_front_right);
}

// Null covers both a missing clip player and an empty clip, so callers can pass any optional clip
// and just test the result.
engine::AnimationState* SoldierAnimation::State(const Clip& clip) const {
    return soldierAnimationComponent && clip ? soldierAnimationComponent->GetState(clip->Name()) : nullptr;
}

void SoldierAnimation::Setup() {
    if (playerAnimator) chest = playerAnimator->GetBoneTransform(engine::HumanBodyBones::Chest);
    soldierAnimationComponent = GetComponent<engine::Animation>();
    if (soldierAnimationComponent) soldierAnimationComponent->SetPlayAutomatically(false);
    if (engine::AnimationState* s = State(reload)) {
        s->wrapMode = engine::WrapMode::Once;
        if (spine2) s->AddMixingTransform(spine2.get());
        s->layer = kReloadLayer;
    }
    if (engine::AnimationState* s = State(jumpPose)) s->wrapMode = engine::WrapMode::Loop;
    for (const Clip& fall : killedFalls)
        if (engine::AnimationState* s = State(fall)) s->wrapMode = engine::WrapMode::Once;
    movementState = 1;
    // Puts the body into the first frame of the standing idle. The state is enabled at full weight
    // only for the one Sample call and switched off again so that it does not play on. A non-null
    // state also proves that soldierAnimationComponent is set.
    if (engine::AnimationState* s = State(standingSet.idle)) {
        s->time = 0;
        s->enabled = true;
        s->weight = 1;
        soldierAnimationComponent->Sample();
        s->enabled = false;
    }
    // Opens LateUpdate and lets OnEnable restart the timers. Until then PlayKillAnimation has to
    // fetch the clip player itself.
    doneSetup = true;
    StartTimers();
}

void SoldierAnimation::StartTimers() {
    if (!GetGameObject()->ActiveInHierarchy()) return;  // OnEnable starts them once the body is shown
    // Setup and OnEnable can both get here, so pending calls are dropped first; otherwise the
    // speed timer would run twice.
    CancelInvoke();
    // The bone sample is taken once, 0.15 s after the start, while the speed sample begins at once
    // and repeats every 0.15 s.
    Invoke("RecalculateBoneRotations", kSampleSeconds);
    InvokeRepeating("CalculatePlayerSpeed", 0, kSampleSeconds);
}

void SoldierAnimation::OnEnable() {
    if (doneSetup) StartTimers();
}

// A set without an idle clip falls back to the normal set and the rifle flag. A pistol with an
// empty pistolSet.idle therefore sends Pistol false, Rifle true, Knife false, so the flags and the
// stored set still agree.
void SoldierAnimation::SetPose(bool pistol, bool rifle, bool knife, const WeaponAnimationSet& set) {
    const WeaponAnimationSet* chosen = &set;
    if (!set.idle) {
        chosen = &normalSet;
        pistol = knife = false;
        rifle = true;
    }
    if (playerAnimator) {
        playerAnimator->SetBool("Pistol", pistol);
        playerAnimator->SetBool("Rifle", rifle);
        playerAnimator->SetBool("Knife", knife);
    }
    // The pointer refers to one of this component's own set members, so pass members here and not
    // a temporary.
    currentWeaponAnimationSet = chosen;
}

void SoldierAnimation::LateUpdate() {
    if (isKilled || !playerWeapons || !doneSetup) return;
    FPSWeapon* inHand = playerWeapons->currentSelectedWeapon.get();
    // The animator's pose flags are sent only when the weapon changes, not every frame.
    if (inHand != previousSelectedWeapon.get()) {
        PlayerWeapons::WeaponSet* set = inHand ? playerWeapons->SetOf(inHand) : nullptr;
        // An empty hand, or a weapon that belongs to no set, is treated as a machine gun and gets
        // the normal pose.
        auto fire = set ? set->fireType : PlayerWeapons::FireType::MachineGun;
        if (fire == PlayerWeapons::FireType::Pistol)
            SetPose(true, false, false, pistolSet);
        else if (fire == PlayerWeapons::FireType::Knife)
            SetPose(false, false, true, knifeSet);
        else
            SetPose(false, true, false, normalSet);
        previousSelectedWeapon = inHand;
    }

    if (movementState == 3) {
        currentAnimationToPlay = jumpPose;
    } else {
        if (playerAnimator) {
            playerAnimator->SetFloat("Vertical", forwardSpeed);
            playerAnimator->SetFloat("Horizontal", strafeSpeed);
        }
        // States 0 and 1 both stand and 2 crouches. Another value keeps the set chosen last, or
        // standing if none was chosen yet.
        if (movementState == 0 || movementState == 1) currentAnimationSet = &standingSet;
        if (movementState == 2) currentAnimationSet = &crouchSet;
        const AnimationSet* stance = currentAnimationSet ? currentAnimationSet : &standingSet;
        if (isMoving && std::fabs(forwardSpeed) > 0.1f) {
            // The side clips are used only as a pair; with one of them missing, the front walk
            // covers every direction.
            bool strafes = stance->walk_front_left && stance->walk_front_right;
            if (strafes && strafeSpeed > 0.2f)
                currentWalkAnimation = stance->walk_front_left;
            else if (strafes && strafeSpeed < -0.2f)
                currentWalkAnimation = stance->walk_front_right;
            else
                currentWalkAnimation = stance->walk_front;
            // The sign carries over, so walking backwards plays the clip in reverse. A
            // forwardSpeed of 0.5 gives the clip speed 1.
            if (engine::AnimationState* s = State(currentWalkAnimation)) s->speed = 2 * forwardSpeed;
            currentAnimationToPlay = currentWalkAnimation;
        } else {
            currentAnimationToPlay = stance->idle;
        }
    }

    // startParentRotationQ stays identity until RecalculateBoneRotations has run, so the chest is
    // not turned before the first sample. The offset is multiplied on after LookAt and so acts in
    // the chest's own axes.
    if (chest && aimTarget && startParentRotationQ != Quaternion::Identity()) {
        chest->LookAt(aimTarget->Position());
        chest->SetRotation(chest->Rotation() * Quaternion::Euler(offsetAim));
    }
    if (spine2) {
        Vector3 e = spine2->EulerAngles();
        spine2->SetEulerAngles({e.x + currentHitPosition.x, e.y + currentHitPosition.y, e.z});
    }
}

void SoldierAnimation::CalculatePlayerSpeed() {
    if (!isMoving) {
        speed = forwardSpeed = strafeSpeed = 0;
        velocity = {};
        return;
    }
    float dt = engine::Time::Delta();
    // A zero frame time would divide by zero below; the previous speeds are kept instead.
    if (dt <= 0) return;
    Vector3 position = GetTransform()->Position();
    Vector3 moved = position - lastPosition;
    velocity = moved * (1.0f / dt);
    speed = moved.Magnitude() / dt;
    lastPosition = position;
    if (speed > 0) {
        Vector3 local = GetTransform()->InverseTransformDirection(velocity);
        // The frame time cancels against the division above, leaving the distance moved since the
        // last stored position times 0.61. Moving 0.5 units forward gives 0.305.
        forwardSpeed = local.z * dt * kWalkScale;
        // The minus sign makes movement along positive local x negative, which is why LateUpdate
        // takes walk_front_right below -0.2.
        strafeSpeed = local.x * dt * -kWalkScale;
        // LateUpdate needs a forward speed above 0.1 in size to play a walk, so an almost purely
        // sideways move borrows the strafe speed. Strafe -0.4 with forward 0.05 becomes forward
        // 0.4.
        if (std::fabs(strafeSpeed) > 0.3f && std::fabs(forwardSpeed) < 0.2f) forwardSpeed = std::fabs(strafeSpeed);
    }
}

void SoldierAnimation::RecalculateBoneRotations() {
    if (!GetGameObject()->ActiveInHierarchy() || !playerWeapons || !playerWeapons->playerCamera || !spine1 || !spine2)
        return;
    Vector3 f = GetTransform()->Forward();
    Vector3 c = playerWeapons->playerCamera->Position();
    Vector3 up = spine1->Position() - spine2->Position();
    // The rotation looks from the bone to a point 2.5 units ahead of the camera along the body's
    // forward direction, with the line from spine2 to spine1 as up.
    referenceRotation = Quaternion::LookRotation(f * 2.5f + c - spine1->Position(), up);
    startParentRotationQ = referenceRotation;
    startChildRotationQ = spine1->Rotation();
    referenceRotation = Quaternion::LookRotation(f * 2.5f + c - spine2->Position(), up);
    startParentRotationQ2 = referenceRotation;
    startChildRotationQ2 = spine2->Rotation();
}

void SoldierAnimation::PlayFireAnimation() {
    if (playerAnimator) playerAnimator->SetTrigger("Shot");
}

void SoldierAnimation::PlayReloadAnimation(float) {
    if (playerAnimator) playerAnimator->SetTrigger("Reload");
}

void SoldierAnimation::DoHitMovement() {
    if (!GetGameObject()->ActiveInHierarchy()) return;  // a hidden body does not flinch
    hitPosition = {static_cast<float>(engine::Random::Range(-15, 15)), static_cast<float>(engine::Random::Range(-15, 15))};
    // A second hit replaces the running flinch, since two routines would both move
    // currentHitPosition. The new one starts from the offset already reached.
    StopCoroutine("DoHitMovementRoutine");
    StartCoroutine("DoHitMovementRoutine", DoHitMovementRoutine());
}

// Eases the spine offset out to hitPosition at rate 19, then back to zero at the slower rate 7.
// LateUpdate applies the offset each frame.
engine::Routine SoldierAnimation::DoHitMovementRoutine() {
    auto ease = [this](float rate) {
        // The step is a share of the remaining distance: at 0.02 s and rate 19 it is 0.38, so an
        // offset of 0 heading for 10 moves to 3.8. The clamp keeps a long frame from overshooting.
        float k = engine::Mathf::Clamp01(engine::Time::Delta() * rate);
        currentHitPosition = currentHitPosition + (hitPosition - currentHitPosition) * k;
    };
    while (std::fabs(hitPosition.Magnitude() - currentHitPosition.Magnitude()) > 0.25f) {
        ease(19);
        co_await engine::NextFrame();
    }
    // ease reads hitPosition on each call, so zeroing the target is what turns the movement back.
    hitPosition = {};
    while (std::fabs(hitPosition.Magnitude() - currentHitPosition.Magnitude()) > 0.01f) {
        ease(7);
        co_await engine::NextFrame();
    }
}

// On: every body falls under gravity. Off: kinematic again, and the bones back in their rest pose.
void SoldierAnimation::Ragdoll(bool on) {
    // The rest pose is recorded once, before physics first moves the bones. Recording it at a
    // later fall, or after the switch below, could store a fallen pose.
    if (on && restPose_.empty())
        for (auto& body : ragdollObjeleri)
            if (body) restPose_.push_back({body->GetTransform(), body->GetTransform()->LocalPosition(),
                                           body->GetTransform()->LocalRotation()});
    for (auto& body : ragdollObjeleri) {
        if (!body) continue;
        body->SetUseGravity(on);
        body->SetIsKinematic(!on);
    }
    if (on) return;
    // Runs after the bodies are kinematic again, so physics does not pull the restored bones away.
    // Without an earlier fall the list is empty and no bone moves.
    for (auto& pose : restPose_) {
        if (!pose.bone) continue;
        pose.bone->SetLocalPosition(pose.position);
        pose.bone->SetLocalRotation(pose.rotation);
    }
}

// Can run before Setup, in which case the clip player and the fall clips are prepared here and the
// body falls at once. After Setup the body falls only when killedFalls has entries. The animator
// is disabled first so that it does not work against the physics bodies.
void SoldierAnimation::PlayKillAnimation() {
    if (playerAnimator) playerAnimator->SetEnabled(false);
    if (!doneSetup) {
        soldierAnimationComponent = GetComponent<engine::Animation>();
        for (const Clip& fall : killedFalls)
            if (engine::AnimationState* s = State(fall)) s->wrapMode = engine::WrapMode::Once;
        Ragdoll(true);
    }
    isKilled = true;
    if (soldierAnimationComponent) soldierAnimationComponent->Stop();
    if (!killedFalls.empty()) Ragdoll(true);
}

void SoldierAnimation::AnimationReset() {
    if (playerAnimator) playerAnimator->SetEnabled(true);
    isKilled = false;
    Ragdoll(false);
}

void SoldierAnimation::SetMixedTransforms(const WeaponAnimationSet& set) {
    engine::AnimationState* idle = State(set.idle);
    engine::AnimationState* fire = State(set.fire);
    // Both clips must be present; with one missing, neither is changed.
    if (!idle || !fire) return;
    idle->wrapMode = engine::WrapMode::Loop;
    fire->wrapMode = engine::WrapMode::Once;
    if (spine2) {
        idle->AddMixingTransform(spine2.get());
        fire->AddMixingTransform(spine2.get());
    }
    idle->layer = kIdleMixLayer;
    fire->layer = kFireMixLayer;
}

void SoldierAnimation::SetWalkAnimations(const AnimationSet& set) {
    for (const Clip* c : {&set.idle, &set.walk_front, &set.walk_front_left, &set.walk_front_right})
        if (engine::AnimationState* s = State(*c)) s->wrapMode = engine::WrapMode::Loop;
}

// Reads the axes even without an animator, so h and v stay current.
void SoldierAnimatorAnim::Update() {
    h = engine::Input::GetAxis("Horizontal");
    v = engine::Input::GetAxis("Vertical");
    if (animator) {
        animator->SetFloat("Horizontal", h);
        animator->SetFloat("Vertical", v);
    }
}
