// The client services against the embedded backend.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/sdk/PushMessaging.h"
#include "platform/sdk/Reachability.h"
#include "platform/sdk/RemoteSettings.h"
#include "platform/sdk/SocialNetwork.h"
#include "platform/sdk/WebRequest.h"
#include "tests/platform/sdk/BackendFixture.h"

namespace {

using namespace sdk;
using sdktest::Backend;
using sdktest::PumpUntil;
using sdktest::TempDir;

// A loopback address for tests that need their requests to fail without leaving the machine.
std::string DeadUrl() { return "http://127.0.0.1:" + std::to_string(sdktest::UnusedPort()); }

// ---- remote settings ----------------------------------------------------------------------------------------

TEST(RemoteSettings, FetchedAtStartAndOnRequestFiringEachTimeThenReadOfflineFromTheCache) {
    // Two clients share one data folder. The first fills the cache and is destroyed at the end of
    // its scope, then the second must live on that cache alone.
    Backend be({{"version", 3},
                {"values", {{"ak47_cost", 1200}, {"ak47_damage", 37.9}, {"settingVersion", "v2.1"}, {"whole", 4.0}}}});
    TempDir data;
    int updates = 0;
    {
        RemoteSettingsOptions o;
        o.baseUrl = be.Url();
        o.dataFolder = data.Path();
        RemoteSettings rs(o);
        // The handler is attached after the constructor has started the fetch, so the wait below
        // succeeds only because Updated fires later and not inside the constructor.
        rs.Updated.Subscribe([&] { ++updates; });
        ASSERT_TRUE(PumpUntil([&] { return updates == 1; }));
        // The version is sent as the number 3 and read back as text.
        EXPECT_EQ(rs.Version(), "3");
        EXPECT_EQ(rs.GetInt("ak47_cost", 5), 1200);
        EXPECT_FLOAT_EQ(rs.GetFloat("ak47_damage", 0), 37.9f);
        // Number conversion is one-sided: an integer can be read as a float, but a float can be
        // read as an int only when it is whole. So 1200 gives 1200.0 and 4.0 gives 4, while 37.9
        // gives the caller's default of 7.
        EXPECT_FLOAT_EQ(rs.GetFloat("ak47_cost", 0), 1200.0f);
        EXPECT_EQ(rs.GetInt("ak47_damage", 7), 7);  // a fraction is not an int
        EXPECT_EQ(rs.GetInt("whole", 0), 4);
        EXPECT_EQ(rs.GetString("settingVersion", "v1.0d"), "v2.1");
        // A number is not turned into text; a value of the wrong type counts as absent and the
        // default is returned.
        EXPECT_EQ(rs.GetString("ak47_cost", "d"), "d");
        EXPECT_EQ(rs.GetInt("missing", -1), -1);

        rs.ForceUpdate();
        rs.ForceUpdate();  // one fetch at a time
        ASSERT_TRUE(PumpUntil([&] { return updates == 2 && !rs.Fetching(); }));
        EXPECT_EQ(rs.GetInt("ak47_cost", 5), 1200);
    }
    // One update from the fetch at start and one for the pair of ForceUpdate calls. The counter is
    // declared outside the scope, so it can still be checked once the client is gone.
    EXPECT_EQ(updates, 2);

    // Offline: the cached values serve, the failed fetch is reported and no update fires.
    RemoteSettingsOptions o;
    o.baseUrl = DeadUrl();
    o.dataFolder = data.Path();
    RemoteSettings offline(o);
    bool failed = false;
    int offlineUpdates = 0;
    offline.FetchFailed.Subscribe([&](const std::string&) { failed = true; });
    offline.Updated.Subscribe([&] { ++offlineUpdates; });
    // These checks come before any pumping for the failed fetch, so the constructor itself must
    // have loaded the cache.
    EXPECT_TRUE(offline.FromCache());
    EXPECT_EQ(offline.GetInt("ak47_cost", 5), 1200);
    EXPECT_EQ(offline.GetString("settingVersion", ""), "v2.1");
    ASSERT_TRUE(PumpUntil([&] { return failed; }));
    EXPECT_EQ(offlineUpdates, 0);
    // Asked again after the failure, because a failed fetch must not clear the values that were
    // already loaded.
    EXPECT_EQ(offline.GetInt("ak47_cost", 5), 1200);
}

TEST(RemoteSettings, DamagedCacheFallsBackToDefaults) {
    TempDir data;
    { std::ofstream(data / "remote-settings.json") << "{not json"; }
    RemoteSettingsOptions o;
    o.dataFolder = data.Path();
    // With no fetch at start nothing can replace the broken file, so the 5 below can only be the
    // caller's default.
    o.fetchAtStart = false;
    RemoteSettings rs(o);
    EXPECT_FALSE(rs.FromCache());
    EXPECT_EQ(rs.GetInt("ak47_cost", 5), 5);
}

// ---- analytics ------------------------------------------------------------------------------------------------

AnalyticsOptions AnalyticsAt(const std::string& url, const TempDir& data) {
    AnalyticsOptions o;
    o.baseUrl = url;
    o.dataFolder = data.Path();
    o.deviceId = "device-1";
    o.flushIntervalSeconds = 3600;  // only explicit flushes in these tests
    // An hour, like the flush interval, so a failed batch is not tried again during a test and the
    // queue length after a failure stays put.
    o.retrySeconds = 3600;
    o.timeoutSeconds = 3;
    return o;
}

TEST(Analytics, EventsKeptOnDiskWhileTheBackendIsDownAreSentAfterARestart) {
    // Three clients take turns on one folder: the first queues events against a dead address, the
    // second finds them on disk and delivers them, and the third must find nothing. The first two
    // have scopes of their own, so each is destroyed before the next opens the same queue.
    TempDir data;
    // Each entry is one Sent event: whether the send succeeded, and how many events it covered.
    std::vector<std::pair<bool, std::size_t>> sent;
    {
        Analytics a(AnalyticsAt(DeadUrl(), data));
        a.Sent.Subscribe([&](bool ok, std::size_t n) { sent.emplace_back(ok, n); });
        EXPECT_EQ(a.CustomEvent("LevelFinished", {{"Level", 3}}), AnalyticsResult::Ok);
        EXPECT_EQ(a.CustomEvent("tutorial_start"), AnalyticsResult::Ok);
        EXPECT_EQ(a.CustomEvent("Multiplayer Map", {{"Map Random", "Ice Town"}}), AnalyticsResult::Ok);

        struct Bad {
            std::string name;
            nlohmann::json values;
            AnalyticsResult result;
        };
        nlohmann::json many = nlohmann::json::object();
        for (int i = 0; i < 21; ++i) many["k" + std::to_string(i)] = i;
        // A name may be neither empty nor 65 characters long. The values must be a flat object, so
        // an array, a nested object, a string of 257 characters and the 21 entries of many are all
        // refused. None of these may enter the queue, which the count of three further down
        // confirms.
        for (const Bad& b : std::vector<Bad>{{"", nullptr, AnalyticsResult::InvalidName},
                                             {std::string(65, 'n'), nullptr, AnalyticsResult::InvalidName},
                                             {"x", nlohmann::json::array({1}), AnalyticsResult::InvalidValues},
                                             {"x", {{"nested", {{"a", 1}}}}, AnalyticsResult::InvalidValues},
                                             {"x", {{"long", std::string(257, 's')}}, AnalyticsResult::InvalidValues},
                                             {"x", many, AnalyticsResult::InvalidValues}})
            EXPECT_EQ(a.CustomEvent(b.name, b.values), b.result) << b.name;

        a.Flush();
        ASSERT_TRUE(PumpUntil([&] { return !sent.empty(); }));
        // A failed send still reports its size, and its events stay queued: three were accepted
        // above, three were tried and three remain.
        EXPECT_EQ(sent[0], std::make_pair(false, std::size_t(3)));
        EXPECT_EQ(a.Queued(), 3u);
    }

    Backend be;
    // Cleared so that sent[0] below is the second client's first result and not the old failure.
    sent.clear();
    {
        Analytics b(AnalyticsAt(be.Url(), data));
        b.Sent.Subscribe([&](bool ok, std::size_t n) { sent.emplace_back(ok, n); });
        EXPECT_EQ(b.Queued(), 3u);
        b.Flush();
        ASSERT_TRUE(PumpUntil([&] { return !sent.empty(); }));
        EXPECT_EQ(sent[0], std::make_pair(true, std::size_t(3)));
        EXPECT_EQ(b.Queued(), 0u);
    }
    Analytics c(AnalyticsAt(be.Url(), data));
    EXPECT_EQ(c.Queued(), 0u);  // nothing is sent twice
}

TEST(Analytics, AMissingDataFolderIsMade) {
    TempDir dir;
    AnalyticsOptions o;
    // Neither of the two nested folders exists yet, so the client has to create both levels before
    // it can append the event.
    o.dataFolder = dir / "not" / "yet";
    Analytics a(o);
    EXPECT_EQ(a.CustomEvent("tutorial_start"), AnalyticsResult::Ok);
    EXPECT_TRUE(std::filesystem::exists(dir / "not" / "yet" / "analytics-queue.jsonl"));
}

TEST(Analytics, FullBatchesLeaveWithoutAFlushAndATornLastLineIsSkipped) {
    Backend be;
    TempDir data;
    {
        // A crash in the middle of an append leaves half a line.
        std::ofstream(data / "analytics-queue.jsonl")
            << R"({"id":"a1","name":"tutorial_complete","params":{},"time":1})" << "\n"
            << R"({"id":"a2","name":"Leve)";
    }
    auto o = AnalyticsAt(be.Url(), data);
    // With batches of 2, the one whole line from the file counts as the first event and the new
    // one below as the second. That fills a batch and sends it, although the flush interval is an
    // hour.
    o.batchSize = 2;
    Analytics a(o);
    // Only a1 is loaded; the cut-off a2 line is not valid JSON and is left out of the count.
    EXPECT_EQ(a.Queued(), 1u);
    std::size_t delivered = 0;
    a.Sent.Subscribe([&](bool ok, std::size_t n) {
        if (ok) delivered += n;
    });
    a.CustomEvent("first_interaction");  // the second event fills a batch
    ASSERT_TRUE(PumpUntil([&] { return delivered == 2; }));
    EXPECT_EQ(a.Queued(), 0u);
}

