/*
 * Turns messages into MessagePack packets and back, each packet being a two-item array of op
 * number and field array. Encode visits the message with FieldPacker, while Decode unpacks the
 * bytes into an object tree that decodeFields reads in the same field order, so the two must
 * change together. Streams also have a path that builds no values: ScanStream checks a packet and
 * lists its frames' bytes, AppendStreamGroup copies them into a group, and EncodeStreamEvent puts
 * the header before the finished groups. Internal readers report bad input by throwing BadMessage,
 * which the public functions turn into false or nullopt.
 */
#include "platform/realtime/Wire.h"

#include <msgpack.hpp>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace rt::wire {
namespace {

using Packer = msgpack::packer<msgpack::sbuffer>;

// Extension type codes of the typed values.
enum ExtType : std::int8_t { kExtIntArray = 1, kExtFloatArray = 2, kExtVector3 = 3, kExtQuaternion = 4, kExtPlayer = 5 };

// Thrown at the first rule a packet breaks, however deep the reader is. Decode, ReadValueAt,
// ScanStream and SkipValueAt catch it, so readers in between need no error returns of their own.
struct BadMessage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Little-endian 32-bit words.
void putU32(std::string& out, std::uint32_t v) {
    // Shifting instead of copying memory gives the same bytes on any host: 0x01020304 is written
    // as 04 03 02 01.
    char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.append(b, 4);
}
std::uint32_t getU32(const char* p) {
    // The cast through unsigned char matters where char is signed: a byte 0xff would otherwise
    // widen to 0xffffffff and spoil the higher bytes. Four bytes must be readable at p; readValue
    // checks the payload size before it calls this.
    auto u = [&](int i) { return std::uint32_t(static_cast<unsigned char>(p[i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
// The bit pattern is copied, not the number converted, so negative zero and NaN payloads keep
// their bits.
void putF32(std::string& out, float f) { putU32(out, std::bit_cast<std::uint32_t>(f)); }
float getF32(const char* p) { return std::bit_cast<float>(getU32(p)); }

// Floats are written by hand: the packer turns whole-valued floats into integers, which would lose the type.
template <class P>
void rawFloat(P& pk, float f) {
    // MessagePack's float32 is the marker 0xca and the bits in big-endian order, unlike the
    // little-endian words inside the extension payloads. 1.0f has the bits 0x3f800000 and becomes
    // ca 3f 80 00 00. pack_bin_body serves here to append raw bytes, as it writes no header.
    std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    char b[5] = {'\xca', char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    pk.pack_bin_body(b, 5);
}
template <class P>
void rawDouble(P& pk, double d) {
    // The same for float64: the marker 0xcb, then eight bytes from the highest (shift 56) down to
    // the lowest (shift 0).
    std::uint64_t u = std::bit_cast<std::uint64_t>(d);
    char b[9] = {'\xcb'};
    for (int i = 0; i < 8; ++i) b[1 + i] = char(u >> (56 - 8 * i));
    pk.pack_bin_body(b, 9);
}

// A group's send time as an offset from its batch's, bounded so that every batch decodes.
float streamOffset(double sendTime, double base) {
    // The subtraction is done in double and only the small difference is narrowed. For base 100000
    // and send time 100000.02 the offset is about 0.02, while a float near 100000 moves in steps
    // of 1/128 and could not hold the time itself. decodeFields refuses a whole batch over one
    // offset beyond the same bound, hence the clamping.
    double d = sendTime - base;
    if (!(d >= -kMaxStreamTimeOffset)) d = -kMaxStreamTimeOffset;  // also NaN
    if (d > kMaxStreamTimeOffset) d = kMaxStreamTimeOffset;
    return static_cast<float>(d);
}

// Writes the header with size and type code, then the payload. The size is part of the contract:
// readValue and Scanner::value require exactly 12 bytes for a vector, 16 for a quaternion and 4
// for a player.
template <class P>
void packExt(P& pk, std::int8_t type, const std::string& payload) {
    pk.pack_ext(payload.size(), type);
    pk.pack_ext_body(payload.data(), payload.size());
}

// Null, bool, int, float, double and string use MessagePack's own types; the others become
// extensions of little-endian words, so that a Vector3 is not mistaken for a float array of three.
// readValue is the reverse and Scanner::value checks the same forms, so a new value type has to be
// added to all three.
template <class P>
void packValue(P& pk, const Value& v) {
    std::string b;
    switch (v.type()) {
    case Value::Type::Null: pk.pack_nil(); break;
    case Value::Type::Bool: v.AsBool() ? pk.pack_true() : pk.pack_false(); break;
    case Value::Type::Int: pk.pack_int64(v.AsInt()); break;
    case Value::Type::Float: rawFloat(pk, v.AsFloat()); break;
    case Value::Type::Double: rawDouble(pk, v.AsDouble()); break;
    case Value::Type::String: pk.pack(v.AsString()); break;
    case Value::Type::IntArray:
        // The cast keeps the two's complement bits, so -1 travels as ff ff ff ff and readValue's
        // cast back restores it.
        for (auto i : v.AsIntArray()) putU32(b, static_cast<std::uint32_t>(i));
        packExt(pk, kExtIntArray, b);
        break;
    case Value::Type::FloatArray:
        for (auto f : v.AsFloatArray()) putF32(b, f);
        packExt(pk, kExtFloatArray, b);
        break;
    case Value::Type::Vector3: {
        auto p = v.AsVector3();
        putF32(b, p.x), putF32(b, p.y), putF32(b, p.z);
        packExt(pk, kExtVector3, b);
        break;
    }
    case Value::Type::Quaternion: {
        auto q = v.AsQuaternion();
        putF32(b, q.x), putF32(b, q.y), putF32(b, q.z), putF32(b, q.w);
        packExt(pk, kExtQuaternion, b);
        break;
    }
    case Value::Type::Player:
        putU32(b, static_cast<std::uint32_t>(v.AsPlayer().actorNumber));
        packExt(pk, kExtPlayer, b);
        break;
    }
}

// Each value carries its own type marker, so one list can mix types and needs nothing but its
// length in front.
void packValues(Packer& pk, const std::vector<Value>& vs) {
    pk.pack_array(vs.size());
    for (const auto& v : vs) packValue(pk, v);
}
// A null value is written as nil and not dropped, because in an update it stands for a deletion.
// The map is ordered by key, so equal property sets give equal bytes.
void packProps(Packer& pk, const Properties& p) {
    pk.pack_map(p.size());
    for (const auto& [k, v] : p) {
        pk.pack(k);
        packValue(pk, v);
    }
}
void packStrings(Packer& pk, const std::vector<std::string>& s) {
    pk.pack_array(s.size());
    for (const auto& x : s) pk.pack(x);
}
void packInts(Packer& pk, const std::vector<int>& s) {
    pk.pack_array(s.size());
    for (auto x : s) pk.pack_int32(x);
}
// readOptions reads these six items in this order and refuses another count. A new option needs
// the count and the order changed on both sides.
void packOptions(Packer& pk, const RoomOptions& o) {
    pk.pack_array(6);
    pk.pack_int32(o.maxPlayers);
    pk.pack(o.isOpen);
    pk.pack(o.isVisible);
    pk.pack(o.cleanupCacheOnLeave);
    packProps(pk, o.customRoomProperties);
    packStrings(pk, o.customRoomPropertiesForLobby);
}
// Mirrors readRoomInfo, which expects the same seven items.
void packRoomInfo(Packer& pk, const RoomInfo& r) {
    pk.pack_array(7);
    pk.pack(r.name);
    pk.pack_int32(r.playerCount);
    pk.pack_int32(r.maxPlayers);
    pk.pack(r.isOpen);
    pk.pack(r.isVisible);
    pk.pack(r.removedFromList);
    packProps(pk, r.customProperties);
}
// Mirrors readPlayer. Used for a player joining alone and for each entry of the player list in
// Joined.
void packPlayer(Packer& pk, const PlayerInfo& p) {
    pk.pack_array(4);
    pk.pack_int32(p.actorNumber);
    pk.pack(p.nickName);
    pk.pack(p.userId);
    packProps(pk, p.customProperties);
}
// Nil stands for "no value", which keeps an unset flag apart from one set to false. readOptional
// reverses it.
template <class T>
void packOptional(Packer& pk, const std::optional<T>& v) {
    if (v) pk.pack(*v);
    else pk.pack_nil();
}

// Fields of each message, after the op.
struct FieldPacker {
    // Encode's std::visit picks the overload for the message held, and a message type without one
    // does not compile. In every overload the number given to pack_array has to equal the number
    // of items packed after it: the packer does not check, and a wrong count makes the reader take
    // neighbouring bytes for fields.
    Packer& pk;
    void operator()(const Hello& m) {
        pk.pack_array(6);
        pk.pack_uint32(m.protocol);
        pk.pack(m.appVersion), pk.pack(m.region), pk.pack(m.nickName), pk.pack(m.userId), pk.pack(m.ticket);
    }
    // Messages without fields still write an empty array, since Decode insists on two items at the
    // top level.
    void operator()(const JoinLobby&) { pk.pack_array(0); }
    void operator()(const LeaveLobby&) { pk.pack_array(0); }
    void operator()(const CreateRoom& m) {
        pk.pack_array(3);
        pk.pack(m.name), packOptions(pk, m.options), packProps(pk, m.playerProperties);
    }
    void operator()(const JoinRoom& m) {
        pk.pack_array(2);
        pk.pack(m.name), packProps(pk, m.playerProperties);
    }
    void operator()(const JoinOrCreateRoom& m) {
        pk.pack_array(3);
        pk.pack(m.name), packOptions(pk, m.options), packProps(pk, m.playerProperties);
    }
    void operator()(const JoinRandomRoom& m) {
        pk.pack_array(3);
        packProps(pk, m.filter), pk.pack_int32(m.maxPlayers), packProps(pk, m.playerProperties);
    }
    void operator()(const LeaveRoom& m) {
        pk.pack_array(1);
        pk.pack(m.becomeInactive);
    }
    // The layout serves both SetProperties and PropertiesChanged; the op in front of it tells the
    // request from the event. SetRoomFlags, Rpc, Instantiate and Destroy are shared in the same
    // way.
    void operator()(const SetProperties& m) {
        pk.pack_array(3);
        pk.pack_int32(m.actor), packProps(pk, m.properties), pk.pack_int32(m.sender);
    }
    void operator()(const SetRoomFlags& m) {
        pk.pack_array(3);
        packOptional(pk, m.isOpen), packOptional(pk, m.isVisible), packOptional(pk, m.maxPlayers);
    }
    void operator()(const Rpc& m) {
        pk.pack_array(7);
        pk.pack_int32(m.viewId), pk.pack(m.method), pk.pack_uint8(static_cast<std::uint8_t>(m.target));
        pk.pack_int32(m.targetActor), packValues(pk, m.args), pk.pack_int32(m.sender), rawDouble(pk, m.serverTime);
    }
    // Position and rotation go through packValue, so they arrive as typed extensions whose kind
    // decodeFields can check. The view ids are a plain array of integers.
    void operator()(const Instantiate& m) {
        pk.pack_array(8);
        pk.pack(m.templateName), packInts(pk, m.viewIds), packValue(pk, Value(m.position));
        packValue(pk, Value(m.rotation)), packValues(pk, m.data), pk.pack(m.roomOwned);
        pk.pack_int32(m.owner), rawDouble(pk, m.serverTime);
    }
    void operator()(const Destroy& m) {
        pk.pack_array(2);
        pk.pack_int32(m.viewId), pk.pack_int32(m.sender);
    }
    // The frames are encoded into a local buffer first because the bin header, which comes before
    // them, needs their total length.
    void packFrames(const std::vector<StreamFrame>& frames) {
        std::string b;
        EncodeFrames(frames, b);
        pk.pack_bin(static_cast<std::uint32_t>(b.size()));
        pk.pack_bin_body(b.data(), b.size());
    }
    void operator()(const Stream& m) {
        pk.pack_array(3);
        rawDouble(pk, m.sendTime);
        packFrames(m.entries);
        pk.pack_int32(m.sender);
    }
    void operator()(const StreamBatch& m) {
        pk.pack_array(2);
        // The first group's time is the base and the others are offsets from it: send times 100,
        // 100.25 and 99.5 give base 100 and offsets 0, 0.25 and -0.5. An empty batch has no first
        // group, so its base is 0.
        double base = m.groups.empty() ? 0 : m.groups.front().sendTime;
        rawDouble(pk, base);
        pk.pack_array(m.groups.size());
        for (const auto& g : m.groups) {
            // AppendStreamGroup writes this same triple of sender, float offset and frames by
            // hand; the two must stay alike, as one case of decodeFields reads both.
            pk.pack_array(3);
            pk.pack_int32(g.sender);
            rawFloat(pk, streamOffset(g.sendTime, base));
            packFrames(g.entries);
        }
    }
    void operator()(const SetMaster& m) {
        pk.pack_array(1);
        pk.pack_int32(m.actor);
    }
    void operator()(const Ping& m) {
        pk.pack_array(1);
        rawDouble(pk, m.clientTime);
    }
    void operator()(const FindFriends& m) {
        pk.pack_array(1);
        packStrings(pk, m.userIds);
    }
    void operator()(const SetNickName& m) {
        pk.pack_array(1);
        pk.pack(m.nickName);
    }
    void operator()(const Welcome& m) {
        pk.pack_array(5);
        pk.pack(m.userId), pk.pack(m.nickName), pk.pack(m.region), rawDouble(pk, m.serverTime);
        pk.pack(m.authenticated);
    }
    void operator()(const Refused& m) {
        pk.pack_array(2);
        pk.pack_int32(static_cast<std::int32_t>(m.cause)), pk.pack(m.message);
    }
    void operator()(const LobbyJoined&) { pk.pack_array(0); }
    void operator()(const LobbyLeft&) { pk.pack_array(0); }
    void operator()(const ReplayDone&) { pk.pack_array(0); }
    void operator()(const Heartbeat&) { pk.pack_array(0); }
    void operator()(const RoomList& m) {
        pk.pack_array(2);
        pk.pack(m.full);
        pk.pack_array(m.rooms.size());
        for (const auto& r : m.rooms) packRoomInfo(pk, r);
    }
    // The op is the request that failed, not this message's own. Codes may be negative
    // (InvalidOperation is -2), hence the signed 16-bit form.
    void operator()(const OpFailed& m) {
        pk.pack_array(3);
        pk.pack_uint8(static_cast<std::uint8_t>(m.op)), pk.pack_int16(static_cast<std::int16_t>(m.code));
        pk.pack(m.message);
    }
    void operator()(const Joined& m) {
        pk.pack_array(7);
        pk.pack(m.roomName), pk.pack_int32(m.actor), pk.pack(m.created), packOptions(pk, m.options);
        pk.pack_array(m.players.size());
        for (const auto& p : m.players) packPlayer(pk, p);
        pk.pack_int32(m.master), rawDouble(pk, m.serverTime);
    }
    void operator()(const LeftRoom&) { pk.pack_array(0); }
    void operator()(const PlayerJoined& m) {
        pk.pack_array(1);
        packPlayer(pk, m.player);
    }
    void operator()(const PlayerLeft& m) {
        pk.pack_array(1);
        pk.pack_int32(m.actor);
    }
    void operator()(const MasterChanged& m) {
        pk.pack_array(1);
        pk.pack_int32(m.actor);
    }
    void operator()(const Pong& m) {
        pk.pack_array(2);
        rawDouble(pk, m.clientTime), rawDouble(pk, m.serverTime);
    }
    // The field array is itself the list, so its length varies with the number of friends and the
    // reader cannot demand a fixed count. LobbyStats has the same shape.
    void operator()(const FriendList& m) {
        pk.pack_array(m.friends.size());
        for (const auto& f : m.friends) {
            pk.pack_array(4);
            pk.pack(f.userId), pk.pack(f.isOnline), pk.pack(f.isInRoom), pk.pack(f.roomName);
        }
    }
    void operator()(const LobbyStats& m) {
        pk.pack_array(m.lobbies.size());
        for (const auto& l : m.lobbies) {
            pk.pack_array(3);
            pk.pack(l.name), pk.pack_int32(l.playerCount), pk.pack_int32(l.roomCount);
        }
    }
};

// ---- decoding ----

using Obj = msgpack::object;

// Returns a reference into the unpacked tree, which lives as long as the object handle in Decode.
// Nothing may keep it beyond that.
const msgpack::object_array& asArray(const Obj& o) {
    if (o.type != msgpack::type::ARRAY) throw BadMessage("array expected");
    return o.via.array;
}

// A cursor over an array's items: a reader is a series of next() calls whose order is the wire
// order. Passing the expected count refuses a message with too few or too many fields before any
// of them is read. It refers to the array and copies nothing, so the unpacked tree must outlive
// it.
class Fields {
public:
    explicit Fields(const Obj& o) : a_(asArray(o)) {}
    Fields(const Obj& o, std::size_t expected) : a_(asArray(o)) {
        if (a_.size != expected) throw BadMessage("wrong field count");
    }
    // Once the count has been checked, this throws only if a reader asks for more fields than it
    // announced.
    const Obj& next() {
        if (i_ >= a_.size) throw BadMessage("missing field");
        return a_.ptr[i_++];
    }

private:
    const msgpack::object_array& a_;
    std::uint32_t i_ = 0;
};

// Both bounds are inclusive. The unpacker keeps non-negative integers in an unsigned field, so one
// above the int64 maximum has to be refused before the cast: 0xffffffffffffffff would turn into -1
// and could pass a range that allows negatives.
std::int64_t readInt(const Obj& o, std::int64_t lo, std::int64_t hi) {
    std::int64_t v;
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw BadMessage("integer out of range");
        v = static_cast<std::int64_t>(o.via.u64);
    } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        v = o.via.i64;
    } else {
        throw BadMessage("integer expected");
    }
    if (v < lo || v > hi) throw BadMessage("integer out of range");
    return v;
}
int readI32(const Obj& o) {
    return static_cast<int>(readInt(o, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
bool readBool(const Obj& o) {
    if (o.type != msgpack::type::BOOLEAN) throw BadMessage("boolean expected");
    return o.via.boolean;
}
double readDouble(const Obj& o) {
    double d;
    if (o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64) d = o.via.f64;
    else d = static_cast<double>(readInt(o, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
    if (!std::isfinite(d)) throw BadMessage("finite number expected");
    return d;
}
// The unpacked string has a length and no terminator, so both go into the copy. The copy also lets
// the message outlive the unpacked tree.
std::string readStr(const Obj& o) {
    if (o.type != msgpack::type::STR) throw BadMessage("string expected");
    if (o.via.str.size > kMaxStringBytes) throw BadMessage("string too long");
    return std::string(o.via.str.ptr, o.via.str.size);
}

// Reverses packValue and keeps the exact type: float32 gives a Float and float64 a Double, though
// the unpacker holds both as a double. Plain arrays and maps end in the default case, so a value
// cannot contain other values.
Value readValue(const Obj& o) {
    switch (o.type) {
    case msgpack::type::NIL: return Value();
    case msgpack::type::BOOLEAN: return Value(o.via.boolean);
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER:
        return Value(readInt(o, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
    case msgpack::type::FLOAT32: return Value(static_cast<float>(o.via.f64));
    case msgpack::type::FLOAT64: return Value(o.via.f64);
    case msgpack::type::STR: return Value(readStr(o));
    case msgpack::type::EXT: {
        const char* p = o.via.ext.data();
        std::uint32_t n = o.via.ext.size;
        switch (o.via.ext.type()) {
        case kExtIntArray: {
            // The payload is a run of 4-byte words, so 12 bytes make three items and 13 are
            // refused. The count is checked before the vector is allocated.
            if (n % 4 != 0 || n / 4 > kMaxArrayItems) throw BadMessage("bad int array");
            std::vector<std::int32_t> a(n / 4);
            for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::int32_t>(getU32(p + 4 * i));
            return Value(std::move(a));
        }
        case kExtFloatArray: {
            if (n % 4 != 0 || n / 4 > kMaxArrayItems) throw BadMessage("bad float array");
            std::vector<float> a(n / 4);
            for (std::size_t i = 0; i < a.size(); ++i) a[i] = getF32(p + 4 * i);
            return Value(std::move(a));
        }
        // The exact length has to be checked first, as the reads below use fixed offsets up to the
        // payload's last byte.
        case kExtVector3:
            if (n != 12) throw BadMessage("bad vector");
            return Value(Vector3{getF32(p), getF32(p + 4), getF32(p + 8)});
        case kExtQuaternion:
            if (n != 16) throw BadMessage("bad quaternion");
            return Value(Quaternion{getF32(p), getF32(p + 4), getF32(p + 8), getF32(p + 12)});
        case kExtPlayer:
            if (n != 4) throw BadMessage("bad player reference");
            // Going through int32 gives back the sign that the unsigned word hides.
            return Value(PlayerRef{static_cast<int>(static_cast<std::int32_t>(getU32(p)))});
        default: throw BadMessage("unknown value type");
        }
    }
    default: throw BadMessage("unsupported value");
    }
}

// The size is bounded by the time it reaches reserve, since Decode's unpack limits refuse an array
// of more than kMaxArrayItems.
std::vector<Value> readValues(const Obj& o) {
    const auto& a = asArray(o);
    std::vector<Value> out;
    out.reserve(a.size);
    for (std::uint32_t i = 0; i < a.size; ++i) out.push_back(readValue(a.ptr[i]));
    return out;
}
// A key that occurs twice keeps its last value, as each assignment replaces the one before. Nulls
// are stored like other values, so a deletion survives until MergeProperties applies it.
Properties readProps(const Obj& o) {
    if (o.type != msgpack::type::MAP) throw BadMessage("map expected");
    Properties p;
    for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
        const auto& kv = o.via.map.ptr[i];
        p[readStr(kv.key)] = readValue(kv.val);
    }
    return p;
}
std::vector<std::string> readStrings(const Obj& o) {
    const auto& a = asArray(o);
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < a.size; ++i) out.push_back(readStr(a.ptr[i]));
    return out;
}
std::vector<int> readInts(const Obj& o) {
    const auto& a = asArray(o);
    std::vector<int> out;
    for (std::uint32_t i = 0; i < a.size; ++i) out.push_back(readI32(a.ptr[i]));
    return out;
}
// The player limit has to lie in 0..255, where 0 means no limit; readMaxPlayers applies the same
// range elsewhere.
RoomOptions readOptions(const Obj& o) {
    Fields f(o, 6);
    RoomOptions r;
    r.maxPlayers = static_cast<int>(readInt(f.next(), 0, 255));
    r.isOpen = readBool(f.next());
    r.isVisible = readBool(f.next());
    r.cleanupCacheOnLeave = readBool(f.next());
    r.customRoomProperties = readProps(f.next());
    r.customRoomPropertiesForLobby = readStrings(f.next());
    return r;
}
RoomInfo readRoomInfo(const Obj& o) {
    Fields f(o, 7);
    RoomInfo r;
    r.name = readStr(f.next());
    r.playerCount = readI32(f.next());
    r.maxPlayers = readI32(f.next());
    r.isOpen = readBool(f.next());
    r.isVisible = readBool(f.next());
    r.removedFromList = readBool(f.next());
    r.customProperties = readProps(f.next());
    return r;
}
PlayerInfo readPlayer(const Obj& o) {
    Fields f(o, 4);
    PlayerInfo p;
    p.actorNumber = readI32(f.next());
    p.nickName = readStr(f.next());
    p.userId = readStr(f.next());
    p.customProperties = readProps(f.next());
    return p;
}
// DecodeFrames reports failure by its return value. Rethrowing its reason as BadMessage puts it on
// the same path as the other decoding errors.
std::vector<StreamFrame> readFrames(const Obj& o) {
    if (o.type != msgpack::type::BIN) throw BadMessage("stream frames expected");
    std::vector<StreamFrame> frames;
    std::string error;
    if (!DecodeFrames(std::string_view(o.via.bin.ptr, o.via.bin.size), frames, &error)) throw BadMessage(error);
    return frames;
}
// Nil is tested before the reader runs, because readers such as readBool would throw on it.
template <class T>
std::optional<T> readOptional(const Obj& o, T (*read)(const Obj&)) {
    if (o.type == msgpack::type::NIL) return std::nullopt;
    return read(o);
}
int readMaxPlayers(const Obj& o) { return static_cast<int>(readInt(o, 0, 255)); }

// Each case rebuilds what the matching FieldPacker overload wrote. A request and its event share a
// case where they share a message type, for example Rpc and RpcEvent, and the op that Decode
// returns beside the message keeps them apart. There is no default case: an op number without a
// case falls through to the throw at the end.
Message decodeFields(Op op, const Obj& o) {
    switch (op) {
    case Op::Hello: {
        Fields f(o, 6);
        Hello m;
        m.protocol = static_cast<std::uint32_t>(readInt(f.next(), 0, 0xffffffff));
        // The comma operator runs left to right, so these reads follow the wire order. As
        // arguments of one function call they could run in another order and swap the strings.
        m.appVersion = readStr(f.next()), m.region = readStr(f.next()), m.nickName = readStr(f.next());
        m.userId = readStr(f.next()), m.ticket = readStr(f.next());
        return m;
    }
    // The temporary exists for its check: a message without fields must still bring an array, and
    // an empty one.
    case Op::JoinLobby: Fields(o, 0); return JoinLobby{};
    case Op::LeaveLobby: Fields(o, 0); return LeaveLobby{};
    case Op::CreateRoom: {
        Fields f(o, 3);
        CreateRoom m;
        m.name = readStr(f.next()), m.options = readOptions(f.next()), m.playerProperties = readProps(f.next());
        return m;
    }
    case Op::JoinRoom: {
        Fields f(o, 2);
        JoinRoom m;
        m.name = readStr(f.next()), m.playerProperties = readProps(f.next());
        return m;
    }
    case Op::JoinOrCreateRoom: {
        Fields f(o, 3);
        JoinOrCreateRoom m;
        m.name = readStr(f.next()), m.options = readOptions(f.next()), m.playerProperties = readProps(f.next());
        return m;
    }
    case Op::JoinRandomRoom: {
        Fields f(o, 3);
        JoinRandomRoom m;
        m.filter = readProps(f.next()), m.maxPlayers = readMaxPlayers(f.next());
        m.playerProperties = readProps(f.next());
        return m;
    }
    case Op::LeaveRoom: {
        Fields f(o, 1);
        return LeaveRoom{readBool(f.next())};
    }
    case Op::SetProperties:
    case Op::PropertiesChanged: {
        Fields f(o, 3);
        SetProperties m;
        m.actor = readI32(f.next()), m.properties = readProps(f.next()), m.sender = readI32(f.next());
        return m;
    }
    case Op::SetRoomFlags:
    case Op::RoomFlagsChanged: {
        Fields f(o, 3);
        SetRoomFlags m;
        m.isOpen = readOptional<bool>(f.next(), readBool);
        m.isVisible = readOptional<bool>(f.next(), readBool);
        m.maxPlayers = readOptional<int>(f.next(), readMaxPlayers);
        return m;
    }
    case Op::Rpc:
    case Op::RpcEvent: {
        Fields f(o, 7);
        Rpc m;
        m.viewId = readI32(f.next());
        m.method = readStr(f.next());
        // The range is checked before the cast so that the enum holds one of its listed values, 0
        // to 5. A target added after OthersBuffered needs this bound moved.
        m.target = static_cast<RpcTarget>(readInt(f.next(), 0, static_cast<int>(RpcTarget::OthersBuffered)));
        m.targetActor = readI32(f.next());
        m.args = readValues(f.next());
        m.sender = readI32(f.next());
        m.serverTime = readDouble(f.next());
        return m;
    }
    case Op::Instantiate:
    case Op::InstantiateEvent: {
        Fields f(o, 8);
        Instantiate m;
        m.templateName = readStr(f.next());
        m.viewIds = readInts(f.next());
        Value pos = readValue(f.next()), rot = readValue(f.next());
        // AsVector3 and AsQuaternion return defaults for a value of another type, so without this
        // check a string sent as position would quietly place the object at the origin.
        if (pos.type() != Value::Type::Vector3 || rot.type() != Value::Type::Quaternion)
            throw BadMessage("position and rotation expected");
        m.position = pos.AsVector3(), m.rotation = rot.AsQuaternion();
        m.data = readValues(f.next());
        m.roomOwned = readBool(f.next());
        m.owner = readI32(f.next());
        m.serverTime = readDouble(f.next());
        return m;
    }
    case Op::Destroy:
    case Op::DestroyEvent: {
        Fields f(o, 2);
        Destroy m;
        m.viewId = readI32(f.next()), m.sender = readI32(f.next());
        return m;
    }
    case Op::Stream: {
        Fields f(o, 3);
        Stream m;
        m.sendTime = readDouble(f.next());
        m.entries = readFrames(f.next());
        m.sender = readI32(f.next());
        return m;
    }
    case Op::StreamEvent: {
        Fields f(o, 2);
        StreamBatch m;
        // Rebuilds absolute times from the base: with base 100 and offset -0.5 a group's send time
        // is 99.5. The offset is bounded by the constant that streamOffset clamps to, so encoded
        // batches stay within it.
        double base = readDouble(f.next());
        const auto& groups = asArray(f.next());
        for (std::uint32_t i = 0; i < groups.size; ++i) {
            Fields g(groups.ptr[i], 3);
            StreamGroup sg;
            sg.sender = readI32(g.next());
            double offset = readDouble(g.next());
            if (std::abs(offset) > kMaxStreamTimeOffset) throw BadMessage("stream time offset out of range");
            sg.sendTime = base + offset;
            sg.entries = readFrames(g.next());
            m.groups.push_back(std::move(sg));
        }
        return m;
    }
    case Op::SetMaster: {
        Fields f(o, 1);
        return SetMaster{readI32(f.next())};
    }
    case Op::Ping: {
        Fields f(o, 1);
        return Ping{readDouble(f.next())};
    }
    case Op::FindFriends: {
        Fields f(o, 1);
        return FindFriends{readStrings(f.next())};
    }
    case Op::SetNickName: {
        Fields f(o, 1);
        return SetNickName{readStr(f.next())};
    }
    case Op::Welcome: {
        Fields f(o, 5);
        Welcome m;
        m.userId = readStr(f.next()), m.nickName = readStr(f.next()), m.region = readStr(f.next());
        m.serverTime = readDouble(f.next()), m.authenticated = readBool(f.next());
        return m;
    }
    case Op::Refused: {
        Fields f(o, 2);
        Refused m;
        // The number is cast without a check against the listed causes. One that has no enumerator
        // is kept as it is, and DisconnectCauseName shows it as "Unknown".
        m.cause = static_cast<DisconnectCause>(readI32(f.next()));
        m.message = readStr(f.next());
        return m;
    }
    case Op::LobbyJoined: Fields(o, 0); return LobbyJoined{};
    case Op::LobbyLeft: Fields(o, 0); return LobbyLeft{};
    case Op::ReplayDone: Fields(o, 0); return ReplayDone{};
    case Op::Heartbeat: Fields(o, 0); return Heartbeat{};
    case Op::RoomList: {
        Fields f(o, 2);
        RoomList m;
        m.full = readBool(f.next());
        const auto& rooms = asArray(f.next());
        for (std::uint32_t i = 0; i < rooms.size; ++i) m.rooms.push_back(readRoomInfo(rooms.ptr[i]));
        return m;
    }
    case Op::OpFailed: {
        Fields f(o, 3);
        OpFailed m;
        // Op and code are held to the range of their wire types, not to the listed values, so an
        // unlisted code still reaches the caller along with its message text.
        m.op = static_cast<Op>(readInt(f.next(), 0, 255));
        m.code = static_cast<ErrorCode>(readInt(f.next(), std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max()));
        m.message = readStr(f.next());
        return m;
    }
    case Op::Joined: {
        Fields f(o, 7);
        Joined m;
        m.roomName = readStr(f.next());
        m.actor = readI32(f.next());
        m.created = readBool(f.next());
        m.options = readOptions(f.next());
        // The player list is a nested array of any length within the unpack limit; master and
        // serverTime follow it as fields of the outer array.
        const auto& players = asArray(f.next());
        for (std::uint32_t i = 0; i < players.size; ++i) m.players.push_back(readPlayer(players.ptr[i]));
        m.master = readI32(f.next());
        m.serverTime = readDouble(f.next());
        return m;
    }
    case Op::LeftRoom: Fields(o, 0); return LeftRoom{};
    case Op::PlayerJoined: {
        Fields f(o, 1);
        return PlayerJoined{readPlayer(f.next())};
    }
    case Op::PlayerLeft: {
        Fields f(o, 1);
        return PlayerLeft{readI32(f.next())};
    }
    case Op::MasterChanged: {
        Fields f(o, 1);
        return MasterChanged{readI32(f.next())};
    }
    case Op::Pong: {
        Fields f(o, 2);
        Pong m;
        m.clientTime = readDouble(f.next()), m.serverTime = readDouble(f.next());
        return m;
    }
    case Op::FriendList: {
        // The field array is the list here, so only each friend's own four fields have a fixed
        // count.
        const auto& a = asArray(o);
        FriendList m;
        for (std::uint32_t i = 0; i < a.size; ++i) {
            Fields f(a.ptr[i], 4);
            FriendInfo fi;
            fi.userId = readStr(f.next()), fi.isOnline = readBool(f.next()), fi.isInRoom = readBool(f.next());
            fi.roomName = readStr(f.next());
            m.friends.push_back(std::move(fi));
        }
        return m;
    }
    case Op::LobbyStats: {
        const auto& a = asArray(o);
        LobbyStats m;
        for (std::uint32_t i = 0; i < a.size; ++i) {
            Fields f(a.ptr[i], 3);
            LobbyInfo l;
            l.name = readStr(f.next());
            // Both figures are counts, so negative numbers are refused as well as those that do
            // not fit an int.
            l.playerCount = static_cast<int>(readInt(f.next(), 0, std::numeric_limits<std::int32_t>::max()));
            l.roomCount = static_cast<int>(readInt(f.next(), 0, std::numeric_limits<std::int32_t>::max()));
            m.lobbies.push_back(std::move(l));
        }
        return m;
    }
    }
    // Decode casts any number from 0 to 255 to Op, so this is where a number without a case ends.
    throw BadMessage("unknown op");
}

// Finds the op from the message's type. Five types travel both ways (SetProperties, SetRoomFlags,
// Rpc, Instantiate, Destroy), and for those fromServer picks the event op over the request op; the
// others ignore it. Streams need no flag, because Stream and StreamBatch are separate types.
Op defaultOp(const Message& m, bool fromServer) {
    return std::visit(
        [&](const auto& x) -> Op {
            using T = std::decay_t<decltype(x)>;
            // The chain is resolved at compile time for each type. The last branch takes whatever
            // is left as ReplayDone, so a new message type needs its own branch above it or it is
            // sent under that op.
            if constexpr (std::is_same_v<T, Hello>) return Op::Hello;
            else if constexpr (std::is_same_v<T, JoinLobby>) return Op::JoinLobby;
            else if constexpr (std::is_same_v<T, LeaveLobby>) return Op::LeaveLobby;
            else if constexpr (std::is_same_v<T, CreateRoom>) return Op::CreateRoom;
            else if constexpr (std::is_same_v<T, JoinRoom>) return Op::JoinRoom;
            else if constexpr (std::is_same_v<T, JoinOrCreateRoom>) return Op::JoinOrCreateRoom;
            else if constexpr (std::is_same_v<T, JoinRandomRoom>) return Op::JoinRandomRoom;
            else if constexpr (std::is_same_v<T, LeaveRoom>) return Op::LeaveRoom;
            else if constexpr (std::is_same_v<T, SetProperties>) return fromServer ? Op::PropertiesChanged : Op::SetProperties;
            else if constexpr (std::is_same_v<T, SetRoomFlags>) return fromServer ? Op::RoomFlagsChanged : Op::SetRoomFlags;
            else if constexpr (std::is_same_v<T, Rpc>) return fromServer ? Op::RpcEvent : Op::Rpc;
            else if constexpr (std::is_same_v<T, Instantiate>) return fromServer ? Op::InstantiateEvent : Op::Instantiate;
            else if constexpr (std::is_same_v<T, Destroy>) return fromServer ? Op::DestroyEvent : Op::Destroy;
            else if constexpr (std::is_same_v<T, Stream>) return Op::Stream;
            else if constexpr (std::is_same_v<T, StreamBatch>) return Op::StreamEvent;
            else if constexpr (std::is_same_v<T, SetMaster>) return Op::SetMaster;
            else if constexpr (std::is_same_v<T, Ping>) return Op::Ping;
            else if constexpr (std::is_same_v<T, FindFriends>) return Op::FindFriends;
            else if constexpr (std::is_same_v<T, SetNickName>) return Op::SetNickName;
            else if constexpr (std::is_same_v<T, Heartbeat>) return Op::Heartbeat;
            else if constexpr (std::is_same_v<T, Welcome>) return Op::Welcome;
            else if constexpr (std::is_same_v<T, Refused>) return Op::Refused;
            else if constexpr (std::is_same_v<T, LobbyJoined>) return Op::LobbyJoined;
            else if constexpr (std::is_same_v<T, LobbyLeft>) return Op::LobbyLeft;
            else if constexpr (std::is_same_v<T, RoomList>) return Op::RoomList;
            else if constexpr (std::is_same_v<T, OpFailed>) return Op::OpFailed;
            else if constexpr (std::is_same_v<T, Joined>) return Op::Joined;
            else if constexpr (std::is_same_v<T, LeftRoom>) return Op::LeftRoom;
            else if constexpr (std::is_same_v<T, PlayerJoined>) return Op::PlayerJoined;
            else if constexpr (std::is_same_v<T, PlayerLeft>) return Op::PlayerLeft;
            else if constexpr (std::is_same_v<T, MasterChanged>) return Op::MasterChanged;
            else if constexpr (std::is_same_v<T, Pong>) return Op::Pong;
            else if constexpr (std::is_same_v<T, FriendList>) return Op::FriendList;
            else if constexpr (std::is_same_v<T, LobbyStats>) return Op::LobbyStats;
            else return Op::ReplayDone;
        },
        m);
}

}  // namespace

// The returned strings are literals, so the pointer stays valid and must not be freed.
const char* OpName(Op op) {
    switch (op) {
    case Op::Hello: return "Hello";
    case Op::JoinLobby: return "JoinLobby";
    case Op::LeaveLobby: return "LeaveLobby";
    case Op::CreateRoom: return "CreateRoom";
    case Op::JoinRoom: return "JoinRoom";
    case Op::JoinOrCreateRoom: return "JoinOrCreateRoom";
    case Op::JoinRandomRoom: return "JoinRandomRoom";
    case Op::LeaveRoom: return "LeaveRoom";
    case Op::SetProperties: return "SetProperties";
    case Op::SetRoomFlags: return "SetRoomFlags";
    case Op::Rpc: return "Rpc";
    case Op::Instantiate: return "Instantiate";
    case Op::Destroy: return "Destroy";
    case Op::Stream: return "Stream";
    case Op::SetMaster: return "SetMaster";
    case Op::Ping: return "Ping";
    case Op::FindFriends: return "FindFriends";
    case Op::SetNickName: return "SetNickName";
    case Op::Heartbeat: return "Heartbeat";
    case Op::Welcome: return "Welcome";
    case Op::Refused: return "Refused";
    case Op::LobbyJoined: return "LobbyJoined";
    case Op::LobbyLeft: return "LobbyLeft";
    case Op::RoomList: return "RoomList";
    case Op::OpFailed: return "OpFailed";
    case Op::Joined: return "Joined";
    case Op::LeftRoom: return "LeftRoom";
    case Op::PlayerJoined: return "PlayerJoined";
    case Op::PlayerLeft: return "PlayerLeft";
    case Op::MasterChanged: return "MasterChanged";
    case Op::PropertiesChanged: return "PropertiesChanged";
    case Op::RoomFlagsChanged: return "RoomFlagsChanged";
    case Op::RpcEvent: return "RpcEvent";
    case Op::InstantiateEvent: return "InstantiateEvent";
    case Op::DestroyEvent: return "DestroyEvent";
    case Op::StreamEvent: return "StreamEvent";
    case Op::Pong: return "Pong";
    case Op::FriendList: return "FriendList";
    case Op::LobbyStats: return "LobbyStats";
    case Op::ReplayDone: return "ReplayDone";
    }
    // Reached for a value without an enumerator, which can occur because decoding casts plain
    // numbers to Op.
    return "?";
}

// The op is taken as given and not compared with the message, so the caller must pass one whose
// case in decodeFields reads this message's layout: Op::RpcEvent with an Rpc works, Op::Ping with
// an Rpc makes a packet that Decode refuses.
std::string Encode(Op op, const Message& m) {
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(2);
    pk.pack_uint8(static_cast<std::uint8_t>(op));
    std::visit(FieldPacker{pk}, m);
    return std::string(buf.data(), buf.size());
}

// Use the other overload where the op does not follow from the message's type and direction.
std::string Encode(const Message& m, bool fromServer) { return Encode(defaultOp(m, fromServer), m); }

// Unpacks the whole packet into a tree, then reads the op and hands the field array to
// decodeFields. On failure it returns nullopt and, if error is given, the reason; on success error
// is left untouched.
std::optional<Decoded> Decode(std::string_view bytes, std::string* error) {
    try {
        std::size_t off = 0;
        // In order: items per array, entries per map, bytes per string, bytes per bin, bytes per
        // extension, and nesting depth. The unpacker applies them as it reads, so a short packet
        // that announces a huge array is refused instead of allocated. An extension item is four
        // bytes, hence the factor 4.
        msgpack::unpack_limit limit(kMaxArrayItems, kMaxArrayItems, kMaxStringBytes, kMaxStringBytes,
                                    kMaxArrayItems * 4, kMaxDepth);
        // The handle owns the tree that Fields and asArray refer into, so it has to stay alive
        // until decodeFields has finished.
        msgpack::object_handle oh = msgpack::unpack(bytes.data(), bytes.size(), off, nullptr, nullptr, limit);
        // unpack stops after one complete object and leaves its end in off, so bytes appended
        // after the message show up only through this comparison.
        if (off != bytes.size()) throw BadMessage("trailing bytes");
        Fields top(oh.get(), 2);
        Op op = static_cast<Op>(readInt(top.next(), 0, 255));
        Message m = decodeFields(op, top.next());
        return Decoded{op, std::move(m)};
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// ---- streams in place ----

namespace {

// Reads a packet's MessagePack by hand, refusing what Decode refuses (the unpacker's limits included).
class Scanner {
public:
    // Works directly on the caller's bytes, which must outlive the scanner and the views that
    // bin() returns. Each read moves p_ forward past what it consumed, and need() checks the
    // remaining length first.
    explicit Scanner(std::string_view b) : p_(b.data()), end_(b.data() + b.size()) {}
    const char* pos() const { return p_; }
    bool atEnd() const { return p_ == end_; }

    std::uint32_t arrayHeader() {
        std::uint8_t t = byte();
        std::uint32_t n;
        // Small arrays keep their count in the marker's low four bits, so 0x93 means three items.
        // 0xdc and 0xdd are followed by a 2-byte or 4-byte count. Only the header is consumed; the
        // caller reads the items.
        if ((t & 0xf0) == 0x90) n = t & 0x0f;
        else if (t == 0xdc) n = static_cast<std::uint32_t>(be(2));
        else if (t == 0xdd) n = static_cast<std::uint32_t>(be(4));
        else throw BadMessage("array expected");
        if (n > kMaxArrayItems) throw BadMessage("array too large");
        return n;
    }
    // An integer field; nullopt (nothing read) when the next item is not an integer.
    std::optional<std::int64_t> integer() {
        // The marker is looked at without being consumed, so that number() and value() can try an
        // integer first and still find the marker in place.
        need(1);
        std::uint8_t t = static_cast<std::uint8_t>(*p_);
        // One-byte integers: 0x00 to 0x7f are 0 to 127 and 0xe0 to 0xff are -32 to -1. Reading the
        // byte as signed covers both, 0xff giving -1.
        if (t <= 0x7f || t >= 0xe0) {
            ++p_;
            return static_cast<std::int64_t>(static_cast<std::int8_t>(t));
        }
        if (t >= 0xcc && t <= 0xcf) {
            ++p_;
            // The four unsigned markers stand for 1, 2, 4 and 8 bytes, so the width is a power of
            // two: 0xce gives 1 << 2, four bytes.
            std::uint64_t u = be(std::size_t{1} << (t - 0xcc));
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                throw BadMessage("integer out of range");
            return static_cast<std::int64_t>(u);
        }
        if (t >= 0xd0 && t <= 0xd3) {
            ++p_;
            std::size_t n = std::size_t{1} << (t - 0xd0);
            std::uint64_t u = be(n);
            // For the single byte 0xfe the sign bit is 0x80: 0xfe ^ 0x80 is 0x7e, and taking 0x80
            // away wraps to the 64-bit pattern of -2. Eight bytes already fill the result.
            if (n < 8) {  // sign-extend
                std::uint64_t sign = std::uint64_t{1} << (8 * n - 1);
                u = (u ^ sign) - sign;
            }
            return static_cast<std::int64_t>(u);
        }
        return std::nullopt;
    }
    int i32() {
        auto v = integer();
        if (!v) throw BadMessage("integer expected");
        if (*v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
            throw BadMessage("integer out of range");
        return static_cast<int>(*v);
    }
    // A number field, finite.
    double number() {
        need(1);
        std::uint8_t t = static_cast<std::uint8_t>(*p_);
        // The float's bits are reassembled from big-endian bytes and reinterpreted, then widened
        // to double. Other markers go on to integer(), so whole numbers pass as they do in
        // readDouble.
        if (t == 0xca || t == 0xcb) {
            ++p_;
            double d = t == 0xca ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(be(4))))
                                 : std::bit_cast<double>(be(8));
            if (!std::isfinite(d)) throw BadMessage("finite number expected");
            return d;
        }
        auto i = integer();
        if (!i) throw BadMessage("integer expected");
        return static_cast<double>(*i);
    }
    // A bin field, within the unpacker's limit.
    std::string_view bin() {
        std::uint8_t t = byte();
        if (t < 0xc4 || t > 0xc6) throw BadMessage("stream frames expected");
        // The three bin markers carry a length of 1, 2 or 4 bytes. The result is a view into the
        // packet, not a copy.
        std::size_t n = be(std::size_t{1} << (t - 0xc4));
        if (n > kMaxStringBytes) throw BadMessage("bin too long");
        need(n);
        std::string_view v(p_, n);
        p_ += n;
        return v;
    }
    // One typed value, checked as readValue checks it.
    void value() {
        // integer() consumes the item if it is one and otherwise leaves the position alone, so the
        // marker read next is still the value's first byte.
        if (integer()) return;
        std::uint8_t t = byte();
        // Nil, false and true are complete in their marker byte.
        if (t == 0xc0 || t == 0xc2 || t == 0xc3) return;
        if (t == 0xca) return skip(4);
        if (t == 0xcb) return skip(8);
        std::size_t n;
        // Short strings, 0xa0 to 0xbf, keep their length in the marker's low five bits, so 0xa5 is
        // five bytes long. The other three markers are followed by a 1-, 2- or 4-byte length.
        if ((t & 0xe0) == 0xa0 || t == 0xd9 || t == 0xda || t == 0xdb) {
            n = (t & 0xe0) == 0xa0 ? t & 0x1f : be(std::size_t{1} << (t - 0xd9));
            if (n > kMaxStringBytes) throw BadMessage("string too long");
            return skip(n);
        }
        // 0xd4 to 0xd8 are extensions of fixed size 1, 2, 4, 8 or 16, so a quaternion's 16 bytes
        // take 0xd8. Other sizes, such as a vector's 12, use 0xc7 to 0xc9 with an explicit length.
        if (t >= 0xd4 && t <= 0xd8) n = std::size_t{1} << (t - 0xd4);
        else if (t >= 0xc7 && t <= 0xc9) n = be(std::size_t{1} << (t - 0xc7));
        else throw BadMessage("unsupported value");
        // The type byte counts toward the extension's size, as the unpacker counts it; without the
        // + 1 the two readers would disagree at the limit.
        if (n + 1 > kMaxArrayItems * 4) throw BadMessage("ext size overflow");
        std::int8_t type = static_cast<std::int8_t>(byte());
        // Only type and length are checked, since that is all readValue can refuse in an
        // extension; the words themselves are skipped unread.
        switch (type) {
        case kExtIntArray:
        case kExtFloatArray:
            if (n % 4 != 0 || n / 4 > kMaxArrayItems) throw BadMessage("bad array value");
            break;
        case kExtVector3:
            if (n != 12) throw BadMessage("bad vector");
            break;
        case kExtQuaternion:
            if (n != 16) throw BadMessage("bad quaternion");
            break;
        case kExtPlayer:
            if (n != 4) throw BadMessage("bad player reference");
            break;
        default: throw BadMessage("unknown value type");
        }
        skip(n);
    }

private:
    // Compares n with the bytes left instead of computing p_ + n, which for a large announced
    // length could point far past the buffer.
    void need(std::size_t n) const {
        if (static_cast<std::size_t>(end_ - p_) < n) throw BadMessage("truncated");
    }
    std::uint8_t byte() {
        need(1);
        return static_cast<std::uint8_t>(*p_++);
    }
    // Reads n bytes, highest first: 01 02 gives 0x0102, which is 258. n is at most 8, the width of
    // the result.
    std::uint64_t be(std::size_t n) {
        need(n);
        std::uint64_t u = 0;
        for (std::size_t i = 0; i < n; ++i) u = (u << 8) | static_cast<std::uint8_t>(p_[i]);
        p_ += n;
        return u;
    }
    void skip(std::size_t n) {
        need(n);
        p_ += n;
    }

    const char* p_;
    const char* end_;
};

// The write() that msgpack's packer asks of its output, appending to an existing string. It
// buffers nothing, so packer calls and direct appends to the same string may alternate and keep
// their order.
struct StringSink {
    std::string& s;
    void write(const char* d, std::size_t n) { s.append(d, n); }
};

}  // namespace

// A cheap test on two bytes: 0x92 is the header of a two-item array, followed by the op as a
// one-byte integer. True does not mean the packet is well formed, which is for ScanStream to find
// out. False is no proof either, as arrayHeader() also accepts the longer forms of the header.
bool LooksLikeStream(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0x92 &&
           static_cast<std::uint8_t>(bytes[1]) == static_cast<std::uint8_t>(Op::Stream);
}

// Checks a stream packet from end to end and collects the send time and each frame's view id and
// bytes without building any Value. Entries are valid only after a true result: on failure they
// are emptied and error, if given, gets the reason, while sendTime may already have been set.
bool ScanStream(std::string_view bytes, StreamBytes& out, std::string* error) {
    out.entries.clear();
    try {
        Scanner sc(bytes);
        if (sc.arrayHeader() != 2) throw BadMessage("wrong field count");
        auto op = sc.integer();
        if (!op || *op != static_cast<int>(Op::Stream)) throw BadMessage("not a stream");
        if (sc.arrayHeader() != 3) throw BadMessage("wrong field count");
        out.sendTime = sc.number();
        std::string_view frames = sc.bin();
        std::string why;
        // Entries are added while the scan runs, so a bad third frame leaves two behind; the catch
        // block clears them.
        if (!ScanFrames(frames, [&](int view, std::string_view f) { out.entries.push_back({view, f}); }, &why))
            throw BadMessage(why);
        sc.i32();  // the sender field, stamped anew
        if (!sc.atEnd()) throw BadMessage("trailing bytes");
        return true;
    } catch (const BadMessage& e) {
        out.entries.clear();
        if (error) *error = e.what();
        return false;
    }
}

// Appends one group to a batch under construction. The sender is the caller's argument, not the
// number in the packet, which ScanStream reads past. Every group of a batch needs the same
// baseTime, and EncodeStreamEvent must be given it too, or the receiver rebuilds wrong send times.
void AppendStreamGroup(const StreamBytes& s, int sender, double baseTime, std::string& out) {
    StringSink sink{out};
    msgpack::packer<StringSink> pk(sink);
    pk.pack_array(3);
    pk.pack_int32(sender);
    rawFloat(pk, streamOffset(s.sendTime, baseTime));
    // The bin header precedes the bytes, so the sizes are summed first: entries of 20 and 35 bytes
    // get a header of 55. The frames then follow unchanged, one after another.
    std::size_t n = 0;
    for (const auto& e : s.entries) n += e.bytes.size();
    pk.pack_bin(static_cast<std::uint32_t>(n));
    for (const auto& e : s.entries) out.append(e.bytes);
}

// Completes a batch whose groups were already built with AppendStreamGroup. count must equal the
// number of groups in the bytes, because it becomes the array header and is not checked here. out
// is emptied first, so groups must not be a view of it.
void EncodeStreamEvent(double baseTime, std::uint32_t count, std::string_view groups, std::string& out) {
    out.clear();
    StringSink sink{out};
    msgpack::packer<StringSink> pk(sink);
    pk.pack_array(2);
    pk.pack_uint8(static_cast<std::uint8_t>(Op::StreamEvent));
    // The field array of a StreamBatch, base time and then the list of groups, just as FieldPacker
    // writes it. The group bytes complete the list that the next array header opens.
    pk.pack_array(2);
    rawDouble(pk, baseTime);
    pk.pack_array(count);
    out.append(groups);
}

// Writes the same bytes as a value inside a message, so ReadValueAt and SkipValueAt can read them
// back.
void AppendValue(std::string& out, const Value& v) {
    StringSink sink{out};
    msgpack::packer<StringSink> pk(sink);
    packValue(pk, v);
}

// Reads one value starting at offset and moves offset past it, so repeated calls walk through
// values laid end to end. After nullopt offset may have moved, since a value can unpack and then
// be refused by readValue; do not go on from it.
std::optional<Value> ReadValueAt(std::string_view bytes, std::size_t& offset) {
    try {
        msgpack::unpack_limit limit(kMaxArrayItems, kMaxArrayItems, kMaxStringBytes, kMaxStringBytes,
                                    kMaxArrayItems * 4, kMaxDepth);
        msgpack::object_handle oh = msgpack::unpack(bytes.data(), bytes.size(), offset, nullptr, nullptr, limit);
        return readValue(oh.get());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Steps over one value with the checks of Scanner::value and without building it. offset must not
// exceed the size of bytes, or substr throws std::out_of_range, which is not caught here. On false
// offset is unchanged.
bool SkipValueAt(std::string_view bytes, std::size_t& offset) {
    try {
        Scanner sc(bytes.substr(offset));
        sc.value();
        // pos() minus data() is the position in the whole buffer, and subtracting offset leaves
        // the bytes consumed: from offset 10 a 5-byte value ends at 15, so 5 is added.
        offset += static_cast<std::size_t>(sc.pos() - bytes.data() - offset);
        return true;
    } catch (const BadMessage&) {
        return false;
    }
}

}  // namespace rt::wire

namespace rt {

// Leaving out a default case lets the compiler warn when a new cause has no name here. "Unknown"
// covers numbers received from the wire that match no enumerator.
const char* DisconnectCauseName(DisconnectCause c) {
    switch (c) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::InvalidRegion: return "InvalidRegion";
    case DisconnectCause::InvalidAuthentication: return "InvalidAuthentication";
    case DisconnectCause::AuthenticationTicketExpired: return "AuthenticationTicketExpired";
    case DisconnectCause::MaxCcuReached: return "MaxCcuReached";
    case DisconnectCause::OperationLimitExceeded: return "OperationLimitExceeded";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::ClientTimeout: return "ClientTimeout";
    case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
    case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
    }
    return "Unknown";
}

// Built like DisconnectCauseName; decoding admits any 16-bit code, so the final return can be
// reached.
const char* ErrorCodeName(ErrorCode c) {
    switch (c) {
    case ErrorCode::Ok: return "Ok";
    case ErrorCode::InvalidOperation: return "InvalidOperation";
    case ErrorCode::InvalidArguments: return "InvalidArguments";
    case ErrorCode::RoomLimitReached: return "RoomLimitReached";
    case ErrorCode::RoomNameTaken: return "RoomNameTaken";
    case ErrorCode::RoomFull: return "RoomFull";
    case ErrorCode::RoomClosed: return "RoomClosed";
    case ErrorCode::RoomNotFound: return "RoomNotFound";
    case ErrorCode::NoMatchFound: return "NoMatchFound";
    case ErrorCode::NotAuthorized: return "NotAuthorized";
    }
    return "Unknown";
}

// The match is exact and case-sensitive, so "Owner" gives nullopt. Callers have to treat nullopt
// as "no rule", under which a template may not be instantiated.
std::optional<InstantiationRule> InstantiationRuleFromName(const std::string& name) {
    if (name == "owner") return InstantiationRule::Owner;
    if (name == "master") return InstantiationRule::Master;
    return std::nullopt;
}

// Gives back the spelling that InstantiationRuleFromName accepts, so a rule survives being written
// out and read again.
const char* InstantiationRuleName(InstantiationRule rule) {
    return rule == InstantiationRule::Owner ? "owner" : "master";
}

}  // namespace rt
