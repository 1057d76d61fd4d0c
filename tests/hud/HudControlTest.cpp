// The HUD hub in a headless map scene: round rewards and experience, rank stars, quests and settings.
#include <gtest/gtest.h>

#include "economy/QuestController.h"
#include "match/BuyMenu.h"
#include "match/RoomController.h"
#include "platform/engine/render/ParticleSystem.h"
#include "player/ParticleManager.h"
#include "player/PlayerWeapons.h"
#include "tests/hud/HudFixture.h"

namespace {

using engine::PlayerPrefs;
using hudtest::HudFixture;

// Replaces the tuning with small round numbers so that payouts can be added up by hand, and gives
// the hub the labels the tests read. It does not start the hub: each test first sets its
// preferences and profile, then calls StartHud.
class HudRewardTest : public HudFixture {
protected:
    void SetUp() override {
        // The base comes first because it provides the tuning and hub objects changed below.
        HudFixture::SetUp();
        tuning->killPoint = 10;
        tuning->killPoint_double = 20;
        tuning->headshotPoint = 15;
        tuning->victoryPoint = 50;
        // The random match bonus is the round's sum divided by this value, with the fraction
        // dropped: 155 / 4 gives 38.
        tuning->randomMatchRation = 4;
        // The manual fire bonus is this many times the sum so far, so 1 doubles the payout.
        tuning->manuelFireRatio = 1;
        // Entry 0 is the experience needed to leave level 1, entry 1 the amount for level 2.
        tuning->experienceForLevelUp = {500, 1000};
        for (auto* l : {&hud->kill_reward, &hud->victory_reward, &hud->random_reward, &hud->manuelFire_reward,
                        &hud->toplamRewardText, &hud->toplamXPText, &hud->playerLevelText, &hud->expLevel})
            *l = Make<ui::UILabel>("label");
        hud->levelSlider = Make<ui::UIProgressBar>("levelSlider");
        hud->xpGidenGo = MakeObject("xpGiden");
    }
};

// Worked sum: 7 kills give 70, one double 20, one headshot 15 and the victory 50, together 155.
// The random match adds 38 for 193, manual fire adds another 193, and the total is 386 coins.
// Experience is one and a half times that, 579.
TEST_F(HudRewardTest, RoundRewardIsPaidOnceWithItsExperienceCreditedBeforeTheBar) {
    PlayerPrefs::SetInt("Tutor", 1);
    PlayerPrefs::SetInt("FireOption", 1);  // manual fire
    PlayerPrefs::SetInt("RandomMode", 1);
    Prof().SetTotalCoin(100);
    Prof().SetPlayerLVL(1);
    Prof().SetPlayerXP(0);
    StartHud();
    ASSERT_EQ(HudControl::Static.get(), hud);
    ASSERT_FALSE(hud->autoFire);
    rewards->killSayisi = 7;
    rewards->doubleSayisi = 1;
    rewards->headshotSayisi = 1;
    hud->victoryState = 1;

    hud->RewardTabloHazirla();
    EXPECT_EQ(hud->kill_reward->text, "70");
    EXPECT_EQ(hud->victory_reward->text, "50");
    EXPECT_EQ(hud->random_reward->text, "38");
    EXPECT_EQ(hud->manuelFire_reward->text, "193");
    EXPECT_EQ(hud->toplamRewardText->text, "386");
    EXPECT_EQ(hud->toplamXPText->text, "+579 EXP.");
    EXPECT_EQ(Prof().TotalCoin(), 486);
    EXPECT_FLOAT_EQ(Prof().PlayerXP(), 579);  // credited now; the level rises in the animation
    EXPECT_EQ(Prof().PlayerLVL(), 1);
    // The tallies are cleared on payment, so the next lines set kills again to give the second
    // call something it could wrongly pay.
    EXPECT_EQ(rewards->killSayisi, 0);
    // The paid amounts are remembered after the round. DoubleOdulVer, tested below, adds the same
    // experience a second time.
    EXPECT_EQ(hud->toplananCoinDouble, 386);
    EXPECT_EQ(hud->toplananXpDouble, 579);

    rewards->killSayisi = 7;
    hud->RewardTabloHazirla();  // the guard holds
    EXPECT_EQ(Prof().TotalCoin(), 486);

    // Stops just short of the one second delay; the next run goes well past it and lets the bar
    // finish.
    Run(0.98);
    EXPECT_EQ(hud->xpBarTicks, 0);  // the bar waits 1 s first
    Run(3);
    EXPECT_EQ(Prof().PlayerLVL(), 2);
    EXPECT_FLOAT_EQ(Prof().PlayerXP(), 79);  // 579 past 500
    EXPECT_EQ(hud->playerLevelText->text, "LEVEL 2");
    EXPECT_EQ(hud->expLevel->text, "79/1000");
    EXPECT_FALSE(hud->xpGidenGo->ActiveSelf());

    Run(15);  // the guard reopens after the coin flashes and 15 s
    EXPECT_FALSE(HudControl::coinVerdi);
    rewards->killSayisi = 1;
    // State 2 is a defeat, 1 a victory and 3 a draw. A defeat shows a dash in place of the victory
    // coins.
    hud->victoryState = 2;
    hud->RewardTabloHazirla();
    EXPECT_EQ(hud->victory_reward->text, "-");
    EXPECT_EQ(Prof().TotalCoin(), 486 + 24);  // 10, + 10 / 4, doubled by manual fire
}

// The first payout of 174 passes 100 and leaves level 2 with 74. The second brings 248 of 250,
// which is 99.2 percent and already counts as a level. Since the threshold itself was not reached,
// nothing is subtracted and level 3 starts with 248.
TEST_F(HudRewardTest, DoubleRewardAfterALevelUpRisesAtNinetyNinePercentAgain) {
    tuning->experienceForLevelUp = {100, 250, 400};
    tuning->victoryPoint = 116;  // 174 experience
    Prof().SetPlayerLVL(1);
    Prof().SetPlayerXP(0);
    StartHud();
    hud->victoryState = 1;
    hud->RewardTabloHazirla();
    Run(3);
    // Fatal, because the figures after the double reward only make sense from this starting point.
    ASSERT_EQ(Prof().PlayerLVL(), 2);
    ASSERT_FLOAT_EQ(Prof().PlayerXP(), 74);
    hud->DoubleOdulVer();  // 74 + 174 = 248 of 250
    Run(4);
    EXPECT_EQ(Prof().PlayerLVL(), 3);
    EXPECT_FLOAT_EQ(Prof().PlayerXP(), 248);
    EXPECT_EQ(hud->playerLevelText->text, "LEVEL 3");
}

TEST_F(HudRewardTest, RoundEndAndRewardsPlayTheirEffects) {
    auto* pm = engine::GameObject::Create("Particles")->AddComponent<ParticleManager>();
    // Makes an effect that does not loop and is stopped at the start, so one found playing later
    // was started by the hub.
    auto effect = [](const char* name) {
        auto* ps = engine::GameObject::Create(name)->AddComponent<engine::ParticleSystem>();
        ps->loop = false;
        ps->Stop(true, true);
        return ps;
    };
    pm->confetti = effect("confetti");
    pm->cash = effect("cash");
    pm->levelUpParticle = effect("levelUp");
    tuning->experienceForLevelUp = {100, 250};
    Prof().SetPlayerLVL(1);
    Prof().SetPlayerXP(0);
    StartHud();
    // Victory comes last on purpose: its confetti would still be playing when the defeat and the
    // draw are checked for none.
    for (auto [state, confetti] : {std::pair{2, false}, std::pair{3, false}, std::pair{1, true}}) {
        hud->victoryState = state;
        // The announcer clears this flag when it runs, so it is set again for each result.
        hud->sonucAnnouncerAktif = true;
        hud->SonucAnnouncer();
        EXPECT_EQ(pm->confetti->IsPlaying(), confetti) << state;
    }

    tuning->victoryPoint = 80;  // 120 experience: one level
    hud->RewardTabloHazirla();
    Run(0.4);
    EXPECT_FALSE(pm->cash->IsPlaying());
    Run(0.2);  // the coins fly 0.5 s after the table
    EXPECT_TRUE(pm->cash->IsPlaying());
    // The coins are out at 0.6 seconds, but the level cannot have risen yet because the bar has
    // not begun to move.
    EXPECT_FALSE(pm->levelUpParticle->IsPlaying());
    Run(2);
    ASSERT_EQ(Prof().PlayerLVL(), 2);
    EXPECT_TRUE(pm->levelUpParticle->IsPlaying());

    // Stopped by hand so that the next check sees the double reward's own start, which happens in
    // the call itself without a frame in between.
    pm->cash->Stop(true, true);
    hud->DoubleOdulVer();
    EXPECT_TRUE(pm->cash->IsPlaying());
}

// Building the reward table uses up one game of the rental. With its last game gone, the equipped
// rifle falls back to the permanent one, and the buy list has to be rebuilt or it would still
// offer the expired rifle first.
TEST_F(HudRewardTest, RewardTableRebuildsTheBuyWindowAfterARentalRunsOut) {
    auto* go = engine::GameObject::Create("_RoomController(Clone)");
    auto* rc = go->AddComponent<RoomController>();
    // Room controller and buy menu are disabled because only their data and direct calls are
    // wanted here, not their own frame updates.
    rc->SetEnabled(false);
    auto* buy = go->AddComponent<BuyMenu>();
    buy->SetEnabled(false);
    buy->rc = rc;
    rc->bm = buy;
    auto* avatar = engine::GameObject::Create("Me");
    // The avatar only holds the weapon lists, so it stays inactive.
    avatar->SetActive(false);
    auto* rack = avatar->AddComponent<PlayerWeapons>();
    rack->primaryWeapons.resize(1);
    rack->rifleWeapons.resize(2);
    rack->rifleWeapons[0].gunID = 10;
    rack->rifleWeapons[1].gunID = 11;
    rc->playerObject = avatar;
    // A rented rifle with one game left, the permanent one beside it.
    Prof().SetRifle_AnaSilahSonsuz(0);
    Profile::SetSilahAlindimi(Prof().Rifle_Alindi(), 0, 1);
    Profile::SetSilahKiralandi(Prof().Rifle_Kiralandi(), 1, 1);
    Prof().SetEquiped_Rifle(1);
    buy->ResetWeapons();
    // Confirms the starting order: the equipped rental, id 11, is at the front before the round
    // ends.
    ASSERT_EQ(buy->rifleWeaponsTmp.front().gunID, 11);
    StartHud();
    hud->victoryState = 1;
    hud->RewardTabloHazirla();
    EXPECT_EQ(Prof().Equiped_Rifle(), 0);
    ASSERT_EQ(buy->rifleWeaponsTmp.size(), 2u);
    EXPECT_EQ(buy->rifleWeaponsTmp.front().gunID, 10);  // the permanent rifle is offered first now
}

// Each call runs its own routine, and each adds its coins to the balance found at its end: 60 + 10
// + 15 = 85. Had a routine kept the balance of 50 from its start, the coins earned meanwhile would
// be lost.
TEST_F(HudRewardTest, InMatchCoinsArriveAtTheEndOfTheirRoutineWithoutAGuard) {
    hud->coinPopUpLabel = Make<ui::UILabel>("popup");
    StartHud();
    Prof().SetTotalCoin(50);
    hud->OdulVerOyunIci(10);
    hud->OdulVerOyunIci(15);
    Run(0.3);
    // Both routines share one label, so the later call's amount is the one showing.
    EXPECT_EQ(hud->coinPopUpLabel->text, "+15");
    Prof().SetTotalCoin(60);  // earned elsewhere meanwhile
    EXPECT_EQ(Prof().TotalCoin(), 60);
    Run(1.2);
    EXPECT_EQ(Prof().TotalCoin(), 85);
}

// Provides a full set of 26 titles, six icons and five stars. The titles are R0 to R25, so the
// text shown tells which rank type was used.
class HudRankTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        for (int i = 0; i < 26; ++i) hud->rankNames.push_back("R" + std::to_string(i));
        hud->rankText = Make<ui::UILabel>("rankText");
        for (int i = 0; i < 6; ++i) hud->rankIconlari.push_back(MakeObject("icon"));
        for (int i = 0; i < 5; ++i) hud->rankStars.push_back(MakeObject("star"));
        // Set before the hub starts, so that it comes up in ranked mode.
        PlayerPrefs::SetInt("Ranked", 1);
        StartHud();
    }
    // Counts active star objects. That is the number of slots the rank band has, not the number of
    // stars earned.
    int StarsShown() const {
        int n = 0;
        for (auto& s : hud->rankStars) n += s->ActiveSelf();
        return n;
    }
};

