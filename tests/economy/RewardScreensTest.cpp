// The menu's reward corners on a fake wall clock: the rank prize, the daily calendar, the video chests and
// the prize box.
#include <gtest/gtest.h>

#include "economy/AdPlacements.h"
#include "economy/BoxPrizeSystem.h"
#include "economy/RankCounter.h"
#include "economy/RankSystem.h"
#include "economy/TimedRewardsManager.h"
#include "economy/TimedVideo.h"
#include "economy/VideoAdsController.h"
#include "foundation/CoinController.h"
#include "foundation/Extension.h"
#include "foundation/RewardSystemData.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "tests/foundation/World.h"

namespace {

using engine::PlayerPrefs;

// A layer with a video always ready whose outcome the test sets.
struct ScriptedLayer : AdLayer {
    bool grant = true;
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override { return false; }
    bool IsRewardedLoaded() const override { return true; }
    bool ShowRewarded(std::function<void(bool)> cb) override {
        // The callback runs before ShowRewarded returns, so a test can check the payout right
        // after the call that showed the video.
        cb(grant);
        return true;
    }
};

// Two clocks run here. world->Run advances frame time, which drives cooldowns and refreshes, while
// the wall clock stands still until a test calls SetClock or Later. Tests of dates and chest waits
// must therefore move the wall clock themselves.
class Rewards : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("rewards");
        engine::SceneManager::CreateScene("Menu");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        // A zero offset makes local time equal the clock's own value, so the date strings give the
        // same result in whatever zone the machine runs.
        engine::WallClock::SetLocalOffsetMinutes(0);
        SetClock("01/03/2026 12:00:00");
        engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalAreaNetwork);
        layer = std::make_shared<ScriptedLayer>();
        AdPlacements::SetAdLayer(layer);
        ads = engine::GameObject::Create("Ads")->AddComponent<AdPlacements>();
        world->Run(10);  // the video has cooled down: offerable
        // Checked here so that a video which never became ready fails in the setup and not as a
        // puzzling missing reward later.
        ASSERT_TRUE(ads->gostermeyeHazir);
    }
    void TearDown() override {
        AdPlacements::SetAdLayer(nullptr);
        AdPlacements::Static = nullptr;
        RankCounter::instance = nullptr;
        TimedRewardsManager::Instance = nullptr;
        BoxPrizeSystem::Static = nullptr;
        // The clock source captures this fixture and the static pointers refer to objects of this
        // world. Both would dangle in the next test if they stayed set.
        engine::WallClock::SetSource(nullptr);
        engine::WallClock::UseSystemLocalOffset();
        world.reset();
    }
    // Dates are written day first. The source reads clockMs on each call, so Later only has to
    // change the number. A failed assert leaves this helper alone, and the test carries on with
    // the old clock.
    void SetClock(const std::string& slashed) {
        auto t = Extension::ParseSlashed(slashed);
        ASSERT_TRUE(t);
        clockMs = std::chrono::duration_cast<std::chrono::milliseconds>(t->time_since_epoch()).count();
        engine::WallClock::SetSource([this] { return clockMs; });
    }
    void Later(std::int64_t seconds) { clockMs += seconds * 1000; }
    Profile& P() { return *SM::Profile(); }

    std::unique_ptr<testworld::World> world;
    std::shared_ptr<ScriptedLayer> layer;
    AdPlacements* ads = nullptr;
    std::int64_t clockMs = 0;
};

