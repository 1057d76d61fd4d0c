// The shipped start-up scene against a real backend on loopback (with its social stand-in): privacy consent,
// the login panel's buttons and input rules, the guest, own-account and social roads, the push token's and
// the old profile's forced writes, the failed write's popup, and a second visit after a log-out.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "economy/EconomyTypes.h"
#include "economy/QuestController.h"
#include "foundation/DialogSystem.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "online/BackendSession.h"
#include "online/FirebaseManager.h"
#include "online/LoginManager.h"
#include "online/LoginUIManager.h"
#include "online/OnlineTypes.h"
#include "online/PlayFabClientBackend.h"
#include "online/PlayFabManager.h"
#include "online/SplashScene.h"
#include "online/VersionControl.h"
#include "online/WebServerCommunication.h"
#include "platform/backend/Server.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/sdk/Services.h"
#include "tests/foundation/World.h"

namespace {

using testworld::FreshDir;
using testworld::WriteFile;
using Page = std::vector<std::pair<std::string, std::string>>;

// Plays the repository's own start-up scene the way a player would, against a backend that stays
// up for the whole test. Boot builds one start of the game and installs its globals, Start loads
// the scene, and Press and Type work the widgets by path until the stub menu becomes the active
// scene. Shutdown undoes a Boot, so a second Boot over the same data folder behaves like
// restarting the game. The recording backend shows which reads and writes the game really made.
const std::filesystem::path kContent = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";

// The game's client backend, recording every page it writes; `failWrites` refuses them.
class RecordingClientBackend : public PlayFabClientBackend {
public:
    using PlayFabClientBackend::PlayFabClientBackend;
    std::vector<Page> pages;
    int reads = 0;
    bool failWrites = false;
    // A page is recorded before it is decided whether to refuse it, so refused writes are counted
    // too. A refusal is answered at once, without reaching the server, and leaves the stored data
    // as it was.
    void UpdateUserData(const Page& entries, Done done) override {
        pages.push_back(entries);
        if (!failWrites) return PlayFabClientBackend::UpdateUserData(entries, std::move(done));
        done(false, backend::Error{1, "InternalServerError", "refused"});
    }
    void GetUserData(const std::string& id, const std::vector<std::string>& keys, DataDone done) override {
        // Reads are counted and passed on even while writes are refused, so a login can still load
        // the profile before its write fails.
        ++reads;
        PlayFabClientBackend::GetUserData(id, keys, std::move(done));
    }
};

std::string Find(const Page& page, const std::string& key) {
    // The first match wins. The marker for a missing key keeps it apart from a key that was
    // written with an empty value.
    for (const auto& [k, v] : page)
        if (k == key) return v;
    return "(absent)";
}

// Holds two lifetimes. The folders and the server last for the whole test, while the runtime, the
// services and the recorder belong to one Boot and are replaced by the next. Pointers to scene
// objects, and the counts in the recorder, therefore end with a Shutdown and must be fetched again
// after the next Boot.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names its components by type, so the types must be registered before it is
        // loaded.
        ASSERT_TRUE(RegisterEconomyTypes());
        ASSERT_TRUE(RegisterOnlineTypes());
        dir = FreshDir("startup");
        content = dir / "content";
        data = dir / "data";
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(data);
        std::filesystem::copy(kContent / "assets", content / "assets", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(content / "templates");
        std::filesystem::copy_file(kContent / "templates" / "DialogSystem.json", content / "templates" / "DialogSystem.json");
        std::filesystem::copy(kContent / "ui", content / "ui", std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(kContent / "scenes" / "Splash.json", content / "scenes" / "Splash.json");
        // The content is copied so that the build list and the menu can be replaced here. The menu
        // is an empty stub: reaching it proves that the start-up finished, without running any of
        // the real menu's code.
        WriteFile(content / "build.json", R"({"scenes":["Splash","Menu"]})");
        WriteFile(content / "scenes" / "Menu.json", R"({"objects":[]})");

        backend::ServerConfig config;
        config.storageUrl = (dir / "backend.db").string();
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        config.threads = 8;
        config.storageConnections = 2;
        // Every connection in these tests comes from the one loopback address, so the limit per
        // address has to be wide.
        config.connectionsPerAddress = 1000;
        config.socialStandIn = true;
        // The config ends with SetUp, but each Boot needs the application id again.
        socialAppId = config.socialAppId;
        server = std::make_unique<backend::Server>(config);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void TearDown() override {
        // The game side goes down before the server it talks to. For a test that already shut
        // down, this call does nothing.
        Shutdown();
        server->Stop();
        // With an error code a file that cannot be removed is ignored, where the other overload
        // would throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // One start of the game: a runtime over the same data folder, the client services, the backend client.
    void Boot(const std::string& socialUser = "Social Player") {
        // Only prepares the start; the scene is loaded by Start. Between the two a test can set
        // preferences, store credentials or make writes fail, and the start-up then finds them as
        // if left by an earlier run.
        engine::RuntimeOptions o;
        o.contentRoot = content;
        o.dataPath = data;
        rt = std::make_unique<engine::Runtime>(o);
        sdk::SdkConfig sc;
        sc.backendUrl = server->BaseUrl();
        sc.socialAppId = socialAppId;
        sc.socialAnswers.loginUser = socialUser;
        sc.socialAnswers.loginSecret = "secret-" + socialUser;
        sc.pushWaitSeconds = 1;
        sdk::ServicesOptions so;
        so.contentRoot = content;
        so.dataFolder = data;
        so.probeReachabilityAtStart = false;
        so.credentials = sdk::CredentialStore::Options{data / "sdk-credentials.bin", dir / "keys" / "sdk"};
        services = std::make_unique<sdk::Services>(so, sc);
        // The recorder and the session are given the same client object, so a login made through
        // one also counts for the other.
        auto client = std::make_shared<backend::Client>(server->BaseUrl());
        recording = std::make_shared<RecordingClientBackend>(client);
        PlayFabManager::SetBackend(recording);
        BackendSession::Install(client);
        // Same file and same key on every Boot, which is what lets credentials saved in one start
        // be read in the next.
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{data / "credentials.bin", dir / "keys" / "key"}));
    }
    void Start() {
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        Step();
    }
    void Shutdown() {
        // Does nothing when no runtime is up, so a test may call it and TearDown may call it
        // again. The preferences are saved while the runtime still lives. The globals are cleared
        // after it has shut down, and LogOut drops the static login so that the next Boot begins
        // logged out.
        if (!rt) return;
        engine::PlayerPrefs::Save();  // as the game's quit does
        rt->Shutdown();
        BackendSession::Install(nullptr);
        PlayFabManager::SetBackend(nullptr);
        PlayFabManager::LogOut();
        SaveManager::SetCredentialStore(nullptr);
        recording.reset();
        services.reset();
        rt.reset();
    }
    void Step(double dt = 0.05) {
        // The short sleep lets the network and server threads work between frames. Game time moves
        // by `dt`, whatever the real time spent.
        rt->Step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool StepUntil(const std::function<bool()>& done, double seconds = 15) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Step(0.02);
        }
        return true;
    }
    // Index 1 is the menu, as the build list written in SetUp names Splash first and Menu second.
    bool InMenu() { return engine::SceneManager::GetActiveScene().BuildIndex() == 1; }

