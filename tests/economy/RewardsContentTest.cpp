// The shipped reward screens: every placed template loads whole, its references are set, its buttons name
// handlers that exist, and pressing them does what the player expects.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "economy/ADSManager.h"
#include "economy/AdPlacements.h"
#include "economy/BoxPrizeSystem.h"
#include "economy/CanvasNative.h"
#include "economy/EconomyTypes.h"
#include "economy/PrizeWheel.h"
#include "economy/QuestManager.h"
#include "economy/RankCounter.h"
#include "economy/SpinReward.h"
#include "economy/TimedRewardsManager.h"
#include "foundation/FoundationTypes.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Services.h"
#include "platform/ui/Tweeners.h"
#include "tests/foundation/World.h"

namespace {

using engine::PlayerPrefs;
// Points at the content in the source tree, so these tests check the real templates and tables and
// fail when an edit there breaks a screen.
const std::filesystem::path kContent = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";

nlohmann::json Part(const std::string& file) {
    // A missing or malformed file makes the parser throw, which fails the test that asked for it.
    std::ifstream in(kContent / "scenes" / "parts" / file);
    return nlohmann::json::parse(in);
}

struct Scripted : AdLayer {
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override { return false; }
    bool IsRewardedLoaded() const override { return true; }
    bool ShowRewarded(std::function<void(bool)> cb) override {
        cb(true);
        return true;
    }
};

// Unlike fixtures that build their objects by hand, this one places the real templates and works
// them through their buttons. Preferences, clocks and services that a screen reads at its start
// must be set before Place, because Place already runs its first frame.
class RewardsContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        // The templates name their components by type, so the types are registered before anything
        // is instantiated.
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        world = std::make_unique<testworld::World>("rewards_content", kContent);
        engine::SceneManager::CreateScene("Menu");
        engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    }
    void TearDown() override {
        AdPlacements::SetAdLayer(nullptr);
        AdPlacements::Static = nullptr;
        TimedRewardsManager::Instance = nullptr;
        BoxPrizeSystem::Static = nullptr;
        SpinReward::Static = nullptr;
        CanvasNative::Static = nullptr;
        // The wheel test's clock refers to a local variable of its body, which no longer exists by
        // now, so it is dropped before the world is taken down.
        engine::WallClock::SetSource(nullptr);
        world.reset();
    }
    // The short step lets the components start before the caller looks at them. An unknown
    // template is reported here and returned as null, so a caller that goes on to use the object
    // asserts on it.
    engine::GameObject* Place(const std::string& name) {
        auto* go = engine::Assets::InstantiateTemplate(name);
        EXPECT_NE(go, nullptr) << name;
        world->Step(0.05);
        return go;
    }
    // Gives null for a path that does not exist. Callers that expect the object to be there either
    // assert on it or use it at once.
    static engine::GameObject* Find(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root->GetTransform()->Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
    // Clicks through the button itself, so the handlers named in the template run and not a method
    // the test picked. A failed assert ends only this helper, and the test continues after it.
    static void Press(engine::GameObject* root, const std::string& path) {
        auto* go = Find(root, path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->GetComponent<ui::UIButton>();
        ASSERT_NE(b, nullptr) << path;
        b->OnPointerClick();
    }
    std::unique_ptr<testworld::World> world;
};

// References a screen may leave empty: the last chest has no next one; the calendar's placement names the
// menu's own main screens.
bool MayBeEmpty(const std::string& type, const std::string& field) {
    return (type == "TimedVideo" && field == "sonrakiTimedVideo") ||
           (type == "TimedRewardsManager" && field == "mainScenes");
}

// Checks two things on a placed screen, hidden children included: that references of the listed
// types are set, and that the handlers of buttons and tweeners exist. Without this a misspelt
// handler name would show only when somebody pressed the button.
void ExpectWired(engine::GameObject* root) {
    engine::DumpContext ctx;
    for (auto* c : root->GetComponentsInChildren<engine::Component>(true)) {
        const engine::TypeInfo& type = c->Type();
        // Only these types must have their references set. The handler check further down covers
        // components of other types too.
        static const std::set<std::string> ours = {
            "ADSManager", "QuestManager", "TimedRewardsManager", "TimedVideo", "FreeMoneyManager", "BoxPrizeSystem",
            "SpinReward", "PrizeWheel", "RankSystem", "XpProgress", "SeasonPass", "AppInstalledCheck",
            "GiftFromDeveloper", "CanvasNative"};
        for (const auto& f : type.fields) {
            if (!ours.count(type.name)) break;
            if (!f.dump) continue;
            nlohmann::json v = f.dump(c, ctx);
            // An unset reference dumps as null, and a list counts as empty when one of its entries
            // is null. A list without entries passes, so the sizes that matter are checked in a
            // test of their own.
            bool empty = v.is_null() || (v.is_array() && std::any_of(v.begin(), v.end(), [](auto& e) { return e.is_null(); }));
            if (empty && !MayBeEmpty(type.name, f.name))
                ADD_FAILURE() << root->Name() << ": " << c->GetGameObject()->Name() << " " << type.name << "."
                              << f.name << " is not set";
        }
        std::vector<const std::vector<ui::EventDelegate>*> lists;
        if (auto* b = dynamic_cast<ui::UIButton*>(c)) lists.push_back(&b->onClick);
        if (auto* t = dynamic_cast<ui::UITweener*>(c)) lists.push_back(&t->onFinished);
        for (auto* list : lists)
            for (const auto& d : *list) {
                // An assert, because the target is used right below. It leaves the function, so
                // the rest of this screen stays unchecked until the target is set.
                ASSERT_TRUE(d.target) << c->GetGameObject()->Name() << " " << d.method;
                bool found = false;
                // The delegate holds an object and a method name but no type, so a match on any
                // component of that object will do.
                for (auto* tc : d.target->GetComponents<engine::Component>())
                    if (tc->Type().FindMethod(d.method)) found = true;
                EXPECT_TRUE(found) << c->GetGameObject()->Name() << " calls an unknown " << d.method;
            }
    }
}

TEST_F(RewardsContent, EveryPlacedScreenLoadsWithItsReferencesAndHandlers) {
    for (const char* file : {"Menu.economy-rewards.json", "Splash.economy.json"}) {
        auto part = Part(file);
        ASSERT_TRUE(part.is_array()) << file;
        for (const auto& entry : part) {
            SCOPED_TRACE(entry.dump());
            int id = entry.at("id").get<int>();
            // The placements of these two files share the id range from 30000 to 34999.
            EXPECT_GE(id, 30000);
            EXPECT_LT(id, 35000);
            // Opened before the placement, so errors logged while loading count against this entry
            // and not the next.
            engine::LogCapture logs;
            engine::GameObject* go = Place(entry.at("template").get<std::string>());
            ASSERT_NE(go, nullptr);
            for (const auto& e : logs.Entries())
                EXPECT_NE(e.type, engine::LogType::Error) << e.message;
            ExpectWired(go);
        }
    }
}

TEST_F(RewardsContent, TheTablesHoldWhatTheScreensNeed) {
    auto* cal = Place("DailyRewards")->GetComponent<TimedRewardsManager>();
    EXPECT_EQ(cal->dailyRewardsData.size(), 28u);
    EXPECT_EQ(cal->rewardButtons.size(), 28u);
    auto* q = Place("QuestScreen")->GetComponent<QuestManager>();
    ASSERT_EQ(q->questObjeleri.size(), 6u);
    for (int t = 0; t < 6; ++t) {
        // The place in the list is the quest type, so asset t must bring the candidates for type
        // t, and at least three of them, or no quests are dealt.
        const auto* c = q->questObjeleri[t]->Candidates(t);
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->size(), 3u) << t;
    }
    auto* spin = Place("PrizeWheel")->GetComponent<SpinReward>();
    // The strip stops with its label 28 under the pointer, so it needs at least 29 labels.
    EXPECT_GE(spin->odulTexts.size(), 29u);
    std::map<int, int> counts;
    for (int v : spin->oduller) ++counts[v];
    // The strip's values with their frequencies, 31 entries in all. Changing the table changes the
    // odds, so it has to be changed here as well.
    EXPECT_EQ(counts, (std::map<int, int>{{1, 4}, {3, 10}, {5, 9}, {7, 5}, {10, 3}}));
}

