// The menu's screen handlers on the player's record: the rate-us prompt by finished matches, the gold-to-coin
// exchange, the name entry (guest and account), and the new-weapon badge.
#include "foundation/CoinController.h"
#include "foundation/UserPrefs.h"
#include "menu/StatisticManager.h"
#include "menu/UlkeSecim.h"
#include "online/PlayFabManager.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/Log.h"
#include "tests/menu/MenuRoomsFixture.h"

namespace {

// The screens added here are hidden before each test, so a panel found shown later was shown by
// the handler under test or by the test itself.
class MenuScreens : public menutest::MenuRooms {
protected:
    void SetUp() override {
        MenuRooms::SetUp();
        // The list holds the addresses of the menu's fields, so each pass assigns a new object to
        // the field itself and then hides it.
        for (auto* g : {&menu->rateEkraniPopUp, &menu->rateBildirim, &menu->profileIsimGirGo, &menu->girisEkrani,
                        &menu->gunBildirim}) {
            *g = Shown("Screen");
            (*g)->SetActive(false);
        }
        menu->inputLabel = LabelObject(nullptr, "Input");
    }
    void TearDown() override {
        // The backend is set on the class, not on the menu, so a fake left in place would reach
        // the next test and turn its guest into an account player.
        PlayFabManager::SetBackend(nullptr);
        MenuRooms::TearDown();
    }
    ::Profile& P() { return *SM::Profile(); }
};

// Finished matches n = wins + losses + draws: the prompt at n = 5k + 4, the badge above 3; never once rated.
TEST_F(MenuScreens, RatePromptAndBadgeFollowTheFinishedMatches) {
    // Worked counts: 3+1+0 = 4 is 5*0+4 and above 3, so both show; 2+0+1 = 3 shows neither; 5
    // shows only the badge; 4+4+1 = 9 and 10+2+2 = 14 show both again; 0 shows nothing.
    struct Case {
        int wins, losses, draws;
        bool prompt, badge;
    } cases[] = {{3, 1, 0, true, true}, {2, 0, 1, false, false}, {5, 0, 0, false, true}, {4, 4, 1, true, true},
                 {10, 2, 2, true, true}, {0, 0, 0, false, false}};
    for (const Case& c : cases) {
        P().SetWin_Stat(c.wins);
        P().SetLose_Stat(c.losses);
        P().SetDraw_Stat(c.draws);
        // Both are hidden again for each case, since a panel left on by the case before would
        // break a row that expects it off.
        menu->rateEkraniPopUp->SetActive(false);
        menu->rateBildirim->SetActive(false);
        menu->RatePopUp();
        const int n = c.wins + c.losses + c.draws;
        EXPECT_EQ(menu->rateEkraniPopUp->ActiveSelf(), c.prompt) << n;
        EXPECT_EQ(menu->rateBildirim->ActiveSelf(), c.badge) << n;
    }
    // Closing the prompt leaves it for the next qualifying count; rating ends it.
    P().SetWin_Stat(4);
    // With losses and draws at zero the wins alone make the count, so the steps below run through
    // 4, 9 and 14, each of them a qualifying count.
    P().SetLose_Stat(0);
    P().SetDraw_Stat(0);
    menu->RatePopUp();
    menu->CancelRate();
    EXPECT_FALSE(menu->rateEkraniPopUp->ActiveSelf());
    P().SetWin_Stat(9);
    menu->RatePopUp();
    EXPECT_TRUE(menu->rateEkraniPopUp->ActiveSelf());
    std::string opened;
    // The hook catches the address in a local instead of opening a page.
    engine::Application::SetOpenURLHook([&](const std::string& url) { opened = url; });
    menu->storePageUrl = "https://store.example/drovask";
    menu->GoToRate();
    // The hook refers to the local string, so it is taken out before that string goes out of
    // scope.
    engine::Application::SetOpenURLHook(nullptr);
    EXPECT_EQ(opened, "https://store.example/drovask");
    P().SetWin_Stat(14);
    // Hidden by hand so that only RatePopUp could show it again. A count of 14 would qualify, so
    // the prompt staying away comes from the rating being remembered.
    menu->rateEkraniPopUp->SetActive(false);
    menu->RatePopUp();
    EXPECT_FALSE(menu->rateEkraniPopUp->ActiveSelf());
}

TEST_F(MenuScreens, GoldExchangeNeedsTheWholeCost) {
    auto* coins = Child(nullptr, "Coins")->AddComponent<CoinController>();
    // The exchange handlers run against the shared controller, so the test stops here if the one
    // just added is not that instance.
    ASSERT_EQ(CoinController::Static.get(), coins);
    // A purchase is all or nothing: 49 gold against a cost of 50 changes neither balance, while
    // 150 against 100 leaves 50. The rows at 50, 250 and 1000 show that the exact cost is enough.
    struct Case {
        const char* button;
        int gold, wantGold, coinGain;
    } cases[] = {{"Buy_50_Money", 50, 0, 2400},    {"Buy_50_Money", 49, 49, 0},
                 {"Buy_100_Money", 150, 50, 6000}, {"Buy_250_Money", 250, 0, 18000},
                 {"Buy_1000_Money", 999, 999, 0},  {"Buy_1000_Money", 1000, 0, 90000}};
    for (const Case& c : cases) {
        P().SetTotalGold(c.gold);
        // Starting from 100 coins instead of none shows that the gain is added to the balance: the
        // first row must end at 2500, not 2400.
        P().SetTotalCoin(100);
        // The handler is found by its name at run time, so the strings in the table must match the
        // method names; the compiler does not check them.
        menu->GetGameObject()->SendMessage(c.button);
        EXPECT_EQ(P().TotalGold(), c.wantGold) << c.gold;
        EXPECT_EQ(P().TotalCoin(), 100 + c.coinGain) << c.gold;
    }
}

// A guest's name: more than three characters (counted as characters, not bytes) and a change.
TEST_F(MenuScreens, GuestNameNeedsMoreThanThreeCharactersAndAChange) {
    P().Setusername(std::string("Oldname"));
    auto* stats = Child(nullptr, "Stats")->AddComponent<StatisticManager>();
    stats->playerNameUI = LabelObject(nullptr, "Name");
    stats->playerNameUIStats = LabelObject(nullptr, "StatsName");
    std::vector<std::string> shown;
    // "Çağ" is three characters but five bytes in UTF-8, so a byte count would let it through;
    // "Çağrı" has five characters and passes. "Oldname" is long enough but is no change.
    struct Case {
        const char* typed;
        const char* want;
    } cases[] = {{"Bob", "Oldname"}, {"Çağ", "Oldname"}, {"Oldname", "Oldname"}, {"Çağrı", "Çağrı"},
                 {"Alice", "Alice"}};
    for (const Case& c : cases) {
        // Opened anew for each case, because EnterName closes the entry panel whether or not it
        // takes the name.
        menu->IsilGirEkraniAc();
        EXPECT_TRUE(menu->profileIsimGirGo->ActiveSelf());
        menu->inputLabel->SetText(c.typed);
        menu->EnterName();
        EXPECT_FALSE(menu->profileIsimGirGo->ActiveSelf());
        EXPECT_EQ(P().username().value_or(""), c.want) << c.typed;
        // Only a changed label text is recorded, so cases that leave the label alone add nothing
        // to the list.
        if (shown.empty() || shown.back() != stats->playerNameUI->Text()) shown.push_back(stats->playerNameUI->Text());
        EXPECT_EQ(stats->playerNameUIStats->Text(), stats->playerNameUI->Text());
    }
    // The leading empty text comes from the refused names: the labels are written when a name is
    // taken, not on each try.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "Çağrı", "Alice"}));
    EXPECT_EQ(menu->playerName, "Alice");
}

// What a player bought stays theirs through a rename, and through renaming back.
TEST_F(MenuScreens, PurchasesStayWithThePlayerThroughARename) {
    P().Setusername(std::string("Oldname"));
    // The key is built again at each use, so after a rename the reads below ask under whatever key
    // the player has then, not under the one written here.
    engine::PlayerPrefs::SetInt(UserPrefKey("ArmorSeviye"), 3);
    engine::PlayerPrefs::SetInt(UserPrefKey("SelectedHero0"), 2);
    // The last round returns to the first name, where values were once stored already; they must
    // still read 3 and 2.
    for (const char* name : {"Newname", "Thirdname", "Oldname"}) {
        menu->IsilGirEkraniAc();
        menu->inputLabel->SetText(name);
        menu->EnterName();
        // Stops the test if the rename did not happen, as the reads below would then prove nothing
        // about it.
        ASSERT_EQ(P().username().value_or(""), name);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(UserPrefKey("ArmorSeviye"), 0), 3) << name;
        EXPECT_EQ(engine::PlayerPrefs::GetInt(UserPrefKey("SelectedHero0"), 0), 2) << name;
    }
}

