#include "ai/Enemy_Health.h"

#include <algorithm>

namespace QuarnelAI {

void Enemy_Health::Describe(engine::TypeBuilder& t) {
    t.Field("maxHealth", &Enemy_Health::maxHealth);
    t.Field("enemyHealth", &Enemy_Health::enemyHealth);
}

void Enemy_Health::DeductHealth(const HealthDeduction& hit) {
    enemyHealth = std::max(0, enemyHealth - std::max(0, hit.damage));
    if (onHealthDeduction) onHealthDeduction(hit);
}

}  // namespace QuarnelAI
