// Push messages between players through the web relay of a real backend on loopback, on a fake clock: the
// form and its escapes, the relay's answers, fresh and stale friend messages in and out of the menu, the
// per-kind throttle, the device token's states and the session push delivery runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "online/BackendSession.h"
#include "online/FirebaseManager.h"
#include "online/FirebaseMessagingModal.h"
#include "online/PlayFabClientBackend.h"
#include "online/PlayFabManager.h"
#include "online/RelayReply.h"
#include "online/WebServerCommunication.h"
#include "platform/backend/Server.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/sdk/Services.h"
#include "tests/foundation/World.h"

namespace {

// The game's own code when present, else the backend's, else -1.
int CodeOf(const ServerError& e) {
    if (e.serverErrorCode()) return static_cast<int>(*e.serverErrorCode());
    return e.playfabErrorCode().value_or(-1);
}

using testworld::World;
using testworld::WriteFile;

const std::string A = "\xE2\x88\x80", S = "\xCE\xA3";  // the data field's markers

// 15.01.2027 08:00:00 UTC
constexpr std::int64_t kStart = 1'800'000'000;

TEST(FirebaseMessagingModal, SerializedDataEscapesItsMarkers) {
    struct Case {
        std::optional<FirebaseMessagingModal::Data> data;
        std::string text;
    } cases[] = {
        {std::nullopt, ""},
        {FirebaseMessagingModal::Data{}, ""},
        {FirebaseMessagingModal::Data{{"AddedAsFriend", "Player4821"}}, "AddedAsFriend" + A + "Player4821" + S},
        {FirebaseMessagingModal::Data{{"b", "2"}, {"a", "1"}}, "b" + A + "2" + S + "a" + A + "1" + S},  // in order
        {FirebaseMessagingModal::Data{{"AddedAsFriend", "Ali" + S + "Veli" + A + "\\"}},
         "AddedAsFriend" + A + "Ali\\" + S + "Veli\\" + A + "\\\\" + S},
        {FirebaseMessagingModal::Data{{"K" + A, "v"}}, "K\\" + A + A + "v" + S},
    };
    for (const auto& c : cases) {
        FirebaseMessagingModal m;
        m.data = c.data;
        EXPECT_EQ(m.GetSerializedData(), c.text);
    }
}

TEST(RelayReply, RepliesReadAsTheErrorsTheyName) {
    struct Case {
        std::string reply;
        bool ok;
        int code;
        std::string name;
    } cases[] = {
        {"([SUCCESSFUL])", true, 0, ""},
        {"queued ([SUCCESSFUL])\n", true, 0, ""},
        {"([ERROR]) NotSentNotification", false, 19, "NotSentNotification"},
        {"([ERROR]):NotUpdated", false, 4, "NotUpdated"},
        {"([ERROR]) NameNotAvailable", false, 1058, "NameNotAvailable"},  // a backend code by its name
        {"<html>bad gateway</html>", false, 5, "ParseDataError"},
        {"", false, 5, "ParseDataError"},
        // The code follows the marker and one separator wherever the marker stands; short replies name nothing.
        {"<b>([ERROR]) NotUpdated", false, 4, "NotUpdated"},
        {"([ERROR])", false, -1, ""},
        {"([ERROR]) ", false, -1, ""},
        {"([ERROR])" + S + "NotSentNotification", false, 19, "NotSentNotification"},
        {"([ERROR]) notsentnotification", false, -1, "notsentnotification"},
    };
    for (const auto& c : cases) {
        auto error = relayreply::ReadReply(c.reply);
        EXPECT_EQ(!error, c.ok) << c.reply;
        if (!error) continue;
        EXPECT_EQ(CodeOf(*error), c.code) << c.reply;
        EXPECT_EQ(error->errorString(), c.name) << c.reply;
    }
}

TEST(RelayReply, TokensTravelOverHttpsOrToThisMachineOnly) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://relay.example/sendFirebaseMessage.php", true},
        {"http://127.0.0.1:8080/sendFirebaseMessage.php", true},
        {"http://localhost/sendFirebaseMessage.php", true},
        {"http://[::1]:9/sendFirebaseMessage.php", true},
        {"http://relay.example/sendFirebaseMessage.php", false},
        {"http://127.0.0.1.relay.example/x", false},
        {"ftp://127.0.0.1/x", false},
        {"/sendFirebaseMessage.php", false},
    };
    for (const auto& c : cases) EXPECT_EQ(relayreply::AddressAllowed(c.url), c.allowed) << c.url;
}

