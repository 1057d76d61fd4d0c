// The refresh loops over a match controller standing in the scene: scores, health, cash, the round
// result, the kill feed and the chat rows.
#include <gtest/gtest.h>

#include "foundation/GameDataManager.h"
#include "foundation/WeaponStats.h"
#include "match/GameSettings.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "player/FPSController.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"
#include "match/Spawner.h"
#include "tests/hud/HudFixture.h"

namespace {

using engine::PlayerPrefs;

// Checks what the hub carries from the match into its widgets while frames run. A switched-off
// RoomController and chat stand in the scene, and a test fills their fields, starts the hub and
// steps some frames before it reads a widget, because a change shows only at a later refresh. Kill
// feed and chat rows wait for a flag in GameSettings, which the redraw clears. The weapon tests
// reuse this scene with an avatar and call the hub's methods directly. GameSettings and
// Spawner::Static are static, so what one test sets must be put back for the next.
class HudRefreshTest : public hudtest::HudFixture {
protected:
    // The base SetUp has to run first, because it makes the hub and the root that Make and
    // MakeObject hang widgets under. StartHud is left to the tests, so that they can fill the
    // match's fields and add widgets before the first refresh.
    void SetUp() override {
        HudFixture::SetUp();
        auto* go = engine::GameObject::Create("_RoomController(Clone)");
        rc = go->AddComponent<RoomController>();
        rc->SetEnabled(false);  // its start-up needs a room; the fields are what the HUD reads
        chat = go->AddComponent<MultiplayerChat>();
        chat->SetEnabled(false);
        rc->mc = chat;
        // Team 1 is the own side unless a test changes it; the chat test relies on this for its
        // green and red rows.
        GameSettings::ourTeam = 1;
        // Both flags are static and would carry over from an earlier test, causing a redraw that
        // the present test did not ask for.
        GameSettings::updateActionReports = GameSettings::updateChatMessages = false;
        for (auto* l : {&hud->scoreLabel_A, &hud->scoreLabel_B, &hud->timeLabel, &hud->hpText, &hud->cashText,
                        &hud->respawnTimeText_TDM_End})
            *l = Make<ui::UILabel>("label");
        hud->hpSlider = Make<ui::UIProgressBar>("hp");
        for (auto* g : {&hud->victoryGO, &hud->defeatGO, &hud->drawGO, &hud->PanelTDM, &hud->canvasObje})
            *g = MakeObject("panel");
        PlayerPrefs::SetInt("Tutor", 1);
    }
    // Only the team is put back here; the two redraw flags are cleared by the next SetUp instead.
    void TearDown() override {
        GameSettings::ourTeam = 0;
        HudFixture::TearDown();
    }
    // Both components belong to the game object made in SetUp; the fixture only borrows them, so
    // they are not to be used once TearDown has reset the world.
    RoomController* rc = nullptr;
    MultiplayerChat* chat = nullptr;
};

TEST_F(HudRefreshTest, ScoresTimeAndCashWithNoLivePlayer) {
    rc->currentGameMode = "TDM";
    rc->teamAScore = 3;
    rc->teamBScore = 5;
    rc->roundTimeString = "01:23";
    // The fraction is cut off, not rounded: 42.7 has to show as 42 and not 43.
    rc->currentRoundTime = 42.7f;
    StartHud();
    ASSERT_EQ(hud->rc.get(), rc);
    EXPECT_EQ(hud->scoreLabel_A->text, "3");
    EXPECT_EQ(hud->scoreLabel_B->text, "5");
    EXPECT_EQ(hud->timeLabel->text, "01:23");
    EXPECT_EQ(hud->respawnTimeText_TDM_End->text, "42 Sec.");
    EXPECT_EQ(hud->cashText->text, "0 $");
    EXPECT_EQ(hud->hpText->text, "");  // no avatar: blank
    EXPECT_EQ(hud->hpSlider->Value(), 0);
    // A second value proves that the loop keeps reading the controller after start-up. Six frames
    // of 0.02 s are enough for the next refresh to come round.
    rc->teamBScore = 6;
    Run(0.12);
    EXPECT_EQ(hud->scoreLabel_B->text, "6");
}

// In ghost mode the labels must ignore the team scores, so 30 and 50 are there to show up if they
// leak through. The side with the ghosts' team id gets ghostKill and the other side gets
// ghostDeath: with id 1, label A reads 7 and label B reads 2, and with id 0 they swap.
TEST_F(HudRefreshTest, GhostModeScoresShowTheGhostCountersByTheOwnSide) {
    rc->currentGameMode = "TDM";
    rc->teamAScore = 30;
    rc->teamBScore = 50;
    engine::PlayerPrefs::SetInt("ghostMode", 1);
    auto* go = engine::GameObject::Create("Spawner");
    go->SetActive(false);  // the counters are all the HUD reads
    auto* ghosts = go->AddComponent<Spawner>();
    Spawner::Static = ghosts;
    ghosts->ghostKill = 2;   // the ghosts' kills
    ghosts->ghostDeath = 7;  // the player's kills
    StartHud();
    struct Case {
        int ghostTeamID;
        const char *a, *b;
    };
    for (auto [side, a, b] : {Case{1, "7", "2"}, Case{0, "2", "7"}}) {
        ghosts->ghostTeamID = side;
        Run(0.12);
        EXPECT_EQ(hud->scoreLabel_A->text, a) << side;
        EXPECT_EQ(hud->scoreLabel_B->text, b) << side;
    }
    // No TearDown clears this pointer, so it would outlive the scene it points into. The checks
    // above are EXPECTs, which carry on after a failure, so this line is still reached.
    Spawner::Static = nullptr;
}

TEST_F(HudRefreshTest, RoundTimeShowsOnlyInTeamAndFreeForAllMatches) {
    rc->roundTimeString = "02:10";
    StartHud();
    for (auto [mode, shown] : {std::pair{"TDM", true}, std::pair{"FFA", true}, std::pair{"", false}}) {
        // Emptying the label before each mode separates a fresh write from an old one: the third
        // mode would otherwise still show the 02:10 of the second.
        hud->timeLabel->SetText("");
        rc->currentGameMode = mode;
        Run(0.12);
        EXPECT_EQ(hud->timeLabel->text, shown ? "02:10" : "") << mode;
    }
}

TEST_F(HudRefreshTest, GhostSpawnersTestSwitchRedrawsTheFeedEveryStep) {
    for (int i = 0; i < 3; ++i) {
        hud->vuranHud.push_back(Make<ui::UILabel>("left"));
        hud->vurulanHud.push_back(Make<ui::UILabel>("right"));
        hud->reportBG.push_back(MakeObject("bg"));
    }
    auto* go = engine::GameObject::Create("Spawner");
    go->SetActive(false);
    auto* ghosts = go->AddComponent<Spawner>();
    Spawner::Static = ghosts;
    StartHud();
    rc->actionReports = {ActionReport("Ann", 1, "Bob", "[57BEF6FF]", "[FFCF00FF]", 5, 1)};
    // With the backgrounds switched off beforehand, an active one can only come from a redraw.
    for (auto& bg : hud->reportBG) bg->SetActive(false);
    // The order matters: the first pass shows that an unflagged report stays undrawn, and the
    // second that ghostModeTest alone is enough to draw it. Run the other way round, the first
    // pass would leave a drawn row behind.
    for (bool testSwitch : {false, true}) {
        ghosts->ghostModeTest = testSwitch;
        GameSettings::updateActionReports = false;  // nothing flagged
        Run(0.12);
        EXPECT_EQ(hud->vurulanHud[0]->text, testSwitch ? "[FFCF00FF]Bob[-]" : "") << testSwitch;
        EXPECT_EQ(hud->reportBG[0]->ActiveSelf(), testSwitch) << testSwitch;
    }
    Spawner::Static = nullptr;
}

// A status equal to the own team is a win, 3 is a draw and another team's number is a defeat. A
// player on team 0 still sees the defeat or draw panel, but the state stays 0 and the profile is
// not touched.
TEST_F(HudRefreshTest, RoundResultIsCountedOnceAndNotForAPlayerWithoutATeam) {
    struct Case {
        int ourTeam, status;
        int victoryState;
        bool victory, defeat, draw;
        // These are running totals, since the profile is kept from row to row: the third row
        // expects 1, 1, 1 because the two rows before it added a win and a loss. Moving a row
        // changes the numbers of those after it.
        int wins, losses, draws;
    };
    rc->currentGameMode = "TDM";
    StartHud();
    // The fourth row also shows that the state is put back to 0, as the row before it leaves 3.
    // Each row expects the previous result's panel to be gone as well.
    for (const Case& c : {Case{2, 2, 1, true, false, false, 1, 0, 0}, Case{1, 2, 2, false, true, false, 1, 1, 0},
                          Case{1, 3, 3, false, false, true, 1, 1, 1}, Case{0, 1, 0, false, true, false, 1, 1, 1},
                          Case{0, 3, 0, false, false, true, 1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.ourTeam) + " in status " + std::to_string(c.status));
        GameSettings::ourTeam = c.ourTeam;
        hud->sonucAnnouncerAktif = true;  // a new round
        rc->currentGameStatus = c.status;
        // Half a second is 25 frames, so a result counted at each refresh would push the totals
        // past the expected ones.
        Run(0.5);  // several refresh steps: the announcer acts once
        EXPECT_EQ(hud->victoryState, c.victoryState);
        EXPECT_EQ(hud->victoryGO->ActiveSelf(), c.victory);
        EXPECT_EQ(hud->defeatGO->ActiveSelf(), c.defeat);
        EXPECT_EQ(hud->drawGO->ActiveSelf(), c.draw);
        EXPECT_TRUE(hud->PanelTDM->ActiveSelf());
        EXPECT_FALSE(hud->canvasObje->ActiveSelf());
        EXPECT_EQ(Prof().Win_Stat(), c.wins);
        EXPECT_EQ(Prof().Lose_Stat(), c.losses);
        EXPECT_EQ(Prof().Draw_Stat(), c.draws);
    }
    // The last row leaves the draw panel up, so this checks that leaving the result status takes
    // it down again.
    rc->currentGameStatus = 0;
    Run(0.12);
    EXPECT_FALSE(hud->drawGO->ActiveSelf());
}

// Two reports go into three rows. The second argument picks the icon: 58 gives HeadShot although
// the weapon table has only two entries, 99 gives an empty sprite name, and a number inside the
// table gives that weapon's sprite. The last argument is the streak, whose badge stays hidden at 1
// and shows its number at 2.
TEST_F(HudRefreshTest, KillFeedRowsShowIconsStreaksAndEscapedNames) {
    WeaponStats knife, rifle;
    knife.spriteName = "knife";
    rifle.spriteName = "rifle";
    hud->weaopanStats = {&knife, &rifle};
    for (int i = 0; i < 3; ++i) {
        hud->vuranHud.push_back(Make<ui::UILabel>("left"));
        hud->vurulanHud.push_back(Make<ui::UILabel>("right"));
        hud->reportBG.push_back(MakeObject("bg"));
        hud->strikeGO.push_back(MakeObject("badge"));
        hud->strikeLabel.push_back(Make<ui::UILabel>("badgeText"));
    }
    hud->usedGunSprite0 = Make<ui::UISprite>("gun0");
    hud->usedGunSprite1 = Make<ui::UISprite>("gun1");
    hud->usedGunSprite2 = Make<ui::UISprite>("gun2");
    StartHud();
    rc->actionReports = {ActionReport("[FF0000]Eve", 58, "Bob", "[57BEF6FF]", "[FFCF00FF]", 5, 1),
                         ActionReport("Ann", 99, "", "[57BEF6FF]", "", 5, 2)};
    GameSettings::updateActionReports = true;
    Run(0.12);
    EXPECT_FALSE(GameSettings::updateActionReports);
    EXPECT_EQ(hud->vuranHud[0]->PlainText(), "[FF0000]Eve");  // the name's own markup is text
    // Had the name's tag been read as markup, it would have changed the colour part way, so a
    // single run proves the escaping. Index 2 is the blue part, F6 in the team colour.
    ASSERT_EQ(hud->vuranHud[0]->Runs().size(), 1u);  // one run in the team colour
    EXPECT_NEAR(hud->vuranHud[0]->Runs().front().color[2], 0xF6 / 255.0f, 1e-6);
    EXPECT_EQ(hud->vurulanHud[0]->text, "[FFCF00FF]Bob[-]");
    EXPECT_EQ(hud->usedGunSprite0->spriteName, "HeadShot");
    EXPECT_EQ(hud->usedGunSprite1->spriteName, "");  // an icon id past the weapon table
    EXPECT_FALSE(hud->strikeGO[0]->ActiveSelf());
    EXPECT_TRUE(hud->strikeGO[1]->ActiveSelf());
    EXPECT_EQ(hud->strikeLabel[1]->text, "2");
    // An empty victim name gives an empty text, not an empty pair of colour tags.
    EXPECT_EQ(hud->vurulanHud[1]->text, "");
    EXPECT_FALSE(hud->reportBG[2]->ActiveSelf());

    // middleText is the icon number given as 99 above. Changing it to 1 must do nothing until the
    // flag is raised, and then shows table entry 1, the rifle.
    rc->actionReports[1].middleText = 1;
    Run(0.12);  // not flagged: unchanged
    EXPECT_EQ(hud->usedGunSprite1->spriteName, "");
    GameSettings::updateActionReports = true;
    Run(0.12);
    EXPECT_EQ(hud->usedGunSprite1->spriteName, "rifle");
}

TEST_F(HudRefreshTest, ChatRowsColourByTeamAndHideExpiredLines) {
    for (int i = 0; i < 3; ++i) hud->chatMessages.push_back(Make<ui::UILabel>("chat"));
    StartHud();
    // The last value decides whether a line shows: 20 and 3 are still visible, -1 has expired and
    // leaves its row empty. Bob's line ends in a closing tag that must appear as typed and not act
    // as markup.
    ChatMessage a{"Ann", 1, "hi", "", 20}, b{"Bob", 2, "yo[-]", "", 3}, c{"Cat", 1, "old", "", -1};
    chat->messages = {a, b, c};
    GameSettings::updateChatMessages = true;
    Run(0.12);
    EXPECT_EQ(hud->chatMessages[0]->text, "Ann: hi");
    EXPECT_EQ(hud->chatMessages[0]->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(hud->chatMessages[1]->PlainText(), "Bob: yo[-]");
    EXPECT_EQ(hud->chatMessages[1]->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(hud->chatMessages[2]->text, "");
    EXPECT_FALSE(GameSettings::updateChatMessages);
}

}  // namespace

namespace {

// Adds what AutoSwitchWeapon needs to the refresh scene: the game data that names the edition, and
// an avatar with one weapon in each of six classes. The hub is started at the end of SetUp, once
// the avatar is in place, so a test only sets its numbers and calls the method.
class AutoSwitchTest : public HudRefreshTest {
protected:
    void SetUp() override {
        HudRefreshTest::SetUp();
        build = std::make_unique<GameDataBuild>();
        auto* gdm = engine::GameObject::Create("GameData")->AddComponent<GameDataManager>();
        gdm->gameDataBuild = build.get();
        auto* avatar = engine::GameObject::Create("Avatar");
        weapons = avatar->AddComponent<PlayerWeapons>();
        weapons->SetEnabled(false);
        rc->playerObject = avatar;
        // One entry per class makes equipped index 0 valid in each list, and Reserves writes to
        // that same entry.
        for (auto* list : {&weapons->primaryWeapons, &weapons->rifleWeapons, &weapons->shotgunWeapons,
                           &weapons->sniperWeapons, &weapons->machineGunWeapons, &weapons->secondaryWeapons})
            list->resize(1);
        StartHud();
    }
    // Reserve rounds per class slot 1..6.
    void Reserves(std::array<int, 6> r) {
        // The order of this table is the slot numbering: index 0 is slot 1, the primary weapon,
        // and index 5 is slot 6, the pistol. It must match the numbers in switchWeaponIndex.
        std::vector<PlayerWeapons::WeaponSet>* lists[6] = {&weapons->primaryWeapons,   &weapons->rifleWeapons,
                                                           &weapons->shotgunWeapons,   &weapons->sniperWeapons,
                                                           &weapons->machineGunWeapons, &weapons->secondaryWeapons};
        for (int i = 0; i < 6; ++i) (*lists[i])[0].reserveBullets = r[static_cast<std::size_t>(i)];
    }
    // Lives as long as the fixture object, which is destroyed after TearDown has reset the world,
    // so the manager's raw pointer does not outlast it.
    std::unique_ptr<GameDataBuild> build;
    PlayerWeapons* weapons = nullptr;
};

TEST_F(AutoSwitchTest, DryClassGivesWayByEdition) {
    using P = GameDataBuild::Project;
    struct Case {
        P edition;
        int dry;
        std::array<int, 6> reserves;
        int sniperEquipped;
        int want;
    };
    // In the third row slot 1 is dry: slot 2 is skipped despite its 10 rounds, 3 is empty, 4 has
    // rounds but no sniper is equipped (-1), 5 and 6 are empty, so the knife, 7, is left. In the
    // fourth, slot 2 is dry, 3 is skipped, 4 is empty and 5 has 8 rounds. The last two rows expect
    // no switch at all.
    for (const Case& c : {
             Case{P::Drovask, 1, {0, 10, 10, 10, 10, 10}, 0, 3},  // the class after the dry one is skipped
             Case{P::Drovask, 6, {10, 10, 10, 10, 10, 0}, 0, 7},  // dry pistol: the knife
             Case{P::Drovask, 1, {0, 10, 0, 10, 0, 0}, -1, 7},    // the unequipped sniper is not taken
             Case{P::Drovask, 2, {0, 0, 0, 0, 8, 0}, 0, 5},
             Case{P::Pelmora, 3, {10, 10, 0, 10, 10, 0}, 0, 6},   // the pistol even when it is dry
             Case{P::Tessik, 1, {0, 0, 0, 0, 0, 0}, 0, 1},
             Case{P::Ostrin, 1, {0, 0, 0, 0, 0, 0}, 0, 1},
         }) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.edition)) + " dry " + std::to_string(c.dry));
        build->project = c.edition;
        Reserves(c.reserves);
        Prof().SetEquiped_Rifle(0);
        Prof().SetEquiped_Shotgun(0);
        Prof().SetEquiped_Sniper(c.sniperEquipped);
        Prof().SetEquiped_MachineGun(0);
        // The index is both input and result: it names the dry class before the call and the
        // chosen one after it.
        GameSettings::switchWeaponIndex = c.dry;
        hud->AutoSwitchWeapon();
        EXPECT_EQ(GameSettings::switchWeaponIndex, c.want);
    }
}

}  // namespace