TEST(Analytics, AnEventTheBackendRefusesIsSetAsideWithoutHoldingUpTheOthers) {
    Backend be;
    TempDir data;
    {
        // Written by an older version that let a nested value through.
        std::ofstream(data / "analytics-queue.jsonl")
            << R"({"id":"a1","name":"tutorial_start","params":{},"time":1})" << "\n"
            << R"({"id":"a2","name":"LevelFinished","params":{"Level":{"n":3}},"time":2})" << "\n"
            << R"({"id":"a3","name":"tutorial_complete","params":{},"time":3})" << "\n";
    }
    Analytics a(AnalyticsAt(be.Url(), data));
    // Adds up events and not sends, so the test holds whether a1 and a3 leave together or apart.
    std::size_t delivered = 0;
    a.Sent.Subscribe([&](bool ok, std::size_t n) {
        if (ok) delivered += n;
    });
    a.Flush();
    // Both conditions are needed: the total of 2 shows that a1 and a3 arrived, and the empty queue
    // shows that a2 is no longer waiting to be sent.
    ASSERT_TRUE(PumpUntil([&] { return delivered == 2 && a.Queued() == 0; }));
    // The refused event is written to a separate file, so it is kept without being retried. The
    // accepted a1 must not appear there.
    std::string rejected = sdktest::ReadAll(data / "analytics-rejected.jsonl");
    EXPECT_NE(rejected.find("\"a2\""), std::string::npos);
    EXPECT_EQ(rejected.find("\"a1\""), std::string::npos);
}

