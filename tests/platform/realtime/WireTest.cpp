/*
 * Checks that packets keep their content through Encode and Decode, and that damaged, cut or
 * mistyped bytes are refused with an error text. Two further tests deal with streams. One feeds a
 * table of byte strings to both ScanStream and Decode, demands the same verdict, and reads back
 * the event built from the scanned bytes. The other sends frames from a StreamPacker over the wire
 * to a StreamUnpacker while dropping some of them. Packets that the encoder would not write are
 * put together by hand with msgpack.
 */
#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/realtime/Wire.h"

using namespace rt;
using namespace rt::wire;

// Each value is compared by content and then by type, so a number that came back in another
// numeric type would be noticed even if the two compared equal. The int64 entry is 2 to the power
// 40, too large for an int32.
TEST(Wire, EveryValueTypeSurvivesARoundTrip) {
    std::vector<Value> values = {Value(),
                                 Value(true),
                                 Value(-5),
                                 Value(std::int64_t{1} << 40),
                                 Value(1.5f),
                                 Value(2.25),
                                 Value("Ice Town"),
                                 Value(std::vector<std::int32_t>{120, -35, -1, 1}),
                                 Value(std::vector<float>{0.5f, -2.f}),
                                 Value(Vector3{1, 2, 3}),
                                 Value(Quaternion{0, 0.7f, 0, 0.7f}),
                                 Value(PlayerRef{7})};
    // With true as its second argument Encode writes the call as an RpcEvent, and sender 3 and
    // server time 12.5 must survive in that form.
    Rpc call{100, "DamageRemote", RpcTarget::AllBuffered, 0, values, 3, 12.5};
    auto d = Decode(Encode(call, true));
    // Stops the test here on failure, because the lines below dereference d.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->op, Op::RpcEvent);
    const auto& back = std::get<Rpc>(d->message);
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(back.args.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back.args[i], values[i]) << "value " << i << " " << values[i].ToString();
        EXPECT_EQ(back.args[i].type(), values[i].type()) << "value " << i;
    }
    EXPECT_EQ(back.method, "DamageRemote");
    EXPECT_EQ(back.target, RpcTarget::AllBuffered);
    EXPECT_EQ(back.sender, 3);
    EXPECT_DOUBLE_EQ(back.serverTime, 12.5);
}

// The room holds one player with a custom property and one with an empty property map, so both
// shapes of the nested map pass through the encoder.
TEST(Wire, RoomStateSurvivesARoundTrip) {
    Joined j;
    j.roomName = "Room 42";
    j.actor = 2;
    j.created = false;
    j.options.maxPlayers = 10;
    j.options.isOpen = false;
    j.options.customRoomProperties = {{"MapName", Value("Ice Town")}, {"RT", Value(210.f)}};
    j.options.customRoomPropertiesForLobby = {"MapName", "RT"};
    j.players = {PlayerInfo{1, "ayla", "u1", {{"Team", Value(1)}}}, PlayerInfo{2, "bora", "u2", {}}};
    j.master = 1;
    j.serverTime = 99;
    auto d = Decode(Encode(j, true));
    ASSERT_TRUE(d);
    const auto& b = std::get<Joined>(d->message);
    EXPECT_EQ(b.roomName, "Room 42");
    EXPECT_EQ(b.options.maxPlayers, 10);
    EXPECT_FALSE(b.options.isOpen);
    // Compares the whole map, so a missing key, an extra key or a changed value type or content
    // that breaks equality fails here.
    EXPECT_EQ(b.options.customRoomProperties, j.options.customRoomProperties);
    EXPECT_EQ(b.options.customRoomPropertiesForLobby, j.options.customRoomPropertiesForLobby);
    ASSERT_EQ(b.players.size(), 2u);
    EXPECT_EQ(b.players[0].customProperties.at("Team"), Value(1));
    EXPECT_EQ(b.master, 1);
}

namespace {
// Builds raw MessagePack without Encode, so a test can write field counts, types and values that a
// real message struct cannot express. The callback runs before pack returns, so it may capture
// locals by reference.
std::string pack(const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& f) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    f(pk);
    // The length is passed explicitly because packed data may contain zero bytes, at which a plain
    // C string would end.
    return std::string(buf.data(), buf.size());
}
}  // namespace