class PushMessages : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("push");
        engine::WallClock::SetSource([this] { return clientNow.load() * 1000 + 400; });
        WriteFile(world->content / "build.json", R"({"scenes":["Splash","Menu","Arena"]})");
        for (const char* scene : {"Splash", "Menu", "Arena"})
            WriteFile(world->content / "scenes" / (std::string(scene) + ".json"), R"({"objects":[]})");

        backend::ServerConfig config;
        config.storageUrl = (world->dir / "backend.db").string();
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        config.threads = 8;
        config.storageConnections = 2;
        config.clock = [this] { return clientNow.load() - messageAge.load(); };
        server = std::make_unique<backend::Server>(config);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;

        sdk::SdkConfig sc;
        sc.backendUrl = server->BaseUrl();
        sc.pushWaitSeconds = 1;
        sdk::ServicesOptions so;
        so.contentRoot = world->content;
        so.dataFolder = world->data;
        so.probeReachabilityAtStart = false;
        so.credentials = sdk::CredentialStore::Options{world->data / "sdk-credentials.bin", world->dir / "keys" / "sdk"};
        services = std::make_unique<sdk::Services>(so, sc);

        client = std::make_shared<backend::Client>(server->BaseUrl());
        PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(client));
        BackendSession::Install(client);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        ASSERT_TRUE(engine::SceneManager::LoadScene(1));
        world->Step();
        sm = Persistent("SaveManager")->AddComponent<SaveManager>();
        relay = Persistent("WebServerCommunication")->AddComponent<WebServerCommunication>();
        FirebaseManager::RefreshFriendsPanel = [this] { ++panelRefreshes; };
    }
    void TearDown() override {
        FirebaseManager::RefreshFriendsPanel = nullptr;
        BackendSession::Install(nullptr);
        PlayFabManager::SetBackend(nullptr);
        PlayFabManager::playfabID.clear();
        SaveManager::SetCredentialStore(nullptr);
        services.reset();
        client.reset();
        server->Stop();
        world.reset();
        engine::WallClock::SetSource({});
    }
    engine::GameObject* Persistent(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        engine::DontDestroyOnLoad(go);
        return go;
    }
    bool StepUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // A registered player with a display name; `installed` logs in the game's own client.
    std::string Register(backend::Client& c, const std::string& name) {
        std::string id;
        bool answered = false;
        c.RegisterUser(name, "pw-" + name + "-long", [&](bool ok, const backend::Error& e, const nlohmann::json& r) {
            EXPECT_TRUE(ok) << e.name;
            id = r.value("playerId", "");
            c.UpdateDisplayName(name, [&](bool named, const backend::Error& e2, const nlohmann::json&) {
                EXPECT_TRUE(named) << e2.name;
                answered = true;
            });
        });
        EXPECT_TRUE(StepUntil([&] { return answered; }));
        return id;
    }
    // Logs the game in as `name` with its own account and a filled profile.
    void LogIn(const std::string& name) {
        PlayFabManager::playfabID = Register(*client, name);
        sm->loginInfo->loginMethod = LoginInfo::LoginMethod::Quarnel;
        sm->LoadProfile(name);
        // A logged-in player's record is on the backend (the login's creation writes it), so reads find it.
        bool saved = false;
        PlayFabManager::SaveProfile(*sm->profile, [&](bool ok, const std::optional<ServerError>& e) {
            EXPECT_TRUE(ok) << (e ? e->GetErrorString() : "");
            saved = true;
        });
        EXPECT_TRUE(StepUntil([&] { return saved; }));
    }
    FirebaseManager* StartPush() {
        auto* fm = Persistent("FirebaseManager")->AddComponent<FirebaseManager>();
        world->Step();
        EXPECT_TRUE(StepUntil([&] { return !fm->token.empty(); }));
        return fm;
    }
    // Sends through the game's relay client and waits for its answer.
    std::optional<ServerError> Send(const std::string& clientID, FirebaseMessagingModal::Data data) {
        FirebaseMessagingModal m{"-", "-", clientID, true, std::move(data)};
        std::optional<std::optional<ServerError>> outcome;
        relay->SendFirebaseMessaging(m, [&](bool ok, const std::optional<ServerError>& e) {
            EXPECT_EQ(ok, !e);
            outcome = e;
        });
        EXPECT_TRUE(StepUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(relayreply::ParseDataError());
    }

    std::unique_ptr<World> world;
    std::atomic<std::int64_t> clientNow{kStart}, messageAge{0};
    std::unique_ptr<backend::Server> server;
    std::unique_ptr<sdk::Services> services;
    std::shared_ptr<backend::Client> client;
    SaveManager* sm = nullptr;
    WebServerCommunication* relay = nullptr;
    int panelRefreshes = 0;
};

