#pragma once
// What a headless input script may touch and wait on in a match, read from the game's public state each
// time the runner asks (engine::PlayProbes; docs/play-script.md names them): the movement pad, the look
// area, the fire and chat buttons, the view, the players present, the round state, the local player's
// health, team and counts, the room's scoreboard, what the round paid, and the user data the client saved.
#include <string>
#include <vector>

#include "platform/engine/PlayProbes.h"

namespace rt {
class Client;
}
class SavedUserData;

class GameProbes {
public:
    // Publishes every probe until destroyed. `saved` may be null (no "storedProfile").
    GameProbes(rt::Client& rooms, const SavedUserData* saved);
    // Once per frame: keeps the scoreboard as it stood when the last round ended and what that round paid,
    // so a client that stays on into the next round (or leaves) still shows them.
    void Update();

private:
    rt::Client& rooms_;
    std::string finalBoard_;  // "" until a round has ended
    bool roundOver_ = false;
    int paidCoins_ = -1, paidXp_ = -1;  // -1 until a round has paid
    std::vector<engine::ProbeHandle> handles_;
};
