// Combat feedback and pick-ups of the HUD hub: heals and armour against the own player properties, the
// low-health screen, the hit indicator and number ring, the checkpoint purchase and the video payoffs.
#include <gtest/gtest.h>

#include "ai/Checkpoint.h"
#include "ai/CheckpointManager.h"
#include "ai/CollectAmmo.h"
#include "ai/ProbsPoolManager.h"
#include "economy/AdPlacements.h"
#include "match/RoomController.h"
#include "online/FacebookManager.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Client.h"
#include "tests/hud/HudFixture.h"

namespace {

// Combat effects of the HUD are checked against the player properties of an offline realtime
// client, which takes the place of a server. SetOwn writes such a property, a HUD call or a
// trigger acts on it, Run lets the coroutines and tweens advance, and Own reads the result. Other
// outcomes are read from the profile's coins, PlayerPrefs and the active state of objects. Several
// paths depend on the static HudControl and RoomController pointers, which the tests switch to
// show what happens with and without a live match.
class Feedback : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::SetLogToStderr(false);
        // Needs the runtime, so the base SetUp has to come first; TearDown undoes the steps in the
        // opposite order.
        rt::NetObjects::Install(*world->rt, client);
        client.SetOfflineMode(true);
        // Offline mode with a room of its own gives the client a local player whose properties can
        // be set at once.
        client.CreateRoom("solo");
    }
    void TearDown() override {
        rt::NetObjects::Uninstall();
        HudFixture::TearDown();
    }
    void SetOwn(const char* key, int v) { client.SetLocalPlayerProperties({{key, v}}); }
    int Own(const char* key) {
        const auto& p = client.LocalPlayer()->customProperties;
        // -999 marks a missing property. It cannot be confused with 0, which is the real health of
        // a dead player in these tests.
        auto it = p.find(key);
        return it == p.end() ? -999 : static_cast<int>(it->second.AsInt());
    }
    // A member of the fixture, so it is still alive when TearDown uninstalls the net objects that
    // were given a reference to it.
    rt::Client client;
};

TEST_F(Feedback, HealsStopAtFullHealth) {
    struct Case {
        const char* what;
        int start;
        void (*act)(HudControl&);
        double seconds;
        int expected;
    };
    // Gains come in steps and stop at 1000. Regeneration from 500 makes two steps of 25 in 2.1 s,
    // giving 550. A kit adds 200 at once and again after each second: from 50 it passes 250 and
    // 450 and stands at 650 after 2.5 s, and the step at four seconds would give 1050 but is cut
    // to 1000. A steal adds its amount once.
    const Case cases[] = {
        {"regeneration from 990: one step", 990, [](HudControl& h) { h.healGenerationAktif = true; }, 3, 1000},
        {"regeneration below full: 25 a second", 500, [](HudControl& h) { h.healGenerationAktif = true; }, 2.1, 550},
        {"regeneration of the dead: none", 0, [](HudControl& h) { h.healGenerationAktif = true; }, 3, 0},
        {"kit at 900: one step to full", 900, [](HudControl& h) { h.toplamCanKutusu = 1; h.CanVer(); }, 0.1, 1000},
        {"kit at 50: 200 a second", 50, [](HudControl& h) { h.toplamCanKutusu = 1; h.CanVer(); }, 2.5, 650},
        {"kit at 50: full after four seconds", 50, [](HudControl& h) { h.toplamCanKutusu = 1; h.CanVer(); }, 6, 1000},
        {"steal at 990", 990, [](HudControl& h) { h.Vampire(25); }, 1, 1000},
        {"steal at 1000: nothing", 1000, [](HudControl& h) { h.Vampire(25); }, 1, 1000},
        {"steal below full", 400, [](HudControl& h) { h.Vampire(25); }, 1, 425},
    };
    StartHud();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hud->healGenerationAktif = false;
        // Ends a kit that is still healing from the case before. This stops the regeneration loop
        // as well, so it is started anew and its steps count from the beginning of this case.
        hud->StopAllCoroutines();
        hud->StartCoroutine(hud->HealthRegeneretion());
        SetOwn("PlayerHP", c.start);
        c.act(*hud);
        Run(c.seconds);
        EXPECT_EQ(Own("PlayerHP"), c.expected);
    }
}

// The health kit is pressed on the shipped HUD: ShippedButtons.HealthKitsRunOutAtTheButtonThePlayerPresses.

TEST_F(Feedback, ArmourRegenerationAddsToTheArmourWrittenMeanwhile) {
    hud->maxArmor = 150;
    StartHud();
    SetOwn("PlayerArmor", 100);
    hud->armorRegenenerationAktif = true;
    // Stops between the start of a pass and its addition, so that the hit falls into the gap.
    Run(0.76);                 // the pass has begun and waits before adding
    SetOwn("PlayerArmor", 20);  // a hit lands meanwhile
    Run(0.2);
    // 20 + 25: the pass adds to the value present when it writes. Had it kept the 100 it began
    // with, the hit would be lost and the result would be 125.
    EXPECT_EQ(Own("PlayerArmor"), 45);
    Run(6);
    // Four more steps lead from 45 to 145, and the fifth would give 170 but stops at maxArmor.
    EXPECT_EQ(Own("PlayerArmor"), 150);  // capped
}

