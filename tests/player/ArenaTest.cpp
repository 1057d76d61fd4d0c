// The test arena scene: every reference resolves, its effect pools are filled, the avatar spawns on its
// ground, and shots at its tagged surfaces leave their impacts. The arena is not one of the game's scenes, so
// the test loads it from a content folder whose build list names it (everything else links to content/). The
// scene components register where their headers are included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "match/GameSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/netobj/NetObjects.h"
#include "player/FPSParticleSystemScaler.h"
#include "player/FPSWeapon.h"
#include "player/GunRentSystem.h"
#include "player/LadderScript.h"
#include "player/MaterialType.h"
#include "player/ParticleManager.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"
#include "player/SceneEffects.h"
#include "player/Water.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

// Builds a content root in a temporary folder named by process id, with links in place of copies.
// Whatever an earlier process with the same id left there is deleted first, since creating a link
// over an existing one would throw.
fs::path ArenaContent() {
    fs::path root = fs::temp_directory_path() / ("drovask-arena-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The build list must not be linked: the write below would follow the link and overwrite the
    // repository's own file.
    for (const auto& e : fs::directory_iterator(fs::path(DROVASK_SOURCE_DIR) / "content"))
        if (e.path().filename() != "build.json") fs::create_directory_symlink(e.path(), root / e.path().filename());
    std::ofstream(root / "build.json") << R"({"scenes": ["TestArena"]})";
    return root;
}

// Members are built in the order they are declared, before the constructor body: root first,
// because the runtime's options point at it, and queue before the client that uses it.
class Arena : public ::testing::Test {
protected:
    // The room, team and game mode are set before the scene loads, so its components find them in
    // place when they start. Fatal assertions can't be used in a constructor, so the result is
    // kept in loaded for each test to check first.
    Arena() {
        engine::SetLogToStderr(false);
        rt::NetObjects::Install(runtime, client);
        client.SetOfflineMode(true);
        client.CreateRoom("range");
        client.SetLocalPlayerProperties({{"Team", 1}});
        GameSettings::currentGameMode = "TDM";
        GameSettings::ourTeam = 1;
        loaded = engine::SceneManager::LoadScene("TestArena");
        runtime.Step(0.05);
    }
    // The body runs before the members are destroyed, so Uninstall still has a live runtime and
    // client. remove_all deletes the links themselves and doesn't follow them into the
    // repository's content.
    ~Arena() override {
        rt::NetObjects::Uninstall();
        fs::remove_all(root);
    }
    static engine::RuntimeOptions Options(const fs::path& root) {
        engine::RuntimeOptions o;
        o.contentRoot = root;
        o.memoryPrefs = true;
        return o;
    }
    // Advances simulated time in steps of 0.05 without waiting. Adding 0.5 rounds to the nearest
    // count, so 1.3 seconds gives 26 steps even if the float division lands just under 26.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) runtime.Step(0.05);
    }
    // Returns null when the scene has no SpawnPoint, the template can't be created or it lacks a
    // PlayerNetwork, so callers assert on the result.
    PlayerNetwork* Spawn() {
        engine::GameObject* point = engine::GameObject::Find("SpawnPoint");
        if (!point) return nullptr;
        engine::GameObject* go = rt::NetObjects::Instantiate("PlayerAvatar", point->GetTransform()->Position(), engine::Quaternion());
        return go ? go->GetComponent<PlayerNetwork>() : nullptr;
    }

    fs::path root = ArenaContent();
    // Declared ahead of the runtime so that it is there while the runtime starts up and outlives
    // it on the way down.
    engine::LogCapture logs;
    engine::Runtime runtime{Options(root)};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};
    bool loaded = false;
};

