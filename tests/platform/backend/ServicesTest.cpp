/*
 * Checks the services around accounts and messages: room tickets, the nesting limit on request
 * bodies, room server lists, the store page, remote settings, analytics, metrics and the log. A
 * test fills config and then calls Start(), which hands it to a new server, so settings belong
 * before that call. Requests go through a client where its own handling matters and as plain HTTP
 * where the status, headers or raw body do. Tickets are verified in the test itself with the key
 * it configured and the fake clock's time, so expiry needs no waiting.
 */
#include "tests/platform/backend/Fixture.h"
#include "platform/backend/JsonDepth.h"
#include "platform/engine/Log.h"

namespace backend::test {
namespace {

using ServicesTest = BackendTest;

TEST_P(ServicesTest, RoomTicketCarriesThePlayerAndVerifiesWithTheKey) {
    // Chosen here and kept, because the test needs the same key to verify what the server signs.
    ticket::Key key = ticket::RandomKey();
    config.ticketKey = key;
    config.ticketSeconds = 300;
    Start();
    Player& p = NewPlayer("gunner");
    auto r = Call(p, [&](auto cb) { p.client->GetRoomTicket("eu", cb); });
    ASSERT_TRUE(r.ok);
    auto t = ticket::Verify(r.data["ticket"].get<std::string>(), key, now.load());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->playerId, p.playerId);
    EXPECT_EQ(t->displayName, "gunner");
    EXPECT_EQ(t->region, "eu");
    // With the clock at 1,800,000,000 the ticket ends at 1,800,000,300. One second past that it is
    // refused, and so is a check with another key while it is still current.
    EXPECT_EQ(t->expiresAt, now.load() + 300);
    EXPECT_FALSE(ticket::Verify(r.data["ticket"].get<std::string>(), key, now.load() + 301));
    EXPECT_FALSE(ticket::Verify(r.data["ticket"].get<std::string>(), ticket::RandomKey(), now.load()));
    // A ticket names one region: none, one past 32 bytes or one with other characters is refused.
    for (std::string region : {std::string(), std::string(33, 'x'), std::string("eu/../x"), std::string("a region")}) {
        auto bad = Call(p, [&](auto cb) { p.client->GetRoomTicket(region, cb); });
        EXPECT_FALSE(bad.ok) << region;
        EXPECT_EQ(bad.error.name, "InvalidRequest") << region;
    }
}

// A player who is not logged in gets a guest's ticket: an id the backend draws afresh each time, never an
// account's, and no display name; regions as for accounts; a flood from one address is cut off.
TEST_P(ServicesTest, GuestTicketsCarryTheBackendsOwnGuestIds) {
    ticket::Key key = ticket::RandomKey();
    config.ticketKey = key;
    config.ticketSeconds = 300;
    // The budget is spent exactly: two tickets in the loop, one for the logged-in client and two
    // more at the end make 5, and the sixth is refused. Both clients come from loopback and so
    // draw on the same count.
    config.guestTicketsPerMinute = 5;
    Start();
    Player& account = NewPlayer("gunner");
    // Connected but never registered, so it has no login to send.
    Player& guest = NewClient();
    std::vector<std::string> ids;
    for (int i = 0; i < 2; ++i) {
        auto r = Call(guest, [&](auto cb) { guest.client->GetGuestRoomTicket("us", cb); });
        ASSERT_TRUE(r.ok) << r.error.name;
        auto t = ticket::Verify(r.data["ticket"].get<std::string>(), key, now.load());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->region, "us");
        EXPECT_EQ(t->displayName, "");
        EXPECT_EQ(t->expiresAt, now.load() + 300);
        // rfind with position 0 matches at the very start or not at all, which makes this a test
        // for the prefix.
        EXPECT_EQ(t->playerId.rfind("guest-", 0), 0u) << t->playerId;
        EXPECT_NE(t->playerId, account.playerId);
        EXPECT_GT(t->playerId.size(), 25u);  // longer than any display name
        ids.push_back(t->playerId);
    }
    EXPECT_NE(ids[0], ids[1]);
    // A logged-in client asking for a guest ticket still gets a guest's id, never its account's.
    auto own = Call(account, [&](auto cb) { account.client->GetGuestRoomTicket("eu", cb); });
    ASSERT_TRUE(own.ok);
    EXPECT_NE(ticket::Verify(own.data["ticket"].get<std::string>(), key, now.load())->playerId, account.playerId);
    auto bad = Call(guest, [&](auto cb) { guest.client->GetGuestRoomTicket("eu/../x", cb); });
    EXPECT_EQ(bad.error.name, "InvalidRequest");
    // Five a minute per address (a refused region takes none): three were given.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Call(guest, [&](auto cb) { guest.client->GetGuestRoomTicket("eu", cb); }).ok);
    auto flood = Call(guest, [&](auto cb) { guest.client->GetGuestRoomTicket("eu", cb); });
    EXPECT_FALSE(flood.ok);
    EXPECT_EQ(flood.error.name, "RateLimited");
}

