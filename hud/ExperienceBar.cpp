/*
 * Animates an experience bar from baslangic, the value shown, towards bitis. Prepare or Continue
 * sets both, Advance moves the bar by a time step, and LevelUpIfFull tests the result and starts
 * the next level.
 */
#include "hud/ExperienceBar.h"

#include <algorithm>
#include <cmath>

float ExperienceBar::Requirement(const std::vector<int>& table, int level) {
    if (table.empty()) return 0;
    // Level 1 uses entry 0; levels beyond the table keep its last entry.
    int i = std::clamp(level - 1, 0, static_cast<int>(table.size()) - 1);
    return static_cast<float>(table[static_cast<std::size_t>(i)]);
}

void ExperienceBar::Prepare(float xp, int level, float added, const std::vector<int>& table) {
    gelenXp = xp;
    playerLevel = level;
    maxlvlEXP = Requirement(table, playerLevel);
    baslangic = gelenXp;
    resetBar = true;
    timer = 0;
    bitis = gelenXp + added;
    levelledUp = false;
}

void ExperienceBar::Continue(float xp, float added) {
    gelenXp = baslangic = xp;
    bitis = xp + added;
    resetBar = true;
    timer = 0;
    levelledUp = false;  // a new bar: its first level-up comes at 99 % again
}

float ExperienceBar::Ratio() const {
    if (!(maxlvlEXP > 0)) return 0;
    return std::clamp(baslangic / maxlvlEXP, 0.0f, 1.0f);
}

void ExperienceBar::Advance(float dt) {
    timer += dt;
    // The share of the remaining gap grows with timer, so once timer reaches 1 the bar lands on
    // bitis.
    baslangic += (bitis - baslangic) * std::clamp(timer, 0.0f, 1.0f);
}

bool ExperienceBar::LevelUpIfFull(const std::vector<int>& table) {
    if (maxlvlEXP > 0 && Ratio() >= (levelledUp ? 1.0f : 0.99f)) {
        levelledUp = true;
        playerLevel += 1;
        // The surplus carries over: 130 of 100 leaves 30, filled from 0. This needs the old
        // level's maxlvlEXP, so it must come before the new requirement is read.
        gelenXp = std::fmod(bitis, maxlvlEXP);
        baslangic = 0;
        bitis = gelenXp;
        maxlvlEXP = Requirement(table, playerLevel);
        return true;
    }
    return false;
}
