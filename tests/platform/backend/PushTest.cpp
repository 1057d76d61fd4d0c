/*
 * Covers the push path from end to end: a sender posts a form to the relay, the server queues a
 * message under a device token, and the token's holder collects it by polling. A poll passes the
 * highest message id already handled, which deletes what was delivered before, and the seconds it
 * is willing to wait. The token has to be registered before the relay accepts a message for it,
 * and the relay wants the sender's session headers. The fake clock fixes both the stamped send
 * time and the minute that the rate limit counts in.
 */
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/backend/Store.h"
#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using PushTest = BackendTest;

// The order of the fields is part of the contract: tests overwrite them by index, 1 for the title,
// 2 for the body and 5 for the data.
HttpFields RelayForm(const std::string& clientId, const std::string& data) {
    return {{"Event", "SendMessage"}, {"title", "-"},     {"body", "-"},
            {"clientID", clientId},   {"isOnlyInAppMessaging", "1"}, {"data", data}};
}

TEST_P(PushTest, RelayDeliversToALongPollingDevice) {
    Start();
    Player& sender = NewPlayer("sender");
    Player& device = NewPlayer("device");
    const std::string token = "device-token-0123456789";
    ASSERT_TRUE(Call(device, [&](auto cb) { device.client->RegisterPushToken(token, cb); }).ok);

    // The device waits first; the message arrives while it waits.
    std::optional<Reply> polled;
    // Started without Call(), which would block this thread until the reply, while the message
    // that ends the wait is sent from this same thread. The callback runs from the Drain() loop
    // below and fills polled.
    device.client->PollPushMessages(token, 0, 20, [&](bool ok, const Error& e, const json& d) { polled = Reply{ok, e, d}; });
    // Gives the poll time to reach the server. If the relay post came first, the poll would find
    // the message stored and the wake-up would go untested.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // An entry is key, "∀", value, "Σ". Three are sent here: AddedAsFriend, a SentDate of the
    // sender's own, and a Note full of quotes and SQL.
    auto form = RelayForm(token, "AddedAsFriend\xE2\x88\x80sender\xCE\xA3SentDate\xE2\x88\x80spoofed\xCE\xA3"
                                 "Note\xE2\x88\x80it's \"quoted\"; DROP TABLE messages;--\xCE\xA3");
    // Quotes, percent and ampersand signs, backslashes and placeholder-like marks have to pass
    // form encoding and storage unchanged; both fields are compared with the form again below.
    form[1].second = "Robert'); DELETE FROM devices;--";  // title
    form[2].second = "50% & \\ ? $1";                     // body
    auto relay = SendHttp(MakeFormPost(server->BaseUrl() + "/sendFirebaseMessage.php", form, sender.client->AuthHeaders()));
    EXPECT_EQ(relay.status, 200);
    EXPECT_EQ(relay.body, "([SUCCESSFUL])");
    // Longer than the poll's own 20 s wait, so a message that never wakes it shows up as an empty
    // list and not as a missing reply.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!polled && std::chrono::steady_clock::now() < deadline) {
        device.queue->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(polled && polled->ok);
    auto& messages = polled->data["messages"];
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["data"]["AddedAsFriend"], "sender");
    // The relay stamps the send time itself (UTC of the server clock), whatever the sender wrote.
    EXPECT_EQ(messages[0]["data"]["SentDate"], "15.01.2027 08:00:00");
    EXPECT_TRUE(messages[0]["isOnlyInAppMessaging"].get<bool>());
    EXPECT_EQ(messages[0]["title"], form[1].second);
    EXPECT_EQ(messages[0]["body"], form[2].second);
    EXPECT_EQ(messages[0]["data"]["Note"], "it's \"quoted\"; DROP TABLE messages;--");

    // Acknowledged messages are gone; a poll without waiting returns at once.
    std::int64_t id = messages[0]["id"];
    auto again = Call(device, [&](auto cb) { device.client->PollPushMessages(token, id, 0, cb); });
    EXPECT_TRUE(again.data["messages"].empty());

    // Only the device's owner may poll it.
    auto stranger = Call(sender, [&](auto cb) { sender.client->PollPushMessages(token, 0, 0, cb); });
    EXPECT_EQ(stranger.error.code, 1019);
}

