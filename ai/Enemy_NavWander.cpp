/*
 * At each check an enemy that is free to roam gets a random point around itself, snapped to the
 * navigation mesh. Setting isOnRoute then blocks further picks until the flag is cleared
 * elsewhere; death disables the component.
 */
#include "ai/Enemy_NavWander.h"

#include "platform/engine/Random.h"

namespace QuarnelAI {

namespace {
float Now() { return engine::Time::Elapsed(); }
}  // namespace

void Enemy_NavWander::Describe(engine::TypeBuilder& t) { t.Field("wanderRange", &Enemy_NavWander::wanderRange); }

void Enemy_NavWander::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    myNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    myTransform = GetTransform();
    checkRate = engine::Random::Range(0.3f, 0.4f);
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_NavWander::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

void Enemy_NavWander::Update() {
    if (Now() <= nextCheck) return;
    nextCheck = Now() + checkRate;
    if (!enemyMaster || enemyMaster->myTarget || enemyMaster->isOnRoute || enemyMaster->isNavPaused) return;
    engine::Vector3 candidate = myTransform->Position() + engine::Random::InsideUnitSphere() * wanderRange;
    // The random point may lie above or below the ground, so the nearest mesh position within 10
    // units is taken. If there is none, no state changes and the next check draws again.
    if (!engine::NavMesh::SamplePosition(candidate, &navHit, 10.0f, engine::NavMesh::AllAreas)) return;
    wanderTarget = navHit.position;
    if (myNavMeshAgent) myNavMeshAgent->SetDestination(wanderTarget);
    enemyMaster->isOnRoute = true;
    if (enemyMaster->networked)
        enemyMaster->CallEventEnemyRunning();
    else
        enemyMaster->CallEventEnemyWalking();
}

}  // namespace QuarnelAI
