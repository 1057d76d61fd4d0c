#pragma once
// Puts the game's process-wide state back as a fresh client starts: the input flags and match settings, and the
// live hubs the player's code reaches for. Fixtures call it first, so one case's leftovers never reach the next.
#include "economy/QuestController.h"
#include "foundation/GameDataManager.h"
#include "hud/HudControl.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "player/ParticleManager.h"

namespace playertest {

inline void ResetGameStatics() {
    GameSettings::moveDirection = GameSettings::lookDirection = {0, 0};
    GameSettings::mobileFiring = GameSettings::mobileReloading = GameSettings::mobileAiming =
        GameSettings::mobileJumping = false;
    GameSettings::switchWeaponIndex = 1;
    GameSettings::refillingAmmo = true;
    GameSettings::defaultFOV = GameSettings::currentFOV = 60;
    GameSettings::currentScopeTexture.clear();
    GameSettings::rc = nullptr;
    GameSettings::ourTeam = 0;
    GameSettings::currentGameMode.reset();
    GameSettings::menuOpened = false;
    HudControl::Static = nullptr;
    RoomController::Static = nullptr;
    QuestController::instance = nullptr;
    ParticleManager::Static = nullptr;
    GameDataManager::Instance = nullptr;
}

}  // namespace playertest
