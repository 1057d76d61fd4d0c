// The shipped friends panel placed in a menu scene as its content lists it, against a real backend and room
// server on loopback: received requests accepted and denied by their buttons, a friend's presence and room,
// and the add-friend area's rules.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "foundation/CoinController.h"
#include "foundation/DialogSystem.h"
#include "foundation/NetworkCallbacks.h"
#include "foundation/SaveManager.h"
#include "online/FBscript.h"
#include "online/FacebookManager.h"
#include "online/FirebaseManager.h"
#include "online/FriendsMenuUIManager.h"
#include "online/OnlineTypes.h"
#include "online/PlayFabClientBackend.h"
#include "online/PlayFabManager.h"
#include "online/SearchRoomManager.h"
#include "online/WebServerCommunication.h"
#include "platform/backend/Server.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/realtime/Network.h"
#include "platform/realtime/RoomServer.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::ReadFile;
using testworld::World;
using testworld::WriteFile;

// Templates, UI files and the menu scene's object list are copied from this directory into each
// test's own world, so the tests run the content in the source tree and never write to it.
const std::filesystem::path kContent = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";

// Gives each test a backend, a room server and a world of its own, with two sorts of clients.
// `gameBackend` and `realtime` belong to the game and are installed in the managers' statics;
// `others` and `friendRealtime` play the people on the other side. The usual order is `Other`,
// `EnterMenu`, calls made as the other players, then `LoadMenu`, which sets `panel`. Answers are
// waited for through `Pump`, which drives the world and both realtime clients from the test's
// thread.
class FriendsPanel : public ::testing::Test {
protected:
    // The order matters: content is written before a scene loads, the servers start before the
    // clients that need their URL and port, and the clients are installed before the first scene
    // runs. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(RegisterOnlineTypes());
        world = std::make_unique<World>("friends");
        std::filesystem::create_directories(world->content / "templates");
        for (const char* t : {"FriendsPanel", "SearchRoomManager", "FBscript", "HostMenu", "DialogSystem"})
            std::filesystem::copy_file(kContent / "templates" / (std::string(t) + ".json"),
                                       world->content / "templates" / (std::string(t) + ".json"));
        std::filesystem::copy(kContent / "ui", world->content / "ui", std::filesystem::copy_options::recursive);
        // The position in this list is the build index: Splash is 0, which `LoadScene(0)` below
        // and the log-out test's `BuildIndex() == 0` both depend on.
        WriteFile(world->content / "build.json", R"({"scenes":["Splash","Menu"]})");
        // The tests load Menu later and go on using `SM::sm()` and its profile, so the manager has
        // to outlive the scene that creates it.
        WriteFile(world->content / "scenes" / "Splash.json",
                  R"({"objects":[{"name":"SaveManager","components":[{"type":"SaveManager","fields":{"IsDontDestroyOnLoad":true}}]}]})");
        // The menu scene holds what this subsystem lists for it.
        WriteFile(world->content / "scenes" / "Menu.json",
                  "{\"objects\":" + ReadFile(kContent / "scenes" / "parts" / "Menu.online.json") + "}");

        backend::ServerConfig config;
        config.storageUrl = (world->dir / "backend.db").string();
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        config.threads = 8;
        config.storageConnections = 2;
        // The game and each invented player connect from the same loopback address, so a limit per
        // address counts them all together.
        config.connectionsPerAddress = 1000;
        backendServer = std::make_unique<backend::Server>(config);
        std::string error;
        ASSERT_TRUE(backendServer->Start(&error)) << error;
        rt::ServerConfig rc;
        // `MakeRealtime` uses the same region name as its key, and a test's `ConnectToRegion` must
        // name it too.
        rc.regions = {"eu"};
        rooms = std::make_unique<rt::RoomServer>(rc);
        ASSERT_TRUE(rooms->Start(&error)) << error;

