// Quitting against the real backend on loopback: what the last seconds earned reaches the backend before the
// client goes, so the next login, on another device, reads it back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/SaveManager.h"
#include "online/PlayFabClientBackend.h"
#include "online/PlayFabManager.h"
#include "platform/backend/Server.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;

// Starts a backend server over a database file in the test world's folder and talks to it through
// client objects, so a saved value has to leave one client and be read back by another. SetUp
// starts the server before any client is made, because Device needs its base URL. Device and
// BackendRecord both issue a request and then step the world until its callback has run. Device
// leaves the account's id in PlayFabManager, the test installs that client as the backend, and
// BackendRecord then reads through whichever backend is installed.
class QuitSave : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("quitsave");
        backend::ServerConfig config;
        config.storageUrl = (world->dir / "backend.db").string();
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        config.threads = 4;
        config.storageConnections = 2;
        server = std::make_unique<backend::Server>(config);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Map");
    }
    void TearDown() override {
        // Backend, player id and credential store are static and would carry over into the next
        // test. The server stops before the world goes, since its database lies in the world's
        // folder.
        PlayFabManager::SetBackend(nullptr);
        PlayFabManager::playfabID.clear();
        SaveManager::SetCredentialStore(nullptr);
        server->Stop();
        world.reset();
    }
    bool StepUntil(const std::function<bool()>& done) {
        // The deadline is in real time, while each turn gives the game 0.02 s for about 2 ms of
        // sleep. A 2.3 s debounce thus takes 115 steps, roughly a quarter of a second.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // A device: a backend client logged in to the account (registered on first use).
    std::shared_ptr<backend::Client> Device(bool registerFirst) {
        auto client = std::make_shared<backend::Client>(server->BaseUrl());
        bool answered = false;
        auto done = [&](bool ok, const backend::Error& e, const nlohmann::json& r) {
            EXPECT_TRUE(ok) << e.name << " " << e.message;
            PlayFabManager::playfabID = r.value("playerId", "");
            // Set on a refusal too, so the wait ends at once and the failure shows the server's
            // error.
            answered = true;
        };
        if (registerFirst)
            client->RegisterUser(kName, kPassword, done);
        else
            client->LoginWithUsername(kName, kPassword, done);
        EXPECT_TRUE(StepUntil([&] { return answered; }));
        return client;
    }
    std::shared_ptr<Profile> BackendRecord() {
        std::shared_ptr<Profile> back;
        bool answered = false;
        PlayFabManager::GetMyProfile([&](bool ok, const std::optional<ServerError>&, std::shared_ptr<Profile> p) {
            EXPECT_TRUE(ok);
            back = p;
            answered = true;
        });
        EXPECT_TRUE(StepUntil([&] { return answered; }));
        return back;
    }

    static constexpr const char* kName = "Quitter";
    static constexpr const char* kPassword = "pw-quitter-long";
    std::unique_ptr<World> world;
    std::unique_ptr<backend::Server> server;
};

TEST_F(QuitSave, ACoinChangeJustBeforeAQuitReachesTheNextLoginOnAnotherDevice) {
    auto first = Device(true);
    PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(first));
    auto* sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    sm->loginInfo->loginMethod = LoginInfo::LoginMethod::Quarnel;
    sm->loginInfo->usernameForQuarnelLoginMethod = kName;
    sm->LoadProfile(kName);
    sm->profile->SetTotalCoin(500);
    // Waits for both: the mark cleared and no save running. With 500 confirmed at the backend, a
    // later 510 can only come from the quit.
    ASSERT_TRUE(StepUntil([&] { return !sm->anyChange && !sm->SaveInFlight(); }));
    ASSERT_EQ(BackendRecord()->TotalCoin(), 500);

    // A kill pays 10 coins a tenth of a second before the player quits.
    sm->profile->SetTotalCoin(510);
    world->Step(0.1);
    world->rt->SendApplicationQuit();
    // The save must be over by the time the quit call returns; no step follows in which it could
    // finish.
    EXPECT_FALSE(sm->SaveInFlight());

    // The next login, on a second device, reads the backend's record.
    auto second = Device(false);
    PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(second));
    auto back = BackendRecord();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TotalCoin(), 510);
}

}  // namespace