// A win with all slots full moves to the next type with 1 star: type 2 with 3 of 3 becomes type 3
// with 1. A defeat with no star drops one type and fills it, so 3 with 0 becomes 2 with 3. Type 25
// is the top and starts again at 1 star, while falling to type 0 leaves 0 stars and goes no lower.
TEST_F(HudRankTest, RankedResultsMoveStarsAcrossBands) {
    struct Case {
        int state, type, star;   // result and rank before
        int wantType, wantStar;  // stored after the 1.7 s star flight
        // Index of the icon shown, which is also stored as RankLevel, and the number of star slots
        // visible for the band.
        int wantIcon, wantSlots;
    };
    for (const Case& c : {
             Case{1, 25, 5, 25, 1, 5, 5},
             Case{1, 2, 3, 3, 1, 1, 4},
             Case{2, 3, 0, 2, 3, 0, 3},
             Case{2, 1, 0, 0, 0, 0, 3},
             Case{2, 0, 0, 0, 0, 0, 3},
             Case{3, 7, 2, 7, 2, 2, 4},  // a draw shows the rank unchanged
             Case{1, 4, 9, 5, 1, 1, 4},  // stars past 5 read as 5: over the band's 4 slots
         }) {
        SCOPED_TRACE(std::to_string(c.state) + " at " + std::to_string(c.type) + "/" + std::to_string(c.star));
        PlayerPrefs::SetInt("RankType", c.type);
        PlayerPrefs::SetInt("RankStar", c.star);
        hud->victoryState = c.state;
        hud->sonucAnnouncerAktif = true;
        hud->SonucAnnouncer();
        EXPECT_FALSE(hud->sonucAnnouncerAktif);
        // Longer than the star flight, because the new rank is stored only after it.
        Run(2);
        EXPECT_EQ(PlayerPrefs::GetInt("RankType"), c.wantType);
        EXPECT_EQ(PlayerPrefs::GetInt("RankStar"), c.wantStar);
        EXPECT_EQ(PlayerPrefs::GetInt("RankLevel"), c.wantIcon);
        EXPECT_TRUE(hud->rankIconlari[static_cast<std::size_t>(c.wantIcon)]->ActiveSelf());
        EXPECT_EQ(hud->rankText->text, "R" + std::to_string(c.wantType));
        EXPECT_EQ(StarsShown(), c.wantSlots);
    }
    // The totals add up over the whole table, as one hub and one profile serve all cases: three
    // wins, three defeats and one draw.
    EXPECT_EQ(Prof().Win_Stat(), 3);
    EXPECT_EQ(Prof().Lose_Stat(), 3);
    EXPECT_EQ(Prof().Draw_Stat(), 1);
}