TEST_F(Feedback, LowHealthScreenFollowsTheOwnHealth) {
    hud->healthAlarm = MakeObject("alarm");
    hud->kanEffectEkranGo = MakeObject("blood");
    hud->healthAlarm->SetActive(false);
    hud->kanEffectEkranGo->SetActive(false);
    StartHud();
    // 499 and 500 lie on the two sides of the limit: the screen shows below 500 and goes away at
    // exactly 500.
    SetOwn("PlayerHP", 499);
    Run(0.6);
    EXPECT_TRUE(hud->kanEffectEkranGo->ActiveSelf());
    EXPECT_TRUE(hud->healthAlarm->ActiveSelf());
    SetOwn("PlayerHP", 500);
    Run(1.0);
    EXPECT_FALSE(hud->kanEffectEkranGo->ActiveSelf());
    EXPECT_FALSE(hud->kanEffectEkranAktif);
}

TEST_F(Feedback, DamageIndicatorTurnsTowardTheSourceAndFades) {
    auto* player = engine::GameObject::Create("me")->GetTransform();
    auto* sprite = Make<ui::UISprite>("indicator");
    hud->IndicatorTransform = sprite->GetGameObject()->GetTransform();
    hud->indicatorSprite = sprite;
    // A fixed offset added to the direction. With the player at the origin facing +z, a source
    // behind gives 180 + 10 = 190, one ahead 0 + 10 = 10 and one to the right 90 + 10 = 100.
    hud->aciTest = 10;
    struct Case {
        engine::Vector3 source;
        float z;
    };
    for (auto [source, z] : {Case{{0, 0, -5}, 190}, Case{{0, 0, 5}, 10}, Case{{5, 0, 0}, 100}}) {
        hud->ShowDamageIndicator(source, player);
        // Measures the angle between the two rotations rather than comparing components, since
        // different numbers can describe the same rotation.
        EXPECT_NEAR(engine::Quaternion::Angle(hud->IndicatorTransform->LocalRotation(), engine::Quaternion::Euler(0, 180, z)),
                    0.0f, 0.1f)
            << source.x << "," << source.z;
    }
    Run(0.1);
    EXPECT_LT(sprite->Alpha(), 1.0f);
    Run(0.6);
    EXPECT_NEAR(sprite->Alpha(), 0.0f, 0.01f);
}

TEST_F(Feedback, DamageNumbersReuseTheOldestSlot) {
    for (int i = 0; i < 3; ++i) {
        auto* label = Make<ui::UILabel>("n" + std::to_string(i));
        hud->hudTexts.push_back(label);
        hud->hudTextTweenPos.push_back(label->GetGameObject()->AddComponent<ui::TweenPosition>());
    }
    // Four texts for three slots: the fourth goes back to slot 0 and overwrites "1". The next free
    // index is then 1, which is what hudExtra holds. Only "4" passes true, the flag that turns the
    // label red.
    for (auto text : {"1", "2", "3", "4"}) hud->Hud_Text_Goster(text, std::string(text) == "4", 0);
    EXPECT_EQ(hud->hudTexts[0]->Text(), "4");
    EXPECT_EQ(hud->hudTexts[1]->Text(), "2");
    EXPECT_EQ(hud->hudTexts[0]->color.g, 0.0f);  // red
    EXPECT_EQ(hud->hudTexts[1]->color.g, 1.0f);
    EXPECT_EQ(hud->hudExtra, 1);
}

TEST_F(Feedback, CheckpointCostsThousandCoins) {
    auto* cmGo = engine::GameObject::Create("Checkpoints");
    auto* cm = cmGo->AddComponent<CheckpointManager>();
    cm->checkpoints = {engine::GameObject::Create("cp0"), engine::GameObject::Create("cp1")};
    hud->checkpointAnswer = MakeObject("question");
    struct Case {
        int coins, left;
        bool saved;
    };
    // One coin short, the exact price, and more than enough. A refused purchase takes nothing,
    // saves nothing and leaves the question open.
    for (auto [coins, left, saved] : {Case{999, 999, false}, Case{1000, 0, true}, Case{2500, 1500, true}}) {
        SCOPED_TRACE(coins);
        // Removes what an earlier case saved, so that -1 below really means that this purchase
        // wrote nothing.
        engine::PlayerPrefs::DeleteKey("Checkpoint");
        Prof().SetTotalCoin(coins);
        hud->CheckpointAnswer(1);
        EXPECT_TRUE(hud->checkpointAnswer->ActiveSelf());
        hud->SaveCheckpointWithMoney();
        EXPECT_EQ(Prof().TotalCoin(), left);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Checkpoint", -1), saved ? 1 : -1);
        EXPECT_EQ(hud->checkpointAnswer->ActiveSelf(), !saved);
    }
}

