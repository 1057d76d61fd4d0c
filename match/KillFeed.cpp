/*
 * Turns match events into coloured, timed lines and keeps them oldest first in a bounded list.
 * Both posting methods settle names and colours at once and hand a finished line to Append, which
 * trims the list, while Age drops lines whose time has run out. Additions and removals raise
 * GameSettings::updateActionReports; the countdown alone does not.
 */
#include "match/KillFeed.h"

#include <algorithm>

#include "match/GameSettings.h"

std::string KillFeed::SideColor(int colorRef, int ourTeam) {
    // The colour is relative to the viewer: with ourTeam 2, colorRef 2 gets team A's colour and
    // colorRef 1 team B's.
    if (colorRef == 1 || colorRef == 2) return colorRef == ourTeam ? GameSettings::teamAColor : GameSettings::teamBColor;
    return GameSettings::HUDColor;
}

std::string KillFeed::TeamColor(int colorRef) {
    if (colorRef == 1) return GameSettings::teamAColor;
    if (colorRef == 2) return GameSettings::teamBColor;
    return GameSettings::HUDColor;
}

void KillFeed::Post(std::string left, int icon, std::string right, int leftColorRef, int rightColorRef, int strike,
                    int ourTeam) {
    Append(ActionReport(std::move(left), icon, std::move(right), SideColor(leftColorRef, ourTeam),
                        SideColor(rightColorRef, ourTeam), kLineSeconds, strike));
}

void KillFeed::PostNation(int killerID, int icon, int killedID, int leftColorRef, int rightColorRef,
                          const std::function<std::string(int)>& nameOf) {
    Append(ActionReport(nameOf(killerID), icon, nameOf(killedID), TeamColor(leftColorRef), TeamColor(rightColorRef),
                        kLineSeconds, 0));
}

void KillFeed::Append(ActionReport line) {
    actionReports.push_back(std::move(line));
    // A negative limit counts as 0; cast unclamped, it would become a huge size and nothing would
    // be trimmed.
    const auto limit = static_cast<std::size_t>(std::max(0, GameSettings::actionReportsLimit));
    while (actionReports.size() > limit) actionReports.erase(actionReports.begin());
    GameSettings::updateActionReports = true;
}

void KillFeed::Age(float dt) {
    // Expiry is tested before the countdown, so a line that reaches 0 in this step stays until the
    // next call.
    const auto expired = std::remove_if(actionReports.begin(), actionReports.end(), [](const ActionReport& l) { return l.timer <= 0; });
    if (expired != actionReports.end()) {
        actionReports.erase(expired, actionReports.end());
        GameSettings::updateActionReports = true;
    }
    for (auto& l : actionReports) l.timer -= dt;
}

std::string NationName(int actor, int localActor, const std::string& localName,
                       const std::array<std::string, 4>& dostIsimler, const std::function<std::string(int)>& nickOf) {
    // Tested first, so a local actor numbered 0 to 3 still gets localName.
    if (actor == localActor) return localName;
    if (actor >= 0 && actor < 4) return dostIsimler[static_cast<std::size_t>(actor)];
    return nickOf ? nickOf(actor) : std::string();
}
