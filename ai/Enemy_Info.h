#pragma once
#include <string>

#include "platform/engine/Engine.h"

namespace QuarnelAI {

// A record on the enemy template naming it; nothing reads it.
class Enemy_Info : public engine::Behaviour {
public:
    std::string enemyName;
    static void Describe(engine::TypeBuilder& t) { t.Field("enemyName", &Enemy_Info::enemyName); }
};

ENGINE_COMPONENT_NAMED(Enemy_Info, "QuarnelAI.Enemy_Info")

}  // namespace QuarnelAI
