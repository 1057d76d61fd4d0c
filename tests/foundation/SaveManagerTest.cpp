// The save manager: local files, the login record, synchronisation, the debounce and its mends.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/EncryptionAndDecryption.h"
#include "foundation/SaveManager.h"
#include "online/PlayFabManager.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/Backends.h"
#include "tests/foundation/World.h"

namespace {

using testworld::ReadFile;
using testworld::RecordingBackend;
using testworld::World;
using testworld::WriteFile;
using Method = LoginInfo::LoginMethod;

// Drives SaveManager against a RecordingBackend, which keeps the pages it is sent, and over files
// in a world of its own. A typical test loads a profile, marks the login as an own account, moves
// game time on, then compares the backend's pages, the local files and the manager's anyChange and
// SaveInFlight state. Loading a name that has no file leaves the new record marked as changed, so
// tests that count pages run 3 s first to let that save out and then clear the pages. Restart
// builds a new store and manager over the same files.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("save");
        backend = std::make_shared<RecordingBackend>();
        PlayFabManager::SetBackend(backend);
        PlayFabManager::playfabID = "PF123";
        // Comes last, so the manager wakes with the backend and the player id already set.
        Start();
    }
    void TearDown() override {
        // These three are static and outlive the fixture; left set, they would reach into the next
        // test.
        PlayFabManager::SetBackend(nullptr);
        PlayFabManager::playfabID.clear();
        SaveManager::SetCredentialStore(nullptr);
        world.reset();
    }
    // A fresh store object over the same files, as after a restart.
    void UseStore() {
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
    }
    void Start() {
        // The store must be in place before the component is added: the manager reads its login
        // record as it wakes, and takes the password from the store then.
        UseStore();
        engine::SceneManager::CreateScene("Menu");
        auto* go = engine::GameObject::Create("SaveManager");
        // Keeps the manager, and the raw sm pointer to it, alive through the tests that load other
        // scenes.
        engine::DontDestroyOnLoad(go);
        sm = go->AddComponent<SaveManager>();
    }
    // Destroys the save manager and makes a new one over the same data folder.
    void Restart() {
        // Destroyed at once, not at the end of the frame, so the old manager is gone before the
        // new one wakes. The backend and the player id stay as they were.
        engine::DestroyImmediate(sm->GetGameObject());
        Start();
    }
    std::filesystem::path ProfilePath(const std::string& name) { return world->data / SaveManager::ProfileFileName(name); }
    std::filesystem::path LoginPath() { return world->data / "LoginInfo.json"; }
    // Sets the record in memory only. Unlike QuarnelLogin it hands over no password, so tests that
    // use it leave the credential store out of play.
    void LogInOwnAccount() {
        sm->loginInfo->loginMethod = Method::Quarnel;
        sm->loginInfo->usernameForQuarnelLoginMethod = "Owner";
    }

    std::unique_ptr<World> world;
    std::shared_ptr<RecordingBackend> backend;
    SaveManager* sm = nullptr;
};

TEST_F(SaveManagerTest, UnforcedLocalSavesAreDroppedWithinHalfASecondOrWhileSuspended) {
    sm->LoadProfile("Guard");
    world->Run(1.0);
    EXPECT_TRUE(sm->SaveLocal(false));
    std::string first = ReadFile(ProfilePath("Guard"));
    ASSERT_FALSE(first.empty());
    sm->profile->SetTotalCoin(99);
    world->Run(0.3);
    // 0.3 s after the accepted save, so dropped. The forced save below comes at 0.4 s, still
    // inside the half second, and goes through.
    EXPECT_FALSE(sm->SaveLocal(false));
    EXPECT_EQ(ReadFile(ProfilePath("Guard")), first);
    world->Run(0.1);
    EXPECT_TRUE(sm->SaveLocal(true));
    EXPECT_NE(ReadFile(ProfilePath("Guard")).find("\"_TotalCoin\":99"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(LoginPath()));

    // Lets the half second run out, so the refusal below can only come from the suspension.
    world->Run(1.0);
    sm->syncActive = false;
    sm->profile->SetTotalCoin(5);
    EXPECT_FALSE(sm->SaveLocal(false));
    // The comma after the number matters: without it, 5 would also match 50 or 512.
    EXPECT_EQ(ReadFile(ProfilePath("Guard")).find("\"_TotalCoin\":5,"), std::string::npos);
    EXPECT_TRUE(sm->SaveLocal(true));
    EXPECT_NE(ReadFile(ProfilePath("Guard")).find("\"_TotalCoin\":5,"), std::string::npos);
}

TEST_F(SaveManagerTest, FocusLossSavesOnlyAfterTheFirstTwoSeconds) {
    sm->LoadProfile("Focus");
    // 1.5 s is inside the first two seconds and the focus loss writes nothing; one second more
    // makes 2.5 s, and the same event saves.
    world->Run(1.5);
    world->rt->SendApplicationFocus(false);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("Focus")));
    world->Run(1.0);
    world->rt->SendApplicationFocus(false);
    EXPECT_TRUE(std::filesystem::exists(ProfilePath("Focus")));
}