    // An object by its path from a root, shown or hidden.
    static engine::GameObject* Object(const std::string& path) {
        // Splits at the first slash: "UI Root/LoginPanel/GuestButton" finds the root "UI Root" and
        // then looks for "LoginPanel/GuestButton" beneath it. A path without a slash is the root
        // itself, and a missing part gives null.
        auto slash = path.find('/');
        engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->GetTransform()->Find(path.substr(slash + 1));
        return t ? t->GetGameObject() : nullptr;
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* go = Object(path);
        return go && go->ActiveInHierarchy();
    }
    static void Press(const std::string& path) {
        engine::GameObject* go = Object(path);
        ASSERT_NE(go, nullptr) << path;
        // A hidden button fails the test instead of being clicked, since a player could not press
        // it either.
        ASSERT_TRUE(go->ActiveInHierarchy()) << path;
        go->GetComponent<ui::UIButton>()->OnPointerClick();
    }
    static void Type(const std::string& path, const std::string& text) {
        engine::GameObject* go = Object(path);
        ASSERT_NE(go, nullptr) << path;
        ui::UIInput* input = go->GetComponent<ui::UIInput>();
        input->SetSelected(true);
        // The field is emptied first. It may hold a stored name, as after a restart, and the new
        // text must not be mixed with it.
        input->SetValue("");
        input->Insert(text);
    }
    // The texts of the toasts on screen.
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        // Reads the instance without asking for one, so looking for toasts does not create the
        // dialog system.
        if (!DialogSystem::_instance) return out;
        for (const auto& n : DialogSystem::_instance->NotifyList)
            if (n && n->GetGameObject()->ActiveInHierarchy() && n->Content) out.push_back(n->Content->text);
        return out;
    }
    static bool Toasted(const std::string& text) {
        auto all = Toasts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    static bool LoadingShown() {
        auto* ds = DialogSystem::_instance.get();
        return ds && ds->LoadingArea && ds->LoadingArea->ActiveInHierarchy();
    }
    static constexpr const char* kSignIn = "UI Root/LoginPanel/AccountPanel/SignInArea/";
    static constexpr const char* kSignUp = "UI Root/LoginPanel/AccountPanel/SignUpArea/";
    void SignUp(const std::string& user, const std::string& pass, const std::string& again) {
        Press(std::string(kSignIn) + "GoToSignUpButton");
        // 20 frames of 0.05 s make one second of game time. Only then are the sign-up fields typed
        // into, because the areas change places during the slide.
        for (int i = 0; i < 20; ++i) Step(0.05);  // both halves of the slide
        Type(std::string(kSignUp) + "UsernameInput", user);
        Type(std::string(kSignUp) + "PasswordInput", pass);
        Type(std::string(kSignUp) + "RePasswordInput", again);
        Press(std::string(kSignUp) + "SignUpButton");
    }
    void SignIn(const std::string& user, const std::string& pass) {
        Type(std::string(kSignIn) + "UsernameInput", user);
        Type(std::string(kSignIn) + "PasswordInput", pass);
        Press(std::string(kSignIn) + "SignInButton");
    }
    // Call it between Boot and Start: the preferences need the runtime, and the scene looks at the
    // answer as it starts.
    static void AcceptedPrivacy() { engine::PlayerPrefs::SetInt("Privacy", 1); }

    std::filesystem::path dir, content, data;
    std::string socialAppId;
    std::unique_ptr<backend::Server> server;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<sdk::Services> services;
    std::shared_ptr<RecordingClientBackend> recording;
};

