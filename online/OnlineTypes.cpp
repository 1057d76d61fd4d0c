#include "online/OnlineTypes.h"

#include "online/FBscript.h"
#include "online/FacebookManager.h"
#include "online/FirebaseManager.h"
#include "online/FriendBehaviour.h"
#include "online/FriendRequestBehaviour.h"
#include "online/FriendsMenuUIManager.h"
#include "online/HostMenuManager.h"
#include "online/HostMenuUIManager.h"
#include "online/InvitePlayerToRoomBehaviour.h"
#include "online/LobbyPlayerBehaviour.h"
#include "online/LoginManager.h"
#include "online/LoginUIManager.h"
#include "online/SearchRoomManager.h"
#include "online/SplashScene.h"
#include "online/VersionControl.h"
#include "online/WebServerCommunication.h"

bool RegisterOnlineTypes() {
    static const bool all = engine_registered_FacebookManager && engine_registered_FirebaseManager &&
                            engine_registered_WebServerCommunication && engine_registered_SearchRoomManager &&
                            engine_registered_HostMenuManager && engine_registered_HostMenuUIManager &&
                            engine_registered_InvitePlayerToRoomBehaviour && engine_registered_LobbyPlayerBehaviour &&
                            engine_registered_VersionControl && engine_registered_SplashScene &&
                            engine_registered_LoginManager && engine_registered_LoginUIManager &&
                            engine_registered_FriendsMenuUIManager && engine_registered_FriendBehaviour &&
                            engine_registered_FriendRequestBehaviour && engine_registered_FBscript;
    return all;
}