TEST_F(RewardsContent, ThePlayerTakesTheFirstDayByPressingItsButtons) {
    // The calendar decides at its start whether to open, so the tutorial flag and the network
    // state come before the placement.
    PlayerPrefs::SetInt("Tutor", 1);
    engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalAreaNetwork);
    auto* go = Place("DailyRewards");
    world->Run(0.3);
    auto* cal = go->GetComponent<TimedRewardsManager>();
    ASSERT_TRUE(cal->IsOpen());
    int coins = SM::Profile()->TotalCoin();
    Press(go, "Calendar/Days/Day01/Take");
    Press(go, "Calendar/Offers/Common/Take");
    // The common offer pays the first day's amount exactly once, and the finished day count moves
    // from 0 to 1.
    EXPECT_EQ(SM::Profile()->TotalCoin() - coins, cal->dailyRewardsData[0]->amount);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayedDays"), 1);
    Press(go, "Calendar/ToMenu");
    EXPECT_FALSE(cal->IsOpen());
}

// The opened calendar draws each day's reward as the atlas's picture and a taken day's mark as its star.
TEST_F(RewardsContent, TheCalendarDrawsItsRewardPicturesAndDoneStars) {
    PlayerPrefs::SetInt("Tutor", 1);
    engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalAreaNetwork);
    auto* go = Place("DailyRewards");
    world->Run(0.3);
    auto* cal = go->GetComponent<TimedRewardsManager>();
    ASSERT_TRUE(cal->IsOpen());
    ASSERT_EQ(cal->rewardUiSprites.size(), 28u);
    for (auto& pic : cal->rewardUiSprites) {
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->spriteName, "picture");
    }
    for (auto* pic : {cal->commonRewardSprite.get(), cal->doubleRewardSprite.get()}) {
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->spriteName, "picture");
    }
    // The marks are plain objects, so the picture is read from the sprite component on each. They
    // are checked for untaken days too.
    for (auto& done : cal->rewardComplateds) {
        ASSERT_TRUE(done);
        auto* sp = done->GetComponent<ui::UISprite>();
        ASSERT_TRUE(sp);
        EXPECT_EQ(sp->spriteName, "star");
    }
}

