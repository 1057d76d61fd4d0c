// Online bots on the master client: damage from other clients, the one death, the return, the hit-box tags,
// the weapon, and calls from a client that is not the master.
#include "tests/ai/EnemyFixture.h"

#include <array>
#include <utility>
#include <vector>

#include "ai/Enemy_Weapon.h"
#include "ai/Mob.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using namespace enemytest;

// What a call from another client carries: its actor and its published team.
rt::NetInfo From(int actor, int team) {
    rt::NetInfo info;
    info.sender = actor;
    info.senderPlayer.actorNumber = actor;
    info.senderPlayer.customProperties["Team"] = rt::Value(team);
    return info;
}

class Bots : public EnemyWorld {
protected:
    // A call from the current master. It carries no "Team" property, unlike one made with From.
    rt::NetInfo Master() {
        rt::NetInfo info;
        info.sender = client.MasterClientActor();
        info.senderPlayer.actorNumber = info.sender;
        return info;
    }
};

TEST_F(Bots, DamageFromAnotherClientIsCreditedToItsSenderWithinBounds) {
    Enemy bot = Make(true, 1, 2);
    std::vector<std::array<int, 4>> kills;
    // The master's "Kill_RPC" reaches every receiver of the view; listen next to the health.
    struct KillLog : public rt::NetBehaviour {
        std::vector<std::array<int, 4>>* out = nullptr;
        // Bound under the same remote name as the health's method, so it records the arguments as
        // they were sent: killer, team, weapon and body part.
        void Kill_RPC(int k, int t, int w, int b) { out->push_back({k, t, w, b}); }
        static void Describe(engine::TypeBuilder& t) { rt::Remote(t, "Kill_RPC", &KillLog::Kill_RPC); }
    };
    // A function-local static, so the type is registered once per process even when the test is
    // repeated.
    static const bool registered = engine::RegisterType<KillLog>("KillLogForBots");
    ASSERT_TRUE(registered);
    bot.go->AddComponent<KillLog>()->out = &kills;

    // In the forged case the arguments claim the bot's own team 1 and body part 9, yet the
    // sender's published team 2 decides and the 300 counts. The oversized damage is cut to 4000.
    struct Case {
        const char* what;
        int damage, killer, team, weapon, part;
        rt::NetInfo info;
        int lost;
    } cases[] = {
        {"a team-mate's shot outside FFA", 300, 7, 1, 12, 1, From(7, 1), 0},
        {"a forged killer and body part", 300, 500005, 1, 12, 9, From(7, 2), 300},
        {"a negative damage heals nothing", -500, 7, 2, 12, 1, From(7, 2), 0},
        {"a damage past four times the cap", 2000000000, 7, 2, 12, 2, From(7, 2), 4000},
    };
    for (const Case& c : cases) {
        // Refilled for each case. At 5000 even the cut-down 4000 leaves the bot alive, so a loss
        // can be read off and no kill is logged.
        bot.health->enemyHealth = 5000;
        bot.health->isLive = true;
        bot.health->ApplyDamageRemote(c.damage, c.killer, c.team, c.weapon, c.part, c.info);
        EXPECT_EQ(5000 - bot.health->enemyHealth, c.lost) << c.what;
    }
    EXPECT_TRUE(kills.empty());

    // Two shooters' hits take it below 0 together: one death, credited to the first that emptied it,
    // with the sender as killer and the body part kept within 1-2.
    bot.health->enemyHealth = 100;
    // 100 - 80 leaves 20, so actor 7 does not kill. Actor 8's hit takes it to -60 and gets the
    // credit, though its arguments name killer 0 and team 0. The third hit finds the bot already
    // dead and must not send a second kill.
    bot.health->ApplyDamageRemote(80, 500005, 1, 12, 9, From(7, 2));
    bot.health->ApplyDamageRemote(80, 0, 0, 12, 1, From(8, 2));
    bot.health->ApplyDamageRemote(80, 0, 0, 12, 1, Master());
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0], (std::array<int, 4>{8, 2, 12, 1}));
    EXPECT_FALSE(bot.detection->Enabled());
    EXPECT_EQ(bot.health->killerName, "Unknown") << "no such player: nobody is credited";
    EXPECT_EQ(bot.health->killerStrike, 0);
}

