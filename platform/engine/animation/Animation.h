// The legacy clip player: named clip states with time, speed, weight, layer and wrap mode; play, cross-fade,
// stop, rewind and sample; mixing limited to a bone and its chain; clip events call methods on the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/animation/AnimationClip.h"

namespace engine {

class Animation;

class AnimationState {
  public:
    const std::string& Name() const { return name_; }
    AnimationClip* Clip() const { return clip_.get(); }
    float Length() const;
    float time = 0;
    float speed = 1;
    float weight = 0;
    bool enabled = false;
    int layer = 0;
    WrapMode wrapMode = WrapMode::Default;
    float NormalizedTime() const;
    void SetNormalizedTime(float t);
    // From now on the state moves only `mix` and (with recursive) everything below it.
    void AddMixingTransform(Transform* mix, bool recursive = true);
    void RemoveMixingTransform(Transform* mix);
    WrapMode EffectiveWrap() const;

  private:
    friend class Animation;
    std::string name_;
    Ref<AnimationClip> clip_;
    std::vector<std::pair<Ref<Transform>, bool>> mixing_;
    std::vector<Transform*> mask_;  // resolved from mixing_
    bool maskDirty_ = true;
    float fadeTarget_ = 0;
    float fadeRate_ = 0;  // weight per second toward fadeTarget_; 0 when not fading
    bool stopWhenFaded_ = false;
    bool fresh_ = false;  // just started: events at the start time fire too
};

class Animation : public Behaviour {
  public:
    static void Describe(TypeBuilder& t);
    Animation();
    ~Animation() override;

    // The state of a clip by name; null when there is none.
    AnimationState* GetState(const std::string& name);
    AnimationState* operator[](const std::string& name) { return GetState(name); }
    void AddClip(AnimationClip* clip, const std::string& name);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    // Plays the default clip.
    bool Play();
    // Plays at full weight and stops the other states of its layer; a state already playing is not rewound.
    bool Play(const std::string& name);
    // Fades the state in over `fadeLength` seconds and the others of its layer out.
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    // Applies the pose of the playing states at their current times, without advancing them.
    void Sample();
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;

    AnimationClip* DefaultClip() const { return clip_.get(); }
    void SetDefaultClip(AnimationClip* c) { clip_ = c; }
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool p) { playAutomatically_ = p; }
    WrapMode DefaultWrapMode() const { return wrapMode_; }
    void SetDefaultWrapMode(WrapMode w) { wrapMode_ = w; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // One frame of animation: advance, fire events, apply the pose (the engine calls it after Update).
    void Advance(float dt);

  private:
    void EnsureStates();
    void ApplyPose();

    Ref<AnimationClip> clip_;
    std::vector<Ref<AnimationClip>> clips_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<std::unique_ptr<AnimationState>> states_;
    bool statesBuilt_ = false;
    PoseBlender blender_;
};

ENGINE_COMPONENT(Animation)

}  // namespace engine