TEST_F(Startup, ShippedSceneIsWiredToItsPanelsInputsAndHandlers) {
    Boot();
    // Capturing begins before the scene is loaded, since an unknown component would be reported
    // during the load.
    engine::LogCapture log;
    Start();
    EXPECT_FALSE(log.Contains("unknown component type"));
    SplashScene* splash = SplashScene::Instance();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->gameTitle && splash->loadingGO && splash->loginGo && splash->privacyGO && splash->sliderDegeri);
    EXPECT_TRUE(LoginManager::Instance());
    auto* panel = Object("UI Root/LoginPanel");
    ASSERT_TRUE(panel);
    auto* ui = panel->GetComponent<LoginUIManager>();
    ASSERT_TRUE(ui);
    EXPECT_TRUE(ui->quarnelLoginPanelTransform && ui->quarnelLoginSignInArea && ui->quarnelLoginSignUpArea);
    // Inputs: present, with a label; the three password inputs mask what is typed.
    struct In {
        ui::UIInput* input;
        bool masked;
    } inputs[] = {{ui->quarnelLoginSignInAreaUsernameInput.get(), false},
                  {ui->quarnelLoginSignInAreaPasswordInput.get(), true},
                  {ui->quarnelLoginSignUpAreaUsernameInput.get(), false},
                  {ui->quarnelLoginSignUpAreaPasswordInput.get(), true},
                  {ui->quarnelLoginSignUpAreaRePasswordInput.get(), true}};
    for (const auto& in : inputs) {
        ASSERT_TRUE(in.input);
        EXPECT_TRUE(in.input->label);
        in.input->SetValue("abc123");
        // Compares two truths: the text shown equals the text typed exactly when the input is not
        // masked. A masked input that shows plain text fails, and so does a plain one that hides
        // it.
        EXPECT_EQ(in.input->DisplayText() == "abc123", !in.masked) << in.input->GetGameObject()->Name();
        in.input->SetValue("");
    }
    auto* version = engine::FindObjectOfType<VersionControl>(true);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->updatePopUp);
    EXPECT_FALSE(version->updatePopUp->ActiveSelf());
    ASSERT_TRUE(FirebaseManager::Instance());
    EXPECT_TRUE(FirebaseManager::Instance()->IsDontDestroyOnLoad);
    ASSERT_TRUE(WebServerCommunication::Instance());
    EXPECT_TRUE(WebServerCommunication::Instance()->IsDontDestroyOnLoad);
    // Every button's handler is a method of a component on its target.
    int bound = 0;
    // A button refers to its handler by the method's name, so renaming a method in the code does
    // not break the build. This walk, hidden buttons included, looks up each name among the
    // components of its target and catches the mismatch.
    for (ui::UIButton* b : engine::FindObjectsOfType<ui::UIButton>(true))
        for (const auto& d : b->onClick) {
            ASSERT_TRUE(d.target) << b->GetGameObject()->Name();
            bool found = false;
            for (const auto& c : d.target->Components())
                if (c->Type().FindMethod(d.method)) found = true;
            EXPECT_TRUE(found) << b->GetGameObject()->Name() << " -> " << d.method;
            ++bound;
        }
    // The loop would also pass with no handlers at all; the lower bound rules that out.
    EXPECT_GE(bound, 9);
}

