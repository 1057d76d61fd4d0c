// The backend facade against the real backend on loopback: logins, reads and their record thresholds, the paged
// write, display-name checks, the profile's fetch-or-create at login and the four friend functions.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "online/PlayFabClientBackend.h"
#include "online/PlayFabManager.h"
#include "platform/backend/Server.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;
using Records = std::vector<std::pair<std::string, std::string>>;

// The client's backend, with a record of the calls that reached it and, when set, a scripted function answer.
class CountingBackend : public PlayFabClientBackend {
public:
    using PlayFabClientBackend::PlayFabClientBackend;
    // Short words for the calls in the order they arrived. A server function is recorded under its
    // own name, with "+event" appended when the event flag was set.
    std::vector<std::string> calls;
    // The number of entries in each write, which shows how a profile was split into pages.
    std::vector<std::size_t> pages;
    std::vector<std::string> names;
    std::vector<nlohmann::json> parameters;
    // While unset, functions go to the real server. Once set, its value is the function's result,
    // and a discarded JSON value stands for an answer that has no result field at all.
    std::optional<nlohmann::json> scriptedResult;

    void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) override {
        // The call is recorded before it is forwarded, so a write that the server then refuses is
        // still counted.
        calls.push_back("write");
        pages.push_back(entries.size());
        PlayFabClientBackend::UpdateUserData(entries, std::move(done));
    }
    void GetUserData(const std::string& id, const std::vector<std::string>& keys, DataDone done) override {
        calls.push_back("read");
        PlayFabClientBackend::GetUserData(id, keys, std::move(done));
    }
    void UpdateDisplayName(const std::string& name, Done done) override {
        calls.push_back("name");
        names.push_back(name);
        PlayFabClientBackend::UpdateDisplayName(name, std::move(done));
    }
    void GetAccountInfoByDisplayName(const std::string& name, Answer done) override {
        calls.push_back("info");
        PlayFabClientBackend::GetAccountInfoByDisplayName(name, std::move(done));
    }
    void ExecuteFunction(const std::string& name, const nlohmann::json& p, bool event, Answer done) override {
        calls.push_back(name + (event ? "+event" : ""));
        parameters.push_back(p);
        // A scripted answer is delivered at once, inside this call, and never reaches the server,
        // so it changes no friend lists. The name and parameters have already been recorded by
        // then.
        if (scriptedResult) {
            nlohmann::json answer = {{"functionName", name}};
            if (!scriptedResult->is_discarded()) answer["functionResult"] = *scriptedResult;
            done(true, backend::Error{}, answer);
            return;
        }
        PlayFabClientBackend::ExecuteFunction(name, p, event, std::move(done));
    }
};

// What one asynchronous call reported. The extra types are the values that its completion carries
// besides success and error, and the tuple is empty when there are none.
template <class... A>
struct Outcome {
    bool answered = false;
    // Counted apart from answered so that a completion that runs twice is noticed.
    int calls = 0;
    bool ok = false;
    std::optional<ServerError> error;
    std::tuple<A...> result;
};

