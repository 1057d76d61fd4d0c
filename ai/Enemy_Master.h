#pragma once
// The event hub of one enemy: its listener components raise and hear these events and share the few flags
// below; they never drive one another directly.
#include "ai/EnemyEvent.h"
#include "platform/engine/Engine.h"
#include "platform/netobj/NetObjects.h"

namespace QuarnelAI {

class Enemy_Master : public engine::Behaviour {
public:
    using GeneralEvent = EnemyEvent<>;
    // health to take away, killer id, killer team, killer's kill-feed weapon id, body part
    using HealthEvent = EnemyEvent<int, int, int, int, int>;
    using NavTargetEvent = EnemyEvent<engine::Transform*>;

    bool networked = false;                    // an online bot (its AI runs on the master client)
    engine::Ref<rt::NetworkView> pv;           // every remote call of the enemy goes through it
    engine::Ref<engine::Transform> myTarget;   // set and cleared only by the two target events
    engine::Ref<engine::Transform> barTransform;  // what the hit target's energy bar follows
    bool isOnRoute = false;
    bool isNavPaused = false;
    bool stopAI = false;  // while set, detection and attacks pause

    GeneralEvent EventEnemyDie, EventEnemyWalking, EventEnemyReachedNavTarget, EventEnemyAttack,
        EventEnemyLostTarget, EventEnemyRunning, EventEnemyIdle, EventEnemyReset, EventEnemyReload,
        EventEnemyStopMove;
    HealthEvent EventEnemyDeductHealth;
    NavTargetEvent EventEnemySetNavTarget;

    void CallEventEnemyDie() { EventEnemyDie.Raise(); }
    void CallEventEnemyWalking() { EventEnemyWalking.Raise(); }
    void CallEventEnemyReachedNavTarget() { EventEnemyReachedNavTarget.Raise(); }
    void CallEventEnemyAttack() { EventEnemyAttack.Raise(); }
    void CallEventEnemyRunning() { EventEnemyRunning.Raise(); }
    void CallEventEnemyIdle() { EventEnemyIdle.Raise(); }
    void CallEventEnemyReset() { EventEnemyReset.Raise(); }
    void CallEventEnemyReload() { EventEnemyReload.Raise(); }
    void CallEventEnemyStopMove() { EventEnemyStopMove.Raise(); }
    void CallEventEnemyDeductHealth(int health, int killerID, int killerTeamID, int killerWeaponID, int bodyPart) {
        EventEnemyDeductHealth.Raise(health, killerID, killerTeamID, killerWeaponID, bodyPart);
    }
    void CallEventEnemySetNavTarget(engine::Transform* target) {
        EventEnemySetNavTarget.Raise(target);
        myTarget = target;
    }
    void CallEventEnemyLostTarget() {
        EventEnemyLostTarget.Raise();
        myTarget = nullptr;
    }

    // The hub's network view: `pv`, else the view on the enemy's object or its parents.
    rt::NetworkView* View();
    // The master client (or an offline room) runs an online bot's AI.
    static bool IsMasterClient();

    static void Describe(engine::TypeBuilder& t);
};

ENGINE_COMPONENT_NAMED(Enemy_Master, "QuarnelAI.Enemy_Master")

// The local player's avatar: the match controller's own player, else the avatar tagged "Player" that this
// client owns (bots, ghosts and other players' copies carry the tag too). Null when there is none.
engine::GameObject* LocalPlayerAvatar();

}  // namespace QuarnelAI