TEST_F(Feedback, VideoPayoffsReachOnlyALiveHud) {
    auto* pool = engine::GameObject::Create("Pool")->AddComponent<ProbsPoolManager>();
    pool->moneyBags = engine::GameObject::Create("bag");
    pool->healthKit = engine::GameObject::Create("kit");
    StartHud();
    SetOwn("PlayerHP", 900);
    Prof().SetTotalCoin(0);

    // Both callbacks are taken while the HUD is live and called later. They must look at
    // HudControl::Static when they run, because the same two do nothing while it is null and pay
    // out once it is set again.
    auto bag = AdPlacements::payoffs.moneyBag, kit = AdPlacements::payoffs.healthKit;
    ASSERT_TRUE(bag && kit);
    HudControl::Static = nullptr;  // the match has ended
    bag();
    kit();
    Run(2);
    EXPECT_TRUE(pool->moneyBags->ActiveSelf());
    EXPECT_EQ(Prof().TotalCoin(), 0);

    HudControl::Static = hud;
    bag();
    kit();
    Run(2);
    EXPECT_FALSE(pool->moneyBags->ActiveSelf());
    EXPECT_FALSE(pool->healthKit->ActiveSelf());
    EXPECT_EQ(Prof().TotalCoin(), 200);
    EXPECT_EQ(Own("PlayerHP"), 1000);
}

TEST_F(Feedback, MissionTriggersReachTheHudOnlyWhileItIsLive) {
    hud->checkpointAnswer = MakeObject("question");
    hud->checkpointAnswer->SetActive(false);
    auto* player = engine::GameObject::Create("me");
    player->SetTag("Player");
    auto* body = player->AddComponent<engine::BoxCollider>();
    // The local avatar, as the match controller knows it.
    auto* rcGo = engine::GameObject::Create("match");
    // The object stays inactive, as the controller is needed here only to tell which object is the
    // local player.
    rcGo->SetActive(false);
    RoomController::Static = rcGo->AddComponent<RoomController>();
    RoomController::Static->playerObject = player;
    auto* save = engine::GameObject::Create("cp")->AddComponent<Checkpoint>();
    save->checkpointID = 3;
    auto* end = engine::GameObject::Create("end")->AddComponent<Checkpoint>();
    end->checkpointID = 4;
    end->endGamePoint = true;
    auto* health = engine::GameObject::Create("medkit")->AddComponent<CollectAmmo>();
    health->health = true;
    health->count = 100;
    health->parent = health->GetGameObject();
    SetOwn("PlayerHP", 500);

    // The trigger handlers are called by hand with the player's collider, so no physics step is
    // involved.
    save->OnTriggerEnter(*body);  // before the match interface is up: nothing happens
    health->OnTriggerEnter(*body);
    EXPECT_FALSE(hud->checkpointAnswer->ActiveSelf());
    EXPECT_TRUE(health->GetGameObject()->ActiveSelf());

    StartHud();
    save->OnTriggerEnter(*body);
    EXPECT_TRUE(hud->checkpointAnswer->ActiveSelf());
    EXPECT_EQ(hud->checkpointID, 3);
    health->OnTriggerEnter(*body);
    EXPECT_FALSE(health->GetGameObject()->ActiveSelf());
    // The kit's count is added to the health: 500 + 100.
    EXPECT_EQ(Own("PlayerHP"), 600);

    engine::PlayerPrefs::SetInt("SingleMapLast", 2);
    end->OnTriggerEnter(*body);
    // The finish raises SingleMapLast from 2 to 3. If the second contact counted too, it would
    // become 4.
    end->OnTriggerEnter(*body);  // once
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Checkpoint", -1), 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMapLast", 0), 3);
    // The Ref turns false once its object is destroyed, so it can be asked safely after the frames
    // in which the raw pointer goes stale.
    engine::Ref<Checkpoint> gone = end;
    Run(0.2);
    EXPECT_FALSE(gone);
    // The controller belongs to this test's world, so the static pointer must not outlast it.
    RoomController::Static = nullptr;
}

TEST_F(Feedback, ScreenshotFrameShowsTheShareItemsInPlaceOfTheEndButtons) {
    hud->facebookShareItems = MakeObject("share");
    hud->butonlarEnd = MakeObject("end buttons");
    hud->facebookShareItems->SetActive(false);
    engine::GameObject::Create("Social")->AddComponent<FacebookManager>();
    StartHud();
    hud->ScreenShot();
    EXPECT_TRUE(hud->facebookShareItems->ActiveSelf());  // until the frame is captured
    EXPECT_FALSE(hud->butonlarEnd->ActiveSelf());
    // Long enough for the capture to finish, after which both panels must be back in their earlier
    // state.
    Run(0.04);
    EXPECT_FALSE(hud->facebookShareItems->ActiveSelf());
    EXPECT_TRUE(hud->butonlarEnd->ActiveSelf());
}

}  // namespace
