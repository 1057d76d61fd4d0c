#pragma once
// Chases the hub's target with the navigation agent and reports every frame whether the enemy runs or
// stands; an online bot redraws its speeds every 1 to 3 s.
#include "ai/Enemy_Master.h"
#include "platform/engine/navigation/Navigation.h"

namespace QuarnelAI {

class Enemy_NavPursue : public engine::Behaviour {
public:
    float pursueSpeed = 4;
    float regularSpeed = 2;
    float originSpeed = 4;
    float navMashHeightMin = 0;
    float navMashHeightMax = 0;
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

ENGINE_COMPONENT_NAMED(Enemy_NavPursue, "QuarnelAI.Enemy_NavPursue")

}  // namespace QuarnelAI
