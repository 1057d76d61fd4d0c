/*
 * Loads clips from JSON, samples their curves, fires their events and blends several clips into
 * one pose. FromJson and AddEvent keep keys and events sorted by time, which the binary searches
 * rely on. During play, WrapTime maps a running time into the clip, and PoseBlender::Add samples
 * each curve there and adds it to its bone's weighted sums. For layered blending, call Add for the
 * states of the highest layer, then EndLayer, go on downward, and finish with Apply, which writes
 * the transforms and empties the blender.
 */
#include "platform/engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace engine {

std::any AnimationEvent::Argument() const {
    // When several arguments are given, the int wins over the float and the float over the string;
    // with none the result is an empty any.
    if (hasInt) return intParameter;
    if (hasFloat) return floatParameter;
    if (hasString) return stringParameter;
    return {};
}

namespace {

bool ReadFloats(const Json& j, size_t n, float* out) {
    // The size must match exactly. On failure, out may already be partly filled, so callers must
    // not use it.
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

WrapMode ParseWrap(const std::string& s, bool* ok) {
    *ok = true;
    if (s == "Default") return WrapMode::Default;
    if (s == "Once") return WrapMode::Once;
    if (s == "Loop") return WrapMode::Loop;
    if (s == "PingPong") return WrapMode::PingPong;
    if (s == "ClampForever") return WrapMode::ClampForever;
    *ok = false;
    return WrapMode::Default;
}

}  // namespace

// Returns null at the first problem, with the reason in error if that is given; a half-read clip
// is never handed out.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& name,
                                                       std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AnimationClip> {
        if (error) *error = "clip " + name + ": " + why;
        return nullptr;
    };
    if (!j.is_object()) return fail("not a JSON object");
    auto clip = std::make_unique<AnimationClip>();
    clip->SetName(name);
    if (j.contains("length")) {
        if (!j["length"].is_number() || j["length"].get<float>() < 0)
            return fail("\"length\" must be a number >= 0");
        clip->length = j["length"].get<float>();
    }
    if (j.contains("frameRate")) {
        if (!j["frameRate"].is_number() || j["frameRate"].get<float>() <= 0)
            return fail("\"frameRate\" must be > 0");
        clip->frameRate = j["frameRate"].get<float>();
    }
    if (j.contains("wrapMode")) {
        bool ok = false;
        if (!j["wrapMode"].is_string()) return fail("\"wrapMode\" must be a name");
        clip->wrapMode = ParseWrap(j["wrapMode"].get<std::string>(), &ok);
        if (!ok) return fail("unknown wrap mode \"" + j["wrapMode"].get<std::string>() + "\"");
    }
    float lastKey = 0;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) return fail("\"curves\" must be an array");
        for (const Json& c : j["curves"]) {
            if (!c.is_object() || !c.contains("property") || !c["property"].is_string() ||
                !c.contains("keys") || !c["keys"].is_array())
                return fail("a curve needs \"property\" and \"keys\"");
            const std::string path = c.value("path", std::string());
            const std::string prop = c["property"];
            // Curves with the same path share one entry, so a bone's position and rotation may
            // come as separate curves in the file.
            auto it = std::find_if(clip->curves.begin(), clip->curves.end(),
                                   [&](auto& b) { return b.path == path; });
            if (it == clip->curves.end()) {
                clip->curves.push_back({});
                // The iterator is taken anew because push_back may have moved the elements.
                it = std::prev(clip->curves.end());
                it->path = path;
            }
            const bool quat = prop == "rotation";
            // A key is its time followed by the value: five numbers for a quaternion, four for the
            // others.
            const size_t width = quat ? 5 : 4;
            if (!quat && prop != "position" && prop != "scale" && prop != "euler")
                return fail("unknown curve property \"" + prop + "\"");
            for (const Json& k : c["keys"]) {
                float v[5];
                if (!ReadFloats(k, width, v))
                    return fail("a key of " + path + "." + prop + " has the wrong size");
                lastKey = std::max(lastKey, v[0]);
                if (prop == "position") it->position.push_back({v[0], Vector3(v[1], v[2], v[3])});
                if (prop == "scale") it->scale.push_back({v[0], Vector3(v[1], v[2], v[3])});
                // Euler keys are converted at load and go into the same list as quaternion keys,
                // so sampling knows a single kind of rotation.
                if (prop == "euler") it->rotation.push_back({v[0], Quaternion::Euler(v[1], v[2], v[3])});
                if (quat) it->rotation.push_back({v[0], Quaternion(v[1], v[2], v[3], v[4]).Normalized()});
            }
            // Stable sorting keeps file order for keys at equal times. Two inner keys at time 1
            // thus make a jump: the curve runs toward the first and continues from the second.
            auto byTime = [](auto& a, auto& b) { return a.time < b.time; };
            std::stable_sort(it->position.begin(), it->position.end(), byTime);
            std::stable_sort(it->rotation.begin(), it->rotation.end(), byTime);
            std::stable_sort(it->scale.begin(), it->scale.end(), byTime);
        }
    }
    // Without a given length the clip ends at its latest key; event times do not count.
    if (!j.contains("length")) clip->length = lastKey;
    if (j.contains("events")) {
        if (!j["events"].is_array()) return fail("\"events\" must be an array");
        for (const Json& e : j["events"]) {
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
                !e["function"].is_string())
                return fail("an event needs \"time\" and \"function\"");
            AnimationEvent ev;
            ev.time = e["time"].get<float>();
            ev.functionName = e["function"];
            // An argument of the wrong JSON type is ignored and does not fail the clip.
            if (e.contains("int") && e["int"].is_number_integer())
                ev.hasInt = true, ev.intParameter = e["int"];
            if (e.contains("float") && e["float"].is_number())
                ev.hasFloat = true, ev.floatParameter = e["float"];
            if (e.contains("string") && e["string"].is_string())
                ev.hasString = true, ev.stringParameter = e["string"];
            clip->AddEvent(ev);
        }
    }
    return clip;
}

