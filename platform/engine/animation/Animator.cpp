/*
 * Parses animator controllers from JSON and plays them on a game object as layered state machines.
 * Build turns the shared controller into per-instance parameter values and one runtime layer per
 * controller layer, in the same order, so one index serves both arrays. Advance then moves the
 * state times, fires the clip events crossed, takes at most one transition per layer and finally
 * blends the layers' clips into a single pose. Parameter setters only store values; they act when
 * Advance next tests the transitions. Event handlers run in the middle of Advance and may destroy
 * the animator, which is why its steps report whether the object still exists.
 */
#include "platform/engine/animation/Animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/animation/AnimationSystem.h"

namespace engine {

namespace {

// HumanBoneName indexes this table with the enum's integer value, so the order here must follow
// HumanBodyBones and a new bone needs its entry at the matching place.
const char* const kBoneNames[] = {
    "Hips",          "Spine",         "Chest",         "UpperChest",    "Neck",
    "Head",          "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",
    "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
    "LeftLowerLeg",  "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

// Compares without regard to case. The length test comes first so that the loop can index both
// strings up to n, and the casts are needed because tolower is undefined for negative char values.
bool SameName(const std::string& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Looks at the direct children before descending, so a direct child wins over a deeper match.
// Below that it is depth first: with A/X/Hips and B/Hips, the search for "Hips" finishes A's
// subtree first and returns A/X/Hips. The start transform itself is not tested.
Transform* FindDescendant(Transform* t, const char* name) {
    for (int i = 0; i < t->ChildCount(); ++i) {
        Transform* c = t->GetChild(i);
        if (SameName(c->GetGameObject()->Name(), name)) return c;
    }
    for (int i = 0; i < t->ChildCount(); ++i)
        if (Transform* f = FindDescendant(t->GetChild(i), name)) return f;
    return nullptr;
}

// Collects t and its whole subtree, parents before their children.
void CollectChain(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (int i = 0; i < t->ChildCount(); ++i) CollectChain(t->GetChild(i), out);
}

// The comma expression stores the type and then yields true. An unknown name leaves *t untouched,
// and the match is case-sensitive.
bool ParseType(const std::string& s, AnimatorParameterType* t) {
    if (s == "Float") return *t = AnimatorParameterType::Float, true;
    if (s == "Int") return *t = AnimatorParameterType::Int, true;
    if (s == "Bool") return *t = AnimatorParameterType::Bool, true;
    if (s == "Trigger") return *t = AnimatorParameterType::Trigger, true;
    return false;
}

bool ParseMode(const std::string& s, ConditionMode* m) {
    static const std::pair<const char*, ConditionMode> kModes[] = {
        {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
        {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
        {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};
    for (auto& [n, v] : kModes)
        if (s == n) return *m = v, true;
    return false;
}

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        default:
            return "trigger";
    }
}

}  // namespace

const char* HumanBoneName(HumanBodyBones bone) {
    return kBoneNames[static_cast<int>(bone)];
}

// ---- controller ----

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& name,
                                                                 std::string* error) {
    // Each rejection goes through here: the half-built controller is dropped by its unique_ptr and
    // the reason is written only if the caller passed a string for it.
    auto fail = [&](const std::string& why) -> std::unique_ptr<AnimatorController> {
        if (error) *error = "animator controller " + name + ": " + why;
        return nullptr;
    };
    if (!j.is_object()) return fail("not a JSON object");
    auto c = std::make_unique<AnimatorController>();
    c->SetName(name);
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return fail("\"parameters\" must be an array");
        for (const Json& p : j["parameters"]) {
            AnimatorParameterDef d;
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
                !p["type"].is_string() || !ParseType(p["type"], &d.type))
                return fail("a parameter needs \"name\" and a \"type\" of Float, Int, Bool or Trigger");
            d.name = p["name"];
            // Defaults are kept as floats whatever the parameter type, the same form the runtime
            // uses: true becomes 1 and false 0. A parameter without a default keeps the value the
            // definition starts with.
            if (p.contains("default")) {
                if (p["default"].is_boolean())
                    d.defaultValue = p["default"].get<bool>() ? 1.0f : 0.0f;
                else if (p["default"].is_number())
                    d.defaultValue = p["default"].get<float>();
                else
                    return fail("parameter " + d.name + ": \"default\" must be a number or a bool");
            }
            c->parameters.push_back(d);
        }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return fail("\"layers\" must be a non-empty array");
    for (const Json& l : j["layers"]) {
        if (!l.is_object() || !l.contains("states") || !l["states"].is_array() || l["states"].empty())
            return fail("every layer needs a non-empty \"states\" array");
        AnimatorLayerDef layer;
        // The layer is appended only at the end of this loop, so the current size is its own
        // index: an unnamed second layer becomes "Layer 1". Likewise only the first layer gets
        // weight 1 by default; later ones start at 0 and have no effect until given a weight.
        layer.name = l.value("name", std::string("Layer ") + std::to_string(c->layers.size()));
        layer.weight = l.value("weight", c->layers.empty() ? 1.0f : 0.0f);
        if (l.contains("mask")) {
            if (!l["mask"].is_array())
                return fail("layer " + layer.name + ": \"mask\" must be an array of paths");
            for (auto& m : l["mask"]) {
                if (!m.is_string()) return fail("layer " + layer.name + ": a mask entry is not a path");
                layer.mask.push_back(m);
            }
        }
        for (const Json& s : l["states"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return fail("layer " + layer.name + ": a state needs a \"name\"");
            AnimatorStateDef st;
            st.name = s["name"];
            st.speed = s.value("speed", 1.0f);
            st.loop = s.value("loop", true);
            // The clip is loaded while parsing, so a missing clip rejects the whole controller
            // instead of failing during play. A state without a clip is valid and counts as having
            // length 0.
            if (s.contains("clip")) {
                if (!s["clip"].is_string())
                    return fail("state " + st.name + ": \"clip\" must be a clip name");
                st.clip = Assets::Load<AnimationClip>(s["clip"].get<std::string>());
                if (!st.clip)
                    return fail("state " + st.name + ": no clip \"" + s["clip"].get<std::string>() + "\"");
            }
            layer.states.push_back(st);
        }
        // Needs the layer's states to be complete, hence its place after the loop above. Unknown
        // names give -2 because -1 already stands for "any state" in a transition's source. With
        // duplicate names the first state wins.
        auto stateIndex = [&](const std::string& n) {
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == n) return static_cast<int>(i);
            return -2;
        };
        if (l.contains("defaultState")) {
            if (!l["defaultState"].is_string() || stateIndex(l["defaultState"]) < 0)
                return fail("layer " + layer.name + ": \"defaultState\" names no state");
            layer.defaultState = stateIndex(l["defaultState"]);
        }
        if (l.contains("transitions")) {
            if (!l["transitions"].is_array())
                return fail("layer " + layer.name + ": \"transitions\" must be an array");
            for (const Json& t : l["transitions"]) {
                AnimatorTransition tr;
                if (!t.is_object() || !t.contains("from") || !t.contains("to") || !t["from"].is_string() ||
                    !t["to"].is_string())
                    return fail("layer " + layer.name + ": a transition needs \"from\" and \"to\"");
                // The word "Any" is tested before the state names, so a state called "Any" cannot
                // be picked as a source.
                tr.from = t["from"] == "Any" ? -1 : stateIndex(t["from"]);
                tr.to = stateIndex(t["to"]);
                if (tr.from == -2 || tr.to < 0)
                    return fail("layer " + layer.name + ": a transition names an unknown state");
                // A negative duration becomes 0, which Advance treats as an immediate switch
                // without a cross-fade.
                tr.duration = std::max(0.0f, t.value("duration", 0.0f));
                if (t.contains("exitTime") && !t["exitTime"].is_null()) {
                    if (!t["exitTime"].is_number())
                        return fail("a transition's \"exitTime\" must be a number");
                    tr.hasExitTime = true;
                    tr.exitTime = t["exitTime"];
                }
                if (t.contains("conditions")) {
                    if (!t["conditions"].is_array())
                        return fail("a transition's \"conditions\" must be an array");
                    for (const Json& k : t["conditions"]) {
                        AnimatorCondition cond;
                        if (!k.is_object() || !k.contains("parameter") || !k["parameter"].is_string())
                            return fail("a condition needs a \"parameter\"");
                        cond.parameter = k["parameter"];
                        if (k.contains("mode") &&
                            (!k["mode"].is_string() || !ParseMode(k["mode"], &cond.mode)))
                            return fail("condition on " + cond.parameter + ": unknown \"mode\"");
                        cond.threshold = k.value("threshold", 0.0f);
                        // Parameters were read before the layers, so a misspelt name is caught
                        // here at load time rather than leaving a transition that can never hold.
                        const bool known = std::any_of(c->parameters.begin(), c->parameters.end(),
                                                       [&](auto& p) { return p.name == cond.parameter; });
                        if (!known)
                            return fail("a condition uses the unknown parameter \"" + cond.parameter + "\"");
                        tr.conditions.push_back(cond);
                    }
                }
                // With neither test, Holds would be true in each frame and the source state would
                // be left at once.
                if (tr.conditions.empty() && !tr.hasExitTime)
                    return fail("layer " + layer.name + ": a transition needs conditions or an exit time");
                layer.transitions.push_back(tr);
            }
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

void AnimatorController::RegisterLoader() {
    Assets::RegisterLoader<AnimatorController>(
        [](const std::string& name, const std::filesystem::path&) -> std::unique_ptr<Asset> {
            auto text = Assets::ReadContentFile("animation/controllers/" + name + ".json");
            if (!text) return nullptr;
            std::string error;
            // The last argument turns off parse exceptions: malformed text yields a discarded
            // value, which is no object, so FromJson reports it through the same error path as
            // other bad content. An unreadable file returned null earlier without a log entry.
            auto c = FromJson(Json::parse(*text, nullptr, false), name, &error);
            if (!c) LogError(error);
            return c;
        });
}

// ---- animator ----

void Animator::Describe(TypeBuilder& t) {
    t.Field("controller", &Animator::controller_);
    t.Field("speed", &Animator::speed_);
    t.Field("bones", &Animator::bones_);
}

Animator::Animator() {
    AnimationSystem::EnsureLoaders();
}
// The system keeps raw pointers, so this one must leave its list before the memory goes. If
// OnDisable already removed it, the second removal finds nothing.
Animator::~Animator() {
    AnimationSystem::Remove(this);
}

// Clearing built_ forces a full rebuild, even for the same controller: parameters return to their
// defaults, layers to their default states and file weights, and running cross-fades are lost.
void Animator::SetController(AnimatorController* c) {
    controller_ = c;
    built_ = false;
    Build();
}

// Runs once per controller and is called from several entry points, so that a parameter can be set
// before Awake. The flag is set even when there is no controller; SetController clears it again.
// If two parameters share a name, the later definition replaces the earlier.
void Animator::Build() {
    if (built_) return;
    built_ = true;
    params_.clear();
    layers_.clear();
    AnimatorController* c = controller_.get();
    if (!c) return;
    for (auto& p : c->parameters) params_[p.name] = Param{p.type, p.defaultValue};
    for (auto& l : c->layers) {
        Layer layer;
        layer.current = l.defaultState;
        layer.weight = l.weight;
        // Mask paths are resolved once, here: each brings in its transform with everything below
        // it, and an empty path means the animator's own transform. Paths that find nothing are
        // skipped, and bones created later are not picked up before the next build.
        for (auto& path : l.mask)
            if (Transform* t = path.empty() ? GetTransform() : GetTransform()->Find(path))
                CollectChain(t, layer.mask);
        layers_.push_back(layer);
    }
}

void Animator::Awake() {
    Build();
}
void Animator::OnEnable() {
    Build();
    AnimationSystem::Add(this);
}
void Animator::OnDisable() {
    AnimationSystem::Remove(this);
}

// Lookup for the setters: a missing name or a wrong type logs a warning and gives null, and the
// caller then changes nothing. The name in op serves only the message.
Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type, const char* op) {
    Build();
    auto it = params_.find(name);
    if (it == params_.end()) {
        LogWarning(std::string("Animator.") + op + ": parameter \"" + name + "\" does not exist on " +
                   Name());
        return nullptr;
    }
    if (it->second.type != type) {
        LogWarning(std::string("Animator.") + op + ": parameter \"" + name + "\" is a " +
                   TypeName(it->second.type));
        return nullptr;
    }
    return &it->second;
}

// Lookup for the getters and Holds. Being const it cannot build, so before the first Build the
// getters answer 0 or false, and it stays silent about unknown names.
const Animator::Param* Animator::FindParam(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(const std::string& n, float v) {
    if (Param* p = FindParam(n, AnimatorParameterType::Float, "SetFloat")) p->value = v;
}
float Animator::GetFloat(const std::string& n) const {
    const Param* p = FindParam(n);
    return p && p->type == AnimatorParameterType::Float ? p->value : 0.0f;
}
void Animator::SetInteger(const std::string& n, int v) {
    // Integers share the float storage, so they are exact only up to 16777216 in magnitude;
    // 16777217 would read back as 16777216.
    if (Param* p = FindParam(n, AnimatorParameterType::Int, "SetInteger")) p->value = static_cast<float>(v);
}
int Animator::GetInteger(const std::string& n) const {
    const Param* p = FindParam(n);
    return p && p->type == AnimatorParameterType::Int ? static_cast<int>(p->value) : 0;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (Param* p = FindParam(n, AnimatorParameterType::Bool, "SetBool")) p->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& n) const {
    const Param* p = FindParam(n);
    // A trigger reads as true from SetTrigger until a transition uses it or ResetTrigger clears
    // it.
    return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) &&
           p->value != 0;
}
// Value is the pending flag, fired a running count of calls. Two calls before the next Advance
// leave one pending trigger, good for one transition, but raise the count by two. Neither use nor
// ResetTrigger lowers the count.
void Animator::SetTrigger(const std::string& n) {
    if (Param* p = FindParam(n, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->value = 1;
        ++p->fired;
    }
}
int Animator::TriggerCount(const std::string& n) const {
    const Param* p = FindParam(n);
    return p && p->type == AnimatorParameterType::Trigger ? p->fired : 0;
}
void Animator::ResetTrigger(const std::string& n) {
    if (Param* p = FindParam(n, AnimatorParameterType::Trigger, "ResetTrigger")) p->value = 0;
}

int Animator::GetLayerIndex(const std::string& name) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

// Layer 0 is refused because the pose step gives it full weight regardless. Other weights are
// clamped to 0..1.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < LayerCount()) layers_[layer].weight = std::max(0.0f, std::min(1.0f, weight));
}

float Animator::StateLength(const AnimatorStateDef& s) const {
    return s.clip ? s.clip->length : 0.0f;
}

// The state's loop flag decides the wrapping here, not the clip's own wrapMode. A state that does
// not loop stays on its last pose once past the end.
float Animator::LocalTime(const AnimatorStateDef& s, float time) const {
    if (!s.clip) return 0;
    return s.clip->WrapTime(time, s.loop ? WrapMode::Loop : WrapMode::ClampForever);
}

// During a cross-fade this still describes the state being left. State time is not wrapped, so
// normalizedTime counts passes: a looping clip of length 2 at time 5 gives 2.5, two full passes
// and half of the third. A state of length 0 reports 0.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= LayerCount()) return info;
    const auto& def = controller_->layers[layer].states[layers_[layer].current];
    info.name = def.name;
    info.length = StateLength(def);
    info.speed = def.speed;
    info.normalizedTime = info.length > 0 ? layers_[layer].time / info.length : 0;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[layer].next >= 0;
}

// Jumps at once and drops a running cross-fade. The start is a fraction of the clip: 0.5 on a clip
// of length 2 begins at time 1, and a state without a clip begins at 0. Marking the state fresh
// lets an event exactly at the start time fire in the next Advance. An unknown name only logs.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    Build();
    if (!controller_ || layer < 0 || layer >= LayerCount()) return;
    const auto& states = controller_->layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) {
            Layer& l = layers_[layer];
            l.current = static_cast<int>(i);
            l.time = normalizedTime * StateLength(states[i]);
            l.freshCurrent = true;
            l.next = -1;
            return;
        }
    LogWarning("Animator.Play: no state \"" + state + "\" on layer " + std::to_string(layer));
}

// An explicit entry in bones_ decides the result even if its path finds nothing; the search by
// name is used only for bones without an entry.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    const char* name = HumanBoneName(bone);
    for (const auto& b : bones_)
        if (SameName(b.bone, name)) return b.path.empty() ? GetTransform() : GetTransform()->Find(b.path);
    return FindDescendant(GetTransform(), name);
}

