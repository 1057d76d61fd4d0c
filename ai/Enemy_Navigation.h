/*
 * The classes never call one another: myTarget, isOnRoute and isNavPaused on the hub carry the
 * state between them, and the agent carries the movement. Pursue and wander start a route, arrival
 * ends it, and a pause holds both back.
 */
#pragma once
// The four navigation listeners of an enemy over its navigation agent: chase the hub's target, wander while
// there is none, pause briefly on a hit or a shot, and report arrival. None looks at stopAI.
#include "ai/Enemy_Master.h"
#include "platform/engine/navigation/Navigation.h"

namespace QuarnelAI {

// Leads while the hub has a target; without one it only sets the speed and leaves the destination
// to wander.
class Enemy_NavPursue : public engine::Behaviour {
public:
    float pursueSpeed = 4;
    float regularSpeed = 2;
    // Middle value for an online bot's redraw, which sets both speeds above to this value plus or
    // minus up to 2.
    float originSpeed = 4;
    float navMashHeightMin = 0;
    float navMashHeightMax = 0;
    // Only a starting value: OnEnable replaces it with a random one from 0.1 to 0.2 s.
    float checkRate = 0.2f;
    float nextCheck = 0;
    float checkRate_speed = 1.0f;
    float nextCheck_speed = 0;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<engine::NavMeshAgent> myNavMeshAgent;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RunAnim();
    void TryToChaseTarget();
    void ChangeSpeed();
    void DisableThis();
    static void Describe(engine::TypeBuilder& t);
};

// Holds back while isOnRoute is set, so one random point is walked to before the next is drawn.
class Enemy_NavWander : public engine::Behaviour {
public:
    float checkRate = 0.35f;
    float nextCheck = 0;
    float wanderRange = 50;
    engine::Ref<engine::Transform> myTransform;
    engine::NavMeshHit navHit;
    engine::Vector3 wanderTarget;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<engine::NavMeshAgent> myNavMeshAgent;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void DisableThis() { SetEnabled(false); }
    static void Describe(engine::TypeBuilder& t);
};

// Has no Update: it acts only on hub events and on the end of its own wait.
class Enemy_NavPause : public engine::Behaviour {
public:
    float pauseTime = 0.2f;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<engine::NavMeshAgent> myNavMeshAgent;

    void OnEnable() override;
    void OnDisable() override;
    void RauseNavMeshAgent(int, int, int, int, int) { Pause(); }
    void StopWhenAttack() { Pause(); }
    void DisableThis() { StopAllCoroutines(); }
    static void Describe(engine::TypeBuilder& t);

private:
    void Pause();
    engine::Routine RestartNavMeshAgent();
};

// Of these four classes only this one clears isOnRoute; without it wander would stop after its
// first point.
class Enemy_DestinationReached : public engine::Behaviour {
public:
    float checkRate = 0.35f;
    float nextCheck = 0;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<engine::NavMeshAgent> myNavMeshAgent;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void DisableThis() { SetEnabled(false); }
    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_NavPursue, "QuarnelAI.Enemy_NavPursue")
ENGINE_COMPONENT_NAMED(Enemy_NavWander, "QuarnelAI.Enemy_NavWander")
ENGINE_COMPONENT_NAMED(Enemy_NavPause, "QuarnelAI.Enemy_NavPause")
ENGINE_COMPONENT_NAMED(Enemy_DestinationReached, "QuarnelAI.Enemy_DestinationReached")

}  // namespace QuarnelAI
