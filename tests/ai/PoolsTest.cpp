// Monster pools, the drops of dying monsters and the throwing and restoring of body parts.
#include <gtest/gtest.h>

#include "ai/EnemyHub.h"
#include "ai/Enemy_Dismemberment.h"
#include "ai/ProbsPoolManager.h"
#include "economy/AdPlacements.h"
#include "tests/ai/MissionWorld.h"

namespace {

using missiontest::MissionWorld;

// Kind 13 is the wolf_0 pool here. With three wolves, two placings leave one free; of the four
// that follow, the first takes it and the others must do nothing, so the count ends at 3.
TEST(Pools, EachPlacingTakesItsOwnMonsterUntilThePoolIsSpent) {
    MissionWorld m(3);
    // The pool's wolves are bare objects, so the component they carry in this test is added here.
    for (auto& w : m.pools->wolf_0) w->AddComponent<QuarnelAI::Enemy_Reset>();
    // Two placings in the same frame: each takes a monster of its own.
    m.pools->SpawnEnemy({1, 0, 0}, 13);
    m.pools->SpawnEnemy({2, 0, 0}, 13);
    m.Run(0.15);
    EXPECT_EQ(m.ActiveWolves(), 0);  // they come on 0.2 s later
    m.Run(0.3);
    EXPECT_EQ(m.ActiveWolves(), 2);
    std::vector<float> xs;
    for (auto& w : m.pools->wolf_0)
        if (w->ActiveSelf()) xs.push_back(w->GetTransform()->Position().x);
    // Which wolf went to which place isn't fixed by the test, so the positions are sorted before
    // they are compared. Two placings sharing one wolf would leave a single entry.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{1, 2}));

    m.pools->SpawnEnemy({3, 0, 0}, 13);
    m.pools->SpawnEnemy({4, 0, 0}, 13);  // the pool of three is spent
    m.pools->SpawnEnemy({5, 0, 0}, 28);  // no such kind
    m.pools->SpawnEnemy({5, 0, 0}, 0);   // an empty pool
    m.Run(0.5);
    EXPECT_EQ(m.ActiveWolves(), 3);

    m.pools->ResetEnemyPooling();
    EXPECT_EQ(m.ActiveWolves(), 0);
    EXPECT_STREQ(Enemy_Pooling::PoolName(27), "Cobra_Ranger");
}

// Gives the drop tests two boxes in each of the four pools, one object for each video drop, and an
// ad record whose readiness flag the test sets. `m` is declared first, so its world exists before
// these objects and is destroyed after the destructor has cleared the statics.
struct Drops {
    MissionWorld m;
    ProbsPoolManager* pickups = nullptr;
    AdPlacements* ads = nullptr;
    Drops() {
        pickups = engine::GameObject::Create("Pickups")->AddComponent<ProbsPoolManager>();
        for (auto* pool : {&pickups->healtBoxs, &pickups->armorBoxs, &pickups->ammoBoxs, &pickups->moneyBoxs})
            for (int i = 0; i < 2; ++i) {
                auto* box = engine::GameObject::Create("Box");
                box->SetActive(false);
                pool->emplace_back(box);
            }
        for (auto* single : {&pickups->healthKit, &pickups->moneyBags}) {
            *single = engine::GameObject::Create("Video");
            (*single)->SetActive(false);
        }
        auto* adsGo = engine::GameObject::Create("Ads");
        adsGo->SetActive(false);
        ads = adsGo->AddComponent<AdPlacements>();
        // The object is inactive, so Static is set by hand instead of being left to the component.
        AdPlacements::Static = ads;
    }
    ~Drops() {
        AdPlacements::Static = nullptr;
        ProbsPoolManager::Instance = nullptr;
    }
    static int On(const ProbsPoolManager::Pool& pool) {
        int n = 0;
        for (auto& b : pool) n += b->ActiveSelf() ? 1 : 0;
        return n;
    }
    // Frees each box and both video objects. Without it a loop of drops would run into full pools
    // and count objects left on by an earlier round.
    void Off() {
        for (auto* pool : {&pickups->healtBoxs, &pickups->armorBoxs, &pickups->ammoBoxs, &pickups->moneyBoxs})
            for (auto& b : *pool) b->SetActive(false);
        pickups->healthKit->SetActive(false);
        pickups->moneyBags->SetActive(false);
    }
};

// The cases sit at the ends of each range. With `random` on, 2 to 4 gives money, 5 to 8 ammo, 9 to
// 11 armor, 12 to 15 health, and 16 and 19 nothing; with it off, both 0 and 20 give money. Rolls 0
// and 1 depend on chance and are tested with the video drops.
TEST(Pools, DropsFollowTheRollAndAFullPoolDropsNothing) {
    Drops d;
    struct Case {
        bool random;
        int roll;
        const char* drop;  // "health", "armor", "ammo", "money" or "" for nothing
    };
    const Case cases[] = {{false, 0, "money"}, {false, 20, "money"}, {true, 2, "money"},  {true, 4, "money"},
                          {true, 5, "ammo"},   {true, 8, "ammo"},    {true, 9, "armor"},  {true, 11, "armor"},
                          {true, 12, "health"}, {true, 15, "health"}, {true, 16, ""},     {true, 19, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.random << " " << c.roll);
        d.Off();
        d.pickups->DropFor(c.random, c.roll, {1, 0, 2});
        const std::string drop = c.drop;
        // The count is compared with a bool, so the right pool must have exactly one box on and
        // the others none.
        EXPECT_EQ(Drops::On(d.pickups->healtBoxs), drop == "health");
        EXPECT_EQ(Drops::On(d.pickups->armorBoxs), drop == "armor");
        EXPECT_EQ(Drops::On(d.pickups->ammoBoxs), drop == "ammo");
        EXPECT_EQ(Drops::On(d.pickups->moneyBoxs), drop == "money");
    }
    d.Off();
    // Drops at x = 0, 1 and 2 meet a pool of two. The second box must still be at x = 1
    // afterwards, which shows that the third drop didn't move a box already in use.
    for (int i = 0; i < 3; ++i) d.pickups->DropAmmoBox({static_cast<float>(i), 0, 0});
    EXPECT_EQ(Drops::On(d.pickups->ammoBoxs), 2);
    EXPECT_EQ(d.pickups->ammoBoxs[1]->GetTransform()->Position().x, 1.0f);  // the third found none free
}

TEST(Pools, VideoDropsNeedAReadyVideoAndMoveTheOneBag) {
    Drops d;
    d.ads->gostermeyeHazir = false;
    d.pickups->DropMoneyBagVideo({1, 0, 1});
    d.pickups->DropHealthKit({1, 0, 1});
    EXPECT_FALSE(d.pickups->moneyBags->ActiveSelf());
    EXPECT_FALSE(d.pickups->healthKit->ActiveSelf());
    d.ads->gostermeyeHazir = true;
    d.pickups->DropMoneyBagVideo({1, 0, 1});
    d.pickups->DropMoneyBagVideo({7, 0, 7});
    EXPECT_TRUE(d.pickups->moneyBags->ActiveSelf());
    EXPECT_EQ(d.pickups->moneyBags->GetTransform()->Position().x, 7.0f);
    // Rolls 0 and 1 give the bag or the kit two times in three.
    int bags = 0, kits = 0;
    // Two times in three makes about 200 video drops out of 300, split evenly into 100 bags and
    // 100 kits. The margin of 25 is about three standard deviations (each near 8), which leaves
    // room for chance.
    for (int i = 0; i < 300; ++i) {
        d.Off();
        d.pickups->DropFor(true, i % 2, {0, 0, 0});
        bags += d.pickups->moneyBags->ActiveSelf() ? 1 : 0;
        kits += d.pickups->healthKit->ActiveSelf() ? 1 : 0;
    }
    EXPECT_NEAR(bags, 100, 25);
    EXPECT_NEAR(kits, 100, 25);
}

// Follows one arm through a restore without a throw, a throw, and a restore after it. Parent,
// local position, collider and rigidbody must all return to what they were at the start.
TEST(Pools, PartsThrownAtDeathComeBackToTheirStartPose) {
    MissionWorld m;
    auto* body = engine::GameObject::Create("Minotaur");
    auto* arm = engine::GameObject::Create("Arm");
    arm->GetTransform()->SetParent(body->GetTransform());
    arm->GetTransform()->SetLocalPosition({0.5f, 1.5f, 0});
    auto* armCollider = arm->AddComponent<engine::BoxCollider>();
    armCollider->SetEnabled(false);
    auto* armBody = arm->AddComponent<engine::Rigidbody>();
    armBody->SetIsKinematic(true);
    armBody->SetUseGravity(false);
    auto* parts = body->AddComponent<QuarnelAI::Enemy_Dismemberment>();
    parts->dismembermentActive = true;
    // The four lists each get one entry, for the same arm: its object, its parent, its collider
    // and its body belong together at index 0.
    parts->objectToDismember = {arm};
    parts->parentTransform = {body->GetTransform()};
    parts->collider = {armCollider};
    parts->_rigidbody = {armBody};
    // The arm is still in its start pose in this step. The test moves it only afterwards, so a
    // restore that gives x = 0.5 can't have used the moved pose.
    m.world.Step(0.02);

    // Restoring a body never thrown still puts the part where it started.
    arm->GetTransform()->SetLocalPosition({3, 3, 3});
    parts->MemberObject();
    m.Run(0.35);
    EXPECT_EQ(arm->GetTransform()->LocalPosition().x, 0.5f);

    parts->DismemberObject();
    // The two runs of 0.1 s fall on either side of the 0.15 s delay: at 0.1 s the arm still hangs
    // on the body, at 0.2 s it is loose.
    m.Run(0.1);
    EXPECT_EQ(arm->GetTransform()->Parent(), body->GetTransform());  // 0.15 s after death
    m.Run(0.1);
    EXPECT_EQ(arm->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(armCollider->Enabled());
    EXPECT_FALSE(armBody->IsKinematic());
    // The upward value is random, so the test checks its range: 1000 included, 1500 not.
    EXPECT_GE(parts->randomUp, 1000.0f);
    EXPECT_LT(parts->randomUp, 1500.0f);

    parts->MemberObject();
    m.Run(0.35);
    EXPECT_EQ(arm->GetTransform()->Parent(), body->GetTransform());
    EXPECT_EQ(arm->GetTransform()->LocalPosition().y, 1.5f);
    EXPECT_TRUE(armBody->IsKinematic());
    EXPECT_FALSE(armCollider->Enabled());
}

}  // namespace