TEST_F(Startup, PrivacyIsAskedOnceThenTheLoginPanelShows) {
    Boot();
    Start();
    auto* splash = SplashScene::Instance();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->privacyGO->ActiveSelf());
    EXPECT_FALSE(splash->loginGo->ActiveSelf());
    EXPECT_FALSE(splash->loadingGO->ActiveSelf());
    EXPECT_EQ(splash->gameTitle->text, GameDataManager::Instance->gameDataBuild->gameName);
    Press("UI Root/PrivacyPanel/AcceptButton");
    Step();
    EXPECT_FALSE(splash->privacyGO->ActiveSelf());
    EXPECT_TRUE(splash->loginGo->ActiveSelf());
    Shutdown();

    Boot();
    Start();
    // Fetched again, because the earlier pointer belonged to the runtime that was shut down. The
    // consent itself came through the preferences saved by Shutdown.
    splash = SplashScene::Instance();
    EXPECT_FALSE(splash->privacyGO->ActiveSelf());
    EXPECT_TRUE(splash->loginGo->ActiveSelf());
}

TEST_F(Startup, GuestKeepsItsNameAndLocalProfileAcrossStartsWithoutTheBackend) {
    std::string name;
    Boot();
    AcceptedPrivacy();
    Start();
    Press("UI Root/LoginPanel/GuestButton");
    EXPECT_TRUE(LoadingShown());
    // 24 frames of 0.1 s. The guest login is delayed on purpose of the scene, so being logged in
    // already at this point would be a change in its timing.
    for (int i = 0; i < 24; ++i) Step(0.1);  // 2.4 s: still waiting
    EXPECT_FALSE(SM::sm()->IsLoggedIn());
    ASSERT_TRUE(StepUntil([&] { return InMenu(); }));
    name = engine::PlayerPrefs::GetString("GuestName");
    EXPECT_TRUE(std::regex_match(name, std::regex("Player[0-9]{4,6}"))) << name;
    EXPECT_EQ(SM::Profile()->username().value_or(""), name);
    EXPECT_EQ(SM::LoginInfo()->loginMethod, LoginInfo::LoginMethod::Guest);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RestoreOldProfile"), 1);
    // The default of 7 shows that the key was really written as 0 and is not just missing.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FromSingle", 7), 0);
    SM::Profile()->SetTotalCoin(4321);
    SM::sm()->SaveLocal(true);
    // Neither a read nor a write of player data may have gone out: a guest's profile lives in the
    // local files alone. The same sum is checked after the second start.
    EXPECT_EQ(recording->reads + static_cast<int>(recording->pages.size()), 0);
    Shutdown();

    // The next start logs the same guest in by itself.
    Boot();
    // No consent is set and no button pressed here. The saved preferences and the saved login are
    // enough to bring the guest into the menu.
    Start();
    ASSERT_TRUE(StepUntil([&] { return InMenu(); }));
    EXPECT_EQ(SM::Profile()->username().value_or(""), name);
    EXPECT_EQ(SM::Profile()->TotalCoin(), 4321);
    EXPECT_EQ(recording->reads + static_cast<int>(recording->pages.size()), 0);
}