TEST_F(SaveManagerTest, QuitSaveIsForced) {
    sm->LoadProfile("Quitter");
    world->Run(1.0);
    ASSERT_TRUE(sm->SaveLocal(false));
    sm->profile->SetTotalGold(42);
    // Only 0.1 s after an accepted save, where an unforced one would be dropped. The new gold can
    // reach the file only if the quit forces its save.
    world->Step(0.1);
    world->rt->SendApplicationQuit();
    EXPECT_NE(ReadFile(ProfilePath("Quitter")).find("\"_TotalGold\":42"), std::string::npos);
}

// A change still under the debounce goes to the backend at quit; a backend that does not answer holds the quit
// only for the bounded wait, and the local file is written all the same.
TEST_F(SaveManagerTest, QuitSendsAChangeUnderTheDebounceAndWaitsForTheBackendOnlySoLong) {
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    // Longer than the debounce, so the new record's own save is out of the way and the page
    // counted below belongs to the quit.
    world->Run(3.0);
    backend->pages.clear();
    // Answers are now held back until Release, so the quit has to run into its time limit, cut to
    // 0.2 s to keep the test short.
    backend->deferred = true;
    sm->quitSyncWait = 0.2f;
    sm->profile->SetTotalCoin(77);
    world->Step(0.1);
    world->rt->SendApplicationQuit();
    // One page, not five: the next page goes out only after the previous one has been answered.
    ASSERT_EQ(backend->pages.size(), 1u);
    EXPECT_TRUE(sm->SaveInFlight());
    EXPECT_NE(ReadFile(ProfilePath("Owner")).find("\"_TotalCoin\":77,"), std::string::npos);
    // The answer arrives after the quit gave up waiting, and the save still carries on from there.
    backend->Release();
    EXPECT_EQ(backend->stored["TotalCoin"], "77");
}

TEST_F(SaveManagerTest, GuestSyncIsALocalSaveAndReportsItsOutcome) {
    sm->LoadProfile("Guest1");
    sm->loginInfo->loginMethod = Method::Guest;
    // Stays empty if the callback is never called, which a plain bool could not tell apart from
    // false. No step is taken before the check, so the answer must come within the call.
    std::optional<bool> result;
    sm->SyncWithWebServer([&](bool ok) { result = ok; }, false);
    EXPECT_EQ(result, true);
    EXPECT_TRUE(std::filesystem::exists(ProfilePath("Guest1")));
    EXPECT_TRUE(backend->pages.empty());

    // A write that cannot happen is reported as a failure.
    std::filesystem::remove(ProfilePath("Guest1"));
    // A folder with something in it now sits under the file's name, and a file can neither be
    // opened nor renamed over it. The real file has to be removed first, or the folder could not
    // be made.
    std::filesystem::create_directories(ProfilePath("Guest1") / "blocker");
    result.reset();
    sm->SyncWithWebServer([&](bool ok) { result = ok; }, false);
    EXPECT_EQ(result, false);
}

