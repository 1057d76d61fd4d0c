#pragma once
// A bot's attack: what one attack costs its target (the kill cam shows it after a bot's kill).
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace QuarnelAI {

class Enemy_Attack : public engine::Behaviour {
public:
    int AttackDamage = 0;

    static void Describe(engine::TypeBuilder& t) { t.Field("AttackDamage", &Enemy_Attack::AttackDamage); }
};

ENGINE_COMPONENT_NAMED(Enemy_Attack, "QuarnelAI.Enemy_Attack")

}  // namespace QuarnelAI
