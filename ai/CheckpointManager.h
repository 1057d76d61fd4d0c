#pragma once
// The mission's checkpoint keeper: the checkpoint in force is the single-player spawn point, and restarts
// bring back the spawner group of that checkpoint.
#include <vector>

#include "platform/engine/Engine.h"

class CheckpointManager : public engine::Behaviour {
public:
    static inline engine::Ref<CheckpointManager> Instance;
    static inline int savedCheckPointID = 0;

    // Checkpoint places by id (0 the mission's start); a place may carry its trigger and a marker child.
    std::vector<engine::Ref<engine::GameObject>> checkpoints;
    bool sonLevel = false;  // the campaign's last mission
    engine::Ref<engine::Transform> lastCheckPoint;

    // 0.5 s later, once the tutorial is done, the group of the checkpoint in force comes on.
    void StartCheckpoints();
    // Saves the checkpoint and puts it in force.
    void ApplyNewCheckPoint(int checkpointID);
    // 0.5 s later every pooled monster and every spawner goes off.
    void Reset();

    void Awake() override { Instance = this; }
    void Start() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("checkpoints", &CheckpointManager::checkpoints);
        t.Field("sonLevel", &CheckpointManager::sonLevel);
    }

private:
    void GetLastCheckPoint();
    engine::Routine ActivateLater();
    engine::Routine ResetLater();
};
ENGINE_COMPONENT(CheckpointManager)
