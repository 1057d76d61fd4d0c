/*
 * Picks a switched-off monster of a kind and brings it into play in timed steps. SpawnEnemy books
 * the monster in taken_, and the coroutine Place then moves it, switches it on and resets it. The
 * booking is needed because during the first wait the monster still looks free to the next call.
 * One table ties each kind number to a field name and a pool, and lookup, field registration and
 * the full reset all go through it.
 */
#include "ai/Enemy_Pooling.h"

#include <algorithm>

#include "ai/EnemyHub.h"

namespace {
using Member = Enemy_Pooling::Pool Enemy_Pooling::*;
// A pointer to member names a pool without naming an object, so one constant table serves every
// instance.
struct Entry {
    const char* name;
    Member pool;
};
// The index is the kind number, so rows must stay in kind order; a swapped pair would spawn the
// wrong monsters, and a missing row would leave a null name and pool at the end.
constexpr Entry kPools[QuarnelAI::SpawnerProximity::kKinds] = {
    {"skeleton0", &Enemy_Pooling::skeleton0},
    {"skeleton1", &Enemy_Pooling::skeleton1},
    {"skeleton2", &Enemy_Pooling::skeleton2},
    {"skeletonArcher0", &Enemy_Pooling::skeletonArcher0},
    {"skeletonArcher1", &Enemy_Pooling::skeletonArcher1},
    {"skeletonArcherBoss", &Enemy_Pooling::skeletonArcherBoss},
    {"minotaur_0", &Enemy_Pooling::minotaur_0},
    {"minotaur_1", &Enemy_Pooling::minotaur_1},
    {"minotaur_2", &Enemy_Pooling::minotaur_2},
    {"minotaur_Boss", &Enemy_Pooling::minotaur_Boss},
    {"magicTortoise_0", &Enemy_Pooling::magicTortoise_0},
    {"magicTortoise_1", &Enemy_Pooling::magicTortoise_1},
    {"magicTortoise_Boss", &Enemy_Pooling::magicTortoise_Boss},
    {"wolf_0", &Enemy_Pooling::wolf_0},
    {"wolf_1", &Enemy_Pooling::wolf_1},
    {"wolf_Boss", &Enemy_Pooling::wolf_Boss},
    {"Cobra_0", &Enemy_Pooling::Cobra_0},
    {"Cobra_1", &Enemy_Pooling::Cobra_1},
    {"Cobra_2", &Enemy_Pooling::Cobra_2},
    {"Cobra_Boss", &Enemy_Pooling::Cobra_Boss},
    {"Manticore_0", &Enemy_Pooling::Manticore_0},
    {"Manticore_1", &Enemy_Pooling::Manticore_1},
    {"Bat_0", &Enemy_Pooling::Bat_0},
    {"Bat_1", &Enemy_Pooling::Bat_1},
    {"Bat_2", &Enemy_Pooling::Bat_2},
    {"Bat_Boss", &Enemy_Pooling::Bat_Boss},
    {"BatMelee_0", &Enemy_Pooling::BatMelee_0},
    {"Cobra_Ranger", &Enemy_Pooling::Cobra_Ranger},
};
}  // namespace

const char* Enemy_Pooling::PoolName(int kind) {
    return kind >= 0 && kind < QuarnelAI::SpawnerProximity::kKinds ? kPools[kind].name : "";
}

Enemy_Pooling::Pool* Enemy_Pooling::PoolOf(int kind) {
    if (kind < 0 || kind >= QuarnelAI::SpawnerProximity::kKinds) return nullptr;
    // Applies the row's member pointer to this object: kind 3, for example, gives its
    // skeletonArcher0.
    return &(this->*kPools[kind].pool);
}

void Enemy_Pooling::Describe(engine::TypeBuilder& t) {
    for (const Entry& e : kPools) t.Field(e.name, e.pool);
}

// An unknown kind or a pool with no free monster spawns nothing, and the request is not kept for
// later.
void Enemy_Pooling::SpawnEnemy(engine::Vector3 position, int kind) {
    Pool* pool = PoolOf(kind);
    if (!pool) return;
    // Free: switched off and not already chosen by a placing still under way.
    for (auto& m : *pool) {
        if (!m || m->ActiveInHierarchy()) continue;
        if (std::find(taken_.begin(), taken_.end(), m) != taken_.end()) continue;
        // Booked before the coroutine starts, so two calls in the same frame get two different
        // monsters.
        taken_.push_back(m);
        StartCoroutine(Place(m, position));
        return;
    }
}

engine::Routine Enemy_Pooling::Place(engine::Ref<engine::GameObject> monster, engine::Vector3 position) {
    // Moved while still off, so it does not show up at its old place first.
    monster->GetTransform()->SetPosition(position);
    co_await engine::WaitForSeconds(0.2f);
    // The booking ends in the same step that switches the monster on, so no other call can pick it
    // in between.
    taken_.erase(std::remove(taken_.begin(), taken_.end(), monster), taken_.end());
    if (!monster) co_return;
    monster->SetActive(true);
    co_await engine::WaitForSeconds(0.1f);
    if (!monster) co_return;
    if (auto* reset = monster->GetComponent<QuarnelAI::Enemy_Reset>()) reset->EnemyReset(position);
    co_await engine::NextFrame();
}

void Enemy_Pooling::ResetEnemyPooling() {
    taken_.clear();
    for (int k = 0; k < QuarnelAI::SpawnerProximity::kKinds; ++k)
        for (auto& m : *PoolOf(k))
            if (m) m->SetActive(false);
}
