// Ghost-mode opponents: who is created where, names, re-creation after a death, the ghost scores, and a second
// creation replacing the first.
#include <gtest/gtest.h>

#include "match/Spawner.h"
#include "tests/foundation/World.h"

namespace {

class SpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("match");
        engine::SceneManager::CreateScene("Map");
        engine::PlayerPrefs::SetInt("ghostMode", 1);
        auto* go = engine::GameObject::Create("Spawner");
        go->SetActive(false);
        spawner = go->AddComponent<Spawner>();
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 2; ++i) {
                auto* t = engine::GameObject::Create(std::string(side ? "GhostB" : "GhostA") + std::to_string(i));
                t->SetActive(false);  // a template kept switched off in the scene
                (side ? spawner->teamBplayers : spawner->teamAplayers).emplace_back(t);
            }
            for (int p = 0; p < 3; ++p) {
                auto* pt = engine::GameObject::Create("Point");
                pt->GetTransform()->SetPosition({side ? 50.0f : -50.0f, 0, static_cast<float>(p)});
                (side ? spawner->teamBpos : spawner->teamApos).emplace_back(pt->GetTransform());
            }
        }
        go->SetActive(true);
        world->Step(0.02);
    }
    void TearDown() override { world.reset(); }
    int Live(const std::vector<engine::Ref<engine::GameObject>>& v) {
        int n = 0;
        for (auto& g : v) n += g ? 1 : 0;
        return n;
    }
    std::unique_ptr<testworld::World> world;
    Spawner* spawner = nullptr;
};

TEST_F(SpawnerTest, PlayerOnTeamAFacesTwoGhostsAndGetsOneMateThenTheLoopFillsTheLastSlot) {
    spawner->RakipOlustur(1);
    EXPECT_EQ(spawner->ghostTeamID, 1);
    EXPECT_EQ(Live(spawner->teamBplayersCurrent), 2);
    EXPECT_EQ(Live(spawner->teamAplayersCurrent), 1);
    EXPECT_TRUE(spawner->teamAplayersCurrent[0]);
    EXPECT_EQ(spawner->teamBsayisi, 2);
    EXPECT_EQ(spawner->teamAsayisi, 1);
    for (auto& g : spawner->teamBplayersCurrent) EXPECT_FLOAT_EQ(g->GetTransform()->Position().x, 50);
    ASSERT_EQ(spawner->olusanNamesA.size(), 2u);
    EXPECT_EQ(spawner->olusanNamesA[0].rfind("Player ", 0), 0u);
    world->Run(3.2, 0.1);
    EXPECT_EQ(Live(spawner->teamAplayersCurrent), 2);  // no placeholder in the player's slot
    EXPECT_EQ(spawner->ghostDeath, 0);                 // nobody died
}

TEST_F(SpawnerTest, AKilledEnemyGhostComesBackAtItsSideAndCountsForThePlayer) {
    spawner->RakipOlustur(1);
    spawner->teamAplayersCurrent[1] = engine::GameObject::Create("Placeholder");  // the player's slot
    world->Run(1.2, 0.1);  // one scan sees the ghosts alive
    engine::Destroy(spawner->teamBplayersCurrent[1].get());
    world->Run(1.5, 0.1);
    EXPECT_FALSE(spawner->teamBplayersCurrent[1]);
    world->Run(2.0, 0.1);
    ASSERT_TRUE(spawner->teamBplayersCurrent[1]);
    EXPECT_FLOAT_EQ(spawner->teamBplayersCurrent[1]->GetTransform()->Position().x, 50);
    EXPECT_EQ(spawner->ghostDeath, 1);
    spawner->Resetle();
    EXPECT_EQ(spawner->ghostDeath, 0);
    EXPECT_EQ(Live(spawner->teamBplayersCurrent), 2);  // the ghosts stay
}

TEST_F(SpawnerTest, SecondCreationReplacesTheFirstAndNoGhostsOutsideGhostMode) {
    spawner->RakipOlustur(1);
    engine::Ref<engine::GameObject> first = spawner->teamBplayersCurrent[0];
    spawner->RakipOlustur(0);  // now the player is on team B
    world->Step(0.02);
    EXPECT_FALSE(first);
    EXPECT_EQ(Live(spawner->teamAplayersCurrent), 2);
    EXPECT_EQ(Live(spawner->teamBplayersCurrent), 1);
    EXPECT_EQ(spawner->RunningCoroutineCount(), 1);

    spawner->ghostMode = false;
    spawner->StopAllCoroutines();
    spawner->teamAplayersCurrent.clear();
    spawner->RakipOlustur(1);
    EXPECT_TRUE(spawner->teamAplayersCurrent.empty());
    EXPECT_EQ(spawner->RunningCoroutineCount(), 0);
}

TEST_F(SpawnerTest, StoredNamesStandOnBothSidesAtTheSameSlot) {
    engine::PlayerPrefs::SetString("rakip0", "Vex");
    spawner->RakipOlustur(1);
    EXPECT_EQ(spawner->olusanNamesA[0], "Vex");
    EXPECT_EQ(spawner->olusanNamesB[0], "Vex");
    EXPECT_NE(spawner->olusanNamesB[1], "Vex");
}

}  // namespace