TEST_F(Startup, PanelInputRulesRefuseWithTheirMessageAndCallNoBackend) {
    struct Case {
        bool signUp;
        std::string user, pass, again, toast;
    } cases[] = {
        {false, "", "secret1", "", "Username can't be empty, please write your user name"},
        {false, "Someone", "", "", "Password can't be empty, please write your password"},
        {false, "Someone", "12345", "", "Your password must be at least <b>6</b> characters"},
        {true, "", "secret1", "secret1", "Username is empty"},
        {true, "Someone", "", "secret1", "Password is empty"},
        {true, "Someone", "secret1", "", "Re-password is empty"},
        {true, "Someone", "12345", "12345", "Your password must be at least <b>6</b> characters"},
        // The mismatch is reported before the name's length.
        {true, "Ab", "secret1", "secret2", "Passwords doesn't match."},
        {true, "Abc", "secret1", "secret1", "Username need have at least 4 or more characters length."},
        {true, "Ab-cd", "secret1", "secret1", "Username contain not allowed characters."},
    };
    Boot();
    AcceptedPrivacy();
    Start();
    // Each row is refused for the first rule it breaks. "Ab" with two different passwords breaks
    // two rules and reports the mismatch; "Abc" has 3 of the 4 characters needed; "Ab-cd" is long
    // enough and fails on the hyphen.
    for (const auto& c : cases) {
        DialogSystem::Instance();
        if (c.signUp) {
            SignUp(c.user, c.pass, c.again);
        } else {
            if (!Shown(std::string(kSignIn) + "SignInButton")) {
                Press(std::string(kSignUp) + "BackButton");
                for (int i = 0; i < 20; ++i) Step(0.05);
            }
            SignIn(c.user, c.pass);
        }
        Step();
        EXPECT_TRUE(Toasted(c.toast)) << c.toast;
        EXPECT_FALSE(LoadingShown()) << c.toast;
        if (c.signUp) {
            // Back to the sign-in half, because SignUp begins by pressing a button there and Press
            // refuses a hidden one.
            Press(std::string(kSignUp) + "BackButton");
            for (int i = 0; i < 20; ++i) Step(0.05);
        }
        // Six seconds of game time. The message about six characters is expected by two rows, and
        // a toast left over from the first could pass for the second.
        for (int i = 0; i < 60; ++i) Step(0.1);  // the toast leaves
    }
    // Checked once for all rows: none of the refused inputs may have led to a login or a read.
    EXPECT_FALSE(PlayFabManager::IsClientLoggedIn());
    EXPECT_EQ(recording->reads, 0);
}

