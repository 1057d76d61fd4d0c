#pragma once
// A peer program (NetPeer.cpp) in a child process: commands in, printed lines out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace nettest {

class Peer {
public:
    Peer(const std::string& program, const std::string& content, int port, const std::string& nick) : nick_(nick) {
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        std::string p = std::to_string(port);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(program.c_str(), program.c_str(), content.c_str(), p.c_str(), nick.c_str(), nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Peer() {
        if (pid_ <= 0) return;
        Send("quit");
        close(in_);
        // A peer that does not end in time is stopped.
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                close(out_);
                return;
            }
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(out_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void Send(const std::string& command) {
        std::string line = command + "\n";
        if (write(in_, line.data(), line.size()) < 0) {}
    }
    // Reads until a line containing `text` arrives after line `from`; returns it, or "" after the time limit.
    // With `prefix`, only a line that starts with `text` counts.
    std::string WaitFor(const std::string& text, double seconds = 10, std::size_t from = 0, bool prefix = false) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            for (std::size_t i = from; i < lines.size(); ++i) {
                auto at = lines[i].find(text);
                if (at != std::string::npos && (!prefix || at == 0)) return lines[i];
            }
            if (std::chrono::steady_clock::now() >= until) return "";
            Read(20);
        }
    }
    // Reads whatever arrives for a while.
    void Settle(double seconds = 0.5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) Read(20);
    }
    // Sends a command and waits for the answer line that starts with `answer`.
    std::string Ask(const std::string& command, const std::string& answer, double seconds = 10) {
        std::size_t from = lines.size();
        Send(command);
        return WaitFor(answer, seconds, from, true);
    }
    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // The index of the first line containing `text` (the line count when none does).
    std::size_t Index(const std::string& text) const {
        return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                                            return l.find(text) != std::string::npos;
                                        }) - lines.begin());
    }
    // The lines containing `text`, in order.
    std::vector<std::string> Matching(const std::string& text) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    std::string All() const {
        std::string s;
        for (auto& l : lines) s += nick_ + "| " + l + "\n";
        return s;
    }

    std::vector<std::string> lines;

private:
    void Read(int ms) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) partial_.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        while ((nl = partial_.find('\n')) != std::string::npos) {
            lines.push_back(partial_.substr(0, nl));
            partial_.erase(0, nl + 1);
        }
    }
    std::string nick_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string partial_;
};

}  // namespace nettest