TEST_F(PushMessages, EachBackendLoginHandsPushDeliveryItsSession) {
    StartPush();
    auto& push = services->Push();
    EXPECT_FALSE(push.Polling());
    LogIn("First");
    ASSERT_TRUE(StepUntil([&] { return push.Registered(); }));
    EXPECT_TRUE(push.Polling());
    bool out = false;
    client->Logout([&](bool, const backend::Error&, const nlohmann::json&) { out = true; });
    ASSERT_TRUE(StepUntil([&] { return out && !push.Polling() && !push.Registered(); }));  // delivery stops
    LogIn("Second");
    ASSERT_TRUE(StepUntil([&] { return push.Registered(); }));
    // The device now delivers the second player's messages.
    EXPECT_EQ(Send(push.Token(), {{"InviteToGame", "x"}}), std::nullopt);
}

TEST_F(PushMessages, AFriendRequestArrivesWholeAndReloadsTheListsInTheMenu) {
    FirebaseManager* fm = StartPush();
    LogIn("Receiver");
    ASSERT_TRUE(StepUntil([&] { return services->Push().Registered(); }));
    // Another player asks to be a friend; the server writes the request into the receiver's data.
    backend::Client requester(server->BaseUrl());
    std::string requesterId = Register(requester, "Requester");
    bool asked = false;
    requester.ExecuteFunction("addFriend", {{"senderID", requesterId}, {"friendID", PlayFabManager::playfabID}}, true,
                              [&](bool ok, const backend::Error&, const nlohmann::json& r) {
                                  EXPECT_TRUE(ok);
                                  EXPECT_EQ(r.value("functionResult", ""), "Successful");
                                  asked = true;
                              });
    ASSERT_TRUE(StepUntil([&] { return asked; }));
    EXPECT_FALSE(sm->profile->friendRequestsList() && !sm->profile->friendRequestsList()->empty());

    std::vector<sdk::StringMap> received;
    services->Push().MessageReceived.Subscribe([&](const sdk::PushMessage& m) { received.push_back(m.data); });
    const std::string name = "Ali" + S + "Veli" + A + "\\";
    EXPECT_EQ(Send(fm->token, {{"AddedAsFriend", name}}), std::nullopt);
    ASSERT_TRUE(StepUntil([&] { return panelRefreshes == 1; }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].at("AddedAsFriend"), name);
    EXPECT_EQ(received[0].at("SentDate"), "15.01.2027 08:00:00");
    ASSERT_TRUE(sm->profile->friendRequestsList());
    EXPECT_EQ(*sm->profile->friendRequestsList(), (NameList{"Requester"}));
    EXPECT_EQ(engine::PlayerPrefs::GetString(FirebaseManager::ThrottleKey("AddedAsFriend")), "15.01.2027 08:00:00");
}

