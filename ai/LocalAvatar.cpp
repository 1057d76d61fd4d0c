/*
 * Finds the local player's object through the match controller and tests whether another object
 * belongs to it.
 */
#include "ai/LocalAvatar.h"

#include "match/RoomController.h"
#include "player/PlayerNetwork.h"

namespace mission {

engine::GameObject* LocalAvatar() {
    RoomController* rc = RoomController::Static.get();
    if (!rc) return nullptr;
    // playerObject takes precedence; ourPlayer's object is used only while it is empty.
    if (rc->playerObject) return rc->playerObject.get();
    return rc->ourPlayer ? rc->ourPlayer->GetGameObject() : nullptr;
}

bool IsLocalAvatar(const engine::GameObject* go) {
    if (!go || !go->CompareTag("Player")) return false;
    engine::GameObject* me = LocalAvatar();
    // A tagged child of the avatar counts as well as its root.
    return me && go->GetTransform()->IsChildOf(me->GetTransform());
}

}  // namespace mission