TEST_F(Startup, RegisterThenSignInAgainAndAWrongPasswordIsToldOnThePanel) {
    Boot();
    AcceptedPrivacy();
    Start();
    SignUp("Tester_1", "secret1", "secret1");
    EXPECT_TRUE(LoadingShown());
    ASSERT_TRUE(StepUntil([&] { return InMenu(); }));
    EXPECT_EQ(SM::LoginInfo()->loginMethod, LoginInfo::LoginMethod::Quarnel);
    EXPECT_EQ(SM::Profile()->username().value_or(""), "Tester_1");
    EXPECT_FALSE(PlayFabManager::playfabID.empty());
    auto* store = SaveManager::CredentialStore();
    // The name and password are kept in the credential store after a registration. The next start
    // fills the sign-in name from there.
    EXPECT_EQ(store->Get(LoginManager::kUserEntry).value_or(""), "Tester_1");
    EXPECT_EQ(store->Get(LoginManager::kPassEntry).value_or(""), "secret1");
    Shutdown();

    // A wrong password: the backend's text on the panel, nothing stored; then the right one.
    Boot();
    // Without the login file the game does not log in by itself and stops at the panel. The
    // credential store is a different file and survives, so the name is still filled in.
    engine::Files::Delete(SaveManager::kLoginFile);
    Start();
    EXPECT_EQ(Object(std::string(kSignIn) + "UsernameInput")->GetComponent<ui::UIInput>()->Value(), "Tester_1");
    SignIn("Tester_1", "wrong-password");
    ASSERT_TRUE(StepUntil([&] { return !LoadingShown(); }));
    Step();
    ASSERT_FALSE(Toasts().empty());
    EXPECT_FALSE(InMenu());
    // A failed sign-in must not replace the stored password with the wrong one.
    EXPECT_EQ(SaveManager::CredentialStore()->Get(LoginManager::kPassEntry).value_or(""), "secret1");
    SignIn("Tester_1", "secret1");
    ASSERT_TRUE(StepUntil([&] { return InMenu(); }));
    EXPECT_EQ(SM::Profile()->username().value_or(""), "Tester_1");
}

TEST_F(Startup, OpeningSignUpErasesStoredCredentialsAndFiltersTheHiddenSignInName) {
    Boot();
    AcceptedPrivacy();
    // Set after Boot, which installs the store, and before Start, because the panel reads the name
    // when it opens.
    SaveManager::CredentialStore()->Set(LoginManager::kUserEntry, "Old-Name!");
    SaveManager::CredentialStore()->Set(LoginManager::kPassEntry, "secret1");
    Start();
    auto* name = Object(std::string(kSignIn) + "UsernameInput")->GetComponent<ui::UIInput>();
    EXPECT_EQ(name->Value(), "Old-Name!");
    Press(std::string(kSignIn) + "GoToSignUpButton");
    for (int i = 0; i < 20; ++i) Step(0.05);
    // The stored name is first shown as it is and then filtered when the sign-up half opens:
    // "Old-Name!" loses its hyphen and its exclamation mark.
    EXPECT_EQ(name->Value(), "OldName");
    // The "x" default would appear if the entry had been removed. The entries are expected to stay
    // and to be blank.
    EXPECT_EQ(SaveManager::CredentialStore()->Get(LoginManager::kUserEntry).value_or("x"), "");
    EXPECT_EQ(SaveManager::CredentialStore()->Get(LoginManager::kPassEntry).value_or("x"), "");
    EXPECT_FALSE(Shown(std::string(kSignIn) + "SignInButton"));
    EXPECT_TRUE(Shown(std::string(kSignUp) + "SignUpButton"));
}

TEST_F(Startup, SocialLoginMakesTheDisplayNameFromTheSocialName) {
    Boot("Ali Veli Deli Kemalettin");  // 22 letters
    AcceptedPrivacy();
    Start();
    Press("UI Root/LoginPanel/FacebookButton");
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << (Toasts().empty() ? "" : Toasts().back());
    EXPECT_EQ(SM::LoginInfo()->loginMethod, LoginInfo::LoginMethod::Facebook);
    // Blanks go first and the cut comes after: Ali, Veli and Deli make 11 letters, so 4 of the
    // last name fit and the result has 15.
    EXPECT_EQ(SM::Profile()->username().value_or(""), "AliVeliDeliKema");
}

