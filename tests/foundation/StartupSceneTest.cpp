// The start-up scene with this layer's persistent services, and a guest's record over two starts.
#include <gtest/gtest.h>

#include "economy/AdPlacements.h"
#include "economy/EconomyTypes.h"
#include "economy/QuestController.h"
#include "economy/RankCounter.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkEventListener.h"
#include "foundation/RaycastBlocker.h"
#include "foundation/RemoteSettingsManager.h"
#include "foundation/SaveManager.h"
#include "foundation/ScreenFader.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::ReadFile;
using testworld::World;
using testworld::WriteFile;

// Runs the shipped Splash scene and checks which services it leaves alive, then takes a guest
// through two separate runtimes that share one data folder. The first test reads the repository's
// content directly; the second works on a copy whose build list adds an empty second scene. In
// both, the economy types are registered and the credential store is set before the scene loads,
// and the store, which is held statically, is cleared at the end. What the second runtime knows
// about the guest must come from what the first one left on disk.
const std::filesystem::path kContent = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";

// A content folder with the real start-up scene and assets, and a second scene after it.
std::filesystem::path GameContent(const std::filesystem::path& dir) {
    auto root = dir / "game-content";
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::copy(kContent / "assets", root / "assets", std::filesystem::copy_options::recursive);
    std::filesystem::copy(kContent / "templates", root / "templates", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(kContent / "scenes" / "Splash.json", root / "scenes" / "Splash.json");
    WriteFile(root / "build.json", "{\"scenes\":[\"Splash\",\"Menu\"]}");
    // Menu has no objects of its own, so the services used after LoadScene(1) must have come over
    // from Splash.
    WriteFile(root / "scenes" / "Menu.json", "{\"objects\":[]}");
    return root;
}

void UseStore(const World& w) {
    // Credentials go into the data folder and the key into a separate one; both lie under the
    // world's directory and are deleted with it.
    SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
        sdk::CredentialStore::Options{w.data / "credentials.bin", w.dir / "keys" / "key"}));
}

TEST(StartupScene, HoldsThePersistentServicesAcrossSceneLoads) {
    ASSERT_TRUE(RegisterEconomyTypes());
    // World deletes only its own temporary directory, so passing the repository's content folder
    // as the root leaves that folder in place.
    World world("startup", kContent);
    UseStore(world);
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world.Step();
    EXPECT_FALSE(log.Contains("unknown component type"));
    SaveManager* sm = SM::sm();
    ASSERT_TRUE(sm);
    ASSERT_TRUE(GameDataManager::Instance);
    ASSERT_TRUE(GameDataManager::Instance->gameDataBuild);
    EXPECT_EQ(GameDataManager::Instance->gameDataBuild->project, GameDataBuild::Project::Drovask);
    ASSERT_TRUE(RemoteSettingsManager::Instance);
    EXPECT_TRUE(RemoteSettingsManager::Instance->rewardSystemData);
    EXPECT_TRUE(QuestController::instance);
    EXPECT_TRUE(RankCounter::instance);
    EXPECT_TRUE(AdPlacements::Static);
    EXPECT_TRUE(NetworkEventListener::Exists());
    ASSERT_TRUE(ScreenFader::Exists());
    EXPECT_TRUE(ScreenFader::Instance()->fadeImage);
    ASSERT_TRUE(RaycastBlocker::Exists());
    EXPECT_FALSE(RaycastBlocker::Instance()->Active());
    // The record before a login: present and not filled.
    EXPECT_FALSE(SM::Profile()->IsItFilled());

    // Visiting the start-up scene again keeps the first services.
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    // Two frames, because the second copies of the services exist for a while before they remove
    // themselves.
    world.Step();
    world.Step();
    EXPECT_EQ(SM::sm(), sm);
    EXPECT_EQ(engine::FindObjectsOfType<SaveManager>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ScreenFader>().size(), 1u);
    SaveManager::SetCredentialStore(nullptr);
}

TEST(StartupScene, GuestRecordIsSavedAfterItsLastChangeAndReadAtTheNextStart) {
    ASSERT_TRUE(RegisterEconomyTypes());
    auto base = testworld::FreshDir("startup-run");
    auto content = GameContent(base);
    auto data = base / "data";
    std::filesystem::create_directories(data);
    // One complete run from start to shutdown. World is not used here because its destructor
    // deletes the data folder, which has to outlive the first run. A fatal assertion inside a body
    // leaves only that body, so Shutdown still follows.
    auto start = [&](auto&& body) {
        engine::RuntimeOptions o;
        o.contentRoot = content;
        o.dataPath = data;
        o.memoryPrefs = true;
        engine::Runtime rt(o);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{data / "credentials.bin", base / "keys" / "key"}));
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        rt.Step(0.1);
        body(rt);
        rt.Shutdown();
        SaveManager::SetCredentialStore(nullptr);
    };
    start([&](engine::Runtime& rt) {
        SaveManager* sm = SM::sm();
        ASSERT_TRUE(sm);
        sm->LoadProfile("Guest4711");
        SM::LoginInfo()->GuestLogin();
        EXPECT_EQ(SM::Profile()->PlayerLVL(), 1);
        ASSERT_TRUE(engine::SceneManager::LoadScene(1));
        rt.Step(0.1);
        SM::Profile()->SetTotalCoin(300);
        // The write is delayed: 2.2 s after the change the value is not in the file, and two more
        // frames, 2.4 s in total, must bring it there.
        for (int i = 0; i < 22; ++i) rt.Step(0.1);  // 2.2 s
        // ReadFile gives an empty string for a missing file, so this holds whether the record was
        // never written or still has an older coin count.
        EXPECT_EQ(ReadFile(data / "UserProfile_Guest4711.json").find("\"_TotalCoin\":300"), std::string::npos);
        for (int i = 0; i < 2; ++i) rt.Step(0.1);
        EXPECT_NE(ReadFile(data / "UserProfile_Guest4711.json").find("\"_TotalCoin\":300"), std::string::npos);
    });
    start([&](engine::Runtime&) {
        // Checked before LoadProfile, so the login method has to be restored by the start itself
        // and not by loading the record.
        EXPECT_EQ(SM::LoginInfo()->loginMethod, LoginInfo::LoginMethod::Guest);
        SM::sm()->LoadProfile("Guest4711");
        EXPECT_EQ(SM::Profile()->TotalCoin(), 300);
        EXPECT_TRUE(SM::sm()->IsLoggedIn());
    });
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so cleaning up cannot
    // fail the test.
    std::filesystem::remove_all(base, ec);
}

}  // namespace
