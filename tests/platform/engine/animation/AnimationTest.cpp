/*
 * Drives clip playback through Animation and state machines through Animator, and checks that
 * malformed clip and controller JSON is refused. Most tests build a small bone hierarchy, register
 * clips made from inline JSON, attach a player and step a Runtime by fixed amounts. Results are
 * read from the bones' local transforms, from the state queries and from a log of event calls.
 * Clips have to be registered before a controller that names them is parsed, and a Runtime and a
 * scene are set up before objects are created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"

namespace engine {
namespace {

// A model: root "Body" with Hips/Spine/Chest/Head and a Hips/LeftUpperLeg branch.
struct Model {
    GameObject* root;
    Transform* hips;
    Transform* chest;
    Transform* head;
    Transform* leg;
};

// Returns the new Transform so that it can serve as the parent of the next call, which is how
// MakeModel builds its chain.
Transform* Child(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    return go->GetTransform();
}

// The names are part of the tests' data: curves and masks address bones by paths below the root
// such as "Hips/Spine/Chest", so renaming a bone here breaks the clips that use it.
Model MakeModel() {
    Model m;
    m.root = GameObject::Create("Body");
    m.hips = Child(m.root->GetTransform(), "Hips");
    Transform* spine = Child(m.hips, "Spine");
    m.chest = Child(spine, "Chest");
    m.head = Child(m.chest, "Head");
    m.leg = Child(m.hips, "LeftUpperLeg");
    return m;
}

// Parses a clip and hands it over to Assets under the given name, which is the name controllers
// refer to. The returned pointer does not own the clip. A parse error is recorded as a failure,
// but the helper continues.
AnimationClip* AddClip(const std::string& name, const std::string& json) {
    std::string error;
    auto clip = AnimationClip::FromJson(Json::parse(json), name, &error);
    EXPECT_TRUE(clip) << error;
    return static_cast<AnimationClip*>(Assets::Add(name, std::move(clip)));
}

// Records the named calls it receives, with the game time they came at.
class CallLog : public Behaviour {
  public:
    std::vector<std::pair<std::string, float>> calls;
    // Registers a method under this name that logs each call. An event whose function is not
    // listened for leaves no entry here.
    void Listen(const std::string& method) {
        // The name is captured by copy, because the reference parameter may no longer be valid
        // when an event fires later.
        AddMethod(method, [this, method](const std::any&) { calls.emplace_back(method, Time::Elapsed()); });
    }
};

class AnimationTest : public ::testing::Test {
  protected:
    // rt_ is initialised before the body runs, so the scene is created inside a live Runtime.
    AnimationTest() : rt_(Options()) { SceneManager::CreateScene("anim"); }
    static RuntimeOptions Options() {
        RuntimeOptions o;
        o.memoryPrefs = true;
        return o;
    }
    Runtime rt_;
};

TEST_F(AnimationTest, ClipEventsFireOnceAtTheirTimeAndRuntimeEventsToo) {
    Model m = MakeModel();
    // The events are listed out of time order on purpose: Begin at 0.0 must still be logged before
    // MagazineIN at 0.5.
    AnimationClip* reload = AddClip("reload", R"({"length": 1.0, "wrapMode": "Once",
      "events": [{"time": 0.5, "function": "MagazineIN"}, {"time": 0.0, "function": "Begin"}]})");
    auto* anim = m.root->AddComponent<Animation>();
    auto* log = m.root->AddComponent<CallLog>();
    log->Listen("MagazineIN");
    log->Listen("Begin");
    log->Listen("Late");
    anim->AddClip(reload, "reload");
    AnimationEvent late;
    late.time = 0.8f;
    late.functionName = "Late";
    // Added after the clip was given to the player, yet expected to fire, so the player must not
    // rely on a copy of the events taken in AddClip.
    reload->AddEvent(late);
    ASSERT_TRUE(anim->Play("reload"));
    // 15 steps of 0.1 s make 1.5 s, which runs past the 1 s clip. Exactly three calls then show
    // that no event repeats after the end.
    for (int i = 0; i < 15; ++i) rt_.Step(0.1);
    ASSERT_EQ(log->calls.size(), 3u);
    EXPECT_EQ(log->calls[0].first, "Begin");
    EXPECT_EQ(log->calls[1].first, "MagazineIN");
    // The tolerance is about half a step, so an event delivered a whole 0.1 s frame late fails.
    EXPECT_NEAR(log->calls[1].second, 0.5f, 0.051f);
    EXPECT_EQ(log->calls[2].first, "Late");
    EXPECT_NEAR(log->calls[2].second, 0.8f, 0.051f);
    // A once clip ends and rewinds.
    EXPECT_FALSE(anim->IsPlaying("reload"));
    EXPECT_FLOAT_EQ(anim->GetState("reload")->time, 0.0f);
    EXPECT_FALSE(anim->Play("missing"));
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        const char* wrap;
        bool playingAfter;
        int eventsIn2_5s;  // event at 0.25 of a 1 s clip
    };
    const Case cases[] = {{"Once", false, 1}, {"Loop", true, 3}, {"ClampForever", true, 1}};
    for (const Case& c : cases) {
        // Each case builds its own Runtime, scene and model, and steps this local rt instead of
        // the fixture's rt_.
        Runtime rt(Options());
        SceneManager::CreateScene("wrap");
        Model m = MakeModel();
        AnimationClip* clip =
            AddClip(std::string("clip") + c.wrap, std::string(R"({"length": 1, "wrapMode": ")") + c.wrap +
                                                      R"(", "events": [{"time": 0.25, "function": "Tick"}],
          "curves": [{"path": "Hips/Spine/Chest", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]})");
        auto* anim = m.root->AddComponent<Animation>();
        auto* log = m.root->AddComponent<CallLog>();
        log->Listen("Tick");
        anim->AddClip(clip, "c");
        anim->Play("c");
        // 2.5 s over a 1 s clip: the looping clip passes its event at 0.25, 1.25 and 2.25, giving
        // three calls, while the other two modes pass it once.
        rt.StepFrames(25, 0.1);
        EXPECT_EQ(anim->IsPlaying("c"), c.playingAfter) << c.wrap;
        EXPECT_EQ(static_cast<int>(log->calls.size()), c.eventsIn2_5s) << c.wrap;
        if (std::string(c.wrap) == "ClampForever") {
            // The clip stays on its last key, where y is 1.
            EXPECT_NEAR(m.chest->LocalPosition().y, 1.0f, 1e-4f);
        }
        if (std::string(c.wrap) == "Loop") {
            // 2.5 s is halfway through the third pass, and y rises from 0 to 1 over each pass, so
            // it stands at 0.5.
            EXPECT_NEAR(m.chest->LocalPosition().y, 0.5f, 0.02f);
        }
    }
}

TEST_F(AnimationTest, MixingLayersCrossFadeSpeedAndSampling) {
    Model m = MakeModel();
    // "walk" moves the chest and the leg; "aim" (a higher layer, chest chain only) turns the chest.
    AnimationClip* walk = AddClip("walk", R"({"length": 1, "wrapMode": "Loop", "curves": [
      {"path": "Hips/Spine/Chest", "property": "position", "keys": [[0, 0, 2, 0], [1, 0, 2, 0]]},
      {"path": "Hips/LeftUpperLeg", "property": "euler", "keys": [[0, 30, 0, 0], [1, 30, 0, 0]]},
      {"path": "Hips/Spine/Chest", "property": "euler", "keys": [[0, 0, 0, 0], [1, 0, 0, 0]]}]})");
    // It also turns the leg to -30 on purpose, against walk's 30, so a mix limit that is ignored
    // becomes visible.
    AnimationClip* aim = AddClip("aim", R"({"length": 1, "wrapMode": "Loop", "curves": [
      {"path": "Hips/Spine/Chest", "property": "euler", "keys": [[0, 0, 90, 0], [1, 0, 90, 0]]},
      {"path": "Hips/LeftUpperLeg", "property": "euler", "keys": [[0, -30, 0, 0], [1, -30, 0, 0]]}]})");
    // y grows from 0 to 4 over 2 s, so the chest's height is twice the clip time and shows which
    // moment was sampled.
    AnimationClip* idle = AddClip("idle", R"({"length": 2, "wrapMode": "Loop", "curves": [
      {"path": "Hips/Spine/Chest", "property": "position", "keys": [[0, 0, 0, 0], [2, 0, 4, 0]]}]})");
    auto* anim = m.root->AddComponent<Animation>();
    anim->AddClip(walk, "walk");
    anim->AddClip(aim, "aim");
    anim->AddClip(idle, "idle");
    AnimationState* aimState = anim->GetState("aim");
    // The layer is set before Play: on walk's own layer, starting aim would not be a test of two
    // clips playing side by side.
    aimState->layer = 1;
    aimState->AddMixingTransform(m.chest);
    anim->Play("walk");
    anim->Play("aim");  // another layer: walk keeps playing
    EXPECT_TRUE(anim->IsPlaying("walk"));
    rt_.Step(0.1);
    EXPECT_NEAR(m.chest->LocalEulerAngles().y, 90.0f, 0.1f);  // aim owns the chest's rotation
    EXPECT_NEAR(m.chest->LocalPosition().y, 2.0f, 1e-4f);     // position is walk's
    EXPECT_NEAR(m.leg->LocalEulerAngles().x, 30.0f, 0.1f);    // the leg is outside aim's mix

    // Cross-fade walk into idle over 0.5 s: halfway the chest sits between the two.
    anim->Stop("aim");
    anim->GetState("idle")->speed = 0;  // hold idle at time 0 (chest y 0)
    anim->CrossFade("idle", 0.5f);
    // Half of the 0.5 s fade has passed, so walk's 2 and idle's 0 each count for half and y is 1.
    rt_.Step(0.25);
    EXPECT_NEAR(m.chest->LocalPosition().y, 1.0f, 0.05f);
    // Another 0.75 s carries the fade well past its end, so walk must have stopped and only idle's
    // held 0 remains.
    rt_.StepFrames(3, 0.25);
    EXPECT_FALSE(anim->IsPlaying("walk"));
    EXPECT_NEAR(m.chest->LocalPosition().y, 0.0f, 1e-4f);

    // Sampling at a chosen time writes the pose at once.
    AnimationState* s = anim->GetState("idle");
    // At 1.5 s the curve gives 2 * 1.5 = 3. No step is run, and idle's speed is still 0, so only
    // Sample can move the chest.
    s->time = 1.5f;
    anim->Sample();
    EXPECT_NEAR(m.chest->LocalPosition().y, 3.0f, 1e-4f);
    // Normalised time is a share of the length: 0.25 of 2 s is 0.5 s, which gives y = 1.
    s->SetNormalizedTime(0.25f);
    anim->Sample();
    EXPECT_NEAR(m.chest->LocalPosition().y, 1.0f, 1e-4f);
    walk->SampleAnimation(m.root, 0);  // a clip alone, without the player
    EXPECT_NEAR(m.chest->LocalPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(m.leg->LocalEulerAngles().x, 30.0f, 0.1f);
}

// ---- animator ----

AnimatorController* SoldierController() {
    // The clips are registered first because parsing a controller looks them up by name and
    // refuses a state whose clip isn't found. Idle and Walk hold the hips at 1 and 0.5, so the
    // hips' height tells which base state is posing.
    AddClip("soldier_idle", R"({"length": 1, "curves": [
      {"path": "Hips/Spine/Chest", "property": "euler", "keys": [[0, 0, 0, 0], [1, 0, 0, 0]]},
      {"path": "Hips", "property": "position", "keys": [[0, 0, 1, 0], [1, 0, 1, 0]]}]})");
    AddClip("soldier_fire", R"({"length": 0.5, "events": [{"time": 0.2, "function": "Shot"}], "curves": [
      {"path": "Hips/Spine/Chest", "property": "euler", "keys": [[0, 0, 40, 0], [0.5, 0, 40, 0]]}]})");
    AddClip("soldier_walk", R"({"length": 1, "curves": [
      {"path": "Hips", "property": "position", "keys": [[0, 0, 0.5, 0], [1, 0, 0.5, 0]]}]})");
    std::string error;
    // Base moves between Idle and Walk on Vertical around 0.1. Upper is limited to Hips/Spine and
    // what lies below it, and its Aim state has no clip. Fire can be entered from any state by the
    // trigger, does not loop, and returns to Aim at exit time 1.0, one full pass of its 0.5 s
    // clip.
    auto c = AnimatorController::FromJson(Json::parse(R"({
    "parameters": [{"name": "Shot", "type": "Trigger"}, {"name": "Vertical", "type": "Float"},
                   {"name": "Rifle", "type": "Bool", "default": true}, {"name": "Kills", "type": "Int"}],
    "layers": [
      {"name": "Base", "defaultState": "Idle",
       "states": [{"name": "Idle", "clip": "soldier_idle"}, {"name": "Walk", "clip": "soldier_walk"}],
       "transitions": [
         {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Vertical", "mode": "Greater", "threshold": 0.1}]},
         {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Vertical", "mode": "Less", "threshold": 0.1}]}]},
      {"name": "Upper", "weight": 1, "mask": ["Hips/Spine"], "defaultState": "Aim",
       "states": [{"name": "Aim"}, {"name": "Fire", "clip": "soldier_fire", "loop": false}],
       "transitions": [
         {"from": "Any", "to": "Fire", "conditions": [{"parameter": "Shot", "mode": "If"}]},
         {"from": "Fire", "to": "Aim", "exitTime": 1.0}]}]})"),
                                          "soldier", &error);
    EXPECT_TRUE(c) << error;
    return static_cast<AnimatorController*>(Assets::Add("soldier", std::move(c)));
}

TEST_F(AnimationTest, AnimatorParametersDriveTransitionsAndTriggersAreUsedOnce) {
    Model m = MakeModel();
    auto* animator = m.root->AddComponent<Animator>();
    animator->SetController(SoldierController());
    auto* log = m.root->AddComponent<CallLog>();
    log->Listen("Shot");
    // True before any step or setter, so the default comes from the controller file.
    EXPECT_TRUE(animator->GetBool("Rifle"));
    rt_.Step(0.05);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(m.hips->LocalPosition().y, 1.0f, 1e-4f);

    animator->SetFloat("Vertical", 0.5f);
    // One step has to both take the transition and write the new state's pose, since the hips are
    // expected at exactly Walk's 0.5.
    rt_.Step(0.05);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(m.hips->LocalPosition().y, 0.5f, 1e-4f);

    animator->SetTrigger("Shot");
    rt_.Step(0.05);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Fire"));
    EXPECT_FALSE(animator->GetBool("Shot"));                  // used by the transition
    EXPECT_NEAR(m.chest->LocalEulerAngles().y, 40.0f, 0.1f);  // the upper layer's mask covers the chest
    EXPECT_NEAR(m.hips->LocalPosition().y, 0.5f, 1e-4f);      // and not the hips
    // 14 steps of 0.05 s make 0.7 s, enough for Fire's 0.5 s to run out. A trigger that was not
    // used up would enter Fire again and log more than one Shot.
    rt_.StepFrames(14, 0.05);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Aim"));  // back after its exit time
    ASSERT_EQ(log->calls.size(), 1u);
    // Two steps of 0.05 s ran before the trigger, so Fire begins at about 0.1 s and its event at
    // 0.2 is due near 0.3 s. The tolerance allows one frame either way.
    EXPECT_NEAR(log->calls[0].second, 0.1f + 0.2f, 0.051f);

    // Unknown names and wrong kinds change nothing.
    animator->SetFloat("Nope", 1);
    // Vertical is a Float, so setting it as a Bool must leave its 0.5 alone.
    animator->SetBool("Vertical", true);
    EXPECT_FLOAT_EQ(animator->GetFloat("Vertical"), 0.5f);
    animator->SetInteger("Kills", 3);
    EXPECT_EQ(animator->GetInteger("Kills"), 3);
}

// Writes the chest's rotation every LateUpdate, as aiming code does; remembers what Update saw.
class ChestAim : public Behaviour {
  public:
    // Has to be set before the first frame, because both callbacks use it directly.
    Transform* chest = nullptr;
    float seenInUpdate = -1;
    void Update() override { seenInUpdate = chest->LocalEulerAngles().y; }
    void LateUpdate() override { chest->SetLocalRotation(Quaternion::Euler(0, 15, 0)); }
};

TEST_F(AnimationTest, ExitTimesOnLoopsAreCrossingsAndLastingConditionsDoNotRestartAState) {
    // All three states share this clip, so Begin is logged when a state is entered and again
    // whenever its loop starts over.
    AddClip("loop1s", R"({"length": 1, "events": [{"time": 0.0, "function": "Begin"}]})");
    std::string error;
    // Run may leave for Rest only at the 0.5 mark of a pass and only while Tired is set. The
    // transition to Death has no exit time, and its condition stays true for as long as Dead does.
    auto c = AnimatorController::FromJson(Json::parse(R"({
    "parameters": [{"name": "Dead", "type": "Bool"}, {"name": "Tired", "type": "Bool"}],
    "layers": [{"defaultState": "Run",
      "states": [{"name": "Run", "clip": "loop1s"}, {"name": "Rest", "clip": "loop1s"}, {"name": "Death", "clip": "loop1s"}],
      "transitions": [
        {"from": "Run", "to": "Rest", "exitTime": 0.5, "conditions": [{"parameter": "Tired"}]},
        {"from": "Any", "to": "Death", "conditions": [{"parameter": "Dead"}]}]}]})"),
                                          "loops", &error);
    ASSERT_TRUE(c) << error;
    Model m = MakeModel();
    auto* animator = m.root->AddComponent<Animator>();
    animator->SetController(static_cast<AnimatorController*>(Assets::Add("loops", std::move(c))));
    auto* log = m.root->AddComponent<CallLog>();
    log->Listen("Begin");
    // The 0.5 mark of this pass goes by while Tired is still false, so that chance to leave is
    // gone.
    rt_.StepFrames(7, 0.1);  // 0.7 s into the first loop
    animator->SetBool("Tired", true);
    // The clock reaches 1.0 s with Tired set since 0.7 s. Merely testing whether the time is
    // beyond 0.5 would have left at once; a crossing test waits for 1.5 s.
    rt_.StepFrames(3, 0.1);  // passes 1.0 but not 1.5 yet
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    // Brings the total to 1.5 s, where the exit mark of the second pass is crossed with Tired set.
    rt_.StepFrames(5, 0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Rest"));

    animator->SetBool("Dead", true);
    // Taken after Rest was entered, so that only calls caused by Death are counted.
    const size_t before = log->calls.size();
    // Half a second is too short for Death's 1 s clip to loop, so the single extra Begin can only
    // come from entering it.
    rt_.StepFrames(5, 0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Death"));
    EXPECT_EQ(log->calls.size(), before + 1);  // entered once, not again every frame
    // A state restarted every frame would stay near 0. The tolerance of about one 0.1 s frame
    // leaves open whether the entering frame already advances the clip.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.11f);
}

TEST_F(AnimationTest, LateOverridesSurviveThePoseAndADisabledAnimatorFreezes) {
    Model m = MakeModel();
    auto* animator = m.root->AddComponent<Animator>();
    animator->SetController(SoldierController());
    auto* aim = m.root->AddComponent<ChestAim>();
    // The bone is found from the model's own hierarchy; a bone the model lacks, such as the right
    // hand, gives nullptr.
    aim->chest = animator->GetBoneTransform(HumanBodyBones::Chest);
    ASSERT_EQ(aim->chest, m.chest);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), m.head);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::RightHand), nullptr);

    // Fire poses the chest at 40 degrees while ChestAim writes 15, so the two values tell which of
    // them wrote last.
    animator->SetTrigger("Shot");
    rt_.StepFrames(3, 0.05);
    // After the frame the override stands; the pose came first, so the next Update sees the clip's value.
    EXPECT_NEAR(m.chest->LocalEulerAngles().y, 15.0f, 0.1f);
    // A frame runs Update, then the pose, then LateUpdate. Update therefore reads the 15 left by
    // the previous LateUpdate, not the clip's 40.
    rt_.Step(0.05);
    EXPECT_NEAR(aim->seenInUpdate, 15.0f, 0.1f);  // Update runs before this frame's pose
    EXPECT_NEAR(m.chest->LocalEulerAngles().y, 15.0f, 0.1f);

    // Switched off, the animator leaves the bones where they are.
    aim->SetEnabled(false);
    // Set without a step in between, so the condition for Walk is already true when the animator
    // is switched off. Staying in Idle below shows that transitions are frozen as well as the
    // pose.
    animator->SetFloat("Vertical", 1);
    animator->SetEnabled(false);
    // Neither Idle (1) nor Walk (0.5) writes 7, so any pose written while the animator is off
    // would show.
    m.hips->SetLocalPosition({0, 7, 0});
    rt_.StepFrames(5, 0.05);
    EXPECT_NEAR(m.hips->LocalPosition().y, 7.0f, 1e-4f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    animator->SetEnabled(true);
    // The waiting transition is taken on the first step after switching on, and Walk's pose
    // replaces the 7.
    rt_.Step(0.05);
    EXPECT_NEAR(m.hips->LocalPosition().y, 0.5f, 1e-4f);
}

TEST_F(AnimationTest, BadClipAndControllerFilesAreRefusedWithAReason) {
    // Each text is valid JSON, so Json::parse succeeds and the refusal has to come from FromJson's
    // own checks. The reason is matched as a part of the error.
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case clips[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"wrapMode": "Sometimes"})", "unknown wrap mode"},
        {R"({"curves": [{"path": "A", "property": "colour", "keys": []}]})", "unknown curve property"},
        {R"({"curves": [{"path": "A", "property": "position", "keys": [[0, 1]]}]})", "wrong size"},
        {R"({"events": [{"time": 0.5}]})", "\"function\""},
    };
    for (const Case& c : clips) {
        std::string error;
        EXPECT_FALSE(AnimationClip::FromJson(Json::parse(c.json), "bad", &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A state without a clip is allowed, so the cases with a bare "A" fail because of their
    // transitions and not because of the state.
    const Case controllers[] = {
        {R"({"layers": []})", "non-empty"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "nowhere"}]}]})", "no clip"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
         "unknown state"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]}]})",
         "conditions or an exit time"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A",
          "conditions": [{"parameter": "X"}]}]}]})",
         "unknown parameter"},
    };
    for (const Case& c : controllers) {
        // Declared inside the loop so that a reason left by an earlier case can't satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(Json::parse(c.json), "bad", &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AnimationContent, ClipsAndControllersLoadByNameFromTheContentFolder) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const auto root =
        std::filesystem::path(testing::TempDir()) / ("animcontent_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "animation" / "clips");
    std::filesystem::create_directories(root / "animation" / "controllers");
    // As a temporary, the stream closes at the end of the statement, so the file is complete
    // before the Runtime below reads it.
    std::ofstream(root / "animation" / "clips" / "nod.json")
        << R"({"length": 1, "curves": [{"path": "Head", "property": "euler", "keys": [[0, 20, 0, 0], [1, 20, 0, 0]]}]})";
    std::ofstream(root / "animation" / "controllers" / "head.json")
        << R"({"layers": [{"states": [{"name": "Nod", "clip": "nod"}]}]})";
    {
        // The inner block ends this Runtime before the content folder is deleted.
        RuntimeOptions o;
        o.contentRoot = root;
        o.memoryPrefs = true;
        Runtime rt(o);
        SceneManager::CreateScene("content");
        GameObject* go = GameObject::Create("Body");
        Transform* head = Child(go->GetTransform(), "Head");
        auto* animator = go->AddComponent<Animator>();
        // Only the controller is asked for; its clip "nod" was never registered by the test and
        // has to be found in the clips folder through its file name. The layer names no default
        // state, so its single state is the one that plays.
        animator->SetController(Assets::Load<AnimatorController>("head"));
        ASSERT_TRUE(animator->Controller());
        rt.Step(0.1);
        EXPECT_NEAR(head->LocalEulerAngles().x, 20.0f, 0.1f);
        // A name with no file gives an empty result.
        EXPECT_FALSE(Assets::Load<AnimationClip>("absent"));
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