TEST_F(Bots, CallsFromAClientThatIsNotTheMasterChangeNothing) {
    // Slot 3 gives the bot id 500003; the forged calls below carry 500007, so an accepted one
    // would show in playerID.
    Enemy bot = Make(true, 1, 3);
    Mob* mob = bot.go->AddComponent<Mob>();
    Run(2.7);
    const engine::Vector3 at = bot.go->GetTransform()->Position();
    // Actor 9 stands in for any client other than the master; its published team 2 makes it an
    // opponent, so being on the bot's side is not what gets the calls refused.
    const rt::NetInfo forged = From(9, 2);
    bot.health->Kill_RPC(9, 2, 12, 2, forged);
    bot.reset->RemoteEnemyReset({40, 0, 40}, forged);
    bot.reset->RemoteSetColliderTags(forged);
    mob->Remote_SendInfoToOthers(500007, forged);
    bot.attack->OnEnemyAttackRemote(500007, forged);
    // Leaves time for delayed effects, so a call that was accepted but acts later is caught as
    // well.
    Run(2.5);
    EXPECT_TRUE(bot.health->isLive);
    EXPECT_TRUE(bot.detection->Enabled());
    // An accepted reset would have put the bot near (40, 0, 40).
    EXPECT_LT((bot.go->GetTransform()->Position() - at).Magnitude(), 0.01f);
    EXPECT_EQ(bot.info->playerID, 500003);
    EXPECT_EQ(bot.reset->hitBox[0]->GetGameObject()->Tag(), "HitBox") << "untouched since the template";
}

TEST_F(Bots, ADeadBotReturnsAtOneOfItsTeamsPointsFiveSecondsLaterProtectedForAWhile) {
    Floor();
    engine::GameObject* holder = engine::GameObject::Create("_RoomController(Clone)");
    holder->SetActive(false);
    RoomController* rc = holder->AddComponent<RoomController>();
    RoomController::Static = rc;
    auto point = [](engine::Vector3 p) {
        engine::Transform* t = engine::GameObject::Create("Spawn")->GetTransform();
        t->SetPosition(p);
        return engine::Ref<engine::Transform>(t);
    };
    // Team B has a single point, so the place of a team 2 bot's return is certain, and both points
    // of team A lie well away from it.
    rc->teamASpawnPoints = {point({-20, 0, -20}), point({-20, 0, 20})};
    rc->teamBSpawnPoints = {point({20, 0, 20})};
    Enemy bot = Make(true, 2, 5, {0, 0, 0});
    engine::GameObject* mesh = engine::GameObject::Create("Avatar");
    mesh->GetTransform()->SetParent(bot.go->GetTransform());
    bot.reset->characterMesh = mesh->AddComponent<engine::MeshRenderer>();
    Run(0.5);
    int resets = 0, placed = 0;
    bot.hub->EventEnemyReset.Add(this, "Count", [&] { ++resets; });
    struct ResetLog : public rt::NetBehaviour {
        int* n = nullptr;
        // Counts the placing calls that reach the view, independently of the hub's own reset event
        // counted in resets.
        void RemoteEnemyReset(engine::Vector3) { ++*n; }
        static void Describe(engine::TypeBuilder& t) { rt::Remote(t, "RemoteEnemyReset", &ResetLog::RemoteEnemyReset); }
    };
    static const bool registered = engine::RegisterType<ResetLog>("ResetLogForBots");
    ASSERT_TRUE(registered);
    bot.go->AddComponent<ResetLog>()->n = &placed;

    // More than the full 1000 health, so one hit kills. Killer and team are 0, which credits no
    // player.
    bot.health->ApplyDamageRemote(2000, 0, 0, 7, 1, Master());
    EXPECT_FALSE(bot.pursue->Enabled());
    // The two runs bracket the 5 s delay: nothing at 4.9 s, exactly one placing at 5.1 s.
    Run(4.9);
    EXPECT_EQ(placed, 0);
    Run(0.2);
    EXPECT_EQ(placed, 1) << "one placing for one death";
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(bot.health->enemyHealth, 1000);
    EXPECT_TRUE(bot.detection->Enabled());
    EXPECT_TRUE(bot.pursue->Enabled());
    EXPECT_LT((bot.go->GetTransform()->Position() - engine::Vector3(20, 0, 20)).Magnitude(), 0.6f);
    EXPECT_FALSE(bot.reset->hitBox[0]->Enabled()) << "protected";
    // The return came at about 5 s, so this stands near 2.4 s into the protection, and the
    // following 0.4 s leads to about 2.8, past the 2.6 s of blinking.
    Run(2.3);
    EXPECT_FALSE(bot.reset->hitBox[0]->Enabled()) << "the mesh blinks 2.6 s";
    Run(0.4);
    EXPECT_TRUE(bot.reset->hitBox[0]->Enabled());
    // Static would otherwise go on pointing at this test's controller after its world is gone.
    RoomController::Static = nullptr;
}

