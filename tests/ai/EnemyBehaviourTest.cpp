// Detection, navigation and attack on real colliders, agents and a fake clock.
#include "tests/ai/EnemyFixture.h"

namespace {

using namespace enemytest;

// An opponent as detection sees it: a collider tagged "Player" with a team and health.
engine::GameObject* Opponent(const char* name, engine::Vector3 at, int team, int health = 1000) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetTag("Player");
    go->GetTransform()->SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    go->AddComponent<PlayerNetworkInfo>()->teamID = team;
    auto* h = go->AddComponent<Enemy_Health>();
    h->enemyHealth = health;
    return go;
}

TEST_F(EnemyWorld, BotTargetsTheNearestLivingOpponentAndKeepsItWhileLinedUp) {
    Enemy bot = Make(true, 1);
    bot.attack->SetEnabled(false);  // its readiness timer still runs (timers end with the object)
    engine::GameObject* far = Opponent("Far", {0, 0, 30}, 2);
    engine::GameObject* mate = Opponent("Mate", {0, 0, 2}, 1);
    engine::GameObject* dead = Opponent("Dead", {0, 0, 3}, 2, 0);
    Run(2.6);  // past the first 2 s: no sight line needed
    EXPECT_EQ(bot.hub->myTarget.get(), far->GetTransform())
        << "team-mates and the fallen are skipped, not " << (bot.hub->myTarget ? bot.hub->myTarget->GetGameObject()->Name() : std::string("none"));

    engine::GameObject* near = Opponent("Near", {0, 0, 10}, 2);
    bot.attack->readyToFire = true;  // its rays meet a body: steady, it holds its target
    bot.attack->readyToFireTimer = 0.3f;
    Run(0.6);
    EXPECT_EQ(bot.hub->myTarget.get(), far->GetTransform());
    bot.attack->readyToFire = false;  // unsteady again: below 0.3 it takes the nearest
    Run(1.2);
    EXPECT_EQ(bot.hub->myTarget.get(), near->GetTransform());

    // Only team-mates left in reach: it goes on after the last opponent it chose, while that one lives.
    near->GetTransform()->SetPosition({0, 0, 400});
    engine::DestroyImmediate(far);
    Run(0.6);
    EXPECT_EQ(bot.hub->myTarget.get(), near->GetTransform());
    near->GetComponent<Enemy_Health>()->enemyHealth = 0;
    Run(0.6);
    EXPECT_FALSE(bot.hub->myTarget);

    // Nothing in the sphere at all: lost.
    bot.hub->CallEventEnemySetNavTarget(mate->GetTransform());
    engine::DestroyImmediate(mate);
    engine::DestroyImmediate(dead);
    Run(0.6);
    EXPECT_FALSE(bot.hub->myTarget);

    // While halted no search runs and the target stays.
    bot.hub->stopAI = true;
    bot.hub->CallEventEnemySetNavTarget(near->GetTransform());
    Run(1);
    EXPECT_EQ(bot.hub->myTarget.get(), near->GetTransform());
}

TEST_F(EnemyWorld, MonsterNeedsASightLineForTwoSecondsThenFindsTheLocalPlayerAnywhere) {
    // A ghost copy tagged "Player" like every avatar, far off and found first by tag.
    engine::GameObject* ghost = engine::GameObject::Create("Ghost");
    ghost->SetTag("Player");
    ghost->GetTransform()->SetPosition({0, 1, 300});
    Enemy monster = Make(false);
    monster.attack->SetEnabled(false);
    engine::GameObject* player = engine::GameObject::Create("Avatar");
    player->SetTag("Player");
    player->GetTransform()->SetPosition({0, 1, 8});
    player->AddComponent<engine::SphereCollider>();
    player->AddComponent<rt::NetworkView>()->viewID = 900;
    player->AddComponent<PlayerNetwork>();
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->GetTransform()->SetPosition({0, 1, 4});
    wall->AddComponent<engine::BoxCollider>()->SetSize({6, 4, 0.5f});
    Run(1.9);
    EXPECT_FALSE(monster.hub->myTarget) << "behind the wall";
    Run(0.6);
    EXPECT_EQ(monster.hub->myTarget.get(), player->GetTransform()) << "the local avatar, not the ghost";
}

