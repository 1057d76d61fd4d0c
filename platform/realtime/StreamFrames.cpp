/*
 * Turns lists of values per view into compact binary frames and back. StreamPacker picks between a
 * key frame with all values and a delta holding what changed since that view's last key;
 * EncodeFrames writes the bytes. On the way in, DecodeFrames rebuilds the frames and
 * StreamUnpacker lays deltas over its stored key, while ScanFrames only checks the bytes and cuts
 * them into one slice per view. Both readers share FrameReader, so they accept the same input.
 * Packer and unpacker each keep the last key per view, and a key's number ties its deltas to it.
 */
#include "platform/realtime/StreamFrames.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/realtime/Wire.h"

namespace rt::wire {
namespace {

// Field tags: a whole value in MessagePack, or the listed components of a vector as little-endian float32.
constexpr std::uint8_t kTagValue = 0x00;
// The high half of a vector tag gives the kind, the low half marks which components follow, with x
// as the lowest bit. 0x12 is a Vector3 with only y, 0x25 a quaternion with x and z.
constexpr std::uint8_t kTagVector3 = 0x10;
constexpr std::uint8_t kTagQuaternion = 0x20;
constexpr std::uint8_t kAllVector3 = 0x7, kAllQuaternion = 0xf;

// Thrown while walking frames and caught in DecodeFrames and ScanFrames, which turn it into false
// and an error text.
struct BadFrame : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Shifting fixes the byte order whatever the host's own is: 1.0 is 0x3f800000 and goes out as 00
// 00 80 3f.
void putF32(std::string& out, float f) {
    std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    char b[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
    out.append(b, 4);
}

// The index order x, y, z, w is also the order of the mask bits, so both directions have to use
// these helpers alike.
float* component(Vector3& v, int i) { return i == 0 ? &v.x : i == 1 ? &v.y : &v.z; }
float* component(Quaternion& q, int i) { return i == 0 ? &q.x : i == 1 ? &q.y : i == 2 ? &q.z : &q.w; }

// The components of `now` that differ from `was`, bit for bit.
template <class V>
std::uint8_t changedComponents(V was, V now, int count) {
    // Comparing bits rather than floats makes 0.0 and -0.0 differ, while an unchanged NaN counts
    // as unchanged. From (1, 2, 3) to (1, 5, 3) only bit 1 is set, giving 2.
    std::uint8_t m = 0;
    for (int i = 0; i < count; ++i)
        if (std::bit_cast<std::uint32_t>(*component(was, i)) != std::bit_cast<std::uint32_t>(*component(now, i)))
            m |= std::uint8_t(1u << i);
    return m;
}

// No component bits means a whole value in the general format. Otherwise the value must be a
// Vector3 or Quaternion, and each marked component costs four bytes after the tag: one moved axis
// takes 5 bytes, a full Vector3 13.
void encodeField(const StreamField& f, std::string& out) {
    if (f.components == 0) {
        out.push_back(char(kTagValue));
        AppendValue(out, f.value);
        return;
    }
    if (f.value.type() == Value::Type::Vector3) {
        Vector3 v = f.value.AsVector3();
        out.push_back(char(kTagVector3 | (f.components & kAllVector3)));
        for (int i = 0; i < 3; ++i)
            if (f.components & (1u << i)) putF32(out, *component(v, i));
    } else {
        Quaternion q = f.value.AsQuaternion();
        out.push_back(char(kTagQuaternion | (f.components & kAllQuaternion)));
        for (int i = 0; i < 4; ++i)
            if (f.components & (1u << i)) putF32(out, *component(q, i));
    }
}

// Walks the frames of a stream, checking every rule; with `frames` set it also builds them.
class FrameReader {
public:
    // Holds a view, not a copy, so the bytes must outlive the reader.
    explicit FrameReader(std::string_view b) : b_(b) {}
    bool atEnd() const { return off_ == b_.size(); }
    std::size_t offset() const { return off_; }

    // One frame; its fields go to `f` when given.
    int frame(StreamFrame* f) {
        std::uint32_t view = 0;
        // Seven bits per byte, lowest first, with the top bit meaning more follow: AC 02 is 44 + 2
        // * 128 = 300. Five bytes are the most accepted.
        for (int shift = 0;; shift += 7) {
            if (shift > 28) throw BadFrame("view id too long");
            std::uint8_t c = byte();
            view |= std::uint32_t(c & 0x7f) << shift;
            if (!(c & 0x80)) break;
        }
        if (view > 0x7fffffffu) throw BadFrame("view id out of range");
        // The top bit marks a key frame; the low seven bits are the key's number, or in a delta
        // the number of the key it builds on.
        std::uint8_t head = byte();
        std::uint8_t n = byte();
        // Must be checked before the mask is filled, since the array is sized for kMaxStreamFields
        // bits.
        if (n > kMaxStreamFields) throw BadFrame("too many stream fields");
        bool key = head & 0x80;
        std::uint8_t mask[kMaxStreamFields / 8] = {};
        std::size_t maskBytes = (n + 7) / 8;
        // A key frame carries no mask, as all its fields are present; filling it with ones lets
        // the loop below treat both kinds alike.
        if (key) std::memset(mask, 0xff, maskBytes);
        else
            for (std::size_t i = 0; i < maskBytes; ++i) mask[i] = byte();
        // With 10 fields the mask takes two bytes, and only the lowest two bits of the second may
        // be set.
        if (!key && n % 8 && (mask[maskBytes - 1] >> (n % 8))) throw BadFrame("field beyond the field count");
        if (f) {
            f->viewId = static_cast<int>(view), f->key = key, f->keyNumber = head & 0x7f, f->fieldCount = n;
            f->fields.clear();
        }
        for (int i = 0; i < n; ++i) {
            if (!(mask[i / 8] & (1u << (i % 8)))) continue;
            std::uint8_t tag = byte();
            StreamField field;
            field.index = static_cast<std::uint8_t>(i);
            if (tag == kTagValue) {
                if (f) {
                    auto v = ReadValueAt(b_, off_);
                    if (!v) throw BadFrame("bad stream value");
                    field.value = std::move(*v);
                } else if (!SkipValueAt(b_, off_)) {
                    throw BadFrame("bad stream value");
                }
            } else {
                std::uint8_t kind = tag & 0xf0, m = tag & 0x0f;
                int count = kind == kTagVector3 ? 3 : kind == kTagQuaternion ? 4 : 0;
                std::uint8_t all = count == 3 ? kAllVector3 : kAllQuaternion;
                // Refuses unknown kinds, an empty component set and bits the kind does not have,
                // such as a fourth component on a Vector3.
                if (count == 0 || m == 0 || (m & ~all)) throw BadFrame("bad stream field tag");
                // Later deltas build on the key's values, so a gap in a key would have nothing to
                // be filled from.
                if (key && m != all) throw BadFrame("partial vector in a key frame");
                field.components = m;
                // Components that were not sent keep their defaults here; field.components tells
                // Apply which ones to read.
                Vector3 v;
                Quaternion q;
                for (int c = 0; c < count; ++c) {
                    if (!(m & (1u << c))) continue;
                    float x = f32();
                    if (count == 3) *component(v, c) = x;
                    else *component(q, c) = x;
                }
                if (count == 3) field.value = Value(v);
                else field.value = Value(q);
            }
            if (f) f->fields.push_back(std::move(field));
        }
        return static_cast<int>(view);
    }

private:
    std::uint8_t byte() {
        if (off_ >= b_.size()) throw BadFrame("truncated frame");
        return static_cast<std::uint8_t>(b_[off_++]);
    }
    float f32() {
        if (b_.size() - off_ < 4) throw BadFrame("truncated frame");
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(static_cast<std::uint8_t>(b_[off_ + i])) << (8 * i);
        off_ += 4;
        return std::bit_cast<float>(u);
    }

    std::string_view b_;
    // Next unread byte. It is moved by byte, f32 and the value readers, which take it by
    // reference.
    std::size_t off_ = 0;
};

std::uint8_t wholeComponents(const Value& v) {
    return v.type() == Value::Type::Vector3 ? kAllVector3 : v.type() == Value::Type::Quaternion ? kAllQuaternion : 0;
}

}  // namespace

// Builds a frame with all fields whole, as a key needs. The field count is a single byte on the
// wire and readers refuse more than kMaxStreamFields, so the caller must stay within that.
StreamFrame::StreamFrame(int view, const std::vector<Value>& values)
    : viewId(view), fieldCount(static_cast<std::uint8_t>(values.size())) {
    fields.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        fields.push_back({static_cast<std::uint8_t>(i), wholeComponents(values[i]), values[i]});
}

// Appends to out without clearing it. Fields must be in ascending index order, because the reader
// pairs them with the mask bits from the lowest up.
void EncodeFrames(const std::vector<StreamFrame>& frames, std::string& out) {
    for (const auto& f : frames) {
        std::uint32_t view = static_cast<std::uint32_t>(f.viewId);
        // The loop body runs at least once, so view id 0 still writes its one byte.
        do {
            std::uint8_t c = view & 0x7f;
            view >>= 7;
            out.push_back(char(view ? c | 0x80 : c));
        } while (view);
        out.push_back(char((f.key ? 0x80 : 0) | (f.keyNumber & 0x7f)));
        // The view's full number of fields, not how many follow. With 10 fields and only field 9
        // changed, the count is 10 and the mask is 00 02.
        out.push_back(char(f.fieldCount));
        if (!f.key) {
            std::uint8_t mask[kMaxStreamFields / 8] = {};
            for (const auto& field : f.fields)
                if (field.index < kMaxStreamFields) mask[field.index / 8] |= std::uint8_t(1u << (field.index % 8));
            out.append(reinterpret_cast<const char*>(mask), (f.fieldCount + 7) / 8);
        }
        for (const auto& field : f.fields) encodeField(field, out);
    }
}

// All or nothing: one bad frame empties out, including the frames already decoded before it.
bool DecodeFrames(std::string_view bytes, std::vector<StreamFrame>& out, std::string* error) {
    out.clear();
    try {
        FrameReader r(bytes);
        while (!r.atEnd()) {
            if (out.size() >= kMaxArrayItems) throw BadFrame("too many frames");
            out.emplace_back();
            r.frame(&out.back());
        }
        return true;
    } catch (const BadFrame& e) {
        out.clear();
        if (error) *error = e.what();
        return false;
    }
}

// The callback runs as each frame passes its check, so frames ahead of a bad one have been handed
// over by the time this returns false. The slices point into bytes and last only as long as that
// buffer.
bool ScanFrames(std::string_view bytes, const std::function<void(int, std::string_view)>& each, std::string* error) {
    try {
        FrameReader r(bytes);
        std::size_t frames = 0;
        while (!r.atEnd()) {
            if (++frames > kMaxArrayItems) throw BadFrame("too many frames");
            std::size_t start = r.offset();
            int view = r.frame(nullptr);
            each(view, bytes.substr(start, r.offset() - start));
        }
        return true;
    } catch (const BadFrame& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Deltas are taken against the last key, not the previous frame, so a lost delta does not spoil
// the next. A key is sent for a new view, when the number or types of values change, and at
// regular intervals: with an interval of 10, one key is followed by nine deltas.
StreamFrame StreamPacker::Pack(int viewId, const std::vector<Value>& values) {
    auto it = keys_.find(viewId);
    bool key = it == keys_.end() || it->second.since + 1 >= kStreamKeyInterval ||
               it->second.values.size() != values.size();
    if (!key)
        for (std::size_t i = 0; i < values.size() && !key; ++i) key = values[i].type() != it->second.values[i].type();
    if (key) {
        StreamFrame f(viewId, values);
        f.keyNumber = next_;
        // One counter serves all views, and it wraps from 127 to 0 to fit the seven bits of the
        // frame head.
        next_ = (next_ + 1) & 0x7f;
        Key& k = keys_[viewId];
        k.values = values, k.number = f.keyNumber, k.since = 0;
        return f;
    }
    Key& k = it->second;
    ++k.since;
    StreamFrame f;
    f.viewId = viewId, f.key = false, f.keyNumber = k.number, f.fieldCount = static_cast<std::uint8_t>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& was = k.values[i];
        const Value& now = values[i];
        // Zero for a vector means no component changed, and the field is left out. If nothing
        // changed at all, the frame has no fields and tells the receiver that the key's values
        // hold again.
        std::uint8_t comps = 0;
        if (now.type() == Value::Type::Vector3) comps = changedComponents(was.AsVector3(), now.AsVector3(), 3);
        else if (now.type() == Value::Type::Quaternion) comps = changedComponents(was.AsQuaternion(), now.AsQuaternion(), 4);
        else if (!(was == now)) {
            f.fields.push_back({static_cast<std::uint8_t>(i), 0, now});
            continue;
        }
        if (comps) f.fields.push_back({static_cast<std::uint8_t>(i), comps, now});
    }
    return f;
}

// Returns false when the frame cannot be used; out may then be partly changed, so take it only on
// true. Stored keys are replaced by key frames alone.
bool StreamUnpacker::Apply(const StreamFrame& frame, std::vector<Value>& out) {
    if (frame.key) {
        if (frame.fields.size() != frame.fieldCount) return false;
        out.resize(frame.fields.size());
        for (std::size_t i = 0; i < frame.fields.size(); ++i) out[i] = frame.fields[i].value;
        Key& k = keys_[frame.viewId];
        k.values = out, k.number = frame.keyNumber;
        return true;
    }
    auto it = keys_.find(frame.viewId);
    // A delta whose key was lost, or was replaced by a newer one, cannot be rebuilt; the view
    // resumes with the next key frame or a delta that matches the stored key.
    if (it == keys_.end() || it->second.number != frame.keyNumber || it->second.values.size() != frame.fieldCount)
        return false;
    // Starts from the key's values, so a field missing from the delta returns to its key value
    // rather than to that of the previous frame.
    out = it->second.values;
    for (const auto& f : frame.fields) {
        if (f.index >= out.size()) return false;
        Value& v = out[f.index];
        if (f.components == 0) {
            v = f.value;
        } else if (v.type() == Value::Type::Vector3 && f.value.type() == Value::Type::Vector3) {
            // Only the marked components are copied over. With key (1, 2, 3) and a delta marking y
            // as 5, the result is (1, 5, 3).
            Vector3 a = v.AsVector3(), b = f.value.AsVector3();
            for (int c = 0; c < 3; ++c)
                if (f.components & (1u << c)) *component(a, c) = *component(b, c);
            v = Value(a);
        } else if (v.type() == Value::Type::Quaternion && f.value.type() == Value::Type::Quaternion) {
            Quaternion a = v.AsQuaternion(), b = f.value.AsQuaternion();
            for (int c = 0; c < 4; ++c)
                if (f.components & (1u << c)) *component(a, c) = *component(b, c);
            v = Value(a);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace rt::wire
