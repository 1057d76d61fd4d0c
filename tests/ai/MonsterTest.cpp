// The stand-alone monster: it sees the local avatar through a clear line only, then chases; without
// `takipteKal` it gives up beyond 10 m and hunts around where the player was.
#include <gtest/gtest.h>

#include "ai/Monster.h"
#include "match/RoomController.h"
#include "tests/foundation/World.h"

namespace {

struct Yard {
    testworld::World world{"monster"};
    engine::GameObject* avatar = nullptr;
    Monster* monster = nullptr;
    Yard() {
        engine::SceneManager::CreateScene("Single0");
        auto* floor = engine::GameObject::Create("floor");
        floor->AddComponent<engine::NavMeshSource>();
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        auto* rcGo = engine::GameObject::Create("match");
        rcGo->SetActive(false);
        RoomController::Static = rcGo->AddComponent<RoomController>();
        // The avatar bears its owner's nick, not "Player".
        avatar = engine::GameObject::Create("Kestrel");
        avatar->SetTag("Player");
        avatar->GetTransform()->SetPosition({0, 1, 8});
        avatar->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
        RoomController::Static->playerObject = avatar;
        auto* body = engine::GameObject::Create("Monster");
        body->AddComponent<engine::NavMeshAgent>()->SetStoppingDistance(0.5f);
        auto* eyes = engine::GameObject::Create("eyes");
        eyes->GetTransform()->SetParent(body->GetTransform());
        eyes->GetTransform()->SetLocalPosition({0, 1.5f, 0.6f});
        monster = body->AddComponent<Monster>();
        monster->eyes = eyes->GetTransform();
        world.Step(0.02);
    }
    ~Yard() { RoomController::Static = nullptr; }
};

TEST(Monster, ClearLineToTheLocalAvatarStartsTheChaseAWallHidesIt) {
    Yard y;
    auto* wall = engine::GameObject::Create("wall");
    wall->GetTransform()->SetPosition({0, 1.5f, 4});
    auto* wallBox = wall->AddComponent<engine::BoxCollider>();
    wallBox->SetSize({4, 3, 0.5f});
    y.world.Step(0.02);
    y.monster->CheckSight();
    EXPECT_NE(y.monster->state, "chase");

    wall->SetActive(false);
    y.world.Step(0.02);
    y.monster->CheckSight();
    EXPECT_EQ(y.monster->state, "chase");
    EXPECT_EQ(y.monster->GetComponent<engine::NavMeshAgent>()->Speed(), y.monster->runSpeed);
    // With takipteKal on it follows however far the player goes.
    y.avatar->GetTransform()->SetPosition({0, 1, 25});
    y.world.Run(2, 0.05);
    EXPECT_EQ(y.monster->state, "chase");
    EXPECT_GT(y.monster->GetTransform()->Position().z, 5.0f);
}

TEST(Monster, WithoutKeepChasingItHuntsThenSearchesAroundThePlayer) {
    Yard y;
    y.monster->takipteKal = false;
    y.monster->CheckSight();
    ASSERT_EQ(y.monster->state, "chase");
    y.avatar->GetTransform()->SetPosition({0, 1, 28});
    y.world.Step(0.05);
    EXPECT_EQ(y.monster->state, "hunt");
    bool searched = false;
    for (int i = 0; i < 400 && !searched; ++i) {
        y.world.Step(0.05);
        searched = y.monster->highAlert;
    }
    ASSERT_TRUE(searched) << y.monster->state;
    // It hunted up to where the player went, and looked again from there.
    EXPECT_LT(engine::Vector3::Distance(y.monster->GetTransform()->Position(), {0, 0, 28}), 2.0f);
    EXPECT_EQ(y.monster->alertless, 5.0f);
}

}  // namespace
