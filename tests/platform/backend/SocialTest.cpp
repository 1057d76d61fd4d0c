#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using SocialTest = BackendTest;

class SocialFixture : public SocialTest {
public:
    // The login dialog of `name`, whose secret is "secret-" + name (set when the user is first made).
    HttpResponse Dialog(const std::string& name, const std::string& scope = "", std::string secret = "") {
        // An empty secret means "use the default", so a test that must really send an empty one
        // has to build the form itself. The default follows the exact spelling of `name`: "owner"
        // gives "secret-owner", which does not open a user made as "Owner".
        if (secret.empty()) secret = "secret-" + name;
        return SendHttp(MakeFormPost(server->BaseUrl() + "/social/dialog/oauth",
                                     {{"client_id", config.socialAppId}, {"name", name}, {"scope", scope}, {"secret", secret}}));
    }
    // Logs in through Dialog and takes the token out of the answer. A JSON object without a token
    // yields an empty string, while a body that is not JSON makes the parse throw and ends the
    // test.
    std::string Token(const std::string& name, const std::string& scope = "") {
        auto r = Dialog(name, scope);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // cannot be used in a function that returns a string.
        EXPECT_EQ(r.status, 200) << r.body;
        return json::parse(r.body).value("access_token", "");
    }
    // The path is appended unchanged, so callers give the leading slash and a query that is
    // already encoded.
    HttpResponse Graph(const std::string& pathAndQuery, const std::string& token) {
        return SendHttp(MakeGet(server->BaseUrl() + "/social/graph" + pathAndQuery, {{"Authorization", "Bearer " + token}}));
    }
};

TEST_P(SocialFixture, TokenLoginCreatesTheAccountOnceWhenAsked) {
    Start();
    std::string token = Token("Ayşe Yılmaz");
    ASSERT_FALSE(token.empty());
    Player& p = NewClient();
    // With the create flag false a valid token for a user without an account is refused, and the
    // next call shows that the refusal left no account behind: it still reports a newly created
    // one.
    auto refused = Call(p, [&](auto cb) { p.client->LoginWithSocialToken(token, false, cb); });
    EXPECT_EQ(refused.error.code, 1001);
    auto first = Call(p, [&](auto cb) { p.client->LoginWithSocialToken(token, true, cb); });
    ASSERT_TRUE(first.ok) << first.error.name;
    EXPECT_TRUE(first.data["newlyCreated"].get<bool>());
    auto second = Call(p, [&](auto cb) {
        // The name differs in letter case alone and must reach the same user. The secret is passed
        // explicitly, since the default would be built from the lower-case spelling and would not
        // match the one set at the first login.
        p.client->LoginWithSocialToken(json::parse(Dialog("ayşe yılmaz", "", "secret-Ayşe Yılmaz").body).value("access_token", ""), true, cb);
    });
    EXPECT_EQ(second.data["playerId"], first.data["playerId"]);
    EXPECT_FALSE(second.data["newlyCreated"].get<bool>());

    std::string forged = token;
    // Picks a replacement that differs from the present character, so the token is changed even if
    // an 'A' already stands there.
    forged[forged.size() / 2] = forged[forged.size() / 2] == 'A' ? 'B' : 'A';
    // The create flag is true for these, so a refusal cannot come from a missing account; it has
    // to come from the token.
    for (const std::string& bad : {forged, std::string("not-a-token"), std::string()}) {
        EXPECT_EQ(Call(p, [&](auto cb) { p.client->LoginWithSocialToken(bad, true, cb); }).error.code, 1017);
    }
    // One second beyond the lifetime, so the token that worked above is now refused for its age
    // alone.
    now += config.socialTokenSeconds + 1;
    EXPECT_EQ(Call(p, [&](auto cb) { p.client->LoginWithSocialToken(token, true, cb); }).error.code, 1017);
}

