// Another player's avatar as this client sees it, over a real room server on loopback: the other player is a
// bare realtime client in this process (no game code, so no statics) that instantiates the avatar, writes its
// state stream and sends what its owner's client would, or what a forged client might; this client (the master)
// runs the game objects, shoots at the copy and watches it walk, aim, fire, fall and come back.
//
// The fixture is in RemoteCopyFixture.h. Sections: the copy moves and is hit; body animation; death and respawn; remote fire and aim;
// forged and shielded damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/player/RemoteCopyFixture.h"

namespace {

using engine::Vector3;
using remotetest::RemoteCopy;
using remotetest::Wire;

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

// ---- body animation ----

// The body is set up when the copy starts and hidden at once by the spawn shield: its sampling must survive that.
TEST_F(RemoteCopy, AWalkingCopysBodyTakesTheWalkAndTheWeaponsPoseAndAimsItsChest) {
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    SoldierAnimation* body = copy->soldierAnimation;
    engine::Animator* animator = body->playerAnimator;
    ASSERT_TRUE(body->doneSetup);
    EXPECT_NE(body->startParentRotationQ, engine::Quaternion::Identity()) << "the chest has its reference to aim from";

    // Poses by the streamed weapon: a pistol, then a machine gun (secondary 0 and primary 0).
    struct Pose {
        int weapon;
        bool pistol, rifle;
    } poses[] = {{0, true, false}, {5, false, true}};
    for (const Pose& p : poses) {
        theirWeapon = p.weapon;
        EXPECT_TRUE(FramesUntil([&] {
            return animator->GetBool("Pistol") == p.pistol && animator->GetBool("Rifle") == p.rifle;
        }, 60)) << p.weapon;
    }

    // Walking toward -z (the copy faces its aim, -z): "Vertical" rises; standing still, it returns to 0.
    theirAim = {0, 1.6f, -90};
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        theirPos.z -= 0.1f;  // 2 m/s
        Frame(kRealTime);
        most = std::max(most, animator->GetFloat("Vertical"));
    }
    EXPECT_GT(most, 0.1f) << "forwardSpeed " << body->forwardSpeed;
    for (int i = 0; i < 30 && animator->GetFloat("Vertical") != 0; ++i) Frame(kRealTime);
    EXPECT_EQ(animator->GetFloat("Vertical"), 0);

    // The sampling arithmetic: 0.6 m straight sideways per sample walks forward in the animator; in the air the
    // animator keeps what it had.
    body->isMoving = true;
    body->lastPosition = body->GetTransform()->Position() - body->GetTransform()->Right() * 0.6f;
    body->CalculatePlayerSpeed();
    EXPECT_NEAR(body->strafeSpeed, -0.366f, 1e-3f);
    EXPECT_NEAR(body->forwardSpeed, 0.366f, 1e-3f);
    body->movementState = 3;
    animator->SetFloat("Vertical", 0.9f);
    body->LateUpdate();
    EXPECT_FLOAT_EQ(animator->GetFloat("Vertical"), 0.9f);
}

// ---- death and respawn ----

TEST_F(RemoteCopy, AKilledCopyStaysAndFallsTakesLateHitsQuietlyAndBlinksBackAtRespawn) {
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    engine::Transform* head = copy->headHitBoxes[0]->GetTransform();
    const float standing = head->Position().y;
    HitTheirCopy({300, 0, 1, 1});
    HitTheirCopy({300, 0, 1, 1});
    ASSERT_TRUE(FramesUntil([&] { return copy->playerKilled; }, 200));
    Frames(40);
    EXPECT_TRUE(copy->thirdPersonBody->ActiveInHierarchy()) << "the dead body stays";
    EXPECT_TRUE(copy->soldierBody0->Enabled());
    EXPECT_LT(head->Position().y, standing - 0.5f) << "the body fell: head from " << standing;

    // A hit still in flight reaches the dead body: it flinches or not, but nothing fails.
    logs.Clear();
    HitTheirCopy({10, 1, 1, 1});
    Frames(10);
    EXPECT_EQ(logs.Count("couldn't be started"), 0);

    // The owner respawns: the body object stays on while its renderer blinks for the shield, the spawn effect shows.
    other->Rpc(theirView, "PoolSpawnRPC", rt::RpcTarget::All, {});
    ASSERT_TRUE(FramesUntil([&] { return !copy->playerKilled; }, 100));
    int hidden = 0, shown = 0, effect = 0;
    for (int i = 0; i < 52; ++i) {  // 2.6 s
        Frame();
        EXPECT_TRUE(copy->thirdPersonBody->ActiveSelf());
        (copy->soldierBody0->Enabled() ? shown : hidden) += 1;
        effect += copy->spawnEffectGO->ActiveSelf();
    }
    Frames(10);
    EXPECT_TRUE(copy->soldierBody0->Enabled());
    EXPECT_FALSE(copy->spawnEffectGO->ActiveSelf());
    EXPECT_NEAR(hidden, 52 / 2 + 4, 5) << "0.4 s hidden, then every other 0.1 s";
    EXPECT_GT(effect, 30);
    EXPECT_LT(std::fabs(head->Position().y - standing), 0.05f) << "the bones back in place";
    EXPECT_TRUE(copy->soldierAnimation->playerAnimator->Enabled());
}