// ---- push messaging -------------------------------------------------------------------------------------------

TEST(PushMessaging, AMessageRelayedByOnePlayerArrivesAtTheOthersMessageEvent) {
    // Bob's client listens while alice posts through the backend. The order matters: the client
    // first gets its device token, SetSession then ties it to bob's account, and only after that
    // is a message addressed to the token.
    Backend be;
    const std::string alice = be.Register("alice");
    const std::string bob = be.Register("bob");
    TempDir bobData;

    PushMessagingOptions o;
    o.baseUrl = be.Url();
    o.dataFolder = bobData.Path();
    o.waitSeconds = 5;
    PushMessaging push(o);
    std::optional<DependencyStatus> status;
    push.CheckAndFixDependencies([&](DependencyStatus s) { status = s; });
    std::string token;
    // Both event handlers are attached before Start, so neither the token nor an early message can
    // be missed.
    push.TokenReceived.Subscribe([&](const std::string& t) { token = t; });
    std::vector<PushMessage> got;
    push.MessageReceived.Subscribe([&](const PushMessage& m) { got.push_back(m); });
    push.Start();
    ASSERT_TRUE(PumpUntil([&] { return status && !token.empty(); }));
    EXPECT_EQ(*status, DependencyStatus::Available);
    EXPECT_EQ(token, push.Token());
    // The token is stored as one line, so the file has a newline that Token() does not return.
    EXPECT_EQ(sdktest::ReadAll(bobData / "push-token"), token + "\n");

    push.SetSession(bob);
    // Registration happens in the background, so the test waits for it before it sends anything to
    // this token.
    ASSERT_TRUE(PumpUntil([&] { return push.Registered(); }));

    WebRequest::Options withSession;
    // The post is made with alice's session, while clientID below names bob's device.
    withSession.headers = {{"X-Entity-Token", alice}};
    // In the data field ∀ separates a key from its value and Σ ends the pair, so the text here
    // arrives as the entry AddedAsFriend with the value alice.
    auto post = WebRequest::Post(be.Url() + "/sendFirebaseMessage.php",
                                 {{"Event", "SendMessage"}, {"title", "-"}, {"body", "-"}, {"clientID", token},
                                  {"isOnlyInAppMessaging", "1"}, {"data", "AddedAsFriend∀aliceΣ"}},
                                 withSession);
    post->Send();
    ASSERT_TRUE(PumpUntil([&] { return post->IsDone(); }));
    // Success is read from a marker in the reply text; on failure the whole reply is printed.
    ASSERT_NE(post->Text().find("([SUCCESSFUL])"), std::string::npos) << post->Text();

    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].data.at("AddedAsFriend"), "alice");
    // SentDate was not among the posted data, so it is added on the way. Only its shape is
    // checked, since its value depends on the clock.
    EXPECT_TRUE(std::regex_match(got[0].data.at("SentDate"), std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")));
    EXPECT_TRUE(got[0].isOnlyInAppMessaging);

    // A second message is delivered once, after the first was acknowledged.
    auto again = WebRequest::Post(be.Url() + "/sendFirebaseMessage.php",
                                  {{"Event", "SendMessage"}, {"title", "-"}, {"body", "-"}, {"clientID", token},
                                   {"isOnlyInAppMessaging", "1"}, {"data", "RemovedFromFriendList∀aliceΣ"}},
                                  withSession);
    again->Send();
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].data.count("RemovedFromFriendList"), 1u);
    // A repeated delivery would show up only after the count had reached 2. The test therefore
    // waits a little, runs whatever has been queued for the main thread and counts again.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine::MainThreadQueue::Default().Drain();
    EXPECT_EQ(got.size(), 2u);
}

