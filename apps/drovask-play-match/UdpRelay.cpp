#include "apps/drovask-play-match/UdpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <vector>

namespace playmatch {

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t Key(const sockaddr_in& a) {
    return (std::uint64_t{a.sin_addr.s_addr} << 16) | a.sin_port;
}

bool Resolve(const std::string& host, int port, sockaddr_in& out) {
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<std::uint16_t>(port));
    return inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1;
}

}  // namespace

struct UdpRelay::Impl {
    struct Pending {
        Clock::time_point due;
        std::uint64_t order;
        int socket;
        sockaddr_in to;
        std::vector<char> data;
        bool toTarget;
        bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    struct Peer {
        int socket = -1;  // the relay's socket towards the target for this client
        sockaddr_in client{};
    };

    RelayOptions options;
    int listen = -1;
    sockaddr_in target{};
    std::map<std::uint64_t, Peer> peers;  // by client address
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending;
    std::mt19937 rng;
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    std::uint64_t order = 0;
    mutable std::mutex statsMutex;
    RelayStats stats;
    std::atomic<bool> stop{false};
    std::thread thread;
    int wake[2] = {-1, -1};

    void Queue(int socket, const sockaddr_in& to, const char* data, std::size_t n, bool toTarget) {
        if (unit(rng) < options.loss) {
            std::lock_guard lock(statsMutex);
            ++stats.dropped;
            return;
        }
        double ms = options.delayMs + (options.jitterMs > 0 ? (unit(rng) * 2 - 1) * options.jitterMs : 0);
        if (ms < 0) ms = 0;
        auto due = Clock::now() + std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000));
        pending.push({due, order++, socket, to, std::vector<char>(data, data + n), toTarget});
    }

    void Flush() {
        auto now = Clock::now();
        while (!pending.empty() && pending.top().due <= now) {
            const Pending& p = pending.top();
            sendto(p.socket, p.data.data(), p.data.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
            {
                std::lock_guard lock(statsMutex);
                ++(p.toTarget ? stats.toTarget : stats.toClients);
            }
            pending.pop();
        }
    }

    void Run() {
        std::vector<char> buf(65536);
        while (!stop) {
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listen, POLLIN, 0}};
            std::vector<std::uint64_t> keys;
            for (auto& [key, peer] : peers) {
                fds.push_back({peer.socket, POLLIN, 0});
                keys.push_back(key);
            }
            int timeout = 100;
            if (!pending.empty()) {
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(pending.top().due - Clock::now());
                timeout = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(wait.count() + 1, 100)));
            }
            poll(fds.data(), fds.size(), timeout);
            if (fds[1].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                ssize_t n = recvfrom(listen, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
                if (n >= 0) {
                    auto it = peers.find(Key(from));
                    if (it == peers.end()) {
                        Peer peer;
                        peer.client = from;
                        peer.socket = socket(AF_INET, SOCK_DGRAM, 0);
                        sockaddr_in any{};
                        Resolve(options.listenHost, 0, any);
                        bind(peer.socket, reinterpret_cast<sockaddr*>(&any), sizeof any);
                        it = peers.emplace(Key(from), peer).first;
                        std::lock_guard lock(statsMutex);
                        ++stats.clients;
                    }
                    Queue(it->second.socket, target, buf.data(), static_cast<std::size_t>(n), true);
                }
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                ssize_t n = recv(fds[i].fd, buf.data(), buf.size(), 0);
                if (n < 0) continue;
                const Peer& peer = peers[keys[i - 2]];
                Queue(listen, peer.client, buf.data(), static_cast<std::size_t>(n), false);
            }
            Flush();
        }
    }
};

UdpRelay::UdpRelay(RelayOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->rng.seed(impl_->options.seed);
}

UdpRelay::~UdpRelay() {
    Stop();
}

bool UdpRelay::Start(std::string& error) {
    Impl& m = *impl_;
    sockaddr_in at{};
    if (!Resolve(m.options.listenHost, m.options.listenPort, at) ||
        !Resolve(m.options.targetHost, m.options.targetPort, m.target)) {
        error = "relay addresses must be IPv4 literals";
        return false;
    }
    m.listen = socket(AF_INET, SOCK_DGRAM, 0);
    if (m.listen < 0 || bind(m.listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        error = std::string("relay can't bind: ") + std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof at;
    getsockname(m.listen, reinterpret_cast<sockaddr*>(&at), &len);
    port_ = ntohs(at.sin_port);
    if (pipe(m.wake) != 0) {
        error = "relay can't make its wake-up pipe";
        return false;
    }
    m.thread = std::thread([&m] { m.Run(); });
    return true;
}

void UdpRelay::Stop() {
    Impl& m = *impl_;
    if (m.thread.joinable()) {
        m.stop = true;
        char c = 0;
        (void)!write(m.wake[1], &c, 1);
        m.thread.join();
    }
    for (auto& [key, peer] : m.peers) close(peer.socket);
    m.peers.clear();
    for (int* fd : {&m.listen, &m.wake[0], &m.wake[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

RelayStats UdpRelay::Stats() const {
    std::lock_guard lock(impl_->statsMutex);
    return impl_->stats;
}

}  // namespace playmatch