// A packet is an array of two: the op number, then an array with that op's fields. Most hand-built
// cases keep this envelope intact and spoil one thing inside it, so that the refusal comes from
// the check named in the label.
TEST(Wire, MalformedPacketsAreRejected) {
    // The last line of the test decodes this same packet, which shows that the truncated and
    // trailing cases fail because of the damage and not because of the message.
    std::string good = Encode(Rpc{100, "SendMasterState", RpcTarget::All, 0, {}, 0, 0}, false);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last two entries are raw bytes. Forty bytes of 0x91 open forty one-element arrays around
    // a nil. The byte 0xdd with four 0xff bytes announces an array of 4294967295 elements and
    // supplies none, so the decoder has to refuse it on the missing data.
    std::vector<Case> cases = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 3)},
        {"trailing bytes", good + "x"},
        {"not an array", pack([](auto& pk) { pk.pack(5); })},
        {"unknown op", pack([](auto& pk) { pk.pack_array(2), pk.pack(200), pk.pack_array(0); })},
        {"wrong field count", pack([](auto& pk) { pk.pack_array(2), pk.pack(int(Op::Rpc)), pk.pack_array(1), pk.pack(1); })},
        {"string where an int belongs",
         pack([](auto& pk) {
             // The field count of one is right for this op, which leaves the field's type as the
             // only mistake.
             pk.pack_array(2), pk.pack(int(Op::SetMaster)), pk.pack_array(1), pk.pack(std::string("x"));
         })},
        {"int out of range", pack([](auto& pk) {
             // 2 to the power 40 has 32 zero low bits, so a plain cast to 32 bits would turn it
             // into a plausible 0. The decoder has to check the range before it narrows.
             pk.pack_array(2), pk.pack(int(Op::SetMaster)), pk.pack_array(1), pk.pack(std::int64_t{1} << 40);
         })},
        {"bad vector size", pack([](auto& pk) {
             // The single argument is an extension value of 5 bytes, while a vector of three
             // floats takes 12. The other six of the seven fields are well formed.
             pk.pack_array(2), pk.pack(int(Op::Rpc)), pk.pack_array(7), pk.pack(1), pk.pack(std::string("m")),
                 pk.pack(0), pk.pack(0), pk.pack_array(1), pk.pack_ext(5, 3), pk.pack_ext_body("abcde", 5), pk.pack(0),
                 pk.pack(0.0);
         })},
        {"rpc target out of range", pack([](auto& pk) {
             // The third field is the target, and 9 must be refused before it becomes an
             // RpcTarget.
             pk.pack_array(2), pk.pack(int(Op::Rpc)), pk.pack_array(7), pk.pack(1), pk.pack(std::string("m")),
                 pk.pack(9), pk.pack(0), pk.pack_array(0), pk.pack(0), pk.pack(0.0);
         })},
        {"not-a-number time", pack([](auto& pk) {
             // NaN is a well-formed MessagePack double, so only a check of the value itself can
             // refuse it.
             pk.pack_array(2), pk.pack(int(Op::Ping)), pk.pack_array(1), pk.pack(std::numeric_limits<double>::quiet_NaN());
         })},
        {"nesting too deep", std::string(40, '\x91') + "\xc0"},
        {"huge declared array", std::string("\xdd\xff\xff\xff\xff", 5)},
    };
    // A refusal must also leave a reason in the error string, which is created anew for each case
    // so that no earlier text can satisfy the check.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    EXPECT_TRUE(Decode(good));
}

