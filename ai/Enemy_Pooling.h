#pragma once
// The mission's monster pools: every monster a mission shows lies ready, switched off, in the pool of its kind;
// the spawners place them from here.
#include <vector>

#include "ai/SpawnerProximity.h"
#include "platform/engine/Engine.h"

class Enemy_Pooling : public engine::Behaviour {
public:
    static inline engine::Ref<Enemy_Pooling> Instance;
    using Pool = std::vector<engine::Ref<engine::GameObject>>;
    // One pool per kind, in kind order (QuarnelAI::SpawnerProximity::EnemyType).
    Pool skeleton0, skeleton1, skeleton2, skeletonArcher0, skeletonArcher1, skeletonArcherBoss, minotaur_0, minotaur_1, minotaur_2, minotaur_Boss;
    Pool magicTortoise_0, magicTortoise_1, magicTortoise_Boss, wolf_0, wolf_1, wolf_Boss, Cobra_0, Cobra_1, Cobra_2, Cobra_Boss;
    Pool Manticore_0, Manticore_1, Bat_0, Bat_1, Bat_2, Bat_Boss, BatMelee_0, Cobra_Ranger;

    // The pool of a kind; null outside 0..27.
    Pool* PoolOf(int kind);

    // Places one free monster of the kind at the position (0.2 s later it comes on, then it is reset there).
    void SpawnEnemy(engine::Vector3 position, int kind);
    // Switches every pooled monster off.
    void ResetEnemyPooling();
    // Pool field names, by kind.
    static const char* PoolName(int kind);

    void Start() override { Instance = this; }
    void OnDisable() override { taken_.clear(); }  // its placings stop with it
    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Place(engine::Ref<engine::GameObject> monster, engine::Vector3 position);
    std::vector<engine::Ref<engine::GameObject>> taken_;  // chosen, not yet switched on
};
ENGINE_COMPONENT(Enemy_Pooling)