        gameBackend = std::make_shared<backend::Client>(backendServer->BaseUrl());
        // The fixture and PlayFabManager share one client. Registering an account on `gameBackend`
        // therefore logs in the very client that the game's own backend calls go through.
        PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(gameBackend));
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        realtime = MakeRealtime();
        // Both statics get a plain pointer while `realtime` keeps the ownership, so `TearDown` has
        // to clear them before it destroys the client.
        rt::Network::SetInstance(realtime.get());
        NetworkCallbacks::SetClient(realtime.get());
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        world->Step();
        ASSERT_TRUE(SM::sm());
    }
    // Takes things down from the users to the used: statics are cleared before the clients they
    // point to go, and the servers stop last, when no client is left. The managers' state is
    // static, so whatever stayed set would reach the next test in the same process.
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::Network::SetInstance(nullptr);
        friendRealtime.reset();
        realtime.reset();
        PlayFabManager::SetBackend(nullptr);
        PlayFabManager::LogOut();
        SaveManager::SetCredentialStore(nullptr);
        others.clear();
        gameBackend.reset();
        world.reset();
        rooms->Stop();
        backendServer->Stop();
    }
    // The port is read at the time of the call, so the room server must already be running. The
    // game's client and the friend's are both made here and so carry the same region map and
    // version string.
    std::unique_ptr<rt::Client> MakeRealtime() {
        rt::ClientSettings s;
        s.regions["eu"] = "127.0.0.1:" + std::to_string(rooms->Port());
        s.appVersion = "1.45";
        return std::make_unique<rt::Client>(s);
    }
    // Runs the world until `done` holds or the time is up. The limit is wall time, but each turn
    // adds 0.05 s of game time and sleeps about 1 ms, so game time can run far ahead: 100 turns
    // are 5 game seconds and may take little more than a tenth of a real one. Anything that ends
    // by game time, such as a toast, can come and go within one call.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->Step(0.05);
            if (realtime) realtime->Update();
            if (friendRealtime) friendRealtime->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more look after the deadline catches a condition that came true during the last
        // sleep, for instance on a server thread, and still tests `done` once when `seconds` is
        // zero.
        return done();
    }
    // An account with a display name on `c`; returns its player id.
    std::string Register(backend::Client& c, const std::string& name) {
        std::string id;
        bool answered = false;
        // The display name is set from inside the registration's answer because it needs the new
        // account's login. `answered` is set only by the inner callback, so when the wait succeeds
        // both steps are done and `id` is filled.
        c.RegisterUser(name, "pw-" + name + "-long", [&](bool ok, const backend::Error& e, const nlohmann::json& r) {
            EXPECT_TRUE(ok) << e.name;
            id = r.value("playerId", "");
            c.UpdateDisplayName(name, [&](bool named, const backend::Error&, const nlohmann::json&) {
                EXPECT_TRUE(named);
                answered = true;
            });
        });
        EXPECT_TRUE(Pump([&] { return answered; }));
        return id;
    }
    // Another player with an account of their own.
    backend::Client& Other(const std::string& name) {
        // The clients are held by pointer, so a reference returned here stays good when later
        // calls make the vector grow. Their position is the order of the calls: the token test
        // reaches Cem as `others[1]`.
        others.push_back(std::make_unique<backend::Client>(backendServer->BaseUrl()));
        otherIds[name] = Register(*others.back(), name);
        return *others.back();
    }
    // Runs a backend function under the login of `c`, so the caller has to pass the client of the
    // player who acts. An ASSERT in a void helper like this leaves only the helper; the test goes
    // on with the failure recorded.
    void Call(backend::Client& c, const std::string& fn, const nlohmann::json& args) {
        bool done = false;
        c.ExecuteFunction(fn, args, false, [&](bool ok, const backend::Error& e, const nlohmann::json&) {
            EXPECT_TRUE(ok) << e.name;
            done = true;
        });
        ASSERT_TRUE(Pump([&] { return done; }));
    }
    // The game logged in as `name` with its profile on the backend, then the menu scene.
    void EnterMenu(const std::string& name, LoginInfo::LoginMethod method = LoginInfo::LoginMethod::Quarnel) {
        // Registration comes first because the other players' calls need `playfabID`. The profile
        // is then saved and waited for, so the backend holds it before anyone sends a request to
        // it. The menu is not loaded here: tests call `LoadMenu` themselves, after preparing the
        // lists.
        PlayFabManager::playfabID = Register(*gameBackend, name);
        SM::LoginInfo()->loginMethod = method;
        SM::sm()->LoadProfile(name);
        bool saved = false;
        PlayFabManager::SaveProfile(*SM::Profile(), [&](bool ok, const PlayFabManager::ErrorOpt&) {
            EXPECT_TRUE(ok);
            saved = true;
        });
        ASSERT_TRUE(Pump([&] { return saved; }));
    }
    // The fixture never connects `realtime` itself, so reaching the lobby shows that the menu's
    // own objects made the connection. `panel` is a plain pointer into the loaded scene and is no
    // longer valid once that scene is left.
    void LoadMenu() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        world->Step();
        panel = FriendsMenuUIManager::Instance();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(Pump([&] { return realtime->InLobby(); }));
    }
    // The lists as the backend holds them now, made the profile's (what a push message's reload does).
    void ReloadLists() {
        bool done = false;
        PlayFabManager::GetMyProfile([&](bool ok, const PlayFabManager::ErrorOpt&, std::shared_ptr<Profile> p) {
            // This ASSERT leaves only the callback. `done` then stays false, and the wait below
            // runs out and fails too.
            ASSERT_TRUE(ok);
            FirebaseManager::TakeFriendLists(*p);
            done = true;
        });
        ASSERT_TRUE(Pump([&] { return done; }));
    }
    // Paths start at the panel's own transform. A missing child gives null, which `Press` reports
    // as a test failure.
    engine::GameObject* Path(const std::string& path) {
        engine::Transform* t = panel->GetTransform()->Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
    static void Press(engine::GameObject* go) {
        ASSERT_TRUE(go);
        // The click below goes straight to the component, past any hit test, so this check is what
        // stops a test from pressing a button the player could not see.
        ASSERT_TRUE(go->ActiveInHierarchy()) << go->Name();
        go->GetComponent<ui::UIButton>()->OnPointerClick();
    }
    // Matches the whole text and counts only toasts on show, since `NotifyList` also holds hidden
    // ones. A toast left over from an earlier step matches as well, so tests that expect the same
    // text twice let the first one leave.
    static bool Toasted(const std::string& text) {
        if (!DialogSystem::_instance) return false;
        for (const auto& n : DialogSystem::_instance->NotifyList)
            if (n && n->GetGameObject()->ActiveInHierarchy() && n->Content && n->Content->text == text) return true;
        return false;
    }
    // The shown rows of a kind, by their name labels.
    template <class Row>
    std::vector<std::string> ShownRows(const std::vector<engine::Ref<Row>>& pool) {
        // Pools keep hidden rows for later use, so only active ones count, in pool order. When
        // exactly one name is expected the tests then take `pool[0]`, and `Press` fails if that
        // row is not the one on show.
        std::vector<std::string> names;
        for (const auto& r : pool)
            if (r && r->GetGameObject()->ActiveInHierarchy()) names.push_back(r->usernameText->text);
        return names;
    }

    std::unique_ptr<World> world;
    std::unique_ptr<backend::Server> backendServer;
    std::unique_ptr<rt::RoomServer> rooms;
    std::shared_ptr<backend::Client> gameBackend;
    // Owned here and kept until `TearDown`, because tests hold references to them.
    std::vector<std::unique_ptr<backend::Client>> others;
    // Player id by display name, for the arguments of backend functions.
    std::map<std::string, std::string> otherIds;
    // `friendRealtime` stays null unless a test makes it; `Pump` skips it then.
    std::unique_ptr<rt::Client> realtime, friendRealtime;
    FriendsMenuUIManager* panel = nullptr;
};

