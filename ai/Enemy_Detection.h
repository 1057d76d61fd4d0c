#pragma once
// Chooses an enemy's target: an online bot the nearest living opponent in its search sphere, a mission
// monster the local player. Raises the hub's SetNavTarget or LostTarget.
#include <vector>

#include "ai/Enemy_Master.h"
#include "platform/engine/physics/Physics.h"

class PlayerNetworkInfo;

namespace QuarnelAI {

class Enemy_Attack;

class Enemy_Detection : public engine::Behaviour {
public:
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<Enemy_Attack> enemyAttack;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<PlayerNetworkInfo> _playerNetworkInfo;
    engine::Ref<engine::Transform> head;
    int playerLayer = -1;  // layers the sphere searches
    int sightLayer = -1;   // layers the sight line can hit
    float checkRate = 0.4f;
    float nextCheck = 0;
    float detecRadius = 180;
    engine::RaycastHit hit;
    bool quickFind = false;
    std::vector<engine::Ref<engine::Transform>> enemies;
    engine::Ref<engine::Transform> nearEnemyTransform;
    engine::Ref<engine::Transform> tMin;  // the last nearest answer, kept across searches and lives

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool CanPotentialTargetBeSeen(engine::Transform* potentialTarget);
    engine::Transform* GetClosestEnemy(const std::vector<engine::Ref<engine::Transform>>& list);
    void AddTransformToList(engine::Transform* t) { enemies.emplace_back(t); }
    void DisableThis() { SetEnabled(false); }

    static void Describe(engine::TypeBuilder& t);

private:
    void OnlineStep();
    void MissionStep();
    engine::Routine QuickFindTimer();
    engine::RoutineHandle quickTimer_;
};

ENGINE_COMPONENT_NAMED(Enemy_Detection, "QuarnelAI.Enemy_Detection")

// The health of an opponent as detection reads it: a bot's enemyHealth, a human's currentHP; none when the
// object has neither.
std::optional<int> OpponentHealth(const engine::GameObject& go);

}  // namespace QuarnelAI
