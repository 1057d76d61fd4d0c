// One packet each way on a SOCK_SEQPACKET socket pair between the server and a helper:
//   request: op (1 byte: 'h' hash, 'v' verify) | opslimit (u64) | memlimit (u64) | password length n (u32) |
//            n bytes of password | the encoded hash to check against ('v'; the rest of the packet)
//   answer:  libsodium's result (i32, 0 = success) | the encoded hash ('h' on success; the rest of the packet)
// Numbers are in the machine's byte order: both ends are one program file.
//
// A helper is a fresh image of the server's own program (/proc/self/exe), started with posix_spawn, its socket as
// fd 3 and DROVASK_HASH_HELPER=<server pid> in its environment. The constructor below takes over such a process
// before main and before the program's other static initialisers: it hashes until its socket closes, then exits.
// No state, lock or thread of the server is copied into it.
#include "platform/backend/PasswordHasher.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace backend {

namespace {

constexpr std::size_t kHeader = 1 + 8 + 8 + 4;
constexpr std::size_t kMaxPacket = 4096;

int Compute(char op, unsigned long long ops, std::size_t mem, std::string_view password, const char* encoded,
            char* out) {
    if (op == 'h') return crypto_pwhash_str(out, password.data(), password.size(), ops, mem);
    return crypto_pwhash_str_verify(encoded, password.data(), password.size());
}

[[noreturn]] void HelperMain(int fd) {
    std::vector<char> in(kMaxPacket + 1);
    for (;;) {
        ssize_t n = recv(fd, in.data(), kMaxPacket, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < static_cast<ssize_t>(kHeader)) _exit(0);  // the server closed its end (or sent nonsense)
        std::uint64_t ops = 0, mem = 0;
        std::uint32_t len = 0;
        std::memcpy(&ops, &in[1], 8);
        std::memcpy(&mem, &in[9], 8);
        std::memcpy(&len, &in[17], 4);
        char answer[4 + crypto_pwhash_STRBYTES] = {};
        std::int32_t result = -1;
        std::size_t answerSize = 4;
        if (len <= static_cast<std::size_t>(n) - kHeader) {
            in[static_cast<std::size_t>(n)] = '\0';
            char* out = answer + 4;
            result = Compute(in[0], ops, mem, std::string_view(&in[kHeader], len), &in[kHeader + len], out);
            if (in[0] == 'h' && result == 0) answerSize += std::strlen(out);
        }
        std::memcpy(answer, &result, 4);
        sodium_memzero(in.data(), static_cast<std::size_t>(n));
        while (send(fd, answer, answerSize, MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
    }
}

constexpr const char* kHelperVar = "DROVASK_HASH_HELPER";

// Runs in every program that links the server; does nothing unless this process is a helper its server started.
__attribute__((constructor(101))) void HelperEntry() {
    if (!std::getenv(kHelperVar)) return;
    // A helper's fd 3 is its socket. Without one the variable was inherited by an unrelated run of the program,
    // which goes on as usual. (A helper whose server is already gone finds the socket closed and leaves.)
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(3, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_SEQPACKET) {
        unsetenv(kHelperVar);
        return;
    }
    if (sodium_init() < 0) _exit(1);
    // The server's terminal signals are its own to handle: a helper leaves when the server closes its socket.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2}) signal(s, SIG_IGN);
    HelperMain(3);
}

}  // namespace

PasswordHasher::PasswordHasher(unsigned long long opsLimit, std::size_t memLimit, int slots)
    : opsLimit_(opsLimit), memLimit_(memLimit), slots_(std::max(1, slots)) {
    // The environment is read once, here: another thread's setenv later cannot race the spawns.
    std::string var = std::string(kHelperVar) + "=";
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, var.c_str(), var.size()) != 0) env_.emplace_back(*e);
    env_.push_back(var + std::to_string(getpid()));
}

PasswordHasher::~PasswordHasher() {
    std::lock_guard lock(mutex_);
    for (auto& h : idle_) End(h);
}