TEST_F(FriendsPanel, AcceptedRequestShowsTheFriendOnlineAndJoinsTheirRoom) {
    auto& ayla = Other("Ayla");
    EnterMenu("Bora");
    // The request needs the id that `EnterMenu` stored, so it cannot be sent any earlier. It goes
    // through Ayla's client because she is the sender.
    Call(ayla, "addFriend", {{"senderID", otherIds["Ayla"]}, {"friendID", PlayFabManager::playfabID}});
    ReloadLists();
    LoadMenu();
    // Ayla is on the realtime service under her display name.
    friendRealtime = MakeRealtime();
    friendRealtime->SetNickName("Ayla");
    // Friends are listed by display name and presence is looked up by the same string, so the user
    // id has to be exactly that name.
    friendRealtime->SetAuthUserId("Ayla");
    ASSERT_TRUE(friendRealtime->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return friendRealtime->InLobby(); }));

    Press(Path("FriendsButton"));
    EXPECT_TRUE(panel->content->ActiveSelf());
    ASSERT_TRUE(Pump([&] { return ShownRows(panel->spawnedFriendRequestItems) == std::vector<std::string>{"Ayla"}; }));
    // A waiting request does not count as a friend, so the label stays at zero and the "no
    // friends" text shows beside Ayla's request.
    EXPECT_EQ(panel->friendsCountsText->text, "0/0");
    EXPECT_TRUE(panel->noFriendsText->ActiveSelf());
    Press(panel->spawnedFriendRequestItems[0]->GetTransform()->Find("AcceptButton")->GetGameObject());
    ASSERT_TRUE(Pump([&] { return Toasted("Friend has added"); }));
    // Accepting moves the name from one list to the other: requests {Ayla} and friends {} become
    // requests {} and friends {Ayla}.
    EXPECT_EQ(SM::Profile()->friendList(), NameList{"Ayla"});
    EXPECT_EQ(SM::Profile()->friendRequestsList(), NameList{});
    ASSERT_TRUE(Pump([&] { return ShownRows(panel->spawnedFriendItems) == std::vector<std::string>{"Ayla"}; }));
    // The pointer is kept over the refreshes that follow, so the test also relies on Ayla staying
    // in the same pooled row.
    FriendBehaviour* row = panel->spawnedFriendItems[0].get();
    EXPECT_EQ(panel->friendsCountsText->text, "1/1");
    EXPECT_EQ(row->statusText->text, "ONLINE");
    // She is online but only in the lobby, so there is no room to join yet.
    EXPECT_FALSE(row->joinRoomButton->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(panel->noFriendsText->ActiveSelf());

    // In a room with space: the join button shows and takes the player there.
    rt::RoomOptions o;
    o.maxPlayers = 4;
    ASSERT_TRUE(friendRealtime->CreateRoom("Ayla's room", o));
    // The test asks for no refresh here, so the button appears only if the panel learns of the new
    // room by itself.
    ASSERT_TRUE(Pump([&] { return row->joinRoomButton->GetGameObject()->ActiveSelf(); }));
    Press(row->joinRoomButton->GetGameObject());
    ASSERT_TRUE(Pump([&] { return realtime->InRoom(); }));
    EXPECT_EQ(realtime->CurrentRoom()->name, "Ayla's room");
}

