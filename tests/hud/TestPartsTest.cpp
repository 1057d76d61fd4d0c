// The ghost opponent's name tag colours and the recording buttons' start state.
#include <gtest/gtest.h>

#include "hud/TestParts.h"
#include "match/RoomController.h"
#include "tests/hud/HudFixture.h"

namespace {

class Parts : public hudtest::HudFixture {};

TEST_F(Parts, NameTagIsGreenForTheOwnTeamAndEnemyRedInAMission) {
    auto* rcGo = engine::GameObject::Create("_RoomController(Clone)");
    rcGo->SetActive(false);
    auto* rc = rcGo->AddComponent<RoomController>();
    RoomController::Static = rc;
    rc->ourTeam = 2;
    struct Case {
        int teamID;
        bool singleMode;
        const char* text;
        float red, green;
    };
    for (auto c : {Case{2, false, "Ghost", 0, 1}, Case{1, false, "Ghost", 1, 0}, Case{2, true, "Enemy", 1, 0}}) {
        SCOPED_TRACE(c.teamID * 10 + c.singleMode);
        auto* go = engine::GameObject::Create("ghost");
        auto* text = go->AddComponent<ui::canvas::Text>();
        text->SetText("Ghost");
        auto* tag = go->AddComponent<RakipIsimB>();
        tag->nameText = text;
        tag->teamID = c.teamID;
        tag->singleMode = c.singleMode;
        Run(0.02);
        EXPECT_EQ(RakipIsimB::Static.get(), tag);
        EXPECT_EQ(text->GetText(), c.text);
        EXPECT_EQ(text->color.r, c.red);
        EXPECT_EQ(text->color.g, c.green);
    }
    RoomController::Static = nullptr;
}

TEST_F(Parts, RecordingButtonsShowOnlyStart) {
    auto* rec = engine::GameObject::Create("rec")->AddComponent<RecordYonetim>();
    rec->recordStart = MakeObject("start");
    rec->recordStop = MakeObject("stop");
    rec->recordPlay = MakeObject("play");
    Run(0.02);
    EXPECT_EQ(RecordYonetim::Static.get(), rec);
    EXPECT_TRUE(rec->recordStart->ActiveSelf());
    EXPECT_FALSE(rec->recordStop->ActiveSelf());
    EXPECT_FALSE(rec->recordPlay->ActiveSelf());
}

}  // namespace
