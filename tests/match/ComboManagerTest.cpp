// The multi-kill announcer: banners by streak, counts that a headshot still makes, respawns, and the profile's
// statistics raised from their present value.
#include <gtest/gtest.h>

#include "economy/QuestController.h"
#include "economy/RewardSystem.h"
#include "foundation/SaveManager.h"
#include "hud/HudControl.h"
#include "match/ComboManager.h"
#include "tests/foundation/World.h"

namespace {

class ComboTest : public ::testing::Test {
protected:
    // The world comes first because the scene and its objects live in it. The rewards and combo
    // pointers are borrowed from it and are no longer valid once TearDown has reset it.
    void SetUp() override {
        engine::SetLogToStderr(false);
        world = std::make_unique<testworld::World>("match");
        engine::SceneManager::CreateScene("Map");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        rewards = engine::GameObject::Create("UI Root")->AddComponent<RewardSystem>();
        combo = engine::GameObject::Create("Combo")->AddComponent<ComboManager>();
        // One frame passes before a test counts kills, so the new components have been through a
        // step of the engine's loop.
        world->Step(0.02);
    }
    void TearDown() override { world.reset(); }
    Profile& P() { return *SM::Profile(); }
    // Each call stands for one more kill in the same life. Nothing here resets the streak, so
    // Kills(2) followed by one ComboCheck is a streak of three.
    void Kills(int n) {
        for (int i = 0; i < n; ++i) combo->ComboCheck();
    }
    std::unique_ptr<testworld::World> world;
    RewardSystem* rewards = nullptr;
    ComboManager* combo = nullptr;
};

TEST_F(ComboTest, BannersFollowTheStreakAndTopOutAtTen) {
    struct Case {
        int streak, level;
        const char* text;
    };
    // The text stops changing at 9 but the level still rises to 10, so both columns are needed.
    // From 11 on the streak keeps counting while level and text stay: streak 12 gives level 10.
    const Case cases[] = {{1, 1, "KILL !"},        {2, 2, "DOUBLE KILL !"}, {3, 3, "TRIPLE KILL !"},
                          {4, 4, "QUAD KILL !"},   {5, 5, "PENTA KILL !"},  {6, 6, "MEGA KILL !"},
                          {7, 7, "MONSTER KILL !"}, {8, 8, "ULTRA KILL !"}, {9, 9, "HOLY SHIT !"},
                          {10, 10, "HOLY SHIT !"}, {11, 10, "HOLY SHIT !"}, {12, 10, "HOLY SHIT !"}};
    for (const Case& c : cases) {
        combo->ComboCheck();
        ASSERT_EQ(ComboManager::comboSayisi, c.streak);
        EXPECT_EQ(combo->bannerLevel, c.level) << c.streak;
        EXPECT_EQ(combo->bannerText, c.text) << c.streak;
    }
    // One streak of twelve passes through each size once, so it counts one double, one penta and
    // one quad kill, not six doubles. The plain kill count takes every kill, hence 12.
    EXPECT_EQ(rewards->killSayisi, 12);
    EXPECT_EQ(rewards->doubleSayisi, 1);
    EXPECT_EQ(rewards->pentaSayisi, 1);
    EXPECT_EQ(P().Kills_Stat(), 12);
    EXPECT_EQ(P().QuadroKill_Stat(), 1);
}

TEST_F(ComboTest, HeadshotKillCountsWithoutItsBanner) {
    auto* quests = engine::GameObject::Create("Quests")->AddComponent<QuestController>();
    // With this quest switched on, the third kill must also show up in the stored
    // "killTriple_Count" checked below.
    quests->killTriple = true;
    Kills(2);
    // Set after two ordinary kills, so the banner still reads as the second kill left it while the
    // third goes into the reward, profile and quest counts.
    ComboManager::headShotAktif = true;
    combo->ComboCheck();
    EXPECT_EQ(combo->bannerText, "DOUBLE KILL !");  // the headshot banner is the player code's
    EXPECT_EQ(rewards->tripleSayisi, 1);
    EXPECT_EQ(P().TripleKill_Stat(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("killTriple_Count"), 1);
    // The flag is static and outlives the world, so it is put back for whichever test runs next in
    // this process.
    ComboManager::headShotAktif = false;
}

TEST_F(ComboTest, RespawnStartsANewStreak) {
    combo->ComboCheck();
    // With the streak back at 0 the next kill counts as 1 again. Without the reset it would be the
    // second, show "DOUBLE KILL !" and raise the double count.
    ComboManager::comboSayisi = 0;  // the avatar's respawn
    combo->ComboCheck();
    EXPECT_EQ(combo->bannerText, "KILL !");
    EXPECT_EQ(rewards->doubleSayisi, 0);
    EXPECT_EQ(P().DoubleKillStat(), 0);
}

TEST_F(ComboTest, ProfileStatisticsChangedElsewhereAreKept) {
    Kills(2);
    // Written past the manager after it has counted two kills. The next kill must add to the
    // profile's own value, 40 to 41; a total kept by the manager would give 3.
    P().SetKills_Stat(40);  // e.g. a profile read from the backend during the match
    P().SetDoubleKillStat(9);
    // A streak of 1 makes the next kill a double, so the double count goes from 9 to 10 as well.
    ComboManager::comboSayisi = 1;
    combo->ComboCheck();
    EXPECT_EQ(P().Kills_Stat(), 41);
    EXPECT_EQ(P().DoubleKillStat(), 10);
}

}  // namespace

namespace {

TEST_F(ComboTest, BannerReachesTheHud) {
    auto* hud = engine::GameObject::Create("Hub")->AddComponent<HudControl>();
    // Switched off because only two of its objects are filled in below; the manager reaches it
    // through HudControl::Static.
    hud->SetEnabled(false);
    hud->comboKillGO = engine::GameObject::Create("combo");
    hud->comboKill_double = engine::GameObject::Create("double");
    // Starts hidden, so finding it active afterwards proves that the kills showed it.
    hud->comboKillGO->SetActive(false);
    HudControl::Static = hud;
    Kills(2);
    // The static pointer is cleared before the world that owns the component goes. The checks
    // below use the local pointer.
    HudControl::Static = nullptr;
    EXPECT_TRUE(hud->comboKillGO->ActiveSelf());
    EXPECT_TRUE(hud->comboKill_double->ActiveSelf());
}

}  // namespace