TEST_F(SaveManagerTest, RefusedSyncsReportFalseAndWriteNothing) {
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"backend not logged in", [&] { backend->loggedIn = false; }},
        {"no backend player id", [&] { PlayFabManager::playfabID.clear(); }},
        {"logged out", [&] { sm->loginInfo->loginMethod = Method::None; }},
        {"syncing suspended", [&] { sm->syncActive = false; }},
    };
    for (const auto& c : cases) {
        // All four conditions are put right before each case breaks one, so a refusal has a single
        // cause.
        backend->loggedIn = true;
        PlayFabManager::playfabID = "PF123";
        LogInOwnAccount();
        sm->syncActive = true;
        c.prepare();
        std::optional<bool> result;
        sm->SyncWithWebServer([&](bool ok) { result = ok; }, false);
        EXPECT_EQ(result, false) << c.name;
        EXPECT_TRUE(backend->pages.empty()) << c.name;
        // A refused synchronisation doesn't fall back to a local save, unlike a guest's.
        EXPECT_FALSE(std::filesystem::exists(ProfilePath("Owner"))) << c.name;
    }
    // The debounce clears the mark of a refused synchronisation.
    sm->syncActive = true;
    backend->loggedIn = false;
    LogInOwnAccount();
    sm->profile->SetTotalCoin(10);
    world->Run(3.0);
    // A refusal drops the mark and isn't tried again, while a synchronisation that fails at the
    // backend keeps it.
    EXPECT_FALSE(sm->anyChange);
    EXPECT_TRUE(backend->pages.empty());
}

TEST_F(SaveManagerTest, SaveGoesOutInPagesOfTenWithoutFriendRequests) {
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    world->Run(1.0);
    std::optional<bool> result;
    sm->SyncWithWebServer([&](bool ok) { result = ok; }, false);
    EXPECT_EQ(result, true);
    // The record has 47 entries to send: four pages of ten and one of seven. A field added to or
    // taken from what is sent changes these sizes and the position checks below.
    ASSERT_EQ(backend->pages.size(), 5u);
    std::vector<std::size_t> sizes;
    for (auto& p : backend->pages) sizes.push_back(p.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 10, 10, 7}));
    EXPECT_EQ(backend->pages[0][0].first, "username");
    EXPECT_EQ(backend->pages[0][2].first, "TotalCoin");
    EXPECT_EQ(backend->pages[4].back().first, "firebaseToken");
    EXPECT_EQ(backend->stored.count("friendRequestsList"), 0u);
    // The flag must read true once the save is over; the test with the throwing backend checks the
    // same after a failure.
    EXPECT_TRUE(sm->profile->getFriendRequestsList);
    EXPECT_TRUE(std::filesystem::exists(ProfilePath("Owner")));  // the local save after success
}

TEST_F(SaveManagerTest, DebounceSendsOnce2point3SecondsAfterTheLastChange) {
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    world->Run(3.0);
    backend->pages.clear();
    // The changes fall at 0, 1 and 2 s and each one restarts the wait. Counted from the first
    // change, the save would go out at 2.3 s, only 0.3 s after the third, and the first check
    // would already find pages.
    for (int i = 0; i < 3; ++i) {
        sm->profile->SetTotalCoin(100 + i);
        world->Run(1.0);
    }
    EXPECT_TRUE(backend->pages.empty());  // 1 s after the third change
    world->Run(1.2);
    EXPECT_TRUE(backend->pages.empty());  // 2.2 s
    // 1.0 + 1.2 + 0.2 makes 2.4 s since the last change, just past the limit.
    world->Run(0.2);
    EXPECT_EQ(backend->pages.size(), 5u);  // one save
    EXPECT_EQ(backend->stored["TotalCoin"], "102");
    EXPECT_FALSE(sm->anyChange);
    world->Run(5.0);
    EXPECT_EQ(backend->pages.size(), 5u);
}

TEST_F(SaveManagerTest, StartUpSceneHoldsChangesUntilTheNextScene) {
    // The order of this list gives the build indexes: Splash is 0, the start-up scene, and Menu is
    // 1.
    WriteFile(world->content / "build.json", "{\"scenes\":[\"Splash\",\"Menu\"]}");
    WriteFile(world->content / "scenes" / "Splash.json", "{\"objects\":[]}");
    WriteFile(world->content / "scenes" / "Menu.json", "{\"objects\":[]}");
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world->Step();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), 0);
    ASSERT_TRUE(SM::sm());
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    // Well past the 2.3 s debounce, so only the scene can be holding the save back.
    world->Run(4.0);
    EXPECT_TRUE(sm->anyChange);
    EXPECT_TRUE(backend->pages.empty());
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    // Half a second is enough because the wait already ran out in the first scene; the scene
    // change doesn't start it again.
    world->Run(0.5);
    EXPECT_FALSE(sm->anyChange);
    EXPECT_EQ(backend->pages.size(), 5u);
}