TEST(PushMessaging, AnInvalidSessionPausesDeliveryUntilAValidOneIsSet) {
    Backend be;
    const std::string carol = be.Register("carol");
    TempDir data;
    PushMessagingOptions o;
    o.baseUrl = be.Url();
    o.dataFolder = data.Path();
    o.waitSeconds = 2;
    PushMessaging push(o);
    engine::LogCapture log;
    push.SetSession("not-a-session-token");
    // Polling() can also be false before the client has tried the session at all, so the log line
    // is awaited too, as proof that the refusal was seen.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("session is no longer valid") && !push.Polling(); }));
    EXPECT_FALSE(push.Registered());
    // The same client object must recover: a refused session pauses it but does not shut it down
    // for good.
    push.SetSession(carol);
    ASSERT_TRUE(PumpUntil([&] { return push.Registered(); }));
    // An empty session signs the client out, which must end both the registration and the polling.
    push.SetSession("");
    ASSERT_TRUE(PumpUntil([&] { return !push.Registered() && !push.Polling(); }));
}

TEST(PushMessaging, TokenIsKeptAcrossRunsAndAnUnconfiguredServiceIsUnavailable) {
    TempDir data;
    std::string first;
    {
        PushMessagingOptions o;
        o.baseUrl = DeadUrl();
        o.dataFolder = data.Path();
        // This client is a temporary that is gone at the end of the statement, so the next one can
        // get the same token only from the data folder.
        first = PushMessaging(o).Token();
    }
    PushMessagingOptions o;
    o.dataFolder = data.Path();
    // No baseUrl was set this time, which is reported as UnavailableDisabled, yet the stored token
    // can still be read.
    PushMessaging push(o);
    EXPECT_EQ(push.Token(), first);
    std::optional<DependencyStatus> status;
    push.CheckAndFixDependencies([&](DependencyStatus s) { status = s; });
    ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, DependencyStatus::UnavailableDisabled);
}