// Type 12 is shown first, so icon 3 and its five slots are known. The values 26, one past the end,
// and -3 must then leave both as they were.
TEST_F(HudRankTest, RankTypeOutsideTheTableKeepsWhatWasShownAndTheAnnouncerRunsOncePerRound) {
    PlayerPrefs::SetInt("RankType", 12);
    PlayerPrefs::SetInt("RankStar", 1);
    hud->StartRankSystem(false, false);
    ASSERT_EQ(hud->rankText->text, "R12");
    for (int t : {26, -3}) {
        PlayerPrefs::SetInt("RankType", t);
        hud->StartRankSystem(false, false);
        EXPECT_EQ(hud->rankText->text, "") << t;  // the title is cleared first and not rewritten
        EXPECT_EQ(hud->istenenRankStar, 5) << t;
        EXPECT_EQ(PlayerPrefs::GetInt("RankLevel"), 3) << t;
        EXPECT_EQ(StarsShown(), 5) << t;
    }
    hud->victoryState = 2;
    hud->sonucAnnouncerAktif = true;
    hud->SonucAnnouncer();
    // The first call cleared the flag, so this one does nothing and the defeat is counted once.
    hud->SonucAnnouncer();
    EXPECT_EQ(Prof().Lose_Stat(), 1);
}