PasswordHasher::Helper PasswordHasher::Spawn() const {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return {};
    int child = pair[1];
    if (child == 3) {  // dup2 onto itself would keep close-on-exec: move it off fd 3 first
        child = fcntl(pair[1], F_DUPFD_CLOEXEC, 4);
        close(pair[1]);
        if (child < 0) {
            close(pair[0]);
            return {};
        }
    }
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attr);
    // Only the socket (as fd 3) and the standard streams: no listening socket, database connection or client
    // connection of the server reaches the helper, whatever their close-on-exec flags.
    posix_spawn_file_actions_adddup2(&files, child, 3);
    posix_spawn_file_actions_addclosefrom_np(&files, 4);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> env;
    for (const std::string& e : env_) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    char name[] = "drovask-hash-helper";
    char* argv[] = {name, nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/proc/self/exe", &files, &attr, argv, env.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    close(child);
    if (rc != 0) {
        close(pair[0]);
        return {};
    }
    return Helper{pid, pair[0]};
}

void PasswordHasher::End(Helper& h) {
    if (h.fd >= 0) close(h.fd);  // a live helper leaves when its socket closes
    // Killed only while it is still this process's unreaped child, so its number cannot name another process.
    if (h.pid > 0 && waitpid(h.pid, nullptr, WNOHANG) == 0) {
        kill(h.pid, SIGKILL);
        while (waitpid(h.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    h = {};
}

PasswordHasher::Helper PasswordHasher::Take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || static_cast<int>(idle_.size()) + busy_ < slots_; });
    ++busy_;
    if (!idle_.empty()) {
        Helper h = idle_.back();
        idle_.pop_back();
        return h;
    }
    if (unstartable_) return {};
    lock.unlock();
    return Spawn();
}

void PasswordHasher::Give(Helper h) {
    {
        std::lock_guard lock(mutex_);
        --busy_;
        if (h.pid > 0) idle_.push_back(h);
    }
    freed_.notify_one();
}

int PasswordHasher::Run(char op, std::string_view password, const std::string& encoded, std::string* out) {
    char result[crypto_pwhash_STRBYTES] = {};
    Helper h = Take();  // holds one of the slots until given back
    std::string packet;
    if (h.pid > 0 && kHeader + password.size() + encoded.size() <= kMaxPacket) {
        std::uint64_t ops = opsLimit_, mem = memLimit_;
        auto len = static_cast<std::uint32_t>(password.size());
        packet.resize(kHeader);
        packet[0] = op;
        std::memcpy(&packet[1], &ops, 8);
        std::memcpy(&packet[9], &mem, 8);
        std::memcpy(&packet[17], &len, 4);
        packet.append(password);
        packet.append(encoded);
        ssize_t sent;
        while ((sent = send(h.fd, packet.data(), packet.size(), MSG_NOSIGNAL)) < 0 && errno == EINTR) {
        }
        sodium_memzero(packet.data(), packet.size());
        char answer[4 + crypto_pwhash_STRBYTES + 1] = {};
        ssize_t got = -1;
        if (sent == static_cast<ssize_t>(packet.size()))
            while ((got = recv(h.fd, answer, sizeof answer - 1, 0)) < 0 && errno == EINTR) {
            }
        if (got >= 4) {
            std::int32_t code = -1;
            std::memcpy(&code, answer, 4);
            if (out && code == 0) *out = std::string(answer + 4, static_cast<std::size_t>(got) - 4);
            h.answered = true;
            Give(h);
            return code;
        }
        // It died or broke: this hash runs here, and a new helper is started when next needed. One that never
        // answered means this program cannot be run as a helper (say, started through a loader): stop trying.
        if (!h.answered) {
            std::lock_guard lock(mutex_);
            unstartable_ = true;
        }
        End(h);
    }
    int code = Compute(op, opsLimit_, memLimit_, password, encoded.c_str(), result);
    if (out && code == 0) *out = result;
    Give(h);  // no helper: only the slot goes back
    return code;
}

std::string PasswordHasher::Hash(std::string_view password) {
    std::string out;
    if (Run('h', password, {}, &out) != 0) return {};
    return out;
}

bool PasswordHasher::Verify(const std::string& encoded, std::string_view password) {
    return Run('v', password, encoded, nullptr) == 0;
}

}  // namespace backend
