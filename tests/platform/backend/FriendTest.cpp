/*
 * Drives the friend functions through real clients against a running server, checking the answer
 * word of a call and then the lists the players end up with. A helper keyed by player name turns a
 * step such as ann adding bob into that function's parameters, sends it on the actor's session and
 * returns the word. Creating players needs a started server, so the helper is built after Start()
 * and borrows them from the fixture.
 */
#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using FriendTest = BackendTest;

// Owns nothing. The pointers stay good while more players are added, because the fixture keeps
// each Player behind its own unique_ptr.
class Friends {
public:
    Friends(BackendTest& t, std::map<std::string, Player*> players) : t_(t), players_(std::move(players)) {}

    // Runs a friend function as `actor` naming `other` (a player name; the id is looked up) and returns its result.
    std::string Run(const std::string& actor, const std::string& fn, const std::string& other) {
        Player& a = *players_.at(actor);
        json params;
        // A name outside the map goes out as the id itself: "FFFFFFFFFFFFFFFF" reaches the server
        // unchanged and brings back NotGetted.
        std::string otherId = players_.count(other) ? players_.at(other)->playerId : other;
        if (fn == "addFriend") params = {{"senderID", a.playerId}, {"friendID", otherId}};
        // Accepting and denying reverse the roles: the other player sent the request and the actor
        // received it. Denying gives that sender by name, not by id.
        if (fn == "acceptFriendRequest") params = {{"senderID", otherId}, {"receiverID", a.playerId}};
        if (fn == "denyFriendRequest") params = {{"senderName", other}, {"receiverID", a.playerId}};
        if (fn == "removeFriend") params = {{"removerID", a.playerId}, {"friendID", otherId}};
        auto r = t_.Call(a, [&](auto cb) { a.client->ExecuteFunction(fn, params, true, cb); });
        EXPECT_TRUE(r.ok) << r.error.name;
        return r.data.value("functionResult", "");
    }

    // Both lists of `who` as another player reads them.
    std::pair<json, json> Lists(const std::string& who) {
        // The map is ordered by name, so the reader is ann in the tests here, and ann's own lists
        // go through the same call.
        Player& reader = *players_.begin()->second;
        auto r = t_.Call(reader, [&](auto cb) {
            reader.client->GetUserDataOf(players_.at(who)->playerId, {"friendList", "friendRequestsList"}, cb);
        });
        // A list is stored as JSON text inside a string value, hence the second parse. A missing
        // key counts as an empty list.
        auto list = [&](const char* key) {
            auto& d = r.data["data"];
            return d.contains(key) ? json::parse(d[key]["value"].get<std::string>()) : json::array();
        };
        return {list("friendList"), list("friendRequestsList")};
    }

private:
    BackendTest& t_;
    std::map<std::string, Player*> players_;
};