// Nesting is bounded before the body is parsed: a body tens of thousands deep is refused as a bad request, on
// routes with and without a session, and one at the limit still passes.
TEST_P(ServicesTest, DeeplyNestedBodiesAreRefusedBeforeParsing) {
    // The largest body below has 30,000 levels of 6 bytes, about 180,000 in all. That fits under
    // 262,144, so its refusal cannot come from the size limit.
    config.maxBodyBytes = 256 * 1024;
    Start();
    Player& p = NewPlayer("nester");
    // The outer object is a level of its own, so kMaxJsonDepth - 1 arrays inside it reach the
    // limit exactly and one more exceeds it. It carries both "keys" and "events" so that the same
    // body suits either route.
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string inner;
        for (int i = 0; i < depth; ++i) inner += open;
        for (int i = 0; i < depth; ++i) inner += close;
        return R"({"keys":["username"],"events":[],"x":)" + inner + "}";
    };
    // The last case has 30,000 brackets inside a string; they are text and add no depth.
    struct Case {
        std::string body;
        int status;
    } cases[] = {
        {nested(kMaxJsonDepth - 1, "[", "]"), 200},
        {nested(kMaxJsonDepth, "[", "]"), 400},
        {nested(30000, "[", "]"), 400},
        {nested(30000, "{\"a\":", "}"), 400},
        {R"({"keys":["username"],"events":[],"x":")" + std::string(30000, '[') + "\"}", 200},  // inside a string
    };
    for (const char* path : {"/data/get", "/analytics/events"}) {
        for (const auto& k : cases) {
            auto r = Post(path, k.body, p.client->AuthHeaders());
            EXPECT_EQ(r.status, k.status) << path << " " << k.body.size();
            if (k.status == 400) {
                EXPECT_EQ(json::parse(r.body)["errorCode"], 1000) << path;
            }
        }
    }
}

// The backend names the room server of each region; with none configured the list is empty (clients keep their own).
TEST_P(ServicesTest, RoomServersPerRegionAreServed) {
    config.roomServers = {{"eu", "rooms-eu.example:5055"}, {"us", "10.0.0.7:5056"}};
    Start();
    auto r = SendHttp(MakeGet(server->BaseUrl() + "/rooms/regions"));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(json::parse(r.body)["data"]["regions"],
              json({{"eu", "rooms-eu.example:5055"}, {"us", "10.0.0.7:5056"}}));
    // The client asks without a login.
    Player& p = NewClient();
    auto asked = Call(p, [&](auto cb) { p.client->GetRoomRegions(cb); });
    ASSERT_TRUE(asked.ok) << asked.error.name;
    EXPECT_EQ(asked.data["regions"], json({{"eu", "rooms-eu.example:5055"}, {"us", "10.0.0.7:5056"}}));
    // With no server to answer, the client itself has to report the failure, naming the endpoint
    // it tried.
    server->Stop();
    auto down = Call(p, [&](auto cb) { p.client->GetRoomRegions(cb); });
    EXPECT_EQ(down.error.code, 2);
    EXPECT_EQ(down.error.endpoint, "/rooms/regions");
    config.roomServers.clear();
    Start();
    // Asked at the new server's own address, since p's client was built with the address of the
    // first one.
    EXPECT_TRUE(json::parse(SendHttp(MakeGet(server->BaseUrl() + "/rooms/regions")).body)["data"]["regions"].empty());
}

