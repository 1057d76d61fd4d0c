/*
 * Polls a travelling enemy's nav agent at a randomised interval and, once it is close enough, ends
 * the route and raises the hub's arrival event.
 */
#include "ai/Enemy_DestinationReached.h"

#include "platform/engine/Random.h"

namespace QuarnelAI {

namespace {
float Now() { return engine::Time::Elapsed(); }
}  // namespace

void Enemy_DestinationReached::Describe(engine::TypeBuilder&) {}

void Enemy_DestinationReached::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    myNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    checkRate = engine::Random::Range(0.3f, 0.4f);
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_DestinationReached::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

void Enemy_DestinationReached::Update() {
    if (Now() <= nextCheck) return;
    nextCheck = Now() + checkRate;
    if (!enemyMaster || !myNavMeshAgent || !enemyMaster->isOnRoute) return;
    if (myNavMeshAgent->RemainingDistance() < myNavMeshAgent->StoppingDistance()) {
        // Cleared before the event, so that one arrival is reported once and a listener that
        // starts a new route keeps the flag it sets.
        enemyMaster->isOnRoute = false;
        enemyMaster->CallEventEnemyReachedNavTarget();
    }
}

}  // namespace QuarnelAI
