/*
 * Lets AI tests build an enemy in code, without a template, and drive it frame by frame.
 * EnemyWorld opens the offline room and sets the global settings to known values, Make puts one
 * bot or monster together and hands back pointers to its parts, and Run and Step move the clock.
 * Tests that need navigation call Floor themselves. Settings that enemies read when they are first
 * enabled, such as the difficulty, must be in place before Make, because Make returns an enemy
 * that is already active.
 */
#pragma once
// A headless world on a fake clock with an offline room (this client is the master), and enemies built from
// the real components: hub, listeners, hit boxes with colliders, a navigation agent on a baked floor.
#include <gtest/gtest.h>

#include "ai/Enemy_Animation.h"
#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Detection.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_DestinationReached.h"
#include "ai/Enemy_NavPause.h"
#include "ai/Enemy_NavPursue.h"
#include "ai/Enemy_NavWander.h"
#include "ai/Enemy_Reset.h"
#include "ai/Enemy_Sounds.h"
#include "ai/Enemy_CollisionField.h"
#include "ai/Enemy_TakeDamage.h"
#include "match/RoomController.h"
#include "player/PlayerNetwork.h"
#include "foundation/NetworkCallbacks.h"
#include "match/GameSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/navigation/Navigation.h"
#include "platform/engine/physics/Collider.h"
#include "player/PlayerNetworkInfo.h"
#include "tests/foundation/World.h"

namespace enemytest {

using namespace QuarnelAI;

// Plain pointers into the object that Make created; the struct owns nothing, and copying it copies
// only the pointers. They stay usable while the object is merely inactive, which the tests rely on
// after a death.
struct Enemy {
    engine::GameObject* go = nullptr;
    Enemy_Master* hub = nullptr;
    Enemy_Health* health = nullptr;
    Enemy_Attack* attack = nullptr;
    Enemy_Detection* detection = nullptr;
    Enemy_NavPursue* pursue = nullptr;
    Enemy_NavWander* wander = nullptr;
    Enemy_NavPause* pause = nullptr;
    Enemy_DestinationReached* arrival = nullptr;
    Enemy_Reset* reset = nullptr;
    PlayerNetworkInfo* info = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    Enemy_TakeDamage* body = nullptr;
    Enemy_TakeDamage* head = nullptr;
    engine::Transform* emitter = nullptr;
};

class EnemyWorld : public ::testing::Test {
protected:
    EnemyWorld() {
        engine::SetLogToStderr(getenv("ENEMY_LOG") != nullptr);
        rt::NetObjects::Install(*world.rt, client);
        NetworkCallbacks::SetClient(&client);
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
        engine::SceneManager::CreateScene("arena");
        // A fixed seed, so that random choices come out the same on each run.
        engine::Random::InitState(7);
        GameSettings::ourTeam = 0;
        GameSettings::currentGameMode = "TDM";
        // Written for each test, since googletest constructs a new fixture every time and a test
        // may have left another level behind.
        engine::PlayerPrefs::SetInt("zorlukLevel", 4);  // monsters as authored unless a case says otherwise
    }
    ~EnemyWorld() override {
        // Tests may put a lambda in this static hook; clearing it keeps one test's weapon out of
        // the next.
        Enemy_TakeDamage::localWeapon = nullptr;
        GameSettings::ourTeam = 0;
        GameSettings::currentGameMode.reset();
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
    }

    // A 60 x 60 floor marked for navigation.
    void Floor() {
        engine::GameObject* level = engine::GameObject::Create("Level");
        level->AddComponent<engine::NavMeshSource>();
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->GetTransform()->SetParent(level->GetTransform());
        // The box is 1 thick and centred at -0.5, so its top lies at y = 0, the height at which
        // Make places an enemy by default. It reaches from -30 to 30 in x and z.
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
    }

    // An enemy as its template would have it: with `networked` an online bot of `team` (slot for the id),
    // its AI parts switched on (the master's start does that for bots).
    Enemy Make(bool networked, int team = 1, int slot = 0, engine::Vector3 at = {}) {
        Enemy e;
        e.go = engine::GameObject::Create(networked ? "Bot" : "Monster");
        // Kept inactive while it is put together, so that the parts are first enabled by
        // SetActive(true) at the end, with their fields filled in. Difficulty scaling happens on
        // that first enable and needs maxHealth to be set by then.
        e.go->SetActive(false);
        e.go->SetTag("Player");
        e.go->GetTransform()->SetPosition(at);
        // Only bots get a network view. Two bots in one test need different slots, or they would
        // share both the view id and the player id.
        if (networked) e.go->AddComponent<rt::NetworkView>()->viewID = 700 + slot;  // a fixed scene id
        e.hub = e.go->AddComponent<Enemy_Master>();
        e.hub->networked = networked;
        e.info = e.go->AddComponent<PlayerNetworkInfo>();
        e.info->teamID = team;
        e.info->playerID = 500000 + slot;
        e.info->playerName = "Bot" + std::to_string(slot);
        e.go->AddComponent<engine::CapsuleCollider>();
        e.agent = e.go->AddComponent<engine::NavMeshAgent>();
        e.health = e.go->AddComponent<Enemy_Health>();
        e.health->maxHealth = 1000;
        e.attack = e.go->AddComponent<Enemy_Attack>();
        e.attack->rangerClass = networked;
        e.detection = e.go->AddComponent<Enemy_Detection>();
        e.pursue = e.go->AddComponent<Enemy_NavPursue>();
        e.wander = e.go->AddComponent<Enemy_NavWander>();
        e.pause = e.go->AddComponent<Enemy_NavPause>();
        e.arrival = e.go->AddComponent<Enemy_DestinationReached>();
        e.reset = e.go->AddComponent<Enemy_Reset>();
        e.go->AddComponent<Enemy_Sounds>();
        // Adds a child box and registers its collider with the reset component, which therefore
        // has to exist before the first call.
        auto box = [&](const char* name, float y, int multiplier) {
            engine::GameObject* b = engine::GameObject::Create(name);
            b->SetTag("HitBox");
            b->GetTransform()->SetParent(e.go->GetTransform());
            b->GetTransform()->SetLocalPosition({0, y, 0});
            e.reset->hitBox.emplace_back(b->AddComponent<engine::BoxCollider>());
            auto* d = b->AddComponent<Enemy_TakeDamage>();
            // Arrives in the deduction event as the body part and does not scale the damage: a hit
            // of 400 on the head, whose value is 2, takes 1000 down to 600.
            d->damageMultiplier = multiplier;
            d->shouldRemoveCollider = true;
            return d;
        };
        // The body goes in first, so hitBox[0] is the body here, whereas the shipped templates
        // list the box with multiplier 2 first.
        e.body = box("Body", 1.0f, 1);
        e.head = box("Head", 1.7f, 2);
        engine::GameObject* muzzle = engine::GameObject::Create("Emitter");
        muzzle->GetTransform()->SetParent(e.go->GetTransform());
        muzzle->GetTransform()->SetLocalPosition({0, 1.5f, 0.6f});
        e.emitter = muzzle->GetTransform();
        e.attack->bulletEmitter = e.emitter;
        e.go->SetActive(true);
        return e;
    }

    void Run(double seconds, double dt = 0.02) { world.Run(seconds, dt); }
    void Step(double dt = 0.02) { world.Step(dt); }

    testworld::World world{"enemy"};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};
    engine::LogCapture logs;
};

}  // namespace enemytest
