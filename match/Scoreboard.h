#pragma once
// The scoreboard on the match-controller object: each time it is switched on it fills the HUD's two team tables
// (or, in ghost mode, the ghost tables) and totals once. At start it switches the match UI on and joins quick-play
// players to the smaller side, counting players by their chosen side (the master then asks for bots); a player
// whose side came out two larger, when players chose at the same moment, moves before spawning. In ghost mode it
// picks the player's side. It also holds the team, options, leave and close buttons.
//
// Sections: start-up and refresh; totals and tables; automatic team join; buttons.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Widget.h"

class RoomController;
class HudControl;
class RewardSystem;
class Spawner;
class PlayerInfo;

class Scoreboard : public engine::Behaviour {
public:
    engine::Ref<RoomController> rc;
    engine::Ref<Spawner> spawnerScript;
    engine::Ref<HudControl> hudControlScript;
    engine::Ref<RewardSystem> rewardSystem_script;
    engine::Ref<ui::UILabel> policeScore, rebelScore;             // team A and team B totals
    engine::Ref<engine::GameObject> policeTablo, rebelTablo;      // row i is child i
    engine::Ref<engine::GameObject> FFAtablo, FFApanel;           // looked up, not filled
    std::optional<std::vector<engine::Ref<engine::GameObject>>> playersGhostTeamA, playersGhostTeamB;
    int ulkeInt = 0;
    bool scoreboardTemizleA = true, scoreboardTemizleB = true, scoreboardTemizleFFA = true;
    bool ghostMode = false;
    bool singleMode = false;
    int masterTeamID = 0;

    // Sprite id of a bot's country flag.
    static int FindSpriteID(int countryIndex);

    static constexpr int kRows = 5;  // rows written per team table
    static constexpr engine::Color kOwnRow{0, 1, 0, 1}, kOwnGhostRow{0, 1, 1, 1}, kCleared{1, 1, 1, 1};

    void Start() override;
    void OnEnable() override;

    // Totals and both tables, once.
    void ScoreboardWindowHud();
    void DisplayTeamPlayersHud(const std::vector<engine::Ref<engine::GameObject>>& players);
    void DisplayTeamPlayersHud_B(const std::vector<engine::Ref<engine::GameObject>>& players);
    void DisplayTeamPlayersHud_Ghost_A(const std::vector<engine::Ref<engine::GameObject>>& ghosts);
    void DisplayTeamPlayersHud_Ghost_B(const std::vector<engine::Ref<engine::GameObject>>& ghosts);

    // Buttons.
    void TeamA();
    void TeamB();
    void FFF_Join();
    void Options();
    void LeaveRoom();
    void ScoreboardClose();

    static void Describe(engine::TypeBuilder& t) {}

private:
    engine::Routine ScoreboardYenile();
    engine::Routine HudGecAc();
    engine::Routine OtoSpawn();
    engine::Routine RecheckSide();
    std::pair<int, int> Bots() const;
    engine::Routine GhostModeControl();

    std::vector<PlayerInfo*> Rows(engine::GameObject* table) const;
    const std::vector<engine::Ref<engine::GameObject>>* Flags(bool teamB) const;
    void ShowFlag(bool teamB, std::size_t row, bool on) const;
    void ClearRows(bool teamB, bool colours);
    void FillTeam(bool teamB, const std::vector<engine::Ref<engine::GameObject>>& players);
    void FillGhosts(bool teamB, const std::vector<engine::Ref<engine::GameObject>>& ghosts);
};
ENGINE_COMPONENT(Scoreboard)
