#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/realtime/Wire.h"

using namespace rt;
using namespace rt::wire;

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
    Rpc call{100, "DamageRemote", RpcTarget::AllBuffered, 0, values, 3, 12.5};
    auto d = Decode(Encode(call, true));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->op, Op::RpcEvent);
    const auto& back = std::get<Rpc>(d->message);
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
    EXPECT_EQ(b.options.customRoomProperties, j.options.customRoomProperties);
    EXPECT_EQ(b.options.customRoomPropertiesForLobby, j.options.customRoomPropertiesForLobby);
    ASSERT_EQ(b.players.size(), 2u);
    EXPECT_EQ(b.players[0].customProperties.at("Team"), Value(1));
    EXPECT_EQ(b.master, 1);
}

namespace {
std::string pack(const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& f) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    f(pk);
    return std::string(buf.data(), buf.size());
}
}  // namespace

TEST(Wire, MalformedPacketsAreRejected) {
    std::string good = Encode(Rpc{100, "SendMasterState", RpcTarget::All, 0, {}, 0, 0}, false);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 3)},
        {"trailing bytes", good + "x"},
        {"not an array", pack([](auto& pk) { pk.pack(5); })},
        {"unknown op", pack([](auto& pk) { pk.pack_array(2), pk.pack(200), pk.pack_array(0); })},
        {"wrong field count", pack([](auto& pk) { pk.pack_array(2), pk.pack(int(Op::Rpc)), pk.pack_array(1), pk.pack(1); })},
        {"string where an int belongs",
         pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::SetMaster)), pk.pack_array(1), pk.pack(std::string("x"));
         })},
        {"int out of range", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::SetMaster)), pk.pack_array(1), pk.pack(std::int64_t{1} << 40);
         })},
        {"bad vector size", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::Rpc)), pk.pack_array(7), pk.pack(1), pk.pack(std::string("m")),
                 pk.pack(0), pk.pack(0), pk.pack_array(1), pk.pack_ext(5, 3), pk.pack_ext_body("abcde", 5), pk.pack(0),
                 pk.pack(0.0);
         })},
        {"rpc target out of range", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::Rpc)), pk.pack_array(7), pk.pack(1), pk.pack(std::string("m")),
                 pk.pack(9), pk.pack(0), pk.pack_array(0), pk.pack(0), pk.pack(0.0);
         })},
        {"not-a-number time", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::Ping)), pk.pack_array(1), pk.pack(std::numeric_limits<double>::quiet_NaN());
         })},
        {"nesting too deep", std::string(40, '\x91') + "\xc0"},
        {"huge declared array", std::string("\xdd\xff\xff\xff\xff", 5)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    EXPECT_TRUE(Decode(good));
}

// Outside bytes: no input (not even a null buffer) and no cut of a valid message decodes or trips the decoder.
TEST(Wire, EmptyAndEveryCutOfValidMessagesAreRefused) {
    EXPECT_FALSE(Decode(std::string_view{}));
    RoomOptions o;
    o.customRoomProperties = {{"MapName", Value("Ice Town")}, {"Empty", Value(std::vector<std::int32_t>{})}};
    o.customRoomPropertiesForLobby = {"MapName"};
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
        ASSERT_TRUE(Decode(m));
        for (std::size_t n = 0; n < m.size(); ++n) EXPECT_FALSE(Decode(std::string_view(m).substr(0, n))) << n;
    }
}