TEST_F(RemoteCopy, ACopyHealedByItsOwnerShowsTheHealEffect) {
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->recoveryGO->ActiveSelf());
    other->Rpc(theirView, "RecoveryParticleRPC", rt::RpcTarget::Others, {});
    ASSERT_TRUE(FramesUntil([&] { return copy->recoveryGO->ActiveSelf(); }, 100));
    EXPECT_TRUE(copy->recoveryParticle->IsPlaying());
}

// ---- remote fire and aim ----

// A third-person copy fires at the interval of the match table, whichever way the shots are announced.
TEST_F(RemoteCopy, ARemoteShotgunFiresAtItsTablesInterval) {
    MatchTable();
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    const int shotgun = 25;  // Shotgun0 in the combined order
    const float interval = RoomController::Static->weapons[shotgun]->fireRate;
    ASSERT_GT(interval, 0.3f);
    theirAim = {0, 1.6f, -90};
    Slab("Metal", {0, 1, 5}, {20, 4, 0.5f});
    theirWeapon = shotgun;
    ASSERT_TRUE(FramesUntil([&] {
        return copy->playerWeapons->currentSelectedWeapon &&
               copy->playerWeapons->currentSelectedWeapon.get() ==
                   copy->playerWeapons->totalWeapons[shotgun]->thirdPersonWeapon.get();
    }, 60));
    Frames(20);
    // The copy's interval and spread ceiling are the table's (without the owner's perks, which it does not know).
    FPSWeapon* tp = copy->playerWeapons->currentSelectedWeapon;
    EXPECT_FLOAT_EQ(copy->playerWeapons->SetOf(tp)->fireRate, interval);
    EXPECT_FLOAT_EQ(tp->highestBulletSpread, RoomController::Static->weapons[shotgun]->accuracy * 0.5f);
    NewImpacts();
    seen.clear();
    const float seconds = 4;
    theirFiring = true;
    std::size_t pellets = 0;
    for (int i = 0; i < static_cast<int>(seconds / 0.05f); ++i) {
        // The owner also announces every shot by call, as its client does each frame it fires.
        other->Rpc(theirView, "FireRemoteRPC", rt::RpcTarget::Others, {});
        Frame();
        pellets += NewImpacts().size();
    }
    theirFiring = false;
    const float shots = static_cast<float>(pellets) / 7;
    EXPECT_NEAR(shots, seconds / interval, 1.5f) << pellets << " pellets on the wall";
}

