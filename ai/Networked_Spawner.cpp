#include "ai/Networked_Spawner.h"

#include "platform/engine/PlayerPrefs.h"

void Networked_Spawner::Start() { privateRoom = engine::PlayerPrefs::GetInt("PrivateRoom", 0) != 0; }

void Networked_Spawner::SpawnMobs(int masterTeamID) {
    if (privateRoom) return;
    requestedTeam = masterTeamID;
}
