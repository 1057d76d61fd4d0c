// The avatar link for builds without the networked-object layer: a lone local avatar that is never
// killed, sends no damage and has no weapons in hand.
#include "player/AvatarLink.h"

#include "player/FPSController.h"

namespace avatar {

bool IsKilled(const PlayerNetwork*) { return false; }
bool WeaponsBusy(const PlayerNetwork*) { return false; }
void ApplyDamage(PlayerNetwork*, const DamageValues&, engine::Vector3) {}
void SetOnWater(PlayerNetwork*, bool) {}

FPSController* LocalController(engine::GameObject& go) {
    auto* fc = go.GetComponent<FPSController>();
    return fc && fc->Enabled() ? fc : nullptr;
}

}  // namespace avatar