TEST_F(PushMessages, FreshMessagesInTheMenuAreActedOnOncePerThreeSecondsPerKind) {
    FirebaseManager* fm = StartPush();
    LogIn("Listener");
    ASSERT_TRUE(StepUntil([&] { return services->Push().Registered(); }));
    int arrived = 0;
    services->Push().MessageReceived.Subscribe([&](const sdk::PushMessage&) { ++arrived; });
    const std::string never = FirebaseManager::kNeverCalled;
    struct Step {
        const char* what;
        int advance, age, scene;
        FirebaseMessagingModal::Data data;
        bool handled;
    } steps[] = {
        {"12 s old is fresh", 0, 12, 1, {{"AddedAsFriend", "p"}}, true},
        {"2 s later: same kind throttled", 2, 0, 1, {{"AddedAsFriend", "p"}}, false},
        {"another kind has its own stamp", 0, 0, 1, {{"AcceptedFriendRequest", "p"}}, true},
        {"13 s old is stale", 1, 13, 1, {{"AddedAsFriend", "p"}}, false},
        {"3 s after the first", 0, 0, 1, {{"RemovedFromFriendList", "p"}, {"AddedAsFriend", "p"}}, true},
        {"during a match", 5, 0, 2, {{"RemovedFromFriendList", "p"}}, false},
        {"not a friend kind", 0, 0, 1, {{"InviteToGame", "p"}}, false},
        {"back in the menu", 0, 0, 1, {{"RemovedFromFriendList", "p"}}, true},
    };
    std::map<std::string, std::string> stamps;
    int handled = 0;
    for (const auto& s : steps) {
        clientNow += s.advance;
        messageAge = s.age;
        if (engine::SceneManager::GetActiveScene().BuildIndex() != s.scene) {
            ASSERT_TRUE(engine::SceneManager::LoadScene(s.scene));
            world->Step();
        }
        int before = arrived;
        EXPECT_EQ(Send(fm->token, s.data), std::nullopt) << s.what;
        ASSERT_TRUE(StepUntil([&] { return arrived > before; })) << s.what;
        if (s.handled) {
            bool added = std::any_of(s.data.begin(), s.data.end(), [](auto& e) { return e.first == "AddedAsFriend"; });
            std::string kind = added ? "AddedAsFriend" : s.data.front().first;
            stamps[kind] = Extension::ConvertDateTimeToString(Extension::DateTime(std::chrono::seconds(clientNow.load())));
            ++handled;
            ASSERT_TRUE(StepUntil([&] { return panelRefreshes == handled; })) << s.what;
        }
        for (const char* kind : {"AddedAsFriend", "AcceptedFriendRequest", "RemovedFromFriendList"}) {
            auto want = stamps.count(kind) ? stamps[kind] : never;
            EXPECT_EQ(engine::PlayerPrefs::GetString(FirebaseManager::ThrottleKey(kind), never), want) << s.what << " " << kind;
        }
        world->Run(0.2, 0.02);
        EXPECT_EQ(panelRefreshes, handled) << s.what;
    }
}

TEST_F(PushMessages, ThrottleStampsAfterNowOrUnreadableDoNotBlockTheKind) {
    FirebaseManager* fm = StartPush();
    LogIn("Stamped");
    ASSERT_TRUE(StepUntil([&] { return services->Push().Registered(); }));
    int arrived = 0;
    services->Push().MessageReceived.Subscribe([&](const sdk::PushMessage&) { ++arrived; });
    auto deliver = [&](const char* kind) {
        int before = arrived;
        EXPECT_EQ(Send(fm->token, {{kind, "p"}}), std::nullopt);
        EXPECT_TRUE(StepUntil([&] { return arrived > before; }));
        world->Run(0.2, 0.02);
    };
    // A stamp from a clock that ran ahead counts as now: a message at once waits, one 3 s later is handled.
    engine::PlayerPrefs::SetString(FirebaseManager::ThrottleKey("AddedAsFriend"), "01.01.2031 00:00:00");
    deliver("AddedAsFriend");
    EXPECT_EQ(panelRefreshes, 0);
    clientNow += 3;
    deliver("AddedAsFriend");
    ASSERT_TRUE(StepUntil([&] { return panelRefreshes == 1; }));
    // An unreadable stamp counts as never called.
    engine::PlayerPrefs::SetString(FirebaseManager::ThrottleKey("AcceptedFriendRequest"), "yesterday");
    deliver("AcceptedFriendRequest");
    ASSERT_TRUE(StepUntil([&] { return panelRefreshes == 2; }));
}

