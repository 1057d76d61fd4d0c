// The transform and animator views: what a reader of the owner's stream shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/netobj/NetAnimatorView.h"
#include "platform/netobj/NetTransformView.h"

namespace {

// Checks what a copy of an object shows after reading states written by its owner's view, with no
// network between them. Each test creates an owner and a copy, and Relay carries one state across
// through a list of values in memory, stamped with a send time the test picks. Hand-picked times
// let the transform test sample exact moments, while the animator test steps the runtime itself to
// decide when triggers are used up. The runtime is a member, so it already exists when the
// constructor body creates the scene.
class NetViews : public ::testing::Test {
protected:
    NetViews() {
        engine::SetLogToStderr(false);
        engine::SceneManager::CreateScene("views");
    }
    // One state as the owner's view writes it, read by `reader` with the owner's send time `t`.
    template <class V>
    void Relay(V& writer, V& reader, double t) {
        // Both streams work on this one list, so the reader meets the values in the order they
        // were written.
        std::vector<rt::Value> state;
        rt::NetStream w(true, &state);
        writer.OnSerializeView(w, {});
        rt::NetStream r(false, &state);
        rt::NetInfo info;
        info.timestamp = t;
        reader.OnSerializeView(r, info);
    }
    engine::Runtime runtime{engine::RuntimeOptions{}};
};

TEST_F(NetViews, TransformReaderBlendsBetweenTheStatesAroundTheSampledMoment) {
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<rt::NetTransformView>();
    auto* copy = engine::GameObject::Create("Copy")->AddComponent<rt::NetTransformView>();
    engine::Transform* o = owner->GetTransform();
    engine::Transform* c = copy->GetTransform();
    EXPECT_FALSE(copy->Sample(1.0)) << "no state yet: the copy stays where it is";

    o->SetPositionAndRotation({0, 0, 0}, engine::Quaternion::Euler({0, 0, 0}));
    Relay(*owner, *copy, 1.0);
    // With states at 1.0 and 1.1, the moment 1.05 is half-way: x is 5, z is 2 and the yaw is 45.
    o->SetPositionAndRotation({10, 0, 4}, engine::Quaternion::Euler({0, 90, 0}));
    Relay(*owner, *copy, 1.1);

    struct Case {
        double t;
        engine::Vector3 position;
        float yaw;
    } cases[] = {
        {0.5, {0, 0, 0}, 0},     // before the oldest: the oldest
        {1.05, {5, 0, 2}, 45},   // half-way
        {1.1, {10, 0, 4}, 90},
        {3.0, {10, 0, 4}, 90},   // past the newest: held, not extrapolated
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(copy->Sample(k.t));
        EXPECT_LT((c->Position() - k.position).Magnitude(), 1e-3f) << k.t;
        EXPECT_NEAR(c->EulerAngles().y, k.yaw, 0.05f) << k.t;
    }

    // A late state (older than the newest) and one that is not finite change nothing.
    o->SetPosition({-50, 0, 0});
    Relay(*owner, *copy, 1.02);
    o->SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Relay(*owner, *copy, 1.2);
    // Still two states, so both were dropped on arrival. Had the one for 1.02 been kept, the
    // sample at 1.05 would blend from x = -50.
    EXPECT_EQ(copy->BufferedStates(), 2u);
    ASSERT_TRUE(copy->Sample(1.05));
    EXPECT_LT((c->Position() - engine::Vector3(5, 0, 2)).Magnitude(), 1e-3f);

    // The buffer keeps the newest states only.
    for (int i = 0; i < 30; ++i) {
        o->SetPosition({static_cast<float>(i), 0, 0});
        Relay(*owner, *copy, 2.0 + i * 0.1);
    }
    // The 30 states run from 2.0 to 4.9 in rising order, so none is refused as late and the count
    // stops at the limit.
    EXPECT_EQ(copy->BufferedStates(), rt::NetTransformView::kBufferSize);
}

// Attack leads from any state to Shoot and nothing leads back, so one firing leaves a lasting mark
// on the animator. The asset store takes over the controller, and both animators of the test share
// the returned pointer.
engine::AnimatorController* BotController() {
    std::string error;
    auto c = engine::AnimatorController::FromJson(engine::Json::parse(R"({
    "parameters": [{"name": "velocity", "type": "Float"}, {"name": "Wander", "type": "Bool"},
                   {"name": "Attack", "type": "Trigger"}, {"name": "Kills", "type": "Int"}],
    "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Shoot"}],
      "transitions": [{"from": "Any", "to": "Shoot", "conditions": [{"parameter": "Attack", "mode": "If"}]}]}]})"),
                                                  "bot", &error);
    EXPECT_TRUE(c) << error;
    return static_cast<engine::AnimatorController*>(engine::Assets::Add("bot_views", std::move(c)));
}

TEST_F(NetViews, AnimatorReaderTakesTheParametersAndFiresEachNewTriggerOnce) {
    engine::AnimatorController* controller = BotController();
    auto make = [&](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::Animator>()->SetController(controller);
        return go->AddComponent<rt::NetAnimatorView>();
    };
    rt::NetAnimatorView* owner = make("Owner");
    rt::NetAnimatorView* copy = make("Copy");
    engine::Animator* a = owner->GetComponent<engine::Animator>();
    engine::Animator* b = copy->GetComponent<engine::Animator>();

    a->SetTrigger("Attack");  // set before the copy's first state: not replayed
    Relay(*owner, *copy, 1);
    // The copy's first state only sets the starting point for later comparison, so the owner's
    // earlier trigger does not fire here.
    EXPECT_EQ(b->TriggerCount("Attack"), 0);

    a->SetFloat("velocity", 4.5f);
    a->SetBool("Wander", true);
    a->SetInteger("Kills", 3);
    a->SetTrigger("Attack");
    runtime.Step(0.05);  // the owner's animator uses its trigger before the state is written
    Relay(*owner, *copy, 2);
    EXPECT_FLOAT_EQ(b->GetFloat("velocity"), 4.5f);
    EXPECT_TRUE(b->GetBool("Wander"));
    EXPECT_EQ(b->GetInteger("Kills"), 3);
    // The owner has set Attack twice by now, but only the one set since the copy's first state
    // fires, even though the owner's animator has already used it.
    EXPECT_EQ(b->TriggerCount("Attack"), 1);
    runtime.Step(0.05);
    EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Shoot"));

    Relay(*owner, *copy, 3);  // nothing new
    // The count does not drop when the trigger is used, so a repeated firing would show as 2.
    EXPECT_EQ(b->TriggerCount("Attack"), 1);
}

}  // namespace
