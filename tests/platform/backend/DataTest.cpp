#include <signal.h>
#include <sys/wait.h>

#include "platform/backend/ServerUtil.h"
#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using DataTest = BackendTest;

// The profile's keys in the order the game writes them.
const std::vector<std::string> kProfileKeys = {
    "username", "country", "TotalCoin", "Win_Stat", "Lose_Stat", "Draw_Stat", "TotalGold", "PlayerLVL", "PlayerXP",
    "Kills_Stat", "Deaths_Stat", "DoubleKillStat", "TripleKill_Stat", "QuadroKill_Stat", "PentaKill_Stat",
    "HeadShots_Stat", "Equiped_SMG", "Equiped_Rifle", "Equiped_Shotgun", "Equiped_Sniper", "Equiped_MachineGun",
    "Equiped_Pistol", "SMG_AnaSilahSonsuz", "Rifle_AnaSilahSonsuz", "Shotgun_AnaSilahSonsuz", "Sniper_AnaSilahSonsuz",
    "MachineGun_AnaSilahSonsuz", "SMG_Kiralandi", "Rifle_Kiralandi", "Shotgun_Kiralandi", "Sniper_Kiralandi",
    "MachineGun_Kiralandi", "Pistol_Kiralandi", "SilahSeviye_SMG", "SilahSeviye_Rifle", "SilahSeviye_Shotgun",
    "SilahSeviye_Sniper", "SilahSeviye_MachineGun", "SilahSeviye_Pistol", "SMG_Alindi", "Rifle_Alindi",
    "Shotgun_Alindi", "Sniper_Alindi", "MachineGun_Alindi", "Pistol_Alindi", "friendList", "friendRequestsList",
    "firebaseToken"};

using Entries = std::vector<std::pair<std::string, std::string>>;

// A read answers in the order of its keys, each key once, and another player sees only the public entries; both
// for a whole profile (more keys than the short lookup takes) and for a few keys.
TEST_P(DataTest, ReadAnswersInTheAskedOrderOnceEachAndOthersSeePublicOnly) {
    Start();
    Player& owner = NewPlayer("orderer");
    Player& other = NewPlayer("onlooker");
    Entries pub = {{"zeta", "z\n\"q\""}, {"alpha", "a"}, {"mid", "m"}, {"beta", "b"}, {"omega", "o"}};
    Entries priv = {{"secret", "s"}, {"hidden", "h"}};
    ASSERT_TRUE(Call(owner, [&](auto cb) { owner.client->UpdateUserData(pub, Permission::Public, cb); }).ok);
    ASSERT_TRUE(Call(owner, [&](auto cb) { owner.client->UpdateUserData(priv, Permission::Private, cb); }).ok);
    struct Case {
        std::vector<std::string> keys;
        bool own;
        std::vector<std::string> answered;
    } cases[] = {
        {{"mid", "secret", "zeta", "nothing", "alpha"}, true, {"mid", "secret", "zeta", "alpha"}},
        {{"mid", "secret", "zeta", "nothing", "alpha"}, false, {"mid", "zeta", "alpha"}},
        {{"omega", "hidden", "beta", "omega", "zeta", "alpha", "mid", "secret", "x1", "x2", "beta"}, true,
         {"omega", "hidden", "beta", "zeta", "alpha", "mid", "secret"}},
        {{"omega", "hidden", "beta", "omega", "zeta", "alpha", "mid", "secret", "x1", "x2", "beta"}, false,
         {"omega", "beta", "zeta", "alpha", "mid"}},
    };
    for (const auto& c : cases) {
        json body = {{"keys", c.keys}};
        if (!c.own) body["playerId"] = owner.playerId;
        auto r = Post("/data/get", body.dump(), (c.own ? owner : other).client->AuthHeaders());
        ASSERT_EQ(r.status, 200) << r.body;
        auto answer = nlohmann::ordered_json::parse(r.body);
        EXPECT_EQ(answer["data"]["playerId"], owner.playerId);
        std::vector<std::string> answered;
        for (auto& [k, v] : answer["data"]["data"].items()) {
            answered.push_back(k);
            bool isPublic = k != "secret" && k != "hidden";
            EXPECT_EQ(v["permission"], isPublic ? "public" : "private") << k;
            EXPECT_EQ(v["updated"], now.load()) << k;
        }
        EXPECT_EQ(answered, c.answered) << body.dump();
        if (c.own) EXPECT_EQ(answer["data"]["data"]["zeta"]["value"], "z\n\"q\"");
    }
}

