/*
 * Registers three small components with the engine, of which two expose a field by name so that
 * content can set it, and one has no members of its own.
 */
#pragma once
// A leaderboard and its on-screen rows; nothing fills them today.
#include <vector>

#include "foundation/PlayerInfo.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

class QuarnelLeaderboard : public engine::Behaviour {
public:
    // The leaderboard that woke last: Awake assigns without a check, so a second one replaces the
    // first.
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
