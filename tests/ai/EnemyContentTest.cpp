// The shipped bot templates, made as the master makes them: a room object of this client's offline room.
#include "tests/ai/EnemyFixture.h"

#include "ai/Enemy_Serialize.h"
#include "ai/Enemy_Weapon.h"
#include "ai/Mob.h"

namespace {

using namespace enemytest;

class ShippedBots : public ::testing::Test {
protected:
    ShippedBots() {
        engine::SetLogToStderr(getenv("ENEMY_LOG") != nullptr);
        rt::NetObjects::Install(*world.rt, client);
        NetworkCallbacks::SetClient(&client);
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
        engine::SceneManager::CreateScene("arena");
    }
    ~ShippedBots() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
    }
    testworld::World world{"bots", std::filesystem::path(DROVASK_SOURCE_DIR) / "content"};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};
    engine::LogCapture logs;
};

TEST_F(ShippedBots, EachTeamsBotCarriesItsIdentityStreamsHitBoxesAndWeaponsAndRunsItsAIOnTheMaster) {
    for (int team : {1, 2}) {
        engine::GameObject* go = rt::NetObjects::InstantiateRoomObject("Bot" + std::to_string(team),
                                                                       {0, 0, 0}, engine::Quaternion());
        ASSERT_TRUE(go) << team;
        EXPECT_EQ(go->Tag(), "Player");
        auto* info = go->GetComponent<PlayerNetworkInfo>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->teamID, team);
        auto* hub = go->GetComponent<Enemy_Master>();
        ASSERT_TRUE(hub);
        EXPECT_TRUE(hub->networked);
        EXPECT_EQ(hub->pv.get(), rt::NetworkView::Of(*go));
        ASSERT_TRUE(hub->barTransform);
        EXPECT_EQ(hub->pv->observed.size(), 3u);
        for (auto& o : hub->pv->observed) EXPECT_TRUE(dynamic_cast<rt::StreamObserver*>(o.get()));

        auto* detection = go->GetComponent<Enemy_Detection>();
        auto* pursue = go->GetComponent<Enemy_NavPursue>();
        ASSERT_TRUE(detection && pursue);
        EXPECT_FALSE(detection->Enabled()) << "the AI starts off: the master switches it on";
        EXPECT_FLOAT_EQ(detection->detecRadius, 180);

        auto* reset = go->GetComponent<Enemy_Reset>();
        ASSERT_EQ(reset->hitBox.size(), 2u);
        std::vector<int> multipliers;
        for (auto& box : reset->hitBox) {
            ASSERT_TRUE(box);
            auto* relay = box->GetGameObject()->GetComponent<Enemy_TakeDamage>();
            ASSERT_TRUE(relay);
            multipliers.push_back(relay->damageMultiplier);
            EXPECT_EQ(relay->enemyMaster.get(), hub);
        }
        EXPECT_EQ(multipliers, (std::vector<int>{2, 1}));

        Mob* mob = go->GetComponent<Mob>();
        ASSERT_TRUE(mob);
        ASSERT_EQ(mob->weapons.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(mob->weapons[i]);
            auto* w = mob->weapons[i]->GetComponent<Enemy_Weapon>();
            ASSERT_TRUE(w);
            EXPECT_EQ(w->gunID, i);
        }

        world.Step(0.05);
        EXPECT_TRUE(detection->Enabled()) << "the master's start";
        EXPECT_TRUE(pursue->Enabled());
        EXPECT_TRUE(go->GetComponent<engine::NavMeshAgent>()->Enabled());
        auto* chest = go->GetComponent<Enemy_Serialize>();
        ASSERT_TRUE(chest->chest) << "the body's chest bone";
        EXPECT_EQ(chest->chest->GetGameObject()->Name(), "Chest");
        auto* attack = go->GetComponent<Enemy_Attack>();
        ASSERT_TRUE(attack->chest) << "the spine the aim steers";
    }
}

}  // namespace
