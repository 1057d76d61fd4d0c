// The profile against the real backend: a new player's record is saved 2.3 s after its last change in
// pages of 10, read back, and a failed page is reported once.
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
        server = std::make_unique<backend::Server>(config);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        client = std::make_shared<backend::Client>(server->BaseUrl());
        PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(client));
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Menu");
        sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    }
    void TearDown() override {
        PlayFabManager::SetBackend(nullptr);
        PlayFabManager::playfabID.clear();
        SaveManager::SetCredentialStore(nullptr);
        client.reset();
        server->Stop();
        world.reset();
    }
    // Steps frames (draining the backend's answers) until `done` holds or 10 s of real time pass.
    bool StepUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void Register(const std::string& name) {
        bool answered = false;
        client->RegisterUser(name, "pw-" + name + "-long", [&](bool ok, const backend::Error& e, const nlohmann::json& r) {
            ASSERT_TRUE(ok) << e.name << " " << e.message;
            PlayFabManager::playfabID = r.value("playerId", "");
            answered = true;
        });
        ASSERT_TRUE(StepUntil([&] { return answered; }));
        ASSERT_FALSE(PlayFabManager::playfabID.empty());
    }

    std::unique_ptr<World> world;
    std::unique_ptr<backend::Server> server;
    std::shared_ptr<backend::Client> client;
    SaveManager* sm = nullptr;
};

TEST_F(PlayFabManagerTest, NewProfileIsSyncedInPagesAndReadBack) {
    Register("Syncer");
    sm->loginInfo->loginMethod = LoginInfo::LoginMethod::Quarnel;
    sm->LoadProfile("Syncer");
    sm->profile->SetTotalCoin(1250);
    sm->profile->SetSilahSeviye_Rifle(PairList{{7, 3}});
    sm->profile->SetfriendRequestsList(NameList{"Someone"});
    float changedAt = engine::Time::UnscaledElapsed();
    ASSERT_TRUE(StepUntil([&] { return !sm->anyChange; }));
    EXPECT_GE(engine::Time::UnscaledElapsed() - changedAt, 2.3f);
    ASSERT_TRUE(StepUntil([&] { return !sm->SaveInFlight(); }));
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(world->data / "UserProfile_Syncer.json"); }));

    std::shared_ptr<Profile> back;
    bool answered = false;
    PlayFabManager::GetMyProfile([&](bool ok, std::shared_ptr<Profile> p, const std::optional<ServerError>& e) {
        EXPECT_TRUE(ok) << (e ? e->error : "");
        back = p;
        answered = true;
    });
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->username(), "Syncer");
    EXPECT_EQ(back->TotalCoin(), 1250);
    EXPECT_EQ(*back->SilahSeviye_Rifle(), (PairList{{7, 3}}));
    EXPECT_EQ(back->Country(), -1);
    // The friend requests belong to the backend's own functions and were not sent.
    EXPECT_TRUE(back->friendRequestsList() && back->friendRequestsList()->empty());
}

TEST_F(PlayFabManagerTest, LoginCreatesTheBackendProfileUnderAFreeNameThenAppliesIt) {
    // Another account already holds the display name "Taken".
    auto otherClient = std::make_shared<backend::Client>(server->BaseUrl());
    int step = 0;
    otherClient->RegisterUser("someoneelse", "pw-someoneelse-long", [&](bool ok, const backend::Error&, const nlohmann::json&) {
        ASSERT_TRUE(ok);
        otherClient->UpdateDisplayName("Taken", [&](bool named, const backend::Error& e, const nlohmann::json&) {
            ASSERT_TRUE(named) << e.name;
            step = 1;
        });
    });
    ASSERT_TRUE(StepUntil([&] { return step == 1; }));

    Register("mine");
    sm->profile = std::make_shared<Profile>(std::string("Taken"));
    sm->profile->SetTotalCoin(40);
    std::optional<bool> created;
    PlayFabManager::GetOrCreateProfileForLogin([&](bool ok, std::shared_ptr<Profile> p, const std::optional<ServerError>& e) {
        created = ok;
        EXPECT_TRUE(ok) << (e ? e->error + " " + e->message : "");
    });
    ASSERT_TRUE(StepUntil([&] { return created.has_value(); }));
    ASSERT_TRUE(*created);

    // The next login finds the stored profile and applies it onto the current record.
    sm->profile->SetTotalCoin(999);
    sm->profile->anyUpdate = true;
    std::optional<bool> applied;
    PlayFabManager::GetOrCreateProfileForLogin([&](bool ok, std::shared_ptr<Profile> p, const std::optional<ServerError>&) {
        applied = ok;
        EXPECT_EQ(p.get(), sm->profile.get());
    });
    ASSERT_TRUE(StepUntil([&] { return applied.has_value(); }));
    EXPECT_TRUE(*applied);
    EXPECT_EQ(sm->profile->TotalCoin(), 40);
    EXPECT_FALSE(sm->profile->anyUpdate);
    EXPECT_TRUE(sm->syncActive);
}

TEST_F(PlayFabManagerTest, SaveWithoutALoginFailsOnceWithTheBackendError) {
    Profile p(std::string("Nobody"));
    int calls = 0;
    std::optional<ServerError> error;
    PlayFabManager::SaveProfile(p, [&](bool ok, const std::optional<ServerError>& e) {
        ++calls;
        EXPECT_FALSE(ok);
        error = e;
    });
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    world->Run(0.5, 0.05);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_NE(error->code, 0);
}

}  // namespace
