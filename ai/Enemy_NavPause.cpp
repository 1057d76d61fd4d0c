/*
 * Turns a hit or a stop request on the hub into a short halt of the navigation agent. Both events
 * end in Pause, which drops the agent's path and raises isNavPaused; a coroutine lowers the flag
 * after pauseTime.
 */
#include "ai/Enemy_NavPause.h"

namespace QuarnelAI {

void Enemy_NavPause::Describe(engine::TypeBuilder& t) { t.Field("pauseTime", &Enemy_NavPause::pauseTime); }

void Enemy_NavPause::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    myNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!enemyMaster) return;
    enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
    enemyMaster->EventEnemyDeductHealth.Add(this, "RauseNavMeshAgent",
                                            [this](int a, int b, int c, int d, int e) { RauseNavMeshAgent(a, b, c, d, e); });
    enemyMaster->EventEnemyStopMove.Add(this, "StopWhenAttack", [this] { StopWhenAttack(); });
}

void Enemy_NavPause::OnDisable() {
    if (!enemyMaster) return;
    enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
    enemyMaster->EventEnemyDeductHealth.Remove(this, "RauseNavMeshAgent");
    enemyMaster->EventEnemyStopMove.Remove(this, "StopWhenAttack");
}

void Enemy_NavPause::Pause() {
    if (!enemyMaster || !myNavMeshAgent || !myNavMeshAgent->IsActiveAndEnabled()) return;
    // Dropping the path takes away the agent's destination; the flag set next keeps pursue and
    // wander from giving it a new one at their next check.
    myNavMeshAgent->ResetPath();
    enemyMaster->isNavPaused = true;
    StartCoroutine(RestartNavMeshAgent());
}

engine::Routine Enemy_NavPause::RestartNavMeshAgent() {
    co_await engine::WaitForSeconds(pauseTime);
    if (enemyMaster) enemyMaster->isNavPaused = false;
}

}  // namespace QuarnelAI
