/*
 * Runs three jobs from Update at different rates: the movement event every frame, the destination
 * every 0.1 to 0.2 s, and the speed redraw on a timer of its own. Target and pause flag are read
 * from the hub, and isOnRoute is written back there for the other navigation components. The hub's
 * death event switches off the agent and this component; OnEnable switches the agent on again.
 */
#include "ai/Enemy_NavPursue.h"

#include "platform/engine/Random.h"

namespace QuarnelAI {

namespace {
float Now() { return engine::Time::Elapsed(); }
}  // namespace

void Enemy_NavPursue::Describe(engine::TypeBuilder& t) {
    using P = Enemy_NavPursue;
    t.Field("pursueSpeed", &P::pursueSpeed);
    t.Field("regularSpeed", &P::regularSpeed);
    t.Field("originSpeed", &P::originSpeed);
    t.Field("navMashHeightMin", &P::navMashHeightMin);
    t.Field("navMashHeightMax", &P::navMashHeightMax);
    t.Field("checkRate_speed", &P::checkRate_speed);
}

void Enemy_NavPursue::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) {
        myNavMeshAgent = agent;
        agent->SetEnabled(true);
        agent->SetBaseOffset(engine::Random::Range(navMashHeightMin, navMashHeightMax));
    }
    checkRate = engine::Random::Range(0.1f, 0.2f);
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_NavPursue::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

void Enemy_NavPursue::Update() {
    RunAnim();
    if (Now() > nextCheck) {
        nextCheck = Now() + checkRate;
        TryToChaseTarget();
    }
    if (Now() > nextCheck_speed) {
        // The integer draw gives 0, 1 or 2, which is added to the base rate of 1 s.
        nextCheck_speed = Now() + checkRate_speed + static_cast<float>(engine::Random::Range(0, 3));
        ChangeSpeed();
    }
}

void Enemy_NavPursue::RunAnim() {
    if (!enemyMaster || !myNavMeshAgent) return;
    if (myNavMeshAgent->Velocity().Magnitude() > 3.0f)
        enemyMaster->CallEventEnemyRunning();
    else
        enemyMaster->CallEventEnemyIdle();
}

void Enemy_NavPursue::TryToChaseTarget() {
    if (!enemyMaster || !myNavMeshAgent) return;
    if (enemyMaster->myTarget && !enemyMaster->isNavPaused) {
        myNavMeshAgent->SetDestination(enemyMaster->myTarget->Position());
        myNavMeshAgent->SetSpeed(pursueSpeed);
        if (myNavMeshAgent->RemainingDistance() > myNavMeshAgent->StoppingDistance()) enemyMaster->isOnRoute = true;
    } else {
        myNavMeshAgent->SetSpeed(regularSpeed);
    }
}

void Enemy_NavPursue::ChangeSpeed() {
    if (!enemyMaster || !enemyMaster->networked) return;
    // With originSpeed 4 the result lies between 2 and 6. Drawing around originSpeed, not around
    // the last speed, keeps repeated draws from drifting away.
    float speed = originSpeed + engine::Random::Range(-2.0f, 2.0f);
    pursueSpeed = regularSpeed = speed;
}

void Enemy_NavPursue::DisableThis() {
    if (myNavMeshAgent) myNavMeshAgent->SetEnabled(false);
    SetEnabled(false);
}

}  // namespace QuarnelAI
