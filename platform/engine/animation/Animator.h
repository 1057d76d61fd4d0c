// The state-machine animator: named parameters (float, int, bool, trigger), layers of states with clips,
// transitions on conditions and exit times, humanoid bone lookup. Poses are applied after Update and before
// LateUpdate, so bone changes written in LateUpdate stand for the frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/animation/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 from any state
    int to = 0;
    float duration = 0;  // seconds of cross-fade
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorStateDef {
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1;
    bool loop = true;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1;
    std::vector<std::string> mask;  // bone paths; each with everything below it; empty: every bone
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;
};

class AnimatorController : public Asset {
  public:
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    // Parses a controller file (see docs/world.md); clips load by name. Null with a reason on bad input.
    static std::unique_ptr<AnimatorController> FromJson(const Json& j, const std::string& name,
                                                        std::string* error);
    // Registers the content loader: controller "Name" is content/animation/controllers/Name.json.
    static void RegisterLoader();
};

enum class HumanBodyBones {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};
const char* HumanBoneName(HumanBodyBones bone);

// A humanoid bone and the child path of the transform that plays it.
struct HumanBoneBinding {
    std::string bone;
    std::string path;
    static void Describe(TypeBuilder& t) {
        t.Field("bone", &HumanBoneBinding::bone);
        t.Field("path", &HumanBoneBinding::path);
    }
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Behaviour {
  public:
    static void Describe(TypeBuilder& t);
    Animator();
    ~Animator() override;

    AnimatorController* Controller() const { return controller_.get(); }
    void SetController(AnimatorController* c);

    // Parameters by name; an unknown name or a wrong kind is logged and changes nothing (reads give 0).
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(const std::string& name);
    // How many times the trigger was set on this animator (what consumed it does not matter).
    int TriggerCount(const std::string& name) const;
    void ResetTrigger(const std::string& name);

    float Speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(const std::string& name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Jumps to a state at a normalised time (no cross-fade).
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);

    // The transform of a humanoid bone: a binding from content, else the first child named after the bone.
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // One frame: states advance, transitions fire, events are sent, the pose is applied.
    void Advance(float dt);

  private:
    struct Param {
        AnimatorParameterType type;
        float value = 0;
        int fired = 0;  // SetTrigger calls
    };
    struct Layer {
        int current = 0;
        float time = 0;        // seconds in the current state
        float timeBefore = 0;  // the same before this frame's advance (exit times are crossings)
        bool freshCurrent = true;
        int next = -1;
        float nextTime = 0;
        bool freshNext = false;
        float transitionTime = 0;
        float transitionDuration = 0;
        float weight = 1;
        std::vector<Transform*> mask;
    };
    void Build();
    Param* FindParam(const std::string& name, AnimatorParameterType type, const char* op);
    const Param* FindParam(const std::string& name) const;
    bool Holds(const AnimatorTransition& t, const Layer& l) const;
    bool AdvanceState(const AnimatorStateDef& s, float& time, bool& fresh, float dt);
    float StateLength(const AnimatorStateDef& s) const;
    float LocalTime(const AnimatorStateDef& s, float time) const;

    Ref<AnimatorController> controller_;
    float speed_ = 1;
    std::vector<HumanBoneBinding> bones_;
    std::map<std::string, Param> params_;
    std::vector<Layer> layers_;
    bool built_ = false;
    PoseBlender blender_;
};

ENGINE_COMPONENT(Animator)

// Content files of this type load by name from the start.
inline const bool engine_controller_loader = (AnimatorController::RegisterLoader(), true);

}  // namespace engine