// The copy's camera turns to the streamed aim point, pitch included, and its shots land where the owner looks.
TEST_F(RemoteCopy, ARemoteAimLineFollowsTheOwnersPitch) {
    MatchTable();
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    Slab("Metal", {0, -0.2f, 5}, {20, 0.5f, 20});  // a metal floor 5 cm over the ground, in front of the copy
    theirWeapon = 5;                                   // a machine gun
    struct Aim {
        float z;  // where the owner looks on the floor
    } aims[] = {{10}, {12}};  // the copy stands at z 14
    for (const Aim& a : aims) {
        theirAim = {0, 0, a.z};
        for (int i = 0; i < 20; ++i) Frame(kRealTime);
        Vector3 look = copy->playerWeapons->playerCamera->Forward();
        Vector3 want = (theirAim - copy->playerWeapons->playerCamera->Position()).Normalized();
        EXPECT_GT(Vector3::Dot(look, want), 0.999f) << a.z;
        NewImpacts();
        theirFiring = true;
        std::vector<Vector3> hits;
        for (int i = 0; i < 20; ++i) {
            Frame(kRealTime);
            for (Vector3 p : NewImpacts()) hits.push_back(p);
        }
        theirFiring = false;
        for (int i = 0; i < 10; ++i) {
            Frame(kRealTime);
            for (Vector3 p : NewImpacts()) hits.push_back(p);
        }
        ASSERT_FALSE(hits.empty()) << a.z;
        // The shots leave the hand along the owner's line of sight and land on the floor where that line does.
        const Vector3 hand = copy->playerWeapons->currentSelectedWeapon->GetTransform()->Position();
        const Vector3 expected = hand + want * ((hand.y - 0.05f) / -want.y);
        float meanZ = 0;
        for (Vector3 p : hits) meanZ += p.z / static_cast<float>(hits.size());
        EXPECT_NEAR(meanZ, expected.z, 0.3f) << a.z;
        for (Vector3 p : hits) {
            EXPECT_NEAR(p.y, 0.05f, 0.01f) << a.z;
            EXPECT_NEAR(p.z, expected.z, 1.0f) << a.z;  // the spread
        }
    }
}

// ---- forged and shielded damage ----

// A client names this player as the killer of this player's own avatar, 20 times a second for 12 s: refused
// each time before anything shows, so the player keeps walking at full speed.
TEST_F(RemoteCopy, ForgedDamageNamingTheVictimAsKillerLeavesItsSpeedAlone) {
    ASSERT_TRUE(JoinBoth());
    engine::GameObject* mine = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 0}, engine::Quaternion());
    ASSERT_NE(mine, nullptr);
    const int view = rt::NetworkView::Of(*mine)->ViewID();
    auto* fc = mine->GetComponent<FPSController>();
    Frames(60);
    GameSettings::moveDirection = {0, 1};
    auto walk = [&](bool attacked) {
        const Vector3 from = mine->GetTransform()->Position();
        for (int i = 0; i < 240; ++i) {
            if (attacked)
                other->Rpc(view, "DamageRemote", rt::RpcTarget::All,
                           {std::vector<int>{10, 1, 1, 1}, Shooter(), rt::Vector3{0, 0, 1}});
            Frame();
            EXPECT_EQ(fc->fallSlowDown, 1.0f);
        }
        Vector3 moved = mine->GetTransform()->Position() - from;
        return std::sqrt(moved.x * moved.x + moved.z * moved.z) / 12;
    };
    const float calm = walk(false);
    mine->GetTransform()->SetPosition({0, 0.05f, 0});
    mine->GetTransform()->SetRotation(engine::Quaternion());
    Frames(4);
    const float attacked = walk(true);
    GameSettings::moveDirection = {0, 0};
    EXPECT_GT(calm, 1);
    EXPECT_NEAR(attacked, calm, calm * 0.05f);
    EXPECT_GE(logs.Count("killer id is not the sender"), 200);
}

// The master refuses another player's damage while the victim's spawn shield runs, whatever its zones say.
TEST_F(RemoteCopy, TheMasterRefusesDamageToAJustSpawnedPlayer) {
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    other->Rpc(theirView, "PoolSpawnRPC", rt::RpcTarget::All, {});
    ASSERT_TRUE(FramesUntil([&] { return copy->Shielded(); }, 100));
    Frames(2);  // 0.1 s after the spawn
    HitTheirCopy({40, 1, 1, 1});
    Frames(20);
    EXPECT_EQ(TheirHP(), 1000);
    EXPECT_EQ(logs.Count("spawn-shielded"), 1);
    ASSERT_TRUE(FramesUntil([&] { return !copy->Shielded(); }, 100));
    HitTheirCopy({40, 1, 1, 1});
    EXPECT_TRUE(FramesUntil([&] { return TheirHP() == 980; }, 100));
}

}  // namespace
