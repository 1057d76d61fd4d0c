/*
 * Plays named clip states on an object and writes the blended result to its transforms. Play,
 * CrossFade and Stop only change fields of the states; Advance later moves times and weights,
 * fires the events passed on the way and applies the pose. ApplyPose hands the enabled states to
 * the blender layer by layer, highest first, so lower layers fill what is left. The component is
 * registered with AnimationSystem only while enabled.
 */
#include "platform/engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/animation/AnimationSystem.h"

namespace engine {

// ---- state ----

float AnimationState::Length() const {
    return clip_ ? clip_->length : 0.0f;
}

float AnimationState::NormalizedTime() const {
    const float l = Length();
    return l > 0 ? time / l : 0.0f;
}

void AnimationState::SetNormalizedTime(float t) {
    time = t * Length();
}

// The state's own mode wins, then the clip's, then Once, so the result is never Default.
WrapMode AnimationState::EffectiveWrap() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    if (clip_ && clip_->wrapMode != WrapMode::Default) return clip_->wrapMode;
    return WrapMode::Once;
}

void AnimationState::AddMixingTransform(Transform* mix, bool recursive) {
    if (!mix) return;
    mixing_.emplace_back(mix, recursive);
    // The mask is rebuilt at the next ApplyPose, and then kept until the mixing list changes
    // again.
    maskDirty_ = true;
}

void AnimationState::RemoveMixingTransform(Transform* mix) {
    mixing_.erase(
        std::remove_if(mixing_.begin(), mixing_.end(), [&](auto& m) { return m.first.get() == mix; }),
        mixing_.end());
    maskDirty_ = true;
}

// ---- component ----

namespace {
void CollectChain(Transform* t, bool recursive, std::vector<Transform*>& out) {
    out.push_back(t);
    if (!recursive) return;
    for (int i = 0; i < t->ChildCount(); ++i) CollectChain(t->GetChild(i), true, out);
}
}  // namespace

void Animation::Describe(TypeBuilder& t) {
    t.Field("clip", &Animation::clip_);
    t.Field("clips", &Animation::clips_);
    t.Field("playAutomatically", &Animation::playAutomatically_);
    t.Field("wrapMode", &Animation::wrapMode_);
}

Animation::Animation() {
    AnimationSystem::EnsureLoaders();
}
Animation::~Animation() {
    AnimationSystem::Remove(this);
}

void Animation::EnsureStates() {
    if (statesBuilt_) return;
    // Set before adding, because GetState calls back into this method and would otherwise recurse
    // without end.
    statesBuilt_ = true;
    auto add = [&](AnimationClip* c) {
        // The first clip under a name wins, so a default clip that is also in the list gets one
        // state.
        if (c && !GetState(c->Name())) AddClip(c, c->Name());
    };
    add(clip_.get());
    for (auto& c : clips_) add(c.get());
}

AnimationState* Animation::GetState(const std::string& name) {
    EnsureStates();
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void Animation::AddClip(AnimationClip* clip, const std::string& name) {
    if (!clip) return;
    statesBuilt_ = true;
    for (auto& s : states_)
        if (s->name_ == name) {
            // An existing state only swaps its clip; its time, weight and fade carry on.
            s->clip_ = clip;
            return;
        }
    auto s = std::make_unique<AnimationState>();
    s->name_ = name;
    s->clip_ = clip;
    // Copied once: a later change of the component's default does not reach states that already
    // exist.
    s->wrapMode = wrapMode_;
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(const std::string& name) {
    states_.erase(std::remove_if(states_.begin(), states_.end(), [&](auto& s) { return s->name_ == name; }),
                  states_.end());
}

bool Animation::Play() {
    if (!clip_) return false;
    return Play(clip_->Name());
}

bool Animation::Play(const std::string& name) {
    AnimationState* s = GetState(name);
    if (!s) {
        LogWarning("Animation: no clip named \"" + name + "\" to play on " + Name());
        return false;
    }
    // States on other layers keep playing.
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer && o->enabled) {
            o->enabled = false;
            o->weight = 0;
            o->time = 0;
            o->fadeRate_ = 0;
        }
    // Only a state that was not running counts as fresh; playing it again must not repeat the
    // events at its current time.
    if (!s->enabled) s->fresh_ = true;
    s->enabled = true;
    s->weight = 1;
    s->fadeRate_ = 0;
    s->stopWhenFaded_ = false;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
    AnimationState* s = GetState(name);
    if (!s) {
        LogWarning("Animation: no clip named \"" + name + "\" to cross-fade on " + Name());
        return;
    }
    // A zero length would divide by zero below, so it means an immediate switch.
    if (fadeLength <= 0) {
        Play(name);
        return;
    }
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer && o->enabled) {
            o->fadeTarget_ = 0;
            // The rate is for a full weight of 1, so a state at weight 0.5 in a 0.4 s fade is gone
            // after 0.2 s.
            o->fadeRate_ = 1.0f / fadeLength;
            o->stopWhenFaded_ = true;
        }
    // A state that is still playing, perhaps fading out, continues from its present weight and
    // time.
    if (!s->enabled) {
        s->fresh_ = true;
        s->weight = 0;
    }
    s->enabled = true;
    s->fadeTarget_ = 1;
    s->fadeRate_ = 1.0f / fadeLength;
    // Cancels an earlier fade-out, which would otherwise still be marked to end the state.
    s->stopWhenFaded_ = false;
}

