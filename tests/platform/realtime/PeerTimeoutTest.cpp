// A client that goes silent without a goodbye (a killed process) is dropped after the server's peer time-out,
// and the room hears that it left.
#include "tests/platform/realtime/Harness.h"

namespace rttest {
namespace {

class PeerTimeoutTest : public RoomsTest {
  protected:
    void SetUp() override {}
};

TEST_F(PeerTimeoutTest, SilentClientLeavesTheRoomAfterThePeerTimeOut) {
    rt::ServerConfig cfg;
    cfg.peerTimeoutSeconds = 1;
    StartServer(cfg);
    TestClient& a = InRoom("Aslan", "T");

    RawPeer silent(server->Port());
    for (int i = 0; i < 200 && !silent.connected; ++i) silent.Service(5);
    ASSERT_TRUE(silent.connected);
    rt::wire::Hello h;
    h.appVersion = "1.45";
    h.region = "eu";
    h.nickName = "Bora";
    silent.Send(h);
    silent.Send(rt::wire::JoinRoom{"T", {}});
    for (int i = 0; i < 200 && !silent.Has(rt::wire::Op::Joined); ++i) silent.Service(5);
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 2; }));

    // From now on it answers nothing, as a killed process would. The transport's own time-out is at least
    // 5 s, so only the configured one drops it this soon.
    ASSERT_TRUE(Pump([&] { return a->PlayerList().size() == 1; }, 4)) << "the silent client was not dropped";
    EXPECT_TRUE(a.rec.Has("left:2"));
}

}  // namespace
}  // namespace rttest