TEST(SocialDisplayName, BlanksGoAndTheNameIsCutAtFifteenCodePoints) {
    struct Case {
        std::string social, name;
    } cases[] = {
        {"Ali Veli Deli Kemalettin", "AliVeliDeliKema"},
        {"Short Name", "ShortName"},
        {"Exactly Fifteen", "ExactlyFifteen"},
        // Cut between characters, never inside one.
        {"\xC3\x96mer \xC3\x87" "a\xC4\x9Flar \xC5\x9E\xC3\xBCkr\xC3\xBC Ya\xC4\x9F\xC4\xB1z",
         "\xC3\x96mer\xC3\x87" "a\xC4\x9Flar\xC5\x9E\xC3\xBCkr\xC3\xBC"},
    };
    // "Exactly Fifteen" has 15 characters with its blank but 14 without it, so nothing is cut. The
    // last name keeps 15 letters although several of them take two bytes, which a cut by bytes
    // would get wrong. Its literal is split after some escapes because a following "a" would be
    // read as another hex digit.
    for (const auto& c : cases) EXPECT_EQ(LoginManager::SocialDisplayName(c.social), c.name) << c.social;
}

// An old preference profile of an earlier version of the game.
void OldProfilePrefs() {
    using engine::PlayerPrefs;
    // The old format keeps one key for each weapon, with the weapon's number at the end:
    // "SMG_Alindi9" is entry 9 of the list that the new profile holds in one record. The values
    // differ from each other so that a mixed-up field shows. No rifle is equipped here, and the
    // migrated profile answers -1 for it.
    PlayerPrefs::SetString("PlayerName", "Abc");
    PlayerPrefs::SetInt("UlkeInt", 5);
    PlayerPrefs::SetInt("TotalCoin", 777);
    PlayerPrefs::SetInt("EquipSecondary", 2);
    PlayerPrefs::SetInt("SMG_Kiralandi3", 4);
    PlayerPrefs::SetInt("SMG_Alindi3", 1);
    PlayerPrefs::SetInt("SMG_Alindi9", 1);
    PlayerPrefs::SetInt("SilahSeviye_Rifle12", 6);
    PlayerPrefs::SetInt("Pistol_Alindi15", 1);
}

