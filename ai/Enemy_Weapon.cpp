/*
 * Copies damage and fire rate from the match's weapon list into a bot's weapon model when it
 * wakes.
 */
#include "ai/Enemy_Weapon.h"

#include "foundation/WeaponStats.h"
#include "match/RoomController.h"

namespace QuarnelAI {

void Enemy_Weapon::Describe(engine::TypeBuilder& t) {
    using W = Enemy_Weapon;
    t.Field("gunID", &W::gunID);
    t.Field("muzzleFlash", &W::muzzleFlash);
    t.Field("fireSound", &W::fireSound);
    t.Field("bulletClip", &W::bulletClip);
}

void Enemy_Weapon::Awake() {
    RoomController* rc = RoomController::Static.get();
    // Without a valid entry the defaults stay: damage 0, attackRate 0.1.
    if (!rc || gunID < 0 || gunID >= static_cast<int>(rc->weapons.size()) || !rc->weapons[gunID]) return;
    // The fraction is cut: 24.8 becomes 24.
    damage = static_cast<int>(rc->weapons[gunID]->damage);
    attackRate = rc->weapons[gunID]->fireRate;
}

}  // namespace QuarnelAI