TEST_F(Rewards, TheRankPrizeStartsAt101GrowsEveryTwoSecondsAndCollectsIntoCoins) {
    auto* rc = engine::GameObject::Create("RankCounter")->AddComponent<RankCounter>();
    world->Step(0.1);
    EXPECT_EQ(RankCounter::rankPrize, 101);
    world->Run(4.0);
    // At level 1 the prize grows by one per tick: the ticks at 2 s and 4 s take 101 to 103.
    EXPECT_EQ(RankCounter::rankPrize, 103);
    PlayerPrefs::SetInt("RankType", 7);  // a rank gain in a match
    rc->RankLevelHesapla();
    world->Run(2.0);
    // Rank type 7 means level 3, so the single tick in these two seconds adds 3 and gives 106.
    EXPECT_EQ(RankCounter::rankPrize, 106);

    auto* rs = engine::GameObject::Create("Rank")->AddComponent<RankSystem>();
    rs->collectButton_Menu = engine::GameObject::Create("collect")->AddComponent<ui::UIButton>();
    // 49 and 50 are the two sides of the collecting limit. Each run of 1.1 s gives the button time
    // to refresh.
    RankCounter::rankPrize = 49;
    world->Run(1.1);
    EXPECT_FALSE(rs->collectButton_Menu->IsEnabled());
    RankCounter::rankPrize = 50;
    world->Run(1.1);
    ASSERT_TRUE(rs->collectButton_Menu->IsEnabled());
    // The counter is still alive and may have added to the 50 during the run, so the prize is read
    // just before it is collected.
    int coins = P().TotalCoin(), prize = RankCounter::rankPrize;
    rs->GetRankPrize();
    EXPECT_EQ(P().TotalCoin() - coins, prize);
    EXPECT_EQ(PlayerPrefs::GetInt("RankPrize"), 0);
}

TEST_F(Rewards, TheRankLevelFollowsTheRankTypeAndStaysAbove25) {
    auto* r = engine::GameObject::Create("Rank")->AddComponent<RankCounter>();
    struct Case {
        int type, level;
    };
    // The cases sit on both edges of each band: up to 2 is level 1, 3 to 6 level 2, 7 to 10 level
    // 3, 11 to 15 level 4, 16 to 20 level 5, and from 21 on level 6. A negative type gives level 1
    // as well.
    for (auto c : {Case{-3, 1}, Case{2, 1}, Case{3, 2}, Case{6, 2}, Case{7, 3}, Case{10, 3}, Case{11, 4}, Case{15, 4},
                   Case{16, 5}, Case{20, 5}, Case{21, 6}, Case{25, 6}, Case{30, 6}}) {
        PlayerPrefs::SetInt("RankType", c.type);
        r->RankLevelHesapla();
        EXPECT_EQ(r->rankLevel, c.level) << c.type;
    }
    PlayerPrefs::DeleteKey("RankType");
    // The expected 6 comes from the last case of the loop, type 30. A missing key read as 0 would
    // drop the level to 1.
    r->RankLevelHesapla();  // its own last value
    EXPECT_EQ(r->rankLevel, 6);
}

TEST_F(Rewards, TheExperienceBarShowsTheLevelsNeedAndSurvivesBadLevels) {
    RewardSystemData data;
    // Level n reads entry n - 1, so with three entries levels 1 to 3 are valid, and 0 and 4 fall
    // outside on either end.
    data.experienceForLevelUp = {400, 0, 900};
    struct Case {
        int level;
        float xp;
        const char* label;  // "" when the bar is left as it was
        float value;
    };
    // The label cuts the experience to a whole number, so 899.9 shows as 899, while the bar keeps
    // the fraction. A need of 0 must give an empty bar and not a division by zero.
    for (auto c : {Case{1, 57, "57/400", 57.0f / 400}, Case{2, 30, "30/0", 0}, Case{3, 899.9f, "899/900", 899.9f / 900},
                   Case{0, 5, "", 0.5f}, Case{4, 5, "", 0.5f}}) {
        SCOPED_TRACE(c.level);
        P().SetPlayerLVL(c.level);
        P().SetPlayerXP(c.xp);
        engine::LogCapture logs;
        auto* go = engine::GameObject::Create("Xp");
        // The object stays inactive until its references are set, so the component first runs with
        // all of them in place.
        go->SetActive(false);
        auto* x = go->AddComponent<XpProgress>();
        x->rewardSystemData = &data;
        x->levelLabel = engine::GameObject::Create("lvl")->AddComponent<ui::UILabel>();
        x->expLevel = engine::GameObject::Create("exp")->AddComponent<ui::UILabel>();
        x->slider = engine::GameObject::Create("bar")->AddComponent<ui::UISlider>();
        // A value that none of the valid cases produces, so a bar still at 0.5 shows that a bad
        // level left it untouched.
        x->slider->SetValue(0.5f);
        go->SetActive(true);
        world->Step(0.1);
        EXPECT_EQ(x->levelLabel->text, std::to_string(c.level));
        EXPECT_EQ(x->expLevel->text, c.label);
        EXPECT_NEAR(x->slider->Value(), c.value, 1e-4);
        if (!*c.label) EXPECT_TRUE(logs.Contains("KeloError Index is out of range. playerLevel: "));
    }
}

