#include "online/OnlineTypes.h"

#include "online/FacebookManager.h"
#include "online/FirebaseManager.h"
#include "online/WebServerCommunication.h"

bool RegisterOnlineTypes() {
    static const bool all = engine_registered_FacebookManager && engine_registered_FirebaseManager &&
                            engine_registered_WebServerCommunication;
    return all;
}