TEST_F(Bots, AReturnWithoutSpawnPointsForTheTeamUsesTheOtherTeamsOrStays) {
    engine::GameObject* holder = engine::GameObject::Create("_RoomController(Clone)");
    holder->SetActive(false);
    RoomController* rc = holder->AddComponent<RoomController>();
    RoomController::Static = rc;
    engine::Transform* a = engine::GameObject::Create("SpawnA")->GetTransform();
    a->SetPosition({-7, 0, 3});
    Enemy bot = Make(true, 2, 6, {1, 0, 1});
    // No floor is built here, and the agent is kept off so that the position compared below is the
    // one the reset chose.
    bot.go->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    struct Case {
        bool withA;
        engine::Vector3 at;
    } cases[] = {{false, {1, 0, 1}}, {true, {-7, 0, 3}}};
    // Team B's list stays empty throughout. With team A's empty too, the bot stays at (1, 0, 1);
    // with one point in A it goes to (-7, 0, 3). The staying case must come first, while the bot
    // is still where it was made.
    for (const Case& c : cases) {
        rc->teamASpawnPoints.clear();
        if (c.withA) rc->teamASpawnPoints.emplace_back(a);
        bot.reset->CallEnemyReset();
        bot.agent->SetEnabled(false);
        EXPECT_LT((bot.go->GetTransform()->Position() - c.at).Magnitude(), 0.01f) << c.withA;
    }
    RoomController::Static = nullptr;
}

TEST_F(Bots, ABotsStrikeOnTheMasterHurtsOpponentsOnly) {
    Enemy shooter = Make(true, 1, 0, {0, 0, 0});
    shooter.attack->AttackDamage = 60;  // copied into the hit record 0.5 s after the enable
    shooter.emitter->SetLocalPosition({0, 1.0f, 0.6f});
    // Same distance and same line of fire for both targets, so the team alone decides: the
    // team-mate in slot 1 loses nothing, the opponent in slot 4 the full 60.
    struct Case {
        int team, slot;
        int lost;
    } cases[] = {{1, 1, 0}, {2, 4, 60}};
    for (const Case& c : cases) {
        Enemy target = Make(true, c.team, c.slot, {0, 0, 8});
        Run(2.7);  // its spawn protection is over
        const int before = target.health->enemyHealth;
        shooter.attack->OnEnemyAttackRemote(500000, Master());
        EXPECT_EQ(before - target.health->enemyHealth, c.lost) << "team " << c.team;
        // Takes the target out of the line of fire, since the next one is made at the same place.
        target.go->SetActive(false);
    }
}

// The strike's ray leaves along the muzzle's aim: a head 50 m out is hit, a body beside the line is not.
TEST_F(Bots, ARangedBotsStrikeFollowsItsMuzzleToAHeadFarAway) {
    Enemy shooter = Make(true, 1, 0, {0, 0, 0});
    shooter.attack->AttackDamage = 60;
    struct Case {
        engine::Vector3 aim;  // where the muzzle points, relative to the target's root
        int lost;
    } cases[] = {{{0, 1.7f, 0}, 60}, {{3, 1.7f, 0}, 0}};
    // An aim 1.7 above the root meets the head. Moving it 3 to the side at 50 m turns the muzzle
    // by less than 4 degrees, yet the ray has to miss.
    for (const Case& c : cases) {
        Enemy target = Make(true, 2, 4, {0, 0, 50});
        Run(2.7);  // past the spawn protection; the hit record holds the damage
        // Aimed after the wait, from the target's position at that moment, so any movement during
        // the 2.7 s is taken into account.
        shooter.emitter->LookAt(target.go->GetTransform()->Position() + c.aim);
        const int before = target.health->enemyHealth;
        shooter.attack->OnEnemyAttackRemote(500000, Master());
        EXPECT_EQ(before - target.health->enemyHealth, c.lost) << c.aim.x;
        target.go->SetActive(false);
    }
}

