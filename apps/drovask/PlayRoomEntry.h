#pragma once
// The script step "enterRoom": enters a match room the way the menu will, before the menu exists. It logs in
// to the backend, takes a room ticket for the region, connects, joins or creates the room with the match's
// room properties, publishes the player's join properties, pauses the realtime queue and loads the map scene
// named by the room's "MapName" (the menu's hand-off).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/drovask/PlayScript.h"

namespace backend {
class Client;
}
namespace rt {
class Client;
}

class PlayRoomEntry {
  public:
    PlayRoomEntry(backend::Client& backend, rt::Client& rooms);
    ~PlayRoomEntry();
    // The step, for Runner::AddStepKind("enterRoom", ...).
    play::Status Step(const play::Step& step, bool first, std::string& error);
    // What the client saw of the room: its name, own actor, master, the players by actor and nick name,
    // and the room's properties; null before a room was joined.
    nlohmann::ordered_json Report() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