// Outside bytes: no input (not even a null buffer) and no cut of a valid message decodes or trips the decoder.
TEST(Wire, EmptyAndEveryCutOfValidMessagesAreRefused) {
    // A default string_view has a null data pointer and size zero, so the size has to be looked at
    // before the first byte is read.
    EXPECT_FALSE(Decode(std::string_view{}));
    RoomOptions o;
    // The empty int array makes a value whose body has no bytes, an edge case for length checks.
    o.customRoomProperties = {{"MapName", Value("Ice Town")}, {"Empty", Value(std::vector<std::int32_t>{})}};
    o.customRoomPropertiesForLobby = {"MapName"};
    // Together these messages hold strings, maps, lists, options, players and empty values, so the
    // cuts below land inside many different structures.
    std::vector<std::string> messages = {
        Encode(Hello{kProtocolVersion, "1.45", "eu", "ayla", "ayla", "v1.abc.def"}, false),
        Encode(CreateRoom{"Room 1", o, {{"Team", Value(1)}}}, false),
        Encode(Rpc{1001, "m", RpcTarget::All, 0,
                   {Value(std::vector<float>{}), Value(Vector3{1, 2, 3}), Value(Quaternion{}), Value(PlayerRef{3}), Value("")},
                   0, 0},
               false),
        Encode(Joined{"Room 1", 2, false, o, {PlayerInfo{1, "ayla", "ayla", {}}}, 1, 5.0}, true),
    };
    for (const auto& m : messages) {
        // The full message has to decode first, otherwise the refusal of its cuts would prove
        // nothing.
        ASSERT_TRUE(Decode(m));
        // Runs from no bytes up to all but the last one. The element counts stand at the front of
        // the packet, so each shorter piece lacks something it has announced.
        for (std::size_t n = 0; n < m.size(); ++n) EXPECT_FALSE(Decode(std::string_view(m).substr(0, n))) << n;
    }
}