// Each test gets its own server with a new database, one client logged in through the static
// PlayFabManager facade, and a SaveManager. The facade's backend and login fields are static, so
// tests that act as another player swap them and put them back, and TearDown clears them.
class PlayFabManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("playfab");
        backend::ServerConfig config;
        config.storageUrl = (world->dir / "backend.db").string();
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        config.threads = 8;
        config.storageConnections = 2;
        // The limit is copied into the server's configuration here, so a derived fixture has to
        // change friendLimit before it calls this SetUp.
        config.friendLimit = friendLimit;
        config.connectionsPerAddress = 1000;
        server = std::make_unique<backend::Server>(config);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        client = std::make_shared<backend::Client>(server->BaseUrl());
        // The counting backend wraps the fixture's own client. Calls made directly on that client,
        // as WriteRecords does, go to the same account but leave no trace in the records.
        counting = std::make_shared<CountingBackend>(client);
        PlayFabManager::SetBackend(counting);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Menu");
        sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    }
    void TearDown() override {
        // The static facade lets go of the backend first, and the clients are dropped before the
        // server they talk to stops. The world goes last because the database and credential files
        // lie in its folders.
        PlayFabManager::SetBackend(nullptr);
        PlayFabManager::LogOut();
        SaveManager::SetCredentialStore(nullptr);
        others.clear();
        counting.reset();
        client.reset();
        server->Stop();
        world.reset();
    }
    // Steps frames (draining the backend's answers) until `done` holds or 10 s of real time pass.
    bool StepUntil(const std::function<bool()>& done) {
        // The limit is in real time because the answers come from a real server, while the frames
        // advance game time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the clock, so one that already holds returns true without
        // stepping a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Step(0.02);
            // The pause leaves the server's threads time to work. At 1 ms or more per round, 10 s
            // allow at most about 10,000 frames, or 200 s of game time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Turns a call with a completion into one that returns its outcome. The caller's function gets
    // the completion and hands it to the facade, and frames are then stepped until it has run.
    Outcome<> Await(const std::function<void(PlayFabManager::Completion)>& start) {
        Outcome<> o;
        start([&o](bool ok, const PlayFabManager::ErrorOpt& e) {
            o.answered = true;
            ++o.calls;
            o.ok = ok;
            o.error = e;
        });
        EXPECT_TRUE(StepUntil([&] { return o.answered; }));
        // One more frame after the answer gives a second, unwanted completion the chance to arrive
        // before the count is checked. After a timeout the count is 0, so that fails here too.
        world->Step(0.02);
        EXPECT_EQ(o.calls, 1);
        return o;
    }
    // Works as Await does, and keeps the profile the completion carried. It is stored on failure
    // as well, so tests can check that a refused read hands over none.
    Outcome<std::shared_ptr<Profile>> AwaitProfile(const std::function<void(PlayFabManager::ProfileCompletion)>& start) {
        Outcome<std::shared_ptr<Profile>> o;
        start([&o](bool ok, const PlayFabManager::ErrorOpt& e, std::shared_ptr<Profile> p) {
            o.answered = true;
            ++o.calls;
            o.ok = ok;
            o.error = e;
            std::get<0>(o.result) = std::move(p);
        });
        EXPECT_TRUE(StepUntil([&] { return o.answered; }));
        world->Step(0.02);
        EXPECT_EQ(o.calls, 1);
        return o;
    }
    Outcome<std::string> AwaitId(const std::function<void(PlayFabManager::IdCompletion)>& start) {
        Outcome<std::string> o;
        start([&o](bool ok, const PlayFabManager::ErrorOpt& e, const std::string& id) {
            o.answered = true;
            ++o.calls;
            o.ok = ok;
            o.error = e;
            // The id is kept whether or not the call succeeded, because the friend functions also
            // report an id with a refusal.
            std::get<0>(o.result) = id;
        });
        EXPECT_TRUE(StepUntil([&] { return o.answered; }));
        world->Step(0.02);
        EXPECT_EQ(o.calls, 1);
        return o;
    }
    // Gives "(none)" when there was no error, so comparing an expected message with an unexpected
    // success still prints something readable.
    static std::string Text(const Outcome<>& o) { return o.error ? o.error->ToString() : "(none)"; }
    template <class T>
    static std::string Text(const T& o) { return o.error ? o.error->ToString() : "(none)"; }

    // Registers through the facade and becomes that player.
    void Register(const std::string& name) {
        // The password is derived from the name: "Holder" registers with "pw-Holder-long", which a
        // test can spell out again to log in.
        auto r = Await([&](auto cb) { PlayFabManager::RegisterWithQuarnel(name, "pw-" + name + "-long", cb); });
        // A failed assertion here leaves only this helper, not the calling test, which then
        // carries on without a login.
        ASSERT_TRUE(r.ok) << Text(r);
        ASSERT_FALSE(PlayFabManager::playfabID.empty());
    }
    // Another account on its own client, with a display name (and records when given).
    std::shared_ptr<backend::Client> Other(const std::string& account, const std::string& displayName,
                                           const Records& records = {}) {
        // The account is made through its own client and not through the facade, so the player
        // logged in there stays logged in and the counting backend records nothing.
        auto other = std::make_shared<backend::Client>(server->BaseUrl());
        // The fixture holds the client until TearDown, so callers may ignore the returned pointer.
        others.push_back(other);
        int step = 0;
        other->RegisterUser(account, "pw-" + account + "-long", [&](bool ok, const backend::Error& e, const nlohmann::json&) {
            EXPECT_TRUE(ok) << e.name;
            // The name is set from within the registration's answer, since it needs the login that
            // the registration brings. The flag is raised even if naming fails, so such a failure
            // is reported at once and not as a timeout.
            other->UpdateDisplayName(displayName, [&](bool named, const backend::Error& e2, const nlohmann::json&) {
                EXPECT_TRUE(named) << e2.name;
                step = 1;
            });
        });
        EXPECT_TRUE(StepUntil([&] { return step == 1; }));
        if (!records.empty()) WriteRecords(*other, records);
        return other;
    }
    void WriteRecords(backend::Client& c, const Records& records) {
        bool done = false;
        // The records are written as public so that other players can read them, as the tests of
        // foreign profiles do. They go out in one request, past the facade's paging.
        c.UpdateUserData(records, backend::Permission::Public, [&](bool ok, const backend::Error& e, const nlohmann::json&) {
            EXPECT_TRUE(ok) << e.name;
            done = true;
        });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    }
    // Makes the first n records of a fixed list. The first value is "Stored" and the others are
    // their index plus 10, so TotalCoin at index 5 is 15. There are 11 keys, so n must not exceed
    // 11.
    static Records NumberedRecords(int n) {
        static const std::vector<std::string> keys = {"username", "country", "Win_Stat", "Lose_Stat", "Draw_Stat",
                                                      "TotalCoin", "TotalGold", "PlayerLVL", "PlayerXP", "Kills_Stat",
                                                      "Deaths_Stat"};
        Records r;
        for (int i = 0; i < n; ++i) r.emplace_back(keys[static_cast<std::size_t>(i)], i == 0 ? "Stored" : std::to_string(i + 10));
        return r;
    }

    int friendLimit = 25;
    std::unique_ptr<World> world;
    std::unique_ptr<backend::Server> server;
    std::shared_ptr<backend::Client> client;
    std::shared_ptr<CountingBackend> counting;
    std::vector<std::shared_ptr<backend::Client>> others;
    // Points to a component on an object in the scene. The fixture does not own it.
    SaveManager* sm = nullptr;
};

