// The shipped mission scenes: every reference of the mission's machinery is set, a navigation path leads from
// the start past every spawn point to the end, the first mission plays from its start through a door, and a
// pooled monster lives one life against the local avatar.
#include <gtest/gtest.h>

#include "ai/AiTypes.h"
#include "ai/Checkpoint.h"
#include "ai/CheckpointManager.h"
#include "ai/CollectAmmo.h"
#include "ai/DoorManager.h"
#include "ai/EnemyHub.h"
#include "ai/Enemy_Detection.h"
#include "ai/Enemy_Dismemberment.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_NavPursue.h"
#include "ai/Enemy_Pooling.h"
#include "ai/Monster.h"
#include "ai/MonsterSpawnerManager.h"
#include "ai/ProbsPoolManager.h"
#include "ai/SpawnerProximity.h"
#include "ai/Trap.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "match/MatchTypes.h"
#include "match/RoomController.h"
#include "player/PlayerNetwork.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/navigation/Navigation.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {

using QuarnelAI::SpawnerProximity;

class MissionContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = std::filesystem::temp_directory_path() / ("drovask_mission_content_" + std::to_string(::getpid()));
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        RoomController::Static = nullptr;
        runtime->Shutdown();
        runtime.reset();
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("drovask_mission_content_" + std::to_string(::getpid())));
    }
    static std::vector<std::string> Errors(const engine::LogCapture& logs) {
        std::vector<std::string> out;
        for (const auto& e : logs.Entries())
            if (e.type == engine::LogType::Error && e.message.rfind("templates/HudRoot.json", 0) != 0)
                out.push_back(e.message);
        return out;
    }
    // The spawners of a mission in the order the player meets them: each leads to the next through its door.
    static std::vector<SpawnerProximity*> Chain(const MonsterSpawnerManager& m) {
        std::vector<SpawnerProximity*> out;
        engine::GameObject* at = m.spawners.empty() ? nullptr : m.spawners[0].get();
        while (at && out.size() < 10) {
            auto* s = at->GetComponent<SpawnerProximity>();
            if (!s) break;
            out.push_back(s);
            at = s->isDoor ? (s->doorScript ? s->doorScript->nextToActive.get() : nullptr) : s->nextToActive.get();
            if (at && at->GetComponent<Checkpoint>()) break;
        }
        return out;
    }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(MissionContent, EveryMissionIsWiredFromItsStartThroughDoorsToItsEnd) {
    for (int n = 0; n < 10; ++n) {
        const std::string name = "Single" + std::to_string(n);
        SCOPED_TRACE(name);
        engine::LogCapture logs;
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        runtime->Step(0.02);
        ASSERT_TRUE(CheckpointManager::Instance && MonsterSpawnerManager::instance && Enemy_Pooling::Instance &&
                    ProbsPoolManager::Instance);
        const CheckpointManager& cm = *CheckpointManager::Instance;
        EXPECT_EQ(cm.sonLevel, n == 9) << "only the last mission ends the campaign";
        ASSERT_EQ(cm.checkpoints.size(), 3u);
        for (const auto& cp : cm.checkpoints) ASSERT_TRUE(cp);

        const MonsterSpawnerManager& sm = *MonsterSpawnerManager::instance;
        ASSERT_EQ(sm.spawners.size(), 3u);
        for (const auto& g : sm.spawners) ASSERT_TRUE(g);
        for (const auto& s : sm.allSpawners) ASSERT_TRUE(s);
        for (const auto& d : sm.doors) {
            ASSERT_TRUE(d);
            EXPECT_TRUE(d->animator && d->collider && d->audio && d->nextToActive);
            EXPECT_FALSE(d->Enabled()) << "closed until its spawner arms it";
        }
        const auto chain = Chain(sm);
        ASSERT_EQ(chain.size(), 3u);
        // Each checkpoint's group is the stretch that follows it.
        for (std::size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(chain[i]->GetGameObject(), sm.spawners[i].get());
        // A player brought back at a checkpoint stands within reach of its group's spawner: its waves come again
        // without a step.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const float d = engine::Vector3::Distance(cm.checkpoints[i]->GetTransform()->Position(),
                                                      chain[i]->GetTransform()->Position());
            EXPECT_LT(d + 1.5f, chain[i]->proximity) << "checkpoint " << i;
        }
        auto* end = chain.back()->nextToActive ? chain.back()->nextToActive->GetComponent<Checkpoint>() : nullptr;
        ASSERT_NE(end, nullptr) << "the last stretch opens the end point";
        EXPECT_TRUE(end->endGamePoint);
        EXPECT_EQ(end->checkpointID, 3);
        EXPECT_FALSE(end->GetGameObject()->ActiveSelf());

        Enemy_Pooling& pools = *Enemy_Pooling::Instance;
        for (SpawnerProximity* s : chain) {
            ASSERT_GE(static_cast<int>(s->enemy.size()), s->numberToSpawn);
            ASSERT_FALSE(s->spawnPoints.empty());
            for (const auto& p : s->spawnPoints) ASSERT_TRUE(p);
            for (auto kind : s->enemy) {
                Enemy_Pooling::Pool* pool = pools.PoolOf(static_cast<int>(kind));
                ASSERT_NE(pool, nullptr);
                ASSERT_GE(static_cast<int>(pool->size()), s->numberToSpawn) << Enemy_Pooling::PoolName(static_cast<int>(kind));
                for (const auto& m : *pool) {
                    ASSERT_TRUE(m);
                    EXPECT_FALSE(m->ActiveSelf());
                    auto* reset = m->GetComponent<QuarnelAI::Enemy_Reset>();
                    ASSERT_NE(reset, nullptr);
                    EXPECT_FALSE(reset->hitBox.empty());
                    for (const auto& box : reset->hitBox) EXPECT_TRUE(box);
                    EXPECT_TRUE(m->GetComponent<QuarnelAI::Enemy_Detection>() &&
                                m->GetComponent<QuarnelAI::Enemy_NavPursue>())
                        << "it can hunt";
                    // A kill pays coins and experience, and every roll below 16 drops something.
                    auto* health = m->GetComponent<QuarnelAI::Enemy_Health>();
                    ASSERT_NE(health, nullptr);
                    EXPECT_GT(health->prize, 0);
                    EXPECT_GT(health->unitXp, 0);
                    EXPECT_TRUE(health->dropRandom);
                    EXPECT_GE(health->dropChance, 16);
                }
            }
        }
        const ProbsPoolManager& pp = *ProbsPoolManager::Instance;
        for (const auto* pool : {&pp.healtBoxs, &pp.armorBoxs, &pp.ammoBoxs, &pp.moneyBoxs}) {
            ASSERT_FALSE(pool->empty());
            for (const auto& b : *pool) ASSERT_TRUE(b && b->GetComponentInChildren<CollectAmmo>(true));
        }
        ASSERT_TRUE(pp.healthKit && pp.moneyBags);
        for (auto* trap : engine::FindObjectsOfType<TrapSound>()) EXPECT_TRUE(trap->audioSource);
        EXPECT_EQ(engine::FindObjectsOfType<Trap>().size(), 1u);

        // A path on the navigation mesh from the start past every spawn point, in order, to the end.
        std::vector<engine::Vector3> stops{cm.checkpoints[0]->GetTransform()->Position()};
        for (SpawnerProximity* s : chain)
            for (const auto& p : s->spawnPoints) stops.push_back(p->Position());
        stops.push_back(end->GetTransform()->Position());
        for (std::size_t i = 1; i < stops.size(); ++i) {
            bool complete = false;
            const auto corners = engine::NavMesh::CalculatePath(stops[i - 1], stops[i], &complete);
            EXPECT_TRUE(complete) << "leg " << i << " " << engine::NavigationWorld::Current().LastError();
            ASSERT_FALSE(corners.empty());
            EXPECT_LT(engine::Vector3::Distance(corners.back(), stops[i]), 1.0f) << "leg " << i;
        }
        EXPECT_EQ(engine::NavigationWorld::Current().LastOrigin(), engine::NavigationWorld::MeshOrigin::Content)
            << "the shipped bake no longer matches the scene: run drovask-navbake " << name;
        EXPECT_EQ(Errors(logs), std::vector<std::string>{});
    }
}