// The device token is never sent in the clear to another machine: such a backend leaves push unavailable.
TEST(PushMessaging, APlainHttpBackendElsewhereNeverSeesTheToken) {
    Backend be;
    const std::string dave = be.Register("dave");
    TempDir data;
    PushMessagingOptions o;
    o.baseUrl = "http://push.example:8080";
    o.dataFolder = data.Path();
    o.waitSeconds = 1;
    // Must exist before the client, because the address is judged in the constructor and the
    // message is logged there.
    engine::LogCapture log;
    PushMessaging push(o);
    EXPECT_TRUE(log.Contains("plain HTTP"));
    std::optional<DependencyStatus> status;
    push.CheckAndFixDependencies([&](DependencyStatus s) { status = s; });
    ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }));
    // A backend that is configured but not acceptable gets a different status from one that is not
    // configured at all, which gives UnavailableDisabled.
    EXPECT_EQ(*status, DependencyStatus::UnavailableInvalid);
    push.SetSession(dave);
    // Nothing signals that a thing did not happen, so the client gets 300 ms in which it could
    // wrongly start to poll or register.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(push.Polling());
    EXPECT_FALSE(push.Registered());
    // The same over loopback registers.
    o.baseUrl = be.Url();
    // The first client is still alive, so the second gets a folder of its own and shares no token
    // file with it.
    TempDir other;
    o.dataFolder = other.Path();
    PushMessaging local(o);
    local.SetSession(dave);
    ASSERT_TRUE(PumpUntil([&] { return local.Registered(); }));
}

// ---- social network -------------------------------------------------------------------------------------------

struct Social {
    // The order of these members matters. The paths of creds are built from dir, so dir comes
    // first. The client in fb is given the address of creds, so it is declared later and destroyed
    // earlier.
    TempDir dir;
    CredentialStore creds{{dir / "credentials.dat", dir / "keys" / "credentials.key"}};
    // Holds the values passed to the second Init callback, in order: false when a dialog covers
    // the game, true when the game is visible again.
    std::vector<bool> shown;
    std::unique_ptr<SocialNetwork> fb;

