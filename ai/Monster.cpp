/*
 * Runs a state machine once per frame: idle picks a random reachable point, walk goes there,
 * search pauses for two seconds, then idle again. CheckSight breaks into that loop from outside,
 * when the sight trigger meets a collider named "eyes", and switches to chase. A lost chase
 * becomes a hunt to the last known position, which ends in a search on high alert around the
 * target.
 */
#include "ai/Monster.h"

#include "ai/LocalAvatar.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/Physics.h"

engine::GameObject* Monster::Target() const {
    return player ? player.get() : mission::LocalAvatar();
}

void Monster::Start() {
    agent_ = GetComponent<engine::NavMeshAgent>();
    animator_ = GetComponentInChildren<engine::Animator>();
    if (!sound) sound = GetComponent<engine::AudioSource>();
    if (agent_) agent_->SetSpeed(regularSpeed);
    if (animator_) animator_->SetSpeed(regularAnimSpeed);
}

bool Monster::Arrived() const {
    // While a path is still pending, the remaining distance does not yet describe the new
    // destination, so that counts as not arrived. Callers must have checked agent_ first, as
    // Update does.
    return !agent_->PathPending() && agent_->RemainingDistance() <= agent_->StoppingDistance();
}

void Monster::CheckSight() {
    engine::GameObject* target = Target();
    if (!alive || !eyes || !target) return;
    engine::RaycastHit hit;
    // A line that meets no collider is no sighting, so the target needs one of its own to be seen.
    if (!engine::Physics::Linecast(eyes->Position(), target->GetTransform()->Position(), &hit)) return;
    // Avatars bear their owner's nick: any part of the hunted player's hierarchy counts.
    engine::GameObject* seen = hit.GetGameObject();
    if (!seen || !seen->GetTransform()->IsChildOf(target->GetTransform())) return;
    engine::Log("Hit Player");
    state = "chase";
    if (agent_) agent_->SetSpeed(runSpeed);
    if (animator_) animator_->SetSpeed(runAnimSpeed);
    if (growl) {
        growl->SetPitch(1.2f);
        growl->Play();
    }
}

void Monster::FootStep(int index) {
    if (sound && index >= 0 && index < static_cast<int>(footSounds.size()))
        sound->PlayOneShot(footSounds[static_cast<std::size_t>(index)].get());
}

void Monster::Update() {
    if (!alive || !agent_) return;
    if (animator_) animator_->SetFloat("velocity", agent_->Velocity().Magnitude());
    engine::GameObject* target = Target();
    if (state == "idle") {
        // The radius for this draw is fixed before the alert step below widens it. After a hunt
        // the draws use 5, 10, 15 and 20; the last one raises alertless to 25 and ends the alert.
        // A draw that finds no mesh uses up a step too.
        const engine::Vector3 offset = engine::Random::InsideUnitSphere() * alertless;
        engine::Vector3 around = GetTransform()->Position();
        if (highAlert && target) {
            around = target->GetTransform()->Position();
            alertless += 5;
            if (alertless > 20) {
                highAlert = false;
                agent_->SetSpeed(regularSpeed);
                if (animator_) animator_->SetSpeed(regularAnimSpeed);
            }
        }
        engine::NavMeshHit hit;
        // Nothing of the mesh near that point: another draw next frame.
        if (!engine::NavMesh::SamplePosition(around + offset, &hit, maxNavDistance)) return;
        agent_->SetDestination(hit.position);
        state = "walk";
    } else if (state == "walk") {
        if (Arrived()) {
            state = "search";
            wait = 2;
        }
    } else if (state == "search") {
        wait -= engine::Time::Delta();
        if (wait <= 0) state = "idle";
    } else if (state == "chase") {
        if (!target) return;
        agent_->SetDestination(target->GetTransform()->Position());
        // With takipteKal on, the chase has no distance limit and does not turn into a hunt.
        if (!takipteKal &&
            engine::Vector3::Distance(GetTransform()->Position(), target->GetTransform()->Position()) > 10)
            state = "hunt";
    } else if (state == "hunt") {
        if (Arrived()) {
            state = "search";
            wait = 2;
            highAlert = true;
            alertless = 5;
            // Must come last: a sighting here replaces "search" with "chase".
            CheckSight();
        }
    }
}

void PlayerForAI::Start() {
    if (engine::FindObjectsOfType<Monster>().empty()) GetGameObject()->SetActive(false);
}

void PlayerForAI::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject()->Name() != "eyes") return;
    engine::Transform* parent = other.GetTransform()->Parent();
    if (auto* monster = parent ? parent->GetGameObject()->GetComponent<Monster>() : nullptr) monster->CheckSight();
}
