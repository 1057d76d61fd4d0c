#include <algorithm>

#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using ScaleOutTest = BackendTest;

// Two instances started at the same moment on one fresh database both come up, and act as one service:
// accounts, sessions, login failures and the protecting rates are shared through the store.
TEST_P(ScaleOutTest, TwoInstancesOnOneStoreActAsOne) {
    config.ticketKey = ticket::RandomKey();
    config.socialAppSecret = ticket::RandomKey();
    config.accountSlowAfter = 100;
    config.accountLockAfter = 10;
    config.addressSlowAfter = config.addressLockAfter = 1000;
    config.relayPerMinute = 4;
    config.analyticsPerMinute = 10;
    std::unique_ptr<Server> a = std::make_unique<Server>(config), b = std::make_unique<Server>(config);
    std::string errorA, errorB;
    bool upA = false, upB = false;
    std::thread ta([&] { upA = a->Start(&errorA); });
    std::thread tb([&] { upB = b->Start(&errorB); });
    ta.join();
    tb.join();
    ASSERT_TRUE(upA) << errorA;
    ASSERT_TRUE(upB) << errorB;
    auto post = [](Server& s, const std::string& path, const json& body, HttpFields headers = {}) {
        auto r = SendHttp(MakeJsonPost(s.BaseUrl() + path, body.dump(), std::move(headers)));
        return json::parse(r.body, nullptr, false);
    };

    auto reg = post(*a, "/account/register", {{"username", "shared"}, {"password", "secret-shared"}});
    ASSERT_TRUE(reg.contains("data")) << reg.dump();
    auto login = post(*b, "/account/login", {{"username", "shared"}, {"password", "secret-shared"}});
    ASSERT_TRUE(login.contains("data")) << login.dump();
    HttpFields sessionA = {{"X-Entity-Token", reg["data"]["entityToken"].get<std::string>()}};
    EXPECT_EQ(post(*b, "/data/get", {{"keys", {"username"}}}, sessionA).value("code", 0), 200);

    // Parallel wrong passwords spread over both instances lock the account exactly as on one.
    constexpr int kAttempts = 40;
    std::vector<int> codes(kAttempts);
    std::vector<std::thread> pool;
    for (int i = 0; i < kAttempts; ++i)
        pool.emplace_back([&, i] {
            auto r = post(i % 2 ? *a : *b, "/account/login", {{"username", "shared"}, {"password", "wrong-password"}});
            codes[i] = r.is_object() ? r.value("errorCode", 0) : -1;
        });
    for (auto& t : pool) t.join();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1005), 10);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1008), kAttempts - 10);

    // The relay's per-sender rate and the analytics intake rate hold across both.
    post(*a, "/push/register", {{"deviceToken", "shared-device-1"}}, sessionA);
    auto relay = [&](Server& s) {
        return SendHttp(MakeFormPost(s.BaseUrl() + "/sendFirebaseMessage.php",
                                     {{"Event", "SendMessage"}, {"title", "t"}, {"body", "b"}, {"clientID", "shared-device-1"},
                                      {"isOnlyInAppMessaging", "1"}, {"data", ""}},
                                     sessionA));
    };
    // A message sent through one instance wakes a device long-polling the other at once, long before the
    // poll's own re-check (30 s on PostgreSQL, where notifications carry it; each second on SQLite).
    auto deviceReg = post(*b, "/account/register", {{"username", "device"}, {"password", "secret-device"}});
    HttpFields sessionD = {{"X-Entity-Token", deviceReg["data"]["entityToken"].get<std::string>()}};
    post(*b, "/push/register", {{"deviceToken", "shared-device-2"}}, sessionD);
    std::optional<json> polled;
    auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration took{};
    std::thread poller([&] {
        auto req = MakeJsonPost(b->BaseUrl() + "/push/poll", json{{"deviceToken", "shared-device-2"}, {"waitSeconds", 40}}.dump(),
                                sessionD);
        req.timeout = std::chrono::seconds(60);
        polled = json::parse(SendHttp(req).body, nullptr, false);
        took = std::chrono::steady_clock::now() - started;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(SendHttp(MakeFormPost(a->BaseUrl() + "/sendFirebaseMessage.php",
                                    {{"Event", "SendMessage"}, {"title", "t"}, {"body", "b"}, {"clientID", "shared-device-2"},
                                     {"isOnlyInAppMessaging", "1"}, {"data", ""}},
                                    sessionA))
                  .body,
              "([SUCCESSFUL])");
    poller.join();
    ASSERT_TRUE(polled && polled->contains("data"));
    EXPECT_EQ((*polled)["data"]["messages"].size(), 1u);
    EXPECT_LT(took, std::chrono::seconds(20));  // woken, not answered at the end of its 40 s wait

    for (int i = 0; i < 3; ++i) EXPECT_EQ(relay(i % 2 ? *a : *b).body, "([SUCCESSFUL])") << i;
    EXPECT_EQ(relay(*a).status, 429);
    EXPECT_EQ(relay(*b).status, 429);
    json events = {{"events", json::array()}};
    for (int i = 0; i < 6; ++i) events["events"].push_back({{"name", "E"}});
    EXPECT_EQ(post(*a, "/analytics/events", events).value("code", 0), 200);
    EXPECT_EQ(post(*b, "/analytics/events", events).value("errorCode", 0), 1016);

    b->Stop();
    a->Stop();
}

DROVASK_BACKEND_STORES(ScaleOutTest);

}  // namespace
}  // namespace backend::test