// An account's name is its backend display name: a name the backend refuses (another account's) is not taken.
class FakeBackend : public PlayFabBackend {
public:
    // Being logged in is what makes the player an account here, so that a typed name goes to
    // UpdateDisplayName first.
    bool IsClientLoggedIn() const override { return true; }
    void UpdateUserData(const std::vector<std::pair<std::string, std::string>>&, Done done) override {
        done(true, {});
    }
    void GetUserData(const std::string&, const std::vector<std::string>&, DataDone done) override {
        done(true, {}, {});
    }
    // The answer is given before the call returns, so EnterName has its result at once and the
    // test need not run any frames.
    void UpdateDisplayName(const std::string& name, Done done) override {
        // Recorded before the verdict, so refused names are in the list too.
        asked.push_back(name);
        if (name == "Taken") {
            backend::Error e;
            e.code = 1058;
            e.name = "NameNotAvailable";
            done(false, e);
        } else {
            done(true, {});
        }
    }
    std::vector<std::string> asked;
};

TEST_F(MenuScreens, AccountNameChangesOnlyOnceTheBackendTookIt) {
    // The test keeps its own share of the fake in order to read the recorded names after handing
    // it over.
    auto backend = std::make_shared<FakeBackend>();
    PlayFabManager::SetBackend(backend);
    P().Setusername(std::string("Oldname"));
    // The capture has to exist before the refused entry, or its log line would be missed.
    engine::LogCapture logs;
    menu->inputLabel->SetText("Taken");
    menu->EnterName();
    EXPECT_EQ(P().username().value_or(""), "Oldname");
    EXPECT_TRUE(logs.Contains("was refused"));
    menu->inputLabel->SetText("Freename");
    menu->EnterName();
    EXPECT_EQ(P().username().value_or(""), "Freename");
    // One request per entry, in order: the refused name was not sent again, nor was the old one.
    EXPECT_EQ(backend->asked, (std::vector<std::string>{"Taken", "Freename"}));
}

