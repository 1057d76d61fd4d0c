#pragma once
// The scoreboard on the match-controller object, so far its start-up jobs and buttons: switching the match UI
// on, the automatic team join of quick play (and the master's request for bots), and the team, options, leave and
// close buttons.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

class RoomController;
class HudControl;
class RewardSystem;
class Spawner;

class Scoreboard : public engine::Behaviour {
public:
    engine::Ref<RoomController> rc;
    engine::Ref<Spawner> spawnerScript;
    engine::Ref<HudControl> hudControlScript;
    engine::Ref<RewardSystem> rewardSystem_script;
    bool scoreboardTemizleA = true, scoreboardTemizleB = true, scoreboardTemizleFFA = true;
    bool ghostMode = false;
    bool singleMode = false;
    int masterTeamID = 0;

    // Sprite id of a bot's country flag.
    static int FindSpriteID(int countryIndex);

    void Start() override;

    // Buttons.
    void TeamA();
    void TeamB();
    void FFF_Join();
    void Options();
    void LeaveRoom();
    void ScoreboardClose();

    static void Describe(engine::TypeBuilder& t) {}

private:
    engine::Routine HudGecAc();
    engine::Routine OtoSpawn();
};
ENGINE_COMPONENT(Scoreboard)
