#include "ai/AiTypes.h"

#include "ai/CheckpointManager.h"

bool RegisterAiTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all = engine_registered_CheckpointManager;
    return all;
}
