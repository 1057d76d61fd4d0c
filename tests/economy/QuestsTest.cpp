// Quests as the player meets them: dealt in the menu, counted by the match's calls, announced once per slot
// and match, claimed for gold.
#include <gtest/gtest.h>

#include <set>

#include "economy/QuestController.h"
#include "economy/QuestManager.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "tests/foundation/World.h"

namespace {

using engine::PlayerPrefs;

// Each test runs in its own world, with preferences that start without quests. The tests fake a
// match by writing slot preferences and calling the tracker directly, then read back the
// preferences and the recorded banners.
class Quests : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("quests");
        engine::SceneManager::CreateScene("Menu");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        for (int t = 0; t < 6; ++t) {
            // Each list holds three entries because dealing refuses shorter ones: the test that
            // cuts a list to two expects no quests at all.
            assets[t].kill = assets[t].killDouble = assets[t].killTriple = {7, 7, 7};
            assets[t].win = assets[t].headshot = {7, 7, 7};
            assets[t].damage = {100, 100, 100};
            assets[t].odul = 1.5f;
        }
        banners.clear();
        QuestController::onQuestCompleted = [this](int slot) { banners.push_back(slot); };
    }
    void TearDown() override {
        // The callback captures this fixture, and both statics outlive a test, so they are cleared
        // before the world goes.
        QuestController::onQuestCompleted = nullptr;
        QuestController::instance = nullptr;
        // The managers hold pointers into assets. Left to the destructor, assets would die before
        // world, since members are destroyed in reverse order.
        world.reset();
    }
    QuestManager* Menu(int assetCount = 6) {
        auto* m = engine::GameObject::Create("Quests")->AddComponent<QuestManager>();
        for (int t = 0; t < assetCount; ++t) m->questObjeleri.push_back(&assets[t]);
        return m;
    }
    // The reset reads the slots from the preferences, so a test must call Slot first.
    QuestController* Tracker() {
        auto* q = engine::GameObject::Create("QuestController")->AddComponent<QuestController>();
        q->QuestTypeReset();
        return q;
    }
    // Writes a slot as if it had been dealt. Slot(0, 0, 7) stores QuestType0 = 0, QuestGoal0 = 7,
    // Qactive0 = 1 and a reward factor of 1.5 under QuestGoal0odul.
    void Slot(int s, int type, int goal) {
        PlayerPrefs::SetInt("QuestType" + std::to_string(s), type);
        PlayerPrefs::SetInt("QuestGoal" + std::to_string(s), goal);
        PlayerPrefs::SetInt("Qactive" + std::to_string(s), 1);
        PlayerPrefs::SetFloat("QuestGoal" + std::to_string(s) + "odul", 1.5f);
    }
    std::unique_ptr<testworld::World> world;
    QuestObject assets[6];
    std::vector<int> banners;
};

TEST_F(Quests, AFirstStartDealsThreeDistinctTypesAndNeverKillIntoSlotsZeroAndOne) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        // Without the wipe, the slots dealt for the previous seed would still be active and this
        // would no longer be a first start.
        PlayerPrefs::DeleteAll();
        Menu()->QuestRandomlariDagit();
        std::set<int> types;
        for (int s = 0; s < 3; ++s) types.insert(PlayerPrefs::GetInt("QuestType" + std::to_string(s)));
        EXPECT_EQ(types.size(), 3u) << seed;
        EXPECT_NE(PlayerPrefs::GetInt("QuestType0"), 0);
        EXPECT_NE(PlayerPrefs::GetInt("QuestType1"), 0);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(PlayerPrefs::GetInt("Qactive" + std::to_string(s)), 1);
    }
}

TEST_F(Quests, TooFewAssetsOrCandidatesIsAnErrorNotAnEndlessDraw) {
    engine::LogCapture logs;
    EXPECT_FALSE(Menu(2)->QuestRandomlariDagit());
    // All six assets are present this time, so the short list alone must make the deal fail.
    assets[4].headshot = {3, 4};
    EXPECT_FALSE(Menu()->QuestRandomlariDagit());
    EXPECT_EQ(PlayerPrefs::GetInt("Qactive0", 0), 0);
    EXPECT_GE(logs.Count("no quests dealt"), 2);
}

