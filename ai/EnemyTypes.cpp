/*
 * Gives one answer for the enemy, bot and network view components: true when each of their
 * registration flags is true. RegisterAiTypes calls it as the last link of its own chain, so these
 * types count towards the result for the whole set.
 */
#include "ai/EnemyTypes.h"

#include "ai/Enemy_Animation.h"
#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Detection.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_Info.h"
#include "ai/Enemy_DestinationReached.h"
#include "ai/Enemy_NavPause.h"
#include "ai/Enemy_NavPursue.h"
#include "ai/Enemy_NavWander.h"
#include "ai/Enemy_RagdollActivation.h"
#include "ai/Enemy_Reset.h"
#include "ai/Enemy_Serialize.h"
#include "ai/Enemy_Sounds.h"
#include "ai/Enemy_CollisionField.h"
#include "ai/Enemy_TakeDamage.h"
#include "ai/Enemy_Weapon.h"
#include "ai/Mob.h"
#include "platform/netobj/NetAnimatorView.h"
#include "platform/netobj/NetTransformView.h"

// Worked out once, on the first call. Enemy_Master and Enemy_Reset are also read by
// RegisterAiTypes, which merely repeats the test. Mob is named from the global scope because it
// lives outside QuarnelAI, while the two views come from rt.
bool RegisterEnemyTypes() {
    using namespace QuarnelAI;
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all =
        engine_registered_Enemy_Master && engine_registered_Enemy_Info && engine_registered_Enemy_Detection &&
        engine_registered_Enemy_NavPursue && engine_registered_Enemy_NavWander && engine_registered_Enemy_NavPause &&
        engine_registered_Enemy_DestinationReached && engine_registered_Enemy_Attack && engine_registered_Enemy_Weapon &&
        engine_registered_Enemy_TakeDamage && engine_registered_Enemy_CollisionField && engine_registered_Enemy_Health &&
        engine_registered_Enemy_Reset && engine_registered_Enemy_Animation && engine_registered_Enemy_RagdollActivation &&
        engine_registered_Enemy_Sounds && engine_registered_Enemy_Serialize && ::engine_registered_Mob &&
        rt::engine_registered_NetTransformView && rt::engine_registered_NetAnimatorView;
    return all;
}
