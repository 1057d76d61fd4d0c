#pragma once
// The compact form of state streams: each view's values travel as a key frame (every field) now and then and,
// between keys, as a delta frame holding only the fields (of vectors only the components) that differ from the
// last key. A delta names its key, so a lost frame never hides a change: a receiver that missed the key skips
// the deltas until the next one. docs/protocol.md has the byte layout.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/realtime/Value.h"

namespace rt::wire {

inline constexpr std::size_t kMaxStreamFields = 64;
inline constexpr int kStreamKeyInterval = 10;  // frames of a view from one key frame to the next

struct StreamField {
    std::uint8_t index = 0;
    // 0: the whole value. Otherwise the components present (bit 0 x, 1 y, 2 z, 3 w) of the Vector3 or
    // Quaternion in `value`; a key frame's vectors carry every component.
    std::uint8_t components = 0;
    Value value;
    bool operator==(const StreamField&) const = default;
};

struct StreamFrame {
    StreamFrame() = default;
    StreamFrame(int view, const std::vector<Value>& values);  // a key frame (number 0) of every field
    int viewId = 0;
    bool key = true;
    std::uint8_t keyNumber = 0;   // 0..127: this key's number, or the key a delta refers to
    std::uint8_t fieldCount = 0;  // the fields of the view's state
    std::vector<StreamField> fields;
    bool operator==(const StreamFrame&) const = default;
};

// Appends the frames' bytes to `out`.
void EncodeFrames(const std::vector<StreamFrame>& frames, std::string& out);
// Reads every frame of `bytes`; false (with a reason) when they are malformed.
bool DecodeFrames(std::string_view bytes, std::vector<StreamFrame>& out, std::string* error = nullptr);
// Checks `bytes` as DecodeFrames does without building values, calling `each` with every frame's view id and
// its bytes; false (with a reason) when DecodeFrames would refuse them.
bool ScanFrames(std::string_view bytes, const std::function<void(int viewId, std::string_view frame)>& each,
                std::string* error = nullptr);

// The sender's side: one per client, across its views.
class StreamPacker {
public:
    StreamFrame Pack(int viewId, const std::vector<Value>& values);
    void Forget(int viewId) { keys_.erase(viewId); }
    void Clear() { keys_.clear(); }

private:
    struct Key {
        std::vector<Value> values;
        std::uint8_t number = 0;
        int since = 0;  // frames sent since the key
    };
    std::unordered_map<int, Key> keys_;
    std::uint8_t next_ = 0;
};

// The receiver's side: rebuilds each view's values from its key frame and the deltas after it.
class StreamUnpacker {
public:
    // The view's full values into `out`; false for a delta whose key never arrived (or does not fit it).
    bool Apply(const StreamFrame& frame, std::vector<Value>& out);
    void Clear() { keys_.clear(); }

private:
    struct Key {
        std::vector<Value> values;
        std::uint8_t number = 0;
    };
    std::unordered_map<int, Key> keys_;
};

}  // namespace rt::wire
