/*
 * Keeps one surviving counter object that adds to the shared prize and saves it on each step.
 */
#include "economy/RankCounter.h"

#include "platform/engine/PlayerPrefs.h"

void RankCounter::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void RankCounter::Start() {
    // A duplicate that still reaches Start must not run a second Tick, or the prize would grow
    // faster.
    if (instance.get() != this) return;
    RankLevelHesapla();
    rankPrize = engine::PlayerPrefs::GetInt("RankPrize", 100);
    StartCoroutine(Tick());
}

engine::Routine RankCounter::Tick() {
    for (;;) {
        // Adds before waiting, so the first gain comes at once: 100 at level 3 becomes 103.
        rankPrize += rankLevel;
        engine::PlayerPrefs::SetInt("RankPrize", rankPrize);
        co_await engine::WaitForSeconds(2);
    }
}

void RankCounter::RankLevelHesapla() {
    rankType = engine::PlayerPrefs::GetInt("RankType", rankType);
    if (rankType <= 2)
        rankLevel = 1;
    else if (rankType <= 6)
        rankLevel = 2;
    else if (rankType <= 10)
        rankLevel = 3;
    else if (rankType <= 15)
        rankLevel = 4;
    else if (rankType <= 20)
        rankLevel = 5;
    else if (rankType <= 25)
        rankLevel = 6;
}