namespace {

TEST_F(HudRefreshTest, PrimaryWeaponSkillsSetFlagsPrefsSpeedAndKits) {
    WeaponStats plain, skilled;
    skilled.speedMoveSkill = skilled.extraHeathKitSkill = skilled.headHunterSkill = true;
    // Entry 6 is the only skilled one, and equipped SMG 1 has to reach it while SMG 0 must land on
    // a plain entry. The equipped number is therefore not itself the index into this table.
    hud->weaopanStats = {&plain, &plain, &plain, &plain, &plain, &plain, &skilled};
    hud->healthKalanLabel = Make<ui::UILabel>("kits");
    auto* avatar = engine::GameObject::Create("Avatar");
    auto* me = avatar->AddComponent<PlayerNetwork>();
    me->SetEnabled(false);
    auto* fps = avatar->AddComponent<FPSController>();
    fps->SetEnabled(false);
    me->originWalkSpeed = 9;
    me->originRunSpeed = 11;
    rc->playerObject = avatar;
    StartHud();
    struct Case {
        int equipped;
        bool skills;
    };
    // The skilled weapon comes first so that the later rows must undo it. Speeds are worked out
    // from the origin values, 9 + 0.8 = 9.8 and 11 + 0.8 = 11.8, and fall back to 9 and 11 instead
    // of adding up over calls.
    for (auto c : {Case{1, true}, Case{0, false}, Case{40, false}}) {  // 40: past the table
        SCOPED_TRACE(c.equipped);
        Prof().SetEquiped_SMG(c.equipped);
        hud->SkillUpdate();
        // The default of -1 tells a skill that was written as 0 from one that was never written.
        EXPECT_EQ(PlayerPrefs::GetInt("speedMoveSkill", -1), c.skills ? 1 : 0);
        EXPECT_EQ(PlayerPrefs::GetInt("vampireHitSkill", -1), 0);
        EXPECT_EQ(hud->headHunterSkillActive, c.skills);
        EXPECT_FLOAT_EQ(fps->walkSpeed, c.skills ? 9.8f : 9);
        EXPECT_FLOAT_EQ(fps->runSpeed, c.skills ? 11.8f : 11);
        EXPECT_EQ(hud->healthKalanLabel->text, c.skills ? "+2" : "+1");
    }
}

}  // namespace