TEST_F(Rewards, TheShopVideoButtonsFollowTheVideosReadiness) {
    // The readiness is set by hand: the placements' own sampling is switched off.
    ads->SetEnabled(false);
    CoinController::totalGold = 49;
    auto* v = engine::GameObject::Create("Videos")->AddComponent<VideoAdsController>();
    auto make = [](const char* n) { return engine::GameObject::Create(n)->AddComponent<ui::UIButton>(); };
    auto text = [](const char* n) { return engine::GameObject::Create(n)->AddComponent<ui::UILabel>(); };
    v->rentButton = make("rent");
    v->rentInfoLabel = text("rentInfo");
    v->chanceButton2 = make("gold");
    v->chanceInfoLabel2 = text("goldInfo");
    struct Case {
        bool loaded, ready;
        float wait;
        const char* label;
        bool enabled;
    };
    // The wait is cut to whole seconds: 4.7 shows 4 and 0.5 shows 0. A video that is not loaded
    // shows "No Video" even with 5 s of waiting left, and only a ready one clears the label and
    // enables the button.
    for (auto c : {Case{true, false, 4.7f, "Wait 4 s.", false}, Case{true, false, 0.5f, "Wait 0 s.", false},
                   Case{false, false, 5, "No Video", false}, Case{true, true, -1, "", true}}) {
        ads->reklamYuklendiRewarded = c.loaded;
        ads->gostermeyeHazir = c.ready;
        ads->beklemeRewarded = c.wait;
        world->Run(0.4);
        EXPECT_EQ(v->rentInfoLabel->text, c.label);
        EXPECT_EQ(v->rentButton->IsEnabled(), c.enabled);
    }
    // The last case left the video ready, so the missing gold alone keeps this button off: 49 is
    // one short of the 50 it needs.
    EXPECT_EQ(v->chanceInfoLabel2->text, "Not Enough Gold");
    EXPECT_FALSE(v->chanceButton2->IsEnabled());
    CoinController::totalGold = 50;
    world->Run(0.4);
    EXPECT_TRUE(v->chanceButton2->IsEnabled());
    // The gold is a static that TearDown does not reset, so the test puts it back for those that
    // follow.
    CoinController::totalGold = 0;
}

class Calendar : public Rewards {
protected:
    void SetUp() override {
        // The base setup has to come first, since it creates the world that the preference below
        // is written into.
        Rewards::SetUp();
        for (int d = 0; d < 28; ++d) {
            // Each day gets its own amount, so a payout tells which day was paid: entry 12 holds
            // 22.
            days[d].amount = 10 + d;
            days[d].rewardInfo = "Coins";
        }
        days[4].rewardType = DailyRewardsData::RewardType::gunRent;
        days[4].gunType = DailyRewardsData::GunType::rifle;
        days[4].gunID = 2;
        days[4].amount = 5;
        PlayerPrefs::SetInt("Tutor", 1);
    }
    // The menu starts: the calendar component checks the date.
    TimedRewardsManager* Start() {
        auto* go = engine::GameObject::Create("Calendar");
        auto* t = go->AddComponent<TimedRewardsManager>();
        for (auto& d : days) t->dailyRewardsData.push_back(&d);
        t->dailyRewardMenu = engine::GameObject::Create("menu");
        // The menu starts hidden, and the data and menu are set before the run in which the
        // component decides whether to open.
        t->dailyRewardMenu->SetActive(false);
        world->Run(0.3);
        return t;
    }
    DailyRewardsData days[28];
};

TEST_F(Calendar, OpensAfterAWholeDayForwardOnlyAndAnUnreadableDateCountsAsNeverUsed) {
    struct Case {
        const char* stored;
        const char* now;
        bool opens;
    };
    // The limit is a full 24 hours: 23 h 59 min stays closed and exactly 24 h opens. A stored date
    // in the future stays closed, while an impossible date, plain text and an empty string all
    // open.
    for (auto c : {Case{"01/03/2026 12:00:00", "02/03/2026 11:59:00", false},
                   Case{"01/03/2026 12:00:00", "02/03/2026 12:00:00", true},
                   Case{"05/03/2026 12:00:00", "03/03/2026 12:00:00", false},  // clock set back two days
                   Case{"32/13/2026 99:00:00", "03/03/2026 12:00:00", true},
                   Case{"yesterday", "03/03/2026 12:00:00", true}, Case{"", "03/03/2026 12:00:00", true}}) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.now);
        PlayerPrefs::SetString("PlayDateOld", c.stored);
        PlayerPrefs::SetInt("PlayedDays", 3);
        SetClock(c.now);
        auto* t = Start();
        EXPECT_EQ(t->IsOpen(), c.opens);
        // The old calendar must be gone before the next case starts its own, and the step lets the
        // destruction take effect.
        engine::Destroy(t->GetGameObject());
        world->Step(0.1);
    }
}

