#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;
Events* g_events = nullptr;

struct Recorder : Behaviour {
    std::string label = "r";
    void Note(const std::string& what) {
        if (g_events) g_events->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    static void Describe(TypeBuilder& t) { t.Field("label", &Recorder::label); }
};
ENGINE_COMPONENT(Recorder)

// Only the hooks without per-frame calls, to keep event lists short.
struct Quiet : Behaviour {
    std::string label = "q";
    void Note(const std::string& what) {
        if (g_events) g_events->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    Events Take() { return std::exchange(events, {}); }
    template <class T = Quiet>
    T* Make(GameObject* go, const std::string& label) {
        auto* c = go->AddComponent<T>();
        c->label = label;
        return c;
    }
    Events events;
    Runtime rt{TestOptions()};
};

TEST_F(Lifecycle, CreationStepRunsInsideSetActiveAndAddComponent) {
    GameObject* go = GameObject::Create("A");
    Make(go, "live");                                      // on an active object: at once
    EXPECT_EQ(Take(), (Events{"q.Awake", "q.OnEnable"}));  // label is set after AddComponent returns

    GameObject* off = GameObject::Create("B");
    off->SetActive(false);
    Make(off, "a");
    auto* b = Make(off, "b");
    b->SetEnabled(false);
    EXPECT_TRUE(Take().empty());
    off->SetActive(true);
    // Awake also for the disabled component; on-enable only for the enabled one; in component order.
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable", "b.Awake"}));
    off->SetActive(false);
    off->SetActive(true);
    EXPECT_EQ(Take(), (Events{"a.OnDisable", "a.OnEnable"}));  // the creation step runs once
}

TEST_F(Lifecycle, EnablingALaterComponentFromAwakeKeepsItsCreationStepFirst) {
    struct Enabler : Quiet {
        Quiet* other = nullptr;
        void Awake() override {
            Quiet::Awake();
            other->SetEnabled(true);
        }
    };
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    auto* e = Make<Enabler>(go, "e");
    auto* later = Make(go, "later");
    later->SetEnabled(false);
    e->other = later;
    go->SetActive(true);
    EXPECT_EQ(Take(), (Events{"e.Awake", "e.OnEnable", "later.Awake", "later.OnEnable"}));
}

TEST_F(Lifecycle, EnableDisableFireOnlyOnRealChanges) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    auto* q = Make(child, "c");
    Take();
    struct Step {
        const char* what;
        std::function<void()> act;
        Events expected;
    };
    std::vector<Step> steps = {
        {"enable an enabled component", [&] { q->SetEnabled(true); }, {}},
        {"disable it", [&] { q->SetEnabled(false); }, {"c.OnDisable"}},
        {"disable again", [&] { q->SetEnabled(false); }, {}},
        {"switch the parent off while disabled", [&] { parent->SetActive(false); }, {}},
        {"enable under an inactive parent", [&] { q->SetEnabled(true); }, {}},
        {"parent on again", [&] { parent->SetActive(true); }, {"c.OnEnable"}},
        {"child off", [&] { child->SetActive(false); }, {"c.OnDisable"}},
        {"parent off and on while the child is off",
         [&] { parent->SetActive(false), parent->SetActive(true); },
         {}},
        {"child on", [&] { child->SetActive(true); }, {"c.OnEnable"}},
        {"reparent under an inactive object",
         [&] {
             GameObject* dark = GameObject::Create("Dark");
             dark->SetActive(false);
             child->GetTransform()->SetParent(dark->GetTransform());
         },
         {"c.OnDisable"}},
    };
    for (auto& s : steps) {
        s.act();
        EXPECT_EQ(Take(), s.expected) << s.what;
    }
    EXPECT_FALSE(q->IsActiveAndEnabled());
}

TEST_F(Lifecycle, StartRunsOnceBeforeFirstUpdateAndOnlyWhileEnabled) {
    GameObject* go = GameObject::Create("A");
    auto* r = Make<Recorder>(go, "r");
    auto* late = Make<Recorder>(go, "late");
    late->SetEnabled(false);
    Time::SetFixedDelta(1.0f);  // keep physics steps out of this one
    Take();
    rt.Step(0.01);  // shorter than a physics step
    EXPECT_EQ(Take(), (Events{"r.Start", "r.Update", "r.LateUpdate"}));
    late->SetEnabled(true);
    rt.Step(0.01);
    EXPECT_EQ(Take(), (Events{"late.OnEnable", "late.Start", "r.Update", "late.Update", "r.LateUpdate",
                              "late.LateUpdate"}));
    r->SetEnabled(false);
    r->SetEnabled(true);
    rt.Step(0.01);
    EXPECT_EQ(Take(), (Events{"r.OnDisable", "r.OnEnable", "r.Update", "late.Update", "r.LateUpdate",
                              "late.LateUpdate"}));
}

TEST_F(Lifecycle, StartPrecedesFixedUpdateAndObjectsMadeInUpdateWaitAFrame) {
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            auto* r = GameObject::Create("Spawned")->AddComponent<Recorder>();
            r->label = "s";
        }
    };
    GameObject::Create("Host")->AddComponent<Spawner>();
    rt.Step(0.02);  // the spawn happens in Update: Awake and OnEnable at once, nothing more this frame
    EXPECT_EQ(Take(), (Events{"r.Awake", "r.OnEnable"}));
    rt.Step(0.02);
    EXPECT_EQ(Take(), (Events{"s.Start", "s.FixedUpdate", "s.Update", "s.LateUpdate"}));
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulator) {
    struct Counter : Behaviour {
        int fixed = 0;
        void FixedUpdate() override {
            ++fixed;
            EXPECT_FLOAT_EQ(Time::Delta(), 0.02f);
        }
    };
    auto* c = GameObject::Create("A")->AddComponent<Counter>();
    struct Case {
        double dt;
        int steps;
    };
    // 0.01 + 0.01 = one step; 0.05 = two steps with 0.01 left; 0.01 + 0.01 left = one.
    for (Case k : std::vector<Case>{{0.01, 0}, {0.01, 1}, {0.05, 2}, {0.01, 1}, {0.0, 0}}) {
        int before = c->fixed;
        rt.Step(k.dt);
        EXPECT_EQ(c->fixed - before, k.steps) << "dt " << k.dt;
    }
    Time::SetScale(0);
    rt.Step(1.0);
    EXPECT_EQ(c->fixed, 4);  // no steps while time stands still
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (GameObject* v = victim.get()) {
                Destroy(v);
                sawAliveAfterDestroy = static_cast<bool>(victim);
            }
        }
    };
    GameObject* victim = GameObject::Create("Victim");
    GameObject* child = GameObject::Create("Child");
    child->GetTransform()->SetParent(victim->GetTransform());
    Make(victim, "v");
    Make(child, "c");
    Ref<GameObject> vh(victim), ch(child);
    auto* k = GameObject::Create("Killer")->AddComponent<Killer>();
    k->victim = victim;
    Take();
    rt.Step(0.02);
    EXPECT_TRUE(k->sawAliveAfterDestroy);
    EXPECT_FALSE(vh);
    EXPECT_FALSE(ch);
    EXPECT_FALSE(k->victim);
    // Everything is switched off first, then destroyed, parent before child.
    EXPECT_EQ(Take(),
              (Events{"v.Start", "c.Start", "v.OnDisable", "c.OnDisable", "v.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
}

TEST_F(Lifecycle, DelayedAndImmediateDestroy) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* comp = Make(b, "b");
    Ref<GameObject> ah(a);
    Ref<Quiet> ch(comp);
    Destroy(a, 0.1f);
    rt.StepFrames(4, 0.02);
    EXPECT_TRUE(ah);
    rt.Step(0.02);  // time reaches 0.1
    EXPECT_FALSE(ah);

    Take();
    DestroyImmediate(comp);
    EXPECT_FALSE(ch);
    EXPECT_EQ(Take(), (Events{"b.OnDisable", "b.OnDestroy"}));
    EXPECT_EQ(b->GetComponent<Quiet>(), nullptr);

    // A component that never ran its creation step gets no OnDestroy.
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    Make(off, "never");
    DestroyImmediate(off);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, ExecutionOrderThenCreationOrder) {
    struct Early : Behaviour {
        void Update() override { g_events->push_back("early"); }
        static void Describe(TypeBuilder& t) { t.ExecutionOrder(-10); }
    };
    struct Plain : Behaviour {
        std::string label;
        void Update() override { g_events->push_back(label); }
    };
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Plain>()->label = "p1";
    go->AddComponent<Early>();
    go->AddComponent<Plain>()->label = "p2";
    rt.Step(0.02);
    EXPECT_EQ(Take(), (Events{"early", "p1", "p2"}));
}

TEST_F(Lifecycle, SendMessageAndDelayedCalls) {
    struct Target : Behaviour {
        std::vector<std::string> got;
        void Ping() { got.push_back("ping@" + std::to_string(Time::FrameCount())); }
        void Hit(std::array<float, 2> v) {
            got.push_back("hit " + std::to_string(int(v[0])) + "," + std::to_string(int(v[1])));
        }
        static void Describe(TypeBuilder& t) {
            t.Method("Ping", &Target::Ping);
            t.Method("Hit", &Target::Hit);
        }
    };
    GameObject* go = GameObject::Create("A");
    auto* t = go->AddComponent<Target>();
    auto* disabled = go->AddComponent<Target>();
    disabled->SetEnabled(false);
    LogCapture log;
    go->SendMessage("Hit", std::array<float, 2>{40, 2}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(t->got, (std::vector<std::string>{"hit 40,2"}));
    EXPECT_EQ(disabled->got, t->got);  // disabled components receive messages too
    go->SendMessage("Nobody", {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(log.Count("has no receiver"), 0);
    go->SendMessage("Nobody");
    EXPECT_EQ(log.Count("has no receiver"), 1);

    t->got.clear();
    t->InvokeRepeating("Ping", 0.05f, 0.1f);  // frames at t = 0.02, 0.04, ...
    EXPECT_TRUE(t->IsInvoking("Ping"));
    rt.StepFrames(8, 0.02);  // up to t = 0.16
    EXPECT_EQ(t->got, (std::vector<std::string>{"ping@3", "ping@8"}));
    t->CancelInvoke("Ping");
    EXPECT_FALSE(t->IsInvoking());
    t->Invoke("Ping", 0.02f);
    t->SetEnabled(false);  // a disabled component still gets its delayed call
    rt.Step(0.02);
    EXPECT_EQ(t->got.size(), 3u);
    t->InvokeRepeating("Ping", 0, 0.02f);
    go->SetActive(false);  // switching the object off ends them
    EXPECT_FALSE(t->IsInvoking());
    t->Invoke("Missing", 0);
    EXPECT_TRUE(log.Contains("couldn't be called"));
}

TEST_F(Lifecycle, HierarchyQueriesAndPaths) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->GetTransform()->SetParent(root->GetTransform());
    b->GetTransform()->SetParent(a->GetTransform());
    b->SetActive(false);
    auto* q = b->AddComponent<Quiet>();
    b->SetTag("Enemy");
    Take();
    EXPECT_EQ(root->GetTransform()->Find("A/B"), b->GetTransform());  // finds inactive children too
    EXPECT_EQ(root->GetTransform()->Find("A/C"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Quiet>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Quiet>(true), q);
    EXPECT_EQ(q->GetComponentInParent<Transform>(true), b->GetTransform());
    EXPECT_EQ(GameObject::Find("B"), nullptr);  // searches see only active objects
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
    b->SetActive(true);
    EXPECT_EQ(GameObject::Find("Root/A/B"), b);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), b);
    EXPECT_EQ(FindObjectsOfType<Quiet>().size(), 1u);
    // Sibling order
    GameObject* c = GameObject::Create("C");
    c->GetTransform()->SetParent(a->GetTransform());
    c->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(a->GetTransform()->GetChild(0), c->GetTransform());
    EXPECT_EQ(b->GetTransform()->GetSiblingIndex(), 1);
    EXPECT_EQ(a->GetTransform()->GetChild(5), nullptr);
}

TEST_F(Lifecycle, ParentingKeepsOrSetsTheWorldPose) {
    GameObject* p = GameObject::Create("P");
    p->GetTransform()->SetPosition({10, 0, 0});
    p->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    p->GetTransform()->SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("C");
    c->GetTransform()->SetPosition({10, 0, 5});
    c->GetTransform()->SetParent(p->GetTransform(), true);
    EXPECT_EQ(c->GetTransform()->Position(), Vector3(10, 0, 5));
    EXPECT_EQ(c->GetTransform()->LocalPosition(), Vector3(-2.5f, 0, 0));  // z forward turned to -x, halved
    EXPECT_EQ(c->GetTransform()->LossyScale(), Vector3(1, 1, 1));
    GameObject* d = GameObject::Create("D");
    d->GetTransform()->SetLocalPosition({0, 0, 1});
    d->GetTransform()->SetParent(p->GetTransform(), false);
    EXPECT_EQ(d->GetTransform()->LocalPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(d->GetTransform()->Position(), Vector3(12, 0, 0));
}

struct SystemProbe : EngineSystem {
    Events log;
    void OnFixedStep(Runtime&) override { log.push_back("fixed"); }
    void OnAfterUpdate(Runtime&) override { log.push_back("after-update"); }
    void OnGUIPass(Runtime& rt) override {
        log.push_back("gui");
        rt.CallOnGUI();
    }
    void OnEndOfFrame(Runtime&) override { log.push_back("end"); }
    void OnComponentDisabling(Component& c) override { log.push_back("disabling " + c.Name()); }
    void OnComponentDestroying(Component& c) override { log.push_back("destroying " + c.Name()); }
};

TEST_F(Lifecycle, SystemsRunAtFixedPointsOfTheFrame) {
    struct Drawer : Behaviour {
        SystemProbe* probe = nullptr;
        void Update() override { probe->log.push_back("update"); }
        void LateUpdate() override { probe->log.push_back("late"); }
        void OnGUI() override { probe->log.push_back("ongui"); }
    };
    SystemProbe probe;
    rt.AddSystem(&probe);
    GameObject* go = GameObject::Create("D");
    go->AddComponent<Drawer>()->probe = &probe;
    rt.Step(0.02);
    EXPECT_EQ(probe.log, (Events{"fixed", "update", "after-update", "late", "gui", "ongui", "end"}));
    probe.log.clear();
    Destroy(go);
    rt.Step(0.0);
    EXPECT_EQ(probe.log, (Events{"update", "after-update", "late", "gui", "ongui", "end", "disabling D",
                                 "destroying D"}));
    rt.RemoveSystem(&probe);
}

TEST(Systems, FactoriesAndLazySystemsBelongToEachRuntime) {
    struct Counting : EngineSystem {
        int steps = 0;
        void OnEndOfFrame(Runtime&) override { ++steps; }
    };
    struct Lazy : EngineSystem {};
    int made = 0;
    int id = Runtime::RegisterSystemFactory([&](Runtime&) {
        ++made;
        return std::make_unique<Counting>();
    });
    {
        Runtime rt{TestOptions()};
        EXPECT_EQ(made, 1);
        rt.Step(0.02);
        ASSERT_NE(rt.GetSystem<Counting>(), nullptr);
        EXPECT_EQ(rt.GetSystem<Counting>()->steps, 1);
        EXPECT_EQ(rt.GetSystem<Lazy>(), nullptr);
        Lazy& lazy = rt.EnsureSystem<Lazy>();
        EXPECT_EQ(&rt.EnsureSystem<Lazy>(), &lazy);
    }
    Runtime::UnregisterSystemFactory(id);
    Runtime rt2{TestOptions()};
    EXPECT_EQ(made, 1);
    EXPECT_EQ(rt2.GetSystem<Counting>(), nullptr);
}

TEST_F(Lifecycle, ApplicationEventsReachEnabledComponents) {
    struct App : Behaviour {
        Events got;
        void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { got.push_back("quit"); }
    };
    auto* a = GameObject::Create("A")->AddComponent<App>();
    auto* off = GameObject::Create("B")->AddComponent<App>();
    off->SetEnabled(false);
    Application::SetFocus(false);
    Application::SetPaused(true);
    Application::SetPaused(true);  // no change, no call
    Application::Quit();
    rt.Step(0.02);
    EXPECT_TRUE(rt.QuitRequested());
    EXPECT_EQ(a->got, (Events{"blur", "pause", "quit"}));
    EXPECT_TRUE(off->got.empty());
}

}  // namespace