TEST_P(FriendTest, EachFunctionAnswersItsWordsAndKeepsBothListsInStep) {
    config.friendLimit = 2;
    Start();
    Friends f(*this, {{"ann", &NewPlayer("ann")}, {"bob", &NewPlayer("bob")}, {"cem", &NewPlayer("cem")},
                      {"dan", &NewPlayer("dan")}});
    // Each step builds on the lists left by the earlier ones. After the second accept ann holds
    // bob and cem, the limit of 2, so dan hears that the other side is full and ann that her own
    // is. The removal by bob then leaves ann with cem alone.
    struct Step {
        const char* actor;
        const char* fn;
        const char* other;
        const char* result;
    } steps[] = {
        {"ann", "addFriend", "bob", "Successful"},
        {"ann", "addFriend", "bob", "AlreadyFriendRequest"},
        {"ann", "addFriend", "ann", "NotUpdated"},
        {"ann", "addFriend", "FFFFFFFFFFFFFFFF", "NotGetted"},
        {"ann", "acceptFriendRequest", "bob", "NotSentFriendRequestToMe"},
        {"bob", "acceptFriendRequest", "ann", "Successful"},
        {"ann", "addFriend", "bob", "AlreadyMyFriend"},
        {"bob", "denyFriendRequest", "ann", "NotUpdated"},
        {"cem", "addFriend", "bob", "Successful"},
        {"bob", "denyFriendRequest", "cem", "Successful"},
        {"ann", "removeFriend", "cem", "PlayerIsNotFriend"},
        // The friend limit is 2: fill ann, then both directions of the limit.
        {"cem", "addFriend", "ann", "Successful"},
        {"ann", "acceptFriendRequest", "cem", "Successful"},
        {"dan", "addFriend", "ann", "PlayerMaxFriendsReached"},
        {"ann", "addFriend", "dan", "MaxFriendsReached"},
        {"bob", "removeFriend", "ann", "Successful"},
        {"bob", "removeFriend", "ann", "PlayerIsNotFriend"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(f.Run(s.actor, s.fn, s.other), s.result) << s.actor << " " << s.fn << " " << s.other;
    }
    auto [annFriends, annRequests] = f.Lists("ann");
    auto [bobFriends, bobRequests] = f.Lists("bob");
    auto [cemFriends, cemRequests] = f.Lists("cem");
    EXPECT_EQ(annFriends, json({"cem"}));
    EXPECT_EQ(cemFriends, json({"ann"}));
    EXPECT_EQ(bobFriends, json::array());
    EXPECT_EQ(annRequests, json::array());
    EXPECT_EQ(bobRequests, json::array());
}

TEST_P(FriendTest, ListsUseTheIndentedLayoutAndSurviveStaleClientWrites) {
    Start();
    Player& ann = NewPlayer("ann");
    Player& bob = NewPlayer("bob");
    Friends f(*this, {{"ann", &ann}, {"bob", &bob}});
    ASSERT_EQ(f.Run("ann", "addFriend", "bob"), "Successful");
    ASSERT_EQ(f.Run("bob", "acceptFriendRequest", "ann"), "Successful");
    // A stale client writes its old, empty lists: answered as written, but the friendship stays.
    auto w = Call(bob, [&](auto cb) {
        bob.client->UpdateUserData({{"friendList", "[]"}, {"friendRequestsList", "[]"}}, Permission::Public, cb);
    });
    EXPECT_TRUE(w.ok);
    auto raw = Call(bob, [&](auto cb) { bob.client->GetUserData({"friendList"}, cb); });
    // Compared as raw text, not parsed, so the line breaks and the two-space indent count too.
    EXPECT_EQ(raw.data["data"]["friendList"]["value"], "[\n  \"ann\"\n]");
    EXPECT_EQ(raw.data["data"]["friendList"]["permission"], "public");
}

TEST_P(FriendTest, FieldsNamingAnotherCallerAreIgnored) {
    Start();
    Player& ann = NewPlayer("ann");
    Player& bob = NewPlayer("bob");
    Player& eve = NewPlayer("eve");
    Friends f(*this, {{"ann", &ann}, {"bob", &bob}, {"eve", &eve}});
    // eve claims to be ann while sending a request to bob.
    auto r = Call(eve, [&](auto cb) {
        // The request is booked under the session's player: bob's list gains eve, although
        // senderID names ann.
        eve.client->ExecuteFunction("addFriend", {{"senderID", ann.playerId}, {"friendID", bob.playerId}}, false, cb);
    });
    EXPECT_EQ(r.data["functionResult"], "Successful");
    EXPECT_EQ(f.Lists("bob").second, json({"eve"}));
    // eve tries to accept on bob's behalf a request bob never had from her... as receiver bob.
    ASSERT_EQ(f.Run("ann", "addFriend", "bob"), "Successful");
    auto accept = Call(eve, [&](auto cb) {
        eve.client->ExecuteFunction("acceptFriendRequest", {{"senderID", ann.playerId}, {"receiverID", bob.playerId}},
                                    false, cb);
    });
    // Judged as eve, who has no request from ann, so the pending one stays in bob's list and ann
    // gains no friend.
    EXPECT_EQ(accept.data["functionResult"], "NotSentFriendRequestToMe");
    EXPECT_EQ(f.Lists("bob").second, json({"eve", "ann"}));
    EXPECT_EQ(f.Lists("ann").first, json::array());

    auto unknown = Call(eve, [&](auto cb) { eve.client->ExecuteFunction("dropTables", json::object(), false, cb); });
    EXPECT_EQ(unknown.error.code, 1015);
}

DROVASK_BACKEND_STORES(FriendTest);

}  // namespace
}  // namespace backend::test