// A melee bot's strike on a player ahead is credited to the bot, not to nobody; one beside it is not struck.
TEST_F(Bots, AMeleeBotsStrikeOnAPlayerAheadNamesTheBotAsAttacker) {
    Enemy bot = Make(true, 1, 3, {0, 0, 0});
    bot.attack->rangerClass = false;
    bot.attack->AttackDamage = 80;
    struct DamageLog : public rt::NetBehaviour {
        std::vector<std::pair<int, int>>* out = nullptr;  // (damage, attacker)
        // The first of the four values is the damage; the second argument is the attacker's id.
        void DamageRemoteFromAI(std::array<int, 4> v, int killer, engine::Vector3) { out->push_back({v[0], killer}); }
        static void Describe(engine::TypeBuilder& t) {
            rt::Remote(t, "DamageRemoteFromAI", &DamageLog::DamageRemoteFromAI);
        }
    };
    static const bool registered = engine::RegisterType<DamageLog>("DamageLogForBots");
    ASSERT_TRUE(registered);
    struct Case {
        engine::Vector3 at;
        // Both places are 2 away from the bot, one ahead and one to the side, so direction and not
        // range makes the difference.
        std::size_t hits;
    } cases[] = {{{0, 0, 2}, 1}, {{2, 0, 0}, 0}};
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> hits;
        engine::GameObject* player = engine::GameObject::Create("Kestrel");
        // Inactive while its view id, team and log pointer are set, so nothing runs on a
        // half-built player.
        player->SetActive(false);
        player->GetTransform()->SetPosition(c.at);
        player->AddComponent<rt::NetworkView>()->viewID = 800;
        player->AddComponent<PlayerNetwork>()->playerTeam = 2;
        player->AddComponent<DamageLog>()->out = &hits;
        player->SetActive(true);
        Run(0.6);  // the hit record takes the damage
        bot.attack->SetAttackTarget(player->GetTransform());
        bot.attack->OnEnemyAttackRemote(500003, Master());
        // One frame for the damage call to arrive before it is counted.
        Step();
        ASSERT_EQ(hits.size(), c.hits) << c.at.x;
        if (c.hits) EXPECT_EQ(hits[0], (std::pair<int, int>{80, 500003}));
        engine::Destroy(player);
        // Destroy takes effect with the frame. The log points at this pass's local hits, so the
        // player must be gone before the vector is.
        Step();
    }
}

TEST_F(Bots, HitBoxTagsAndTheNameLabelFollowTheLocalTeamAlsoWhenItChanges) {
    Enemy blue = Make(true, 1, 0);
    Enemy red = Make(true, 2, 4);
    Mob* mob = blue.go->AddComponent<Mob>();
    engine::GameObject* label = engine::GameObject::Create("NameLabel");
    label->GetTransform()->SetParent(blue.go->GetTransform());
    mob->nameLabelTransform = label->GetTransform();
    GameSettings::ourTeam = 0;  // a joiner not yet in a team
    // Called while the local team is still 0, so neither bot can be sorted as friend yet: both
    // keep "HitBox" and the label stays hidden.
    for (Enemy* e : {&blue, &red}) e->reset->SetColliderTags();
    mob->SetNameFlag();
    EXPECT_FALSE(label->ActiveSelf());
    Run(2.1);
    EXPECT_EQ(blue.head->GetGameObject()->Tag(), "HitBox");
    EXPECT_EQ(red.head->GetGameObject()->Tag(), "HitBox");
    GameSettings::ourTeam = 1;
    // No new call to SetColliderTags or SetNameFlag is made; a single frame must be enough to pick
    // up the changed team.
    Step();
    EXPECT_EQ(blue.head->GetGameObject()->Tag(), "Dost") << "a team-mate now";
    EXPECT_EQ(blue.body->GetGameObject()->Tag(), "Dost");
    EXPECT_EQ(red.head->GetGameObject()->Tag(), "HitBox");
    EXPECT_TRUE(label->ActiveSelf()) << "the team-mate's name shows";
}

TEST_F(Bots, TheWeaponSetsDamageAndTheHitRecordAtOnceWithTheRankStars) {
    // Set before the bot is made. Three stars raise the weapon's 20 damage to the 35 expected
    // below.
    engine::PlayerPrefs::SetInt("RankStar", 3);
    Enemy bot = Make(true, 1, 0);
    Mob* mob = bot.go->AddComponent<Mob>();
    Run(0.6);  // the enable's own copy of the damage has run
    engine::GameObject* gun = engine::GameObject::Create("Gun");
    gun->SetActive(false);
    gun->GetTransform()->SetParent(bot.go->GetTransform());
    auto* w = gun->AddComponent<Enemy_Weapon>();
    w->damage = 20;
    w->bulletClip = 12;
    w->attackRate = 0.15f;
    // Ten empty places with the gun at index 6, matching the value of "AIWeapon0", the property
    // for the bot in slot 0.
    mob->weapons.assign(10, {});
    mob->weapons[6] = gun;
    engine::GameObject* holder = engine::GameObject::Create("_RoomController(Clone)");
    holder->SetActive(false);
    RoomController* rc = holder->AddComponent<RoomController>();
    RoomController::Static = rc;
    client.SetRoomProperties({{"AIWeapon0", rt::Value(6)}});
    mob->GetWeaponIndex();
    EXPECT_TRUE(gun->ActiveSelf());
    EXPECT_EQ(bot.attack->AttackDamage, 35);
    // No time passes between GetWeaponIndex and this check, so the value cannot come from the copy
    // that runs 0.5 s after an enable.
    EXPECT_FLOAT_EQ(bot.attack->ghostMessage[0], 35) << "a master taking over deals its own figure at once";
    EXPECT_EQ(bot.attack->bulletClip, 12);
    EXPECT_FLOAT_EQ(bot.attack->attackRate, 0.15f);
    RoomController::Static = nullptr;
}

}  // namespace
