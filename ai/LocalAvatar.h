#pragma once
// The local player's avatar: mission pickups, traps, projectiles, checkpoints, doors and spawners act on it
// alone (bots, ghosts and other players' copies are tagged "Player" too).
#include "platform/engine/GameObject.h"

namespace mission {

// The local avatar's root object; null while the match controller has none.
engine::GameObject* LocalAvatar();
// Whether `go` is tagged "Player" and belongs to the local avatar.
bool IsLocalAvatar(const engine::GameObject* go);

}  // namespace mission