TEST_F(MenuScreens, OpeningTheWeaponScreenHidesTheNewWeaponBadgeForGood) {
    menu->gunBildirim->SetActive(true);
    menu->SilahSecimEkraninaGit();
    EXPECT_FALSE(menu->gunBildirim->ActiveSelf());
    // The stored 1 is what can outlast this menu object; the default of 0 makes a missing entry
    // fail the check.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GunBildirim", 0), 1);
}

TEST_F(MenuScreens, StatisticsPanelShowsTheProfilesCountsAndFights) {
    P().SetWin_Stat(3);
    P().SetLose_Stat(2);
    P().SetDraw_Stat(1);
    P().SetKills_Stat(12);
    P().SetHeadShots_Stat(4);
    P().Setusername(std::string("Counter"));
    auto* go = Child(nullptr, "Stats");
    // Kept inactive while the component is added and its labels are set, so that it starts only
    // when all of them are in place.
    go->SetActive(false);
    auto* stats = go->AddComponent<StatisticManager>();
    stats->fightCountLabel = LabelObject(nullptr, "Fights");
    stats->killsCountLabel = LabelObject(nullptr, "Kills");
    stats->headshotCountLabel = LabelObject(nullptr, "Heads");
    stats->PlayerNameStatictic = LabelObject(nullptr, "Name");
    go->SetActive(true);
    Run(0.1);
    // Fights are the sum of the three results: 3 + 2 + 1 = 6.
    EXPECT_EQ(Text(stats->fightCountLabel), "6");
    EXPECT_EQ(Text(stats->killsCountLabel), "12");
    EXPECT_EQ(Text(stats->headshotCountLabel), "4");
    EXPECT_EQ(Text(stats->PlayerNameStatictic), "Counter");
}

