// Objects that create, switch, destroy and clone each other from inside every kind of callback.
// Run under the sanitizers, this catches use of freed objects and broken bookkeeping in the frame loop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;

namespace {

// A component that does something random to a random pooled object, itself included, from its
// callbacks, coroutines, delayed calls and messages. Act can set off other callbacks that call Act
// again, so calls may nest. The pool is shared by all instances and holds Ref handles, which test
// as empty once their object is gone.
struct Chaos : Behaviour {
    static inline std::vector<Ref<GameObject>> pool;
    // Not reset between seeds; the final check uses the total of all runs.
    static inline int calls = 0;

    void Act() {
        ++calls;
        if (pool.empty()) return;
        // The index relies on Range leaving out its upper bound. The slot may belong to an object
        // already destroyed, hence the null checks in the cases below.
        GameObject* other =
            pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))].get();
        switch (Random::Range(0, 12)) {
            case 0:
                if (other) Destroy(other);
                break;
            case 1:
                // Its own object is left out: this method is still running on a component of it,
                // and immediate destruction would not wait for the call to return. Case 0 allows
                // it, through the ordinary Destroy.
                if (other && other != GetGameObject()) DestroyImmediate(other);
                break;
            case 2:
                if (other) other->SetActive(!other->ActiveSelf());
                break;
            case 3:
                if (other)
                    if (auto* c = other->GetComponent<Chaos>()) c->SetEnabled(!c->Enabled());
                break;
            case 4:
                // Copies carry Chaos too and make copies in turn; the limit of 60 keeps the
                // population from growing without end.
                if (pool.size() < 60) pool.emplace_back(Instantiate(GetGameObject()));
                break;
            case 5:
                if (pool.size() < 60) {
                    GameObject* go = GameObject::Create("New");
                    go->AddComponent<Chaos>();
                    pool.emplace_back(go);
                }
                break;
            case 6:
                StartCoroutine(Wander());
                break;
            case 7:
                // Taking itself or one of its own descendants as parent would close a loop in the
                // hierarchy.
                if (other && other != GetGameObject() && !other->GetTransform()->IsChildOf(GetTransform()))
                    GetTransform()->SetParent(other->GetTransform());
                break;
            case 8:
                GetTransform()->SetParent(nullptr);
                break;
            case 9:
                // Finds the method by its name, which works through the entry made in Describe.
                Invoke("Act", Random::Range(0.0f, 0.1f));
                break;
            case 10:
                if (other) other->SendMessage("Act", {}, SendMessageOptions::DontRequireReceiver);
                break;
            case 11:
                // The chosen object may be its own, so a Wander can stop the very coroutine it is
                // running in.
                if (auto* c = other ? other->GetComponent<Chaos>() : nullptr) c->StopAllCoroutines();
                break;
        }
    }
    // Three rounds of acting and then waiting for a randomly chosen moment, so the work resumes at
    // different points of the frame. In between, other objects may have disabled, moved or
    // destroyed this one.
    Routine Wander() {
        for (int i = 0; i < 3; ++i) {
            Act();
            switch (Random::Range(0, 4)) {
                case 0:
                    co_await NextFrame();
                    break;
                case 1:
                    co_await WaitForSeconds(Random::Range(0.0f, 0.05f));
                    break;
                case 2:
                    co_await EndOfFrame();
                    break;
                default:
                    co_await FixedStep();
                    break;
            }
        }
    }
    // Acts one time in four, since creating an object may lead straight back here; acting on every
    // call would make such chains much longer.
    void Awake() override {
        if (Random::Range(0, 4) == 0) Act();
    }
    void OnEnable() override {
        if (Random::Range(0, 4) == 0) Act();
    }
    // No dice here, so each object that gets as far as Start acts at least once.
    void Start() override { Act(); }
    void Update() override {
        if (Random::Range(0, 3) == 0) Act();
    }
    void FixedUpdate() override {
        if (Random::Range(0, 6) == 0) Act();
    }
    void LateUpdate() override {
        if (Random::Range(0, 6) == 0) Act();
    }
    void OnDisable() override {
        if (Random::Range(0, 5) == 0) Act();
    }
    // Acting here means changing other objects, or adding new ones, while this one is being taken
    // down.
    void OnDestroy() override {
        if (Random::Range(0, 5) == 0) Act();
    }
    static void Describe(TypeBuilder& t) { t.Method("Act", &Chaos::Act); }
};

TEST(Churn, ObjectsChangingEachOtherFromEveryCallbackNeverBreakTheLoop) {
    // Fixed seeds make the random choices repeatable, and the seed is printed when the hierarchy
    // check fails.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        // The static pool outlives the Runtime, so handles from the previous seed are dropped
        // before a new one starts.
        Chaos::pool.clear();
        {
            Runtime rt{TestOptions()};
            Random::InitState(seed);
            SetLogToStderr(false);
            for (int i = 0; i < 20; ++i) {
                GameObject* go = GameObject::Create("Seed");
                go->AddComponent<Chaos>();
                Chaos::pool.emplace_back(go);
            }
            for (int f = 0; f < 300; ++f) {
                // Frame times cycle through 0.013, 0.023 and 0.033 seconds, so frames and fixed
                // steps do not fall into one steady pattern.
                rt.Step(0.013 + 0.01 * (f % 3));
                // Dead handles are removed here, between frames, and not inside Act, where calls
                // further up may be using the pool. This also makes room under the limit of 60.
                std::erase_if(Chaos::pool, [](const Ref<GameObject>& r) { return !r; });
                if (Chaos::pool.empty()) break;
            }
            // Every live object is still consistent with its hierarchy.
            for (auto& r : Chaos::pool) {
                GameObject* go = r.get();
                ASSERT_NE(go, nullptr);
                Transform* p = go->GetTransform()->Parent();
                // An object is active in the hierarchy if it is active itself and its parent, if
                // any, is active there too. An active child of an inactive parent, for example,
                // must report false.
                bool expected = go->ActiveSelf() && (!p || p->GetGameObject()->ActiveInHierarchy());
                EXPECT_EQ(go->ActiveInHierarchy(), expected) << "seed " << seed;
                for (auto* c : go->GetComponents<Chaos>())
                    EXPECT_EQ(c->IsActiveAndEnabled(), c->Enabled() && go->ActiveInHierarchy());
            }
        }
        SetLogToStderr(true);
    }
    // Guards against an empty success: if the objects died out early in the runs, the checks above
    // would have little or nothing to look at.
    EXPECT_GT(Chaos::calls, 1000);
}

}  // namespace
