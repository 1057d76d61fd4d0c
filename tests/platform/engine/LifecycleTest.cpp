#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace engine;

namespace {

std::vector<std::string>* g_events = nullptr;

struct Recorder : Behaviour {
    std::string label = "r";
    void Note(const std::string& what) { g_events->push_back(label + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    Runtime rt{RuntimeOptions{.memoryPrefs = true}};
};

TEST_F(Lifecycle, SetActiveRunsCreationStepSynchronously) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(events.empty());
    go->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    rt.Step(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
    Ref<Recorder> handle(r);
    Destroy(go);
    EXPECT_TRUE(handle);
    rt.Step(0.02);
    EXPECT_FALSE(handle);
}

}  // namespace
