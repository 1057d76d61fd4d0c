// The bots' hit relay and health as the player's weapons use them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "ai/Enemy_Health.h"
#include "ai/Enemy_TakeDamage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/netobj/NetObjects.h"

namespace {

using QuarnelAI::Enemy_Health;
using QuarnelAI::Enemy_TakeDamage;
using QuarnelAI::HealthDeduction;

class HitRelay : public ::testing::Test {
protected:
    HitRelay() {
        engine::SetLogToStderr(false);
        rt::NetObjects::Install(runtime, client);
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
        engine::SceneManager::CreateScene("arena");
        engine::GameObject* bot = engine::GameObject::Create("Bot");
        health = bot->AddComponent<Enemy_Health>();
        health->maxHealth = health->enemyHealth = 100;
        health->onHealthDeduction = [this](const HealthDeduction& d) { last = d; };
        engine::GameObject* head = engine::GameObject::Create("Head");
        head->GetTransform()->SetParent(bot->GetTransform());
        relay = head->AddComponent<Enemy_TakeDamage>();
        relay->damageMultiplier = 2;
        Enemy_TakeDamage::localWeapon = [] { return 23; };
    }
    ~HitRelay() override {
        Enemy_TakeDamage::localWeapon = nullptr;
        rt::NetObjects::Uninstall();
    }
    void Send(std::vector<float> message) {
        relay->GetGameObject()->SendMessage("ProcessDamage", message, engine::SendMessageOptions::DontRequireReceiver);
    }

    engine::Runtime runtime{engine::RuntimeOptions{}};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};
    engine::LogCapture logs;
    Enemy_Health* health = nullptr;
    Enemy_TakeDamage* relay = nullptr;
    std::optional<HealthDeduction> last;
};

TEST_F(HitRelay, MessageBecomesADeductionCreditedToTheLocalPlayerAndItsWeapon) {
    Send({30.7f, 2.9f});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->damage, 30);  // truncated
    EXPECT_EQ(last->killerTeam, 2);
    EXPECT_EQ(last->killerID, client.LocalActorNumber());
    EXPECT_EQ(last->killerWeapon, 23);
    EXPECT_EQ(last->bodyPart, 2);  // the relay's multiplier
    EXPECT_EQ(health->enemyHealth, 70);

    Send({500, 2});
    EXPECT_EQ(health->enemyHealth, 0);  // never below zero
}

TEST_F(HitRelay, MalformedMessagesDeductNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> bad = {
        {}, {30}, {30, 1, 1}, {std::nanf(""), 1}, {30, inf}, {-inf, 1}, {3e9f, 1},
    };
    for (const auto& message : bad) {
        logs.Clear();
        Send(message);
        EXPECT_FALSE(last) << message.size();
        EXPECT_EQ(health->enemyHealth, 100);
        EXPECT_TRUE(logs.Contains("ProcessDamage")) << message.size();
    }
}

}  // namespace
