/*
 * Folds the registration flags of the mission, enemy, spawner and navigation components into one
 * answer. The single flags are read first and RegisterEnemyTypes comes last in the chain, so the
 * further enemy types are asked for only once everything before them is true. One false flag makes
 * the whole result false, without telling which one it was.
 */
#include "ai/AiTypes.h"

#include "ai/CheckpointManager.h"
#include "ai/CollectAmmo.h"
#include "ai/DoorManager.h"
#include "ai/EnemyHub.h"
#include "ai/EnemyTypes.h"
#include "ai/Enemy_Dismemberment.h"
#include "ai/Enemy_Pooling.h"
#include "ai/Monster.h"
#include "ai/MonsterSpawnerManager.h"
#include "ai/Networked_Spawner.h"
#include "ai/ProbsPoolManager.h"
#include "ai/SinglePlayer.h"
#include "ai/SpawnerProximity.h"
#include "ai/Trap.h"
#include "platform/engine/navigation/Navigation.h"

// The static is worked out on the first call and kept, so later calls return the same answer
// without reading the flags again. A new component is covered by the answer only when its flag
// joins the chain.
bool RegisterAiTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all = engine_registered_CheckpointManager && engine_registered_Networked_Spawner &&
                            QuarnelAI::engine_registered_Enemy_Master && QuarnelAI::engine_registered_Enemy_Reset &&
                            engine_registered_Enemy_Pooling && engine_registered_ProbsPoolManager &&
                            engine_registered_MonsterSpawnerManager && engine_registered_DoorManager &&
                            QuarnelAI::engine_registered_SpawnerProximity &&
                            QuarnelAI::engine_registered_Enemy_Dismemberment && engine_registered_CollectAmmo &&
                            engine_registered_Trap && engine_registered_TrapSound && engine_registered_BulletScript &&
                            engine_registered_Monster && engine_registered_PlayerForAI && engine_registered_SinglePlayer &&
                            // the maps' navigation marks and the monsters' agents
                            engine::engine_registered_NavMeshSource && engine::engine_registered_NavMeshSurface &&
                            engine::engine_registered_NavMeshAgent &&
                            RegisterEnemyTypes();
    return all;
}
