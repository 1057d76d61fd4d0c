#pragma once
// Ghost-mode opponents: computer players that exist on the local client only. Creates them from the map's
// templates with names and team outlines, re-creates each one a short time after it is destroyed, and keeps the
// two ghost-mode scores (kills by the ghost side, deaths of the ghost side).
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/render/Material.h"

class Spawner : public engine::Behaviour {
public:
    static inline engine::Ref<Spawner> Static;

    // ---- scene data ----
    std::vector<engine::Ref<engine::GameObject>> teamAplayers, teamBplayers;  // one template per slot
    std::vector<engine::Ref<engine::Transform>> teamApos, teamBpos;
    std::vector<engine::Ref<engine::GameObject>> teamAplayersCurrent, teamBplayersCurrent;
    engine::Ref<engine::Material> teamAmaterial, teamBmaterial;
    engine::Ref<engine::GameObject> bosOyuncu;  // keeps a slot filled without a ghost
    bool ghostModeTest = false;

    // ---- state ----
    std::vector<std::string> olusanNamesA, olusanNamesB;
    std::vector<int> killSayisiTeamA, deathSayisiTeamA, killSayisiTeamB, deathSayisiTeamB;
    int gelenPos = 0;
    bool ghostMode = false, singleMode = false;
    int teamAsayisi = 0, teamBsayisi = 0;
    int ghostTeamID = 0;  // 1: the player is on team A; 0: on team B
    int ghostKill = 0;    // kills by the ghost side (the player's deaths)
    int ghostDeath = 0;   // deaths of the ghost side (the player's kills)

    static constexpr engine::Color kEnemyOutline{0.8f, 0, 0, 1};
    static constexpr engine::Color kFriendOutline{0, 0.58f, 0, 1};

    void Awake() override { Static = this; }
    void Start() override;

    // Creates the ghosts for the player's side (`teamID` non-zero: team A) and starts the re-creation loop;
    // a second call replaces the first set.
    void RakipOlustur(int teamID);
    void IsimVer();
    void RakipStats();
    void Resetle();
    void TeamNewUpdate(bool teamAHasHumans);

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine OleniYarat();
    // A copy of template `slot` at a random point of the side; false when the side has no points.
    bool CreateGhost(bool teamA, std::size_t slot);
    std::vector<bool> aliveA_, aliveB_;  // the slot held a ghost at the last scan
    // The slots as the scene set them (placeholders included), restored when the ghosts are made again.
    std::vector<engine::Ref<engine::GameObject>> sceneSlotsA_, sceneSlotsB_;
};
ENGINE_COMPONENT(Spawner)