TEST_F(SaveManagerTest, FailedSyncStaysMarkedAndIsRetriedWithBackoff) {
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    world->Run(3.0);
    backend->pages.clear();
    // The first page of the next save is refused, and no further page of that save follows it.
    backend->failPage = 0;
    sm->profile->SetTotalCoin(7);
    world->Run(2.5);
    ASSERT_EQ(backend->pages.size(), 1u);  // the first page failed
    EXPECT_TRUE(sm->anyChange);
    EXPECT_EQ(ReadFile(ProfilePath("Owner")).find("\"_TotalCoin\":7,"), std::string::npos);  // a failed sync writes no file
    world->Run(2.0);
    EXPECT_EQ(backend->pages.size(), 1u);  // waiting out the backoff
    // The first try went out 2.3 s after the change. The retry comes between 4.5 and 5.0 s, so the
    // backoff lasts a little over two seconds.
    world->Run(0.5);
    // The failed page is counted too: 1 + 5 = 6. The retry starts again from the first page.
    EXPECT_EQ(backend->pages.size(), 6u);  // the retry went through
    EXPECT_FALSE(sm->anyChange);
    EXPECT_EQ(backend->stored["TotalCoin"], "7");
}

TEST_F(SaveManagerTest, OneBackendSaveAtATimeLaterRequestsCoalesce) {
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    backend->deferred = true;
    std::vector<int> done;
    sm->SyncWithWebServer([&](bool ok) { done.push_back(1); }, false);
    ASSERT_TRUE(sm->SaveInFlight());
    // Changed while the first save is under way. The follow-up has to take the record as it is
    // when it starts, or 55 would be lost.
    sm->profile->SetTotalCoin(55);
    sm->SyncWithWebServer([&](bool ok) { done.push_back(2); }, false);
    sm->SyncWithWebServer([&](bool ok) { done.push_back(3); }, true);
    EXPECT_EQ(backend->pages.size(), 1u);
    backend->Release();
    // Two saves of five pages for three requests. The second and third share the follow-up, and
    // both callbacks still run, in the order of the requests.
    EXPECT_EQ(backend->pages.size(), 10u);  // the first save and one follow-up
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(backend->stored["TotalCoin"], "55");
    EXPECT_FALSE(sm->SaveInFlight());
}