TEST_P(PushTest, RelayRefusals) {
    // Posts with a valid session count even when refused: the two bad cases below and one success
    // use up the 3. The two 401 answers before them take nothing from the sender's share.
    config.relayPerMinute = 3;
    Start();
    Player& sender = NewPlayer("sender");
    Player& device = NewPlayer("device");
    const std::string token = "device-token-abcdefgh";
    ASSERT_TRUE(Call(device, [&](auto cb) { device.client->RegisterPushToken(token, cb); }).ok);
    auto post = [&](const HttpFields& form, HttpFields headers) {
        return SendHttp(MakeFormPost(server->BaseUrl() + "/sendFirebaseMessage.php", form, std::move(headers)));
    };
    auto anonymous = post(RelayForm(token, ""), {});
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.body, "([ERROR]) NotAuthenticated");
    auto forged = post(RelayForm(token, ""), {{"X-Entity-Token", "made-up"}});
    EXPECT_EQ(forged.status, 401);

    auto auth = sender.client->AuthHeaders();
    struct Case {
        HttpFields form;
        const char* body;
    } cases[] = {
        {RelayForm("unknown-token-xyz", ""), "([ERROR]) NotSentNotification"},
        {RelayForm(token, "no separators"), "([ERROR]) NotSentNotification"},
    };
    // Data without any separator is refused, while the empty data of the next post is accepted.
    for (auto& k : cases) EXPECT_EQ(post(k.form, auth).body, k.body);
    // The third post in this minute is the last allowed.
    EXPECT_EQ(post(RelayForm(token, ""), auth).body, "([SUCCESSFUL])");
    auto limited = post(RelayForm(token, ""), auth);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body, "([ERROR]) RateLimited");
    // Moves the server's clock into a new minute without sleeping, and the sender may post again.
    now += 60;
    EXPECT_EQ(post(RelayForm(token, ""), auth).body, "([SUCCESSFUL])");

    auto polled = Call(device, [&](auto cb) { device.client->PollPushMessages(token, 0, 0, cb); });
    // Two posts were answered as successful, and the refused ones left nothing in the queue.
    EXPECT_EQ(polled.data["messages"].size(), 2u);
    EXPECT_EQ(Call(device, [&](auto cb) { device.client->RegisterPushToken("short", cb); }).error.code, 1019);
}

// Names may hold the data field's own markers: "∀", "Σ" and "\\" written behind a "\\" arrive as they were.
TEST_P(PushTest, RelayDataKeepsEscapedMarkersInKeysAndValues) {
    Start();
    Player& sender = NewPlayer("sender");
    Player& device = NewPlayer("device");
    const std::string token = "device-token-escapes1";
    ASSERT_TRUE(Call(device, [&](auto cb) { device.client->RegisterPushToken(token, cb); }).ok);
    const std::string A = "\xE2\x88\x80", S = "\xCE\xA3";
    // In the second case the escaped "∀" stays in the value, the doubled backslash becomes one,
    // and the bare "Σ" after it closes the entry. In the fourth a second bare "∀" is plain text
    // and "\q" keeps its backslash. The last is refused for its empty key.
    struct Case {
        std::string data;
        json delivered;  // null: refused
    } cases[] = {
        {"AddedAsFriend" + A + "Ali\\" + S + "Veli" + S, {{"AddedAsFriend", "Ali" + S + "Veli"}}},
        {"AddedAsFriend" + A + "x\\" + A + "y\\\\" + S, {{"AddedAsFriend", "x" + A + "y\\"}}},
        {"K\\" + A + "ey" + A + "v" + S, {{"K" + A + "ey", "v"}}},
        {"AddedAsFriend" + A + "a" + A + "b\\q" + S, {{"AddedAsFriend", "a" + A + "b\\q"}}},  // kept as they stand
        {"AddedAsFriend" + A + "Ali\\" + S, nullptr},  // the escaped end leaves the entry open
        {A + "v" + S, nullptr},
    };
    // Each poll acknowledges the message of the case before, so a reply holds at most the one just
    // sent.
    std::int64_t ack = 0;
    for (auto& c : cases) {
        auto relay = SendHttp(MakeFormPost(server->BaseUrl() + "/sendFirebaseMessage.php", RelayForm(token, c.data),
                                           sender.client->AuthHeaders()));
        auto polled = Call(device, [&](auto cb) { device.client->PollPushMessages(token, ack, 0, cb); });
        auto& messages = polled.data["messages"];
        // The empty poll shows that the refused post stored nothing; ack stays as it was for the
        // next case.
        if (c.delivered.is_null()) {
            EXPECT_EQ(relay.body, "([ERROR]) NotSentNotification") << c.data;
            EXPECT_TRUE(messages.empty()) << c.data;
            continue;
        }
        EXPECT_EQ(relay.body, "([SUCCESSFUL])") << c.data;
        ASSERT_EQ(messages.size(), 1u) << c.data;
        ack = messages[0]["id"];
        // A copy without the relay's own SentDate, leaving what the sender wrote to compare.
        json data = messages[0]["data"];
        data.erase("SentDate");
        EXPECT_EQ(data, c.delivered) << c.data;
    }
}

