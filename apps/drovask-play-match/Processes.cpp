#include "apps/drovask-play-match/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace playmatch {

Child::Child(Child&& o) noexcept : pid_(o.pid_), exit_(o.exit_) {
    o.pid_ = -1;
}

Child& Child::operator=(Child&& o) noexcept {
    if (this != &o) {
        if (pid_ > 0 && !exit_) Stop();
        pid_ = o.pid_;
        exit_ = o.exit_;
        o.pid_ = -1;
    }
    return *this;
}

Child::~Child() {
    if (pid_ > 0 && !exit_) Stop();
}

std::optional<Child> Child::Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                  const std::filesystem::path& log, std::string* firstLine, double seconds,
                                  std::string& error) {
    int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (logFd < 0) {
        error = "can't write " + log.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    int pipeFds[2] = {-1, -1};
    if (firstLine && pipe2(pipeFds, O_CLOEXEC) != 0) {
        close(logFd);
        error = "can't make a pipe";
        return std::nullopt;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        auto eq = s.find('=');
        if (eq != std::string::npos && env.count(s.substr(0, eq))) continue;
        envText.push_back(s);
    }
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    for (auto& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& a : argvCopy) args.push_back(a.data());
    args.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return std::nullopt;
    }
    if (pid == 0) {
        dup2(firstLine ? pipeFds[1] : logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(logFd);
    Child c;
    c.pid_ = pid;
    if (firstLine) {
        close(pipeFds[1]);
        firstLine->clear();
        // The first line, then the rest of the output goes on to the log by a small copier thread.
        std::string line;
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        char ch;
        bool done = false;
        while (!done && std::chrono::steady_clock::now() < until) {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = read(pipeFds[0], &ch, 1);
            if (n <= 0) break;
            if (ch == '\n') done = true;
            else line += ch;
        }
        if (done) *firstLine = line;
        int readFd = pipeFds[0];
        std::filesystem::path logPath = log;
        std::thread([readFd, logPath, line] {
            std::ofstream out(logPath, std::ios::app);
            out << line << "\n";
            char buf[4096];
            ssize_t n;
            while ((n = read(readFd, buf, sizeof buf)) > 0) out.write(buf, n), out.flush();
            close(readFd);
        }).detach();
    }
    return c;
}

std::optional<int> Child::Poll() {
    if (exit_ || pid_ <= 0) return exit_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_)
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_;
}

void Child::Signal(int sig) {
    if (pid_ > 0 && !Poll()) kill(pid_, sig);
}

int Child::Stop(double seconds) {
    if (pid_ <= 0) return -1;
    if (Poll()) return *exit_;
    kill(pid_, SIGTERM);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!Poll() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!Poll()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        exit_ = 128 + SIGKILL;
    }
    return *exit_;
}

}  // namespace playmatch