// A friend name that is not valid UTF-8 (from elsewhere) is saved with U+FFFD instead of failing.
TEST_F(SaveManagerTest, AFriendNameThatIsNotUtf8IsSavedReplacedAndTheNextSaveStillGoesOut) {
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    // The bytes FF and FE never occur in valid UTF-8, and the JSON library throws on them by
    // default when writing. Each bad byte becomes one U+FFFD, so two of them are expected after
    // Ann.
    sm->profile->SetfriendList(NameList{"Ann\xFF\xFE", "Bob"});
    std::vector<bool> results;
    sm->SyncWithWebServer([&](bool ok) { results.push_back(ok); }, false);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_FALSE(sm->SaveInFlight());
    EXPECT_NE(backend->stored["friendList"].find("Ann\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(backend->stored["friendList"].find("Bob"), std::string::npos);
    std::size_t before = backend->pages.size();
    sm->SyncWithWebServer([&](bool ok) { results.push_back(ok); }, false);
    EXPECT_GT(backend->pages.size(), before);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

// Whatever throws on the way to the backend, the save ends: reported as failed, nothing left in flight.
TEST_F(SaveManagerTest, ASaveThatThrowsEndsAsAFailureAndTheNextSaveGoesOut) {
    struct Throwing : RecordingBackend {
        int throws = 1;
        void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) override {
            // Throws on the first call only, before anything is recorded: the count goes from 1 to
            // 0, and later calls pass on to the recording backend.
            if (throws-- > 0) throw std::runtime_error("the request could not be built");
            RecordingBackend::UpdateUserData(entries, std::move(done));
        }
    };
    auto throwing = std::make_shared<Throwing>();
    PlayFabManager::SetBackend(throwing);
    sm->LoadProfile("Owner");
    LogInOwnAccount();
    engine::LogCapture log;
    std::vector<bool> results;
    sm->SyncWithWebServer([&](bool ok) { results.push_back(ok); }, false);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // Had the exception left the save marked as in flight, the next request would wait for its end
    // and never go out.
    EXPECT_FALSE(sm->SaveInFlight());
    EXPECT_TRUE(sm->profile->getFriendRequestsList);
    EXPECT_TRUE(log.Contains("the request could not be built"));
    sm->SyncWithWebServer([&](bool ok) { results.push_back(ok); }, false);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_FALSE(throwing->pages.empty());
}

TEST_F(SaveManagerTest, UnreadableProfileFileIsReplacedByANewRecord) {
    for (std::string text : {"null", "{\"_country\":3}", "{broken", "{\"_username\":5}"}) {
        // Valid JSON that is no record, fields that are refused, and broken syntax all end the
        // same way. The second text holds a country of 3, yet -1 is read below: nothing of a
        // rejected file is kept.
        WriteFile(ProfilePath("Broken"), text);
        engine::LogCapture log;
        // The search is case-sensitive: it finds the file text "{broken" but not the user name
        // "Broken", which the log may contain.
        auto quoted = [&] {
            for (const auto& e : log.Entries())
                if (e.message.find("brok") != std::string::npos) return true;
            return false;
        };
        sm->LoadProfile("Broken");
        EXPECT_EQ(sm->profile->username(), "Broken") << text;
        EXPECT_EQ(sm->profile->Country(), -1) << text;
        EXPECT_TRUE(log.Contains("DrovaskKelo LoadProfile Exception : ")) << text;
        // The first read fails and the file is removed; the second finds no file and starts a new
        // record.
        EXPECT_EQ(log.Count("DrovaskKelo LoadProfile Username : Broken"), 2) << text;  // read again once
        EXPECT_FALSE(std::filesystem::exists(ProfilePath("Broken"))) << text;
        EXPECT_FALSE(quoted()) << text;  // the file's text stays out of the log
    }
    // No file: a new record, and no file until the next local save.
    sm->LoadProfile("Fresh");
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("Fresh")));
    EXPECT_TRUE(sm->SaveLocal(true));
    EXPECT_TRUE(std::filesystem::exists(ProfilePath("Fresh")));
}

TEST_F(SaveManagerTest, ProfileSurvivesARestartThroughItsFile) {
    sm->LoadProfile("Keeper");
    sm->profile->SetTotalCoin(1500);
    sm->profile->SetPlayerXP(12.5f);
    ASSERT_TRUE(sm->SaveLocal(true));
    Restart();
    // Cleared after the restart, so a mark found at the end could only have been set by loading
    // the file.
    sm->anyChange = false;
    sm->LoadProfile("Keeper");
    EXPECT_EQ(sm->profile->TotalCoin(), 1500);
    EXPECT_EQ(sm->profile->PlayerXP(), 12.5f);
    EXPECT_FALSE(sm->anyChange);  // reading the file marks nothing
}

