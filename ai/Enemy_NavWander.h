#pragma once
// Sends the enemy to random reachable points while it has no target and no route.
#include "ai/Enemy_Master.h"
#include "platform/engine/navigation/Navigation.h"

namespace QuarnelAI {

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

ENGINE_COMPONENT_NAMED(Enemy_NavWander, "QuarnelAI.Enemy_NavWander")

}  // namespace QuarnelAI
