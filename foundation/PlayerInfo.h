#pragma once
// One row of a scoreboard or leaderboard table: rank, name, kills and deaths labels and the country flag.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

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