TEST_F(PlayFabManagerTest, LoginsHoldTheirFieldsUntilLogOutAndAFailedOneKeepsThem) {
    Register("Holder");
    std::string id = PlayFabManager::playfabID;
    EXPECT_FALSE(PlayFabManager::token.empty());
    EXPECT_FALSE(PlayFabManager::entityID.empty());

    // A refused login must leave the present one in place, so the id is compared with the one
    // noted before the attempt.
    auto wrong = Await([](auto cb) { PlayFabManager::LoginWithQuarnel("Holder", "not-the-password", cb); });
    EXPECT_FALSE(wrong.ok);
    ASSERT_TRUE(wrong.error && wrong.error->playfabErrorCode());
    EXPECT_EQ(*wrong.error->playfabErrorCode(), 1005);
    EXPECT_EQ(PlayFabManager::playfabID, id);

    auto again = Await([](auto cb) { PlayFabManager::LoginWithQuarnel("Holder", "pw-Holder-long", cb); });
    EXPECT_TRUE(again.ok) << Text(again);
    EXPECT_EQ(PlayFabManager::playfabID, id);

    auto taken = Await([](auto cb) { PlayFabManager::RegisterWithQuarnel("Holder", "pw-other-long", cb); });
    EXPECT_EQ(Text(taken), "Username is already exist");

    // After log-out an unforced synchronisation is refused.
    PlayFabManager::LogOut();
    EXPECT_TRUE(PlayFabManager::playfabID.empty() && PlayFabManager::token.empty() && PlayFabManager::entityID.empty());
    EXPECT_FALSE(PlayFabManager::IsClientLoggedIn());
    // A login method and a loaded profile are set up first, so the synchronisation has something
    // to send and lacks just the login.
    sm->loginInfo->loginMethod = LoginInfo::LoginMethod::Quarnel;
    sm->LoadProfile("Holder");
    // Left empty until the callback runs, which tells "not answered yet" apart from an answer of
    // false.
    std::optional<bool> synced;
    auto writes = counting->pages.size();
    sm->SyncWithWebServer([&](bool ok) { synced = ok; }, false);
    ASSERT_TRUE(StepUntil([&] { return synced.has_value(); }));
    EXPECT_FALSE(*synced);
    // The refusal happens before the backend is involved: no further write was recorded.
    EXPECT_EQ(counting->pages.size(), writes);
}

TEST_F(PlayFabManagerTest, ReadsNeedEnoughRecords) {
    Register("Reader");
    struct Case {
        int records;
        bool found;
    };
    // The two counts sit on either side of the limit: 7 records are too few for a player's own
    // profile and 8 are enough.
    for (const Case& c : {Case{7, false}, Case{8, true}}) {
        auto other = Other("acct" + std::to_string(c.records), "Own" + std::to_string(c.records), NumberedRecords(c.records));
        // Read as that player.
        PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(other));
        auto r = AwaitProfile([](auto cb) { PlayFabManager::GetMyProfile(cb); });
        // The counting backend is put back before the checks, so that a failed assertion cannot
        // leave the other player's backend installed.
        PlayFabManager::SetBackend(counting);
        EXPECT_EQ(r.ok, c.found) << c.records;
        if (c.found) {
            ASSERT_TRUE(std::get<0>(r.result));
            EXPECT_EQ(std::get<0>(r.result)->username(), "Stored");
            EXPECT_EQ(std::get<0>(r.result)->TotalCoin(), 15);
        } else {
            EXPECT_EQ(Text(r), "Player not founded");
            EXPECT_FALSE(std::get<0>(r.result));
        }
    }
    // Another player's profile needs a "username" record.
    Other("named", "Named", {{"username", "Named"}});
    // This player has two records but no username, while the one above has a username and nothing
    // else. The second read below fails although it has more records, so the limit of 8 does not
    // apply to another player's profile.
    Other("nameless", "Nameless", {{"country", "3"}, {"TotalCoin", "9"}});
    auto idA = AwaitId([](auto cb) { PlayFabManager::GetPlayerIDByDisplayName("Named", cb); });
    auto idB = AwaitId([](auto cb) { PlayFabManager::GetPlayerIDByDisplayName("Nameless", cb); });
    ASSERT_TRUE(idA.ok && idB.ok);
    auto ra = AwaitProfile([&](auto cb) { PlayFabManager::GetPlayerProfileID(std::get<0>(idA.result), cb); });
    auto rb = AwaitProfile([&](auto cb) { PlayFabManager::GetPlayerProfileID(std::get<0>(idB.result), cb); });
    EXPECT_TRUE(ra.ok);
    EXPECT_EQ(std::get<0>(ra.result)->username(), "Named");
    EXPECT_FALSE(rb.ok);
    EXPECT_EQ(Text(rb), "Player not founded");
}