// Tests a transition without changing anything; Advance uses up the triggers afterwards. The
// layer's index is worked out from its address, so l must be an element of layers_ and not a copy.
bool Animator::Holds(const AnimatorTransition& t, const Layer& l) const {
    if (t.hasExitTime) {
        const auto& def = controller_->layers[&l - layers_.data()].states[l.current];
        const float length = StateLength(def);
        // A state without length counts as finished, so an exit time up to 1 is met at once.
        const float n = length > 0 ? l.time / length : 1.0f;
        // With length 2 and exit time 0.75, a frame from 1.4 to 1.6 goes from 0.7 to 0.8: the
        // floors of -0.05 and 0.05 are -1 and 0, so the point was crossed. From 0.8 to 0.9 both
        // floors are 0 and the test fails until the next pass reaches 1.75. Conditions must
        // therefore hold in the crossing frame itself. Exit times of 1 or more, and states that do
        // not loop, use the plain comparison, which stays true once reached.
        if (def.loop && t.exitTime < 1 && length > 0) {
            // A looping state leaves when this frame carried it past the exit time of some pass.
            const float before = l.timeBefore / length;
            if (!(std::floor(n - t.exitTime) > std::floor(before - t.exitTime))) return false;
        } else if (n < t.exitTime) {
            return false;
        }
    }
    // The conditions are joined by "and". Values are compared as floats, so Equals and NotEqual
    // need an exact match.
    for (const auto& c : t.conditions) {
        const Param* p = FindParam(c.parameter);
        if (!p) return false;
        switch (c.mode) {
            case ConditionMode::If:
                if (p->value == 0) return false;
                break;
            case ConditionMode::IfNot:
                if (p->value != 0) return false;
                break;
            case ConditionMode::Greater:
                if (!(p->value > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(p->value < c.threshold)) return false;
                break;
            case ConditionMode::Equals:
                if (p->value != c.threshold) return false;
                break;
            case ConditionMode::NotEqual:
                if (p->value == c.threshold) return false;
                break;
        }
    }
    return true;
}

// Moves time on by dt scaled with the state's speed and fires the events in between. Time keeps
// growing past the clip's length, which Holds and normalizedTime rely on. A fresh state includes
// its start point once; after that the start is excluded so an event on a frame boundary does not
// fire twice. False means the object went away and the caller must stop touching members.
bool Animator::AdvanceState(const AnimatorStateDef& s, float& time, bool& fresh, float dt) {
    const float before = time;
    time += dt * s.speed;
    const bool inclusive = fresh;
    fresh = false;
    if (!s.clip) return true;
    const AnimationClip& clip = *s.clip;
    const float length = clip.length;
    GameObject* go = GetGameObject();
    if (!s.loop || length <= 0) {
        // Both ends are clamped to the length. With length 1, a step from 0.9 to 1.2 fires (0.9,
        // 1], and later steps cover the empty range (1, 1], so an end event fires once.
        const float a = std::min(before, length), b = std::min(time, length);
        return FireEvents(clip, a, b, inclusive, go);
    }
    // Splits the step at each loop seam. With length 1, a step of 0.5 from 0.8 fires (0.8, 1],
    // leaves 0.3, then restarts at 0 and fires [0, 0.3]; the start is included there because no
    // earlier range covered it. With a negative speed only a fresh state's start point is fired.
    float remaining = time - before;
    float pos = clip.WrapTime(before, WrapMode::Loop);
    bool incl = inclusive;
    // The incl test lets a fresh state with a zero step run one pass. The cap of 1000 bounds the
    // work when a step is huge compared with the clip; events of further passes are dropped.
    for (int pass = 0; pass < 1000 && (remaining > 0 || incl); ++pass) {
        const float end = std::min(length, pos + std::max(0.0f, remaining));
        if (!FireEvents(clip, pos, end, incl, go)) return false;
        remaining -= end - pos;
        if (remaining <= 0) break;
        pos = 0;
        incl = true;
    }
    return true;
}

void Animator::Advance(float dt) {
    Build();
    if (!controller_ || layers_.empty()) return;
    // Event handlers may destroy this animator, so self is checked after each call that can fire
    // events, before members are used again.
    Ref<Animator> self(this);
    const float step = dt * speed_;
    for (size_t li = 0; li < layers_.size(); ++li) {
        if (!self) return;
        const AnimatorLayerDef& def = controller_->layers[li];
        Layer& l = layers_[li];
        // Holds needs the time from before this step to see whether a loop crossed its exit time.
        l.timeBefore = l.time;
        // Both states keep running and firing events during a cross-fade, the outgoing one first.
        if (l.next >= 0) {
            l.transitionTime += step;
            if (!AdvanceState(def.states[l.current], l.time, l.freshCurrent, step) || !self) return;
            if (!AdvanceState(def.states[l.next], l.nextTime, l.freshNext, step) || !self) return;
            if (l.transitionTime >= l.transitionDuration) {
                l.current = l.next;
                l.time = l.nextTime;
                // Rebuilds the time the new current state had before this step: at 0.25 after a
                // step of 0.05 and speed 1 it gives 0.2. Without it Holds would compare against
                // the old state's time. The state's start was already fired while fading in, so it
                // is not marked fresh.
                l.timeBefore = l.nextTime - step * def.states[l.current].speed;
                l.freshCurrent = false;
                l.next = -1;
            }
        } else {
            if (!AdvanceState(def.states[l.current], l.time, l.freshCurrent, step) || !self) return;
        }
        if (l.next >= 0) continue;  // no interruptions while cross-fading
        // Order in the controller is priority: the first transition that holds is taken and the
        // rest wait. A fade that ended above reaches this loop in the same frame.
        for (const AnimatorTransition& t : def.transitions) {
            if (t.from != -1 && t.from != l.current) continue;
            // From any state back into the current one only on a trigger: a lasting condition would restart
            // it every frame.
            if (t.from == -1 && t.to == l.current &&
                std::none_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) {
                    const Param* p = FindParam(c.parameter);
                    return p && p->type == AnimatorParameterType::Trigger;
                }))
                continue;
            if (!Holds(t, l)) continue;
            // Only the transition taken uses up its triggers, so one that fails leaves them
            // pending. Layers run in index order, so a later layer no longer sees a trigger used
            // here. This comes before the new state's events fire, so a handler that sets the
            // trigger again keeps it.
            for (const auto& c : t.conditions) {
                auto it = params_.find(c.parameter);
                if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger)
                    it->second.value = 0;
            }
            if (t.duration <= 0) {
                l.current = t.to;
                l.time = l.timeBefore = 0;
                l.freshCurrent = true;
                // The new state starts this frame: its events at time 0 fire now.
                if (!AdvanceState(def.states[l.current], l.time, l.freshCurrent, 0) || !self) return;
            } else {
                // The fade starts at weight 0, and the target's events at time 0 fire in the next
                // Advance, its first step. The current state stays current until the fade ends.
                l.next = t.to;
                l.nextTime = 0;
                l.freshNext = true;
                l.transitionTime = 0;
                l.transitionDuration = t.duration;
            }
            break;
        }
    }
    if (!self) return;
    // Pose: layers from the top down, each over the bones of its mask.
    blender_.Begin();
    for (int li = static_cast<int>(layers_.size()) - 1; li >= 0; --li) {
        const AnimatorLayerDef& def = controller_->layers[li];
        const Layer& l = layers_[li];
        // The base layer takes whatever the layers above leave over, so its own weight setting is
        // not used.
        const float w = li == 0 ? 1.0f : l.weight;
        const std::vector<Transform*>* mask = l.mask.empty() ? nullptr : &l.mask;
        // Share of the incoming state: 0.1 into a fade of 0.4 gives 0.25, so the outgoing clip
        // gets 0.75 of the layer's weight and the incoming one 0.25. Both are added before
        // EndLayer, so they count as one layer against those below.
        const float f = l.next >= 0 && l.transitionDuration > 0
                            ? std::min(1.0f, l.transitionTime / l.transitionDuration)
                            : 0.0f;
        const auto& cur = def.states[l.current];
        if (cur.clip) blender_.Add(*cur.clip, LocalTime(cur, l.time), w * (1 - f), GetTransform(), mask);
        if (l.next >= 0) {
            const auto& nxt = def.states[l.next];
            if (nxt.clip) blender_.Add(*nxt.clip, LocalTime(nxt, l.nextTime), w * f, GetTransform(), mask);
        }
        blender_.EndLayer();
    }
    // The transforms are written only now, once per Advance, after the contributions of the layers
    // have been gathered.
    blender_.Apply();
}

}  // namespace engine