TEST_P(DataTest, ProfileWrittenInPagesOfTenAndElevenRefused) {
    Start();
    Player& p = NewPlayer("pager");
    Entries all;
    for (auto& k : kProfileKeys) all.emplace_back(k, k == "SMG_Alindi" ? "[\n  {\n    \"Key\": 0,\n    \"Value\": 1\n  }\n]" : "v-" + k);
    for (std::size_t off = 0; off < all.size(); off += 10) {
        Entries page(all.begin() + off, all.begin() + std::min(all.size(), off + 10));
        auto r = Call(p, [&](auto cb) { p.client->UpdateUserData(page, Permission::Public, cb); });
        ASSERT_TRUE(r.ok) << r.error.name << " at " << off;
    }
    auto read = Call(p, [&](auto cb) { p.client->GetUserData(kProfileKeys, cb); });
    ASSERT_TRUE(read.ok);
    // friendList and friendRequestsList belong to the friend functions: not stored from a client write.
    auto& data = read.data["data"];
    EXPECT_EQ(data.size(), 46u);
    EXPECT_FALSE(data.contains("friendList"));
    EXPECT_EQ(data["SMG_Alindi"]["value"], all[39].second);
    EXPECT_EQ(data["firebaseToken"]["value"], "v-firebaseToken");
    EXPECT_EQ(data["username"]["permission"], "public");

    Entries eleven;
    for (int i = 0; i < 11; ++i) eleven.emplace_back("extra" + std::to_string(i), "x");
    auto refused = Call(p, [&](auto cb) { p.client->UpdateUserData(eleven, Permission::Public, cb); });
    EXPECT_EQ(refused.error.code, 1012);
    auto none = Call(p, [&](auto cb) { p.client->GetUserData({"extra0", "extra10"}, cb); });
    EXPECT_TRUE(none.data["data"].empty());

    // A bad entry refuses the whole write.
    struct Case {
        Entries write;
        int code;
    } cases[] = {
        {{{"ok1", "a"}, {"big", std::string(10001, 'x')}}, 1013},
        {{{"ok1", "a"}, {"bad key!", "b"}}, 1014},
        {{{"ok1", "a"}, {"", "b"}}, 1014},
    };
    for (auto& k : cases) {
        EXPECT_EQ(Call(p, [&](auto cb) { p.client->UpdateUserData(k.write, Permission::Public, cb); }).error.code, k.code);
    }
    EXPECT_TRUE(Call(p, [&](auto cb) { p.client->GetUserData({"ok1"}, cb); }).data["data"].empty());
    auto notString = Post("/data/update", R"({"data":{"n":5}})", p.client->AuthHeaders());
    EXPECT_EQ(json::parse(notString.body)["errorCode"], 1000);
    EXPECT_EQ(Post("/data/update", "not json", p.client->AuthHeaders()).status, 400);
}

TEST_P(DataTest, PrivateKeysHiddenFromOthers) {
    Start();
    Player& owner = NewPlayer("owner");
    Player& other = NewPlayer("other");
    ASSERT_TRUE(Call(owner, [&](auto cb) { owner.client->UpdateUserData({{"secret", "s3"}}, Permission::Private, cb); }).ok);
    ASSERT_TRUE(Call(owner, [&](auto cb) { owner.client->UpdateUserData({{"shown", "yes"}}, Permission::Public, cb); }).ok);

    auto theirs = Call(other, [&](auto cb) { other.client->GetUserDataOf(owner.playerId, {"secret", "shown"}, cb); });
    ASSERT_TRUE(theirs.ok);
    EXPECT_EQ(theirs.data["data"].size(), 1u);
    EXPECT_EQ(theirs.data["data"]["shown"]["value"], "yes");

    auto mine = Call(owner, [&](auto cb) { owner.client->GetUserData({"secret", "shown"}, cb); });
    EXPECT_EQ(mine.data["data"]["secret"]["value"], "s3");
    EXPECT_EQ(mine.data["data"]["secret"]["permission"], "private");

    auto nobody = Call(other, [&](auto cb) { other.client->GetUserDataOf("FFFFFFFFFFFFFFFF", {"shown"}, cb); });
    EXPECT_EQ(nobody.error.code, 1001);
}