TEST_F(FriendsPanel, DenyDropsTheRequestAndKeepsFriendsWithoutPresence) {
    auto& cem = Other("Cem");
    EnterMenu("Bora");
    // This friend exists only in the local profile; the backend has no account or friendship for
    // Ayla, and she is not connected. She is expected to have a row all the same.
    SM::Profile()->SetfriendList(NameList{"Ayla"});
    Call(cem, "addFriend", {{"senderID", otherIds["Cem"]}, {"friendID", PlayFabManager::playfabID}});
    bool reloaded = false;
    PlayFabManager::GetMyProfile([&](bool ok, const PlayFabManager::ErrorOpt&, std::shared_ptr<Profile> p) {
        ASSERT_TRUE(ok);
        // Only the requests are taken over. `ReloadLists` would replace both lists and wipe out
        // the local friend set above.
        SM::Profile()->SetfriendRequestsList(p->friendRequestsList());
        reloaded = true;
    });
    ASSERT_TRUE(Pump([&] { return reloaded; }));
    LoadMenu();
    Press(Path("FriendsButton"));
    ASSERT_TRUE(Pump([&] { return ShownRows(panel->spawnedFriendRequestItems) == std::vector<std::string>{"Cem"} &&
                                  ShownRows(panel->spawnedFriendItems) == std::vector<std::string>{"Ayla"}; }));
    // Ghost became a friend (a push message's reload) while a lookup of the older list was on its way: its
    // answer names only Ayla, so Ghost has no row.
    ASSERT_TRUE(realtime->FindFriends({"Ayla"}));
    // The lookup for Ayla alone has to be sent first and the list changed after it; that order is
    // what makes the panel meet an answer older than its list.
    SM::Profile()->SetfriendList(NameList{"Ayla", "Ghost"});
    FirebaseManager::RefreshFriendsPanel();
    // The profile now names two friends but the panel holds one: an entry is made for Ayla, whom
    // the answer names, and none for Ghost.
    ASSERT_TRUE(Pump([&] { return panel->friends.size() == 1; }));
    Press(panel->spawnedFriendRequestItems[0]->GetTransform()->Find("DenyButton")->GetGameObject());
    // Both conditions are needed: the list alone could already be edited while the backend call is
    // still running.
    ASSERT_TRUE(Pump([&] { return !panel->addingOrRemovingFriend && SM::Profile()->friendRequestsList() == NameList{}; }));
    // Denying touches only the requests. Ghost had no row, yet must still be in the profile's
    // friend list.
    EXPECT_EQ(SM::Profile()->friendList(), (NameList{"Ayla", "Ghost"}));
    EXPECT_TRUE(ShownRows(panel->spawnedFriendRequestItems).empty());
    EXPECT_FALSE(panel->FriendRequestsArea->ActiveSelf());
}

TEST_F(FriendsPanel, RefusedAcceptUndoesItsEditUnlessTheListsWereReloadedMeanwhile) {
    Other("Cem");  // exists, but has sent no request the backend knows of: the accept is refused
    EnterMenu("Bora");
    LoadMenu();
    Press(Path("FriendsButton"));
    // The first round goes {Ayla} and {Cem, Dora}, then {Ayla, Cem} and {Dora}, then back to the
    // start when the refusal arrives. In the second, fresh lists {Ayla, Eren} and {} replace the
    // edited ones before the refusal, and the undo must leave them alone: putting Cem back would
    // spoil newer data.
    for (bool reloadMeanwhile : {false, true}) {
        SCOPED_TRACE(reloadMeanwhile);
        SM::Profile()->SetfriendList(NameList{"Ayla"});
        SM::Profile()->SetfriendRequestsList(NameList{"Cem", "Dora"});
        panel->Refresh();
        ASSERT_TRUE(Pump([&] { return ShownRows(panel->spawnedFriendRequestItems).size() == 2; }));
        Press(panel->spawnedFriendRequestItems[0]->GetTransform()->Find("AcceptButton")->GetGameObject());
        // The name moves before the backend has answered, so this waits for the panel's own edit
        // and not for the call's result.
        ASSERT_TRUE(Pump([&] { return SM::Profile()->friendList() == (NameList{"Ayla", "Cem"}); }));
        EXPECT_EQ(SM::Profile()->friendRequestsList(), NameList{"Dora"});
        if (reloadMeanwhile) {
            // No wait stands between seeing the edit and replacing the lists, so the replacement
            // falls while the accept is still being handled.
            SM::Profile()->SetfriendList(NameList{"Ayla", "Eren"});
            SM::Profile()->SetfriendRequestsList(NameList{});
        }
        ASSERT_TRUE(Pump([&] { return !panel->addingOrRemovingFriend; }));
        if (reloadMeanwhile) {
            EXPECT_EQ(SM::Profile()->friendList(), (NameList{"Ayla", "Eren"}));
            EXPECT_EQ(SM::Profile()->friendRequestsList(), NameList{});
        } else {
            EXPECT_EQ(SM::Profile()->friendList(), NameList{"Ayla"});
            EXPECT_EQ(SM::Profile()->friendRequestsList(), (NameList{"Cem", "Dora"}));
        }
        for (int i = 0; i < 60; ++i) world->Step(0.1);  // the toast leaves
    }
}

