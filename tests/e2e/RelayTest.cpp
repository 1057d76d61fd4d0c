// The lossy relay: datagrams through it are dropped, held and reordered as asked, and a realtime client
// still plays with a room server through it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "tests/e2e/Loopback.h"
#include "apps/drovask-play-match/UdpRelay.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

int BoundSocket(int& port) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return s;
}

TEST(UdpRelay, DropsHoldsAndReordersDatagramsBothWays) {
    int echoPort = 0, clientPort = 0;
    int echo = BoundSocket(echoPort), client = BoundSocket(clientPort);
    playmatch::UdpRelay relay({"127.0.0.1", 0, "127.0.0.1", echoPort, 0.05, 80, 20, 7});
    std::string error;
    ASSERT_TRUE(relay.Start(error)) << error;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(relay.Port()));

    // Numbered datagrams out, echoed back by the target; each crosses the relay twice.
    const int sent = 1500;
    std::vector<Clock::time_point> sentAt(sent);
    std::vector<double> rtt;
    std::vector<int> order;
    auto serve = [&](int ms) {
        pollfd fds[2] = {{echo, POLLIN, 0}, {client, POLLIN, 0}};
        if (poll(fds, 2, ms) <= 0) return;
        char buf[64];
        if (fds[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(echo, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n > 0) sendto(echo, buf, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
        if (fds[1].revents & POLLIN) {
            int i = 0;
            if (recv(client, &i, sizeof i, 0) == sizeof i && i >= 0 && i < sent) {
                order.push_back(i);
                rtt.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt[i]).count());
            }
        }
    };
    for (int i = 0; i < sent; ++i) {
        sentAt[i] = Clock::now();
        sendto(client, &i, sizeof i, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        serve(0);
        serve(0);
    }
    auto until = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < until && order.size() < static_cast<std::size_t>(sent)) serve(20);

    playmatch::RelayStats st = relay.Stats();
    double decisions = static_cast<double>(st.toTarget + st.toClients + st.dropped);
    EXPECT_EQ(st.clients, 1u);  // answers come back on the upstream socket, not as a client
    EXPECT_NEAR(st.dropped / decisions, 0.05, 0.015);
    EXPECT_EQ(order.size(), st.toClients);
    ASSERT_FALSE(rtt.empty());
    // Two crossings of 80 +- 20 ms: never under 120 ms, and spread by the jitter.
    EXPECT_GE(*std::min_element(rtt.begin(), rtt.end()), 119.0);
    EXPECT_GE(*std::max_element(rtt.begin(), rtt.end()) - *std::min_element(rtt.begin(), rtt.end()), 40.0);
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end())) << "jitter reorders datagrams";
    relay.Stop();
    close(echo);
    close(client);
}

using RelayRoomTest = Loopback;

TEST_F(RelayRoomTest, ClientsPlayWithTheRoomServerThroughALossyDelayingRelay) {
    playmatch::UdpRelay relay({"127.0.0.1", 0, "127.0.0.1", rooms->Port(), 0.05, 80, 20, 11});
    std::string error;
    ASSERT_TRUE(relay.Start(error)) << error;
    Honest& a = Join("Aslan", "Relay", relay.Port());
    Honest& b = Join("Bora", "Relay", relay.Port());
    EXPECT_EQ(relay.Stats().clients, 2u);  // one upstream peer each
    ASSERT_TRUE(Pump([&] { return b->PlayerList().size() == 2; }, 20));

    // Reliable calls all arrive, in order, through the loss.
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(a->Rpc(100, "Count", rt::RpcTarget::Others, {i}));
    ASSERT_TRUE(Pump([&] { return b.heard.calls.size() >= 150; }, 30)) << b.heard.calls.size() << " calls arrived";
    for (int i = 0; i < 150; ++i) EXPECT_EQ(b.heard.calls[static_cast<std::size_t>(i)].args[0].AsInt(), i);
    // The delay shows in the clients' measured round trip.
    ASSERT_TRUE(Pump([&] { return a->GetPing() > 0 && b->GetPing() > 0; }, 10));
    EXPECT_GE(a->GetPing(), 119);
    EXPECT_GE(b->GetPing(), 119);
    EXPECT_GT(relay.Stats().dropped, 0u);
}

}  // namespace
}  // namespace e2e
