#pragma once
// The fixture for another player's avatar as this client sees it, over a real room server on loopback: the
// other player is a bare realtime client in this process (no game code, so no statics) that instantiates the
// avatar and writes its state stream; this client (the master) runs the game objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/GameDataBuild.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/Assets.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/Collider.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/RoomServer.h"
#include "player/FPSController.h"
#include "player/FPSParticleSystemScaler.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"
#include "player/SoldierAnimation.h"
#include "tests/player/GameStatics.h"

namespace remotetest {

using engine::Vector3;

inline rt::Vector3 Wire(Vector3 v) { return {v.x, v.y, v.z}; }

class RemoteCopy : public ::testing::Test {
protected:
    RemoteCopy() {
        playertest::ResetGameStatics();
        engine::SetLogToStderr(false);
        rt::ServerConfig cfg;
        server = std::make_unique<rt::RoomServer>(cfg);
        std::string error;
        started = server->Start(&error);
        rt::ClientSettings settings;
        settings.regions = {{"eu", "127.0.0.1:" + std::to_string(server->Port())}};
        shooter = std::make_unique<rt::Client>(settings, queue);
        other = std::make_unique<rt::Client>(settings, queue);
        rt::NetObjects::Install(runtime, *shooter);
        GameSettings::currentGameMode = "TDM";
        GameSettings::ourTeam = 1;
        engine::SceneManager::CreateScene("arena");
        engine::GameObject* floor = engine::GameObject::Create("floor");
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    }
    ~RemoteCopy() override {
        playertest::ResetGameStatics();
        rt::NetObjects::Uninstall();
        shooter.reset();
        other.reset();
        server->Stop();
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
        o.memoryPrefs = true;
        return o;
    }
    // One frame: network messages in, both clients' sends out, then the engine. The stream and its network
    // clock run in real time: a frame that waits its whole 50 ms keeps the two clocks together.
    void Frame(int waitMs = 4) {
        queue.Drain();
        shooter->Update();
        other->Update();
        runtime.Step(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }
    static constexpr int kRealTime = 50;
    bool FramesUntil(const std::function<bool()>& done, int limit = 1500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool JoinBoth() {
        if (!started || !shooter->ConnectToRegion("eu") || !other->ConnectToRegion("eu")) return false;
        if (!FramesUntil([&] { return shooter->InLobby() && other->InLobby(); })) return false;
        shooter->CreateRoom("arena");
        if (!FramesUntil([&] { return shooter->InRoom(); })) return false;
        other->JoinRoom("arena");
        if (!FramesUntil([&] { return other->InRoom(); })) return false;
        shooter->SetLocalPlayerProperties({{"Team", 1}});
        other->SetLocalPlayerProperties({{"Team", 2}});
        const int them = other->LocalActorNumber();
        return FramesUntil([&] {
            const rt::PlayerInfo* p = shooter->GetPlayer(them);
            return p && p->customProperties.count("Team");
        });
    }
    int TheirHP() {
        const rt::PlayerInfo* p = other->LocalPlayer();
        auto it = p->customProperties.find("PlayerHP");
        return it == p->customProperties.end() ? 1000 : static_cast<int>(it->second.AsInt(1000));
    }

    // The other player's avatar as this client's copy, fed by a stream of the `their...` fields, once it is
    // shown and past its spawn shield; null on failure.
    PlayerNetwork* TheirCopy() {
        if (!JoinBoth()) return nullptr;
        std::vector<int> ids = other->Instantiate("PlayerAvatar", Wire(theirPos), rt::Quaternion(), {});
        if (ids.empty() || !FramesUntil([&] { return rt::NetworkView::Find(ids[0]) != nullptr; })) return nullptr;
        theirView = ids[0];
        other->SetStreamWriter(theirView, [&](std::vector<rt::Value>& out) {
            out = {rt::Value(Wire(theirPos)), rt::Value(Wire(theirAim)), rt::Value(theirWeapon), rt::Value(theirFiring),
                   rt::Value(theirState), rt::Value(1000), rt::Value(150)};
            return true;
        });
        auto* copy = rt::NetworkView::Find(theirView)->GetGameObject()->GetComponent<PlayerNetwork>();
        if (!FramesUntil([&] { return copy->m_BufferedState.Count() > 0 && copy->ZonesLive(); })) return nullptr;
        return copy;
    }
    // The match's weapon table, as the match controller holds it.
    void MatchTable() {
        auto* holder = engine::GameObject::Create("_RoomController(Clone)");
        holder->SetActive(false);
        RoomController* rc = holder->AddComponent<RoomController>();
        rc->weapons = engine::Assets::Load<GameDataBuild>("GameDataBuild")->weaponStats;
        RoomController::Static = rc;
    }
    // Surface impacts alive now; `seen` collects each one once.
    std::vector<engine::Ref<engine::GameObject>> seen;
    std::vector<Vector3> NewImpacts() {
        std::vector<Vector3> fresh;
        for (auto* fx : engine::FindObjectsOfType<FPSParticleSystemScaler>()) {
            engine::GameObject* go = fx->GetGameObject();
            if (std::any_of(seen.begin(), seen.end(), [&](const auto& r) { return r.get() == go; })) continue;
            seen.push_back(go);
            fresh.push_back(go->GetTransform()->Position());
        }
        return fresh;
    }
    // A wall or floor patch tagged as a surface.
    void Slab(const char* tag, Vector3 pos, Vector3 size) {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->SetTag(tag);
        go->GetTransform()->SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
    }
    int Shooter() const { return shooter->LocalActorNumber(); }
    void HitTheirCopy(std::vector<int> values) {
        shooter->Rpc(theirView, "DamageRemote", rt::RpcTarget::All,
                     {std::move(values), Shooter(), rt::Vector3{0, 0, 1}});
    }

    engine::Runtime runtime{Options()};
    engine::MainThreadQueue queue;
    std::unique_ptr<rt::RoomServer> server;
    bool started = false;
    std::unique_ptr<rt::Client> shooter, other;
    engine::LogCapture logs;
    // What the other player's stream says.
    Vector3 theirPos{0, 0, 14}, theirAim{0, 1.6f, 114};
    int theirWeapon = -1, theirState = 1;
    bool theirFiring = false;
    int theirView = 0;
};

}  // namespace remotetest