TEST_F(FriendsPanel, RefusedRemoveUndoesItsEditUnlessTheListWasReloadedMeanwhile) {
    auto& ayla = Other("Ayla");
    Other("Cem");  // exists, but is no friend the backend knows of: removing Cem is refused
    EnterMenu("Bora");
    // Ayla becomes a real friend on the backend through a request and an accept, each sent by the
    // player who acts: Ayla's client asks, the game's client accepts.
    Call(ayla, "addFriend", {{"senderID", otherIds["Ayla"]}, {"friendID", PlayFabManager::playfabID}});
    Call(*gameBackend, "acceptFriendRequest", {{"senderID", otherIds["Ayla"]}, {"receiverID", PlayFabManager::playfabID}});
    // Keeps the backend's lists for the second round. The game's current profile is not touched by
    // this fetch.
    std::shared_ptr<Profile> onBackend;
    PlayFabManager::GetMyProfile([&](bool ok, const PlayFabManager::ErrorOpt&, std::shared_ptr<Profile> p) {
        EXPECT_TRUE(ok);
        onBackend = p;
    });
    ASSERT_TRUE(Pump([&] { return onBackend != nullptr; }));
    ASSERT_EQ(onBackend->friendList(), NameList{"Ayla"});
    LoadMenu();
    Press(Path("FriendsButton"));
    for (bool reloadMeanwhile : {false, true}) {
        SCOPED_TRACE(reloadMeanwhile);
        // Cem is added only locally, so the row can be pressed but the backend will refuse the
        // removal. Rows follow the list's order, which makes Cem index 1 below.
        SM::Profile()->SetfriendList(NameList{"Ayla", "Cem"});
        panel->Refresh();
        ASSERT_TRUE(Pump([&] { return ShownRows(panel->spawnedFriendItems) == (std::vector<std::string>{"Ayla", "Cem"}); }));
        Press(panel->spawnedFriendItems[1]->removeFriendButton->GetGameObject());
        Dialog* confirm = nullptr;
        for (const auto& d : DialogSystem::_instance->DialogList)
            if (d && d->GetGameObject()->ActiveInHierarchy()) confirm = d.get();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->Body->text, "Are you sure to remove this friend?");
        confirm->Button1->onClick.Invoke();
        // No step has run since the confirm click, so the edit and the busy flag must both be set
        // within the click itself.
        EXPECT_EQ(SM::Profile()->friendList(), NameList{"Ayla"});
        EXPECT_TRUE(panel->addingOrRemovingFriend);
        // A push message's reload brings the backend's list, which is the edited one: Cem is no friend there.
        if (reloadMeanwhile) FirebaseManager::TakeFriendLists(*onBackend);
        ASSERT_TRUE(Pump([&] { return !panel->addingOrRemovingFriend; }));
        EXPECT_TRUE(Toasted("The player is not your friend"));
        if (reloadMeanwhile) {
            EXPECT_EQ(SM::Profile()->friendList(), NameList{"Ayla"});
        } else {
            EXPECT_EQ(SM::Profile()->friendList(), (NameList{"Ayla", "Cem"}));
        }
        // Both rounds expect the same refusal text, so the first toast has to be gone before the
        // second round looks for it. Sixty steps of 0.1 s are 6 game seconds.
        for (int i = 0; i < 60; ++i) world->Step(0.1);  // the toast leaves
    }
}

