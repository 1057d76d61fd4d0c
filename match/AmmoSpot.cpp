/*
 * Measures the distance to the local avatar on every physics step, tracks entering and leaving,
 * and starts the refill routine while the avatar is near. The room controller supplies the avatar
 * and the cash and holds the shared inside flag.
 */
#include "match/AmmoSpot.h"

#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "player/FPSWeapon.h"
#include "player/PlayerWeapons.h"

void AmmoSpot::Start() {
    if (!rc) rc = RoomController::Static;
    if (!thisT) thisT = GetTransform();
}

void AmmoSpot::FixedUpdate() {
    if (!rc) rc = RoomController::Static;
    engine::GameObject* avatar = rc ? rc->playerObject.get() : nullptr;
    // -1 stands for no avatar and fails the distance > 0 test below, so a vanished avatar counts
    // as leaving.
    distance = avatar && thisT ? engine::Vector3::Distance(thisT->Position(), avatar->GetTransform()->Position()) : -1;
    if (distance > 0 && distance < distanceToBuyLimit) {
        if (!isInside) {
            isInside = true;
            rc->eneteredBuySpot = true;
        }
        if (rc->eneteredBuySpot && avatar && GameSettings::refillingAmmo && !refillingAmmo && !refillRunning_)
            StartCoroutine(Refill());
    } else if (isInside) {
        // Cleared only on the step of leaving, so a spot the avatar is not at leaves another
        // spot's flag alone.
        isInside = false;
        if (rc) rc->eneteredBuySpot = false;
    }
}

engine::Routine AmmoSpot::Refill() {
    refillRunning_ = true;
    engine::GameObject* avatar = rc ? rc->playerObject.get() : nullptr;
    PlayerWeapons* rack = avatar ? avatar->GetComponentInChildren<PlayerWeapons>() : nullptr;
    FPSWeapon* weapon = rack ? rack->currentSelectedWeapon.get() : nullptr;
    if (weapon && rc->GetCash() >= MatchCash::kRefillPrice && weapon->RefillAmmo()) {
        refillingAmmo = true;
        rc->SubstractCash(-1);
    }
    // The wait also follows a failed attempt, which limits retries to the same pace.
    co_await engine::WaitForSeconds(1);
    refillingAmmo = false;
    refillRunning_ = false;
}
