/*
 * Holds each accepted connection on one polling thread and passes it to a request thread once it
 * has something worth reading. enqueue identifies the socket, counts it against its address, adds
 * it to waiting_ and writes to a pipe that wakes Run. Run sorts the waiting entries into ready
 * ones, which go to pool_, and expired ones, which it closes; both end in Forget, which undoes the
 * bookkeeping. The accepting, gate and request threads share the lists and maps under mutex_. Stop
 * ends the gate thread before it touches the entries still waiting, and stops the pool last.
 */
#include "platform/backend/ConnectionGate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace backend {

namespace {

// Gives -1 for a failed lookup or another address family, a value no real port has, so Find passes
// over such sockets.
int LocalPort(int fd) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return -1;
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
    return -1;
}

// Yields an empty string when the peer is already gone; connections without an address therefore
// share one count in perAddress_.
std::string PeerAddress(int fd) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&a)->sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6) inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&a)->sin6_addr, text, sizeof text);
    return text;
}

// httplib hands the queue only a closure per accepted connection. The queue finds the connection itself: the
// one socket on the server's port that is connected and not yet known (by number and inode, as numbers are
// reused). Every accepted connection passes through enqueue one at a time, on the accepting thread.
class GatedQueue final : public httplib::TaskQueue {
public:
    explicit GatedQueue(const GateOptions& o) : options_(o), pool_(o.threads) {
        if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
        rlimit lim{};
        // The limit bounds the scan in Find. An unlimited or very large setting is cut to 65536,
        // so one accept never walks an enormous range of numbers.
        scanLimit_ = getrlimit(RLIMIT_NOFILE, &lim) == 0 ? static_cast<int>(std::min<rlim_t>(lim.rlim_cur, 65536)) : 4096;
        // Started last, because Run uses the pipe, the mutex and the lists at once.
        gate_ = std::thread([this] { Run(); });
    }
    ~GatedQueue() override {
        // Joins the gate thread first; closing the pipe earlier would leave Run polling a
        // descriptor number that could already belong to something else.
        Stop();
        if (wake_[0] >= 0) close(wake_[0]);
        if (wake_[1] >= 0) close(wake_[1]);
    }

    void enqueue(std::function<void()> fn) override {
        Entry e;
        e.fn = std::move(fn);
        // A failed Find has not touched e.fn, so the closure can still be moved on to the pool.
        if (!Find(e)) {
            pool_.enqueue(std::move(e.fn));  // not found (should not happen): served as before
            return;
        }
        e.address = PeerAddress(e.fd);
        e.deadline = std::chrono::steady_clock::now() + options_.headerDeadline;
        {
            std::lock_guard lock(mutex_);
            // Creates a zero count for a new address, which is why the refusal branch removes it
            // again when nothing is held.
            int& held = perAddress_[e.address];
            // With a limit of 128, the connection arriving while 127 are held is taken and the
            // next one is refused.
            if (held >= options_.perAddress || stopping_) {
                known_.erase(e.fd);
                ::shutdown(e.fd, SHUT_RDWR);
                ::close(e.fd);
                if (held == 0) perAddress_.erase(e.address);
                return;
            }
            ++held;
            waiting_.push_back(std::move(e));
        }
        Wake();
    }

    void shutdown() override { Stop(); }

private:
    struct Entry {
        int fd = -1;
        ino_t inode = 0;
        std::string address;
        std::chrono::steady_clock::time_point deadline;
        std::function<void()> fn;
    };

