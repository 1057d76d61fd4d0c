// Enemies of this client alone on the shipped maps, against the shipped avatar: the ghost opponents (the spawner's
// copies of the map's ghost templates hunt the avatar on the map's navigation mesh, shoot it, die to the player's
// shots and come back from their templates) and a mission's pooled monster that walks up and strikes.
#include <gtest/gtest.h>

#include "ai/AiTypes.h"
#include "apps/drovask/GameProbes.h"
#include "ai/EnemyHub.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_Pooling.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/NetworkCallbacks.h"
#include "match/GameSettings.h"
#include "match/MatchTypes.h"
#include "match/RoomController.h"
#include "match/Spawner.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayProbes.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/Physics.h"
#include "platform/netobj/NetObjects.h"
#include "player/PlayerNetwork.h"
#include "tests/foundation/World.h"
#include "tests/player/GameStatics.h"

namespace {

// The constructor prepares an offline room with the player on team 1. A test then loads its map,
// through Enter or through LoadScene and Arrive, and lets time pass with Run.
class ShippedMap : public ::testing::Test {
protected:
    // The statics are reset first, so nothing from an earlier test remains, and the component
    // types are registered before a test loads a scene that uses them.
    ShippedMap() {
        playertest::ResetGameStatics();
        engine::SetLogToStderr(getenv("ENEMY_LOG") != nullptr);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        rt::NetObjects::Install(*world.rt, client);
        NetworkCallbacks::SetClient(&client);
        // Offline mode is set before the room is created, so the room needs no server.
        client.SetOfflineMode(true);
        client.CreateRoom("ghosts");
        client.SetLocalPlayerProperties({{"Team", 1}});
        GameSettings::currentGameMode = "TDM";
        GameSettings::ourTeam = 1;
        // A fixed seed makes the engine's random draws start alike in each test.
        engine::Random::InitState(11);
        // These two settings suit the ghost tests. The mission tests swap them before they load
        // their scene.
        engine::PlayerPrefs::SetInt("ghostMode", 1);
        engine::PlayerPrefs::SetInt("SingleMode", 0);
    }
    // The body runs before the members are destroyed, so the statics let go of the client and the
    // world while both still exist.
    ~ShippedMap() override {
        RoomController::Static = nullptr;
        Spawner::Static = nullptr;
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        playertest::ResetGameStatics();
    }
    // The map, the local avatar (as the match controller knows it) beside its side's ghost point, the spawner.
    Spawner* Enter(const std::string& map) {
        // Each failure on the way gives nullptr: a scene that won't load, no spawner, no team A
        // point or no avatar. A test therefore needs to check only the result.
        if (!engine::SceneManager::LoadScene(map)) return nullptr;
        // The spawner's static is read only after the loaded scene has had one step.
        world.rt->Step(0.02);
        Spawner* spawner = Spawner::Static.get();
        if (!spawner || spawner->teamApos.empty() || !spawner->teamApos[0]) return nullptr;
        return Arrive(spawner->teamApos[0]->Position()) ? spawner : nullptr;
    }
    // Also used alone by the mission tests, which give a fixed start instead of a team point. It
    // returns false if the avatar can't be made or has no PlayerNetwork.
    bool Arrive(engine::Vector3 at) {
        auto* rcGo = engine::GameObject::Create("match");
        rcGo->SetActive(false);
        RoomController::Static = rcGo->AddComponent<RoomController>();
        avatar = rt::NetObjects::Instantiate("PlayerAvatar", at + engine::Vector3(0, 0.05f, 0), engine::Quaternion());
        if (!avatar) return false;
        // Set before the first steps below, so the enemies' code finds the avatar through the
        // controller from the start.
        RoomController::Static->playerObject = avatar;
        pn = avatar->GetComponent<PlayerNetwork>();
        if (pn && pn->hitBoxForAI) pn->hitBoxForAI->SetActive(true);  // spawned: the body shows to enemy rays
        Run(0.1);
        return pn != nullptr;
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest step, so a quotient just under a whole number loses
        // none: 0.1 s gives 2 steps and 4.5 s gives 90. Times under 0.025 s give no step at all.
        for (int i = 0; i < static_cast<int>(seconds / 0.05 + 0.5); ++i) world.rt->Step(0.05);
    }
    int Health() { return static_cast<int>(client.LocalPlayer()->customProperties.at("PlayerHP").AsInt(-1)); }
    // The straight distance, height included, not the length of the path a ghost must walk.
    float Gap(engine::GameObject* ghost) const {
        return (ghost->GetTransform()->Position() - avatar->GetTransform()->Position()).Magnitude();
    }

