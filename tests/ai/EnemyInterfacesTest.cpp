// The hit boxes as the player's weapons and the bots' shots use them.
#include "tests/ai/EnemyFixture.h"

namespace {

using namespace enemytest;

TEST_F(EnemyWorld, HitBoxDeductionsNameTheKillerItsWeaponAndTheBodyPart) {
    Enemy e = Make(false);
    std::vector<HealthDeduction> heard;
    e.hub->EventEnemyDeductHealth.Add(this, "Record", [&](int d, int k, int kt, int kw, int bp) {
        heard.push_back({d, k, kt, kw, bp});
    });
    Enemy_TakeDamage::localWeapon = [] { return 23; };
    struct Case {
        Enemy_TakeDamage* box;
        bool fromBot;
        HealthDeduction want;
    } cases[] = {
        // A weapon's message: truncated damage and team, the local actor and the weapon in hand.
        {e.head, false, {30, client.LocalActorNumber(), 2, 23, 2}},
        // A bot's shot: its id and team, its weapon index + 5.
        {e.body, true, {30, 500006, 2, 8, 1}},
    };
    for (const Case& c : cases) {
        heard.clear();
        if (c.fromBot)
            c.box->ProcessDamageAI(30.9f, 500006, 2, 3);
        else
            c.box->GetGameObject()->SendMessage("ProcessDamage", std::vector<float>{30.7f, 2.9f},
                                                engine::SendMessageOptions::DontRequireReceiver);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].damage, c.want.damage);
        EXPECT_EQ(heard[0].killerID, c.want.killerID);
        EXPECT_EQ(heard[0].killerTeam, c.want.killerTeam);
        EXPECT_EQ(heard[0].killerWeapon, c.want.killerWeapon);
        EXPECT_EQ(heard[0].bodyPart, c.want.bodyPart);
    }
    EXPECT_EQ(e.health->enemyHealth, 940);
    EXPECT_EQ(e.head->enemyHealth.get(), e.health) << "the weapons' health bar reads it";
}

}  // namespace