TEST_F(Quests, OnlyHeadShotKillsAdvanceAHeadshotQuestAndEveryKillAKillQuest) {
    Slot(0, 0, 3);
    Slot(1, 4, 2);
    Slot(2, 3, 1);
    auto* q = Tracker();
    q->KillEkle(2, false);
    q->KillEkle(2, true);
    EXPECT_EQ(q->currentInt0, 2);
    EXPECT_EQ(q->currentInt1, 1);
    q->KillEkle(2, true);
    EXPECT_EQ(q->currentInt1, 2);
    // The third kill finishes both quests, 3 of 3 kills and 2 of 2 head shots, and slot 0 is
    // announced first. The win quest in slot 2 gets no banner.
    EXPECT_EQ(banners, (std::vector<int>{0, 1}));
}

TEST_F(Quests, ACompletionIsAnnouncedOncePerSlotAndMatchAndTheQuestStaysClaimable) {
    Slot(0, 5, 100);
    Slot(1, 3, 1);
    Slot(2, 1, 5);
    auto* q = Tracker();
    q->DamageEkle(40);
    // The total goes 40, 290, 300 against a goal of 100, so only this hit crosses it. A check for
    // exact equality would miss the completion.
    q->DamageEkle(250);  // past the goal in one hit
    q->DamageEkle(10);
    q->QuestTypeReset();  // the next spawn reloads the slots
    q->WinEkle(0);
    // The second win adds no banner, as the goal of 1 is already met, but it still counts towards
    // Prize, which ends at 2.
    q->WinEkle(0);
    EXPECT_EQ(banners, (std::vector<int>{0, 1}));
    EXPECT_EQ(PlayerPrefs::GetInt("Prize"), 2);
    // The tracker leaves the slots dealt: the menu pays and re-deals them.
    EXPECT_EQ(PlayerPrefs::GetInt("Qactive0"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Qactive1"), 1);
    Menu();  // back in the menu between matches
    world->Step(0.05);
    // The same call was silent for slot 0 within the match. After the menu has run, both finished
    // but unclaimed quests are announced again.
    q->QuestTypeReset();  // the next match
    EXPECT_EQ(banners, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(Quests, AWonRoundCountsForTheBoxEvenWithoutAWinQuest) {
    Slot(0, 0, 3);
    Slot(1, 1, 3);
    Slot(2, 2, 3);
    Tracker()->WinEkle(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Prize"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("win_Count"), 0);
}

TEST_F(Quests, ClaimingPaysTruncatedGoldOnceAndReDealsOnlyThatSlot) {
    Slot(0, 0, 7);  // 7 x 1.5 = 10.5 -> 10 gold
    Slot(1, 3, 5);
    Slot(2, 4, 5);
    PlayerPrefs::SetInt("Kill", 9);
    auto* m = Menu();
    auto* claim = engine::GameObject::Create("get0");
    m->getButton0 = claim;
    m->QuestRandomlariDagit();
    EXPECT_TRUE(claim->ActiveSelf());
    EXPECT_EQ(m->tamamlananGorevSayisi, 1);
    int gold = SM::Profile()->TotalGold();
    m->GetReward0();
    EXPECT_EQ(SM::Profile()->TotalGold() - gold, 10);
    int type = PlayerPrefs::GetInt("QuestType0");
    EXPECT_NE(type, 3);
    EXPECT_NE(type, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("QuestType1"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("QuestType2"), 4);
    // The new quest's counter must start from zero. If kills were dealt again with the old 9 left
    // in place, a goal of 7 would be complete at once.
    EXPECT_EQ(PlayerPrefs::GetInt(QuestController::Counter(type)), 0);
    m->GetReward0();  // the new quest is not done: nothing more
    EXPECT_EQ(SM::Profile()->TotalGold() - gold, 10);
}

}  // namespace