// Text that is not UTF-8 is refused at the relay; a message stored with such bytes anyway (an older server)
// is still delivered, with the bad bytes replaced, and never blocks the device's queue.
TEST_P(PushTest, RelayRefusesInvalidUtf8AndDeliveryNeverFailsOnStoredText) {
    Start();
    Player& sender = NewPlayer("sender");
    Player& device = NewPlayer("device");
    const std::string token = "device-token-utf8check";
    ASSERT_TRUE(Call(device, [&](auto cb) { device.client->RegisterPushToken(token, cb); }).ok);
    auto post = [&](const HttpFields& form) {
        return SendHttp(MakeFormPost(server->BaseUrl() + "/sendFirebaseMessage.php", form, sender.client->AuthHeaders()));
    };
    // Four ways to break UTF-8: a byte that never occurs in it, a three-byte sequence cut after
    // two, an overlong form, and an encoded surrogate half.
    struct Case {
        int field;  // index into the form
        std::string value;
    } cases[] = {
        {1, "bad \xFF title"},
        {2, "cut \xE2\x88"},
        {5, "Key\xE2\x88\x80\xC0\xAF\xCE\xA3"},  // overlong encoding in a data value
        {2, "surrogate \xED\xA0\x80"},
    };
    for (const auto& k : cases) {
        auto form = RelayForm(token, "");
        form[k.field].second = k.value;
        EXPECT_EQ(post(form).body, "([ERROR]) NotSentNotification") << k.field;
    }
    // The same form with no field changed passes, so the refusals above come from the bad bytes.
    // This message is also the first of the two polled below.
    EXPECT_EQ(post(RelayForm(token, "")).body, "([SUCCESSFUL])");

    std::string error;
    auto store = Store::Open({config.storageUrl, config.storageSchema, 1}, &error);
    ASSERT_TRUE(store) << error;
    if (store->Dialect() == DbDialect::Postgres) GTEST_SKIP() << "PostgreSQL refuses such text itself";
    // Writes past the relay, straight into the table the server reads, with a bad title byte and
    // data that does not parse.
    store->Write([&](DbConn& c) {
        c.Exec("INSERT INTO messages (device_token, recipient_id, sender_id, title, body, only_in_app, data, sent_at) "
               "VALUES (?, ?, ?, ?, ?, 1, ?, 0)",
               {token, device.playerId, sender.playerId, std::string("t\xFF"), std::string("b"), std::string("{not json")});
    });
    auto polled = Call(device, [&](auto cb) { device.client->PollPushMessages(token, 0, 0, cb); });
    ASSERT_TRUE(polled.ok) << polled.error.name;
    // The inserted row comes second although its sent_at is 0: delivery follows the order of
    // storing, not the send time. Its unparsable data still arrives as an object.
    ASSERT_EQ(polled.data["messages"].size(), 2u);
    EXPECT_EQ(polled.data["messages"][1]["title"], "t\xEF\xBF\xBD");
    EXPECT_TRUE(polled.data["messages"][1]["data"].is_object());
}