// Progress is 3 of 5, so the bar stands at 0.6. The quests are changed after the start and read
// again on each QuestStep call.
TEST_F(HudFixture, QuestRowsShowProgressAndCompletion) {
    auto* q = engine::GameObject::Create("Quests")->AddComponent<QuestController>();
    hud->questLabelSlider_0 = Make<ui::UILabel>("q0");
    hud->questLabelSlider_1 = Make<ui::UILabel>("q1");
    hud->questLabelSlider_2 = Make<ui::UILabel>("q2");
    hud->questSlider_0 = Make<ui::UIProgressBar>("s0");
    hud->questIcon_Aktif = MakeObject("on");
    hud->questIcon_Pasif = MakeObject("off");
    StartHud();
    q->currentInt0 = 3, q->goalInt0 = 5;
    q->currentInt1 = 0, q->goalInt1 = 2;
    q->currentInt2 = 0, q->goalInt2 = 4;
    hud->QuestStep();
    EXPECT_EQ(hud->questLabelSlider_0->text, "3/5");
    EXPECT_FLOAT_EQ(hud->questSlider_0->Value(), 0.6f);
    EXPECT_FALSE(hud->questIcon_Aktif->ActiveSelf());
    EXPECT_TRUE(hud->questIcon_Pasif->ActiveSelf());
    q->currentInt0 = 5;
    q->currentInt2 = 1, q->goalInt2 = 0;  // a goal of 0 reads as complete
    hud->QuestStep();
    EXPECT_EQ(hud->questLabelSlider_0->text, "COMPLETED !");
    EXPECT_FLOAT_EQ(hud->questSlider_0->Value(), 0.6f);  // keeps its last value
    EXPECT_EQ(hud->questLabelSlider_2->text, "COMPLETED !");
    // The icon does not wait for all three: quest 1 is still at 0 of 2 here.
    EXPECT_TRUE(hud->questIcon_Aktif->ActiveSelf());
    EXPECT_FALSE(hud->questIcon_Pasif->ActiveSelf());
}