// The server forwards streams without decoding their values: it must refuse exactly what the decoder refuses,
// and what it forwards must read back as the stream it got, stamped with the sender.
TEST(Wire, StreamsScannedInPlaceAgreeWithTheDecoder) {
    // View 1001 carries twelve values of different kinds, null included, and view 1002 carries
    // none, so a frame without fields is covered too.
    Stream good{12.5,
                {{1001, {Value(Vector3{1, 2, 3}), Value(Quaternion{0, 0.7f, 0, 0.7f}), Value(2.5f), Value(-3),
                         Value(std::int64_t{1} << 40), Value(3.25), Value(true), Value(), Value("run"),
                         Value(std::vector<std::int32_t>{1, -2}), Value(std::vector<float>{0.5f}), Value(PlayerRef{4})}},
                 {1002, {}}},
                0};
    StreamPacker packer;
    // These calls give the packer a key for view 1003 to compare with. The fourth call changes
    // only y, from 2 to 5, so its frame needs just that component and leaves out the unchanged 4.
    for (int i = 0; i < 3; ++i) packer.Pack(1003, {Value(Vector3{1, 2, 3}), Value(4)});
    good.entries.push_back(packer.Pack(1003, {Value(Vector3{1, 5, 3}), Value(4)}));  // a delta
    using Pk = msgpack::packer<msgpack::sbuffer>;
    auto packed = [](const std::function<void(Pk&)>& f) {
        msgpack::sbuffer b;
        Pk pk(b);
        f(pk);
        return std::string(b.data(), b.size());
    };
    // A stream of one frame given as bytes: view 1001 (e9 07), then the frame's head and fields.
    auto stream = [&](const std::function<void(Pk&)>& sendTime, const std::string& frame,
                      const std::function<void(Pk&)>& sender) {
        return pack([&](auto& pk) {
            // The three fields are the send time, all frames in one binary block, and the sender.
            pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(3);
            sendTime(pk);
            // The view id is written seven bits at a time, lowest first: 0xe9 gives 105 and
            // announces another byte, and 7 times 128 adds 896, which makes 1001.
            std::string b = "\xe9\x07" + frame;
            pk.pack_bin(b.size()), pk.pack_bin_body(b.data(), b.size());
            sender(pk);
        });
    };
    // A key frame of one field holding a MessagePack value.
    auto key = [&](const std::function<void(Pk&)>& value) { return std::string("\x80\x01\x00", 3) + packed(value); };
    // t, v and s are a valid time, key frame and sender. Each table entry replaces the part under
    // test and takes the others from here.
    auto t = [](auto& pk) { pk.pack(1.5); };
    auto v = key([](auto& pk) { pk.pack(7); });
    auto s = [](auto& pk) { pk.pack(0); };
    // Makes an extension value with a chosen type number and n zero bytes, to pair a type with a
    // body size that does not suit it.
    auto ext = [&](std::int8_t type, std::size_t n) {
        return key([=](auto& pk) {
            std::string body(n, '\0');
            pk.pack_ext(n, type), pk.pack_ext_body(body.data(), n);
        });
    };
    // One float component of value 0. The low four bits of a vector or quaternion tag name the
    // components that follow: 0x17 is x, y and z and needs three of these, 0x13 lacks z, and 0x1f
    // adds w, which a vector does not have.
    std::string f32(4, '\0');
    auto ints = [](std::size_t n) {  // n whole-value fields, each the integer 7
        std::string b;
        // The literal starts with a zero byte, so without the explicit length 2 nothing would be
        // appended.
        for (std::size_t i = 0; i < n; ++i) b += std::string("\x00\x07", 2);
        return b;
    };
    std::string valid = Encode(good, false);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Accepted and refused inputs are mixed, and no entry states which it is. The decoder's answer
    // is the yardstick, so a new entry needs only a label and bytes. The two entries built from
    // kMaxStreamFields sit on the limit and one above it.
    std::vector<Case> cases = {
        {"valid", valid},
        {"wide integers", stream([](auto& pk) { pk.pack_fix_uint64(3); }, key([](auto& pk) { pk.pack_fix_int32(-5); }),
                                 [](auto& pk) { pk.pack_fix_int16(-1); })},
        {"float time", stream([](auto& pk) { pk.pack(0.5f); }, key([](auto& pk) { pk.pack_fix_uint16(9); }), s)},
        {"long string", stream(t, key([](auto& pk) { pk.pack(std::string(300, 'x')); }), s)},
        {"string too long for the frames", stream(t, key([](auto& pk) { pk.pack(std::string(kMaxStringBytes, 'x')); }), s)},
        {"not-a-number value", stream(t, key([](auto& pk) { pk.pack(std::numeric_limits<float>::quiet_NaN()); }), s)},
        {"int array of odd size", stream(t, ext(1, 6), s)},
        {"bad quaternion", stream(t, ext(4, 12), s)},
        {"unknown value type", stream(t, ext(9, 4), s)},
        {"map value", stream(t, key([](auto& pk) { pk.pack_map(0); }), s)},
        {"nested array value", stream(t, key([](auto& pk) { pk.pack_array(0); }), s)},
        {"binary value", stream(t, key([](auto& pk) { pk.pack_bin(1), pk.pack_bin_body("x", 1); }), s)},
        {"integer past int64", stream(t, key([](auto& pk) { pk.pack(std::numeric_limits<std::uint64_t>::max()); }), s)},
        {"not-a-number time", stream([](auto& pk) { pk.pack(std::numeric_limits<double>::infinity()); }, v, s)},
        {"string time", stream([](auto& pk) { pk.pack(std::string("1")); }, v, s)},
        {"key vector", stream(t, std::string("\x80\x01\x17", 3) + f32 + f32 + f32, s)},
        {"key vector missing a component", stream(t, std::string("\x80\x01\x13", 3) + f32 + f32, s)},
        {"delta vector component", stream(t, std::string("\x05\x02\x02\x12", 4) + f32, s)},
        {"delta quaternion components", stream(t, std::string("\x05\x02\x01\x29", 4) + f32 + f32, s)},
        {"delta of no field", stream(t, std::string("\x05\x02\x00", 3), s)},
        {"delta field past the field count", stream(t, std::string("\x05\x02\x04\x00\x07", 5), s)},
        {"vector tag without components", stream(t, std::string("\x80\x01\x10", 3), s)},
        {"vector tag with a w", stream(t, std::string("\x80\x01\x1f", 3) + f32 + f32 + f32 + f32, s)},
        {"unknown field tag", stream(t, std::string("\x80\x01\x30", 3) + f32, s)},
        {"most fields", stream(t, std::string("\x80") + char(kMaxStreamFields) + ints(kMaxStreamFields), s)},
        {"too many fields", stream(t, std::string("\x80") + char(kMaxStreamFields + 1) + ints(kMaxStreamFields + 1), s)},
        {"frame cut short", stream(t, std::string("\x80\x02\x00\x07", 4), s)},
        {"view id past int32", pack([](auto& pk) {
             // The first five bytes encode the id 4294967295, above the int32 maximum of
             // 2147483647. The remaining two form a key frame without fields, so the id is the
             // only mistake.
             std::string b("\xff\xff\xff\xff\x0f\x80\x00", 7);
             pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(3), pk.pack(1.0);
             pk.pack_bin(b.size()), pk.pack_bin_body(b.data(), b.size()), pk.pack(0);
         })},
        {"frames in an array", pack([](auto& pk) {
             // Here the second field is an array holding a view id and a value list, where a
             // stream needs a binary block.
             pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(3), pk.pack(1.0), pk.pack_array(1),
                 pk.pack_array(2), pk.pack(1001), pk.pack_array(0), pk.pack(0);
         })},
        {"four fields", pack([](auto& pk) {
             // Every field present has a usable type. Only the count, four where a stream has
             // three, is wrong.
             pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(4), pk.pack(1.0), pk.pack_bin(0), pk.pack(0),
                 pk.pack(0);
         })},
        {"string sender", stream(t, v, [](auto& pk) { pk.pack(std::string("me")); })},
        {"invalid byte", valid.substr(0, valid.size() - 1) + "\xc1"},
        {"trailing bytes", valid + "x"},
    };
    // Adds every proper prefix of the valid stream, so scanner and decoder must also agree
    // wherever the bytes end.
    for (std::size_t n = 0; n < valid.size(); ++n) cases.push_back({"cut", valid.substr(0, n)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check looks only at the start of the packet, so even a damaged stream must pass it.
        // Inputs below two bytes are exempt, as they are too short to hold both the array head and
        // the op.
        ASSERT_TRUE(LooksLikeStream(c.bytes) || c.bytes.size() < 2);
        auto decoded = Decode(c.bytes);
        StreamBytes scanned;
        std::string error;
        // If the scanner accepted more than the decoder, the server would forward bytes that
        // receivers refuse. If it accepted less, it would drop good streams.
        ASSERT_EQ(ScanStream(c.bytes, scanned, &error), decoded.has_value()) << c.bytes.size() << " bytes";
        if (!decoded) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::string groups, event;
        // Wraps the scanned bytes as one group stamped with sender 7, whatever sender the input
        // named. The wide integers case says -1 and must still come back as 7.
        AppendStreamGroup(scanned, 7, 12.25, groups);
        // The 1 is the number of groups already appended to the buffer, and it has to match what
        // the buffer holds.
        EncodeStreamEvent(12.25, 1, groups, event);
        auto back = Decode(event);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->op, Op::StreamEvent);
        const auto& in = std::get<Stream>(decoded->message);
        const auto& batch = std::get<StreamBatch>(back->message);
        ASSERT_EQ(batch.groups.size(), 1u);
        const auto& out = batch.groups[0];
        EXPECT_EQ(out.sender, 7);
        // The send time may shift by up to 1e-6 on its way through the event, so it gets a
        // tolerance, while ids, flags and field layout must match exactly.
        EXPECT_NEAR(out.sendTime, in.sendTime, 1e-6);
        ASSERT_EQ(out.entries.size(), in.entries.size());
        for (std::size_t i = 0; i < in.entries.size(); ++i) {
            const auto& a = out.entries[i];
            const auto& b = in.entries[i];
            EXPECT_EQ(a.viewId, b.viewId);
            EXPECT_EQ(a.key, b.key);
            EXPECT_EQ(a.keyNumber, b.keyNumber);
            EXPECT_EQ(a.fieldCount, b.fieldCount);
            ASSERT_EQ(a.fields.size(), b.fields.size());
            for (std::size_t k = 0; k < b.fields.size(); ++k) {
                EXPECT_EQ(a.fields[k].index, b.fields[k].index);
                EXPECT_EQ(a.fields[k].components, b.fields[k].components);
                // NaN is unequal even to itself, so a correctly copied NaN would fail the
                // comparison below.
                if (b.fields[k].value.type() == Value::Type::Float && std::isnan(b.fields[k].value.AsFloat())) continue;
                EXPECT_EQ(a.fields[k].value, b.fields[k].value) << i << " " << k;
                EXPECT_EQ(a.fields[k].value.type(), b.fields[k].value.type()) << i << " " << k;
            }
        }
    }
}

