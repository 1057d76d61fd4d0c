#pragma once
// What movement and the map triggers ask of the avatar they belong to. Defined beside PlayerNetwork
// once the networked-object layer is built in; until then by AvatarLinkLocal.cpp for a lone avatar.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "player/DamageModel.h"

class PlayerNetwork;
class FPSController;

namespace avatar {

// The avatar is dead (between the death call and the respawn).
bool IsKilled(const PlayerNetwork* pn);
// The weapon in hand is aimed or fired.
bool WeaponsBusy(const PlayerNetwork* pn);
// Sends damage in the avatar's own name (falls).
void ApplyDamage(PlayerNetwork* pn, const DamageValues& values, engine::Vector3 source);
// The water flag of the footsteps.
void SetOnWater(PlayerNetwork* pn, bool onWater);
// The controller of the local player's own avatar on this object, or null (remote copies and bots).
FPSController* LocalController(engine::GameObject& go);

}  // namespace avatar