TEST_P(SocialFixture, GraphLookupsAndPosts) {
    Start();
    // publish_actions is asked for because this token later posts a score and a feed entry.
    std::string me = Token("Mehmet", "public_profile,publish_actions");
    std::string friendToken = Token("Zeynep");
    // Called for its side effect: the first login makes the user, who must exist before being
    // added as a friend by name.
    Token("Nongamer");
    // Zeynep plays the game (has an account); Nongamer does not.
    Player& z = NewClient();
    ASSERT_TRUE(Call(z, [&](auto cb) { z.client->LoginWithSocialToken(friendToken, true, cb); }).ok);
    // Both are added with success, so the single entry in the friends list below is down to who
    // has a game account and not to a failed request.
    for (const char* other : {"Zeynep", "Nongamer"}) {
        auto r = SendHttp(MakeFormPost(server->BaseUrl() + "/social/graph/me/friends", {{"name", other}},
                                       {{"Authorization", "Bearer " + me}}));
        EXPECT_EQ(r.status, 200) << r.body;
    }
    auto profile = json::parse(Graph("/me?fields=id,name", me).body);
    EXPECT_EQ(profile["name"], "Mehmet");
    EXPECT_FALSE(profile["id"].get<std::string>().empty());
    EXPECT_FALSE(json::parse(Graph("/me?fields=id", me).body).contains("name"));

    auto picture = Graph("/me/picture?type=square&height=128&width=128", me);
    EXPECT_EQ(picture.Header("content-type"), "image/png");
    // rfind with position 0 can match at the start alone, which makes this a prefix test. The hex
    // escape ends before 'P', as that is not a hex digit.
    EXPECT_EQ(picture.body.rfind("\x89PNG", 0), 0u);

    auto friends = json::parse(Graph("/me/friends", me).body);
    // ASSERT, so that a wrong count stops the test before element 0 is read.
    ASSERT_EQ(friends["data"].size(), 1u);
    EXPECT_EQ(friends["data"][0]["name"], "Zeynep");

    auto app = json::parse(Graph("/app", me).body);
    EXPECT_EQ(app["id"], config.socialAppId);
    // The list is checked while still empty, so the 120 found afterwards must come from the post
    // in between. That post's own status is not looked at; reading the score back proves it.
    EXPECT_TRUE(json::parse(Graph("/me/scores?fields=application,score", me).body)["data"].empty());
    SendHttp(MakeFormPost(server->BaseUrl() + "/social/graph/me/scores", {{"score", "120"}}, {{"Authorization", "Bearer " + me}}));
    auto scores = json::parse(Graph("/me/scores?fields=application,score", me).body);
    EXPECT_EQ(scores["data"][0]["score"], 120);
    EXPECT_EQ(scores["data"][0]["application"]["id"], app["id"]);

    auto feed = SendHttp(MakeFormPost(server->BaseUrl() + "/social/graph/me/feed",
                                      {{"link", app["link"]}, {"caption", "Check out this game"}},
                                      {{"Authorization", "Bearer " + me}}));
    EXPECT_EQ(feed.status, 200);
    EXPECT_TRUE(json::parse(feed.body).contains("id"));

    EXPECT_EQ(Graph("/me", "garbage").status, 401);
    auto wrongApp = SendHttp(MakeFormPost(server->BaseUrl() + "/social/dialog/oauth",
                                          {{"client_id", "other"}, {"name", "x"}, {"secret", "secret-x"}}));
    EXPECT_EQ(wrongApp.status, 400);
}

