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

void RankCounter::RankLevelHesapla() {
    rankType = engine::PlayerPrefs::GetInt("RankType", rankType);
    if (rankType < 0) return;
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