// The slider holds the sensitivity divided by 3, so 0.5 is saved as 1.5 and 1 as 3. The lowest
// value saved is 0.3: a slider at 0.02 would give 0.06 and is raised to it.
TEST_F(HudFixture, SettingsPanelSavesSensitivityAndCrosshairColour) {
    hud->musicSlader = Make<ui::UISlider>("music");
    hud->sensitivitySlader = Make<ui::UISlider>("sens");
    for (int i = 0; i < 4; ++i) hud->crosshairs.push_back(Make<ui::canvas::Image>("Crosshair"));
    // Stored before the start because the hub loads the colour while starting.
    PlayerPrefs::SetInt("crossColor", 3);
    StartHud();
    EXPECT_FLOAT_EQ(hud->sensitivitySlader->Value(), 0.5f);  // 1.5 / 3
    EXPECT_FLOAT_EQ(hud->musicSlader->Value(), 0.15f);
    EXPECT_EQ(hud->crosshairs[0]->color, (engine::Color{0, 1, 1, 1}));  // cyan

    struct Case {
        float slider, saved;
    };
    for (auto c : {Case{0.02f, 0.3f}, Case{0.5f, 1.5f}, Case{1, 3}}) {
        hud->sensitivitySlader->SetValue(c.slider);
        hud->SettingSave();
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sensitivity_value"), c.saved) << c.slider;
    }
    // Saving the panel writes the colour in use, and none has been picked since the start, so the
    // loaded 3 remains.
    EXPECT_EQ(PlayerPrefs::GetInt("crossColor"), 3);

    hud->Red_Crosshair();
    EXPECT_EQ(hud->crosshairs[3]->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(PlayerPrefs::GetInt("crossColor"), 3);  // not saved until the panel saves
    // Index 9 matches no colour, so loading it must leave both the bars and the current index at
    // red, which is 4.
    PlayerPrefs::SetInt("crossColor", 9);
    hud->CrossColodLoad();
    EXPECT_EQ(hud->crosshairs[3]->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(hud->crossColor, 4);
}

}  // namespace

namespace {

// Combos 2 to 9 each light one object, at index combo minus 2: 5 lights the fourth and 9 the last.
// The number is written up to 5 and left empty from 6 on. Zero is not a streak but the headshot
// call.
TEST_F(HudFixture, KillBannerShowsTheStreaksObjectAndCountOrTheHeadshot) {
    // Pointers to the hub's own fields, so filling them through this list fills the hub.
    std::vector<engine::Ref<engine::GameObject>*> subs = {
        &hud->comboKill_double, &hud->comboKill_triple, &hud->comboKill_quad,  &hud->comboKill_penta,
        &hud->comboKill_Mega,   &hud->comboKill_Moster, &hud->comboKill_Ultra, &hud->comboKill_HolyShit};
    for (auto* g : subs) *g = MakeObject("sub");
    hud->comboKillGO = MakeObject("combo");
    hud->comboKill_Headshot = MakeObject("headshot");
    hud->combotext = Make<ui::UILabel>("text");
    hud->comboKillSayisitext = Make<ui::UILabel>("count");
    struct Case {
        int combo;
        int shown;  // index into subs, -1 none
        const char* count;
    } cases[] = {{1, -1, "1"}, {2, 0, "2"}, {5, 3, "5"}, {6, 4, ""}, {9, 7, ""}};
    for (const Case& c : cases) {
        hud->ComboTextGoster(c.combo, "T" + std::to_string(c.combo));
        EXPECT_TRUE(hud->comboKillGO->ActiveSelf()) << c.combo;
        EXPECT_FALSE(hud->comboKill_Headshot->ActiveSelf()) << c.combo;
        // All eight are checked each time, so the object lit by the previous case must have been
        // switched off.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(subs[i]->get()->ActiveSelf(), i == c.shown) << c.combo << " " << i;
        EXPECT_EQ(hud->combotext->Text(), "T" + std::to_string(c.combo));
        EXPECT_EQ(hud->comboKillSayisitext->Text(), c.count) << c.combo;
    }
    hud->ComboTextGoster(10, "past the table");  // banner shown, contents kept
    EXPECT_TRUE(hud->comboKill_HolyShit->ActiveSelf());
    EXPECT_EQ(hud->combotext->Text(), "T9");
    // The headshot replaces the banner and leaves its text alone, which is why the last streak's
    // T9 is still there.
    hud->ComboTextGoster(0, "HEADSHOT !");
    EXPECT_TRUE(hud->comboKill_Headshot->ActiveSelf());
    EXPECT_FALSE(hud->comboKillGO->ActiveSelf());
    EXPECT_EQ(hud->combotext->Text(), "T9");
}

}  // namespace
