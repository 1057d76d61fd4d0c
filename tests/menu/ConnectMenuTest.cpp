// The menu's gate: without a save manager it sends the player back to the start-up scene.
#include <gtest/gtest.h>

#include "foundation/SaveManager.h"
#include "menu/ConnectMenu.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;
using testworld::WriteFile;

TEST(ConnectMenu, GoesBackToTheStartWithoutASaveManager) {
    World world("menu");
    WriteFile(world.content / "build.json", "{\"scenes\":[\"Splash\",\"Menu\"]}");
    WriteFile(world.content / "scenes" / "Splash.json", "{\"objects\":[]}");
    WriteFile(world.content / "scenes" / "Menu.json",
              "{\"objects\":[{\"name\":\"Menu\",\"components\":[{\"type\":\"ConnectMenu\"}]}]}");
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    world.Step();
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), 0);
    EXPECT_TRUE(engine::FindObjectsOfType<ConnectMenu>().empty());
}

TEST(ConnectMenu, StaysWithASaveManager) {
    World world("menu");
    SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
        sdk::CredentialStore::Options{world.data / "credentials.bin", world.dir / "keys" / "key"}));
    WriteFile(world.content / "build.json", "{\"scenes\":[\"Splash\",\"Menu\"]}");
    WriteFile(world.content / "scenes" / "Splash.json",
              "{\"objects\":[{\"name\":\"SaveManager\",\"components\":[{\"type\":\"SaveManager\",\"fields\":{\"IsDontDestroyOnLoad\":true}}]}]}");
    WriteFile(world.content / "scenes" / "Menu.json",
              "{\"objects\":[{\"name\":\"Menu\",\"components\":[{\"type\":\"ConnectMenu\"}]}]}");
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world.Step();
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    world.Step();
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), 1);
    ASSERT_EQ(engine::FindObjectsOfType<ConnectMenu>().size(), 1u);
    EXPECT_FALSE(engine::FindObjectsOfType<ConnectMenu>()[0]->returnedToStart);
    SaveManager::SetCredentialStore(nullptr);
}

TEST(MatchModePrefs, DefaultsWhenMissing) {
    World world("menu");
    EXPECT_EQ(MatchModePrefs::QuickPlayMode(), 1);
    EXPECT_EQ(MatchModePrefs::Ranked(), 0);
    engine::PlayerPrefs::SetInt("QuickPlayMode", 0);
    EXPECT_EQ(MatchModePrefs::QuickPlayMode(), 0);
}

}  // namespace
