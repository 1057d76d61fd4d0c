#pragma once
// What an input script (and the window's desktop controls) may touch and wait on in a match, read from the
// game's public state each time it is asked (engine::PlayProbes; docs/play-script.md names them): the
// movement pad, the look area, the fire and chat buttons, the view, the players present, the round state,
// the local player's health, team and counts, the room's scoreboard, the kill feed's kill lines, the coins
// held on entering the room, what the round paid, the user data the client saved, the login's method and
// name, the last toast shown, the box prize's win count, whether (and since when) a rewarded video may be offered,
// the quest counters and completion banners, and the bots present with how far each one's copy has moved.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/drovask/KillLineLog.h"
#include "platform/engine/Math.h"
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
    // so a client that stays on into the next round (or leaves) still shows them, and every kill line the
    // feed has shown (a line stays on screen for 5 s only), and the latest toast (shown for a few seconds).
    void Update();

private:
    rt::Client& rooms_;
    std::string finalBoard_;  // "" until a round has ended
    std::optional<double> finalKills_, finalDeaths_;  // the own counts as that round ended
    bool roundOver_ = false;
    double roundStart_ = -1, roundTime_ = -1;  // network time the round's play started; its length once over
    int paidCoins_ = -1, paidXp_ = -1;  // -1 until a round has paid
    int coinsAtEntry_ = -1;             // the profile's coins when the room was first seen; -1 before
    int prizeAtEntry_ = -1;             // the box prize's win count then; -1 before
    KillLineLog killLines_;
    std::string lastToast_;
    float videoReadyAt_ = -1;  // seconds since start when a rewarded video was first ready; -1 before
    int questBanners_[3] = {0, 0, 0};  // quest-completion banners raised, by quest slot
    std::set<std::pair<const void*, std::string>> shownToasts_;  // toast views shown in the last frame, by text
    // Each bot this client has shown, by player id: its name and team and the path its copy has walked.
    struct BotSeen {
        std::string name;
        int team = 0;
        engine::Vector3 last;
        double moved = 0;
    };
    std::map<int, BotSeen> bots_;
    std::vector<engine::ProbeHandle> handles_;
};