TEST_F(PushMessages, RelayAnswersReachTheCallerAsTheirErrors) {
    FirebaseManager* fm = StartPush();
    // Not logged in: the relay refuses the post (HTTP 401), a transport-level failure.
    auto anonymous = Send(fm->token, {{"AddedAsFriend", "p"}});
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(CodeOf(*anonymous), 0);
    EXPECT_EQ(anonymous->errorString(), "ConnectionError");
    LogIn("Sender");
    ASSERT_TRUE(StepUntil([&] { return services->Push().Registered(); }));
    EXPECT_EQ(Send(fm->token, {}), std::nullopt);  // an empty data field still travels
    auto nobody = Send("no-device-holds-this-token", {{"AddedAsFriend", "p"}});
    ASSERT_TRUE(nobody);
    EXPECT_EQ(CodeOf(*nobody), 19);
    EXPECT_EQ(nobody->errorString(), "NotSentNotification");
    // Plain HTTP to another machine is refused before anything is sent.
    relay->WebServerURL = "http://relay.example";
    auto refused = Send(fm->token, {{"AddedAsFriend", "p"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->errorString(), "ConnectionError");
    // Nothing listening.
    relay->WebServerURL = "http://127.0.0.1:1";
    auto down = Send(fm->token, {{"AddedAsFriend", "p"}});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->errorString(), "ConnectionError");
}

TEST_F(PushMessages, TheTokenIsSentOnceLoggedInAndAgainAfterAFailedSync) {
    FirebaseManager* fm = StartPush();
    const std::string token = fm->token;
    // Received before login: kept, not sent.
    EXPECT_TRUE(fm->changedToken);
    EXPECT_FALSE(fm->syncedToken);
    EXPECT_EQ(engine::PlayerPrefs::GetString(FirebaseManager::kTokenPref, "."), ".");

    // Logged in, but the save is refused at once (no backend player id): the token stays to be sent.
    sm->loginInfo->loginMethod = LoginInfo::LoginMethod::Quarnel;
    sm->LoadProfile("Refused");
    ASSERT_TRUE(sm->IsLoggedIn());
    fm->OnTokenReceived(token);
    EXPECT_FALSE(fm->syncedToken);
    EXPECT_TRUE(fm->changedToken);
    EXPECT_FALSE(fm->syncingToken);

    // The check at the end of login sends it with the profile.
    LogIn("Refused");
    ASSERT_TRUE(fm->IsNecessarySyncToken());
    EXPECT_TRUE(fm->syncingToken);
    EXPECT_EQ(sm->profile->firebaseToken().value_or(""), token);
    EXPECT_FALSE(fm->IsNecessarySyncToken());  // already on its way
    bool saved = false;
    sm->SyncWithWebServer([&](bool ok) { saved = ok; }, true);
    ASSERT_TRUE(StepUntil([&] { return saved; }));
    fm->OnTokenSynced();
    EXPECT_EQ(engine::PlayerPrefs::GetString(FirebaseManager::kTokenPref, "."), token);
    // Synced in this run: a later token is not sent again.
    fm->OnTokenReceived(token + "-new");
    EXPECT_TRUE(fm->syncedToken);
    EXPECT_EQ(sm->profile->firebaseToken().value_or(""), token);
    std::optional<std::shared_ptr<Profile>> back;
    PlayFabManager::GetMyProfile([&](bool ok, const std::optional<ServerError>&, std::shared_ptr<Profile> p) {
        EXPECT_TRUE(ok);
        back = p;
    });
    ASSERT_TRUE(StepUntil([&] { return back.has_value(); }));
    ASSERT_TRUE(*back);
    EXPECT_EQ((*back)->firebaseToken().value_or(""), token);
}

}  // namespace