TEST_F(PlayFabManagerTest, SaveProfileWritesPagesOfTenByTheStrictTest) {
    Register("Pager");
    Profile full(std::string("Pager"));
    Profile::Dictionary forty;
    // Forty entries fill four pages exactly, which shows that no empty fifth page is sent.
    for (std::size_t i = 0; i < 40; ++i) forty.push_back(full.Data()[i]);
    // A map of one entry is not what gets written: the expected pages are those of the whole
    // profile.
    Profile::Dictionary one{{"username", std::string("Pager")}};
    Profile synced(std::string("Pager"));
    // With this flag off the friend requests are left out, so 47 entries are sent and not 48, and
    // the last page holds 7 instead of 8.
    synced.getFriendRequestsList = false;
    struct Case {
        const char* what;
        Profile* profile;
        std::optional<Profile::Dictionary> map;
        std::vector<std::size_t> pages;
    };
    std::vector<Case> cases = {
        {"whole profile", &full, std::nullopt, {10, 10, 10, 10, 8}},
        {"as the sync sends it", &synced, std::nullopt, {10, 10, 10, 10, 7}},
        {"forty entries", &full, forty, {10, 10, 10, 10}},
        {"a map of one entry", &full, one, {10, 10, 10, 10, 8}},
    };
    for (auto& c : cases) {
        // Cleared for each case, so the sizes compared below belong to one save.
        counting->pages.clear();
        auto r = Await([&](auto cb) { PlayFabManager::SaveProfile(*c.profile, cb, 0, c.map); });
        EXPECT_TRUE(r.ok) << c.what << ": " << Text(r);
        EXPECT_EQ(counting->pages, c.pages) << c.what;
    }
}

TEST_F(PlayFabManagerTest, AFailedPageStopsTheWriteAndIsReportedOnce) {
    // No player is registered in this test, so the client has no login and the first page is
    // refused.
    Profile p(std::string("Nobody"));
    engine::LogCapture log;
    auto r = Await([&](auto cb) { PlayFabManager::SaveProfile(p, cb); });
    // Ten more frames, in which a page sent after the failure or a second report would show up.
    // The whole profile would take five pages, and one attempt is expected.
    world->Run(0.5, 0.05);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(counting->pages.size(), 1u);
    ASSERT_TRUE(r.error && r.error->playfabErrorCode());
    EXPECT_EQ(*r.error->playfabErrorCode(), 1006);
    // Logged as the client's error record.
    EXPECT_TRUE(log.Contains("\"errorCode\":1006"));
}

TEST_F(PlayFabManagerTest, DisplayNameChecksTellFreeTakenAndOwnNames) {
    auto other = Other("holder", "Held");
    Register("Checker");
    ASSERT_TRUE(Await([](auto cb) { PlayFabManager::UpdateDisplayName("Mine", cb); }).ok);
    struct Case {
        const char* name;
        bool useable;
        bool exists;
    };
    // The player's own name passes both checks: it may be used because its holder is the one
    // asking, and it exists because someone holds it.
    for (const Case& c : {Case{"Held", false, true}, Case{"Nobody", true, false}, Case{"Mine", true, true}}) {
        // A new capture for each name, so a message logged for one cannot be blamed on the next.
        // It is examined before the existence checks run, and so speaks for the usability check
        // alone.
        engine::LogCapture log;
        auto u = Await([&](auto cb) { PlayFabManager::CheckDisplayNameIsUseable(c.name, cb); });
        EXPECT_EQ(u.ok, c.useable) << c.name;
        if (!c.useable) {
            EXPECT_EQ(Text(u), "NameNotAvailable") << c.name;
        }
        // A free or taken name is an answer, not a failure: nothing is logged.
        EXPECT_FALSE(log.Contains("errorCode")) << c.name;
        auto e = Await([&](auto cb) { PlayFabManager::CheckDisplayNameIsExist(c.name, cb); });
        EXPECT_EQ(e.ok, c.exists) << c.name;
        if (!c.exists) {
            EXPECT_EQ(Text(e), "Player not founded") << c.name;
        }
        auto id = AwaitId([&](auto cb) { PlayFabManager::GetPlayerIDByDisplayName(c.name, cb); });
        EXPECT_EQ(id.ok, c.exists) << c.name;
        // The id is empty exactly when nobody holds the name, so a failed lookup does not hand on
        // a stale id.
        EXPECT_EQ(std::get<0>(id.result).empty(), !c.exists) << c.name;
    }
}

// ---- fetch or create at login ----

