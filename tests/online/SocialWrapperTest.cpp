// The social-network wrapper and the start-up's social login against the backend's social stand-in on
// loopback: the one "FBManager", the profile fetched after a menu login (name, id, picture, score, link),
// the referral goal, the shares' fixed texts, and the read-permission-only login.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sqlite3.h>

#include "online/FBscript.h"
#include "online/FacebookManager.h"
#include "online/FacebookManagerNew.h"
#include "platform/backend/Server.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/Services.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;
using testworld::WriteFile;

class SocialWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("social");
        // Two empty scenes are enough: loading index 0 and then 1 gives a real scene change
        // without any content to interfere.
        WriteFile(world->content / "build.json", R"({"scenes":["Splash","Menu"]})");
        WriteFile(world->content / "scenes" / "Splash.json", R"({"objects":[]})");
        WriteFile(world->content / "scenes" / "Menu.json", R"({"objects":[]})");
        backend::ServerConfig config;
        config.storageUrl = (world->dir / "backend.db").string();
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        config.threads = 8;
        config.storageConnections = 2;
        config.socialStandIn = true;
        server = std::make_unique<backend::Server>(config);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        sdk::SdkConfig sc;
        sc.backendUrl = server->BaseUrl();
        sc.socialAppId = config.socialAppId;
        sc.socialAnswers.loginUser = "Social Player";
        sc.socialAnswers.loginSecret = "secret-social-player";
        sdk::ServicesOptions so;
        so.contentRoot = world->content;
        so.dataFolder = world->data;
        so.probeReachabilityAtStart = false;
        so.credentials = sdk::CredentialStore::Options{world->data / "sdk-credentials.bin", world->dir / "keys" / "sdk"};
        services = std::make_unique<sdk::Services>(so, sc);
        FacebookManager::appID.reset();
        // The hook captures this fixture. TearDown has to clear it first, or an answer arriving
        // during the teardown could write into a fixture that is going away.
        FacebookManager::SetScreenFriendCount = [this](int n) { screenCounts.push_back(n); };
    }
    void TearDown() override {
        FacebookManager::SetScreenFriendCount = nullptr;
        FacebookManager::appID.reset();
        // The services are clients of the server, so they go while it still runs, and the world
        // they were stepped with goes last.
        services.reset();
        server->Stop();
        world.reset();
    }
    bool StepUntil(const std::function<bool()>& done) {
        // The condition is tested before each frame: if it already holds, no frame runs at all.
        // The limit is 15 s of real time, and running out is reported as false for the caller to
        // assert on.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Lets every answer in flight arrive.
    void Settle() {
        // 30 rounds give 0.6 s of game time and at least 150 ms of real time. This is a wait
        // without a condition, for checks that nothing more arrives.
        for (int i = 0; i < 30; ++i) {
            world->Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    sdk::SocialNetwork& Social() { return services->Social(); }
    void InitAndLogIn(bool publish = false) {
        // Init and the login each answer through a callback, so each is awaited in turn; the login
        // needs the finished Init. The method may be called again in one test, as the score test
        // does to gain the publish permission.
        bool ready = false;
        Social().Init([&] { ready = true; });
        ASSERT_TRUE(StepUntil([&] { return ready; }));
        bool in = false;
        auto done = [&](const sdk::LoginResult&) { in = true; };
        if (publish)
            Social().LogInWithPublishPermissions({"publish_actions"}, done);
        else
            Social().LogInWithReadPermissions({"public_profile"}, done);
        ASSERT_TRUE(StepUntil([&] { return in; }));
        ASSERT_TRUE(Social().IsLoggedIn());
    }

    std::unique_ptr<World> world;
    std::unique_ptr<backend::Server> server;
    std::unique_ptr<sdk::Services> services;
    std::vector<int> screenCounts;
};

TEST_F(SocialWrapper, InstanceMakesOneFBManagerThatOutlivesSceneLoads) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world->Step();
    FacebookManager* first = FacebookManager::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetGameObject()->Name(), "FBManager");
    EXPECT_EQ(FacebookManager::Instance(), first);
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    world->Step();
    // The same pointer after a scene change shows that the object was kept. The count of one shows
    // that asking again did not add another beside it.
    EXPECT_EQ(FacebookManager::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<FacebookManager>().size(), 1u);
    // Destroyed (the start-up scene does so), the next use makes a fresh one.
    engine::Destroy(first->GetGameObject());
    // Destruction takes effect with the frame, so Instance is asked only after this step. Name and
    // count are checked rather than the address, because a new object may be placed where the old
    // one was.
    world->Step();
    FacebookManager* second = FacebookManager::Instance();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetGameObject()->Name(), "FBManager");
    EXPECT_EQ(engine::FindObjectsOfType<FacebookManager>().size(), 1u);
}

