// Singleton bases: the first registration wins, persistent duplicates remove themselves, and a
// destroyed registration frees the slot.
#include <gtest/gtest.h>

#include "foundation/SingletonComponent.h"
#include "tests/foundation/World.h"

// Two component singletons and one asset singleton are registered as engine types and then driven
// through scenes written as JSON into a temporary content folder. SceneWith builds the scene text,
// the fixture's Scenes stores it with the build list, and the tests load a scene by index and step
// frames until the outcome can be read. Results are read from Instance and Exists, from the
// objects found by type and from the captured log. The awake counter is static state shared by the
// tests of this process, so SetUp clears it.
class PersistentService : public SingletonComponent<PersistentService> {
public:
    static inline int awakes = 0;
    void Awake() override {
        // The override replaces the base version, so the base's own work runs only through this
        // explicit call.
        SingletonComponent<PersistentService>::Awake();
        ++awakes;  // runs in a duplicate too
    }
    static void Describe(engine::TypeBuilder& t) { DescribeSingleton<PersistentService>(t); }
};
ENGINE_COMPONENT(PersistentService)

class SceneService : public SingletonComponent<SceneService> {
public:
    static void Describe(engine::TypeBuilder& t) { DescribeSingleton<SceneService>(t); }
};
ENGINE_COMPONENT(SceneService)

class TuningTable : public DataAssetSingletonComponent<TuningTable> {
public:
    int value = 0;
    static void Describe(engine::TypeBuilder& t) { t.Field("value", &TuningTable::value); }
};
ENGINE_ASSET(TuningTable)

namespace {

using testworld::World;
using testworld::WriteFile;

// Objects are named by type and index: with count 2 they are SceneService0 and SceneService1. A
// count of 0 gives an empty object list.
std::string SceneWith(const std::string& type, bool persistent, int count) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        if (i) objects += ",";
        objects += "{\"name\":\"" + type + std::to_string(i) + "\",\"components\":[{\"type\":\"" + type +
                   "\",\"fields\":{\"IsDontDestroyOnLoad\":" + (persistent ? "true" : "false") + "}}]}";
    }
    return "{\"objects\":[" + objects + "]}";
}

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("single");
        PersistentService::awakes = 0;
    }
    void Scenes(const std::string& a, const std::string& b) {
        // The position in this list is the index passed to LoadScene: A is 0, B is 1.
        WriteFile(world->content / "build.json", "{\"scenes\":[\"A\",\"B\"]}");
        WriteFile(world->content / "scenes" / "A.json", a);
        WriteFile(world->content / "scenes" / "B.json", b);
    }
    std::unique_ptr<World> world;
};

TEST_F(SingletonTest, PersistentDuplicateFromALaterSceneRemovesItself) {
    Scenes(SceneWith("PersistentService", true, 1), SceneWith("PersistentService", true, 1));
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world->Step();
    PersistentService* first = PersistentService::Instance();
    ASSERT_TRUE(first);
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    world->Step();
    EXPECT_EQ(log.Count("[SingletonComponent] Instance already set for type PersistentService"), 1);
    // One Awake comes from scene A's object and one from the duplicate in scene B, which therefore
    // woke before it was removed.
    EXPECT_EQ(PersistentService::awakes, 2);
    world->Step();
    EXPECT_EQ(engine::FindObjectsOfType<PersistentService>().size(), 1u);
    // Numbering restarts in each scene, so both objects are called PersistentService0. Only
    // comparing the pointers proves that the survivor is the first.
    EXPECT_EQ(PersistentService::Instance(), first);
    EXPECT_EQ(first->GetGameObject()->Name(), "PersistentService0");
}

TEST_F(SingletonTest, NonPersistentDuplicatesStayButTheFirstIsTheInstance) {
    Scenes(SceneWith("SceneService", false, 2), SceneWith("SceneService", false, 1));
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    world->Step();
    world->Step();
    EXPECT_EQ(log.Count("[SingletonComponent] Instance already set for type SceneService"), 1);
    auto all = engine::FindObjectsOfType<SceneService>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(SceneService::Instance(), all[0]);

    // With the scene unloaded the slot is free and the next object registers without a warning.
    log.Clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    // Passes whether the slot is empty or already holds scene B's object. The old pointer is only
    // compared, not followed, because its object belonged to the unloaded scene.
    EXPECT_FALSE(SceneService::Exists() && SceneService::Instance() == all[0]);
    world->Step();
    EXPECT_TRUE(SceneService::Exists());
    EXPECT_EQ(SceneService::Instance()->GetGameObject()->Name(), "SceneService0");
    EXPECT_FALSE(log.Contains("Instance already set"));
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsMissing) {
    engine::SceneManager::CreateScene("Code");
    auto* go = engine::GameObject::Create("svc");
    go->AddComponent<SceneService>();
    ASSERT_TRUE(SceneService::Exists());
    engine::Destroy(go);
    world->Step();
    // Read after a frame has passed since Destroy, and both ways of asking must agree that the
    // slot is empty.
    EXPECT_FALSE(SceneService::Exists());
    EXPECT_EQ(SceneService::Instance(), nullptr);
    auto* again = engine::GameObject::Create("svc2")->AddComponent<SceneService>();
    EXPECT_EQ(SceneService::Instance(), again);
}

TEST_F(SingletonTest, DataAssetSingletonLoadsByTypeNameAndRetries) {
    {
        // The capture lives only in this block, around the lookups that fail because the asset is
        // not there yet.
        engine::LogCapture log;
        EXPECT_EQ(TuningTable::Instance(), nullptr);
        EXPECT_FALSE(TuningTable::Exists());
    }
    WriteFile(world->content / "assets" / "TuningTable.json", "{\"type\":\"TuningTable\",\"fields\":{\"value\":7}}");
    // The earlier failure must not be remembered: the same call now finds the file named after the
    // type.
    ASSERT_TRUE(TuningTable::Instance());
    EXPECT_EQ(TuningTable::Instance()->value, 7);
}

}  // namespace
