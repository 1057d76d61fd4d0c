#include "ai/CheckpointManager.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

void CheckpointManager::Start() { ReadSaved(); }

void CheckpointManager::ReadSaved() {
    int id = std::clamp(engine::PlayerPrefs::GetInt("Checkpoint", 0), 0, 2);
    if (id < static_cast<int>(checkpoints.size()) && checkpoints[static_cast<std::size_t>(id)])
        lastCheckPoint = checkpoints[static_cast<std::size_t>(id)]->GetTransform();
}

void CheckpointManager::StartCheckpoints() { StartCoroutine(ActivateLater()); }

engine::Routine CheckpointManager::ActivateLater() {
    co_await engine::WaitForSeconds(0.5f);
    if (engine::PlayerPrefs::GetInt("Tutor", 0) == 0) co_return;
    int id = std::clamp(engine::PlayerPrefs::GetInt("Checkpoint", 0), 0, 2);
    if (id < static_cast<int>(spawnerGroups.size()) && spawnerGroups[static_cast<std::size_t>(id)])
        spawnerGroups[static_cast<std::size_t>(id)]->SetActive(true);
}

void CheckpointManager::ApplyNewCheckPoint(int checkpointId) {
    if (checkpointId < 0 || checkpointId >= static_cast<int>(checkpoints.size()) ||
        !checkpoints[static_cast<std::size_t>(checkpointId)]) {
        engine::LogError("CheckpointManager: no checkpoint " + std::to_string(checkpointId));
        return;
    }
    engine::PlayerPrefs::SetInt("Checkpoint", checkpointId);
    ReadSaved();
    engine::GameObject* cp = checkpoints[static_cast<std::size_t>(checkpointId)].get();
    // The trigger is switched off and the marker removed.
    for (auto& c : cp->Components())
        if (c.get() != static_cast<engine::Component*>(cp->GetTransform()) && c->HasEnabledFlag() &&
            c->Type().name.find("Collider") != std::string::npos)
            c->SetEnabled(false);
    if (engine::Transform* marker = cp->GetTransform()->GetChild(0)) engine::Destroy(marker->GetGameObject());
}

void CheckpointManager::Reset() { StartCoroutine(ResetLater()); }

engine::Routine CheckpointManager::ResetLater() {
    co_await engine::WaitForSeconds(0.5f);
    for (auto& m : monsters)
        if (m) m->SetActive(false);
    for (auto& s : spawnerGroups)
        if (s) s->SetActive(false);
}
