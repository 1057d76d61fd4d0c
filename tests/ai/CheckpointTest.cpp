// Mission flow: the checkpoint in force, restarts after a death, proximity spawners' waves and their doors.
#include <gtest/gtest.h>

#include "tests/ai/MissionWorld.h"

namespace {

using engine::PlayerPrefs;
using missiontest::MissionWorld;

// Three checkpoint places (trigger, marker child) and a spawner stage per place.
struct Mission {
    MissionWorld m;
    CheckpointManager* keeper = nullptr;
    MonsterSpawnerManager* switchboard = nullptr;
    std::vector<engine::GameObject*> places, stages;

    explicit Mission(int placeCount = 3) {
        auto* go = engine::GameObject::Create("CheckpointManager");
        go->SetActive(false);
        keeper = go->AddComponent<CheckpointManager>();
        switchboard = engine::GameObject::Create("Spawners")->AddComponent<MonsterSpawnerManager>();
        for (int i = 0; i < placeCount; ++i) {
            auto* place = engine::GameObject::Create("Checkpoint" + std::to_string(i));
            place->GetTransform()->SetPosition({0, 0, 30.0f * static_cast<float>(i)});
            place->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
            engine::GameObject::Create("Marker")->GetTransform()->SetParent(place->GetTransform());
            places.push_back(place);
            keeper->checkpoints.emplace_back(place);
            auto* stage = m.MakeSpawner("Stage" + std::to_string(i), {0, 0, 30.0f * static_cast<float>(i)}, 1, 1);
            stage->proximity = 0;  // the player never comes near here
            stages.push_back(stage->GetGameObject());
            switchboard->spawners.emplace_back(stage->GetGameObject());
            switchboard->allSpawners.emplace_back(stage->GetGameObject());
        }
    }
    void Start() {
        keeper->GetGameObject()->SetActive(true);
        m.world.Step(0.02);
    }
    bool InForce(int i) const {
        return keeper->lastCheckPoint.get() == places[static_cast<std::size_t>(i)]->GetTransform() &&
               !places[static_cast<std::size_t>(i)]->GetComponent<engine::Collider>()->Enabled() &&
               places[static_cast<std::size_t>(i)]->GetTransform()->ChildCount() == 0;
    }
};

TEST(Checkpoints, DeathAfterASaveComesBackThereWithOnlyThatStretchRunning) {
    Mission mission;
    PlayerPrefs::SetInt("Tutor", 1);
    PlayerPrefs::SetInt("Checkpoint", 0);
    mission.Start();
    EXPECT_TRUE(mission.InForce(0));
    mission.keeper->ApplyNewCheckPoint(1);
    mission.m.world.Step(0.02);
    EXPECT_EQ(PlayerPrefs::GetInt("Checkpoint", -1), 1);
    EXPECT_TRUE(mission.InForce(1));
    EXPECT_EQ(mission.places[2]->GetTransform()->ChildCount(), 1);  // not yet saved: still offered

    // Monsters of the earlier stretch are about; the player dies and spawns again.
    mission.stages[0]->SetActive(true);
    mission.m.pools->SpawnEnemy({0, 0, 2}, 13);
    mission.m.pools->SpawnEnemy({0, 0, 3}, 13);
    mission.m.Run(0.5);
    ASSERT_EQ(mission.m.ActiveWolves(), 2);
    mission.keeper->Reset();
    mission.keeper->StartCheckpoints();
    mission.m.Run(0.4);
    EXPECT_EQ(mission.m.ActiveWolves(), 2);  // half a second later, not before
    mission.m.Run(0.2);
    EXPECT_EQ(mission.m.ActiveWolves(), 0);
    EXPECT_FALSE(mission.stages[0]->ActiveSelf());
    EXPECT_TRUE(mission.stages[1]->ActiveSelf());
    EXPECT_FALSE(mission.stages[2]->ActiveSelf());
}

// A saved id that names no place of this mission (another mission's, or a damaged preference) starts the mission
// from its beginning rather than leaving the player without a spawn point.
TEST(Checkpoints, SavedIdOutsideTheMissionsPlacesStartsFromTheBeginning) {
    struct Case {
        int saved, places, tutor;
    };
    for (auto [saved, places, tutor] : {Case{-1, 3, 1}, Case{3, 3, 1}, Case{2, 2, 1}, Case{2, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << "saved " << saved << ", places " << places << ", tutor " << tutor);
        Mission mission(places);
        PlayerPrefs::SetInt("Tutor", tutor);
        PlayerPrefs::SetInt("Checkpoint", saved);
        mission.Start();
        EXPECT_EQ(PlayerPrefs::GetInt("Checkpoint", -1), 0);
        EXPECT_TRUE(mission.InForce(0));
        mission.keeper->StartCheckpoints();
        mission.m.Run(0.6);
        // Before the tutorial is done no stretch starts.
        EXPECT_EQ(mission.stages[0]->ActiveSelf(), tutor != 0);
    }
}

TEST(Spawners, WavesAreTimedFromTheApproachAndTheLastArmsTheDoor) {
    MissionWorld m;
    auto* spawner = m.MakeSpawner("Spawner", {0, 0, 5}, 3, 2);
    spawner->minDelay = 1;
    spawner->maxDelay = 2;
    spawner->nextActiveDelay = 5;
    DoorManager* door = m.MakeDoor("Door");
    auto* beyond = engine::GameObject::Create("NextStage");
    beyond->SetActive(false);
    door->nextToActive = beyond;
    spawner->isDoor = true;
    spawner->doorScript = door;

    spawner->GetGameObject()->SetActive(true);
    double t = 0, sixth = -1, armed = -1;
    auto* trigger = door->collider.get();
    while (t < 30 && armed < 0) {
        m.world.Step(0.05);
        t += 0.05;
        if (sixth < 0 && m.ActiveWolves() == 6) sixth = t;
        if (armed < 0 && door->Enabled() && trigger->Enabled()) armed = t;
    }
    // The player is seen at the first distance check, 0.5 s in; a monster comes on 0.2 s after it is asked for.
    EXPECT_GE(sixth, 0.5 + 10 + 0.2 - 0.1);
    EXPECT_LE(sixth, 0.5 + 15 + 0.2 + 0.15);
    EXPECT_GE(armed, 0.5 + 16.1 - 0.1);
    EXPECT_LE(armed, 0.5 + 22.1 + 0.15);
    EXPECT_FALSE(spawner->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(beyond->ActiveSelf());  // armed, not open

    // Another player's copy (tagged "Player" too) in the doorway opens nothing; the local player opens it once.
    auto* copy = MissionWorld::MakePlayer("their copy", {0, 0, 0});
    door->OnTriggerStay(*copy->GetComponent<engine::Collider>());
    EXPECT_FALSE(beyond->ActiveSelf());
    door->OnTriggerStay(*m.avatar->GetComponent<engine::Collider>());
    EXPECT_TRUE(beyond->ActiveSelf());
    EXPECT_FALSE(trigger->Enabled());
}

// Authoring slips leave slots of a wave empty rather than failing the wave.
TEST(Spawners, ShortKindListsAndMissingPlacesLeaveSlotsEmpty) {
    struct Case {
        const char* what;
        int kinds, points, expected;
    };
    for (auto [what, kinds, points, expected] :
         {Case{"as authored", 3, 1, 3}, Case{"two kinds for three", 2, 1, 2}, Case{"no places", 3, 0, 0}}) {
        SCOPED_TRACE(what);
        MissionWorld m;
        auto* spawner = m.MakeSpawner("Spawner", {0, 0, 5}, 3, 1);
        spawner->enemy.resize(static_cast<std::size_t>(kinds));
        if (points == 0) spawner->spawnPoints.clear();
        spawner->minDelay = spawner->maxDelay = 0.2f;
        spawner->nextActiveDelay = 0.5f;
        spawner->GetGameObject()->SetActive(true);
        m.Run(3);
        EXPECT_EQ(m.ActiveWolves(), expected);
        EXPECT_FALSE(spawner->GetGameObject()->ActiveSelf()) << "it finishes all the same";
    }
}

TEST(Spawners, NeverArmedDoorStaysShutAndAGroupSwitchStopsAWaveMidway) {
    MissionWorld m;
    DoorManager* door = m.MakeDoor("Door");
    auto* beyond = engine::GameObject::Create("NextStage");
    beyond->SetActive(false);
    door->nextToActive = beyond;
    door->OnTriggerStay(*m.avatar->GetComponent<engine::Collider>());
    EXPECT_FALSE(beyond->ActiveSelf());

    auto* spawner = m.MakeSpawner("Spawner", {0, 0, 5}, 3, 1);
    spawner->minDelay = spawner->maxDelay = 1;
    auto* switchboard = engine::GameObject::Create("Spawners")->AddComponent<MonsterSpawnerManager>();
    switchboard->spawners.emplace_back(spawner->GetGameObject());
    switchboard->allSpawners.emplace_back(spawner->GetGameObject());
    switchboard->doors.emplace_back(door);
    switchboard->ActivateSpawner(0);
    m.Run(1.0);
    EXPECT_EQ(m.ActiveWolves(), 1);
    switchboard->DeacticeAllSpawners();
    m.Run(3.0);
    EXPECT_EQ(m.ActiveWolves(), 1);  // its routines ended with it
    // A switchboard asked for a group it lacks switches everything off and nothing on.
    switchboard->ActivateSpawner(4);
    EXPECT_FALSE(spawner->GetGameObject()->ActiveSelf());
}

}  // namespace