TEST_F(RewardsContent, APrizeBoxIsOpenedAndCollectedByItsButtons) {
    // The first box needs a single prize, so one is enough to show the open button.
    PlayerPrefs::SetInt("Prize", 1);
    auto* go = Place("BoxPrize");
    ASSERT_TRUE(Find(go, "Entry/Open")->ActiveSelf());
    int gold = SM::Profile()->TotalGold();
    Press(go, "Entry/Open");
    Press(go, "Box/Closed");
    auto* box = go->GetComponent<BoxPrizeSystem>();
    // Noted before collecting, as the amount is drawn by chance and cannot be written into the
    // test.
    int drawn = box->gelenGold;
    Press(go, "Box/Opened/Collect");
    EXPECT_EQ(SM::Profile()->TotalGold() - gold, drawn);
    EXPECT_EQ(PlayerPrefs::GetInt("PrizeLVL"), 1);
}

TEST_F(RewardsContent, TheWheelSpinsOnceADayAndQuittingMidTurnKeepsThePrize) {
    std::int64_t ms = 1772539199000;
    // The source reads ms by reference, so adding to the variable moves the wall clock while the
    // world's frame time stays where it is.
    engine::WallClock::SetSource([&] { return ms; });
    auto* go = Place("PrizeWheel");
    auto* wheel = Find(go, "WheelGame")->GetComponent<PrizeWheel>();
    auto* sound = Find(go, "WheelGame/Pointer")->GetComponent<SpinSound>();
    int coins = SM::Profile()->TotalCoin(), gold = SM::Profile()->TotalGold();
    // A fixed seed makes the wheel land on the same slot in each run.
    engine::Random::InitState(5);
    Press(go, "WheelGame/SpinWheel");
    ASSERT_TRUE(wheel->Turning());
    int slot = wheel->LastSlot();
    world->Run(5);
    EXPECT_FALSE(wheel->Turning());
    EXPECT_GE(sound->ticks, 5 * 8);  // five full turns past eight pins
    int paidCoins = SM::Profile()->TotalCoin() - coins, paidGold = SM::Profile()->TotalGold() - gold;
    // A slot pays either gold or coins. The first check compares the amount in the slot's own
    // currency, the second makes sure the other one did not move.
    EXPECT_EQ(wheel->slotGold[slot] ? paidGold : paidCoins, wheel->slotAmounts[slot]);
    EXPECT_EQ(wheel->slotGold[slot] ? paidCoins : paidGold, 0);

    EXPECT_FALSE(wheel->TrySpin());  // once a day
    // One second short of a full day is still refused. The last second added below makes it
    // exactly 24 hours, and that is accepted.
    ms += 24ll * 3600 * 1000 - 1000;
    EXPECT_FALSE(wheel->TrySpin());
    ms += 1000;
    coins = SM::Profile()->TotalCoin(), gold = SM::Profile()->TotalGold();
    ASSERT_TRUE(wheel->TrySpin());
    slot = wheel->LastSlot();
    engine::Destroy(go);  // the player leaves mid-turn
    world->Step(0.05);
    // The prize of the broken-off turn is paid when the screen next starts, without another press.
    // The sum covers both currencies, because the slot may pay in either.
    auto* again = Place("PrizeWheel");  // the next start
    int total = (SM::Profile()->TotalCoin() - coins) + (SM::Profile()->TotalGold() - gold);
    EXPECT_GT(total, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("SpinPending"));
    // The interrupted turn has used up the day, so leaving and returning gives no second spin.
    EXPECT_FALSE(Find(again, "WheelGame")->GetComponent<PrizeWheel>()->CanSpin());
}

