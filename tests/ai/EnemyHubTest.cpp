// The hub's events, the death cascade, and a mission monster's damage, death and difficulty.
#include "tests/ai/EnemyFixture.h"

#include "platform/engine/PlayerPrefs.h"

namespace {

using namespace enemytest;

// Drives single enemies by hand and checks what the hub's listeners leave behind: targets, health,
// experience points and switched-off parts. A hit enters through a hit box or directly as the
// hub's deduct event and ends up in Enemy_Health; the hit that empties it brings the die event.
// That event shuts down the AI and starts the countdown to the enemy's removal. Tests of
// difficulty write zorlukLevel before calling Make, as the level counts only at the first enable.
TEST_F(EnemyWorld, TargetEventsSetTheTargetWithoutListenersAndADisabledListenerHearsNothing) {
    Enemy e = Make(false);
    engine::Transform* player = engine::GameObject::Create("Player")->GetTransform();
    Enemy_Master bare;  // a hub with no listener at all
    bare.CallEventEnemySetNavTarget(player);
    EXPECT_EQ(bare.myTarget.get(), player);
    bare.CallEventEnemyLostTarget();
    EXPECT_FALSE(bare.myTarget);

    // The attack keeps its own copy through LostTarget; the hub clears its own.
    e.hub->CallEventEnemySetNavTarget(player);
    e.hub->CallEventEnemyLostTarget();
    EXPECT_FALSE(e.hub->myTarget);
    EXPECT_EQ(e.attack->attackTarget.get(), player);

    // Switched off, the detection does not hear Die; on again, it hears it once.
    const int before = e.hub->EventEnemyDie.Count();
    e.detection->SetEnabled(false);
    EXPECT_EQ(e.hub->EventEnemyDie.Count(), before - 1);
    e.detection->SetEnabled(true);
    // A second round of off and on: a listener that subscribed twice, or failed to unsubscribe,
    // would leave the count different from where it began.
    e.detection->SetEnabled(false);
    e.detection->SetEnabled(true);
    EXPECT_EQ(e.hub->EventEnemyDie.Count(), before);
}

TEST_F(EnemyWorld, MonsterDiesOnceOnTheHitThatEmptiesItAndLeavesAfterFiveSeconds) {
    engine::PlayerPrefs::SetInt("zorlukLevel", 4);  // health and damage as authored
    // Starts above zero to show that the 25 points are added to the total, giving 35, and do not
    // replace it.
    engine::PlayerPrefs::SetInt("ToplananEXP", 10);
    Enemy e = Make(false);
    e.health->unitXp = 25;
    ASSERT_EQ(e.health->enemyHealth, 1000);
    int deaths = 0;
    e.hub->EventEnemyDie.Add(this, "Count", [&] { ++deaths; });
    Step();

    // Sent by name, with damage and team as the two floats. The full 400 comes off, leaving 600
    // for the next hit to take exactly to 0.
    e.head->GetGameObject()->SendMessage("ProcessDamage", std::vector<float>{400, 1},
                                         engine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(e.health->enemyHealth, 600);
    EXPECT_EQ(deaths, 0);
    e.body->ProcessDamageAI(600, 500003, 2, 4);  // exactly to 0
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(e.health->enemyHealth, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ToplananEXP"), 35);
    // The AI parts are off, the hit boxes released; the health keeps listening.
    for (engine::Behaviour* b : std::initializer_list<engine::Behaviour*>{e.detection, e.pursue, e.wander, e.arrival, e.attack})
        EXPECT_FALSE(b->Enabled()) << b->Type().name;
    EXPECT_FALSE(e.agent->Enabled());
    EXPECT_FALSE(e.reset->hitBox[0]->Enabled());

    // Hits during the 5 s go below 0 but kill no second time.
    e.hub->CallEventEnemyDeductHealth(50, 1, 1, 3, 1);
    // The hit went straight to the hub, as the boxes are switched off by now. Health is not held
    // at 0, so the death must be tied to the first emptying and not to every value at or below 0.
    EXPECT_EQ(e.health->enemyHealth, -50);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ToplananEXP"), 35);
    // 4.9 s and then 5.1 s after the death bracket the limit of five seconds. The object is
    // deactivated, not destroyed, so it can still be asked.
    Run(4.9);
    EXPECT_TRUE(e.go->ActiveSelf());
    Run(0.2);
    EXPECT_FALSE(e.go->ActiveSelf());
}

// In these rows damage is 100 plus 10 per level and stops at 200, so levels 10 and 11 give the
// same. Health is 600 plus 100 per level from level 2 up, while level 1 already gives 800 and
// level 0 gives 700.
TEST_F(EnemyWorld, DifficultyScalesAMonstersHealthAndDamageOnFirstEnableOnly) {
    struct Case {
        int level, health, damage;
    } cases[] = {{0, 700, 100}, {1, 800, 110}, {2, 800, 120}, {9, 1500, 190}, {10, 1600, 200}, {11, 1700, 200}};
    for (const Case& c : cases) {
        engine::PlayerPrefs::SetInt("zorlukLevel", c.level);
        Enemy e = Make(false);
        EXPECT_EQ(e.health->enemyHealth, c.health) << c.level;
        EXPECT_EQ(e.attack->AttackDamage, c.damage) << c.level;
        e.go->SetActive(false);
        e.go->SetActive(true);  // back from the pool: not scaled again
        EXPECT_EQ(e.health->maxHealth, c.health) << c.level;
        EXPECT_EQ(e.attack->AttackDamage, c.damage) << c.level;
    }
    // Bots are never scaled.
    Enemy bot = Make(true);
    // Level 11 is still set from the last row; a monster would start with 1700 here.
    EXPECT_EQ(bot.health->enemyHealth, 1000);
}

TEST_F(EnemyWorld, APracticeTargetAndAMalformedMessageDeductNothing) {
    Enemy e = Make(false);
    e.head->tutorTarget = true;
    e.head->ProcessDamage({100, 1});
    EXPECT_EQ(e.health->enemyHealth, e.health->maxHealth);
    // Cleared so that the messages below are refused for their content and not because of the
    // practice flag.
    e.head->tutorTarget = false;
    const float inf = std::numeric_limits<float>::infinity();
    // Only two finite numbers make a valid message. The rows try too few, too many, a NaN damage,
    // an infinite team, and 3e9, which is beyond the largest 32-bit int of 2147483647.
    for (const std::vector<float>& bad :
         std::vector<std::vector<float>>{{}, {30}, {30, 1, 1}, {std::nanf(""), 1}, {30, inf}, {3e9f, 1}}) {
        e.head->ProcessDamage(bad);
        EXPECT_EQ(e.health->enemyHealth, e.health->maxHealth) << bad.size();
    }
    EXPECT_TRUE(logs.Contains("ProcessDamage"));
}

// The expected damage is mass times speed over 10: 50 * 10 / 10 = 50 and 200 * 6 / 10 = 120. A
// mass of 50 counts and 49.9 does not; a speed of 6 counts and 5 does not.
TEST_F(EnemyWorld, HeavyFastBodiesHurtThroughTheImpactField) {
    Enemy e = Make(false);
    engine::GameObject* fieldGo = engine::GameObject::Create("Field");
    fieldGo->GetTransform()->SetParent(e.go->GetTransform());
    fieldGo->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    auto* field = fieldGo->AddComponent<Enemy_CollisionField>();
    struct Case {
        float mass, speed;
        int damage;
    } cases[] = {{50, 10, 50}, {49.9f, 10, 0}, {50, 5, 0}, {200, 6, 120}};
    for (const Case& c : cases) {
        const int before = e.health->enemyHealth;
        engine::GameObject* rock = engine::GameObject::Create("Rock");
        auto* col = rock->AddComponent<engine::SphereCollider>();
        auto* body = rock->AddComponent<engine::Rigidbody>();
        body->SetMass(c.mass);
        body->SetVelocity({0, 0, c.speed});
        // Called directly, without a physics step, so the result does not hang on where the rock
        // is or whether a contact is found.
        field->OnTriggerEnter(*col);
        EXPECT_EQ(before - e.health->enemyHealth, c.damage) << c.mass << " " << c.speed;
        engine::DestroyImmediate(rock);
    }
}

}  // namespace
