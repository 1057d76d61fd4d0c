/*
 * Hub events lead to Pause, whose coroutine lowers the hub's isNavPaused flag after pauseTime
 * seconds.
 */
#pragma once
// Stops the enemy's agent briefly when it is hit or fires.
#include "ai/Enemy_Master.h"
#include "platform/engine/navigation/Navigation.h"

namespace QuarnelAI {

class Enemy_NavPause : public engine::Behaviour {
public:
    float pauseTime = 0.2f;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<engine::NavMeshAgent> myNavMeshAgent;

    void OnEnable() override;
    void OnDisable() override;
    // The five values of the hit are ignored, so a light and a heavy hit ask for the same pause.
    void RauseNavMeshAgent(int, int, int, int, int) { Pause(); }
    void StopWhenAttack() { Pause(); }
    void DisableThis() { StopAllCoroutines(); }
    static void Describe(engine::TypeBuilder& t);

private:
    void Pause();
    engine::Routine RestartNavMeshAgent();
};

ENGINE_COMPONENT_NAMED(Enemy_NavPause, "QuarnelAI.Enemy_NavPause")

}  // namespace QuarnelAI