TEST_F(RewardsContent, AQuestIsClaimedByItsGetButton) {
    PlayerPrefs::SetInt("QuestType0", 0);
    PlayerPrefs::SetInt("QuestGoal0", 10);
    PlayerPrefs::SetFloat("QuestGoal0odul", 0.5f);
    PlayerPrefs::SetInt("Qactive0", 1);
    // 12 kills are past the goal of 10, so the quest is done before the screen opens. Its reward
    // is 10 x 0.5 = 5 gold.
    PlayerPrefs::SetInt("Kill", 12);
    auto* go = Place("QuestScreen");
    EXPECT_TRUE(Find(go, "Quests")->ActiveSelf());  // a completed quest opens the screen
    ASSERT_TRUE(Find(go, "Quests/Slot0/Get")->ActiveSelf());
    int gold = SM::Profile()->TotalGold();
    Press(go, "Quests/Slot0/Get");
    EXPECT_EQ(SM::Profile()->TotalGold() - gold, 5);
}

// The game's start: the client services from their configuration and the Splash scene's adapter. The adapter
// gives the service the account key, both units load, and a rewarded video is offered about 5 s after start.
TEST_F(RewardsContent, TheSplashAdapterStartsTheConfiguredAccountAndAVideoIsOfferedSoon) {
    // A fully filling network for a test that must not depend on chance.
    testworld::WriteFile(world->data / "sdk.json",
                         R"({"ads": {"network": {"fillRate": 1, "displayFailureRate": 0, "seed": 9}}})");
    double now = 0;
    sdk::ServicesOptions so;
    so.contentRoot = kContent;
    so.dataFolder = world->data;
    so.queue = &engine::MainThreadQueue::Default();
    // The services and the world keep separate clocks. The loop moves both by the same 0.05 s, or
    // loading and cooldown would drift apart.
    so.frameClock = [&] { return now; };
    so.probeReachabilityAtStart = false;
    // Credentials go into this test's own data folder, so a run neither reads nor changes those of
    // the machine.
    so.credentials = sdk::CredentialStore::Options{world->data / "cred.bin", world->data / "keys" / "key"};
    engine::LogCapture logs;
    auto services = std::make_unique<sdk::Services>(so);
    const std::string key = services->Config().adSdkKey;
    ASSERT_TRUE(sdk::AdMediation::ValidSdkKey(key));
    // The services alone must not start the ads. Only the placed adapter does, which makes the
    // same check after the loop meaningful.
    ASSERT_FALSE(services->Ads().IsInitialized());
    Place("ADSManager");
    auto* placements = engine::GameObject::Create("AdPlacements")->AddComponent<AdPlacements>();
    double offeredAt = -1;
    // Gives up after 200 steps, which is 10 s. If no video was offered, offeredAt is still -1 and
    // fails the lower bound below.
    for (int i = 0; i < 200 && offeredAt < 0; ++i) {
        now += 0.05;
        services->Update();
        world->Step(0.05);
        if (placements->gostermeyeHazir) offeredAt = now;
    }
    EXPECT_TRUE(services->Ads().IsInitialized());
    EXPECT_TRUE(ADSManager::Instance()->IsInterstitialLoaded());
    EXPECT_GT(offeredAt, 4.0);
    EXPECT_LT(offeredAt, 9.0);
    // The account key must not turn up in any log line, whatever the level of the entry.
    for (const auto& e : logs.Entries()) EXPECT_EQ(e.message.find(key), std::string::npos) << e.message;
    // The adapter goes first, while the services it was started with still exist. The step lets
    // the destruction finish before they are released.
    engine::Destroy(ADSManager::Instance()->GetGameObject());
    world->Step(0.05);
    services.reset();
}

