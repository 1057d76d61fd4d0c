#pragma once
// The script step "enterRoom": enters a match room through the menu. It logs in to the backend, takes a room
// ticket for the region and connects (the login scene's part), opens the "Menu" scene and has its
// ConnectMenu join or create the room with the match's room properties (after a login through the login panel it
// only waits for the menu that scene opens, whose own connection takes the ticket); the menu then publishes the player's
// join properties, pauses the realtime queue, loads the map named by the room's "MapName" and hands over to
// the match controller. The step ends when the controller runs and the queue has resumed.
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
    // A returning player's preferences: the tutorial done, manual fire, the button layout saved (its
    // defaults), today's daily reward taken, so the menu opens on its main screen and the match shows its
    // full controls.
    static void SetReturningPlayer();
    // Players in the room this client is in; -1 when in none.
    int PlayersInRoom() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
