/*
 * Plain public state with no logic of its own: nothing here checks, updates or synchronises the
 * values, and Describe registers each field under its own name with the engine's type builder.
 */
#pragma once
// The identity record on every avatar and bot, read by hit code, bots, the scoreboard and the kill feed.
#include <string>

#include "foundation/TessikType.h"
#include "platform/engine/Engine.h"

class PlayerNetworkInfo : public engine::Behaviour {
public:
    int teamID = 0;
    std::string playerName;
    int playerID = 0;
    int killCount = 0;
    int deathCount = 0;
    int countryID = 0;
    int strike = 0;
    int weaponIndex = 0;
    TessikType tessikType = TessikType::fire;
    int characterID = 0;

    static void Describe(engine::TypeBuilder& t) {
        // The enum's names go in before the tessikType field is described. WeaponSet::Describe
        // makes the same call, so it can run more than once.
        RegisterTessikTypeNames();
        using P = PlayerNetworkInfo;
        t.Field("teamID", &P::teamID);
        t.Field("playerName", &P::playerName);
        t.Field("playerID", &P::playerID);
        t.Field("killCount", &P::killCount);
        t.Field("deathCount", &P::deathCount);
        t.Field("countryID", &P::countryID);
        t.Field("strike", &P::strike);
        t.Field("weaponIndex", &P::weaponIndex);
        t.Field("tessikType", &P::tessikType);
        t.Field("characterID", &P::characterID);
    }
};
ENGINE_COMPONENT(PlayerNetworkInfo)
