// Animation clips: keyed bone curves (position, rotation, scale by child path) and events at times.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// A call by method name on the animated object when the clip passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    // The argument passed: the first of these that is set (int, float, string), else none.
    bool hasInt = false, hasFloat = false, hasString = false;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
    std::any Argument() const;
};

struct BoneCurves {
    std::string path;  // child path below the animated object ("" for the object itself)
    struct VKey {
        float time;
        Vector3 value;
    };
    struct QKey {
        float time;
        Quaternion value;
    };
    std::vector<VKey> position, scale;
    std::vector<QKey> rotation;
};

class AnimationClip : public Asset {
  public:
    float length = 1.0f;
    float frameRate = 30.0f;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<BoneCurves> curves;

    // Parses a clip file (see docs/world.md); null with a reason on bad input.
    static std::unique_ptr<AnimationClip> FromJson(const Json& j, const std::string& name,
                                                   std::string* error);
    // Registers the content loader: clip "Name" is content/animation/clips/Name.json.
    static void RegisterLoader();

    const std::vector<AnimationEvent>& Events() const { return events_; }
    // Adds an event (kept in time order); also at run time.
    void AddEvent(AnimationEvent e);
    void ClearEvents() { events_.clear(); }

    // Writes the clip's pose at `time` onto the bones below `root` at once (no player needed).
    void SampleAnimation(GameObject* root, float time) const;

    // Local time inside the clip for a running time under a wrap mode.
    float WrapTime(float time, WrapMode mode) const;

  private:
    std::vector<AnimationEvent> events_;
};

// Value of a curve at a time (clamped to its first and last keys); false when the curve has no keys.
bool SampleVector(const std::vector<BoneCurves::VKey>& keys, float t, Vector3* out);
bool SampleRotation(const std::vector<BoneCurves::QKey>& keys, float t, Quaternion* out);

// Fires the clip events whose time lies in (from, to] of local clip time (with [from, to] when `inclusive`),
// sending them as messages to `target`. Returns false when the target went away during a call.
bool FireEvents(const AnimationClip& clip, float from, float to, bool inclusive, GameObject* target);

// Accumulates weighted bone poses from several clips, then writes them to the transforms.
// Layers are added from the top down: a layer takes its weight of each bone channel it keys, the layers
// below share what is left.
class PoseBlender {
  public:
    void Begin() { entries_.clear(); }
    // Samples `clip` at local time `t` onto the bones below `root`; `mask` (optional) limits the bones.
    void Add(const AnimationClip& clip, float t, float weight, Transform* root,
             const std::vector<Transform*>* mask = nullptr);
    void EndLayer();
    void Apply();

  private:
    struct Channel {
        float remaining = 1, layer = 0, total = 0;
    };
    struct Entry {
        Transform* bone;
        Channel cp, cr, cs;
        Vector3 p, s;
        Vector4 r;
        Quaternion first;
        bool hasFirst = false;
    };
    Entry& Get(Transform* bone);
    std::vector<Entry> entries_;
};

// Content files of this type load by name from the start.
inline const bool engine_clip_loader = (AnimationClip::RegisterLoader(), true);

}  // namespace engine