TEST_F(FriendsPanel, AddFriendAreaRefusesWithItsMessagesBeforeAnyBackendCall) {
    EnterMenu("Bora");
    // With 25 friends the list is full, so even a new name must be refused.
    NameList twentyFive;
    for (int i = 0; i < 25; ++i) twentyFive.push_back("Friend" + std::to_string(i));
    // One typed name with the lists it meets. The expected texts show how names are compared:
    // "bORA" matches the player's own name whatever the case, " Bora " with spaces gets a
    // different message, and "cem" finds the waiting request from "Cem". "Bo" is dropped without a
    // word.
    struct Case {
        std::string typed;
        NameList friends, requests;
        std::string toast;  // "" : nothing at all
    } cases[] = {
        {"Bo", {}, {}, ""},
        {"bORA", {}, {}, "You can't add yourself as friend"},
        {" Bora ", {}, {}, "You can not add you as friend"},
        {"cem", {}, {"Cem"}, "The player is already sent friend request to you"},
        {"Newcomer", twentyFive, {}, "You have reached the maximum number of friends"},
    };
    LoadMenu();
    for (const auto& c : cases) {
        SM::Profile()->SetfriendList(c.friends);
        SM::Profile()->SetfriendRequestsList(c.requests);
        // Rows for every friend: each answers the presence lookup (offline), so each is a row.
        panel->Refresh();
        // With no friends the second condition holds at once, since `all_of` is true for an empty
        // range, and the wait is only for the panel to empty itself. With 25 it lasts until each
        // one has its presence answer.
        ASSERT_TRUE(Pump([&] { return panel->friends.size() == c.friends.size() &&
                                      std::all_of(panel->friends.begin(), panel->friends.end(),
                                                  [](const auto& f) { return f.onlineFriend.has_value(); }); }));
        // The same button opens and closes the panel, so the press at the end of each round is
        // what makes this one open it again.
        Press(Path("FriendsButton"));
        Press(Path("Content/AddFriendButton"));
        auto* input = panel->addFriendAreaInputField.get();
        input->SetSelected(true);
        // `Insert` adds to the field's text, so each case relies on the field being empty again:
        // leftovers would turn "Bo" and "bORA" into "BobORA".
        input->Insert(c.typed);
        Press(Path("Content/AddFriendArea/SendButton"));
        world->Step();
        if (c.toast.empty()) {
            // No DialogSystem at all also counts as silence.
            EXPECT_FALSE(DialogSystem::_instance && DialogSystem::_instance->IsAnyActiveDialog()) << c.typed;
        } else {
            EXPECT_TRUE(Toasted(c.toast)) << c.typed;
        }
        // The busy flag is set while an add or remove waits for the backend, so false here shows
        // that the refusal started no call.
        EXPECT_FALSE(panel->addingOrRemovingFriend) << c.typed;
        Press(Path("FriendsButton"));  // closed again
        for (int i = 0; i < 60; ++i) world->Step(0.1);  // the toast leaves
    }
}

// A relay on loopback that keeps each form it is posted ({"clientID", "data"}) and answers success.
struct RecordingRelay {
    httplib::Server server;
    std::thread thread;
    // Guards `posts`, which the server's threads fill while the test's thread reads it.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> posts;
    int port = 0;
    RecordingRelay() {
        server.Post("/sendFirebaseMessage.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            posts.emplace_back(req.get_param_value("clientID"), req.get_param_value("data"));
            res.set_content("([SUCCESSFUL])", "text/plain");
        });
        // The port is bound before the thread starts, so `port` is known as soon as the
        // constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~RecordingRelay() {
        // Stopping makes `listen_after_bind` return so that the join can finish; destroying a
        // thread that is still joinable would end the program.
        server.stop();
        thread.join();
    }
    // Returns a copy, so callers can read it without the lock while further posts come in.
    std::vector<std::pair<std::string, std::string>> Posts() {
        std::lock_guard<std::mutex> lock(mutex);
        return posts;
    }
};