    // Walks the descriptor numbers upwards and records the first match in known_ before returning,
    // so the next call cannot pick the same socket again.
    bool Find(Entry& e) {
        std::lock_guard lock(mutex_);
        for (int fd = 0; fd < scanLimit_; ++fd) {
            struct stat st{};
            if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
            auto it = known_.find(fd);
            // A number alone proves nothing: if 12 is known with inode 900 and now shows inode
            // 950, the old connection was closed and this is a new one.
            if (it != known_.end() && it->second == st.st_ino) continue;
            if (LocalPort(fd) != options_.port) continue;
            int listening = 0;
            socklen_t len = sizeof listening;
            // The listening socket has the same local port as the connections it accepts, so it
            // has to be told apart by this option.
            if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || listening) continue;
            known_[fd] = st.st_ino;
            e.fd = fd;
            e.inode = st.st_ino;
            return true;
        }
        return false;
    }

    void Wake() {
        char b = 1;
        if (wake_[1] >= 0) (void)!write(wake_[1], &b, 1);
    }

    // Done with a connection (closed by its request thread or by the gate).
    void Forget(int fd, ino_t inode, const std::string& address) {
        std::lock_guard lock(mutex_);
        // The number may already stand for a newer connection that Find has recorded; the inode
        // test leaves that record alone. The address count drops either way, as this connection is
        // over.
        if (auto it = known_.find(fd); it != known_.end() && it->second == inode) known_.erase(it);
        if (auto it = perAddress_.find(address); it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    }

    // Complete headers (or, over TLS, any bytes) are waiting; a closed or failed socket counts too, so the
    // request thread sees the end itself.
    bool Ready(int fd) const {
        char buf[16384];
        // Peeking leaves the bytes in the socket, so the request thread later reads the request
        // from its beginning.
        ssize_t n = recv(fd, buf, sizeof buf, MSG_PEEK | MSG_DONTWAIT);
        if (n <= 0) return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        // A full buffer without a blank line is passed on as well, since peeking again would show
        // the same 16384 bytes.
        if (options_.tls || static_cast<std::size_t>(n) == sizeof buf) return true;
        return std::string_view(buf, static_cast<std::size_t>(n)).find("\r\n\r\n") != std::string_view::npos;
    }

    void Run() {
        std::vector<pollfd> fds;
        for (;;) {
            std::vector<Entry> ready, expired;
            int timeout = -1;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                auto now = std::chrono::steady_clock::now();
                // Slot 0 is the wake pipe and connections start at 1. The list is copied under the
                // lock and polled without it, so enqueue is not held up while the gate sleeps.
                fds.assign(1, pollfd{wake_[0], POLLIN, 0});
                for (auto& e : waiting_) {
                    fds.push_back(pollfd{e.fd, POLLIN, 0});
                    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(e.deadline - now).count();
                    // The cast drops fractions, so one millisecond is added: 250.6 ms left becomes
                    // 251, and the poll wakes after the deadline instead of just before it. With
                    // nothing waiting the time-out stays -1 and the poll sleeps until woken.
                    int ms = static_cast<int>(std::max<long long>(0, left) + 1);
                    timeout = timeout < 0 ? ms : std::min(timeout, ms);
                }
            }
            ::poll(fds.data(), fds.size(), timeout);
            if (fds[0].revents & POLLIN) {
                char drain[64];
                while (read(wake_[0], drain, sizeof drain) == static_cast<ssize_t>(sizeof drain)) {
                }
            }
            {
                std::lock_guard lock(mutex_);
                auto now = std::chrono::steady_clock::now();
                std::vector<Entry> still;
                // Entries added during the poll have no slot in fds and simply stay for the next
                // round. Readiness is tested before the deadline, so headers that arrive at the
                // last moment are still served.
                for (auto& e : waiting_) {
                    bool readable = false;
                    for (std::size_t i = 1; i < fds.size(); ++i)
                        if (fds[i].fd == e.fd && fds[i].revents) readable = true;
                    if (readable && Ready(e.fd)) ready.push_back(std::move(e));
                    else if (now >= e.deadline) expired.push_back(std::move(e));
                    else still.push_back(std::move(e));
                }
                waiting_.swap(still);
            }
            for (auto& e : expired) {
                ::shutdown(e.fd, SHUT_RDWR);
                ::close(e.fd);
                Forget(e.fd, e.inode, e.address);
            }
            for (auto& e : ready)
                pool_.enqueue([this, e = std::move(e)] {
                    // Forget follows the closure, so the connection counts against its address for
                    // as long as it is being served.
                    e.fn();
                    Forget(e.fd, e.inode, e.address);
                });
        }
    }

    // Reached from both shutdown and the destructor; the second call returns at once.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopping_ = stopped_ = true;
        }
        Wake();
        if (gate_.joinable()) gate_.join();
        {
            std::lock_guard lock(mutex_);
            for (auto& e : waiting_) {
                // Removed here so that the loop below, which is for connections in service, does
                // not meet it.
                known_.erase(e.fd);
                ::shutdown(e.fd, SHUT_RDWR);
                ::close(e.fd);
            }
            waiting_.clear();
            // Connections in service: end their reading side, so an idle keep-alive wait returns at once
            // instead of holding the stop for its whole time-out; a response being written still goes out.
            for (const auto& [fd, inode] : known_) {
                struct stat st{};
                // The inode test keeps this from shutting an unrelated socket that has since
                // received the same number.
                if (fstat(fd, &st) == 0 && st.st_ino == inode) ::shutdown(fd, SHUT_RD);
            }
        }
        // Called without the lock, because request threads that are finishing need mutex_ in
        // Forget.
        pool_.shutdown();
    }

    GateOptions options_;
    httplib::ThreadPool pool_;
    std::thread gate_;
    int wake_[2] = {-1, -1};
    int scanLimit_ = 4096;
    // Guards the two stop flags, waiting_, known_ and perAddress_.
    std::mutex mutex_;
    bool stopping_ = false, stopped_ = false;
    std::vector<Entry> waiting_;
    std::unordered_map<int, ino_t> known_;
    std::unordered_map<std::string, int> perAddress_;
};

}  // namespace

std::unique_ptr<httplib::TaskQueue> MakeGatedQueue(const GateOptions& options) {
    return std::make_unique<GatedQueue>(options);
}

}  // namespace backend
