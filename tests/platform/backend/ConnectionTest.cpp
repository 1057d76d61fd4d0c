#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using ConnectionTest = BackendTest;

// A raw TCP connection to the server.
struct RawConn {
    int fd = -1;
    explicit RawConn(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawConn() {
        if (fd >= 0) ::close(fd);
    }
    bool Send(const std::string& s) { return fd >= 0 && ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
    // True when the server closed the connection within `ms`.
    bool ClosedWithin(int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char b[256];
        return ::recv(fd, b, sizeof b, 0) <= 0;
    }
};

// Clients that send their headers a line at a time (or nothing) hold no request thread and are closed at the
// header deadline, so an honest request is answered meanwhile.
TEST_P(ConnectionTest, SlowHeadersNeitherStarveRequestsNorStayOpen) {
    config.threads = 4;
    config.headerSeconds = 1;
    config.connectionsPerAddress = 100;
    Start();
    std::vector<std::unique_ptr<RawConn>> slow;
    for (int i = 0; i < 24; ++i) {
        slow.push_back(std::make_unique<RawConn>(server->Port()));
        ASSERT_GE(slow.back()->fd, 0);
        if (i % 2) slow.back()->Send("POST /data/get HTTP/1.1\r\n");  // half of them start a request
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int round = 0; round < 200 && !done; ++round) {
            for (std::size_t i = 1; i < slow.size(); i += 2) slow[i]->Send("X: y\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    auto honest = MakeGet(server->BaseUrl() + "/health");
    honest.timeout = std::chrono::seconds(10);
    auto r = SendHttp(honest);
    done = true;
    trickle.join();
    EXPECT_TRUE(r.transportOk) << r.error;
    EXPECT_EQ(r.status, 200);
    for (auto& c : slow) EXPECT_TRUE(c->ClosedWithin(10000));
}

// One address holds at most its share of connections; further ones are closed at once, and room comes back
// when the held ones end.
TEST_P(ConnectionTest, ConnectionsPerAddressAreCapped) {
    config.headerSeconds = 1;
    config.connectionsPerAddress = 3;
    Start();
    std::vector<std::unique_ptr<RawConn>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConn>(server->Port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConn extra(server->Port());
    EXPECT_TRUE(extra.ClosedWithin(500));
    for (auto& c : held) EXPECT_TRUE(c->ClosedWithin(10000));
    auto r = SendHttp(MakeGet(server->BaseUrl() + "/health"));
    EXPECT_EQ(r.status, 200);
}

// The store plays no part here.
INSTANTIATE_TEST_SUITE_P(Stores, ConnectionTest, ::testing::Values(std::string("sqlite")), StoreKind);

}  // namespace
}  // namespace backend::test