    explicit Social(const Backend& be, std::string user = "Alice Example") { Make(be, std::move(user)); }
    // Puts a new client on the same credential store, which is how a test acts out a restart. With
    // an empty user, only a stored login can make the new client logged in.
    void Make(const Backend& be, std::string user) {
        SocialNetworkOptions o;
        o.baseUrl = be.Url();
        o.appId = be.Config().socialAppId;
        o.credentials = &creds;
        // Has to be built before the next line, which moves the name out of user.
        o.answers.loginSecret = "secret-" + user;
        o.answers.loginUser = std::move(user);
        // The new client is built before the old one is destroyed, so for a moment both refer to
        // the same store.
        fb = std::make_unique<SocialNetwork>(o);
        bool done = false;
        // The second callback keeps this, so the object has to stay where it was built for as long
        // as the client lives.
        fb->Init([&] { done = true; }, [this](bool s) { shown.push_back(s); });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    }
    // Turns a call with a callback into one that blocks. The function passed as start hands the
    // callback to the client, the callback stores a copy of the result, and the loop pumps until
    // it is there. R cannot be deduced, so callers name it. If no result comes, the test is marked
    // as failed and a default R is returned, so the caller goes on running.
    template <typename R, typename F>
    R Wait(F start) {
        std::optional<R> out;
        start([&](const R& r) { out = r; });
        EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
        return out.value_or(R{});
    }
    LoginResult Login(std::vector<std::string> perms) {
        return Wait<LoginResult>([&](auto cb) { fb->LogInWithReadPermissions(perms, cb); });
    }
    SocialResult Api(const std::string& q, HttpMethod m = HttpMethod::GET, const SocialForm& form = {}) {
        return Wait<SocialResult>([&](auto cb) { fb->API(q, m, cb, form); });
    }
};

TEST(SocialNetwork, LoginAndGraphRequestsAgainstTheStandInAndAPostThatLacksItsPermission) {
    // One user goes through two levels of permission: a login for reading, some read requests and
    // a photo post that is refused, then a login that adds publish_actions, after which the same
    // post goes through.
    Backend be;
    Social s(be);
    EXPECT_TRUE(s.fb->IsInitialized());
    EXPECT_FALSE(s.fb->IsLoggedIn());

    auto login = s.Login({"public_profile"});
    ASSERT_EQ(login.error, "");
    ASSERT_TRUE(login.accessToken);
    EXPECT_TRUE(s.fb->IsLoggedIn());
    EXPECT_EQ(s.fb->CurrentAccessToken()->permissions, std::vector<std::string>{"public_profile"});
    EXPECT_EQ(s.shown, (std::vector<bool>{false, true}));  // the dialog covered the game, then uncovered it

    auto me = s.Api("/me?fields=id,name");
    ASSERT_EQ(me.error, "");
    EXPECT_EQ(me.resultDictionary["name"], "Alice Example");
    // The Graph reply and the login token have to name the same user.
    EXPECT_EQ(me.resultDictionary["id"], login.accessToken->userId);

    auto pic = s.Api("/me/picture?type=square&height=128&width=128");
    ASSERT_TRUE(pic.texture);
    EXPECT_EQ(pic.texture->width, 128);
    EXPECT_EQ(pic.texture->height, 128);

    // Paths work with a leading slash, as in /me, and without one, as here.
    auto app = s.Api("app");
    EXPECT_EQ(app.resultDictionary["id"], be.Config().socialAppId);
    auto scores = s.Api("me/scores?fields=application,score");
    EXPECT_TRUE(scores.resultDictionary["data"].empty());
    auto link = s.Wait<AppLinkResult>([&](auto cb) { s.fb->GetAppLink(cb); });
    EXPECT_EQ(link.url, be.Config().socialAppLink);

    SocialForm photo;
    // Reuses the picture fetched above as the upload, so the test needs no image file.
    photo.file = SocialForm::File{"image", "Screenshot.png", "image/png", pic.texture->bytes};
    // The stand-in refuses a post the token has no permission for, as the network does.
    auto refused = s.Api("me/photos", HttpMethod::POST, photo);
    EXPECT_EQ(refused.error, "(#200) Requires extended permission: publish_actions");
    // A refusal fills error and also keeps the parsed reply. The 200 in it is the Graph error
    // code, the same as in the (#200) of the text, and not an HTTP status of success.
    EXPECT_EQ(refused.resultDictionary["error"]["type"], "OAuthException");
    EXPECT_EQ(refused.resultDictionary["error"]["code"], 200);
    // The feed dialog asks the user itself and needs no publishing permission.
    auto dialogShare = s.Wait<ShareResult>([&](auto cb) {
        s.fb->FeedShare("", "https://drovask.example/app", "Drovask", "Check out this game", "A shooter", "", "", cb);
    });
    EXPECT_EQ(dialogShare.error, "");
    EXPECT_FALSE(dialogShare.postId.empty());

    auto publish = s.Wait<LoginResult>(
        [&](auto cb) { s.fb->LogInWithPublishPermissions({"public_profile", "publish_actions"}, cb); });
    ASSERT_EQ(publish.error, "");
    // This is the very form that was refused before, so the added permission is what makes the
    // difference.
    auto posted = s.Api("me/photos", HttpMethod::POST, photo);
    EXPECT_EQ(posted.error, "");
    EXPECT_TRUE(posted.resultDictionary.contains("id"));

    // The dialog must go on working once the publishing permission has been granted.
    auto share = s.Wait<ShareResult>([&](auto cb) {
        s.fb->FeedShare("", "https://drovask.example/app", "Drovask", "Check out this game", "A shooter", "", "", cb);
    });
    EXPECT_EQ(share.error, "");
    EXPECT_FALSE(share.postId.empty());

    auto refreshed = s.Wait<LoginResult>([&](auto cb) { s.fb->RefreshCurrentAccessToken(cb); });
    EXPECT_EQ(refreshed.error, "");
    // A refresh may bring a new token, but it must belong to the same user.
    EXPECT_EQ(refreshed.accessToken->userId, login.accessToken->userId);
}