void Animation::Stop() {
    for (auto& s : states_) s->enabled = false, s->weight = 0, s->time = 0, s->fadeRate_ = 0;
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->enabled = false, s->weight = 0, s->time = 0, s->fadeRate_ = 0;
}

void Animation::Rewind() {
    for (auto& s : states_) s->time = 0, s->fresh_ = s->enabled;
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->time = 0, s->fresh_ = s->enabled;
}

bool Animation::IsPlaying() const {
    for (auto& s : states_)
        if (s->enabled) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s->enabled;
    return false;
}

void Animation::Awake() {
    EnsureStates();
}

void Animation::Start() {
    if (playAutomatically_ && clip_) Play();
}

void Animation::OnEnable() {
    AnimationSystem::Add(this);
}
void Animation::OnDisable() {
    AnimationSystem::Remove(this);
}

void Animation::Sample() {
    ApplyPose();
}

void Animation::ApplyPose() {
    Transform* root = GetTransform();
    int top = 0;
    for (auto& s : states_) top = std::max(top, s->layer);
    blender_.Begin();
    // A state on a negative layer takes no part in the pose.
    for (int layer = top; layer >= 0; --layer) {
        for (auto& s : states_) {
            if (s->layer != layer || !s->enabled || s->weight <= 0 || !s->clip_) continue;
            if (s->maskDirty_) {
                s->mask_.clear();
                for (auto& [t, rec] : s->mixing_)
                    if (t) CollectChain(t.get(), rec, s->mask_);
                s->maskDirty_ = false;
            }
            const float local = s->clip_->WrapTime(s->time, s->EffectiveWrap());
            // A null mask lets the clip move every bone. A mask that resolved to no transforms
            // lets it move none, so the two cases must stay apart.
            blender_.Add(*s->clip_, local, s->weight, root, s->mixing_.empty() ? nullptr : &s->mask_);
        }
        blender_.EndLayer();
    }
    blender_.Apply();
}

void Animation::Advance(float dt) {
    // An event handler may destroy this object. The handle then reads null, and it is checked
    // before the members are used again.
    Ref<GameObject> self(GetGameObject());
    // Copy the list of playing states: event handlers may play, stop or add clips.
    std::vector<AnimationState*> playing;
    for (auto& s : states_)
        if (s->enabled) playing.push_back(s.get());
    for (AnimationState* s : playing) {
        if (!self || !s->enabled || !s->clip_) continue;
        AnimationClip& clip = *s->clip_;
        const WrapMode wrap = s->EffectiveWrap();
        const float before = s->time;
        const bool fresh = s->fresh_;
        s->fresh_ = false;
        s->time += dt * s->speed;
        // Fades.
        if (s->fadeRate_ > 0) {
            const float step = s->fadeRate_ * dt;
            // Clamping to the target makes the equality test below exact. With a rate of 2 and dt
            // 0.1, a weight of 0.9 rising to 1 lands on 1 and not on 1.1.
            s->weight = s->weight < s->fadeTarget_ ? std::min(s->fadeTarget_, s->weight + step)
                                                   : std::max(s->fadeTarget_, s->weight - step);
            if (s->weight == s->fadeTarget_) {
                s->fadeRate_ = 0;
                if (s->stopWhenFaded_ && s->weight <= 0) {
                    s->enabled = false;
                    s->time = 0;
                    // A state that has just faded out fires no events for this frame.
                    continue;
                }
            }
        }
        const float length = clip.length;
        if (wrap == WrapMode::Loop && length > 0) {
            // Events of every pass through the clip, whole loops included (forward play only).
            float remaining = s->time - before;
            float pos = clip.WrapTime(before, WrapMode::Loop);
            bool inclusive = fresh;
            // Splits the frame into one window per pass. With length 1, going from 0.9 to 2.3
            // fires (0.9, 1], then [0, 1], then [0, 0.3]. Later passes include their start,
            // because the window before ended at the clip's length and not at 0. The cap bounds
            // the work when a step is huge compared with the clip.
            for (int pass = 0; pass < 1000 && (remaining > 0 || inclusive); ++pass) {
                const float end = std::min(length, pos + std::max(0.0f, remaining));
                if (!FireEvents(clip, pos, end, inclusive, self.get())) return;
                remaining -= end - pos;
                if (remaining <= 0) break;
                pos = 0;
                inclusive = true;
            }
        } else {
            // Reverse play puts b before a, so the ends are ordered for the window test.
            const float a = clip.WrapTime(before, wrap), b = clip.WrapTime(s->time, wrap);
            if (!FireEvents(clip, std::min(a, b), std::max(a, b), fresh, self.get())) return;
            // A handler may have stopped the state just now, hence the check of enabled.
            if (wrap == WrapMode::Once && s->time >= length && s->enabled) {
                // The last frame is shown, then the state ends and rewinds.
                s->time = length;
                // Applied while the state still has its weight. The final ApplyPose leaves it out,
                // but the blender writes only bones that some state moves, so bones used by this
                // clip alone keep the last frame.
                ApplyPose();
                s->enabled = false;
                s->weight = 0;
                s->time = 0;
            }
        }
    }
    if (self) ApplyPose();
}

}  // namespace engine
