#include "online/OnlineTypes.h"

#include "online/VersionControl.h"

bool RegisterOnlineTypes() {
    static const bool all = engine_registered_VersionControl;
    return all;
}
