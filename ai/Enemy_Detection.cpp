/*
 * Picks whom an enemy goes after and tells its hub through the SetNavTarget and LostTarget events.
 * Update runs a throttled search: networked enemies filter a sphere of colliders by team and
 * health and take the nearest, others look for a player. Both ways lead to
 * CanPotentialTargetBeSeen, which applies the sight test. Two seconds after each enable quickFind
 * turns on and that test is skipped, so targets are then accepted without being seen.
 */
#include "ai/Enemy_Detection.h"

#include <limits>

#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Health.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"

namespace QuarnelAI {

void Enemy_Detection::Describe(engine::TypeBuilder& t) {
    t.Field("head", &Enemy_Detection::head);
    t.Field("playerLayer", &Enemy_Detection::playerLayer);
    t.Field("sightLayer", &Enemy_Detection::sightLayer);
    t.Field("detecRadius", &Enemy_Detection::detecRadius);
    t.Method("DisableThis", &Enemy_Detection::DisableThis);
}

// An empty result means that neither component is there, which callers must keep apart from a
// health of 0 or less, meaning dead.
std::optional<int> OpponentHealth(const engine::GameObject& go) {
    if (auto* h = go.GetComponent<Enemy_Health>()) return h->enemyHealth;
    if (auto* p = go.GetComponent<PlayerNetwork>()) return p->currentHP;
    return std::nullopt;
}

void Enemy_Detection::OnEnable() {
    enemies.clear();
    enemyMaster = GetComponent<Enemy_Master>();
    // Announces that no target is held, in case the hub's listeners still keep one from before the
    // last disable.
    if (enemyMaster) enemyMaster->CallEventEnemyLostTarget();
    enemyAttack = GetComponent<Enemy_Attack>();
    if (enemyMaster && enemyMaster->networked) _playerNetworkInfo = GetComponent<PlayerNetworkInfo>();
    myTransform = GetTransform();
    if (!head) head = myTransform;
    checkRate = engine::Random::Range(0.3f, 0.5f);
    quickTimer_ = StartCoroutine(QuickFindTimer());
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_Detection::OnDisable() {
    // A timer left running could set quickFind too early in the next enable, whose own two seconds
    // have just begun.
    StopCoroutine(quickTimer_);
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

engine::Routine Enemy_Detection::QuickFindTimer() {
    quickFind = false;
    co_await engine::WaitForSeconds(2);
    quickFind = true;
}

void Enemy_Detection::Update() {
    if (!enemyMaster || enemyMaster->stopAI) return;
    if (engine::Time::Elapsed() <= nextCheck) return;
    nextCheck = engine::Time::Elapsed() + checkRate;
    if (enemyMaster->networked)
        OnlineStep();
    else
        MissionStep();
}

void Enemy_Detection::OnlineStep() {
    auto found = engine::Physics::OverlapSphere(myTransform->Position(), detecRadius,
                                                static_cast<std::uint32_t>(playerLayer));
    if (found.empty()) {
        enemyMaster->CallEventEnemyLostTarget();
        return;
    }
    // While the attack's timer stands at 0.3 or more no new target is chosen and the current one
    // is kept; an empty sphere, handled above, still drops it.
    if (enemyAttack && enemyAttack->readyToFireTimer >= 0.3f) return;
    enemies.clear();
    const int ownTeam = _playerNetworkInfo ? _playerNetworkInfo->teamID : 0;
    for (engine::Collider* c : found) {
        if (!c || !c->IsAlive() || !c->CompareTag("Player")) continue;
        engine::GameObject* go = c->GetGameObject();
        if (go == GetGameObject()) continue;
        auto* info = go->GetComponent<PlayerNetworkInfo>();
        if (!info) {
            engine::LogWarning("Enemy_Detection: a \"Player\" collider without PlayerNetworkInfo skipped");
            continue;
        }
        if (info->teamID == ownTeam) continue;
        std::optional<int> hp = OpponentHealth(*go);
        if (hp && *hp > 0) AddTransformToList(c->GetTransform());
    }
    nearEnemyTransform = GetClosestEnemy(enemies);
    if (!nearEnemyTransform) return;
    // Health is read again because GetClosestEnemy can answer with a target from an earlier
    // search, which may have died since; that case ends in LostTarget.
    std::optional<int> hp = OpponentHealth(*nearEnemyTransform->GetGameObject());
    if (!hp) return;
    if (*hp > 0)
        CanPotentialTargetBeSeen(nearEnemyTransform.get());
    else
        enemyMaster->CallEventEnemyLostTarget();
}

void Enemy_Detection::MissionStep() {
    // Past the first two seconds the local player is taken directly, whatever the distance, with
    // no sphere search or sight line.
    if (quickFind) {
        if (engine::GameObject* player = LocalPlayerAvatar()) CanPotentialTargetBeSeen(player->GetTransform());
        return;
    }
    auto found = engine::Physics::OverlapSphere(myTransform->Position(), detecRadius,
                                                static_cast<std::uint32_t>(playerLayer));
    if (found.empty()) {
        enemyMaster->CallEventEnemyLostTarget();
        return;
    }
    for (engine::Collider* c : found) {
        if (!c || !c->IsAlive() || !c->CompareTag("Player")) continue;
        if (CanPotentialTargetBeSeen(c->GetTransform())) return;
    }
}

bool Enemy_Detection::CanPotentialTargetBeSeen(engine::Transform* target) {
    if (!target || !enemyMaster) return false;
    if (quickFind) {
        enemyMaster->CallEventEnemySetNavTarget(target);
        return true;
    }
    engine::Transform* from = head ? head.get() : myTransform.get();
    if (!engine::Physics::Linecast(from->Position(), target->Position(), &hit,
                                   static_cast<std::uint32_t>(sightLayer))) {
        // Nothing on the sight layers was hit, not even the target, so it is dropped. A line
        // blocked by another object returns false below without an event, leaving the hub's
        // current target as it is.
        enemyMaster->CallEventEnemyLostTarget();
        return false;
    }
    if (hit.GetTransform() != target) return false;
    enemyMaster->CallEventEnemySetNavTarget(target);
    return true;
}

// tMin is not cleared first, so an empty list returns the previous winner. With distances 12, 7
// and 7 the second entry wins, as a tie keeps the earlier one.
engine::Transform* Enemy_Detection::GetClosestEnemy(const std::vector<engine::Ref<engine::Transform>>& list) {
    float best = std::numeric_limits<float>::infinity();
    const engine::Vector3 own = myTransform ? myTransform->Position() : GetTransform()->Position();
    for (const auto& t : list) {
        if (!t) continue;
        float d = engine::Vector3::Distance(t->Position(), own);
        if (d < best) {
            best = d;
            tMin = t;
        }
    }
    return tMin.get();
}

}  // namespace QuarnelAI
