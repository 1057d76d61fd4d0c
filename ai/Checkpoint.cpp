/*
 * Passes the local player's entry to the match interface, which either handles the checkpoint's id
 * or finishes the mission.
 */
#include "ai/Checkpoint.h"

#include "ai/LocalAvatar.h"
#include "hud/HudControl.h"
#include "platform/engine/PlayerPrefs.h"

void Checkpoint::OnTriggerEnter(engine::Collider& other) {
    if (ended_ || !mission::IsLocalAvatar(other.GetGameObject())) return;
    HudControl* hud = HudControl::Static.get();
    if (!hud) return;  // no match interface: nothing to offer or end
    if (endGamePoint) {
        // Set before anything else, so a second entry during the 0.1 s until removal can't finish
        // the mission twice.
        ended_ = true;
        engine::PlayerPrefs::SetInt("Checkpoint", checkpointID);
        hud->SingleplayerFinish();
        StartCoroutine(RemoveLater());
    } else {
        hud->CheckpointAnswer(checkpointID);
    }
}

engine::Routine Checkpoint::RemoveLater() {
    co_await engine::WaitForSeconds(0.1f);
    engine::Destroy(GetGameObject());
}
