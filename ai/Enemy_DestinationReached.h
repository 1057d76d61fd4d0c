/*
 * Holds the polling state of one enemy: the throttle times and the cached hub and agent, both
 * looked up again on each enable.
 */
#pragma once
// Reports the agent's arrival (remaining distance below the stopping distance).
#include "ai/Enemy_Master.h"
#include "platform/engine/navigation/Navigation.h"

namespace QuarnelAI {

class Enemy_DestinationReached : public engine::Behaviour {
public:
    float checkRate = 0.35f;
    float nextCheck = 0;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<engine::NavMeshAgent> myNavMeshAgent;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Switches off this component alone, not the object; OnDisable then drops the death
    // subscription.
    void DisableThis() { SetEnabled(false); }
    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_DestinationReached, "QuarnelAI.Enemy_DestinationReached")

}  // namespace QuarnelAI
