#pragma once
// A bot's or monster's health. The hit relays deduct from it; the bot's own behaviour listens to the
// deduction event (death, killer credit and experience are its listeners' work).
#include <functional>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace QuarnelAI {

// One health deduction as the hit relay raises it.
struct HealthDeduction {
    int damage = 0;
    int killerID = 0;
    int killerTeam = 0;
    int killerWeapon = 0;
    int bodyPart = 1;  // the relay's damage multiplier: 1 a body hit, anything else a head hit
};

class Enemy_Health : public engine::Behaviour {
public:
    int maxHealth = 100;
    int enemyHealth = 100;

    // Raised after each deduction with the health already lowered.
    std::function<void(const HealthDeduction&)> onHealthDeduction;

    // Lowers the health by the damage (never below 0; negative damage heals nothing) and raises the event.
    void DeductHealth(const HealthDeduction& hit);

    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_Health, "QuarnelAI.Enemy_Health")

}  // namespace QuarnelAI
