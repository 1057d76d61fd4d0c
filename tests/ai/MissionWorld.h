/*
 * Builds a scene in which mission code can run without the whole game: a tagged avatar reachable
 * through RoomController::Static, a pool of inactive wolves and a world with its own clock. The
 * constructor makes the scene before the objects that go into it and ends with one step, so a test
 * begins after a first frame. Tests then add spawners or doors, advance time with Run and read the
 * outcome with ActiveWolves. The destructor clears the statics that would outlive the test.
 */
#pragma once
// A small mission on a fake clock: the local avatar (as the match controller knows it), a wolf pool, and helpers
// to make spawners, doors and checkpoint places.
#include <string>
#include <vector>

#include "ai/CheckpointManager.h"
#include "ai/DoorManager.h"
#include "ai/Enemy_Pooling.h"
#include "ai/MonsterSpawnerManager.h"
#include "ai/SpawnerProximity.h"
#include "match/RoomController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/physics/Collider.h"
#include "tests/foundation/World.h"

namespace missiontest {

struct MissionWorld {
    testworld::World world{"mission"};
    engine::GameObject* avatar = nullptr;
    Enemy_Pooling* pools = nullptr;

    explicit MissionWorld(int wolves = 6) {
        engine::SceneManager::CreateScene("Single0");
        auto* rcGo = engine::GameObject::Create("match");
        rcGo->SetActive(false);  // only its record of the local avatar is wanted
        RoomController::Static = rcGo->AddComponent<RoomController>();
        avatar = MakePlayer("me", {0, 0, 0});
        RoomController::Static->playerObject = avatar;
        pools = engine::GameObject::Create("Pools")->AddComponent<Enemy_Pooling>();
        for (int i = 0; i < wolves; ++i) {
            auto* wolf = engine::GameObject::Create("Wolf" + std::to_string(i));
            wolf->SetActive(false);
            pools->wolf_0.emplace_back(wolf);
        }
        world.Step(0.02);
    }
    // Statics outlive the fixture, so they go back to null and the saved checkpoint to 0;
    // otherwise the next test in this process would start with pointers into a world that is gone.
    // This body runs before the member `world` is destroyed.
    ~MissionWorld() {
        RoomController::Static = nullptr;
        Enemy_Pooling::Instance = nullptr;
        MonsterSpawnerManager::instance = nullptr;
        CheckpointManager::Instance = nullptr;
        CheckpointManager::savedCheckPointID = 0;
    }
    static engine::GameObject* MakePlayer(const std::string& name, engine::Vector3 at) {
        auto* go = engine::GameObject::Create(name);
        go->SetTag("Player");
        go->GetTransform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>();
        return go;
    }
    int ActiveWolves() const {
        int n = 0;
        for (auto& w : pools->wolf_0) n += w->ActiveSelf() ? 1 : 0;
        return n;
    }
    // A switched-off spawner of wolves at `at`, its points beside it.
    QuarnelAI::SpawnerProximity* MakeSpawner(const std::string& name, engine::Vector3 at, int perWave, int waves) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        go->GetTransform()->SetPosition(at);
        auto* s = go->AddComponent<QuarnelAI::SpawnerProximity>();
        // One entry for each monster of a wave, so the list is as long as numberToSpawn: perWave 3
        // gives three Wolf_0 entries. perWave must not be negative, as the cast would turn it into
        // a huge size.
        s->enemy.assign(static_cast<std::size_t>(perWave), QuarnelAI::SpawnerProximity::EnemyType::Wolf_0);
        s->numberToSpawn = perWave;
        s->repeatTime = waves;
        s->proximity = 10;
        auto* p = engine::GameObject::Create(name + "Point");
        p->GetTransform()->SetPosition(at + engine::Vector3(2, 0, 0));
        s->spawnPoints.emplace_back(p->GetTransform());
        return s;
    }
    // A closed door: its trigger off.
    DoorManager* MakeDoor(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        auto* trigger = go->AddComponent<engine::BoxCollider>();
        trigger->SetIsTrigger(true);
        auto* door = go->AddComponent<DoorManager>();
        door->collider = trigger;
        door->Close();
        return door;
    }
    // Steps are 0.05 s long, so Run(0.15) is about three frames.
    void Run(double seconds) { world.Run(seconds, 0.05); }
};

}  // namespace missiontest
