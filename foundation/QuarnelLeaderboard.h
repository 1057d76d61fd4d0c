#pragma once
// A leaderboard and its on-screen rows; nothing fills them today.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

// One leaderboard row on screen.
class PlayerInfo : public engine::Behaviour {
public:
    engine::Ref<ui::UILabel> rank, name, kill, deaths;
    engine::Ref<ui::UISprite> flag;
    static void Describe(engine::TypeBuilder& t) {
        t.Field("rank", &PlayerInfo::rank);
        t.Field("name", &PlayerInfo::name);
        t.Field("kill", &PlayerInfo::kill);
        t.Field("deaths", &PlayerInfo::deaths);
        t.Field("flag", &PlayerInfo::flag);
    }
};
ENGINE_COMPONENT(PlayerInfo)

class QuarnelLeaderboard : public engine::Behaviour {
public:
    static inline engine::Ref<QuarnelLeaderboard> Static;
    std::vector<engine::Ref<PlayerInfo>> playerInfos;
    void Awake() override { Static = this; }
    static void Describe(engine::TypeBuilder& t) { t.Field("playerInfos", &QuarnelLeaderboard::playerInfos); }
};
ENGINE_COMPONENT(QuarnelLeaderboard)

class QuarnelDataBase : public engine::Behaviour {};
ENGINE_COMPONENT(QuarnelDataBase)

class PlayerGhost : public engine::Behaviour {
public:
    bool playerGhost = false;
    static void Describe(engine::TypeBuilder& t) { t.Field("playerGhost", &PlayerGhost::playerGhost); }
};
ENGINE_COMPONENT(PlayerGhost)