TEST_F(SocialWrapper, TheProfileArrivesOnlyWhenAMenuLoginAsksForIt) {
    InitAndLogIn();
    FacebookManager* fb = FacebookManager::Instance();
    // Logged in by the start-up before the wrapper existed: opening the menu copies the state only.
    fb->InitFB();
    // Gives an unwanted profile request time to come back. Without it the empty name and picture
    // would prove nothing.
    Settle();
    EXPECT_TRUE(fb->IsLoggedIn);
    EXPECT_FALSE(fb->ProfileName);
    EXPECT_FALSE(fb->ProfilePic);

    fb->GetProfile();
    // Name, picture and link are awaited together, as no order between them is assumed. The Settle
    // that follows lets the remaining answers in, so that the missing score below is a result and
    // not just an early look.
    ASSERT_TRUE(StepUntil([&] { return fb->ProfileName && fb->ProfilePic && !fb->AppLinkURL.empty(); }));
    Settle();
    EXPECT_EQ(*fb->ProfileName, "Social Player");
    EXPECT_EQ(fb->userFacebookID, Social().CurrentAccessToken()->userId);
    EXPECT_EQ(fb->ProfilePic->Width(), 128);
    EXPECT_EQ(fb->ProfilePic->Height(), 128);
    EXPECT_EQ(fb->AppLinkURL, server->Config().socialAppLink);
    EXPECT_EQ(FacebookManager::appID, server->Config().socialAppId);
    EXPECT_FALSE(fb->scoreText);  // no score for this application yet

    // With a score posted, the next fetch finds it under this application's id.
    InitAndLogIn(true);
    bool posted = false;
    sdk::SocialForm form;
    form.fields = {{"score", "4200"}};
    Social().API("me/scores", sdk::HttpMethod::POST, [&](const sdk::SocialResult& r) {
        EXPECT_EQ(r.error, "");
        posted = true;
    }, form);
    ASSERT_TRUE(StepUntil([&] { return posted; }));
    fb->GetProfile();
    ASSERT_TRUE(StepUntil([&] { return fb->scoreText.has_value(); }));
    EXPECT_EQ(*fb->scoreText, "4200");
}

// The posts the social stand-in has kept, oldest first: (kind, content as JSON).
std::vector<std::pair<std::string, nlohmann::json>> SocialPosts(const std::filesystem::path& db) {
    // Reads the backend's database file through a second, read-only connection while the server
    // runs. A failed open or query gives an empty list instead of an error, so a caller that polls
    // simply tries again. Content that is not valid JSON becomes a discarded value, since
    // exceptions are switched off in the parse.
    std::vector<std::pair<std::string, nlohmann::json>> out;
    sqlite3* c = nullptr;
    // SQLite usually hands back a connection even when opening fails, and it has to be closed all
    // the same. Closing a null one does nothing.
    if (sqlite3_open_v2(db.string().c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return sqlite3_close(c), out;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(c, "SELECT kind, content FROM social_posts ORDER BY id", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)),
                             nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), nullptr, false));
    // The statement must be finalised before the connection is closed, as SQLite refuses to close
    // while one is open. Finalising null is harmless, which covers a failed prepare.
    sqlite3_finalize(q);
    sqlite3_close(c);
    return out;
}

// The shares keep their fixed texts: the feed dialog's caption and link, the request dialog's placeholder
// title, the device share sheet's subject and text. With the read permission only, the open-graph post is
// refused by the network and nothing of it is kept.
TEST_F(SocialWrapper, SharesCarryTheirFixedTextsAndNothingIsPublished) {
    InitAndLogIn();
    FacebookManager* fb = FacebookManager::Instance();
    fb->InitFB();
    fb->GetProfile();
    ASSERT_TRUE(StepUntil([&] { return !fb->AppLinkURL.empty(); }));
    // The graph post is sent before the feed post. Once the feed post is stored, and after the
    // extra wait, a single row shows that the other was refused and not merely late.
    fb->ShareViaGraph();
    fb->Share();
    ASSERT_TRUE(StepUntil([&] { return SocialPosts(world->dir / "backend.db").size() == 1; }));
    Settle();
    const auto posts = SocialPosts(world->dir / "backend.db");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, "feed");
    EXPECT_EQ(posts[0].second.value("caption", ""), "Check out this game");
    EXPECT_EQ(posts[0].second.value("link", ""), server->Config().socialAppLink);
    // Started only now, so the lines logged by the earlier shares are not searched.
    engine::LogCapture logs;
    fb->ShareWithUsers();
    Settle();
    EXPECT_TRUE(logs.Contains("application request \"AS:DKASDLKAS:DK\" sent")) << "the request dialog's title";

    engine::SceneManager::CreateScene("Social");
    auto* screen = engine::GameObject::Create("FBscript")->AddComponent<FBscript>();
    screen->ShareNative();
    ASSERT_TRUE(services->Os().LastShare());
    EXPECT_EQ(services->Os().LastShare()->subject, "Drovask");
    EXPECT_EQ(services->Os().LastShare()->text, "JOIN THE BATTLE! \n https://drovask.example/store");
}

