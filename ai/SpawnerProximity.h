#pragma once
// A mission's proximity spawner: once the local player comes near it releases timed waves of pooled monsters,
// then arms its door or switches the next stage of the path on, and switches itself off.
#include <vector>

#include "platform/engine/Engine.h"

#include "ai/DoorManager.h"

namespace QuarnelAI {

class SpawnerProximity : public engine::Behaviour {
public:
    // The monster kinds, in pool order.
    enum class EnemyType {
        Skeleton_0, Skeleton_1, Skeleton_2, Skeleton_Archer_0, Skeleton_Archer_1, Skeleton_Archer_Boss,
        Minotaur_0, Minotaur_1, Minotaur_2, Minotaur_Boss, MagicTortoise_0, MagicTortoise_1,
        MagicTortoise_Boss, Wolf_0, Wolf_1, Wolf_Boss, Cobra_0, Cobra_1, Cobra_2, Cobra_Boss, Manticore_0,
        Manticore_1, Bat_0, Bat_1, Bat_2, Bat_Boss, BatMelee_0, CobraRanger_0,
    };
    static constexpr int kKinds = 28;

    std::vector<EnemyType> enemy;  // kind of each monster of a wave
    int numberToSpawn = 1;
    int repeatTime = 1;
    int originrepeatTime = 0;  // waves left
    float proximity = 10;
    float minDelay = 1, maxDelay = 2;
    float nextActiveDelay = 5;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    bool isDoor = false;
    engine::Ref<DoorManager> doorScript;
    engine::Ref<engine::GameObject> nextToActive;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Transform> myTransform;
    engine::Vector3 spawnPosition{};

    void OnEnable() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("enemy", &SpawnerProximity::enemy);
        t.Field("numberToSpawn", &SpawnerProximity::numberToSpawn);
        t.Field("repeatTime", &SpawnerProximity::repeatTime);
        t.Field("proximity", &SpawnerProximity::proximity);
        t.Field("minDelay", &SpawnerProximity::minDelay);
        t.Field("maxDelay", &SpawnerProximity::maxDelay);
        t.Field("nextActiveDelay", &SpawnerProximity::nextActiveDelay);
        t.Field("spawnPoints", &SpawnerProximity::spawnPoints);
        t.Field("isDoor", &SpawnerProximity::isDoor);
        t.Field("doorScript", &SpawnerProximity::doorScript);
        t.Field("nextToActive", &SpawnerProximity::nextToActive);
    }

private:
    engine::Routine FindPlayer();
    engine::Routine CheckDistance();
    engine::Routine Waves();
};

ENGINE_COMPONENT_NAMED(SpawnerProximity, "QuarnelAI.SpawnerProximity")

}  // namespace QuarnelAI
