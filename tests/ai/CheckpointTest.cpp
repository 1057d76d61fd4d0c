// The checkpoint keeper: saved checkpoint, delayed spawner activation, new checkpoints and the reset.
#include <gtest/gtest.h>

#include "ai/CheckpointManager.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;
using engine::PlayerPrefs;

TEST(CheckpointManager, SavedCheckpointSpawnersAndReset) {
    World world("checkpoint");
    engine::SceneManager::CreateScene("Single0");
    PlayerPrefs::SetInt("Checkpoint", 1);
    PlayerPrefs::SetInt("Tutor", 1);
    auto* go = engine::GameObject::Create("Checkpoints");
    go->SetActive(false);
    auto* m = go->AddComponent<CheckpointManager>();
    std::vector<engine::GameObject*> cps, spawners;
    for (int i = 0; i < 3; ++i) {
        cps.push_back(engine::GameObject::Create("CP" + std::to_string(i)));
        engine::GameObject::Create("Marker")->GetTransform()->SetParent(cps.back()->GetTransform());
        spawners.push_back(engine::GameObject::Create("Spawner" + std::to_string(i)));
        spawners.back()->SetActive(false);
        m->checkpoints.emplace_back(cps.back());
        m->spawnerGroups.emplace_back(spawners.back());
    }
    auto* monster = engine::GameObject::Create("Monster");
    m->monsters.emplace_back(monster);
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(CheckpointManager::Instance.get(), m);
    EXPECT_EQ(m->lastCheckPoint.get(), cps[1]->GetTransform());

    m->StartCheckpoints();
    world.Run(0.4);
    EXPECT_FALSE(spawners[1]->ActiveSelf());
    world.Run(0.2);
    EXPECT_TRUE(spawners[1]->ActiveSelf());

    m->ApplyNewCheckPoint(2);
    world.Step();
    EXPECT_EQ(PlayerPrefs::GetInt("Checkpoint"), 2);
    EXPECT_EQ(m->lastCheckPoint.get(), cps[2]->GetTransform());
    EXPECT_EQ(cps[2]->GetTransform()->ChildCount(), 0);

    m->Reset();
    world.Run(0.6);
    EXPECT_FALSE(monster->ActiveSelf());
    EXPECT_FALSE(spawners[1]->ActiveSelf());
}

TEST(CheckpointManager, TutorialNotDoneActivatesNothing) {
    World world("checkpoint");
    engine::SceneManager::CreateScene("Single0");
    PlayerPrefs::SetInt("Tutor", 0);
    auto* m = engine::GameObject::Create("Checkpoints")->AddComponent<CheckpointManager>();
    auto* spawner = engine::GameObject::Create("Spawner");
    spawner->SetActive(false);
    m->spawnerGroups.emplace_back(spawner);
    m->StartCheckpoints();
    world.Run(1.0);
    EXPECT_FALSE(spawner->ActiveSelf());
}

}  // namespace
