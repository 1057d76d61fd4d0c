// Another player's avatar as this client sees it, over a real room server on loopback: the other player is a
// bare realtime client in this process that instantiates the avatar and writes only its state stream; this
// client (the master) runs the game objects and shoots at the copy.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "match/GameSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/Collider.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/RoomServer.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"

namespace {

using engine::Vector3;

rt::Vector3 Wire(Vector3 v) { return {v.x, v.y, v.z}; }

class RemoteCopy : public ::testing::Test {
protected:
    RemoteCopy() {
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
    // One frame: network messages in, both clients' sends out, then the engine.
    void Frame() {
        queue.Drain();
        shooter->Update();
        other->Update();
        runtime.Step(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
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

    engine::Runtime runtime{Options()};
    engine::MainThreadQueue queue;
    std::unique_ptr<rt::RoomServer> server;
    bool started = false;
    std::unique_ptr<rt::Client> shooter, other;
    engine::LogCapture logs;
    // What the other player's stream says.
    Vector3 theirPos{0, 0, 14}, theirAim{0, 1.6f, 114};
};

TEST_F(RemoteCopy, CopyFedOnlyByTheStreamMovesTurnsAndTakesAHeadShotFromThisClientsWeapon) {
    ASSERT_TRUE(JoinBoth());
    engine::GameObject* mine = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 0}, engine::Quaternion());
    ASSERT_NE(mine, nullptr);
    std::vector<int> ids = other->Instantiate("PlayerAvatar", Wire(theirPos), rt::Quaternion(), {});
    ASSERT_FALSE(ids.empty());
    ASSERT_TRUE(FramesUntil([&] { return rt::NetworkView::Find(ids[0]) != nullptr; }));
    auto* copy = rt::NetworkView::Find(ids[0])->GetGameObject()->GetComponent<PlayerNetwork>();
    ASSERT_NE(copy, nullptr);
    Frames(30);
    // No state yet: hidden and not hittable.
    EXPECT_FALSE(copy->IsMine());
    EXPECT_FALSE(copy->ZonesLive());
    EXPECT_FALSE(copy->thirdPersonBody->ActiveSelf());

    other->SetStreamWriter(ids[0], [&](std::vector<rt::Value>& out) {
        out = {rt::Value(Wire(theirPos)), rt::Value(Wire(theirAim)), rt::Value(-1), rt::Value(false), rt::Value(1),
               rt::Value(1000), rt::Value(150)};
        return true;
    });
    ASSERT_TRUE(FramesUntil([&] { return copy->m_BufferedState.Count() > 0; }));
    theirPos = {0, 0, 10};
    theirAim = {0, 1.6f, -90};  // facing this client's avatar at the origin
    ASSERT_TRUE(FramesUntil([&] {
        Vector3 p = copy->GetTransform()->Position();
        return Vector3::Distance(p, theirPos) < 0.01f && copy->GetTransform()->Forward().z < -0.99f;
    })) << "copy at z " << copy->GetTransform()->Position().z << " facing z " << copy->GetTransform()->Forward().z;

    // Past the spawn shield, the copy shows its body and its zones are enemy zones.
    Frames(60);
    ASSERT_TRUE(copy->ZonesLive());
    EXPECT_TRUE(copy->thirdPersonBody->ActiveSelf());
    EXPECT_EQ(copy->GetGameObject()->Tag(), "Player");
    for (const auto& c : copy->headHitBoxes) EXPECT_EQ(c->GetGameObject()->Tag(), "Body");

    auto* weapons = mine->GetComponent<PlayerWeapons>();
    weapons->GetWeaponToSelect(1);
    Frames(25);
    FPSWeapon* w = weapons->currentSelectedWeapon;
    ASSERT_TRUE(w && w->doneTaking);
    weapons->SetOf(w)->fireRate = 0.05f;
    w->damage = 40;
    w->Fire();  // level from the camera at 1.6 m: the head zone
    ASSERT_TRUE(FramesUntil([&] { return TheirHP() < 1000; }, 400));
    EXPECT_EQ(copy->lastBodyPart, 0);
    EXPECT_EQ(TheirHP(), 940);  // 120 for the head, half of it taken by the armour
}

TEST_F(RemoteCopy, ACopysZonesFollowTheLocalSideChosenAfterTheCopyWasMade) {
    ASSERT_TRUE(JoinBoth());
    GameSettings::currentGameMode = "TDM";
    GameSettings::ourTeam = 0;  // this player has no side yet
    other->SetLocalPlayerProperties({{"Team", 2}});
    Frames(10);
    std::vector<int> ids = other->Instantiate("PlayerAvatar", Wire(theirPos), rt::Quaternion(), {});
    ASSERT_FALSE(ids.empty());
    ASSERT_TRUE(FramesUntil([&] { return rt::NetworkView::Find(ids[0]) != nullptr; }));
    auto* copy = rt::NetworkView::Find(ids[0])->GetGameObject()->GetComponent<PlayerNetwork>();
    ASSERT_NE(copy, nullptr);
    Frames(60);  // past the zones' set-up
    auto tags = [&] {
        std::string t;
        for (const auto& c : copy->headHitBoxes) t += c->GetGameObject()->Tag() + " ";
        return t;
    };
    const std::string body = tags();
    ASSERT_EQ(body.find("Dost"), std::string::npos) << body;
    // Then this player joins the copy's side, and later the other one.
    GameSettings::ourTeam = copy->playerTeam;
    Frames(2);
    EXPECT_EQ(tags().find("Body"), std::string::npos) << tags();
    GameSettings::ourTeam = copy->playerTeam == 1 ? 2 : 1;
    Frames(2);
    EXPECT_EQ(tags().find("Dost"), std::string::npos) << tags();
    GameSettings::ourTeam = 0;
    GameSettings::currentGameMode.reset();
}

}  // namespace