TEST_F(PlayFabManagerTest, RegistrationCreatesTheProfileUnderItsName) {
    Register("Fresh");
    // Drops what registration recorded, so the list below starts with the login's own read.
    counting->calls.clear();
    auto r = AwaitProfile([](auto cb) { PlayFabManager::GetOrCreateProfileForLogin("Fresh", cb); });
    ASSERT_TRUE(r.ok) << Text(r);
    // The order is the creation path: the read finds too few records, the name is looked up and
    // found free, it is claimed, and then the profile follows in five pages.
    EXPECT_EQ(counting->calls, (std::vector<std::string>{"read", "info", "name", "write", "write", "write", "write", "write"}));
    // The completion gets the very object that SaveManager now holds, not a copy.
    EXPECT_EQ(std::get<0>(r.result).get(), sm->profile.get());
    EXPECT_EQ(sm->profile->username(), "Fresh");
    // Reading the profile back from the server shows that the pages were stored and not merely
    // sent.
    auto back = AwaitProfile([](auto cb) { PlayFabManager::GetMyProfile(cb); });
    ASSERT_TRUE(back.ok) << Text(back);
    EXPECT_EQ(std::get<0>(back.result)->username(), "Fresh");
}

TEST_F(PlayFabManagerTest, CreationPadsAndCutsNamesInCodePoints) {
    // Counts UTF-8 characters by skipping continuation bytes, those whose top two bits are 10. The
    // two bytes C3 A7 count as one.
    auto codePoints = [](const std::string& s) {
        std::size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    struct Case {
        std::string login;
        std::size_t length;
        std::string prefix;
    };
    std::string thirty(30, 'x');
    std::string wide;  // 30 two-byte characters
    // Adds two bytes per turn, for 60 bytes in all. Cut to 24 characters the name keeps 48 bytes,
    // where a cut at 24 bytes would keep only 12 characters.
    for (int i = 0; i < 30; ++i) wide += "\xC3\xA7";
    // Short names grow to 4 characters and long ones shrink to 24. The second case already has 4
    // bytes but only 2 characters, so it would stay unpadded if bytes were counted.
    std::vector<Case> cases = {
        {"ab", 4, "ab"},
        {"\xC3\xA7\xC4\x9F", 4, "\xC3\xA7\xC4\x9F"},
        {thirty, 24, std::string(24, 'x')},
        {wide, 24, wide.substr(0, 48)},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs an account without records, since an account with a stored profile would
        // not go through creation.
        Register("pad" + std::to_string(n++));
        counting->names.clear();
        auto r = AwaitProfile([&](auto cb) { PlayFabManager::GetOrCreateProfileForLogin(c.login, cb); });
        ASSERT_TRUE(r.ok) << Text(r);
        ASSERT_EQ(counting->names.size(), 1u);
        const std::string& name = counting->names[0];
        EXPECT_EQ(codePoints(name), c.length) << name;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix. The characters added as padding are left open.
        EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
        EXPECT_EQ(sm->profile->username(), name);
        // The next login must not start from the profile this one created.
        sm->profile.reset();
    }
}

TEST_F(PlayFabManagerTest, ATakenNameGetsThreeCharactersAndLosesItsFrontThenASecondHitFails) {
    std::string name(24, 'q');
    Other("first", name);
    Register("Second");
    counting->names.clear();
    auto r = AwaitProfile([&](auto cb) { PlayFabManager::GetOrCreateProfileForLogin(name, cb); });
    ASSERT_TRUE(r.ok) << Text(r);
    ASSERT_EQ(counting->names.size(), 1u);
    const std::string& second = counting->names[0];
    // The taken name has 24 characters and gets 3 more, making 27. Two are cut from the front to
    // leave 25: 22 of the original letters and the 3 new ones.
    EXPECT_EQ(second.size(), 25u);
    EXPECT_EQ(second.substr(0, 22), std::string(22, 'q'));
    EXPECT_NE(second.substr(22), "qqq");

    // The same draw again finds both names taken: the second check's failure, with no third attempt.
    std::string third = "Third";
    Other("held", third);
    Register("Fourth");
    engine::Random::InitState(77);
    // Repeats the facade's own draw: one number from the engine's generator seeds a local one,
    // which then gives three letters. This yields the second name in advance, so that another
    // account can take it.
    std::mt19937 predict(engine::Random::NextUInt());
    std::string retry = "Third";
    for (int i = 0; i < 3; ++i) retry += Extension::GetRandomLetter(predict);
    Other("retry", retry);
    // The seed is set again after Other has run, because the frames stepped there could use up
    // numbers. The facade must start from the same state as the prediction.
    engine::Random::InitState(77);
    counting->calls.clear();
    auto twice = AwaitProfile([&](auto cb) { PlayFabManager::GetOrCreateProfileForLogin(third, cb); });
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(Text(twice), "NameNotAvailable");
    EXPECT_FALSE(std::get<0>(twice.result));
    // There are two name checks and then nothing more: no name is claimed and no record is
    // written.
    EXPECT_EQ(counting->calls, (std::vector<std::string>{"read", "info", "info"}));
}

TEST_F(PlayFabManagerTest, ARetriedCreationKeepsTheNameItAlreadyHolds) {
    Register("Retry");
    // Holding the name but no records is the state left by a creation that stopped after claiming
    // the name.
    ASSERT_TRUE(Await([](auto cb) { PlayFabManager::UpdateDisplayName("Retry", cb); }).ok);
    counting->names.clear();
    auto r = AwaitProfile([](auto cb) { PlayFabManager::GetOrCreateProfileForLogin("Retry", cb); });
    ASSERT_TRUE(r.ok) << Text(r);
    // The name is sent again unchanged. Had the player's own name been taken for a collision,
    // three letters would have been added.
    EXPECT_EQ(counting->names, (std::vector<std::string>{"Retry"}));
}

TEST_F(PlayFabManagerTest, CreationKeepsTheBackendsFriendListsNotALocalFiles) {
    auto sender = Other("sender", "Sender");
    Register("Popular");
    ASSERT_TRUE(Await([](auto cb) { PlayFabManager::UpdateDisplayName("Popular", cb); }).ok);
    // Sender asks for friendship before the profile exists.
    bool sent = false;
    // The request is sent straight from the sender's client, so the facade remains logged in as
    // the receiver.
    sender->ExecuteFunction("addFriend", {{"senderID", sender->CurrentLogin()->playerId}, {"friendID", PlayFabManager::playfabID}},
                            false, [&](bool ok, const backend::Error&, const nlohmann::json& r) {
                                EXPECT_TRUE(ok);
                                EXPECT_EQ(r.value("functionResult", ""), "Successful");
                                sent = true;
                            });
    ASSERT_TRUE(StepUntil([&] { return sent; }));
    // A stale local file of that name with lists of its own.
    sm->LoadProfile("Popular");
    sm->profile->SetfriendList(NameList{"Ghost"});
    sm->profile->SetfriendRequestsList(NameList{"Phantom"});
    // Writes the invented lists to the local file. The profile is then dropped, so the login has
    // to load that file if it wants it.
    sm->SaveLocal(true);
    sm->profile.reset();

    auto r = AwaitProfile([](auto cb) { PlayFabManager::GetOrCreateProfileForLogin("Popular", cb); });
    ASSERT_TRUE(r.ok) << Text(r);
    EXPECT_EQ(sm->profile->friendList(), NameList{});
    // Neither Ghost nor Phantom survives: both lists come from the backend, where the one pending
    // request is the sender's.
    EXPECT_EQ(sm->profile->friendRequestsList(), NameList{"Sender"});
}

TEST_F(PlayFabManagerTest, AnExistingBackendProfileIsAppliedFromTenRecords) {
    struct Case {
        int records;
        bool applied;
    };
    int n = 0;
    // At login 10 records are needed before a stored profile is applied, more than the 8 that
    // GetMyProfile accepts. With 9 the login goes on to creation.
    for (const Case& c : {Case{10, true}, Case{9, false}}) {
        Register("apply" + std::to_string(n++));
        WriteRecords(*client, NumberedRecords(c.records));
        sm->profile = std::make_shared<Profile>(std::string("Current"));
        counting->calls.clear();
        auto r = AwaitProfile([](auto cb) { PlayFabManager::GetOrCreateProfileForLogin("Current", cb); });
        ASSERT_TRUE(r.ok) << Text(r);
        if (c.applied) {
            // A single read and nothing after it: an applied profile claims no name and writes
            // nothing back.
            EXPECT_EQ(counting->calls, (std::vector<std::string>{"read"}));
            EXPECT_EQ(sm->profile->username(), "Stored");
            EXPECT_EQ(sm->profile->TotalCoin(), 15);
            // Values that have just come from the backend must not be marked as changes still to
            // be sent.
            EXPECT_FALSE(sm->profile->anyUpdate);
        } else {
            // The second call is the name check that begins creation. If the login had stopped
            // after the read, at() would throw and fail the test.
            EXPECT_EQ(counting->calls.at(1), "info") << c.records;
        }
    }
}

TEST_F(PlayFabManagerTest, ALoginOverANotFilledRecordLoadsItsOwnProfile) {
    // A guest's file stays as it was; the blank record left by a log-out takes nobody's records.
    sm->LoadProfile("GuestA");
    sm->profile->SetTotalCoin(77);
    sm->SaveLocal(true);
    // The test keeps its own pointer to the blank profile, so it can still be inspected after
    // SaveManager has moved on to another one.
    auto blank = std::make_shared<Profile>();
    sm->profile = blank;
    Register("PlayerB");
    WriteRecords(*client, NumberedRecords(10));
    auto r = AwaitProfile([](auto cb) { PlayFabManager::GetOrCreateProfileForLogin("PlayerB", cb); });
    ASSERT_TRUE(r.ok) << Text(r);
    // The login must put a new profile in place and not fill the blank one, which is still without
    // a username afterwards.
    EXPECT_NE(sm->profile.get(), blank.get());
    EXPECT_EQ(sm->profile->username(), "Stored");
    EXPECT_FALSE(blank->username().has_value());
    sm->LoadProfile("GuestA");
    // The guest's 77 coins are read from the file again. Had the stored records been saved over
    // it, this would be 15.
    EXPECT_EQ(sm->profile->TotalCoin(), 77);
}

// ---- friend functions ----

TEST_F(PlayFabManagerTest, FriendWordsFollowTheServerFunctions) {
    // Bee gets a username record because her profile is read at the end of the test, and without
    // it that read would find no player.
    auto b = Other("bee", "Bee", {{"username", "Bee"}});
    auto c = Other("cee", "Cee");
    Register("Aye");
    ASSERT_TRUE(Await([](auto cb) { PlayFabManager::UpdateDisplayName("Aye", cb); }).ok);
    std::string me = PlayFabManager::playfabID;
    // Acts as another player. Both the backend and the static id have to change, because the
    // facade puts the static id into the function's parameters while the backend carries the
    // login.
    auto as = [&](std::shared_ptr<backend::Client> who) {
        PlayFabManager::SetBackend(std::make_shared<CountingBackend>(who));
        PlayFabManager::playfabID = who->CurrentLogin()->playerId;
    };
    auto asMe = [&] {
        PlayFabManager::SetBackend(counting);
        PlayFabManager::playfabID = me;
    };
    using Op = void (*)(const std::string&, PlayFabManager::IdCompletion);
    struct Step {
        const char* what;
        std::shared_ptr<backend::Client> who;  // null: Ay
        Op op;
        const char* name;
        const char* text;  // "" for success
    };
    // The steps build on one another and cannot be reordered. Aye's request to Bee has to be
    // pending before Bee can accept it, and they have to be friends before the repeated request
    // and the removal mean anything. Cee's request exists so that Aye has one to deny.
    std::vector<Step> steps = {
        {"request", nullptr, &PlayFabManager::SendFriendRequest, "Bee", ""},
        {"request again", nullptr, &PlayFabManager::SendFriendRequest, "Bee", "You already sent friend request to this player"},
        {"accept unsent", c, &PlayFabManager::AcceptFriendRequest, "Aye", "The player is not sent to you a friend request"},
        {"accept", b, &PlayFabManager::AcceptFriendRequest, "Aye", ""},
        {"request a friend", nullptr, &PlayFabManager::SendFriendRequest, "Bee", "The player is already your friend"},
        {"C requests Aye", c, &PlayFabManager::SendFriendRequest, "Aye", ""},
        {"deny", nullptr, &PlayFabManager::DenyFriendRequest, "Cee", ""},
        {"deny again", nullptr, &PlayFabManager::DenyFriendRequest, "Cee", "Update error"},
        {"remove", b, &PlayFabManager::RemoveFriend, "Aye", ""},
        {"remove again", b, &PlayFabManager::RemoveFriend, "Aye", "The player is not your friend"},
        {"unknown name", nullptr, &PlayFabManager::SendFriendRequest, "Nobody", "Player not found"},
    };
    for (const auto& s : steps) {
        if (s.who) as(s.who); else asMe();
        auto r = AwaitId([&](auto cb) { s.op(s.name, cb); });
        EXPECT_EQ(r.ok, std::string(s.text).empty()) << s.what;
        if (!r.ok) {
            EXPECT_EQ(Text(r), s.text) << s.what;
        }
        // Even a refusal by the server reports the other player's id. It is empty only when the
        // name lookup failed and no function was called.
        EXPECT_EQ(std::get<0>(r.result).empty(), std::string(s.what) == "unknown name") << s.what;
    }
    asMe();
    // Both sides' lists show the end state: no friends, no requests.
    auto idB = AwaitId([](auto cb) { PlayFabManager::GetPlayerIDByDisplayName("Bee", cb); });
    auto bee = AwaitProfile([&](auto cb) { PlayFabManager::GetPlayerProfileID(std::get<0>(idB.result), cb); });
    ASSERT_TRUE(bee.ok) << Text(bee);
    EXPECT_EQ(std::get<0>(bee.result)->friendList(), NameList{});
    EXPECT_EQ(std::get<0>(bee.result)->friendRequestsList(), NameList{});
}

TEST_F(PlayFabManagerTest, FriendFunctionsSendTheirFieldsWithAnEvent) {
    auto b = Other("bee", "Bee");
    Register("Aye");
    std::string bee = b->CurrentLogin()->playerId, me = PlayFabManager::playfabID;
    // With a scripted success the cases do not depend on friendships that exist on the server, so
    // they can run in this order without setting any up.
    counting->scriptedResult = "Successful";
    using Op = void (*)(const std::string&, PlayFabManager::IdCompletion);
    struct Case {
        Op op;
        const char* function;
        nlohmann::json fields;
    };
    // The roles turn round between calls: the player asking is the sender of a new request but the
    // receiver when answering one. A denial identifies the sender by display name, the others use
    // ids.
    std::vector<Case> cases = {
        {&PlayFabManager::SendFriendRequest, "addFriend", {{"senderID", me}, {"friendID", bee}}},
        {&PlayFabManager::AcceptFriendRequest, "acceptFriendRequest", {{"senderID", bee}, {"receiverID", me}}},
        {&PlayFabManager::DenyFriendRequest, "denyFriendRequest", {{"senderName", "Bee"}, {"receiverID", me}}},
        {&PlayFabManager::RemoveFriend, "removeFriend", {{"removerID", me}, {"friendID", bee}}},
    };
    for (const auto& c : cases) {
        counting->calls.clear();
        counting->parameters.clear();
        auto r = AwaitId([&](auto cb) { c.op("Bee", cb); });
        EXPECT_TRUE(r.ok) << c.function;
        EXPECT_EQ(std::get<0>(r.result), bee) << c.function;
        // The name is first resolved to an id and then the function is called once, with its event
        // flag set.
        EXPECT_EQ(counting->calls, (std::vector<std::string>{"info", std::string(c.function) + "+event"}));
        ASSERT_EQ(counting->parameters.size(), 1u);
        EXPECT_EQ(counting->parameters[0], c.fields) << c.function;
    }
}

TEST_F(PlayFabManagerTest, FriendResultWordsAreReadInTheirOrder) {
    Other("bee", "Bee");
    Register("Aye");
    using Op = void (*)(const std::string&, PlayFabManager::IdCompletion);
    Op add = &PlayFabManager::SendFriendRequest, accept = &PlayFabManager::AcceptFriendRequest,
       deny = &PlayFabManager::DenyFriendRequest, remove = &PlayFabManager::RemoveFriend;
    // A discarded value makes the backend leave the result field out. That differs from the null
    // case below, where the field is present and holds null.
    nlohmann::json nothing = nlohmann::json::value_t::discarded;
    struct Case {
        Op op;
        nlohmann::json result;
        const char* text;  // "" for success
    };
    // Results are searched for words, so the order of the tests matters. "PlayerMaxFriendsReached"
    // contains "MaxFriendsReached" and has to be tried first. Where two words occur, "Successful"
    // wins over "NotUpdated", "NotUpdated" over "AlreadyMyFriend" and so does "NotGetted". A word
    // that the function does not expect, such as "PlayerIsNotFriend" for a denial, gives the
    // unknown error.
    std::vector<Case> cases = {
        {add, "x PlayerMaxFriendsReached", "The player is have reached the maximum number of friends"},
        {add, "MaxFriendsReached", "You have reached the maximum number of friends"},
        {accept, "PlayerMaxFriendsReached", "The player is have reached the maximum number of friends"},
        {accept, "NotUpdated AlreadyMyFriend", "Update error"},
        {add, "AlreadyMyFriend NotGetted", "Unable to get data"},
        {remove, "Successful NotUpdated", ""},
        {deny, "PlayerIsNotFriend", "Unknown error"},
        {add, nothing, "Unknown error"},
        {accept, nothing, "Unknown error"},
        {deny, nullptr, "Unknown error"},
        {remove, "", "Unknown error"},
    };
    for (const auto& c : cases) {
        counting->scriptedResult = c.result;
        auto r = AwaitId([&](auto cb) { c.op("Bee", cb); });
        EXPECT_EQ(r.ok, std::string(c.text).empty()) << c.result.dump();
        if (!r.ok) {
            EXPECT_EQ(Text(r), c.text) << c.result.dump();
        }
        // The lookup of Bee succeeds in each case, so her id is reported whatever the function
        // answered.
        EXPECT_FALSE(std::get<0>(r.result).empty());
    }
}

// The same fixture with a server that allows each player one friend, so a single friendship fills
// a list.
class PlayFabFriendLimitTest : public PlayFabManagerTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which copies the value into the server's
        // configuration and starts the server.
        friendLimit = 1;
        PlayFabManagerTest::SetUp();
    }
};

