#pragma once
// The mission's spawner switchboard: one spawner group per checkpoint, every spawner and every door.
#include <vector>

#include "platform/engine/Engine.h"

#include "ai/DoorManager.h"

class MonsterSpawnerManager : public engine::Behaviour {
public:
    static inline engine::Ref<MonsterSpawnerManager> instance;

    std::vector<engine::Ref<engine::GameObject>> spawners;     // group by checkpoint id
    std::vector<engine::Ref<engine::GameObject>> allSpawners;
    std::vector<engine::Ref<DoorManager>> doors;

    // Every spawner off, every door closed, then only the group of that checkpoint on (started afresh).
    void ActivateSpawner(int spawnerID);
    void DeacticeAllSpawners();
    void CloseDoors();

    void Awake() override { instance = this; }
    static void Describe(engine::TypeBuilder& t) {
        t.Field("spawners", &MonsterSpawnerManager::spawners);
        t.Field("allSpawners", &MonsterSpawnerManager::allSpawners);
        t.Field("doors", &MonsterSpawnerManager::doors);
    }
};
ENGINE_COMPONENT(MonsterSpawnerManager)