// Checks the scene's parts first and then the avatar in it, because the spawn needs a scene that
// loaded.
TEST_F(Arena, LoadsWithEveryReferenceAndItsPoolsAndTheAvatarStandsOnItsGround) {
    ASSERT_TRUE(loaded);
    for (const char* tag : {"Metal", "Wood", "Tas", "Gorev", "Reklam"})
        EXPECT_NE(engine::GameObject::FindWithTag(tag), nullptr) << tag;
    for (const char* name : {"Ladder", "Pool", "Rent_mp5", "Rent_ump45", "Rent_p90"})
        EXPECT_NE(engine::GameObject::Find(name), nullptr) << name;
    ParticleManager* fx = ParticleManager::Static.get();
    ASSERT_NE(fx, nullptr);
    // With an empty pool the loop over its entries below would pass without checking anything.
    ASSERT_FALSE(fx->bloodParticles.empty());
    ASSERT_EQ(fx->concreteAudioSource.size(), fx->concreteParticles.size());
    for (const auto& source : fx->concreteAudioSource) EXPECT_TRUE(source);
    for (const auto* pool : {&fx->bloodParticles, &fx->concreteParticles})
        for (const auto& ps : *pool) EXPECT_TRUE(ps) << "an idle pooled particle system is still referenced";
    PlayerNetwork* pn = Spawn();
    ASSERT_NE(pn, nullptr);
    Run(1.0f);
    // After 20 steps the avatar must have settled at ground height, neither fallen through nor
    // left hanging.
    EXPECT_NEAR(pn->GetTransform()->Position().y, 0, 0.1f);
    EXPECT_TRUE(pn->playerWeapons->metalParticles && pn->playerWeapons->woodParticles);
    // Kept to the end so that it covers errors logged by the load, the spawn and the steps after
    // it.
    for (const auto& e : logs.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

// Fires one shot at each surface and looks for its trace: a new object that later disappears for
// metal and wood, a pooled effect for stone.
TEST_F(Arena, ShotsLeaveEachSurfacesImpactAndTheImpactsRemoveThemselves) {
    ASSERT_TRUE(loaded);
    PlayerNetwork* pn = Spawn();
    ASSERT_NE(pn, nullptr);
    // Set before the run, whose 30 steps give the switch time to finish; the assertion on
    // doneTaking confirms that the weapon is ready to fire.
    GameSettings::switchWeaponIndex = 1;
    Run(1.5f);
    FPSWeapon* w = pn->playerWeapons->currentSelectedWeapon;
    ASSERT_TRUE(w && w->doneTaking);
    // Shorter than the 0.1 seconds run ahead of each shot, so the wait between shots doesn't
    // swallow the next one.
    pn->playerWeapons->SetOf(w)->fireRate = 0.05f;
    // Turns the body only sideways by aiming at the target's x and z at the avatar's own height,
    // then levels the camera so no earlier tilt carries the shot off.
    auto aimAt = [&](const char* name) {
        Vector3 at = engine::GameObject::Find(name)->GetTransform()->Position();
        Vector3 p = pn->GetTransform()->Position();
        pn->GetTransform()->LookAt({at.x, p.y, at.z});
        pn->playerWeapons->playerCamera->SetLocalEulerAngles({0, 0, 0});
    };
    ParticleManager* fx = ParticleManager::Static.get();
    struct Case {
        const char* surface;
        const char* impact;  // a new instance of the rack's template; none for stone
    } cases[] = {{"MetalWall", "MetalImpact(Clone)"}, {"WoodCrate", "WoodImpact(Clone)"}, {"StoneWall", nullptr}};
    for (const Case& c : cases) {
        Run(0.1f);
        aimAt(c.surface);
        w->Fire();
        if (c.impact) {
            // No step runs between the shot and this lookup, so Fire itself has to create the
            // impact. After 26 more steps the same name must find nothing.
            EXPECT_NE(engine::GameObject::Find(c.impact), nullptr) << c.surface;
            Run(1.3f);
            EXPECT_EQ(engine::GameObject::Find(c.impact), nullptr) << c.surface;
        } else {
            // Any entry of the pool may have been used, so the whole pool is searched for one that
            // is playing.
            bool sounded = false, shown = false;
            for (const auto& source : fx->concreteAudioSource) sounded = sounded || source->IsPlaying();
            for (const auto& ps : fx->concreteParticles) shown = shown || (ps && ps->IsPlaying());
            EXPECT_TRUE(sounded && shown) << "stone plays the pooled concrete impact, its particles and its sound";
        }
    }
}

}  // namespace
