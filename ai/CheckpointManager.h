#pragma once
// The mission's checkpoint keeper: the saved checkpoint is the single-player spawn point.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class CheckpointManager : public engine::Behaviour {
public:
    static inline engine::Ref<CheckpointManager> Instance;

    // Per checkpoint id: its object (trigger collider, marker as first child) and its spawner group.
    std::vector<engine::Ref<engine::GameObject>> checkpoints;
    std::vector<engine::Ref<engine::GameObject>> spawnerGroups;
    // Every pooled monster of the mission.
    std::vector<engine::Ref<engine::GameObject>> monsters;
    bool sonLevel = false;
    engine::Ref<engine::Transform> lastCheckPoint;

    void StartCheckpoints();
    void ApplyNewCheckPoint(int checkpointId);
    void Reset();

    void Awake() override { Instance = this; }
    void Start() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("checkpoints", &CheckpointManager::checkpoints);
        t.Field("spawnerGroups", &CheckpointManager::spawnerGroups);
        t.Field("monsters", &CheckpointManager::monsters);
        t.Field("sonLevel", &CheckpointManager::sonLevel);
    }

private:
    void ReadSaved();
    engine::Routine ActivateLater();
    engine::Routine ResetLater();
};
ENGINE_COMPONENT(CheckpointManager)
