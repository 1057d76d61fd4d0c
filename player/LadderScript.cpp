#include "player/LadderScript.h"

#include "player/AvatarLink.h"
#include "player/FPSController.h"

// Remote copies and bots carry the "Player" tag too, so the local avatar is told by ownership.
void LadderScript::OnTriggerEnter(engine::Collider& other) {
    FPSController* local = avatar::LocalController(*other.GetGameObject());
    if (!local) return;
    if (!fc) fc = local;
    if (fc.get() == local) fc->AssignLadder(thisT ? thisT.get() : GetTransform());
}

void LadderScript::OnTriggerExit(engine::Collider& other) {
    FPSController* local = avatar::LocalController(*other.GetGameObject());
    if (!local || fc.get() != local) return;
    fc->RemoveLadder(thisT ? thisT.get() : GetTransform());
}
