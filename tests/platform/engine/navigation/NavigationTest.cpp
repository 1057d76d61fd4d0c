#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/navigation/Navigation.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {
namespace {

class Navigation : public ::testing::Test {
  protected:
    Navigation() : rt_(Options()) {
        SceneManager::CreateScene("court");
        // A 20 x 20 floor with a wall across the middle, open at the +x end; both marked for baking.
        GameObject* level = GameObject::Create("level");
        level->AddComponent<NavMeshSource>();
        Box(level, {0, -0.5f, 0}, {20, 1, 20});
        Box(level, {-2, 1, 0}, {16, 2, 1});
        // An unmarked crate is not part of the mesh.
        GameObject* crate = GameObject::Create("crate");
        crate->GetTransform()->SetPosition({-8, 0.5f, -8});
        crate->AddComponent<BoxCollider>();
    }
    ~Navigation() override { std::filesystem::remove_all(dataDir_); }

    RuntimeOptions Options() {
        dataDir_ = std::filesystem::path(testing::TempDir()) /
                   ("nav_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        RuntimeOptions o;
        o.memoryPrefs = true;
        o.dataPath = dataDir_;
        return o;
    }
    static void Box(GameObject* parent, Vector3 pos, Vector3 size) {
        GameObject* go = GameObject::Create("part");
        go->GetTransform()->SetParent(parent->GetTransform());
        go->GetTransform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }

    std::filesystem::path dataDir_;
    Runtime rt_;
};

TEST_F(Navigation, AgentFindsAPathAroundTheWallAndStopsShortOfTheGoal) {
    GameObject* bot = GameObject::Create("bot");
    bot->GetTransform()->SetPosition({-5, 0, -5});
    auto* agent = bot->AddComponent<NavMeshAgent>();
    agent->SetSpeed(6);
    agent->SetAcceleration(20);
    agent->SetStoppingDistance(1.0f);
    EXPECT_FALSE(agent->IsOnNavMesh());  // joins on its first frame
    rt_.Step(0.02);
    ASSERT_TRUE(agent->IsOnNavMesh()) << NavigationWorld::Current().LastError();

    ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
    EXPECT_TRUE(agent->PathPending());
    EXPECT_FALSE(agent->HasPath());
    EXPECT_TRUE(std::isinf(agent->RemainingDistance()));

    for (int i = 0; i < 5 && agent->PathPending(); ++i) rt_.Step(0.02);
    ASSERT_FALSE(agent->PathPending());
    ASSERT_TRUE(agent->HasPath());
    // Around the open end at x = 6: much longer than the straight 10 m.
    EXPECT_GT(agent->RemainingDistance(), 25.0f);

    float maxX = -100;
    for (int i = 0; i < 600; ++i) {
        rt_.Step(0.02);
        maxX = std::max(maxX, bot->GetTransform()->Position().x);
    }
    const Vector3 end = bot->GetTransform()->Position();
    EXPECT_GT(maxX, 6.0f);
    EXPECT_GT(end.z, 3.0f);
    EXPECT_LE(agent->RemainingDistance(), 1.2f);
    EXPECT_LT(agent->Velocity().Magnitude(), 0.5f);
    EXPECT_NEAR(end.y, 0.0f, 0.3f);
    // Moving toward the goal also turned the object.
    EXPECT_GT(Vector3::Dot(bot->GetTransform()->Forward(), Vector3(0, 0, 1)), -0.9f);
}

TEST_F(Navigation, StopWarpClearAndBaseOffset) {
    GameObject* bot = GameObject::Create("bot");
    bot->GetTransform()->SetPosition({-5, 0, -5});
    auto* agent = bot->AddComponent<NavMeshAgent>();
    agent->SetBaseOffset(0.5f);
    ASSERT_TRUE(agent->SetDestination({8, 0, -5}));
    rt_.StepFrames(30, 0.02);
    const float x = bot->GetTransform()->Position().x;
    EXPECT_GT(x, -4.5f);
    EXPECT_NEAR(bot->GetTransform()->Position().y, 0.5f, 0.2f);

    agent->Stop();
    rt_.StepFrames(60, 0.02);
    const float stoppedAt = bot->GetTransform()->Position().x;
    rt_.StepFrames(30, 0.02);
    EXPECT_NEAR(bot->GetTransform()->Position().x, stoppedAt, 0.01f);
    EXPECT_TRUE(agent->HasPath());  // stopping keeps the path
    agent->Resume();
    rt_.StepFrames(30, 0.02);
    EXPECT_GT(bot->GetTransform()->Position().x, stoppedAt + 0.5f);

    agent->ResetPath();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_TRUE(std::isinf(agent->RemainingDistance()));

    ASSERT_TRUE(agent->Warp({5, 0, 5}));
    EXPECT_NEAR(bot->GetTransform()->Position().x, 5.0f, 0.3f);
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
}

TEST_F(Navigation, SamplingFindsNearPointsOnlyAndTheBakeIsCached) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({3, 0.6f, -6}, &hit, 1.0f)) << NavigationWorld::Current().LastError();
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
    EXPECT_NEAR(hit.distance, Vector3::Distance({3, 0.6f, -6}, hit.position), 1e-4f);
    EXPECT_TRUE(NavigationWorld::Current().LastBakeRebuilt());

