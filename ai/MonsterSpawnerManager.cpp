/*
 * Moves the mission to another checkpoint by shutting everything down before a single group comes
 * on; an id outside the list leaves every spawner and group off and the doors closed.
 */
#include "ai/MonsterSpawnerManager.h"

#include "ai/DoorManager.h"

void MonsterSpawnerManager::ActivateSpawner(int spawnerID) {
    DeacticeAllSpawners();
    CloseDoors();
    for (auto& group : spawners)
        if (group) group->SetActive(false);
    if (spawnerID >= 0 && spawnerID < static_cast<int>(spawners.size()))
        if (auto* group = spawners[static_cast<std::size_t>(spawnerID)].get()) group->SetActive(true);
}

void MonsterSpawnerManager::DeacticeAllSpawners() {
    for (auto& s : allSpawners)
        if (s) s->SetActive(false);
}

void MonsterSpawnerManager::CloseDoors() {
    for (auto& d : doors)
        if (d) d->Close();
}