    // Members are built from the top down and destroyed in reverse: the queue exists before the
    // client that takes it, and the world outlives both.
    testworld::World world{"ghosts", std::filesystem::path(DROVASK_SOURCE_DIR) / "content"};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};
    engine::LogCapture logs;
    // Both are plain pointers that own nothing and stay null until Arrive has run.
    engine::GameObject* avatar = nullptr;
    PlayerNetwork* pn = nullptr;
};

TEST_F(ShippedMap, EnemyGhostsHuntAndShootTheLocalAvatarOnTheMapsMesh) {
    Spawner* spawner = Enter("Arena");
    ASSERT_TRUE(spawner && pn);
    spawner->RakipOlustur(1);  // the player on team A: team B's ghosts are the enemy
    Run(0.1);
    ASSERT_EQ(spawner->teamBplayersCurrent.size(), 2u);
    std::vector<engine::GameObject*> enemies;
    std::vector<float> start;
    for (auto& g : spawner->teamBplayersCurrent) {
        ASSERT_TRUE(g && g->ActiveSelf());
        auto* hub = g->GetComponent<QuarnelAI::Enemy_Master>();
        ASSERT_TRUE(hub);
        EXPECT_FALSE(hub->networked) << "ghosts live on this client only";
        EXPECT_EQ(g->Tag(), "Player");
        enemies.push_back(g.get());
        // Stored in the same order as enemies, so index i below compares a ghost with its own
        // starting distance.
        start.push_back(Gap(g.get()));
    }
    const int full = Health();
    Run(8);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(i);
        auto* hub = enemies[i]->GetComponent<QuarnelAI::Enemy_Master>();
        EXPECT_EQ(hub->myTarget.get(), avatar->GetTransform()) << "the local avatar is the target";
        // A ghost that began 20 m away must now be nearer than 17 m.
        EXPECT_LT(Gap(enemies[i]), start[i] - 3) << "walked towards the avatar on the map's mesh";
    }
    // Approach and shooting have 20 s together, and the health is compared with its value before
    // the hunt.
    Run(12);
    EXPECT_LT(Health(), full) << "the ghosts' rays hit the avatar";
}

TEST_F(ShippedMap, TheGhostOnThePlayersSideDoesNotShootThePlayer) {
    Spawner* spawner = Enter("Arena");
    ASSERT_TRUE(spawner && pn);
    // Must come before RakipOlustur, which makes its copies from these templates.
    spawner->teamBplayers.clear();  // no enemy side: the player's team-mate alone
    spawner->RakipOlustur(1);
    Run(0.1);
    ASSERT_EQ(spawner->teamAplayersCurrent.size(), 2u);
    engine::GameObject* mate = spawner->teamAplayersCurrent[0].get();
    ASSERT_TRUE(mate);
    const float start = Gap(mate);
    const int full = Health();
    // As long as the enemy ghosts get in the test above (8 + 12 s), so unchanged health here is
    // not just a matter of too little time.
    Run(20);
    EXPECT_LT(Gap(mate), start) << "it keeps with the player";
    EXPECT_EQ(Health(), full);
}

TEST_F(ShippedMap, AShotDeadGhostIsRemovedCountedAndMadeAgainFromItsTemplate) {
    Spawner* spawner = Enter("Arena");
    ASSERT_TRUE(spawner && pn);
    spawner->RakipOlustur(1);
    Run(0.5);
    // Held by Ref, not by a plain pointer, because the test asks later whether the object is gone.
    engine::Ref<engine::GameObject> ghost = spawner->teamBplayersCurrent[0];
    ASSERT_TRUE(ghost);
    // Belongs to this ghost and may be used only until the ghost is removed.
    auto* health = ghost->GetComponent<QuarnelAI::Enemy_Health>();
    engine::Transform* headT = ghost->GetTransform()->Find("Head");
    engine::GameObject* head = headT ? headT->GetGameObject() : nullptr;
    ASSERT_TRUE(health && head);
    EXPECT_EQ(head->Tag(), "HitBox") << "the player's weapons damage hit boxes only";
    // The player's head shot: the weapon's damage doubled by the head box.
    head->SendMessage("ProcessDamage", std::vector<float>{static_cast<float>(health->enemyHealth), 1},
                      engine::SendMessageOptions::DontRequireReceiver);
    // Damage of the full health, doubled, goes beyond what is needed, so the check is for zero or
    // less, not for exactly zero.
    EXPECT_LE(health->enemyHealth, 0);
    EXPECT_FALSE(health->isLive);
    // Checked at 4.5 s and again at 5.5 s, so the removal has to fall between the two.
    Run(4.5);
    EXPECT_TRUE(ghost) << "it lies where it fell for a while";
    Run(1);
    EXPECT_FALSE(ghost) << "then it is removed, not kept switched off in its slot";
    EXPECT_FALSE(spawner->teamBplayersCurrent[0]);
    // By now 9.5 s have passed since the shot, time enough for the slot to be filled again.
    Run(4);
    EXPECT_EQ(spawner->ghostDeath, 1);
    engine::GameObject* again = spawner->teamBplayersCurrent[0].get();
    ASSERT_TRUE(again) << "the slot's ghost made again";
    EXPECT_TRUE(again->ActiveSelf());
    // Fetched anew from the new object, since the old health component went with the old ghost.
    auto* fresh = again->GetComponent<QuarnelAI::Enemy_Health>();
    EXPECT_TRUE(fresh->isLive);
    EXPECT_EQ(fresh->enemyHealth, fresh->maxHealth);
}

