#pragma once
// The kill feed: the last few kill, join and leave lines with their colour tags, aged each physics step.
#include <array>
#include <functional>
#include <string>
#include <vector>

struct ActionReport {
    std::string leftText;
    int middleText = -1;  // icon id; -1 none
    std::string rightText;
    std::string leftTextColor;
    std::string rightTextColor;
    float timer = 5;
    int strike = 0;

    ActionReport() = default;
    ActionReport(std::string left, int middle, std::string right, std::string leftColor, std::string rightColor,
                 float time, int strikeCount)
        : leftText(std::move(left)), middleText(middle), rightText(std::move(right)),
          leftTextColor(std::move(leftColor)), rightTextColor(std::move(rightColor)), timer(time),
          strike(strikeCount) {}
};

class KillFeed {
public:
    static constexpr float kLineSeconds = 5;

    std::vector<ActionReport> actionReports;  // oldest first

    // Colour tag of a side: 1 and 2 are teams (the local side gets team A's colour), anything else neutral.
    static std::string SideColor(int colorRef, int ourTeam);
    // Colour tag of a team taken as it is (nation lines).
    static std::string TeamColor(int colorRef);

    void Post(std::string left, int icon, std::string right, int leftColorRef, int rightColorRef, int strike,
              int ourTeam);
    // A nation line; `nameOf` gives the name for an actor number.
    void PostNation(int killerID, int icon, int killedID, int leftColorRef, int rightColorRef,
                    const std::function<std::string(int)>& nameOf);
    // One physics step: expired lines go, the others lose `dt`.
    void Age(float dt);

private:
    void Append(ActionReport line);
};

// Name of a nation match's actor: the local name for the local actor, an ally name for actors 0-3, else the nick.
std::string NationName(int actor, int localActor, const std::string& localName,
                       const std::array<std::string, 4>& dostIsimler, const std::function<std::string(int)>& nickOf);