TEST_P(DataTest, SqlMetacharactersStoredAndReturnedUnchanged) {
    Start();
    const std::vector<std::string> texts = {
        "Robert'); DROP TABLE accounts;--", "a\"b\\c", "50% off_", "' OR '1'='1", "$1 ? :name ;", "Ünïcødé ∀Σ"};
    Player& p = NewPlayer("quoter");
    Player& q = NewPlayer("reader");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string name = texts[i].substr(0, 25);
        auto set = Call(p, [&](auto cb) { p.client->UpdateDisplayName(name, cb); });
        ASSERT_TRUE(set.ok) << texts[i] << " " << set.error.name;
        auto info = Call(q, [&](auto cb) { q.client->GetAccountInfoByDisplayName(name, cb); });
        ASSERT_TRUE(info.ok) << texts[i];
        EXPECT_EQ(info.data["accountInfo"]["displayName"], name);
        EXPECT_EQ(info.data["accountInfo"]["playerId"], p.playerId);

        std::string key = "k" + std::to_string(i);
        ASSERT_TRUE(Call(p, [&](auto cb) { p.client->UpdateUserData({{key, texts[i]}}, Permission::Public, cb); }).ok);
        auto back = Call(q, [&](auto cb) { q.client->GetUserDataOf(p.playerId, {key}, cb); });
        EXPECT_EQ(back.data["data"][key]["value"], texts[i]);
    }
    // Login with a password full of quotes.
    Player& r = NewClient();
    ASSERT_TRUE(Call(r, [&](auto cb) { r.client->RegisterUser("quote_pw", "x' OR 1=1 --\"", cb); }).ok);
    EXPECT_TRUE(Call(r, [&](auto cb) { r.client->LoginWithUsername("quote_pw", "x' OR 1=1 --\"", cb); }).ok);
    EXPECT_EQ(Call(r, [&](auto cb) { r.client->LoginWithUsername("quote_pw", "' OR '1'='1", cb); }).error.code, 1005);
}

// The server runs in a child process that is killed without warning; every write it answered must survive.
TEST_P(DataTest, KilledServerLosesNoAcknowledgedWrite) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Server s(config);
        std::string error;
        int port = s.Start(&error) ? s.Port() : -1;
        if (write(fds[1], &port, sizeof port) != sizeof port) _exit(2);
        for (;;) pause();
    }
    close(fds[1]);
    int port = -1;
    ASSERT_EQ(read(fds[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(fds[0]);
    ASSERT_GT(port, 0);
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    auto post = [&](const std::string& path, const json& body, HttpFields h = {}) {
        return SendHttp(MakeJsonPost(base + path, body.dump(), std::move(h)));
    };
    auto reg = post("/account/register", {{"username", "durable"}, {"password", "durable1"}});
    ASSERT_EQ(reg.status, 200);
    HttpFields auth = {{"X-Entity-Token", json::parse(reg.body)["data"]["entityToken"].get<std::string>()}};
    int acknowledged = 0;
    for (int i = 0; i < 40; ++i) {
        auto r = post("/data/update", {{"data", {{"key" + std::to_string(i), "value" + std::to_string(i)}}}}, auth);
        if (r.status == 200) ++acknowledged;
    }
    ASSERT_EQ(acknowledged, 40);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    Start();
    Player& p = NewClient();
    ASSERT_TRUE(Call(p, [&](auto cb) { p.client->LoginWithUsername("durable", "durable1", cb); }).ok);
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back("key" + std::to_string(i));
    auto back = Call(p, [&](auto cb) { p.client->GetUserData(keys, cb); });
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.data["data"].size(), 40u);
    EXPECT_EQ(back.data["data"]["key39"]["value"], "value39");
}

// Answers write stored text themselves; every string must come out as the JSON library writes it, invalid
// UTF-8 replaced the library's way.
TEST(JsonAnswerText, StringsAreWrittenAsTheJsonLibraryWritesThem) {
    const std::vector<std::string> cases = {
        "",
        "plain",
        "[\n  {\n    \"Key\": 0,\n    \"Value\": 1\n  }\n]",
        "back\\slash, slash / and tab\t, return\r, bell-free \b\f",
        std::string("nul \0 and \x01 \x1f \x7f", 15),
        "Çağrı Öztürk ünlü 中文 😀",
        "\xC3\x28 broken pair",
        "\xED\xA0\x80 surrogate",
        "\xC0\xAF overlong",
        "\xF4\x90\x80\x80 past the last code point",
        "truncated \xE2\x82",
        "\xFF",
    };
    for (const std::string& text : cases) {
        std::string library = json(text).dump(-1, ' ', false, json::error_handler_t::replace);
        std::string out = "x";
        if (util::AppendJsonString(out, text))
            EXPECT_EQ(out, "x" + library) << text;
        else
            EXPECT_EQ(out, "x") << text;  // left to the library
    }
    // The text the answers carry most (ASCII, newlines, quotes, non-ASCII letters) takes the short way.
    std::string out;
    EXPECT_TRUE(util::AppendJsonString(out, cases[2]));
    EXPECT_TRUE(util::AppendJsonString(out, cases[5]));
}

DROVASK_BACKEND_STORES(DataTest);

}  // namespace
}  // namespace backend::test