// The mission's stand-alone monster and the shipped avatar: far off it goes its way; once its eyes come inside
// the avatar's sight trigger with a clear line, it gives chase.
TEST_F(MissionContent, TheStandAloneMonsterSeesTheShippedAvatarComingNearAndGivesChase) {
    auto sight = [](engine::GameObject* avatar) {
        engine::Transform* t = avatar->GetTransform()->Find("SightTrigger");
        return t ? t->GetGameObject() : nullptr;
    };
    // A map without such a monster has no use for the trigger: it goes off.
    engine::SceneManager::CreateScene("arena");
    engine::GameObject* online = engine::Assets::InstantiateTemplate("PlayerAvatar", {}, engine::Quaternion());
    ASSERT_TRUE(online && sight(online));
    runtime->Step(0.02);
    EXPECT_FALSE(sight(online)->ActiveSelf());

    engine::PlayerPrefs::SetInt("Tutor", 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Single0"));
    Monster* monster = nullptr;
    for (Monster* m : engine::FindObjectsOfType<Monster>()) monster = m;
    ASSERT_NE(monster, nullptr);
    auto* rcGo = engine::GameObject::Create("match");
    rcGo->SetActive(false);
    RoomController::Static = rcGo->AddComponent<RoomController>();
    const engine::Vector3 at = monster->GetTransform()->Position();
    engine::GameObject* avatar =
        engine::Assets::InstantiateTemplate("PlayerAvatar", at + engine::Vector3(0, 0, -60), engine::Quaternion());
    ASSERT_NE(avatar, nullptr);
    RoomController::Static->playerObject = avatar;
    runtime->Step(0.02);
    // Spawned, the local avatar shows its body to the enemies' rays.
    auto* network = avatar->GetComponent<PlayerNetwork>();
    ASSERT_TRUE(network && network->hitBoxForAI);
    network->hitBoxForAI->SetActive(true);
    for (int i = 0; i < 25; ++i) runtime->Step(0.02);
    EXPECT_NE(monster->state, "chase") << "out of sight";

    ASSERT_TRUE(sight(avatar) && sight(avatar)->ActiveSelf());
    // The avatar steps up in front of the monster's eyes.
    const engine::Vector3 eyes = monster->eyes->Position();
    const engine::Vector3 ahead = monster->GetTransform()->Forward();
    avatar->GetTransform()->SetPosition({eyes.x + ahead.x * 2, at.y, eyes.z + ahead.z * 2});
    for (int i = 0; i < 5 && monster->state != "chase"; ++i) runtime->Step(0.02);
    EXPECT_EQ(monster->state, "chase");
}

// The tutorial map keeps checkpoints but has no pools or spawners: its spawns and restarts do nothing more.
TEST_F(MissionContent, TutorialRestartsWithoutPoolsOrSpawnersDoNothing) {
    engine::PlayerPrefs::SetInt("Tutor", 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Tutor"));
    runtime->Step(0.02);
    ASSERT_TRUE(CheckpointManager::Instance);
    EXPECT_FALSE(Enemy_Pooling::Instance);
    EXPECT_FALSE(MonsterSpawnerManager::instance);
    CheckpointManager::Instance->Reset();
    CheckpointManager::Instance->StartCheckpoints();
    for (int i = 0; i < 40; ++i) runtime->Step(0.02);
    EXPECT_TRUE(CheckpointManager::Instance->lastCheckPoint);
}

// The first mission from its start: the player walks up to the first spawner, its waves come from the pool,
// then its door is armed and, walked into, brings on the next stretch.
TEST_F(MissionContent, FirstMissionReleasesItsWavesAndOpensTheWayOn) {
    engine::PlayerPrefs::SetInt("Tutor", 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Single0"));
    auto* rcGo = engine::GameObject::Create("match");
    rcGo->SetActive(false);
    RoomController::Static = rcGo->AddComponent<RoomController>();
    auto* avatar = engine::GameObject::Create("Player");
    avatar->SetTag("Player");
    avatar->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
    avatar->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    RoomController::Static->playerObject = avatar;
    runtime->Step(0.02);
    CheckpointManager& cm = *CheckpointManager::Instance;
    avatar->GetTransform()->SetPosition(cm.lastCheckPoint->Position());
    cm.StartCheckpoints();
    for (int i = 0; i < 30; ++i) runtime->Step(0.02);
    const MonsterSpawnerManager& sm = *MonsterSpawnerManager::instance;
    ASSERT_TRUE(sm.spawners[0]->ActiveSelf());
    EXPECT_FALSE(sm.spawners[1]->ActiveSelf());

    auto* first = sm.spawners[0]->GetComponent<SpawnerProximity>();
    avatar->GetTransform()->SetPosition(first->GetTransform()->Position());
    int most = 0;
    DoorManager* door = first->doorScript.get();
    for (int i = 0; i < 1500 && !door->Enabled(); ++i) {
        runtime->Step(0.05);
        int on = 0;
        for (auto kind : first->enemy)
            for (const auto& m : *Enemy_Pooling::Instance->PoolOf(static_cast<int>(kind))) on += m->ActiveSelf();
        most = std::max(most, on);
    }
    ASSERT_TRUE(door->Enabled()) << "armed after its last wave";
    EXPECT_GE(most, first->numberToSpawn);
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(sm.spawners[1]->ActiveSelf());

    avatar->GetTransform()->SetPosition(door->GetTransform()->Position() + engine::Vector3(0, 1, 0));
    for (int i = 0; i < 10; ++i) runtime->Step(0.02);
    EXPECT_TRUE(sm.spawners[1]->ActiveSelf()) << "the door brings on the next stretch";
    EXPECT_FALSE(door->collider->Enabled());
}

// The last stretch fought switches the end point on; a death and restart at the checkpoint before it switches it
// off again with the spawners, so the way to the end opens only once the stretch is fought again.
TEST_F(MissionContent, ARestartAtTheLastCheckpointSwitchesTheEndPointOffUntilItsStretchIsFoughtAgain) {
    engine::PlayerPrefs::SetInt("Tutor", 1);
    engine::PlayerPrefs::SetInt("Checkpoint", 2);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Single0"));
    auto* rcGo = engine::GameObject::Create("match");
    rcGo->SetActive(false);
    RoomController::Static = rcGo->AddComponent<RoomController>();
    auto* avatar = engine::GameObject::Create("Player");
    avatar->SetTag("Player");
    avatar->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
    avatar->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    RoomController::Static->playerObject = avatar;
    runtime->Step(0.02);
    CheckpointManager& cm = *CheckpointManager::Instance;
    const MonsterSpawnerManager& sm = *MonsterSpawnerManager::instance;
    auto* last = sm.spawners[2]->GetComponent<SpawnerProximity>();
    engine::Ref<engine::GameObject> end = last->nextToActive;
    ASSERT_TRUE(end && end->GetComponent<Checkpoint>());
    auto fight = [&] {
        avatar->GetTransform()->SetPosition(cm.lastCheckPoint->Position());
        cm.StartCheckpoints();
        for (int i = 0; i < 1500 && !end->ActiveSelf(); ++i) runtime->Step(0.05);
    };
    fight();
    ASSERT_TRUE(end->ActiveSelf()) << "the last stretch's waves done";

    // Down and back at checkpoint 2 (the interface resets, the spawn starts the checkpoints).
    cm.Reset();
    for (int i = 0; i < 30; ++i) runtime->Step(0.02);
    avatar->GetTransform()->SetPosition(cm.lastCheckPoint->Position());
    cm.StartCheckpoints();
    for (int i = 0; i < 30; ++i) runtime->Step(0.02);
    EXPECT_TRUE(sm.spawners[2]->ActiveSelf());
    EXPECT_FALSE(end->ActiveSelf()) << "the end waits for the stretch again";
    fight();
    EXPECT_TRUE(end->ActiveSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMapLast", 0), 0) << "nothing ended the mission on the way";
}

// A monster of the first stretch, taken from the shipped pool beside the avatar: it comes on where it was
// placed, hunts the avatar, dies once under its shots (prize of experience, one box from the pickup pool,
// its arm thrown off), goes after 5 s, and taken again it comes back whole.
TEST_F(MissionContent, PooledMonsterHuntsTheAvatarDiesOnceDropsAndReturnsWhole) {
    engine::PlayerPrefs::SetInt("Tutor", 1);
    engine::PlayerPrefs::SetInt("zorlukLevel", 4);  // health as authored
    engine::PlayerPrefs::SetInt("ToplananEXP", 0);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Single0"));
    auto* rcGo = engine::GameObject::Create("match");
    rcGo->SetActive(false);
    RoomController::Static = rcGo->AddComponent<RoomController>();
    auto* avatar = engine::GameObject::Create("Player");
    avatar->SetTag("Player");
    avatar->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
    avatar->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    RoomController::Static->playerObject = avatar;
    runtime->Step(0.02);
    const CheckpointManager& cm = *CheckpointManager::Instance;
    const engine::Vector3 start = cm.checkpoints[0]->GetTransform()->Position();
    avatar->GetTransform()->SetPosition(start + engine::Vector3(0, 0.9f, 0));

    auto* first = MonsterSpawnerManager::instance->spawners[0]->GetComponent<SpawnerProximity>();
    const int kind = static_cast<int>(first->enemy[0]);
    const engine::Vector3 at = first->spawnPoints[0]->Position();
    Enemy_Pooling::Instance->SpawnEnemy(at, kind);
    for (int i = 0; i < 17; ++i) runtime->Step(0.02);
    engine::GameObject* monster = nullptr;
    for (const auto& m : *Enemy_Pooling::Instance->PoolOf(kind))
        if (m->ActiveSelf()) monster = m.get();
    ASSERT_NE(monster, nullptr) << Enemy_Pooling::PoolName(kind);
    EXPECT_LT(engine::Vector3::Distance(monster->GetTransform()->Position(), at), 0.5f) << "where it was placed";
    auto* hub = monster->GetComponent<QuarnelAI::Enemy_Master>();
    auto* health = monster->GetComponent<QuarnelAI::Enemy_Health>();
    auto* parts = monster->GetComponent<QuarnelAI::Enemy_Dismemberment>();
    auto* reset = monster->GetComponent<QuarnelAI::Enemy_Reset>();
    ASSERT_TRUE(hub && health && parts && reset);
    ASSERT_FALSE(parts->objectToDismember.empty());
    engine::Transform* arm = parts->objectToDismember[0]->GetTransform();
    engine::Transform* armParent = arm->Parent();
    ASSERT_NE(armParent, nullptr);
    EXPECT_GT(health->prize, 0);
    EXPECT_GT(health->unitXp, 0);
    EXPECT_TRUE(health->dropRandom);

    // The hunt.
    const float away = engine::Vector3::Distance(monster->GetTransform()->Position(), avatar->GetTransform()->Position());
    for (int i = 0; i < 150 && hub->myTarget.get() != avatar->GetTransform(); ++i) runtime->Step(0.02);
    ASSERT_EQ(hub->myTarget.get(), avatar->GetTransform()) << "it finds the local avatar";
    for (int i = 0; i < 50; ++i) runtime->Step(0.02);
    EXPECT_LT(engine::Vector3::Distance(monster->GetTransform()->Position(), avatar->GetTransform()->Position()),
              away - 1.0f)
        << "it closes in";

    // The avatar's shots, as its weapon sends them to a hit box, until the monster falls; then two more.
    int deaths = 0;
    hub->EventEnemyDie.Add(this, "Count", [&] { ++deaths; });
    health->chanceInt = 5;  // this life's roll: an ammunition box
    ASSERT_GE(reset->hitBox.size(), 1u);
    engine::GameObject* box = reset->hitBox[0]->GetGameObject();
    for (int shot = 0; shot < 40 && health->isLive; ++shot)
        box->SendMessage("ProcessDamage", std::vector<float>{25, 0}, engine::SendMessageOptions::DontRequireReceiver);
    ASSERT_FALSE(health->isLive);
    const engine::Vector3 fell = monster->GetTransform()->Position();
    for (int shot = 0; shot < 2; ++shot)
        box->SendMessage("ProcessDamage", std::vector<float>{25, 0}, engine::SendMessageOptions::DontRequireReceiver);
    runtime->Step(0.02);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ToplananEXP", 0), health->unitXp);
    int ammoOn = 0, othersOn = 0;
    const ProbsPoolManager& pp = *ProbsPoolManager::Instance;
    for (const auto* pool : {&pp.healtBoxs, &pp.armorBoxs, &pp.ammoBoxs, &pp.moneyBoxs})
        for (const auto& b : *pool) {
            if (!b->ActiveSelf()) continue;
            (pool == &pp.ammoBoxs ? ammoOn : othersOn) += 1;
            EXPECT_LT(engine::Vector3::Distance(b->GetTransform()->Position(), fell), 0.5f) << "dropped where it fell";
        }
    EXPECT_EQ(ammoOn, 1);
    EXPECT_EQ(othersOn, 0);
    for (int i = 0; i < 15; ++i) runtime->Step(0.02);
    EXPECT_EQ(arm->Parent(), nullptr) << "the arm thrown off";

    for (int i = 0; i < 260; ++i) runtime->Step(0.02);
    EXPECT_FALSE(monster->ActiveSelf()) << "gone 5 s after its death";
    EXPECT_EQ(deaths, 1);

    // Taken again: whole, at full health, at the new place.
    const engine::Vector3 again = first->spawnPoints[1]->Position();
    Enemy_Pooling::Instance->SpawnEnemy(again, kind);
    for (int i = 0; i < 17; ++i) runtime->Step(0.02);
    ASSERT_TRUE(monster->ActiveSelf()) << "the first free monster of its pool";
    EXPECT_LT(engine::Vector3::Distance(monster->GetTransform()->Position(), again), 0.5f);
    EXPECT_TRUE(health->isLive);
    EXPECT_EQ(health->enemyHealth, health->maxHealth);
    for (int i = 0; i < 20; ++i) runtime->Step(0.02);
    EXPECT_EQ(arm->Parent(), armParent) << "the arm back in place";
    EXPECT_LT(engine::Vector3::Distance(arm->LocalPosition(), parts->originPosition[0]), 1e-4f);
    hub->EventEnemyDie.Remove(this, "Count");
}

}  // namespace