TEST_F(Startup, MigrationCopiesTheOldProfileAndWritesItOnceWhole) {
    Boot();
    AcceptedPrivacy();
    OldProfilePrefs();
    Start();
    SignUp("Migrant", "secret1", "secret1");
    ASSERT_TRUE(StepUntil([&] { return InMenu(); }));
    Profile* p = SM::Profile();
    EXPECT_EQ(p->Country(), 5);
    EXPECT_EQ(p->TotalCoin(), 777);
    EXPECT_EQ(p->Equiped_Pistol(), 2);
    EXPECT_EQ(p->Equiped_Rifle(), -1);
    EXPECT_EQ(Profile::GetSilahKiralandi(p->SMG_Kiralandi(), 3), 4);
    EXPECT_EQ(Profile::GetSilahAlindimi(p->SMG_Alindi(), 9), 1);
    EXPECT_EQ(Profile::GetSilahSeviye(p->SilahSeviye_Rifle(), 12), 6);
    EXPECT_EQ(Profile::GetSilahAlindimi(p->Pistol_Alindi(), 15), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RestoreOldProfile"), 1);
    // The migrated values have been written and nothing is left waiting for a later save.
    EXPECT_FALSE(SM::sm()->anyChange);

    // From the first page that carries the migrated coins on, exactly one whole write: 5 pages of the 47
    // records a write sends, with the migrated weapon lists in it.
    const auto& pages = recording->pages;
    // The list's size stands for "not found". Registering may already have written pages before
    // the migration, so the search looks for the first page that carries the migrated 777 coins.
    std::size_t first = pages.size();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (Find(pages[i], "TotalCoin") == "777") {
            first = i;
            break;
        }
    ASSERT_LT(first, pages.size());
    ASSERT_EQ(pages.size() - first, 5u);
    std::size_t keys = 0;
    // Adds up the keys of those five pages. A second whole write, or a partial one, would change
    // the number of pages or the sum.
    for (std::size_t i = first; i < pages.size(); ++i) keys += pages[i].size();
    EXPECT_EQ(keys, 47u);
    EXPECT_NE(Find(pages.back(), "Pistol_Alindi").find("15"), std::string::npos) << Find(pages.back(), "Pistol_Alindi");
    Shutdown();

    // A later start migrates nothing.
    Boot();
    // Capturing starts before the scene does. The old keys are still in the preferences, so the
    // silence comes from the RestoreOldProfile mark set by the first migration.
    engine::LogCapture log;
    Start();
    ASSERT_TRUE(StepUntil([&] { return InMenu(); }));
    EXPECT_EQ(log.Count("RESTORING"), 0);
}

TEST_F(Startup, FailedForcedWriteShowsThePopupWhoseOkQuits) {
    Boot();
    AcceptedPrivacy();
    Start();
    SignUp("Unsynced", "secret1", "secret1");
    ASSERT_TRUE(StepUntil([&] { return InMenu(); }));
    Shutdown();

    Boot();
    OldProfilePrefs();
    // The first start left its mark that the migration was done. Deleting it, with old keys in
    // place, makes this start migrate again and so force a write.
    engine::PlayerPrefs::DeleteKey("RestoreOldProfile");
    // Set after the second Boot, because each Boot makes a new recorder. The registration in the
    // first start had to succeed, so that this start has an account to log in to.
    recording->failWrites = true;
    Start();
    Dialog* shown = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        if (!DialogSystem::_instance) return false;
        for (const auto& d : DialogSystem::_instance->DialogList)
            if (d && d->GetGameObject()->ActiveInHierarchy()) shown = d.get();
        return shown != nullptr;
    }));
    EXPECT_EQ(shown->Title->text, "Error");
    EXPECT_EQ(shown->Body->text, "The game data is not synced");
    EXPECT_EQ(shown->Button1Text->text, "OK");
    EXPECT_FALSE(LoadingShown());
    // Showing the popup does not end the game by itself; quitting starts with the click on OK.
    // Until then the player stays out of the menu.
    EXPECT_FALSE(engine::Application::IsQuitting());
    shown->Button1->onClick.Invoke();
    EXPECT_TRUE(engine::Application::IsQuitting());
    EXPECT_FALSE(InMenu());
}

TEST_F(Startup, ReturningClearsTheEarlierVisitsObjectsAndKeepsTheScenesOwn) {
    Boot();
    AcceptedPrivacy();
    Start();
    // Kept only to be compared later. The object it points to is gone after the second visit, so
    // it must not be used through this pointer.
    QuestController* firstQuests = QuestController::instance.get();
    ASSERT_TRUE(firstQuests);
    FirebaseManager* push = FirebaseManager::Instance();
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    Step();
    // The menu's controller, kept across loads.
    engine::GameObject* menu = engine::GameObject::Create("ConnectMenu");
    engine::DontDestroyOnLoad(menu);
    // A tracked reference turns false when its object is destroyed, which a raw pointer cannot
    // show. The object was marked to survive loads, so its end is the work of the start-up scene
    // and not of the scene change.
    engine::Ref<engine::GameObject> menuRef(menu);
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    Step();
    Step();
    EXPECT_FALSE(menuRef);
    EXPECT_FALSE(engine::GameObject::Find("ConnectMenu"));
    // One quest controller: this visit's.
    auto quests = engine::FindObjectsOfType<QuestController>(true);
    ASSERT_EQ(quests.size(), 1u);
    EXPECT_NE(quests[0], firstQuests);
    // The static instance must follow the new object: a controller of the earlier visit that still
    // held the place would leave the game talking to the wrong one.
    EXPECT_EQ(QuestController::instance.get(), quests[0]);
    // The push manager and the relay client live on from the first visit, once each.
    EXPECT_EQ(FirebaseManager::Instance(), push);
    EXPECT_EQ(engine::FindObjectsOfType<FirebaseManager>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<WebServerCommunication>(true).size(), 1u);
    EXPECT_TRUE(SplashScene::Instance());
}

}  // namespace