// The avatar's state as a sender writes it frame after frame; what reaches a receiver through the wire must be
// exactly what was written whenever it can be rebuilt, and frames lost on the way may cost frames until the
// next key, never a wrong value.
TEST(Wire, StreamFramesRebuildTheSentStateAcrossLostFrames) {
    // Along x both vectors move 0.05 a tick while y and z stand still. The bool is true on
    // multiples of 7, and the sixth field drops by one every ten ticks through integer division:
    // 998 at tick 29, 997 at tick 30. Some fields therefore change constantly, some rarely and
    // some not at all.
    auto state = [](int tick) {
        float x = 0.05f * tick;
        std::vector<Value> v = {Value(Vector3{x, 0, 1}), Value(Vector3{x, 1.6f, 100}), Value(3), Value(tick % 7 == 0),
                                Value(1), Value(1000 - tick / 10), Value(50)};
        if (tick >= 30) v[6] = Value("reloading");  // a field that changes type
        return v;
    };
    struct Case {
        const char* what;
        std::vector<int> lost;  // frames that never arrive
    };
    std::vector<Case> cases = {
        {"none lost", {}},
        {"a delta lost", {3}},
        {"a key lost", {10}},
        {"the first key lost", {0}},
        {"a run lost", {14, 15, 16, 17, 18, 19, 20, 21}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StreamPacker packer;
        StreamUnpacker unpacker;
        int keyAt = -1, rebuilt = 0;
        // The test's own forecast of whether the receiver can rebuild the current frame, compared
        // with what Apply reports.
        bool haveKey = false;
        for (int tick = 0; tick < 40; ++tick) {
            auto sent = state(tick);
            // Packing happens on every tick, lost or not, because the sender does not learn that a
            // frame went missing.
            StreamFrame f = packer.Pack(1001, sent);
            if (f.key) keyAt = tick;
            bool lost = std::find(c.lost.begin(), c.lost.end(), tick) != c.lost.end();
            // Only a key frame changes the forecast. A lost delta leaves it alone, since deltas
            // are measured against the key and not against the frame before. After a lost key the
            // following deltas must be refused, even though the unpacker may still hold an older
            // key they do not belong to.
            if (f.key) haveKey = !lost;
            if (lost) continue;
            // Each frame travels in a stream of its own, which is why entry 0 is the one to apply.
            auto d = Decode(Encode(Stream{1.0, {f}, 0}, false));
            ASSERT_TRUE(d) << tick;
            std::vector<Value> got;
            bool ok = unpacker.Apply(std::get<Stream>(d->message).entries.at(0), got);
            EXPECT_EQ(ok, haveKey) << tick << " (key at " << keyAt << ")";
            if (!ok) continue;
            ++rebuilt;
            ASSERT_EQ(got.size(), sent.size()) << tick;
            for (std::size_t i = 0; i < sent.size(); ++i) {
                EXPECT_EQ(got[i], sent[i]) << tick << " field " << i;
                EXPECT_EQ(got[i].type(), sent[i].type()) << tick << " field " << i;
            }
        }
        // Guards against a run that passes by refusing nearly everything. With eight frames lost,
        // at most 32 of the 40 can be rebuilt.
        EXPECT_GT(rebuilt, 20);
    }
    // A changed field type makes a key at once, and deltas hold only what changed against the key.
    StreamPacker packer;
    // This packer has not seen view 7 before, so it has no key to build a delta on.
    EXPECT_TRUE(packer.Pack(7, state(22)).key);
    StreamFrame delta = packer.Pack(7, state(23));
    ASSERT_FALSE(delta.key);
    // From tick 22 to 23 only x moves, from 1.1 to 1.15 in both vectors. The bool stays false and
    // the sixth field stays at 998, so neither may appear in the delta.
    ASSERT_EQ(delta.fields.size(), 2u);  // one component of each vector
    EXPECT_EQ(delta.fields[0].components, 1);
    EXPECT_EQ(delta.fields[1].components, 1);
    EXPECT_TRUE(packer.Pack(7, state(30)).key);
}
