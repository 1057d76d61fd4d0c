/*
 * Gives tests a private folder, a loop that runs queued main-thread work until a condition holds,
 * a free port number and whole-file reading.
 */
#include "tests/platform/sdk/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sdktest {

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // path is taken only after the call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "drovask-sdk-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failures without throwing, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
}

bool PumpUntil(const std::function<bool()>& done, engine::MainThreadQueue& queue, double limitSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    for (;;) {
        queue.Drain();
        // The condition is tested before the deadline, so it is checked at least once, even with a
        // limit of zero.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int UnusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace sdktest
