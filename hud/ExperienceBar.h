#pragma once
// The animated experience bar's arithmetic: the shown value eases toward its target by the frame
// time, and the level rises when the bar passes 99 %, keeping the remainder of the target divided by
// the old requirement. All sums stay in single precision.
#include <vector>

struct ExperienceBar {
    float gelenXp = 0;    // experience at preparation, later the remainder after a level-up
    int playerLevel = 1;  // level shown
    float maxlvlEXP = 0;  // requirement of the shown level
    float baslangic = 0;  // value shown
    float bitis = 0;      // its target
    float timer = 0;
    bool resetBar = true;  // the next run first waits 1 s
    // A level-up already happened in this bar: the next one needs the full requirement, so a remainder
    // between 99 % and 100 % of a repeated requirement cannot raise levels forever.
    bool levelledUp = false;

    // Requirement of `level`: entry level - 1; levels past the end use the last entry, levels below 1
    // the first; an empty table gives 0.
    static float Requirement(const std::vector<int>& table, int level);

    // Starts a bar at `xp` of `level` that will add `added`.
    void Prepare(float xp, int level, float added, const std::vector<int>& table);
    // Starts a new bar at `xp` that will add `added`, keeping the level and requirement shown.
    void Continue(float xp, float added);
    // Slider value of the shown value (0..1; 0 when the requirement is not positive).
    float Ratio() const;
    // One step of `dt` seconds: Advance, then (after the widgets show the value) LevelUpIfFull.
    void Advance(float dt);
    // At 99 % or more (100 % after a first level-up): next level, the remainder of the target as the new target; true when it rose.
    bool LevelUpIfFull(const std::vector<int>& table);
    bool Tick(float dt, const std::vector<int>& table) {
        Advance(dt);
        return LevelUpIfFull(table);
    }
    bool Done() const { return baslangic == bitis; }
};