TEST(SocialNetwork, LoginStaysAcrossRunsUntilLogOut) {
    Backend be;
    Social s(be);
    ASSERT_EQ(s.Login({"public_profile"}).error, "");
    std::string user = s.fb->CurrentAccessToken()->userId;
    // No user name is given here, so the login can come only from the credential store.
    s.Make(be, "");
    ASSERT_TRUE(s.fb->IsLoggedIn());
    EXPECT_EQ(s.fb->CurrentAccessToken()->userId, user);
    EXPECT_EQ(s.Api("/me?fields=name").resultDictionary["name"], "Alice Example");
    s.fb->LogOut();
    // Another new client shows that LogOut emptied the store too, and not just the state of the
    // client it was called on.
    s.Make(be, "");
    EXPECT_FALSE(s.fb->IsLoggedIn());
    // Without a login the request still completes through its callback, with an error in place of
    // data.
    EXPECT_EQ(s.Api("/me").error, "No valid access token");
    EXPECT_EQ(sdktest::ReadAll(s.dir / "credentials.dat").find("Alice"), std::string::npos);
}

TEST(SocialNetwork, DialogAnswersAndRefusals) {
    Backend be;
    Social s(be);
    struct Case {
        const char* name;
        SocialDialogAnswers answers;
        // The two outcomes exclude each other: a cancelled login has no error text, and a failed
        // one is not marked as cancelled.
        bool cancelled, error;
    };
    SocialDialogAnswers cancel, fail, nobody;
    // These two have a complete user and secret, so only the chosen answer can stop the login. The
    // third, nobody, keeps its defaults and fails for want of a user.
    cancel.loginUser = fail.loginUser = "Bob";
    cancel.loginSecret = fail.loginSecret = "secret-Bob";
    cancel.login = SocialDialogAnswers::Answer::Cancel;
    fail.login = SocialDialogAnswers::Answer::Fail;
    for (const Case& c : std::vector<Case>{{"cancel", cancel, true, false}, {"fail", fail, false, true},
                                           {"no user", nobody, false, true}}) {
        // The answers are swapped on one living client, so a case that left a login behind would
        // also show in the next one.
        s.fb->SetDialogAnswers(c.answers);
        auto r = s.Login({"public_profile"});
        EXPECT_EQ(r.cancelled, c.cancelled) << c.name;
        EXPECT_EQ(!r.error.empty(), c.error) << c.name;
        EXPECT_FALSE(s.fb->IsLoggedIn()) << c.name;
    }

    // A client id the stand-in does not know.
    SocialNetworkOptions o;
    o.baseUrl = be.Url();
    o.appId = "someone-else";
    o.answers.loginUser = "Bob";
    o.answers.loginSecret = "secret-Bob";
    // This client is given no credential store, so it cannot pick up or change the login of s.
    SocialNetwork other(o);
    bool ready = false;
    other.Init([&] { ready = true; });
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    // Only the Wait helper of s is used; the login itself goes through other.
    auto r = s.Wait<LoginResult>([&](auto cb) { other.LogInWithReadPermissions({"public_profile"}, cb); });
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(other.IsLoggedIn());

    SocialDialogAnswers ok;
    ok.loginUser = "Bob";
    ok.loginSecret = "secret-Bob";
    // The two dialogs get opposite answers, which shows that each follows its own setting.
    ok.feedShare = SocialDialogAnswers::Answer::Cancel;
    ok.appRequest = SocialDialogAnswers::Answer::Accept;
    s.fb->SetDialogAnswers(ok);
    ASSERT_EQ(s.Login({"public_profile"}).error, "");
    auto share = s.Wait<ShareResult>([&](auto cb) { s.fb->FeedShare("", "l", "n", "c", "d", "", "", cb); });
    EXPECT_TRUE(share.cancelled);
    auto req = s.Wait<AppRequestResult>([&](auto cb) {
        s.fb->AppRequest("asdasdsadsadsa", {}, {}, {}, std::nullopt, "", "AS:DKASDLKAS:DK", cb);
    });
    EXPECT_EQ(req.error, "");
    EXPECT_FALSE(req.requestId.empty());
    // Searching with rfind at position 0 can match only at the very start, so this is a test for a
    // prefix. A query that climbs out of the graph with .. is refused.
    EXPECT_EQ(s.Api("../account/info").error.rfind("Not a graph path", 0), 0u);
}