TEST_F(SaveManagerTest, ProfileFileNamesStayInsideTheDataFolder) {
    struct Case {
        std::string name;
        std::string file;
    };
    // Letters, digits, underscore and hyphen stay; other bytes become a percent sign and two hex
    // digits, so the two-byte letter gives two groups. The percent sign is encoded as well, or an
    // encoded name could equal a plain one.
    const Case cases[] = {
        {"Player_1-a", "UserProfile_Player_1-a.json"},
        {"", "UserProfile_.json"},
        {"../../evil", "UserProfile_%2E%2E%2F%2E%2E%2Fevil.json"},
        {"a b/c\\d", "UserProfile_a%20b%2Fc%5Cd.json"},
        {"\xC3\xA7", "UserProfile_%C3%A7.json"},
        {"50%", "UserProfile_50%25.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(SaveManager::ProfileFileName(c.name), c.file) << c.name;
    // The names differ only in their 300th character. Cutting them to the 255 bytes a file name
    // may have would give both players the same file.
    std::string longA(300, 'a'), longB = std::string(299, 'a') + "b";
    EXPECT_LE(SaveManager::ProfileFileName(longA).size(), 255u);
    EXPECT_NE(SaveManager::ProfileFileName(longA), SaveManager::ProfileFileName(longB));

    // The name is read back from the record in the file, so it must return unencoded, whatever the
    // file is called.
    for (const std::string& name : std::vector<std::string>{"../../evil", longA, "x\ny"}) {
        sm->LoadProfile(name);
        ASSERT_TRUE(sm->SaveLocal(true)) << name;
        sm->LoadProfile(name);
        EXPECT_EQ(sm->profile->username(), name);
    }
    EXPECT_FALSE(std::filesystem::exists(world->dir / "evil.json"));
    // A slash that got through would have made a subfolder here.
    for (auto& e : std::filesystem::directory_iterator(world->data)) EXPECT_TRUE(e.is_regular_file()) << e.path();
}

TEST_F(SaveManagerTest, OwnAccountPasswordLivesOnlyInTheCredentialStore) {
    sm->LoadProfile("Owner");
    engine::LogCapture log;
    sm->loginInfo->QuarnelLogin("Owner", "s3cr3t-Pa55");
    std::string file = ReadFile(LoginPath());
    // The password field stays in the file but is empty, so the file keeps its shape. The 2 is the
    // own-account method.
    EXPECT_EQ(file, "{\"loginMethod\":2,\"usernameForQuarnelLoginMethod\":\"Owner\",\"passwordForQuarnelLoginMethod\":\"\"}");
    EXPECT_EQ(ReadFile(world->data / "credentials.bin").find("s3cr3t-Pa55"), std::string::npos);
    for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find("s3cr3t-Pa55"), std::string::npos) << e.message;

    Restart();
    EXPECT_EQ(sm->loginInfo->loginMethod, Method::Quarnel);
    EXPECT_EQ(sm->loginInfo->usernameForQuarnelLoginMethod, "Owner");
    // The login file holds no password, so the new manager can only have got it from the store.
    EXPECT_EQ(sm->loginInfo->passwordForQuarnelLoginMethod, "s3cr3t-Pa55");

    // Switching to guest must also drop the stored password, or the next start would bring it
    // back.
    sm->loginInfo->GuestLogin();
    Restart();
    EXPECT_EQ(sm->loginInfo->loginMethod, Method::Guest);
    EXPECT_EQ(sm->loginInfo->passwordForQuarnelLoginMethod, "");
}

TEST_F(SaveManagerTest, OldLoginFileWithAPasswordIsMigratedAtOnce) {
    WriteFile(LoginPath(), "{\"loginMethod\":2,\"usernameForQuarnelLoginMethod\":\"Old\",\"passwordForQuarnelLoginMethod\":\"hunter22\"}");
    // The first start takes the password from the old file, puts it in the store and rewrites the
    // file without it. The second start below shows that the store alone is enough.
    Restart();
    EXPECT_EQ(sm->loginInfo->passwordForQuarnelLoginMethod, "hunter22");
    EXPECT_EQ(ReadFile(LoginPath()).find("hunter22"), std::string::npos);
    Restart();
    EXPECT_EQ(sm->loginInfo->passwordForQuarnelLoginMethod, "hunter22");

    // An unreadable login file starts logged out, and its text is not logged.
    for (const char* text : {"{\"loginMethod\":\"x\"", "{\"passwordForQuarnelLoginMethod\":\"leak-me-not\" x",
                             "{\"loginMethod\":2,\"passwordForQuarnelLoginMethod\":7}"}) {
        WriteFile(LoginPath(), text);
        // Capturing starts before Restart, because the file is read while the new manager wakes.
        engine::LogCapture log;
        Restart();
        // The third text has a valid method 2 and only its password is of the wrong type, yet the
        // whole record is thrown away.
        EXPECT_EQ(sm->loginInfo->loginMethod, Method::None) << text;
        EXPECT_TRUE(log.Contains("DrovaskKelo LoginInfo unreadable")) << text;
        for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find("leak-me-not"), std::string::npos) << e.message;
    }
}