// Each friend change is told to the other player's device by the push token its profile holds: a request
// with the token's double quotes taken out, an accept and a remove with the token as stored; a token of four
// characters gets nothing.
TEST_F(FriendsPanel, EachChangeIsToldToTheOtherPlayersStoredToken) {
    // Ayla's and Cem's double quotes are part of the stored token; Dan's token is four plain
    // characters. The order of the rows fixes the positions in `others`.
    const std::pair<const char*, const char*> players[] = {{"Ayla", "\"tok-ayla\""}, {"Cem", "\"tok-cem\""},
                                                           {"Dan", "abcd"}};
    for (const auto& [name, token] : players) {
        backend::Client& c = Other(name);
        bool stored = false;
        // The token is stored with public permission because it is Bora's game, under another
        // login, that has to read it.
        c.UpdateUserData({{"username", name}, {"firebaseToken", token}}, backend::Permission::Public,
                         [&](bool ok, const backend::Error& e, const nlohmann::json&) {
                             EXPECT_TRUE(ok) << e.name;
                             stored = true;
                         });
        ASSERT_TRUE(Pump([&] { return stored; }));
    }
    EnterMenu("Bora");
    Call(*others[1], "addFriend", {{"senderID", otherIds["Cem"]}, {"friendID", PlayFabManager::playfabID}});
    ReloadLists();
    LoadMenu();
    RecordingRelay relay;
    auto* go = engine::GameObject::Create("WebServerCommunication");
    // The relay's port differs from run to run, so the component gets its address here, before the
    // first friend change is made.
    go->AddComponent<WebServerCommunication>()->WebServerURL = "http://127.0.0.1:" + std::to_string(relay.port);
    // A message is the kind, U+2200, the sender's name and U+03A3, so "Bora" stands between the
    // two marks in each expected text.
    const std::string sep = "\u2200", end = "\u03a3";
    using Posts = std::vector<std::pair<std::string, std::string>>;

    Press(Path("FriendsButton"));
    ASSERT_TRUE(Pump([&] { return ShownRows(panel->spawnedFriendRequestItems) == std::vector<std::string>{"Cem"}; }));
    Press(panel->spawnedFriendRequestItems[0]->GetTransform()->Find("AcceptButton")->GetGameObject());
    ASSERT_TRUE(Pump([&] { return relay.Posts().size() == 1; }));
    EXPECT_EQ(relay.Posts()[0], (Posts::value_type{"\"tok-cem\"", "AcceptedFriendRequest" + sep + "Bora" + end}));
    // Dan goes before Ayla on purpose: a message to him would be posted ahead of hers, so finding
    // Ayla's as the second post shows that he got none.
    for (const char* name : {"Dan", "Ayla"}) {
        SCOPED_TRACE(name);
        // Dan's and Ayla's requests end in the same toast, so the old one must leave before the
        // new one is waited for.
        for (int i = 0; i < 60; ++i) world->Step(0.1);  // the last toast leaves
        Press(Path("Content/AddFriendButton"));
        auto* input = panel->addFriendAreaInputField.get();
        input->SetSelected(true);
        input->Insert(name);
        Press(Path("Content/AddFriendArea/SendButton"));
        ASSERT_TRUE(Pump([&] { return Toasted("Request has sent"); }));
    }
    ASSERT_TRUE(Pump([&] { return relay.Posts().size() == 2; }));
    // The stored token, with its quotes, arrives here without them: `"tok-ayla"` becomes
    // `tok-ayla`. The accept above and the remove below keep the quotes.
    EXPECT_EQ(relay.Posts()[1], (Posts::value_type{"tok-ayla", "AddedAsFriend" + sep + "Bora" + end}));
    // The requests just sent add no rows; only the accepted Cem is a friend.
    ASSERT_TRUE(Pump([&] { return ShownRows(panel->spawnedFriendItems) == std::vector<std::string>{"Cem"}; }));
    Press(panel->spawnedFriendItems[0]->removeFriendButton->GetGameObject());
    for (const auto& d : DialogSystem::_instance->DialogList)
        if (d && d->GetGameObject()->ActiveInHierarchy()) d->Button1->onClick.Invoke();
    ASSERT_TRUE(Pump([&] { return relay.Posts().size() == 3; }));
    EXPECT_EQ(relay.Posts()[2], (Posts::value_type{"\"tok-cem\"", "RemovedFromFriendList" + sep + "Bora" + end}));
    EXPECT_EQ(relay.Posts().size(), 3u) << "Dan's four-character token gets no message";
}

// A guest has no backend account here but still reaches the lobby, and the friends button can be
// pressed. The refusal comes on the click, and the panel's content must stay closed.
TEST_F(FriendsPanel, GuestsAreTurnedAway) {
    SM::sm()->LoadProfile("Player4242");
    SM::LoginInfo()->loginMethod = LoginInfo::LoginMethod::Guest;
    LoadMenu();
    Press(Path("FriendsButton"));
    EXPECT_TRUE(Toasted("Guests cannot use friends"));
    EXPECT_FALSE(panel->content->ActiveSelf());
}

}  // namespace