TEST_P(SocialFixture, TokensHoldExactlyTheGrantedPermissionsAndPublishingNeedsIts) {
    Start();
    auto dialog = [&](const std::string& scope) { return Dialog("Mehmet", scope); };
    // Outer spaces, an empty entry and a repeat in one scope: four comma-separated parts become
    // two permissions, in the order first named.
    auto granted = dialog(" public_profile,user_friends,,public_profile ");
    ASSERT_EQ(granted.status, 200) << granted.body;
    EXPECT_EQ(json::parse(granted.body)["permissions"], json::array({"public_profile", "user_friends"}));
    // A space inside a name is refused, unlike the spaces around the list above, and so are a
    // quote and a semicolon.
    for (const char* bad : {"public profile", "a\"b", "x;y"})
        EXPECT_EQ(dialog(bad).status, 400) << bad;

    std::string reader = json::parse(granted.body)["access_token"];
    // Same user as `reader` but a wider scope. The refusals below therefore show that permissions
    // belong to the token: a later, wider login does not widen one handed out before.
    std::string publisher = Token("Mehmet", "public_profile,publish_actions");
    EXPECT_EQ(Graph("/me", reader).status, 200);  // reading needs nothing beyond the login

    // Eight signature bytes followed by plain text. The photo route is expected to take this, so
    // the upload needs no decodable picture.
    auto png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    // One form holds the fields of several routes, letting the same call serve them all; photos
    // alone needs a multipart body with a file.
    auto post = [&](const std::string& path, const std::string& token) {
        HttpFields auth = {{"Authorization", "Bearer " + token}};
        auto url = server->BaseUrl() + path;
        if (path == "/social/graph/me/photos") return SendHttp(MakeMultipartPost(url, {}, {"image", "a.png", "image/png", png}, auth));
        return SendHttp(MakeFormPost(url, {{"score", "5"}, {"achievement", "x"}, {"message", "hi"}}, auth));
    };
    for (const char* path : {"/social/graph/me/feed", "/social/graph/me/photos", "/social/graph/me/achievements",
                             "/social/graph/me/scores", "/social/graph/me/objects"}) {
        auto refused = post(path, reader);
        EXPECT_EQ(refused.status, 403) << path;
        // Parsing with exceptions off turns a non-JSON body into a discarded value, so the next
        // check fails with the path named instead of the test ending in a throw.
        auto body = json::parse(refused.body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << path;
        EXPECT_EQ(body["error"]["message"], "(#200) Requires extended permission: publish_actions") << path;
        EXPECT_EQ(body["error"]["type"], "OAuthException") << path;
        EXPECT_EQ(body["error"]["code"], 200) << path;
        // The post in the message is sent again only when the check fails, because GoogleTest
        // evaluates streamed text on failure alone.
        EXPECT_EQ(post(path, publisher).status, 200) << path << " " << post(path, publisher).body;
    }
    // The feed dialog carries the user's own consent; adding a friend is not publishing.
    EXPECT_EQ(post("/social/dialog/feed", reader).status, 200);
    // No user called "Nobody" was made here. Answering 404 and not 403 shows that the reader's
    // token got past the permission check and the lookup of the name failed.
    auto befriend = SendHttp(MakeFormPost(server->BaseUrl() + "/social/graph/me/friends", {{"name", "Nobody"}},
                                          {{"Authorization", "Bearer " + reader}}));
    EXPECT_EQ(befriend.status, 404);
}

// A stand-in user is made with a secret of its own and only that secret opens it (and the game account linked
// to it); wrong secrets are slowed down like wrong passwords, and the secret never rides in the address.
TEST_P(SocialFixture, StandInUsersNeedTheirOwnSecret) {
    // Set before Start() so the server runs with it. Three matches the number of wrong secrets
    // below that are long enough to be counted.
    config.accountSlowAfter = 3;
    Start();
    std::string token = Token("Owner");
    Player& p = NewClient();
    ASSERT_TRUE(Call(p, [&](auto cb) { p.client->LoginWithSocialToken(token, true, cb); }).ok);
    struct Case {
        std::string secret;
        int status;
    } cases[] = {{"", 401}, {"short", 401}, {"someone-else", 401}, {"SECRET-Owner", 401}, {"secret-owner", 401}};
    for (const auto& k : cases) {
        // Built by hand because Dialog would replace the empty secret of the first case with the
        // default one.
        auto r = SendHttp(MakeFormPost(server->BaseUrl() + "/social/dialog/oauth",
                                       {{"client_id", config.socialAppId}, {"name", "owner"}, {"secret", k.secret}}));
        EXPECT_EQ(r.status, k.status) << k.secret;
        EXPECT_FALSE(json::parse(r.body, nullptr, false).contains("access_token")) << k.secret;
    }
    // Name and secret are both right here, so the refusal is due to sending them in the query of a
    // GET.
    auto inAddress = SendHttp(MakeGet(server->BaseUrl() + "/social/dialog/oauth?client_id=" + config.socialAppId +
                                      "&name=Owner&secret=secret-Owner"));
    EXPECT_EQ(inAddress.status, 400);
    // Three wrong secrets counted (the two too short were not tried): the right one must now wait.
    EXPECT_EQ(Dialog("Owner").status, 403);
    // Moving the clock on by a minute ends the wait, and the same request that was just refused
    // now succeeds.
    now += 60;
    EXPECT_EQ(Dialog("Owner").status, 200);
}

// Form fields that are not UTF-8 are refused with the graph's error form, on every route that stores them.
TEST_P(SocialFixture, FormFieldsThatAreNotUtf8AreRefused) {
    Start();
    // Without publish_actions the graph routes would answer 403 and the encoding check would not
    // be seen.
    std::string me = Token("Writer", "publish_actions");
    for (const char* path : {"/social/graph/me/feed", "/social/dialog/feed", "/social/graph/me/objects"}) {
        // The first form has a bad value: \xC3 opens a two-byte sequence that is not finished. The
        // second has a bad field name: the byte \xFF does not occur in UTF-8 at all. Names and
        // values must both be checked.
        for (const HttpFields& form : {HttpFields{{"message", "bad \xC3"}}, HttpFields{{"og\xFF", "x"}}}) {
            auto r = SendHttp(MakeFormPost(server->BaseUrl() + path, form, {{"Authorization", "Bearer " + me}}));
            EXPECT_EQ(r.status, 400) << path;
            EXPECT_TRUE(json::parse(r.body, nullptr, false).contains("error")) << path;
        }
    }
}

// Off unless enabled: no dialog, no graph and no social login.
TEST_P(SocialFixture, StandInIsOffUnlessEnabled) {
    config.socialStandIn = false;
    Start();
    // The client id is the right one and the secret has the usual form, so 404 can only mean that
    // the route is not served.
    EXPECT_EQ(SendHttp(MakeFormPost(server->BaseUrl() + "/social/dialog/oauth",
                                    {{"client_id", config.socialAppId}, {"name", "x"}, {"secret", "secret-x"}}))
                  .status,
              404);
    // Sent without a token: with the graph on, a bad token gets 401, whereas here the route itself
    // is absent.
    EXPECT_EQ(SendHttp(MakeGet(server->BaseUrl() + "/social/graph/app")).status, 404);
    Player& p = NewClient();
    // The game client sees the same code as for a bad token, even with account creation allowed.
    EXPECT_EQ(Call(p, [&](auto cb) { p.client->LoginWithSocialToken("sn1.x.y", true, cb); }).error.code, 1017);
}

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated, so this fixture class
// needs its own line here.
DROVASK_BACKEND_STORES(SocialFixture);

}  // namespace
}  // namespace backend::test