void AnimationClip::RegisterLoader() {
    Assets::RegisterLoader<AnimationClip>(
        [](const std::string& name, const std::filesystem::path&) -> std::unique_ptr<Asset> {
            auto text = Assets::ReadContentFile("animation/clips/" + name + ".json");
            if (!text) return nullptr;
            // With exceptions off, a syntax error yields a discarded value. That is not an object,
            // so FromJson turns it into an ordinary error, logged below.
            Json j = Json::parse(*text, nullptr, false);
            std::string error;
            auto clip = FromJson(j, name, &error);
            if (!clip) LogError(error);
            return clip;
        });
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // Inserts after events of equal time, so those fire in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root) return;
    PoseBlender blender;
    // Default is replaced here, so such a clip is clamped to its ends. A single Add needs no
    // EndLayer, since Apply works from the totals alone.
    blender.Add(*this, WrapTime(time, wrapMode == WrapMode::Default ? WrapMode::ClampForever : wrapMode),
                1.0f, root->GetTransform());
    blender.Apply();
}

float AnimationClip::WrapTime(float time, WrapMode mode) const {
    if (mode == WrapMode::Default) mode = wrapMode;
    // Also keeps fmod from dividing by zero.
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop: {
            // With length 2, -0.5 becomes 1.5, and 2 becomes 0, so the exact end shows the first
            // frame.
            float t = std::fmod(time, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            // With length 2 the period is 4: time 3 gives 1 on the way back, and time 5 gives 1 on
            // the way forward.
            float t = std::fmod(std::fabs(time), 2 * length);
            return t > length ? 2 * length - t : t;
        }
        default:
            // Once and ClampForever are the same here; ending a Once state is the player's task.
            return std::max(0.0f, std::min(time, length));
    }
}

// The value of a key list at `t`: held before the first and after the last key, blended between two.
template <class Key, class Value, class Blend>
bool SampleKeys(const std::vector<Key>& keys, float t, Value* out, Blend blend) {
    // False means the curve has no such channel; out is then left untouched, and the blender skips
    // the channel.
    if (keys.empty()) return false;
    if (t <= keys.front().time) return *out = keys.front().value, true;
    if (t >= keys.back().time) return *out = keys.back().value, true;
    // The returns above leave t strictly between the first and last key, so hi is neither begin
    // nor end and has a key before it. For keys at 1 and 3 and t = 1.5, f is 0.25.
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const auto& k) { return x < k.time; });
    auto lo = std::prev(hi);
    const float span = hi->time - lo->time;
    const float f = span > 0 ? (t - lo->time) / span : 0;
    *out = blend(lo->value, hi->value, f);
    return true;
}

bool SampleVector(const std::vector<BoneCurves::VKey>& keys, float t, Vector3* out) {
    return SampleKeys(keys, t, out, [](Vector3 a, Vector3 b, float f) { return Vector3::LerpUnclamped(a, b, f); });
}