TEST_F(PlayFabFriendLimitTest, AFullListIsTheOtherPlayersOrOurOwn) {
    auto b = Other("bee", "Bee");
    auto c = Other("cee", "Cee");
    Register("Aye");
    ASSERT_TRUE(Await([](auto cb) { PlayFabManager::UpdateDisplayName("Aye", cb); }).ok);
    std::string me = PlayFabManager::playfabID;
    // Aye asks and Bee accepts below, after which both have one friend and are at the limit.
    ASSERT_TRUE(AwaitId([](auto cb) { PlayFabManager::SendFriendRequest("Bee", cb); }).ok);
    PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(b));
    PlayFabManager::playfabID = b->CurrentLogin()->playerId;
    ASSERT_TRUE(AwaitId([](auto cb) { PlayFabManager::AcceptFriendRequest("Aye", cb); }).ok);
    // Cee asks Aye, whose list is full.
    PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(c));
    // Acting as Cee takes the new backend and her id together, since the facade reads its own
    // player's id from this field.
    PlayFabManager::playfabID = c->CurrentLogin()->playerId;
    EXPECT_EQ(Text(AwaitId([](auto cb) { PlayFabManager::SendFriendRequest("Aye", cb); })),
              "The player is have reached the maximum number of friends");
    // Aye, full, asks Cee.
    PlayFabManager::SetBackend(counting);
    PlayFabManager::playfabID = me;
    // Cee still has no friends, so the list that blocks this request is the asking player's own,
    // and the message changes accordingly.
    EXPECT_EQ(Text(AwaitId([](auto cb) { PlayFabManager::SendFriendRequest("Cee", cb); })),
              "You have reached the maximum number of friends");
}

}  // namespace
