#include "match/Scoreboard.h"

#include "ai/Networked_Spawner.h"
#include "economy/RewardSystem.h"
#include "foundation/NetworkCallbacks.h"
#include "hud/HudControl.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "match/Spawner.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;

int Scoreboard::FindSpriteID(int countryIndex) {
    static const int kSprites[] = {99, 81, 89, 21, 105, 103, 33, 35, 53, 48, 45, 29, 16, 73, 19};
    return countryIndex >= 1 && countryIndex <= 15 ? kSprites[countryIndex - 1] : 105;
}

void Scoreboard::Start() {
    if (!rc) rc = GetComponent<RoomController>();
    singleMode = PlayerPrefs::GetInt("SingleMode", 0) == 1;
    ghostMode = PlayerPrefs::GetInt("ghostMode", 0) != 0;
    if (auto* go = engine::GameObject::Find("GameManager/BotSystem/Spawner")) spawnerScript = go->GetComponent<Spawner>();
    StartCoroutine("HudGecAc", HudGecAc());
    SetEnabled(false);
}

engine::Routine Scoreboard::HudGecAc() {
    if (auto* root = engine::GameObject::Find("UI Root")) {
        hudControlScript = root->GetComponent<HudControl>();
        rewardSystem_script = root->GetComponent<RewardSystem>();
        if (hudControlScript) hudControlScript->SetEnabled(true);
        if (rewardSystem_script) rewardSystem_script->SetEnabled(true);
    }
    co_await engine::WaitForSeconds(0.4f);
    StartCoroutine("OtoSpawn", OtoSpawn());
}

engine::Routine Scoreboard::OtoSpawn() {
    if (PlayerPrefs::GetInt("QuickPlayMode", 1) != 1) co_return;
    rt::Client* c = NetworkCallbacks::Client();
    while (!c || !c->InRoom()) {
        engine::Log("tekrar");
        co_await engine::WaitForSeconds(0.1f);
        c = NetworkCallbacks::Client();
    }
    if (ghostMode || !rc) co_return;
    const std::size_t a = rc->teamAPlayersAll.size(), b = rc->teamBPlayersAll.size();
    const int team = a < b ? 1 : b < a ? 2 : engine::Random::Range(1, 3);
    c->SetLocalPlayerProperties({{"Team", team}});
    co_await engine::WaitForSeconds(0.3f);
    if (!rc) co_return;
    GameSettings::ourTeam = team;
    rc->PrepareRespawn(team, true);
    masterTeamID = team;
    if (c->InRoom() && c->IsMasterClient() && !singleMode && rc->networkedSpawner)
        rc->networkedSpawner->SpawnMobs(masterTeamID);
    co_await engine::WaitForSeconds(0.3f);
}

void Scoreboard::TeamA() {
    if (rc) rc->PrepareRespawn(1, true);
}
void Scoreboard::TeamB() {
    if (rc) rc->PrepareRespawn(2, true);
}
void Scoreboard::FFF_Join() {
    if (rc) rc->PrepareRespawn(1, true);
}

void Scoreboard::Options() {
    if (!rc) return;
    rc->showScoreBoard = false;
    rc->showBuyMenu = false;
    rc->showOptions = true;
}

void Scoreboard::LeaveRoom() {
    if (rc) rc->leavingRoom = true;
    if (auto* c = NetworkCallbacks::Client(); c && c->InRoom()) c->LeaveRoom(true);
}

void Scoreboard::ScoreboardClose() {
    if (rc) rc->showScoreBoard = false;
}
