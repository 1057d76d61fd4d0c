// Pickups on a mission map: what each kind gives the local player, and that nobody else takes them.
#include <gtest/gtest.h>

#include "ai/CollectAmmo.h"
#include "match/RoomController.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Client.h"
#include "tests/hud/HudFixture.h"

namespace {

// Adds an offline room and a local player to the HUD fixture. Health is read and written as a
// custom property of that room's player, coins through the profile, so a test sets the start
// values, touches the pickup and compares both.
class Pickups : public hudtest::HudFixture {
protected:
    // The order matters: the network objects are installed on the fixture's runtime before the
    // room is made, and playerObject is set before StartHud, so the HUD starts with a room and a
    // local player already there.
    void SetUp() override {
        HudFixture::SetUp();
        engine::SetLogToStderr(false);
        rt::NetObjects::Install(*world->rt, client);
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
        me = Player("me");
        auto* rcGo = engine::GameObject::Create("match");
        rcGo->SetActive(false);
        RoomController::Static = rcGo->AddComponent<RoomController>();
        RoomController::Static->playerObject = me->GetGameObject();
        StartHud();
    }
    // Undone before the base fixture's own teardown, while the world that holds these objects
    // still stands.
    void TearDown() override {
        RoomController::Static = nullptr;
        rt::NetObjects::Uninstall();
        HudFixture::TearDown();
    }
    // The avatar and the bots are built alike, tag included. What sets `me` apart is that
    // playerObject points to its object.
    static engine::Collider* Player(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->SetTag("Player");
        return go->AddComponent<engine::BoxCollider>();
    }
    // The trigger is a child of the box, and `parent` points back to the box. Tests therefore look
    // at p->parent to see whether the pickup was used up.
    CollectAmmo* Pickup(const std::string& name) {
        auto* box = engine::GameObject::Create(name);
        auto* trigger = engine::GameObject::Create("Trigger");
        trigger->GetTransform()->SetParent(box->GetTransform());
        auto* p = trigger->AddComponent<CollectAmmo>();
        p->parent = box;
        return p;
    }
    void SetOwn(const char* key, int v) { client.SetLocalPlayerProperties({{key, v}}); }
    // -999 stands for a property that was never set, so a missing value can't be mistaken for a
    // health of 0.
    int Own(const char* key) {
        const auto& p = client.LocalPlayer()->customProperties;
        auto it = p.find(key);
        return it == p.end() ? -999 : static_cast<int>(it->second.AsInt());
    }
    rt::Client client;
    engine::Collider* me = nullptr;
};

// Health is capped at 1000: 900 + 300 would be 1200, yet 1000 is expected. At full health the kit
// changes nothing but is still used up. The money case leaves health at 500 and adds 150 coins.
TEST_F(Pickups, EachKindGivesItsAmountAndIsUsedUp) {
    struct Case {
        const char* what;
        bool CollectAmmo::*flag;
        int count, startHp, hp, coins;
    };
    const Case cases[] = {
        {"health 300 at 900", &CollectAmmo::health, 300, 900, 1000, 0},
        {"health at full health", &CollectAmmo::health, 300, 1000, 1000, 0},
        {"money", &CollectAmmo::money, 150, 500, 500, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetOwn("PlayerHP", c.startHp);
        Prof().SetTotalCoin(0);
        CollectAmmo* p = Pickup(c.what);
        // A pointer to member picks the kind, so one loop can switch on a different flag for each
        // case.
        p->*c.flag = true;
        p->count = c.count;
        p->OnTriggerEnter(*me);
        EXPECT_FALSE(p->parent->ActiveSelf());
        Run(2);
        EXPECT_EQ(Own("PlayerHP"), c.hp);
        EXPECT_EQ(Prof().TotalCoin(), c.coins);
    }
}

// Bots, ghosts and other players' copies are tagged "Player" as well; their touch takes nothing.
TEST_F(Pickups, OnlyTheLocalPlayerTakesThem) {
    SetOwn("PlayerHP", 500);
    CollectAmmo* p = Pickup("medkit");
    p->health = true;
    p->count = 100;
    p->OnTriggerEnter(*Player("bot"));
    Run(1);
    EXPECT_TRUE(p->parent->ActiveSelf());
    EXPECT_EQ(Own("PlayerHP"), 500);
    p->OnTriggerEnter(*me);
    Run(1);
    EXPECT_FALSE(p->parent->ActiveSelf());
    EXPECT_EQ(Own("PlayerHP"), 600);
}

// Entering shows the button that belongs to the pickup's kind and leaving hides it. A bot's exit
// must leave the button on, since the local player still stands there.
TEST_F(Pickups, VideoPickupsOfferTheirVideoWhileStoodOn) {
    hud->moneyBagVideoButton = MakeObject("bag button");
    hud->healthKitButton = MakeObject("kit button");
    for (bool bag : {true, false}) {
        SCOPED_TRACE(bag);
        auto& button = bag ? hud->moneyBagVideoButton : hud->healthKitButton;
        button->SetActive(false);
        CollectAmmo* p = Pickup("video");
        (bag ? p->moneyBagVideo : p->healthKitVideo) = true;
        p->OnTriggerEnter(*me);
        EXPECT_TRUE(button->ActiveSelf());
        EXPECT_TRUE(p->parent->ActiveSelf());  // it stays until the video has paid
        p->OnTriggerExit(*Player("bot"));
        EXPECT_TRUE(button->ActiveSelf());
        p->OnTriggerExit(*me);
        EXPECT_FALSE(button->ActiveSelf());
    }
}

}  // namespace