namespace {

// The social screen's log-out, pressed in the same menu scene.
TEST_F(FriendsPanel, LogOutWhileConnectedEndsInTheStartUpSceneWithNoLoginAndNoRecord) {
    // Guest A plays and has coins in its own file.
    SM::sm()->LoadProfile("Player5555");
    SM::LoginInfo()->GuestLogin();
    SM::Profile()->SetTotalCoin(900);
    // Writes the 900 coins to A's file now; they are read back at the very end.
    SM::sm()->SaveLocal(true);
    engine::GameObject* push = engine::GameObject::Create("FirebaseManager");
    // The object has to survive the change to the start-up scene, since `firebase` is used again
    // after it. `syncedToken` starts out true so that the log-out has something to clear.
    engine::DontDestroyOnLoad(push);
    FirebaseManager* firebase = push->AddComponent<FirebaseManager>();
    firebase->syncedToken = true;
    LoadMenu();
    ASSERT_TRUE(realtime->IsConnected());

    engine::Transform* button = engine::GameObject::Find("FBscript")->GetTransform()->Find("SettingLogOut/Button");
    ASSERT_TRUE(button);
    Press(button->GetGameObject());
    // The log-out is finished when scene 0 is active, so the states below are checked only after
    // this wait.
    ASSERT_TRUE(Pump([&] { return engine::SceneManager::GetActiveScene().BuildIndex() == 0; }));
    EXPECT_FALSE(realtime->IsConnected());
    EXPECT_EQ(SM::LoginInfo()->loginMethod, LoginInfo::LoginMethod::None);
    EXPECT_FALSE(SM::Profile()->IsItFilled());
    EXPECT_FALSE(firebase->syncedToken || firebase->syncingToken || firebase->changedToken);
    EXPECT_FALSE(engine::GameObject::Find("FriendsPanel"));

    // B signs in with an account that has a profile on the backend: B's records stay out of A's file.
    PlayFabManager::playfabID = Register(*gameBackend, "Bora");
    // A separate profile that goes straight to the backend, so the game's current profile is not
    // B's until the login below fetches it.
    auto bora = std::make_shared<Profile>(std::string("Bora"));
    bora->SetTotalCoin(33);
    bool saved = false;
    PlayFabManager::SaveProfile(*bora, [&](bool ok, const PlayFabManager::ErrorOpt&) { saved = ok; });
    ASSERT_TRUE(Pump([&] { return saved; }));
    SM::sm()->profile = std::make_shared<Profile>();  // as the log-out left it
    bool got = false;
    PlayFabManager::GetOrCreateProfileForLogin("Bora", [&](bool ok, const PlayFabManager::ErrorOpt&, std::shared_ptr<Profile>) {
        EXPECT_TRUE(ok);
        got = true;
    });
    ASSERT_TRUE(Pump([&] { return got; }));
    // The critical save: B is now the current player, and if local saves still went to A's file,
    // B's 33 coins would replace A's 900.
    SM::sm()->SaveLocal(true);
    EXPECT_EQ(SM::Profile()->username().value_or(""), "Bora");
    // Loading A's file again proves it was not touched: the name and the 900 coins are A's.
    SM::sm()->LoadProfile("Player5555");
    EXPECT_EQ(SM::Profile()->username().value_or(""), "Player5555");
    EXPECT_EQ(SM::Profile()->TotalCoin(), 900);
}

}  // namespace

namespace {

// The social screen's referral reward, its goal reached (8 of 8 friends play the game).
TEST_F(FriendsPanel, ReferralRewardPaysOnceAndSetsTheNextGoalAsItPays) {
    EnterMenu("Bora");
    // The prefs are set before `LoadMenu` so that the scene's objects find them from their first
    // step on.
    engine::PlayerPrefs::SetInt("FriendCount", 5);
    engine::PlayerPrefs::SetInt("HedefFriendCount", 8);
    engine::PlayerPrefs::SetInt("FriendSystemRun", 1);
    // The payment is checked as a difference, so the amount of gold a new profile starts with does
    // not matter.
    const int gold = SM::Profile()->TotalGold();
    LoadMenu();
    engine::GameObject::Create("CoinController")->AddComponent<CoinController>();
    auto* screen = engine::FindObjectOfType<FBscript>(true);
    ASSERT_TRUE(screen);
    // The slot must be filled once the menu is loaded; it is checked here because the next line
    // calls it.
    ASSERT_TRUE(FacebookManager::SetScreenFriendCount);
    FacebookManager::SetScreenFriendCount(8);  // the wrapper's count of friends who play
    Press(screen->GetTransform()->Find("ReferButton")->GetGameObject());
    EXPECT_TRUE(screen->referPrizeEkrani->ActiveSelf());
    screen->getGoldsButton->SetActive(true);  // as the referral check shows it for a reached goal
    engine::GameObject* reward = screen->getGoldsButton->GetTransform()->Find("Button")->GetGameObject();
    Press(reward);
    world->Step();
    // Paid, and the next goal is written with the payment: no friends answer is needed (none comes here, the
    // social client being logged out) for the screen to stop offering the reward.
    EXPECT_EQ(SM::Profile()->TotalGold(), gold + 150);
    // The count of 8 meets the goal of 8, so the goal moves up by 3 to 11 and the stored count
    // goes from 5 to 8. The label then reads "8/11" and the invite button takes the reward's
    // place, which leaves nothing to press for a second payment.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("HedefFriendCount", 0), 11);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FriendCount", 0), 8);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FriendSystemRun", 0), 1);
    EXPECT_EQ(screen->referDetay->text, "8/11");
    EXPECT_TRUE(screen->inviteButton->ActiveSelf());
    EXPECT_FALSE(screen->getGoldsButton->ActiveSelf());
    EXPECT_FALSE(screen->referPrizeEkrani->ActiveSelf());  // closed with the payment
}

}  // namespace
