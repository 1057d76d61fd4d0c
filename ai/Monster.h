#pragma once
// A stand-alone mission monster with its own wander, search, chase and hunt states, and the player's sight
// trigger that lets monsters whose eyes it meets look for the player.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/navigation/Navigation.h"
#include "platform/engine/physics/Collider.h"

class Monster : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> player;  // hunted; unset: the local avatar
    engine::Ref<engine::Transform> eyes;
    std::vector<engine::Ref<engine::AudioClip>> footSounds;
    engine::Ref<engine::AudioSource> growl;
    engine::Ref<engine::AudioSource> sound;  // its own source, found at start
    float regularSpeed = 2, runSpeed = 5;
    float regularAnimSpeed = 1, runAnimSpeed = 1.5f;
    float maxNavDistance = 10;
    std::string state = "idle";
    bool alive = true;
    float wait = 0;
    bool highAlert = false;
    float alertless = 50;
    bool takipteKal = true;

    // Looks from the eyes toward the player; a clear line starts the chase.
    void CheckSight();
    void FootStep(int index);

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("player", &Monster::player);
        t.Field("eyes", &Monster::eyes);
        t.Field("footSounds", &Monster::footSounds);
        t.Field("growl", &Monster::growl);
        t.Field("regularSpeed", &Monster::regularSpeed);
        t.Field("runSpeed", &Monster::runSpeed);
        t.Field("regularAnimSpeed", &Monster::regularAnimSpeed);
        t.Field("runAnimSpeed", &Monster::runAnimSpeed);
        t.Field("maxNavDistance", &Monster::maxNavDistance);
        t.Field("takipteKal", &Monster::takipteKal);
        t.Method("FootStep", &Monster::FootStep);
    }

private:
    engine::GameObject* Target() const;
    bool Arrived() const;
    engine::NavMeshAgent* agent_ = nullptr;
    engine::Animator* animator_ = nullptr;
};

// On the player's sight trigger. Only stand-alone monsters use it: in a scene without one the trigger goes
// off at once (a wide trigger on every avatar of an online room costs physics contacts each step).
class PlayerForAI : public engine::Behaviour {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder& t) {}
};

ENGINE_COMPONENT(Monster)
ENGINE_COMPONENT(PlayerForAI)
