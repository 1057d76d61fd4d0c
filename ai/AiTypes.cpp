#include "ai/AiTypes.h"

#include "ai/CheckpointManager.h"
#include "ai/EnemyHub.h"
#include "ai/EnemyTypes.h"
#include "ai/Networked_Spawner.h"

bool RegisterAiTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all = engine_registered_CheckpointManager && engine_registered_Networked_Spawner &&
                            QuarnelAI::engine_registered_Enemy_Master && QuarnelAI::engine_registered_Enemy_Reset && RegisterEnemyTypes();
    return all;
}
