#pragma once
// The match's bot spawner on the match-controller object, so far its entry point: the master asks it to fill
// the room with bots for both teams unless the room is private.
#include <optional>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class Networked_Spawner : public engine::Behaviour {
public:
    bool privateRoom = false;          // preference "PrivateRoom" not 0, read at start
    std::optional<int> requestedTeam;  // the side the master joined, once bots were asked for

    // Asks for the room's bots; ignored in a private room.
    void SpawnMobs(int masterTeamID);

    void Start() override;
    static void Describe(engine::TypeBuilder& t) {}
};
ENGINE_COMPONENT(Networked_Spawner)