TEST_F(SaveManagerTest, NoProfileTextOrSecretReachesTheLog) {
    sm->LoadProfile("Logger");
    sm->profile->SetfirebaseToken("push-token-XYZ");
    LogInOwnAccount();
    engine::LogCapture log;
    sm->SaveLocal(true);
    // Covers the way to the backend as well, and shows that a null callback is accepted. The load
    // after it reads the file just saved, so the reading side is checked too.
    sm->SyncWithWebServer(nullptr, true);
    sm->LoadProfile("Logger");
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find("_username"), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find("push-token-XYZ"), std::string::npos) << e.message;
    }
    // Shows that the save did log something, so the checks above did not pass on an empty log.
    EXPECT_TRUE(log.Contains("DrovaskKelo SaveJsonWithEncrypt Decrypted : "));
}

TEST_F(SaveManagerTest, EncryptedFilesRoundTrip) {
    EncryptionAndDecryption::Configure("QnV4aLp2Xe9RtY6m", "Zk8Px3Cl4Bc7Dc0l");
    SaveManager::SetEncryptLocalData(true);
    sm->LoadProfile("Cipher");
    sm->profile->SetTotalCoin(77);
    ASSERT_TRUE(sm->SaveLocal(true));
    EXPECT_EQ(ReadFile(ProfilePath("Cipher")).find("_TotalCoin"), std::string::npos);
    sm->LoadProfile("Cipher");
    EXPECT_EQ(sm->profile->TotalCoin(), 77);
    // The switch is static. Left on, it would encrypt the files of later tests, which search them
    // as plain text.
    SaveManager::SetEncryptLocalData(false);
}

TEST_F(SaveManagerTest, IsLoggedInNeedsAMethodAndAFilledRecord) {
    struct Case {
        Method method;
        const char* name;
        bool loggedIn;
    };
    // More than three characters are needed, counted as characters and not bytes: the three-letter
    // name in 5 bytes would pass a byte count but must fail.
    const Case cases[] = {
        {Method::None, "Abcd", false},     // a filled record, but no login method
        {Method::None, "Abc", false},
        {Method::Guest, "Abc", false},     // 3 characters
        {Method::Guest, "\xC5\x9E\xC3\xBCk", false},  // "Şük": 3 characters in 5 bytes
        {Method::Guest, "Abcd", true},
        {Method::Guest, "\xC5\x9E\xC3\xBCka", true},  // "Şüka"
        {Method::Quarnel, "Abcd", true},
    };
    for (const Case& c : cases) {
        sm->LoadProfile(c.name);
        sm->loginInfo->loginMethod = c.method;
        EXPECT_EQ(sm->IsLoggedIn(), c.loggedIn) << c.name << " " << static_cast<int>(c.method);
    }
}

// A process killed while it saves leaves the old or the new file whole.
TEST_F(SaveManagerTest, CrashWhileSavingLeavesAWholeFile) {
    sm->LoadProfile("Crash");
    sm->profile->SetTotalCoin(1);
    ASSERT_TRUE(sm->SaveLocal(true));
    // The kill comes 20 ms into the first round and 7 ms later each time, up to 48 ms in the
    // fifth, so it meets the saving at different points.
    for (int round = 0; round < 5; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it can't run on into the rest of the test; the
            // kill is what ends it.
            for (int i = 2;; ++i) {
                sm->profile->SetTotalCoin(i);
                // Up to 49 names of 200 characters, so the file's length changes from save to save
                // and a partly written file would not parse.
                sm->profile->SetfriendList(NameList(static_cast<std::size_t>(i % 50), std::string(200, 'f')));
                sm->SaveLocal(true);
            }
        }
        ::usleep(20000 + round * 7000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Read only after waitpid has returned, when no writer is left.
        std::string text = ReadFile(ProfilePath("Crash"));
        auto p = Profile::FromFileText(text);  // throws on a torn file
        EXPECT_EQ(p->username(), "Crash");
        // How far the child got depends on timing, so the 1 saved by the parent and anything later
        // are both accepted.
        EXPECT_GE(p->TotalCoin(), 1);
    }
}

}  // namespace