// The promoted application pays 5000 coins once per installation; the pass's take buttons and the developer
// gift grant nothing, so none of them shows.
TEST_F(RewardsContent, ThePromotionPaysOnceAndWhatGrantsNothingStaysHidden) {
    // Written before the services are created, since they take their configuration from this
    // folder.
    testworld::WriteFile(world->data / "sdk.json", R"({"os": {"installedApplications": ["com.drovask.partner"]}})");
    sdk::ServicesOptions so;
    so.contentRoot = kContent;
    so.dataFolder = world->data;
    so.queue = &engine::MainThreadQueue::Default();
    so.probeReachabilityAtStart = false;
    so.credentials = sdk::CredentialStore::Options{world->data / "cred.bin", world->data / "keys" / "key"};
    auto services = std::make_unique<sdk::Services>(so);
    int coins = SM::Profile()->TotalCoin();
    auto* go = Place("SeasonPass");
    // The reward comes with the placement itself, with no button pressed. The stored DownloadPrize
    // flag is what keeps the second placement from paying again.
    EXPECT_EQ(SM::Profile()->TotalCoin() - coins, 5000);
    EXPECT_EQ(PlayerPrefs::GetInt("DownloadPrize"), 1);
    EXPECT_FALSE(Find(go, "Promotion/Icon")->ActiveSelf());
    Place("SeasonPass");  // the next menu start
    EXPECT_EQ(SM::Profile()->TotalCoin() - coins, 5000);

    Press(go, "OpenPass");
    for (const char* take : {"Pass/Level0/Free/Take", "Pass/Level0/Video/Take", "Pass/Level1/Video/Take"})
        EXPECT_FALSE(Find(go, take)->ActiveSelf()) << take;
    EXPECT_FALSE(Find(go, "DeveloperGift/Open")->ActiveSelf());
    world->Step(0.05);
    services.reset();
}

TEST_F(RewardsContent, TheStripPaysThePrizeUnderThePointerWhenItStops) {
    auto* go = Place("PrizeWheel");
    auto* spin = go->GetComponent<SpinReward>();
    // The strip has to be made ready before its button is pressed.
    spin->SpinHazir();
    int coins = SM::Profile()->TotalCoin();
    Press(go, "SpinStrip");
    // The prize is settled at the press, before the strip has moved, and the label that will stop
    // under the pointer already shows it.
    int prize = spin->kazanilanOdul;
    EXPECT_EQ(spin->odulTexts[28]->text, std::to_string(prize));
    for (const auto& l : spin->odulTexts) {
        int v = std::stoi(l->text);
        EXPECT_TRUE(v == 1 || v == 3 || v == 5 || v == 7 || v == 10) << v;
    }
    // The slide ends between 3.5 s and 4.5 s after the press. The coins may only move once it has
    // stopped, so they are checked on both sides.
    world->Run(3.5);
    EXPECT_EQ(SM::Profile()->TotalCoin(), coins);  // still sliding
    world->Run(1.0);
    EXPECT_EQ(SM::Profile()->TotalCoin() - coins, prize);
    EXPECT_EQ(spin->odulText->text, "You Won " + std::to_string(prize) + " Coins !");
}

TEST_F(RewardsContent, TheRankCornerShowsTheBandIconAndCollectsThePrize) {
    // Stored before the placement, so the corner starts at level 3 and must show the fourth icon,
    // Rank03, and no other.
    PlayerPrefs::SetInt("RankLevel", 3);
    auto* go = Place("RankCorner");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Find(go, "Entry/Ranks/Rank0" + std::to_string(i))->ActiveSelf(), i == 3) << i;
    RankCounter::rankPrize = 75;
    // The corner refreshes at intervals, so it gets 1.1 s to notice the prize set by hand.
    world->Run(1.1);
    int coins = SM::Profile()->TotalCoin();
    Press(go, "Entry/OpenPrize");
    EXPECT_TRUE(Find(go, "PrizeScreen")->ActiveSelf());
    Press(go, "PrizeScreen/Collect");
    EXPECT_EQ(SM::Profile()->TotalCoin() - coins, 75);
    // Collecting empties the running prize and closes the screen, so a second press has nothing
    // left to pay.
    EXPECT_EQ(RankCounter::rankPrize, 0);
    EXPECT_FALSE(Find(go, "PrizeScreen")->ActiveSelf());
}

TEST_F(RewardsContent, ANewCalendarReplacesTheOneKeptFromTheLastMenuVisit) {
    auto* first = Place("DailyRewards");
    auto* second = Place("DailyRewards");
    world->Step(0.05);
    // The newer calendar takes over the static pointer and the older one is destroyed. If the
    // first one won, the menu would keep a calendar that is no longer part of it.
    EXPECT_EQ(TimedRewardsManager::Instance->GetGameObject(), second);
    EXPECT_EQ(engine::FindObjectsOfType<TimedRewardsManager>().size(), 1u);
    (void)first;
}

}  // namespace