    // Off the mesh: outside the floor, or above it by more than the reach.
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 30}, &hit, 5.0f));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 15, -6}, &hit, 10.0f));
    // The unmarked crate is no obstacle: its spot is open floor.
    EXPECT_TRUE(NavMesh::SamplePosition({-8, 0, -8}, &hit, 0.3f));

    // A second bake of the same geometry reads the cache.
    NavigationWorld::Current().MarkDirty();
    ASSERT_TRUE(NavMesh::SamplePosition({3, 0, -6}, &hit, 1.0f));
    EXPECT_FALSE(NavigationWorld::Current().LastBakeRebuilt());
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "navmesh" / "court.navmesh"));
}

// A corridor baked in small tiles: an agent walks its length across every tile edge.
TEST(NavigationTiles, AgentWalksAcrossTileEdgesToItsGoal) {
    RuntimeOptions o;
    o.memoryPrefs = true;
    Runtime rt(o);
    SceneManager::CreateScene("corridor");
    GameObject* floor = GameObject::Create("floor");
    floor->AddComponent<NavMeshSource>();
    floor->AddComponent<NavMeshSurface>()->tileCells = 32;
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({50, 1, 4});
    GameObject* bot = GameObject::Create("bot");
    bot->GetTransform()->SetPosition({-22, 0, 0});
    auto* agent = bot->AddComponent<NavMeshAgent>();
    agent->SetSpeed(8);
    agent->SetAcceleration(30);
    rt.Step(0.02);
    ASSERT_TRUE(agent->IsOnNavMesh()) << NavigationWorld::Current().LastError();
    ASSERT_GE(NavigationWorld::Current().Mesh()->TileCount(), 6);
    ASSERT_TRUE(agent->SetDestination({22, 0, 0}));
    rt.StepFrames(500, 0.02);
    EXPECT_NEAR(bot->GetTransform()->Position().x, 22.0f, 0.6f);
    EXPECT_LT(agent->RemainingDistance(), 0.6f);
}

// The bake shipped with the content is used while the scene's static geometry is what it was baked from;
// what a rigid body carries is no part of it, and a changed static part falls back to a bake at run time.
TEST(NavigationContentBake, ShippedBakeServesWhileItsStaticSourceMatches) {
    const auto content = std::filesystem::path(testing::TempDir()) / ("navcontent_" + std::to_string(::getpid()));
    std::filesystem::remove_all(content);
    RuntimeOptions o;
    o.memoryPrefs = true;
    o.contentRoot = content;
    o.dataPath = content / "data";
    Runtime rt(o);
    SceneManager::CreateScene("yard");
    GameObject* level = GameObject::Create("level");
    level->AddComponent<NavMeshSource>();
    GameObject* floor = GameObject::Create("floor");
    floor->GetTransform()->SetParent(level->GetTransform());
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    // A crate that physics moves, under the marked level.
    GameObject* crate = GameObject::Create("crate");
    crate->GetTransform()->SetParent(level->GetTransform());
    crate->GetTransform()->SetPosition({4, 0.5f, 4});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    rt.Step(0.02);

    auto& world = NavigationWorld::Current();
    ASSERT_TRUE(world.WriteContentBake()) << world.LastError();
    EXPECT_TRUE(std::filesystem::exists(content / "navmesh" / "yard.navmesh"));
    world.MarkDirty();
    ASSERT_TRUE(world.Mesh());
    EXPECT_EQ(world.LastOrigin(), NavigationWorld::MeshOrigin::Content);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({4, 0, 4}, &hit, 0.3f));  // the crate's spot is open floor

    crate->GetTransform()->SetPosition({-4, 0.5f, -4});
    world.MarkDirty();
    ASSERT_TRUE(world.Mesh());
    EXPECT_EQ(world.LastOrigin(), NavigationWorld::MeshOrigin::Content);

    floor->GetTransform()->SetPosition({1, -0.5f, 0});
    world.MarkDirty();
    ASSERT_TRUE(world.Mesh()) << world.LastError();
    EXPECT_EQ(world.LastOrigin(), NavigationWorld::MeshOrigin::Baked);
    EXPECT_TRUE(NavMesh::SamplePosition({10, 0, 0}, &hit, 0.3f));  // the moved floor's far edge
    Assets::SetRoot({});
    std::filesystem::remove_all(content);
}

// A dead enemy (agent switched off) at quit, then a new runtime in the same place: the shutdown touches
// no freed world and the next runtime's paths are found as in the first.
TEST(NavigationRuntimes, ShutdownWithAnAgentSwitchedOffLeavesNothingForTheNextRuntime) {
    const auto dir = std::filesystem::path(testing::TempDir()) / ("nav_runtimes_" + std::to_string(::getpid()));
    std::optional<Runtime> rt;  // the same storage each round, as a runtime made after another may get
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RuntimeOptions o;
        o.memoryPrefs = true;
        o.dataPath = dir;
        rt.emplace(o);
        SceneManager::CreateScene("yard");
        GameObject* floor = GameObject::Create("floor");
        floor->AddComponent<NavMeshSource>();
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        GameObject* bot = GameObject::Create("bot");
        bot->GetTransform()->SetPosition({-5, 0, -5});
        auto* agent = bot->AddComponent<NavMeshAgent>();
        rt->Step(0.02);
        ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
        for (int i = 0; i < 20 && agent->PathPending(); ++i) rt->Step(0.02);
        EXPECT_FALSE(agent->PathPending());
        EXPECT_TRUE(agent->HasPath());
        rt->StepFrames(10, 0.02);
        EXPECT_GT(bot->GetTransform()->Position().x, -5.0f);  // it moves: the world is stepped
        if (round == 1) bot->SetActive(false);  // a dead enemy at quit
        rt.reset();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