// The country panel's flag controls, pressed: a control named by a country of the table sets it everywhere;
// another name changes nothing and the panel stays.
TEST_F(MenuScreens, FlagControlsSetTheCountryShownEverywhere) {
    P().SetCountry(99);  // a country of no table reads as 0
    auto* fgo = Child(nullptr, "Flag");
    fgo->SetActive(false);
    auto* flag = fgo->AddComponent<FlagSystem>();
    // The components receive bare pointers to the material and textures, so these shared pointers
    // must live until the end of the test.
    auto material = std::make_shared<engine::Material>();
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
    // Sixteen flags make 0 to 15 the valid indices, so "16" below is the first one past the end.
    for (int i = 0; i < 16; ++i) {
        textures.push_back(std::make_shared<engine::Texture2D>(1, 1));
        flag->flags.push_back(textures.back().get());
    }
    flag->flagMaterial = material.get();
    fgo->SetActive(true);
    auto* ugo = Child(nullptr, "Countries");
    ugo->SetActive(false);
    auto* u = ugo->AddComponent<UlkeSecim>();
    u->bayrakSprite = Child(nullptr, "Mine")->AddComponent<ui::UISprite>();
    u->nationOyuncuBayraklari = {Child(nullptr, "Nation")->AddComponent<ui::UISprite>()};
    u->ulkeSecPanel = Shown("Panel");
    u->girisPanelGO = Shown("Entry");
    ugo->SetActive(true);
    Run(0.1);
    EXPECT_EQ(u->bayrakSprite->spriteName, "0");
    EXPECT_EQ(material->MainTexture(), textures[0].get());

    // Makes a button with the given name inside the panel and clicks it through its own click
    // list, so the handler has to work from the control that was pressed.
    auto press = [&](const char* name) {
        auto* b = Child(u->ulkeSecPanel.get(), name)->AddComponent<ui::UIButton>();
        b->onClick.push_back({ugo, "BayrakSecHud"});
        b->OnPointerClick();
    };
    // A letter before or after the digit, one past the table, a negative number and no name at
    // all: none may be cut down to a usable index, as "7a" to 7.
    for (const char* bad : {"x7", "16", "-2", "7a", ""}) {
        u->ulkeSecPanel->SetActive(true);
        press(bad);
        // The stored 99 stays as it was, although the flag for it is drawn as 0: showing a
        // fallback does not rewrite the record.
        EXPECT_EQ(P().Country(), 99) << bad;
        EXPECT_TRUE(u->ulkeSecPanel->ActiveSelf()) << bad;
    }
    press("7");
    EXPECT_EQ(P().Country(), 7);
    EXPECT_FALSE(u->ulkeSecPanel->ActiveSelf());
    EXPECT_TRUE(u->girisPanelGO->ActiveSelf());
    EXPECT_EQ(u->bayrakSprite->spriteName, "7");
    EXPECT_EQ(u->nationOyuncuBayraklari[0]->spriteName, "7");
    EXPECT_EQ(material->MainTexture(), textures[7].get());
}

}  // namespace