TEST_P(ServicesTest, StorePageSettingsAnalyticsAndMetrics) {
    config.storeVersion = "1.4.2";
    config.remoteSettings = {{"version", 7}, {"values", {{"ak47_cost", 1200}, {"settingVersion", "v1.1"}}}};
    config.analyticsPerMinute = 150;
    Start();
    auto page = SendHttp(MakeGet(server->BaseUrl() + "/store/apps/details?id=" + config.storePackage));
    EXPECT_NE(page.body.find("itemprop=\"softwareVersion\">1.4.2</div>"), std::string::npos);
    EXPECT_EQ(SendHttp(MakeGet(server->BaseUrl() + "/store/apps/details?id=other.app")).status, 404);

    auto settings = SendHttp(MakeGet(server->BaseUrl() + "/settings"));
    EXPECT_EQ(json::parse(settings.body)["values"]["ak47_cost"], 1200);
    // The ETag is the settings version in quotes. Sending it back yields 304, and that answer
    // still counts as a request in the metrics below.
    EXPECT_EQ(settings.Header("etag"), "\"7\"");
    EXPECT_EQ(SendHttp(MakeGet(server->BaseUrl() + "/settings", {{"If-None-Match", "\"7\""}})).status, 304);

    json batch = {{"events",
                   {{{"name", "LevelFinished"}, {"params", {{"Level", 3}}}},
                    {{"name", "Multiplayer Map"}, {"params", {{"Map Random", "Harbour'; --"}}}},
                    {{"name", "tutorial_start"}}}}};
    auto accepted = Post("/analytics/events", batch.dump());
    EXPECT_EQ(accepted.status, 200) << accepted.body;
    EXPECT_EQ(json::parse(accepted.body)["data"]["accepted"], 3);
    // 101 events are one too many for a batch, and dropping one makes it pass. The refused batch
    // takes nothing from the minute: 3 + 100 are used, and another 100 would make 203 of 150.
    json big = {{"events", json::array()}};
    for (int i = 0; i < 101; ++i) big["events"].push_back({{"name", "e"}});
    EXPECT_EQ(json::parse(Post("/analytics/events", big.dump()).body)["errorCode"], 1011);
    big["events"].erase(big["events"].begin());
    EXPECT_EQ(Post("/analytics/events", big.dump()).status, 200);  // 103 of 150 this minute
    EXPECT_EQ(json::parse(Post("/analytics/events", big.dump()).body)["errorCode"], 1016);
    // An empty name, an array as a parameter value and an events field that is no array are each a
    // bad request.
    for (const char* bad : {R"({"events":[{"name":""}]})", R"({"events":[{"name":"x","params":{"p":[1]}}]})",
                            R"({"events":"nope"})"}) {
        EXPECT_EQ(json::parse(Post("/analytics/events", bad).body)["errorCode"], 1000) << bad;
    }

    auto metrics = SendHttp(MakeGet(server->BaseUrl() + "/metrics")).body;
    // Seven posts were made: the batch of 3, the 101, the 100 twice and three malformed ones. Five
    // failed, namely the 101, the second 100 and the malformed three. Any post added above changes
    // both numbers.
    EXPECT_NE(metrics.find("drovask_requests_total{endpoint=\"/analytics/events\"} 7"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("drovask_errors_total{endpoint=\"/analytics/events\"} 5"), std::string::npos);
    EXPECT_NE(metrics.find("drovask_latency_seconds_bucket{endpoint=\"/settings\",le=\"+Inf\"} 2"), std::string::npos);
    auto missing = SendHttp(MakeGet(server->BaseUrl() + "/no/such/path"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(json::parse(missing.body)["errorCode"], 1018);
}

TEST_P(ServicesTest, NoSecretReachesTheLog) {
    config.logLevel = LogLevel::Debug;
    // In place before Start(), so that lines from the server's start are captured as well.
    engine::LogCapture capture;
    Start();
    Player& p = NewClient();
    ASSERT_TRUE(Call(p, [&](auto cb) { p.client->RegisterUser("logged", "pw-never-logged", cb); }).ok);
    // The wrong password contains the right one as its ending, so a single search below finds
    // either of them.
    Call(p, [&](auto cb) { p.client->LoginWithUsername("logged", "wrong-pw-never-logged", cb); });
    std::string token = p.client->CurrentLogin()->entityToken;
    Call(p, [&](auto cb) { p.client->UpdateUserData({{"k", "body-never-logged"}}, Permission::Public, cb); });
    // Proves that the capture works and that the login was logged; without it, an empty log would
    // pass the checks that follow.
    EXPECT_TRUE(capture.Contains("/account/login"));
    for (const std::string& secret : {std::string("pw-never-logged"), token, std::string("body-never-logged")}) {
        EXPECT_FALSE(capture.Contains(secret)) << secret;
    }
}

// Runs each test above on both stores; the PostgreSQL run skips itself in SetUp() when
// DROVASK_TEST_PG is unset.
DROVASK_BACKEND_STORES(ServicesTest);

}  // namespace
}  // namespace backend::test