// ---- reachability ---------------------------------------------------------------------------------------------

TEST(Reachability, FollowsWhetherTheBackendAnswers) {
    // Held by pointer so that the test can take the backend down halfway through.
    auto be = std::make_unique<Backend>();
    struct Case {
        NetworkReachability whenReachable;
    };
    // The kind of connection is configured, not detected: the same backend gives either answer,
    // depending on whenReachable.
    for (auto kind : {NetworkReachability::ReachableViaLocalAreaNetwork, NetworkReachability::ReachableViaCarrierDataNetwork}) {
        ReachabilityOptions o;
        o.baseUrl = be->Url();
        o.whenReachable = kind;
        Reachability r(o);
        EXPECT_EQ(r.ProbeAndWait(), kind);
    }
    ReachabilityOptions o;
    o.baseUrl = be->Url();
    Reachability r(o);
    std::vector<NetworkReachability> changes;
    r.Changed.Subscribe([&](NetworkReachability n) { changes.push_back(n); });
    // Probe does not hand back a result as ProbeAndWait does; the outcome arrives through Changed.
    r.Probe();
    ASSERT_TRUE(PumpUntil([&] { return changes.size() == 1; }));
    // The first change must have arrived before this point, or the first probe could meet a
    // backend that is already gone.
    be.reset();
    r.Probe();
    ASSERT_TRUE(PumpUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (std::vector<NetworkReachability>{NetworkReachability::ReachableViaLocalAreaNetwork,
                                                         NetworkReachability::NotReachable}));
    EXPECT_FALSE(r.IsReachable());
}

}  // namespace