TEST_F(ShippedMap, AMissionsMeleeMonsterWalksUpToTheAvatarAndStrikesIt) {
    // Set before the scene loads, in place of the ghost settings from the constructor.
    engine::PlayerPrefs::SetInt("ghostMode", 0);
    engine::PlayerPrefs::SetInt("SingleMode", 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Single0"));
    world.rt->Step(0.02);
    ASSERT_TRUE(Enemy_Pooling::Instance);
    ASSERT_TRUE(Arrive({0, 0, -24}));  // the mission's start
    const int full = Health();
    Enemy_Pooling::Instance->SpawnEnemy({4, 0, -16}, 0);  // a skeleton, 9 m off
    Run(0.5);
    engine::GameObject* skeleton = nullptr;
    // Unused monsters of the pool are switched off, so the active one is the monster just spawned.
    for (auto& m : Enemy_Pooling::Instance->skeleton0)
        if (m && m->ActiveSelf()) skeleton = m.get();
    ASSERT_TRUE(skeleton);
    // The distance must shrink from about 8.9 m, the root of 4² + 8², to under 3 m.
    Run(10);
    EXPECT_LT(Gap(skeleton), 3.0f) << "it came up to strike";
    EXPECT_LT(Health(), full) << "its blows land";
}

// What a play script aims at: the client publishes the live monsters at their bodies' middle, and their count.
TEST_F(ShippedMap, TheClientPublishesTheLiveMonstersWhereAShotHurtsThem) {
    engine::PlayerPrefs::SetInt("ghostMode", 0);
    engine::PlayerPrefs::SetInt("SingleMode", 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Single0"));
    world.rt->Step(0.02);
    ASSERT_TRUE(Arrive({0, 0, -24}));
    // Made once the scene and the avatar exist. The checks below read its values by name through
    // PlayProbes.
    GameProbes probes(client, nullptr);
    EXPECT_EQ(std::get<double>(*engine::PlayProbes::Value("monstersAlive")), 0) << "the pools wait switched off";
    EXPECT_TRUE(engine::PlayProbes::Group("monsters")->empty());
    Enemy_Pooling::Instance->SpawnEnemy({4, 0, -10}, 0);
    Run(0.5);
    EXPECT_EQ(std::get<double>(*engine::PlayProbes::Value("monstersAlive")), 1);
    // A copy of the group, so marks[0] stays usable after the monster's death empties the
    // published one.
    auto marks = *engine::PlayProbes::Group("monsters");
    ASSERT_EQ(marks.size(), 1u);
    // The mark carries the object's name, which leads back to the monster itself.
    engine::GameObject* skeleton = engine::GameObject::Find(marks[0].name);
    ASSERT_TRUE(skeleton);
    // A ray from the avatar's eyes to the mark meets the monster's body box.
    engine::Transform* body = skeleton->GetTransform()->Find("Body");
    ASSERT_TRUE(body);
    const engine::Vector3 eye = avatar->GetTransform()->Position() + engine::Vector3(0, 1.6f, 0);
    engine::RaycastHit hit;
    // The limit of 100 is ample for a monster spawned about 14.6 m away. The nearest hit must be
    // the body, so a collider in front of it would fail the check below.
    ASSERT_TRUE(engine::Physics::Raycast(eye, marks[0].position - eye, &hit, 100));
    EXPECT_EQ(hit.GetGameObject(), body->GetGameObject());

    auto* health = skeleton->GetComponent<QuarnelAI::Enemy_Health>();
    body->GetGameObject()->SendMessage("ProcessDamage", std::vector<float>{static_cast<float>(health->enemyHealth), 1},
                                       engine::SendMessageOptions::DontRequireReceiver);
    // Read straight after the hit with no step between, so the count has to follow the death at
    // once.
    EXPECT_EQ(std::get<double>(*engine::PlayProbes::Value("monstersAlive")), 0) << "a dead one is no mark";
    EXPECT_TRUE(engine::PlayProbes::Group("monsters")->empty());
}

}  // namespace