TEST_F(SocialWrapper, FriendsWhoPlaySetTheReferralGoalOnlyWhenNoneRuns) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    FacebookManager* fb = FacebookManager::Instance();
    // Not logged in: nothing is asked.
    fb->GetFriendsPlayingTheGame();
    Settle();
    EXPECT_TRUE(screenCounts.empty());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FriendSystemRun", 0), 0);

    InitAndLogIn();
    fb->InitFB();
    ASSERT_TRUE(fb->IsLoggedIn);
    fb->GetFriendsPlayingTheGame();
    ASSERT_TRUE(StepUntil([&] { return screenCounts.size() == 1; }));
    // No friends play yet, so the count is 0 and the goal saved with it is 3. The run flag marks
    // the goal as active, which the second half of the test builds on.
    EXPECT_EQ(screenCounts[0], 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FriendCount", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("HedefFriendCount", -1), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FriendSystemRun", 0), 1);

    // A goal runs: a new count is only shown.
    engine::PlayerPrefs::SetInt("FriendCount", 5);
    engine::PlayerPrefs::SetInt("HedefFriendCount", 8);
    fb->GetFriendsPlayingTheGame();
    ASSERT_TRUE(StepUntil([&] { return screenCounts.size() == 2; }));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FriendCount", -1), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("HedefFriendCount", -1), 8);
}

TEST_F(SocialWrapper, StartupLoginAsksForTheReadPermissionOnlyAndRefreshesLater) {
    // One list takes every answer, so the index is the order of the calls: 0 the refused login, 1
    // and 2 the two Inits, 3 the login, 4 the refresh, 5 the cancelled dialog. Entries 0 and 2 are
    // checked without a frame in between, because those calls must answer before they return.
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };
    FacebookManagerNew::Login(record);  // not initialised
    ASSERT_EQ(answers, (std::vector<bool>{false}));
    FacebookManagerNew::Init(record);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[1]);
    FacebookManagerNew::Init(record);  // already: at once
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[2]);
    EXPECT_EQ(FacebookManagerNew::GetFacebookUniqueID(), "");

    FacebookManagerNew::Login(record);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 4; }));
    EXPECT_TRUE(answers[3]);
    auto token = Social().CurrentAccessToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->permissions, (std::vector<std::string>{"public_profile"}));
    // The unique id handed out is the access token's text, not the user id. It is empty while
    // nobody is logged in.
    EXPECT_EQ(FacebookManagerNew::GetFacebookUniqueID(), token->tokenString);
    FacebookManagerNew::Login(record);  // logged in: a refresh
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 5; }));
    EXPECT_TRUE(answers[4]);

    std::optional<std::tuple<bool, std::optional<std::string>, std::optional<std::string>>> profile;
    FacebookManagerNew::GetUserProfile([&](bool ok, const std::optional<std::string>& name, const std::optional<std::string>& id) {
        profile.emplace(ok, name, id);
    });
    ASSERT_TRUE(StepUntil([&] { return profile.has_value(); }));
    EXPECT_TRUE(std::get<0>(*profile));
    EXPECT_EQ(std::get<1>(*profile), "Social Player");
    EXPECT_EQ(std::get<2>(*profile), Social().CurrentAccessToken()->userId);

    FacebookManagerNew::Logout();
    EXPECT_EQ(FacebookManagerNew::GetFacebookUniqueID(), "");
    // A cancelled dialog is no login.
    auto answersCfg = services->Config().socialAnswers;
    answersCfg.login = sdk::SocialDialogAnswers::Answer::Cancel;
    Social().SetDialogAnswers(answersCfg);
    FacebookManagerNew::Login(record);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 6; }));
    EXPECT_FALSE(answers[5]);
}

}  // namespace
