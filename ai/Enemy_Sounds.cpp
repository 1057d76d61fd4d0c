/*
 * Plays an enemy's attack clip on request and ties the hit and death handlers, which are empty, to
 * the hub's events while enabled.
 */
#include "ai/Enemy_Sounds.h"

namespace QuarnelAI {

void Enemy_Sounds::Describe(engine::TypeBuilder& t) {
    using S = Enemy_Sounds;
    t.Field("_audioSource", &S::_audioSource);
    t.Field("spawn", &S::spawn);
    t.Field("hit", &S::hit);
    t.Field("attack", &S::attack);
    t.Field("death", &S::death);
}

void Enemy_Sounds::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    if (!enemyMaster) return;
    enemyMaster->EventEnemyDie.Add(this, "PlayDeath", [this] { PlayDeath(); });
    enemyMaster->EventEnemyDeductHealth.Add(this, "PlayHit",
                                            [this](int a, int b, int c, int d, int e) { PlayHit(a, b, c, d, e); });
}

void Enemy_Sounds::OnDisable() {
    // The hub is looked up again, and both handlers go by the names they were added under.
    enemyMaster = GetComponent<Enemy_Master>();
    if (!enemyMaster) return;
    enemyMaster->EventEnemyDie.Remove(this, "PlayDeath");
    enemyMaster->EventEnemyDeductHealth.Remove(this, "PlayHit");
}

void Enemy_Sounds::PlayAttack() {
    // For a bot, Mob::ApplyWeapon replaces this clip with the fire sound of its weapon.
    if (_audioSource && attack) _audioSource->PlayOneShot(attack.get());
}

}  // namespace QuarnelAI