bool SampleRotation(const std::vector<BoneCurves::QKey>& keys, float t, Quaternion* out) {
    return SampleKeys(keys, t, out, [](Quaternion a, Quaternion b, float f) { return Quaternion::Slerp(a, b, f); });
}

// The window leaves out from and includes to, so an event at 0.5 fires in the step 0.3 to 0.5 and
// not again in 0.5 to 0.7. With inclusive, from counts too, as a fresh start needs. The result
// tells whether the target still exists; on false the caller must stop using it.
bool FireEvents(const AnimationClip& clip, float from, float to, bool inclusive, GameObject* target) {
    if (!target) return false;
    Ref<GameObject> alive(target);
    // Copy: a handler may add events to the clip.
    const std::vector<AnimationEvent> events = clip.Events();
    for (const AnimationEvent& e : events) {
        const bool inside = inclusive ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!inside) continue;
        // An earlier handler in this loop may have destroyed the target.
        if (!alive) return false;
        alive->SendMessage(e.functionName, e.Argument(), SendMessageOptions::DontRequireReceiver);
    }
    return static_cast<bool>(alive);
}

// ---- pose blending ----

PoseBlender::Entry& PoseBlender::Get(Transform* bone) {
    for (Entry& e : entries_)
        if (e.bone == bone) return e;
    entries_.push_back({});
    entries_.back().bone = bone;
    return entries_.back();
}

void PoseBlender::Add(const AnimationClip& clip, float t, float weight, Transform* root,
                      const std::vector<Transform*>* mask) {
    if (weight <= 0 || !root) return;
    for (const BoneCurves& c : clip.curves) {
        // An empty path means the root itself. A bone that is not found is skipped, so the rest of
        // the clip still plays.
        Transform* bone = c.path.empty() ? root : root->Find(c.path);
        if (!bone) continue;
        if (mask && std::find(mask->begin(), mask->end(), bone) == mask->end()) continue;
        Entry& e = Get(bone);
        Vector3 v;
        Quaternion q;
        if (SampleVector(c.position, t, &v) && e.cp.remaining > 0) {
            // remaining is the share that higher layers left over. If they used 0.25, a state at
            // weight 1 adds 0.75 here.
            const float w = weight * e.cp.remaining;
            e.p += v * w;
            e.cp.total += w;
            // The plain weight is summed, because EndLayer multiplies it into remaining itself.
            e.cp.layer += weight;
        }
        if (SampleVector(c.scale, t, &v) && e.cs.remaining > 0) {
            const float w = weight * e.cs.remaining;
            e.s += v * w;
            e.cs.total += w;
            e.cs.layer += weight;
        }
        if (SampleRotation(c.rotation, t, &q) && e.cr.remaining > 0) {
            if (!e.hasFirst) e.first = q, e.hasFirst = true;
            // q and -q are the same rotation, but adding them would cancel out. Each sample is
            // therefore turned to the side of the bone's first one.
            if (Quaternion::Dot(e.first, q) < 0) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
            const float w = weight * e.cr.remaining;
            e.r = e.r + Vector4(q.x, q.y, q.z, q.w) * w;
            e.cr.total += w;
            e.cr.layer += weight;
        }
    }
}

void PoseBlender::EndLayer() {
    for (Entry& e : entries_)
        for (Channel* c : {&e.cp, &e.cr, &e.cs}) {
            // Weights of 0.5 and 0.25 in a layer leave 0.25 for those below. The cap keeps
            // remaining from going negative when the weights sum to more than 1; at 0, lower
            // layers no longer reach the channel. Until this runs, added states blend as equals of
            // one layer.
            c->remaining *= 1 - std::min(1.0f, c->layer);
            c->layer = 0;
        }
}

void PoseBlender::Apply() {
    for (Entry& e : entries_) {
        // Dividing by the total turns the sum into an average, so a lone state at weight 0.3 still
        // shows its full pose. A channel with no samples keeps its present value.
        if (e.cp.total > 0) e.bone->SetLocalPosition(e.p / e.cp.total);
        if (e.cs.total > 0) e.bone->SetLocalScale(e.s / e.cs.total);
        if (e.cr.total > 0) {
            const Vector4 r = e.r * (1.0f / e.cr.total);
            // The average of unit quaternions is in general shorter than 1, hence the normalizing.
            e.bone->SetLocalRotation(Quaternion(r.x, r.y, r.z, r.w).Normalized());
        }
    }
    entries_.clear();
}

}  // namespace engine