TEST_F(Calendar, StaysClosedAfterDay28OrBeforeTheTutorial) {
    PlayerPrefs::SetInt("PlayedDays", 28);
    EXPECT_FALSE(Start()->IsOpen());
    PlayerPrefs::SetInt("PlayedDays", 0);
    // No last date is stored, which would open the calendar by itself, so only the unfinished
    // tutorial keeps it closed here.
    PlayerPrefs::SetInt("Tutor", 0);
    EXPECT_FALSE(Start()->IsOpen());
}

TEST_F(Calendar, TheDoubleOfferPaysTwiceOnlyWhenItsVideoRewards) {
    struct Case {
        bool single, doubleOffer, granted;
        int times;
    };
    // The single offer pays once and the double offer twice if its video rewards, so taking both
    // pays three times. A refused video adds nothing but leaves the single payment alone.
    for (auto c : {Case{true, false, true, 1}, Case{false, true, true, 2}, Case{true, true, true, 3},
                   Case{false, true, false, 0}, Case{true, true, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.single) + std::to_string(c.doubleOffer) + std::to_string(c.granted));
        // A claim moves the day count and the date on, so each case puts both back.
        PlayerPrefs::SetInt("PlayedDays", 12);
        PlayerPrefs::SetString("PlayDateOld", "01/03/2026 12:00:00");
        SetClock("02/03/2026 13:00:00");
        layer->grant = c.granted;
        auto* t = Start();
        ASSERT_TRUE(t->IsOpen());
        int coins = P().TotalCoin();
        // The day is picked before either offer is taken, the same order as the buttons on the
        // screen.
        t->GetReward_Hud();
        if (c.single) t->GetCommonReward();
        if (c.doubleOffer) t->GetDoubleReward();
        EXPECT_EQ(P().TotalCoin() - coins, c.times * days[12].amount);
        if (c.times > 0) {
            // With both offers taken the day still counts once, 13 and not 14, and the date
            // becomes the moment of the claim.
            EXPECT_EQ(PlayerPrefs::GetInt("PlayedDays"), 13);
            EXPECT_EQ(PlayerPrefs::GetString("PlayDateOld"), "02/03/2026 13:00:00");
        }
        engine::Destroy(t->GetGameObject());
        world->Step(0.1);
    }
}

TEST_F(Calendar, ARentDayReplacesTheGamesLeft) {
    Profile::SetSilahKiralandi(P().Rifle_Kiralandi(), 2, 3);
    PlayerPrefs::SetInt("PlayedDays", 4);
    auto* t = Start();  // never used: opens
    t->GetReward_Hud();
    t->GetCommonReward();
    // Three rented games were left and the day grants 5. The result is 5, not the sum of 8.
    EXPECT_EQ(Profile::GetSilahKiralandi(P().Rifle_Kiralandi(), 2), 5);
}

class Chests : public Rewards {
protected:
    TimedVideo* chest[4] = {};
    // Builds four chests, each waiting five minutes and linked to the next. The buttons start
    // disabled, so an enabled one must have been opened by the code under test. The last chest
    // keeps no successor.
    void Row() {
        for (int i = 0; i < 4; ++i) {
            chest[i] = engine::GameObject::Create("Chest" + std::to_string(i))->AddComponent<TimedVideo>();
            chest[i]->id = i;
            chest[i]->msToWait = 300000;
            chest[i]->videoButton = engine::GameObject::Create("b")->AddComponent<ui::UIButton>();
            chest[i]->videoButton->SetIsEnabled(false);
            chest[i]->videoTimer = engine::GameObject::Create("l")->AddComponent<ui::UILabel>();
        }
        for (int i = 0; i < 3; ++i) chest[i]->sonrakiTimedVideo = chest[i + 1];
        // Created after the chests because it takes pointers to all four.
        auto* f = engine::GameObject::Create("Free")->AddComponent<FreeMoneyManager>();
        f->timedVideoScript_0 = chest[0];
        f->timedVideoScript_1 = chest[1];
        f->timedVideoScript_2 = chest[2];
        f->timedVideoScript_3 = chest[3];
        world->Run(0.5);
    }
    bool On(int i) { return chest[i]->videoButton->IsEnabled(); }
};

