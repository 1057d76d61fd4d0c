// Quest slots, the rank counter and the ad placements over the simulated ad network.
#include <gtest/gtest.h>

#include "economy/AdPlacements.h"
#include "economy/QuestController.h"
#include "economy/RankCounter.h"
#include "platform/sdk/AdMediation.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;
using engine::PlayerPrefs;

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("economy");
        engine::SceneManager::CreateScene("Match");
    }
    void TearDown() override {
        AdPlacements::SetAdLayer(nullptr);
        AdPlacements::payoffs = {};
        QuestController::onQuestCompleted = nullptr;
        world.reset();
    }
    std::unique_ptr<World> world;
};

TEST_F(EconomyTest, QuestSlotsCountTheirKindAndReportCompletionOnce) {
    PlayerPrefs::SetInt("QuestType0", 0);
    PlayerPrefs::SetInt("QuestType1", 5);
    PlayerPrefs::SetInt("QuestType2", 3);
    PlayerPrefs::SetInt("QuestGoal0", 2);
    PlayerPrefs::SetInt("QuestGoal1", 100);
    PlayerPrefs::SetInt("QuestGoal2", 1);
    auto* q = engine::GameObject::Create("Quests")->AddComponent<QuestController>();
    std::vector<int> done;
    QuestController::onQuestCompleted = [&](int slot) { done.push_back(slot); };
    q->QuestTypeReset();
    EXPECT_EQ(q->questTitle_0, "KILL");
    EXPECT_EQ(q->questTitle_1, "DEAL DAMAGE");
    EXPECT_EQ(q->questTitle_2, "WIN");
    EXPECT_EQ(q->goalInt0, 2);
    q->KillEkle(3, 1);
    q->DoubleEkle();  // no double-kill quest: nothing
    EXPECT_EQ(PlayerPrefs::GetInt("killDouble_Count"), 0);
    q->KillEkle(3, 0);
    EXPECT_EQ(q->currentInt0, 2);
    q->KillEkle(3, 0);
    q->DamageEkle(60);
    q->DamageEkle(60);
    EXPECT_EQ(q->currentInt1, 120);
    q->WinEkle(0);
    EXPECT_EQ(PlayerPrefs::GetInt("Prize"), 1);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
}

TEST_F(EconomyTest, RankLevelFollowsTheRankType) {
    auto* r = engine::GameObject::Create("Rank")->AddComponent<RankCounter>();
    struct Case {
        int type, level;
    };
    for (auto c : {Case{0, 1}, Case{2, 1}, Case{3, 2}, Case{6, 2}, Case{7, 3}, Case{11, 4}, Case{16, 5}, Case{25, 6}, Case{30, 6}}) {
        PlayerPrefs::SetInt("RankType", c.type);
        r->RankLevelHesapla();
        EXPECT_EQ(r->rankLevel, c.level) << c.type;
    }
    PlayerPrefs::DeleteKey("RankType");
    r->RankLevelHesapla();  // its own last value
    EXPECT_EQ(r->rankLevel, 6);
}

class AdsTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        sdk::AdMediationOptions o;
        o.clock = [this] { return now; };
        o.units = {{kInter, sdk::AdFormat::Interstitial}, {kReward, sdk::AdFormat::Rewarded}};
        o.defaults.initSeconds = 0;
        o.defaults.loadSeconds = 1;
        o.defaults.seed = 3;
        ads = std::make_unique<sdk::AdMediation>(o);
        ads->SetSdkKey(std::string(86, 'a'));
        ads->InitializeSdk();
        Advance(0.1);
    }
    void TearDown() override {
        AdPlacements::SetAdLayer(nullptr);
        ads.reset();
        EconomyTest::TearDown();
    }
    void Advance(double s) {
        for (double t = 0; t < s; t += 0.05) {
            now += 0.05;
            ads->Update();
            world->Step(0.05);
        }
    }
    static constexpr const char* kInter = "0123456789abcdef";
    static constexpr const char* kReward = "fedcba9876543210";
    double now = 0;
    std::unique_ptr<sdk::AdMediation> ads;
};

TEST_F(AdsTest, InterstitialPacingAndRewardedPayoffOnlyWhenWatched) {
    AdPlacements::SetAdLayer(std::make_shared<MediationAdLayer>(*ads, kInter, kReward));
    auto* p = engine::GameObject::Create("Ads")->AddComponent<AdPlacements>();
    Advance(2);
    PlayerPrefs::SetInt("GecisSayisi", 0);
    EXPECT_FALSE(p->VideoZamani());
    p->GecisReklamiKontrol();
    p->GecisReklamiKontrol();
    EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi"), 2);
    EXPECT_TRUE(p->VideoZamani());
    p->GecisReklamiKontrol();  // shows the loaded interstitial
    EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi"), 0);
    EXPECT_TRUE(ads->OnScreen());
    Advance(6);

    int paid = 0;
    AdPlacements::payoffs.doubleReward = [&] { ++paid; };
    sdk::SimulatedAd early;
    early.watchedToEnd = false;
    early.loadSeconds = 0.5;
    ads->Script(kReward, early);
    Advance(20);  // the loaded video plays out, the scripted one loads next
    p->VideoGetDouble();
    Advance(20);
    EXPECT_EQ(paid, 1);
    p->VideoGetDouble();  // the early-closed video pays nothing
    Advance(20);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi"), 0);
    // Readiness after 5 s of a loaded video.
    Advance(8);
    EXPECT_TRUE(p->gostermeyeHazir);
}

TEST_F(AdsTest, NothingHappensWithoutALoadedVideo) {
    auto* p = engine::GameObject::Create("Ads")->AddComponent<AdPlacements>();
    int paid = 0;
    AdPlacements::payoffs.healthKit = [&] { ++paid; };
    p->VideoReklami_HealthKit();
    PlayerPrefs::SetInt("GecisSayisi", 5);
    p->VideoReklami_NonSkip();
    EXPECT_EQ(PlayerPrefs::GetInt("GecisSayisi"), 5);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(p->gostermeyeHazir);
}

}  // namespace
