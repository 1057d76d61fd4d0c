/*
 * Keeps the number of the checkpoint in force in the player preferences and mirrors it in
 * savedCheckPointID and lastCheckPoint. Start repairs the stored number, ApplyNewCheckPoint
 * replaces it, and both then go through GetLastCheckPoint, which reads it back. The delayed
 * routines use that state to switch spawner groups on, or clear pools and spawners.
 */
#include "ai/CheckpointManager.h"

#include "ai/Enemy_Pooling.h"
#include "ai/MonsterSpawnerManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/physics/Collider.h"

using engine::PlayerPrefs;

void CheckpointManager::Start() {
    // Until the tutorial is done, each start of the mission goes back to checkpoint 0.
    if (PlayerPrefs::GetInt("Tutor", 0) == 0) PlayerPrefs::SetInt("Checkpoint", 0);
    // A saved id that names no place of this mission starts it from the beginning.
    const int saved = PlayerPrefs::GetInt("Checkpoint", 0);
    // Ids above 2 are refused even where the list is longer: with five places, a saved 3 becomes
    // 0.
    if (saved < 0 || saved > 2 || saved >= static_cast<int>(checkpoints.size()) ||
        !checkpoints[static_cast<std::size_t>(saved)])
        PlayerPrefs::SetInt("Checkpoint", 0);
    GetLastCheckPoint();
}

void CheckpointManager::GetLastCheckPoint() {
    savedCheckPointID = PlayerPrefs::GetInt("Checkpoint", 0);
    if (savedCheckPointID < 0 || savedCheckPointID >= static_cast<int>(checkpoints.size())) return;
    engine::GameObject* place = checkpoints[static_cast<std::size_t>(savedCheckPointID)].get();
    if (!place) return;
    lastCheckPoint = place->GetTransform();
    // In force: its trigger offers no save, and its marker goes.
    if (auto* trigger = place->GetComponent<engine::Collider>()) trigger->SetEnabled(false);
    if (engine::Transform* marker = place->GetTransform()->GetChild(0)) engine::Destroy(marker->GetGameObject());
}

void CheckpointManager::ApplyNewCheckPoint(int checkpointID) {
    if (checkpointID < 0 || checkpointID >= static_cast<int>(checkpoints.size()) ||
        !checkpoints[static_cast<std::size_t>(checkpointID)]) {
        engine::LogError("CheckpointManager: no checkpoint " + std::to_string(checkpointID));
        return;
    }
    // Stored first, because GetLastCheckPoint takes the id from the preferences and not from an
    // argument.
    PlayerPrefs::SetInt("Checkpoint", checkpointID);
    GetLastCheckPoint();
}

void CheckpointManager::StartCheckpoints() { StartCoroutine(ActivateLater()); }

engine::Routine CheckpointManager::ActivateLater() {
    co_await engine::WaitForSeconds(0.5f);
    if (PlayerPrefs::GetInt("Tutor", 0) == 0) co_return;
    // The id is read after the wait, so a checkpoint applied within that half second decides which
    // group comes on.
    if (auto* spawners = MonsterSpawnerManager::instance.get()) spawners->ActivateSpawner(savedCheckPointID);
}

void CheckpointManager::Reset() { StartCoroutine(ResetLater()); }

engine::Routine CheckpointManager::ResetLater() {
    co_await engine::WaitForSeconds(0.5f);
    if (auto* pools = Enemy_Pooling::Instance.get()) pools->ResetEnemyPooling();
    if (auto* spawners = MonsterSpawnerManager::instance.get()) spawners->DeacticeAllSpawners();
}