TEST_F(Chests, TheChestsOpenInTurnAndPayTheirCoins) {
    Row();
    EXPECT_TRUE(On(0));
    // No chest has been watched yet, but only the first one in the row may open.
    EXPECT_FALSE(On(1));
    int coins = P().TotalCoin();
    chest[0]->WatchVideo();
    EXPECT_EQ(P().TotalCoin() - coins, 100);
    world->Run(10);  // the next video cools down
    EXPECT_FALSE(On(0));
    EXPECT_TRUE(On(1));
    // The ten seconds were frame time only. The wall clock has not moved, so the whole five
    // minutes are still shown.
    EXPECT_EQ(chest[0]->videoTimer->text, "0:05:00");
    Later(299);
    world->Run(0.5);
    // 300 s minus the 299 that have passed leaves one. The two seconds added next bring the total
    // to 301, past the wait.
    EXPECT_EQ(chest[0]->videoTimer->text, "0:00:01");
    Later(2);
    world->Run(0.5);
    EXPECT_TRUE(On(0));
    // Once the first chest is ready again the turn goes back to it, and the second closes although
    // it was never watched.
    EXPECT_FALSE(On(1));
    EXPECT_EQ(chest[0]->videoTimer->text, "WATCH!");
}

TEST_F(Chests, AClockSetBackCostsAFullWaitNotAFreeChest) {
    // Stores a last viewing one hour in the future, as after a clock set back. Counted plainly
    // that would mean 3900 s of waiting, but the chest must ask for one full wait of 300 s at most
    // and open after 301.
    PlayerPrefs::SetString("LastVideoSave0", std::to_string(Extension::LocalTicks() + 3600ll * Extension::kTicksPerSecond));
    Row();
    EXPECT_FALSE(On(0));
    EXPECT_GT(chest[0]->TimeLeft(), 299);
    Later(301);
    world->Run(0.5);
    EXPECT_TRUE(On(0));
}

TEST_F(Rewards, TheBoxPaysOnlyWhatTheOpenBoxDrew) {
    auto* box = engine::GameObject::Create("Box")->AddComponent<BoxPrizeSystem>();
    box->prizeText = engine::GameObject::Create("t")->AddComponent<ui::UILabel>();
    world->Step(0.1);
    EXPECT_EQ(box->prizeText->text, "0/1");
    int coins = P().TotalCoin(), gold = P().TotalGold();
    box->GetPrize();  // no open box: nothing
    box->OpenBox();   // not full: stays closed
    box->GetPrize();
    EXPECT_EQ(P().TotalCoin(), coins);
    EXPECT_EQ(P().TotalGold(), gold);
    PlayerPrefs::SetInt("Prize", 2);
    // The preference was changed behind the box's back, so it has to read it again. Two prizes
    // against a need of one show as 1/1.
    box->PrizeControl();
    EXPECT_EQ(box->prizeText->text, "1/1");
    box->OpenBox();
    // The amounts are fixed when the box opens and only paid later, so they are noted before
    // collecting.
    int drawnGold = box->gelenGold, drawnCash = box->gelenCash;
    EXPECT_GE(drawnGold, 5);
    EXPECT_LE(drawnGold, 9);
    EXPECT_GE(drawnCash, 300);
    EXPECT_LE(drawnCash, 499);
    box->GetPrize();
    box->GetPrize();  // the second press finds no open box
    EXPECT_EQ(P().TotalCoin() - coins, drawnCash);
    EXPECT_EQ(P().TotalGold() - gold, drawnGold);
    // The next box needs three prizes, and the surplus one is not carried over, or this would read
    // 1/3.
    EXPECT_EQ(box->prizeText->text, "0/3");
    box->GetPrizeFree();  // no video box opened
    EXPECT_EQ(P().TotalCoin() - coins, drawnCash);
}

}  // namespace