TEST_F(EnemyWorld, MonsterChasesItsTargetToTheStoppingDistanceAndAHitPausesIt) {
    Floor();
    Enemy monster = Make(false, 1, 0, {-10, 0, 0});
    monster.detection->SetEnabled(false);
    monster.attack->attackRegularRange = 3.5f;
    monster.attack->SetEnabled(false);
    monster.attack->SetEnabled(true);  // stopping distance = range - 1
    monster.pursue->pursueSpeed = 6;
    monster.agent->SetAcceleration(30);
    int arrivals = 0, running = 0;
    monster.hub->EventEnemyReachedNavTarget.Add(this, "Count", [&] { ++arrivals; });
    monster.hub->EventEnemyRunning.Add(this, "Count", [&] { ++running; });
    engine::Transform* target = engine::GameObject::Create("Target")->GetTransform();
    target->SetPosition({10, 0, 0});
    monster.hub->CallEventEnemySetNavTarget(target);
    Run(1);
    ASSERT_TRUE(monster.hub->isOnRoute) << engine::NavigationWorld::Current().LastError();
    EXPECT_GT(running, 0);

    // A hit stops it for 0.2 s; a second hit 0.1 s later does not lengthen the pause.
    const float x = monster.go->GetTransform()->Position().x;
    monster.hub->CallEventEnemyDeductHealth(1, 0, 0, 0, 1);
    Run(0.1);
    monster.hub->CallEventEnemyDeductHealth(1, 0, 0, 0, 1);
    EXPECT_TRUE(monster.hub->isNavPaused);
    Run(0.12);
    EXPECT_FALSE(monster.hub->isNavPaused);
    EXPECT_NEAR(monster.go->GetTransform()->Position().x, x, 0.6f);

    Run(6);
    EXPECT_GE(arrivals, 1);
    const float gap = (target->Position() - monster.go->GetTransform()->Position()).Magnitude();
    EXPECT_LT(gap, 3.0f);
    EXPECT_GT(gap, 1.5f);
}

TEST_F(EnemyWorld, HitChanceFollowsTheDistanceRowsAndTheAimHandicap) {
    struct Case {
        float distance;
        int iq;
        float standard, tessik;
    } cases[] = {
        {120, 15, 5, 15},  {100, 0, 10, 55},  {100, 15, -5, 40}, {80, 10, 5, 50},  {40, 0, 20, 65},
        {35, 0, 25, 70},   {30, 0, 30, 75},   {25, 0, 35, 80},   {20, 0, 40, 85},  {15, 10, 50, 80},
        {10, 15, 80, 95},  {5, 15, 100, 100}, {0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(HitChanceFor(c.distance, c.iq, false), c.standard) << c.distance << " iq " << c.iq;
        EXPECT_FLOAT_EQ(HitChanceFor(c.distance, c.iq, true), c.tessik) << c.distance << " iq " << c.iq;
    }
}

TEST_F(EnemyWorld, BotFiresOnlyOnceSteadyAndReloadsAnEmptyClip) {
    Enemy shooter = Make(true, 1, 0, {0, 0, 0});
    Enemy victim = Make(true, 2, 4, {0, 0, 10});
    for (Enemy* e : {&shooter, &victim}) {
        e->detection->SetEnabled(false);
        e->pursue->SetEnabled(false);
        e->wander->SetEnabled(false);
    }
    victim.attack->SetEnabled(false);
    Run(2.7);  // spawn protection over: hit boxes on
    shooter.attack->readyToFireTimer = 0;
    shooter.attack->waitForAttack = 0;
    shooter.attack->attackRate = 0.1f;
    shooter.attack->attackRegularRange = 50;
    shooter.attack->bulletClip = 3;
    shooter.attack->hitChance = 100;  // the stored chance of a bot target
    shooter.attack->ghostMessage[0] = 40;
    shooter.emitter->SetLocalPosition({0, 1.0f, 0.6f});
    int shots = 0, reloads = 0;
    shooter.hub->EventEnemyAttack.Add(this, "Count", [&] { ++shots; });
    shooter.hub->EventEnemyReload.Add(this, "Count", [&] { ++reloads; });
    shooter.hub->CallEventEnemySetNavTarget(victim.go->GetTransform());

    Run(0.9);
    EXPECT_EQ(shots, 0) << "rays only aim until the readiness passes 1";
    EXPECT_EQ(victim.health->enemyHealth, 1000);
    Run(0.4);
    EXPECT_GE(shots, 1);
    EXPECT_EQ(reloads, shots >= 3 ? 1 : 0);
    Run(0.5);
    EXPECT_EQ(shots, 3) << "three rounds, then the reload";
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(victim.health->enemyHealth, 1000 - 3 * 40);
    Run(1.5);
    EXPECT_EQ(shots, 3) << "nothing during the 2.5 s reload";
    Run(2.0);  // steady again about 1 s after the reload
    EXPECT_GT(shots, 3);
    EXPECT_EQ(shooter.attack->bulletClip, 30 - (shots - 3));
}

}  // namespace
