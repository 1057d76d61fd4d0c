/*
 * Steers one navigation agent from four components that share it and the flags on the hub. Pursue
 * and wander give it destinations and raise isOnRoute; arrival clears that flag and raises the
 * reached event, after which wander may pick again. A hit or a stop request drops the path and
 * sets isNavPaused, which keeps both from setting a destination until the flag is lowered. The
 * three polling components each keep their own nextCheck with a random interval, and all four
 * listen for the hub's death event between OnEnable and OnDisable.
 */
#include "ai/Enemy_Navigation.h"

#include "platform/engine/Random.h"

namespace QuarnelAI {

namespace {
float Now() { return engine::Time::Elapsed(); }
}  // namespace

// ---- pursue ----

void Enemy_NavPursue::Describe(engine::TypeBuilder& t) {
    using P = Enemy_NavPursue;
    t.Field("pursueSpeed", &P::pursueSpeed);
    t.Field("regularSpeed", &P::regularSpeed);
    t.Field("originSpeed", &P::originSpeed);
    t.Field("navMashHeightMin", &P::navMashHeightMin);
    t.Field("navMashHeightMax", &P::navMashHeightMax);
    t.Field("checkRate_speed", &P::checkRate_speed);
}

void Enemy_NavPursue::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) {
        myNavMeshAgent = agent;
        // DisableThis turns the agent off at death, so an enemy that is enabled again needs it
        // back on before it can move.
        agent->SetEnabled(true);
        agent->SetBaseOffset(engine::Random::Range(navMashHeightMin, navMashHeightMax));
    }
    // A random interval spreads the path requests of several enemies over different frames.
    checkRate = engine::Random::Range(0.1f, 0.2f);
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_NavPursue::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

void Enemy_NavPursue::Update() {
    RunAnim();
    if (Now() > nextCheck) {
        nextCheck = Now() + checkRate;
        TryToChaseTarget();
    }
    if (Now() > nextCheck_speed) {
        // For example, a redraw at 10 s with the default rate of 1 and a draw of 2 puts the next
        // one at 13 s.
        nextCheck_speed = Now() + checkRate_speed + static_cast<float>(engine::Random::Range(0, 3));
        ChangeSpeed();
    }
}

void Enemy_NavPursue::RunAnim() {
    if (!enemyMaster || !myNavMeshAgent) return;
    // The limit lies between the default regular speed of 2 and pursue speed of 4; slow movement
    // up to 3 is reported as idle too.
    if (myNavMeshAgent->Velocity().Magnitude() > 3.0f)
        enemyMaster->CallEventEnemyRunning();
    else
        enemyMaster->CallEventEnemyIdle();
}

void Enemy_NavPursue::TryToChaseTarget() {
    if (!enemyMaster || !myNavMeshAgent) return;
    if (enemyMaster->myTarget && !enemyMaster->isNavPaused) {
        // Set again at each check because the target may move; between checks the agent heads for
        // the last known position.
        myNavMeshAgent->SetDestination(enemyMaster->myTarget->Position());
        myNavMeshAgent->SetSpeed(pursueSpeed);
        // An enemy already within stopping distance is not put back on route, so arrival does not
        // report it again and again.
        if (myNavMeshAgent->RemainingDistance() > myNavMeshAgent->StoppingDistance()) enemyMaster->isOnRoute = true;
    } else {
        // Without a target or during a pause only the speed changes; a destination that wander has
        // set stays in force.
        myNavMeshAgent->SetSpeed(regularSpeed);
    }
}

void Enemy_NavPursue::ChangeSpeed() {
    if (!enemyMaster || !enemyMaster->networked) return;
    float speed = originSpeed + engine::Random::Range(-2.0f, 2.0f);
    pursueSpeed = regularSpeed = speed;
}

void Enemy_NavPursue::DisableThis() {
    // Of the four death handlers only this one turns off the agent; the others just end their own
    // work.
    if (myNavMeshAgent) myNavMeshAgent->SetEnabled(false);
    SetEnabled(false);
}

// ---- wander ----