// Registering a token another player holds moves it, says so, and leaves that player's queue stored and
// out of the new holder's reach; the old holder gets it back by registering again.
TEST_P(PushTest, AMovedDeviceTokenKeepsTheOldHoldersQueue) {
    Start();
    Player& sender = NewPlayer("sender");
    Player& owner = NewPlayer("owner");
    Player& taker = NewPlayer("taker");
    const std::string token = "device-token-shared-1";
    auto first = Call(owner, [&](auto cb) { owner.client->RegisterPushToken(token, cb); });
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.data.contains("moved"));
    auto relay = SendHttp(MakeFormPost(server->BaseUrl() + "/sendFirebaseMessage.php", RelayForm(token, ""),
                                       sender.client->AuthHeaders()));
    ASSERT_EQ(relay.body, "([SUCCESSFUL])");

    auto taken = Call(taker, [&](auto cb) { taker.client->RegisterPushToken(token, cb); });
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(taken.data.value("moved", false), true);
    // The acknowledged id lies far above any in this fresh store. If it were matched by token
    // alone, it would delete the owner's message and the last check would find 0 instead of 1.
    auto seen = Call(taker, [&](auto cb) { taker.client->PollPushMessages(token, 1000000, 0, cb); });
    EXPECT_TRUE(seen.ok);
    EXPECT_TRUE(seen.data["messages"].empty());  // and its large ack deleted nothing of the owner's
    EXPECT_EQ(Call(owner, [&](auto cb) { owner.client->PollPushMessages(token, 0, 0, cb); }).error.code, 1019);

    ASSERT_TRUE(Call(owner, [&](auto cb) { owner.client->RegisterPushToken(token, cb); }).ok);
    auto back = Call(owner, [&](auto cb) { owner.client->PollPushMessages(token, 0, 0, cb); });
    EXPECT_EQ(back.data["messages"].size(), 1u);
}

// Posts of one sender arriving together are counted one after another: exactly the limit is queued, and
// the rest are refused with nothing stored.
TEST_P(PushTest, ParallelRelayPostsOfOneSenderStopAtTheLimit) {
    config.relayPerMinute = 5;
    Start();
    Player& sender = NewPlayer("sender");
    Player& device = NewPlayer("device");
    const std::string token = "device-token-parallel";
    ASSERT_TRUE(Call(device, [&](auto cb) { device.client->RegisterPushToken(token, cb); }).ok);
    // Read once up front, so the threads share a finished set of headers and never touch the
    // client.
    auto auth = sender.client->AuthHeaders();
    constexpr int kPosts = 20;
    // Sized in advance: each thread writes its own slot, so no lock is needed. The index is
    // captured by value because the loop variable moves on while threads run.
    std::vector<std::string> answers(kPosts);
    std::vector<std::thread> pool;
    for (int i = 0; i < kPosts; ++i)
        pool.emplace_back([&, i] {
            answers[i] = SendHttp(MakeFormPost(server->BaseUrl() + "/sendFirebaseMessage.php", RelayForm(token, ""), auth)).body;
        });
    for (auto& t : pool) t.join();
    // The clock stands still, so all 20 posts fall into one minute and the split is exactly 5 to
    // 15. The poll then confirms that the queue agrees with the answers.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "([SUCCESSFUL])"), 5);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "([ERROR]) RateLimited"), kPosts - 5);
    auto polled = Call(device, [&](auto cb) { device.client->PollPushMessages(token, 0, 0, cb); });
    EXPECT_EQ(polled.data["messages"].size(), 5u);
}

DROVASK_BACKEND_STORES(PushTest);

}  // namespace
}  // namespace backend::test