// The server forwards streams without decoding their values: it must refuse exactly what the decoder refuses,
// and what it forwards must read back as the stream it got, stamped with the sender.
TEST(Wire, StreamsScannedInPlaceAgreeWithTheDecoder) {
    Stream good{12.5,
                {{1001, {Value(Vector3{1, 2, 3}), Value(Quaternion{0, 0.7f, 0, 0.7f}), Value(2.5f), Value(-3),
                         Value(std::int64_t{1} << 40), Value(3.25), Value(true), Value(), Value("run"),
                         Value(std::vector<std::int32_t>{1, -2}), Value(std::vector<float>{0.5f}), Value(PlayerRef{4})}},
                 {1002, {}}},
                0};
    auto stream = [](const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& sendTime,
                     const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& value,
                     const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& sender) {
        return pack([&](auto& pk) {
            pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(3);
            sendTime(pk);
            pk.pack_array(1), pk.pack_array(2), pk.pack(1001), pk.pack_array(1);
            value(pk);
            sender(pk);
        });
    };
    auto t = [](auto& pk) { pk.pack(1.5); };
    auto v = [](auto& pk) { pk.pack(7); };
    auto s = [](auto& pk) { pk.pack(0); };
    auto ext = [](std::int8_t type, std::size_t n) {
        return [=](auto& pk) {
            std::string body(n, '\0');
            pk.pack_ext(n, type), pk.pack_ext_body(body.data(), n);
        };
    };
    std::string valid = Encode(good, false);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"valid", valid},
        {"wide integers", stream([](auto& pk) { pk.pack_fix_uint64(3); }, [](auto& pk) { pk.pack_fix_int32(-5); },
                                 [](auto& pk) { pk.pack_fix_int16(-1); })},
        {"float time", stream([](auto& pk) { pk.pack(0.5f); }, [](auto& pk) { pk.pack_fix_uint16(9); }, s)},
        {"long string", stream(t, [](auto& pk) { pk.pack(std::string(300, 'x')); }, s)},
        {"longest string", stream(t, [](auto& pk) { pk.pack(std::string(kMaxStringBytes, 'x')); }, s)},
        {"string too long", stream(t, [](auto& pk) { pk.pack(std::string(kMaxStringBytes + 1, 'x')); }, s)},
        {"not-a-number value", stream(t, [](auto& pk) { pk.pack(std::numeric_limits<float>::quiet_NaN()); }, s)},
        {"largest int array", stream(t, ext(1, 4 * 4095), s)},
        {"int array past the unpacker's limit", stream(t, ext(1, 4 * kMaxArrayItems), s)},
        {"int array of odd size", stream(t, ext(1, 6), s)},
        {"bad quaternion", stream(t, ext(4, 12), s)},
        {"unknown value type", stream(t, ext(9, 4), s)},
        {"map value", stream(t, [](auto& pk) { pk.pack_map(0); }, s)},
        {"nested array value", stream(t, [](auto& pk) { pk.pack_array(0); }, s)},
        {"binary value", stream(t, [](auto& pk) { pk.pack_bin(1), pk.pack_bin_body("x", 1); }, s)},
        {"integer past int64", stream(t, [](auto& pk) { pk.pack(std::numeric_limits<std::uint64_t>::max()); }, s)},
        {"not-a-number time", stream([](auto& pk) { pk.pack(std::numeric_limits<double>::infinity()); }, v, s)},
        {"string time", stream([](auto& pk) { pk.pack(std::string("1")); }, v, s)},
        {"view id past int32", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(3), pk.pack(1.0), pk.pack_array(1),
                 pk.pack_array(2), pk.pack(std::int64_t{1} << 40), pk.pack_array(0), pk.pack(0);
         })},
        {"entry of three fields", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(3), pk.pack(1.0), pk.pack_array(1),
                 pk.pack_array(3), pk.pack(1001), pk.pack_array(0), pk.pack(0), pk.pack(0);
         })},
        {"four fields", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(4), pk.pack(1.0), pk.pack_array(0), pk.pack(0),
                 pk.pack(0);
         })},
        {"too many entries", pack([](auto& pk) {
             pk.pack_array(2), pk.pack(int(Op::Stream)), pk.pack_array(3), pk.pack(1.0), pk.pack_array(kMaxArrayItems + 1);
             for (std::size_t i = 0; i <= kMaxArrayItems; ++i) pk.pack_array(2), pk.pack(1001), pk.pack_array(0);
             pk.pack(0);
         })},
        {"string sender", stream(t, v, [](auto& pk) { pk.pack(std::string("me")); })},
        {"invalid byte", valid.substr(0, valid.size() - 1) + "\xc1"},
        {"trailing bytes", valid + "x"},
    };
    for (std::size_t n = 0; n < valid.size(); ++n) cases.push_back({"cut", valid.substr(0, n)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LooksLikeStream(c.bytes) || c.bytes.size() < 2);
        auto decoded = Decode(c.bytes);
        StreamBytes scanned;
        std::string error;
        ASSERT_EQ(ScanStream(c.bytes, scanned, &error), decoded.has_value()) << c.bytes.size() << " bytes";
        if (!decoded) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::string event;
        EncodeStreamEvent(scanned, 7, event);
        auto back = Decode(event);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->op, Op::StreamEvent);
        const auto& in = std::get<Stream>(decoded->message);
        const auto& out = std::get<Stream>(back->message);
        EXPECT_EQ(out.sender, 7);
        EXPECT_EQ(out.sendTime, in.sendTime);
        ASSERT_EQ(out.entries.size(), in.entries.size());
        for (std::size_t i = 0; i < in.entries.size(); ++i) {
            EXPECT_EQ(out.entries[i].viewId, in.entries[i].viewId);
            ASSERT_EQ(out.entries[i].values.size(), in.entries[i].values.size());
            for (std::size_t k = 0; k < in.entries[i].values.size(); ++k) {
                if (in.entries[i].values[k].type() == Value::Type::Float &&
                    std::isnan(in.entries[i].values[k].AsFloat()))
                    continue;
                EXPECT_EQ(out.entries[i].values[k], in.entries[i].values[k]) << i << " " << k;
                EXPECT_EQ(out.entries[i].values[k].type(), in.entries[i].values[k].type()) << i << " " << k;
            }
        }
    }
}