void Enemy_NavWander::Describe(engine::TypeBuilder& t) { t.Field("wanderRange", &Enemy_NavWander::wanderRange); }

void Enemy_NavWander::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    myNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    myTransform = GetTransform();
    checkRate = engine::Random::Range(0.3f, 0.4f);
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_NavWander::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

void Enemy_NavWander::Update() {
    if (Now() <= nextCheck) return;
    nextCheck = Now() + checkRate;
    // A new random destination would otherwise override a chase, cut short a walk still under way
    // or end a pause early.
    if (!enemyMaster || enemyMaster->myTarget || enemyMaster->isOnRoute || enemyMaster->isNavPaused) return;
    // The random vector is at most 1 long, so with the default range of 50 the point lies up to 50
    // units away, height included.
    engine::Vector3 candidate = myTransform->Position() + engine::Random::InsideUnitSphere() * wanderRange;
    if (!engine::NavMesh::SamplePosition(candidate, &navHit, 10.0f, engine::NavMesh::AllAreas)) return;
    wanderTarget = navHit.position;
    if (myNavMeshAgent) myNavMeshAgent->SetDestination(wanderTarget);
    enemyMaster->isOnRoute = true;
    if (enemyMaster->networked)
        enemyMaster->CallEventEnemyRunning();
    else
        enemyMaster->CallEventEnemyWalking();
}

// ---- pause ----

void Enemy_NavPause::Describe(engine::TypeBuilder& t) { t.Field("pauseTime", &Enemy_NavPause::pauseTime); }

void Enemy_NavPause::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    myNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!enemyMaster) return;
    // Listeners are registered under this object and a name; OnDisable must pass the same names to
    // take them off.
    enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
    enemyMaster->EventEnemyDeductHealth.Add(this, "RauseNavMeshAgent",
                                            [this](int a, int b, int c, int d, int e) { RauseNavMeshAgent(a, b, c, d, e); });
    enemyMaster->EventEnemyStopMove.Add(this, "StopWhenAttack", [this] { StopWhenAttack(); });
}

void Enemy_NavPause::OnDisable() {
    if (!enemyMaster) return;
    enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
    enemyMaster->EventEnemyDeductHealth.Remove(this, "RauseNavMeshAgent");
    enemyMaster->EventEnemyStopMove.Remove(this, "StopWhenAttack");
}

void Enemy_NavPause::Pause() {
    // After death the agent is off, so a late hit ends here and starts no new wait.
    if (!enemyMaster || !myNavMeshAgent || !myNavMeshAgent->IsActiveAndEnabled()) return;
    myNavMeshAgent->ResetPath();
    enemyMaster->isNavPaused = true;
    StartCoroutine(RestartNavMeshAgent());
}

engine::Routine Enemy_NavPause::RestartNavMeshAgent() {
    co_await engine::WaitForSeconds(pauseTime);
    if (enemyMaster) enemyMaster->isNavPaused = false;
}

// ---- arrival ----

void Enemy_DestinationReached::Describe(engine::TypeBuilder&) {}

void Enemy_DestinationReached::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    myNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    checkRate = engine::Random::Range(0.3f, 0.4f);
    if (enemyMaster) enemyMaster->EventEnemyDie.Add(this, "DisableThis", [this] { DisableThis(); });
}

void Enemy_DestinationReached::OnDisable() {
    if (enemyMaster) enemyMaster->EventEnemyDie.Remove(this, "DisableThis");
}

void Enemy_DestinationReached::Update() {
    if (Now() <= nextCheck) return;
    nextCheck = Now() + checkRate;
    if (!enemyMaster || !myNavMeshAgent || !enemyMaster->isOnRoute) return;
    // This mirrors the chase's test for being on route: at exactly the stopping distance neither
    // of them changes the flag.
    if (myNavMeshAgent->RemainingDistance() < myNavMeshAgent->StoppingDistance()) {
        // Cleared before the event goes out, so that a listener reading the hub finds the enemy
        // off its route.
        enemyMaster->isOnRoute = false;
        enemyMaster->CallEventEnemyReachedNavTarget();
    }
}

}  // namespace QuarnelAI
